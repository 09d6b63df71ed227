// Both ribbons' command tables against the program's own sources: every row
// that names a window the program has opens it, every row whose window is
// still to come shows disabled, and the order screen's print settings are
// reached from "Configura Impr. Comanda".
#include "orders/UnitBalcao.h"
#include "platform/Ribbon.h"
#include "shell/Globals.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitPrincipal.h"
#include "shell/UnitSetCom.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// The window classes declared under src/.
QSet<QString> WindowClassesInSources() {
    QSet<QString> classes;
    const QRegularExpression declaration(QStringLiteral("^class\\s+(TForm\\w+)\\s*:"),
                                         QRegularExpression::MultilineOption);
    QDirIterator it(QStringLiteral(GARFIO_SOURCE_DIR "/src"), {QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        auto matches = declaration.globalMatch(QString::fromUtf8(file.readAll()));
        while (matches.hasNext())
            classes.insert(matches.next().captured(1));
    }
    return classes;
}

// Checks the rows and lists them as the test's output: which have openers.
void CheckRows(const char *table, const std::vector<Command> &rows, const QSet<QString> &windows,
               const std::function<RibbonButton *(std::size_t)> &buttonOf) {
    std::cout << table << ":\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Command &c = rows[i];
        SCOPED_TRACE(std::string(table) + ": " + c.tab.toStdString() + " / " + c.caption.toStdString());
        std::cout << "  " << (c.opener ? "opens   " : "disabled") << "  " << c.tab.toStdString() << " / "
                  << c.caption.toStdString() << (c.opens.isEmpty() ? "" : "  -> " + c.opens.toStdString())
                  << "\n";
        RibbonButton *button = buttonOf(i);
        ASSERT_NE(button, nullptr);
        // No button looks available without something behind it.
        EXPECT_EQ(button->isEnabled(), bool(c.opener));
        if (c.opens.isEmpty())
            continue;
        // A window of the program is reachable from its row; a row that opens
        // something names a window the program has.
        EXPECT_EQ(bool(c.opener), windows.contains(c.opens)) << c.opens.toStdString();
    }
}

class CommandTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoginRights = CurrentRights = 0;
        OperatorMaster = AuthoriserMaster = QStringLiteral("N");
    }
    TestDatabase db;
};

TEST_F(CommandTablesTest, EveryRowNamingAWindowOfTheProgramOpensItAndTheOthersShowDisabled) {
    const QSet<QString> windows = WindowClassesInSources();
    ASSERT_TRUE(windows.contains(QStringLiteral("TFormBalcao")));  // the sources were found

    TPrincipal principal;
    ASSERT_FALSE(principal.Commands().empty());
    CheckRows("main window", principal.Commands(), windows, [&](std::size_t i) {
        const Command &c = principal.Commands()[i];
        return principal.CommandButton(c.caption, c.tab);
    });

    TFormBalcao screen;
    ASSERT_FALSE(screen.Commands().empty());
    CheckRows("order screen", screen.Commands(), windows, [&](std::size_t i) {
        const Command &c = screen.Commands()[i];
        // Every row of the order screen carries its button's name.
        EXPECT_FALSE(c.name.isEmpty());
        return screen.RibbonButtonOf(c.name);
    });
}

TEST_F(CommandTablesTest, ConfiguraImprComandaOpensThePrintSettingsWithoutAGuard) {
    TFormBalcao screen;
    RibbonButton *button = screen.RibbonButtonOf(QStringLiteral("dxBarLargeButton101"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Configura Impr. Comanda"));
    ASSERT_TRUE(button->isEnabled());

    // A user without any right reaches it: no prompt comes first.
    auto settings = support::WhenShown<TFormSetCom>([](TFormSetCom *f) { f->reject(); });
    button->click();
    EXPECT_TRUE(settings->handled);
}

} // namespace
