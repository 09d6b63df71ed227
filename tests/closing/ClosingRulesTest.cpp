// The closing rules files as the pre-bill and the payment read them, the two
// windows that write them, and the order-screen commands that open those.
#include "closing/ClosingRules.h"
#include "closing/UnitConsumacao.h"
#include "closing/UnitFechaSim.h"
#include "shell/Passwords.h"
#include "support/ModalDriver.h"
#include "support/TestRows.h"
#include "support/WindowDriver.h"
#include "RulesFixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using support::OrderSeed;

namespace {

// Writes the file (exact bytes) or, for a null text, removes it.
void Put(TempRoot &root, const QString &name, const char *bytes) {
    // Removing first lets a null text mean "no file" and makes a written file hold only the given
    // bytes.
    QFile::remove(root.path() + "/rizav/" + name);
    if (bytes)
        root.writeBytes("rizav/" + name, bytes);
}

} // namespace

TEST(ClosingRules, MinimumConsumptionReadAsMoney) {
    TempRoot root;
    struct Case {
        // Only a comma decimal is read: "12,5" is 12,50 and surrounding blanks are dropped, while
        // a point decimal, text, a blank line, zero or a negative amount all give no minimum.
        const char *file;  // null: no file
        qint64 cents;
    } const cases[] = {
        {nullptr, 0}, {"50,00\r\n", 5000}, {"12,5\r\n", 1250}, {" 7 \r\n", 700}, {"abc\r\n", 0},
        {"\r\n", 0},  {"-5\r\n", 0},       {"50.00\r\n", 0},  {"0\r\n", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(no file)");
        Put(root, "Consumacao.INI", c.file);
        EXPECT_EQ(closing::MinimumConsumption().cents(), c.cents);
    }
    // Saved 50,00: 32,00 of items is charged 50,00; 61,00 is charged 61,00.
    const Money fifty = Money::fromCents(5000);
    // The charge is the larger of the items and the minimum; a zero Money means no minimum, so
    // 32,00 stays 32,00.
    EXPECT_EQ(closing::RaiseToMinimum(Money::fromCents(3200), fifty).cents(), 5000);
    EXPECT_EQ(closing::RaiseToMinimum(Money::fromCents(6100), fifty).cents(), 6100);
    EXPECT_EQ(closing::RaiseToMinimum(Money::fromCents(3200), Money()).cents(), 3200);
}

TEST(ClosingRules, ThePreBillRule) {
    TempRoot root;
    struct Case {
        const char *file;  // fechasim.INI, null: no file
        QString label;
        QVariant status;
        int scc5;
        // Without the file a pre-bill is required; a tab may still be paid with status 1 or bit 16
        // of scc5, a null status counts as 0, and bit 32 alone does not help.
        bool required, mayPay;
    } const cases[] = {
        {nullptr, "000005", 0, 0, true, false},
        {nullptr, "000005", QVariant(), 0, true, false},
        {nullptr, "000005", 1, 0, true, true},
        {nullptr, "000005", 0, 16, true, true},
        {nullptr, "000005", 0, 16 | 1, true, true},
        {nullptr, "000005", 0, 32, true, false},
        {"S\r\n", "000005", 0, 0, true, false},
        {" S \r\n", "000005", 0, 0, true, false},
        {"N\r\n", "000005", 0, 0, false, true},
        {"s\r\n", "000005", 0, 0, false, true},
        {"\r\n", "000005", 0, 0, false, true},
        {"", "000005", 0, 0, false, true},
        // The label "0" is never paid.
        {"N\r\n", "0", 1, 16, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.file ? QString(c.file).trimmed() : QString("(no file)")).toStdString() + " " +
                     c.label.toStdString() + " " + c.status.toString().toStdString() + " " +
                     std::to_string(c.scc5));
        Put(root, "fechasim.INI", c.file);
        EXPECT_EQ(closing::PreBillRequired(), c.required);
        EXPECT_EQ(closing::MayPayTab(c.label, c.status, c.scc5), c.mayPay);
    }
    // The file is found whatever the case of its name.
    Put(root, "fechasim.INI", nullptr);
    // Only the upper-case spelling exists here, and the rule still reads "N".
    Put(root, "FECHASIM.ini", "N\r\n");
    EXPECT_FALSE(closing::PreBillRequired());
}

