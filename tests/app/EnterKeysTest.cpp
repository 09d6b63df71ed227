// Enter in every window: each family's table driven (EnterKeys.h), and every
// window class of the sources in a table or driven elsewhere.
#include "EnterKeys.h"

#include "support/OrderSeed.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <iostream>

namespace enterkeys {
namespace {

// Window classes whose Enter another test drives, or that are not windows a
// person opens, with the reason.
const QHash<QString, QString> &DrivenElsewhere() {
    static const QHash<QString, QString> elsewhere = {
        // Bases of other windows: their windows are in the tables.
        {QStringLiteral("TFormCodeNameList"), QStringLiteral("base of the code-and-name lists")},
        {QStringLiteral("TFormLancamento"), QStringLiteral("base of the cash book entry windows")},
        {QStringLiteral("TFormPayablesListing"), QStringLiteral("base of the payables listings")},
        // Not a window: the operator log's report, composed without a screen.
        {QStringLiteral("TFormHistQui"), QStringLiteral("a report composed without a window")},
    };
    return elsewhere;
}

// The classes declared under src/ as `class TFormX : public Base` (and the
// main window), with their bases.
QHash<QString, QString> WindowClasses() {
    QHash<QString, QString> baseOf;
    const QRegularExpression declaration(
        QStringLiteral(R"(^class\s+(TForm\w+|TPrincipal)\s*:\s*public\s+([\w:]+))"), QRegularExpression::MultilineOption);
    const QRegularExpression any(QStringLiteral(R"(^class\s+(\w+)\s*:\s*public\s+([\w:]+))"),
                                 QRegularExpression::MultilineOption);
    QHash<QString, QString> all;
    QDirIterator it(QStringLiteral(GARFIO_SOURCE_DIR "/src"), {QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = any.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            all.insert(match.captured(1), match.captured(2).section(QStringLiteral("::"), -1));
        }
        for (auto m = declaration.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            baseOf.insert(match.captured(1), match.captured(2).section(QStringLiteral("::"), -1));
        }
    }
    // A report selection window (its frame's own test drives Enter in it).
    for (auto i = baseOf.begin(); i != baseOf.end();) {
        QString base = i.value();
        bool frame = false;
        for (int depth = 0; depth < 8 && !frame && !base.isEmpty(); ++depth) {
            frame = base == QStringLiteral("ReportFrame");
            base = all.value(base);
        }
        i = frame ? baseOf.erase(i) : std::next(i);
    }
    return baseOf;
}

class EnterKeysTest : public ::testing::Test {
protected:
    void SetUp() override { Seed(db); }
    static void Seed(TestDatabase &data) {
        support::OrderSeed::RestaurantWithTabs(data);
        data.exec("insert into clientes (codigo, nome) values (1, 'MARIA SILVA')");
    }
    // The windows in turn on one database; then the buttons of each window
    // on a database of its own, as a button does what it does (a tab
    // cancelled, a record deleted). Once the test has failed, the test
    // program closes every window that opens and ends every event loop at
    // once: a message a window shows after that closes before it is seen,
    // and would be told as "abriu nada" under the first fault. The windows
    // after the first fault are named, not driven.
    void Drive(const Family &family) {
        QStringList undriven;
        int closed = 0;
        for (const Window &w : family) {
            if (HasFailure()) {
                undriven << Label(w);
                continue;
            }
            const QStringList faults = Check(w, &closed);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
        std::cout << "janelas fechadas com um campo digitado: " << closed << "\n";
        for (const Window &w : family) {
            if (HasFailure()) {
                undriven << Label(w) + QStringLiteral(" (botões)");
                continue;
            }
            TestDatabase own;
            Seed(own);
            const QStringList faults = CheckButtons(w);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
        if (!undriven.isEmpty())
            ADD_FAILURE() << "não conferidas depois da primeira falha: "
                          << undriven.join(QStringLiteral(", ")).toStdString();
    }
    support::SavedGlobals globals;
    TestDatabase db;
};

TEST_F(EnterKeysTest, Shell) { Drive(ShellWindows()); }
TEST_F(EnterKeysTest, Orders) { Drive(OrderWindows()); }
TEST_F(EnterKeysTest, Closing) { Drive(ClosingWindows()); }
TEST_F(EnterKeysTest, Delivery) { Drive(DeliveryWindows()); }
TEST_F(EnterKeysTest, Catalog) { Drive(CatalogWindows()); }
TEST_F(EnterKeysTest, Finance) { Drive(FinanceWindows()); }
TEST_F(EnterKeysTest, Reports) { Drive(ReportWindows()); }

// Every window class of the sources is in a table, or driven elsewhere.
TEST(EnterKeysList, EveryWindowIsInATable) {
    QSet<QString> listed;
    for (const Family &family : AllFamilies())
        for (const Window &w : family)
            listed.insert(w.name);
    QStringList missing;
    const QHash<QString, QString> classes = WindowClasses();
    for (auto i = classes.cbegin(); i != classes.cend(); ++i)
        if (!listed.contains(i.key()) && !DrivenElsewhere().contains(i.key()))
            missing << i.key();
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << "sem tabela de Enter: " << missing.join(QStringLiteral(", ")).toStdString();
    for (const QString &name : listed)
        EXPECT_TRUE(classes.contains(name) || DrivenElsewhere().contains(name)) << name.toStdString();
}

} // namespace
} // namespace enterkeys
