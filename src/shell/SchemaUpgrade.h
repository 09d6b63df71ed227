#pragma once
// Brings the database up to the schema the program expects, at every start.
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

// A creation statement the database refused: the start cannot go on on a
// half-made schema.
class SchemaUpgradeError : public std::runtime_error {
public:
    SchemaUpgradeError(const QString &statement, const QString &firebirdMessage);
    const QString &statement() const { return statement_; }
    const QString &firebirdMessage() const { return firebird_; }
    QString userMessage() const;

private:
    QString statement_;
    QString firebird_;
};

// Sees every statement the upgrade issues: (text, true) for a change,
// (text, false) for a read. Used by tests and the start-up report.
using UpgradeObserver = std::function<void(const QString &sql, bool isChange)>;

// Runs the upgrade on the data module's shared queries. Throws
// SchemaUpgradeError when a table creation fails.
void UpgradeSchema(const UpgradeObserver &observe = {});

// The widening statements, in order (for tests).
QStringList WideningStatements();
int AddedColumnCount();