TEST(ClosingRules, TabLabels) {
    const struct {
        QString typed, label;
        bool phone;
    } cases[] = {
        {"12", "000012", false},       {" 7 ", "000007", false},          {"999999", "999999", false},
        {"1000000", "1000000", false}, {"1000001", "1000001", true},      {"98765432", "98765432", true},
        {"-5", "-000005", false},      {"vip 1 ", "vip 1", false},         {"12a", "12a", false},
        {"7,4", "7,4", false},         {"99999999999", "99999999999", false},  // beyond 32 bits
        {"", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(closing::TabLabel(c.typed), c.label);
        EXPECT_EQ(closing::IsPhoneLabel(c.label), c.phone);
    }
}

TEST(ClosingRules, MinimumConsumptionWindow) {
    TempRoot root;
    support::MessageRecorder messages;
    // What the window shows first.
    const struct {
        const char *file;
        QString shown;
    } shown[] = {{nullptr, "0"}, {"35,90\r\n", "35,90"}, {"trinta\r\n", "0"}};
    for (const auto &c : shown) {
        Put(root, "Consumacao.INI", c.file);
        TFormConsumacao f;
        EXPECT_EQ(f.Edit1->text(), c.shown);
    }

    // Typed with a point, Enter, then "&Confirmar".
    {
        TFormConsumacao f;
        ASSERT_TRUE(support::ShowActive(&f));
        EXPECT_EQ(f.windowTitle(), ":: Consumação Minima ::");
        EXPECT_EQ(f.Panel2->text(), "Consumo Minimo");
        f.Edit1->clear();
        // A typed point shows as a comma, which is the only decimal form MinimumConsumption reads.
        QTest::keyClicks(f.Edit1, "45.5");
        EXPECT_EQ(f.Edit1->text(), "45,5");
        // Enter moves the focus to the confirm button.
        QTest::keyClick(f.Edit1, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), f.BitBtn1);
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    // Saved as typed, with a CRLF, and read back as 45,50.
    EXPECT_EQ(root.readBytes("rizav/Consumacao.INI"), "45,5\r\n");
    EXPECT_EQ(closing::MinimumConsumption().cents(), 4550);

    // Not a number: stored as 0, no minimum.
    {
        TFormConsumacao f;
        // Text that is not a number is saved as 0 and the field is reset to "0", with no message.
        f.Edit1->setText("dez");
        f.BitBtn1Click();
        EXPECT_EQ(f.Edit1->text(), "0");
    }
    EXPECT_EQ(root.readBytes("rizav/Consumacao.INI"), "0\r\n");
    EXPECT_TRUE(messages.texts().isEmpty());

    // A file that cannot be written: the window says so and stays open.
    Put(root, "Consumacao.INI", nullptr);
    // A directory under the file's name makes writing fail.
    ASSERT_TRUE(QDir(root.path() + "/rizav").mkdir("Consumacao.INI"));
    {
        TFormConsumacao f;
        ASSERT_TRUE(support::ShowActive(&f));
        f.Edit1->setText("20");
        f.BitBtn1Click();
        EXPECT_TRUE(f.isVisible());
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts()[0].startsWith("Não foi possível gravar a consumação mínima."));
    }
}

