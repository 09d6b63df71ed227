#pragma once
// What the tests of the cash slips (advance receipts, withdrawals) share:
// settings files written as the program stores them, the slip read back from
// its port file, and a fixture whose slips go through "Informa porta" to a
// port file with the company globals put back afterwards.
#include "shell/Globals.h"
#include "support/RecordingPrinter.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace slips {

// The lines as a settings file holds them: ANSI, each ended by CR LF.
inline QByteArray Crlf(const QStringList &lines) {
    QByteArray out;
    for (const QString &l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}

// The lines written to a port file; none when nothing was written.
inline QStringList PortLines(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The slip printer is "Informa porta" (setup.INI line 15) and portas.INI
// line 1 is the file port(); a recording printer "Caixa" stands by for the
// slips that should not reach paper. The company globals the test sets are
// put back afterwards.
class SlipTest : public ::testing::Test {
protected:
    SlipTest() : company_{CompanyName, CompanyAddress, CompanyCity, CompanyState} {
        Destination(QStringLiteral("Informa porta"));
        db.root().writeBytes("rizav/portas.INI", Crlf({out.filePath("lpt0"), port()}));
        printer.emplace(QStringList{"Caixa"}, "Caixa", QStringList{"Caixa"});
    }
    ~SlipTest() override {
        CompanyName = company_[0];
        CompanyAddress = company_[1];
        CompanyCity = company_[2];
        CompanyState = company_[3];
    }

    // setup.INI with only line 15, the slip's destination.
    void Destination(const QString &line15) {
        QStringList setup(20);
        setup[15] = line15;
        db.root().writeBytes("rizav/setup.INI", Crlf(setup));
    }
    QString port() const { return out.filePath("caixa.prn"); }

    TestDatabase db;
    QTemporaryDir out;
    std::optional<RecordingPrinter> printer;

private:
    QStringList company_;
};

} // namespace slips
