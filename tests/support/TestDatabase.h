#pragma once
// A fresh database for one test: a data root in a temporary folder and the
// database file copied from a template made once per test program. The data
// module connected to it is installed as Logon() for the test's lifetime.
#include "shell/UnitLogon.h"
#include "support/TempRoot.h"

#include <QStringList>
#include <memory>

class TestDatabase {
public:
    enum class Kind { Current, Legacy, Empty };
    // `madeFirst` runs on the file before the data module connects, which
    // finishes an empty database as a new one and finds one of an older
    // version's shape (LegacyShapeStatements) whole.
    explicit TestDatabase(Kind kind = Kind::Current, const QStringList &madeFirst = {});
    ~TestDatabase();

    TLogon &logon() { return *logon_; }
    fb::Attachment &conn() { return logon_->Connection(); }
    TempRoot &root() { return root_; }
    QString path() const;

    // Convenience for checks: the first column of the first row (null when none).
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    fb::Result query(const QString &sql, const QVariantList &params = {});
    void exec(const QString &sql, const QVariantList &params = {});

    // The template file of a kind (made on first use).
    static QString TemplateFor(Kind kind);

private:
    TempRoot root_;
    std::unique_ptr<TLogon> logon_;
    TLogon *previous_ = nullptr;
};