TEST(ClosingRules, PreBillSettingWindow) {
    TempRoot root;
    const struct {
        const char *file;
        QString shown;
    } shown[] = {{nullptr, "S"}, {"S\r\n", "S"}, {" S\r\n", "S"}, {"N\r\n", "N"}, {"s\r\n", "N"}, {"\r\n", "N"}};
    for (const auto &c : shown) {
        SCOPED_TRACE(c.file ? c.file : "(no file)");
        Put(root, "fechasim.INI", c.file);
        TFormFechasim f;
        EXPECT_EQ(f.Edit1->text(), c.shown);
    }

    // No file yet: the window writes it under its own spelling.
    Put(root, "fechasim.INI", nullptr);
    const struct {
        QString typed;
        QByteArray stored;
    } typed[] = {{"n", "N\r\n"}, {"x", "S\r\n"}, {"", "S\r\n"}, {"N", "N\r\n"}};
    for (const auto &c : typed) {
        SCOPED_TRACE(c.typed.toStdString());
        TFormFechasim f;
        ASSERT_TRUE(support::ShowActive(&f));
        EXPECT_EQ(f.windowTitle(), "Força fechamento");
        f.Edit1->clear();
        QTest::keyClicks(f.Edit1, c.typed);
        EXPECT_EQ(f.Edit1->text(), c.typed.toUpper());
        QTest::keyClick(f.Edit1, Qt::Key_Return);
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
        // A new file gets the lower-case ".ini" spelling.
        EXPECT_EQ(root.readBytes("rizav/fechasim.ini"), c.stored);
        EXPECT_EQ(closing::PreBillRequired(), c.stored == "S\r\n");
    }
    // An existing file keeps its name.
    QFile::remove(root.path() + "/rizav/fechasim.ini");
    // An existing file is rewritten in place, so one file remains under its old spelling.
    Put(root, "fechasim.INI", "S\r\n");
    TFormFechasim f;
    f.Edit1->setText("N");
    f.BitBtn1Click();
    EXPECT_EQ(QDir(root.path() + "/rizav").entryList({"fechasim*"}, QDir::Files, QDir::IgnoreCase),
              QStringList{"fechasim.INI"});
    EXPECT_EQ(root.readBytes("rizav/fechasim.INI"), "N\r\n");
}

class ClosingSettingsCommands : public rules::ScreenTest {};

TEST_F(ClosingSettingsCommands, MinimumConsumptionNeedsAMasterAuthoriser) {
    OrderSeed::Restaurant(db);
    // GERENTE is a master; CAIXA is not, despite its wide rights value.
    support::InsertUser(db, "GERENTE", HashPassword("ger"), "S", 0);
    support::InsertUser(db, "CAIXA", HashPassword("cx"), "N", 131071);
    support::MessageRecorder messages;
    Open();
    // Each call answers the authorisation prompt of the next command with that user and password.
    const auto authorise = rules::AnswerPrompt;
    auto refused = authorise("CAIXA", "cx");
    form->dxBarLargeButton250Click();
    EXPECT_TRUE(refused->handled);
    EXPECT_EQ(messages.texts(), QStringList{"     Usuario não autorizado      "});

    auto master = authorise("GERENTE", "ger");
    auto window = support::WhenShown<TFormConsumacao>([](TFormConsumacao *f) {
        f->Edit1->setText("30");
        f->BitBtn1Click();
    });
    form->dxBarLargeButton250Click();
    EXPECT_TRUE(master->handled);
    EXPECT_TRUE(window->handled);
    EXPECT_EQ(db.root().readBytes("rizav/Consumacao.INI"), "30\r\n");
    // Still only the earlier refusal: the authorised path adds no message.
    EXPECT_EQ(messages.texts().size(), 1);
}

TEST_F(ClosingSettingsCommands, PreBillSettingOpensWithoutPrompt) {
    OrderSeed::Restaurant(db);
    Open();
    auto window = support::WhenShown<TFormFechasim>([](TFormFechasim *f) {
        f->Edit1->setText("N");
        f->BitBtn1Click();
    });
    // This command opens the setting window with no authorisation prompt.
    form->dxBarLargeButton51Click();
    EXPECT_TRUE(window->handled);
    EXPECT_FALSE(closing::PreBillRequired());
}
