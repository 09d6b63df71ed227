// The print and tab settings window against real files: what it writes from
// an empty folder, what it reads back, the field rules a user meets while
// typing, and a file that cannot be written.
#include "shell/FormKit.h"
#include "shell/UnitPorta.h"
#include "shell/UnitSetCom.h"
#include "support/RecordingPrinter.h"
#include "support/SystemKeys.h"
#include "support/TempRoot.h"
#include "support/WindowDriver.h"
#include "support/Wait.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTimer>
#include <string>

#include <gtest/gtest.h>

namespace {

// Joins the lines, each followed by CR LF including the last, the form in which the window writes
// its files. An empty list gives an empty array.
QByteArray Crlf(const QList<QByteArray> &lines) {
    QByteArray out;
    for (const QByteArray &l : lines)
        out += l + "\r\n";
    return out;
}

// The recording printer offers two printers, with "Laser Escritorio" as the default. The output
// error handler collects each message into messages. The destructor clears the handler so that a
// later test never writes into a destroyed list.
class SetComTest : public ::testing::Test {
protected:
    SetComTest() : printer({"Termica Balcao", "Laser Escritorio"}, "Laser Escritorio") {
        SetOutputErrorHandler([this](const QString &text) { messages << text; });
    }
    ~SetComTest() override { SetOutputErrorHandler({}); }

    // Every settings file lives in the rizav folder under the temporary root.
    void write(const QString &name, const QByteArray &bytes) { root.writeBytes("rizav/" + name, bytes); }
    QByteArray read(const QString &name) const { return root.readBytes("rizav/" + name); }

    // Shows the window and gives it the keyboard, as a user opening it.
    static void Show(TFormSetCom &w) { ASSERT_TRUE(support::ShowActive(&w)); }

    TempRoot root;
    RecordingPrinter printer;
    QStringList messages;
};

const QList<QByteArray> kDefaultSetup = {
    "Tx Opcional", "10", "5,00", "S", "S", "S", "S", "S", "0", "7", "Obrigado", "Volte Sempre",
    "", "", "", "", "N", "#27 + #118 + #140", "", "", "N", "N", "Couver/Outros"};

} // namespace

TEST_F(SetComTest, FromAnEmptyFolderConfirmarWritesTheFiveFilesWithTheirDefaults) {
    TFormSetCom w;
    // Returns true only when every file was written, and it accepts the dialog.
    ASSERT_TRUE(w.BitBtn1Click());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(read("setup.INI"), Crlf(kDefaultSetup));
    EXPECT_EQ(read("portas.INI"), Crlf({"LPT1", "LPT1", "LPT1", "LPT1", "LPT1", "LPT1"}));
    // Kitchen tickets keep the size they print at without the file.
    EXPECT_EQ(read("fonte.INI"), Crlf({"7", "14"}));
    EXPECT_EQ(read("junta.INI"), Crlf({"S"}));
    EXPECT_EQ(read("MensagemCupom.INI"), Crlf({"     Obrigado e volte sempre", "    Agradecemos a preferencia"}));
    EXPECT_TRUE(messages.isEmpty());

    // Opening it again shows what was written; saving again changes nothing.
    TFormSetCom again;
    // A second window reads back the files the first one wrote.
    EXPECT_EQ(again.Edit6->text(), "Tx Opcional");
    EXPECT_EQ(again.ComboBox7->currentText(), "7");
    EXPECT_EQ(again.ComboBox9->currentText(), "14");
    EXPECT_EQ(again.Edit19->text(), "LPT1");
    ASSERT_TRUE(again.BitBtn1Click());
    EXPECT_EQ(read("setup.INI"), Crlf(kDefaultSetup));
    EXPECT_EQ(read("fonte.INI"), Crlf({"7", "14"}));
}

TEST_F(SetComTest, EveryValueOfExistingFilesIsShownAndWrittenBackAsStored) {
    const QList<QByteArray> setup = {
        "Servi\xE7o", "12,5", "7,50", "N", "S", "N", "S", "N", "2", "4", "Obrigado", "Volte Sempre",
        "Visualizar", "Termica Balcao", "Informa porta", "Nao Imprimir", "S", "#27 + #118 + #100",
        "Monitor Cozinha", "\\\\servidor\\cozinha", "S", "S", "Couvert"};
    write("setup.INI", Crlf(setup));
    // The sixth port is empty and must stay empty rather than become LPT1.
    write("portas.INI", Crlf({"COM2", "USB", "LPT2", "/dev/usb/lp1", "c:\\Quorvel\\coz.txt", ""}));
    write("fonte.INI", Crlf({"9", "26"}));
    write("junta.INI", Crlf({"N"}));
    // A blank line, leading spaces and more than two lines all survive the round trip.
    const QByteArray message = Crlf({"  Linha 1", "", "Linha 3 \xE7", "4", "5", "6", "7"});
    write("MensagemCupom.INI", message);

    TFormSetCom w;
    EXPECT_EQ(w.Edit6->text(), "Serviço");
    EXPECT_EQ(w.Edit1->text(), "12,5");
    // Pitch "2" selects the third entry of the list.
    EXPECT_EQ(w.ComboBox8->currentIndex(), 2);
    EXPECT_EQ(w.ComboBox1->currentText(), "Visualizar");
    EXPECT_EQ(w.ComboBox6->currentText(), "\\\\servidor\\cozinha");
    EXPECT_EQ(w.ComboBox7->currentText(), "9");
    EXPECT_EQ(w.ComboBox9->currentText(), "26");
    EXPECT_EQ(w.Edit21->text(), "N");
    EXPECT_EQ(w.Edit27->text(), "");
    EXPECT_EQ(w.implomva->toPlainText(), "  Linha 1\n\nLinha 3 ç\n4\n5\n6\n7");

    ASSERT_TRUE(w.BitBtn1Click());
    EXPECT_EQ(read("setup.INI"), Crlf(setup));
    EXPECT_EQ(read("portas.INI"), Crlf({"COM2", "USB", "LPT2", "/dev/usb/lp1", "c:\\Quorvel\\coz.txt", ""}));
    EXPECT_EQ(read("fonte.INI"), Crlf({"9", "26"}));
    EXPECT_EQ(read("junta.INI"), Crlf({"N"}));
    EXPECT_EQ(read("MensagemCupom.INI"), message);  // all seven lines
}

TEST_F(SetComTest, AShortSetupIniOpensWithBlanksAndIsWrittenWhole) {
    QList<QByteArray> twelve = {"Taxa", "10", "5,00", "S", "S", "S", "S", "S", "1", "7", "Ola", "Tchau"};
    write("setup.INI", Crlf(twelve));
    TFormSetCom w;
    for (QComboBox *c : {w.ComboBox1, w.ComboBox2, w.ComboBox3, w.ComboBox4, w.ComboBox5, w.ComboBox6})
        EXPECT_EQ(c->currentText(), "") << c->objectName().toStdString();
    EXPECT_EQ(w.Edit16->text(), "");
    EXPECT_EQ(w.Edit17->text(), "");
    EXPECT_EQ(w.Edit24->text(), "");
    // Missing lines open as blanks, except Edit18, which gets "N", and Edit25, which gets
    // "Couver/Outros".
    EXPECT_EQ(w.Edit18->text(), "N");
    EXPECT_EQ(w.Edit25->text(), "Couver/Outros");

    ASSERT_TRUE(w.BitBtn1Click());
    QList<QByteArray> expected = twelve;
    expected[10] = "Obrigado";
    expected[11] = "Volte Sempre";
    expected << "" << "" << "" << "" << "" << "" << "" << ""
             << "N" << "" << "Couver/Outros";
    EXPECT_EQ(read("setup.INI"), Crlf(expected));
}

// A value that is in the size list is kept as a size. A value that is not in the list but is
// within its 21 positions is read as an old position. For example, 15 is no size, and position 15
// of the list is 16; 17 becomes 20. Text, empty, 99 and -1 fall back to 7 and 14.
TEST_F(SetComTest, FontSizesAreStoredAsSizesAndOldPositionsAreUnderstood) {
    const struct {
        QByteArray file;
        const char *receipt, *kitchen;
    } cases[] = {
        {"16\r\n26\r\n", "16", "26"},
        {"15\r\n20\r\n", "16", "20"},  // 15 is no size of the list: an older file's position
        {"17\r\n0\r\n", "20", "0"},
        {"abc\r\n\r\n", "7", "14"},
        {"99\r\n-1\r\n", "7", "14"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        write("fonte.INI", c.file);
        TFormSetCom w;
        EXPECT_EQ(w.ComboBox7->currentText(), c.receipt);
        EXPECT_EQ(w.ComboBox9->currentText(), c.kitchen);
        ASSERT_TRUE(w.BitBtn1Click());
        EXPECT_EQ(read("fonte.INI"), Crlf({c.receipt, c.kitchen}));
    }
    // 21 sizes, so positions run from 0 to 20.
    EXPECT_EQ(TFormSetCom::FontSizes().size(), 21);
}

TEST_F(SetComTest, ThePitchLineAndTheNumbersAreCheckedOnTheWayInAndOut) {
    const struct {
        const char *pitch;
        int index;
    } pitches[] = {{"3", 3}, {"0", 0}, {"x", 0}, {"7", 0}, {"-1", 0}, {"", 0}};
    for (const auto &p : pitches) {
        SCOPED_TRACE(p.pitch);
        QList<QByteArray> setup = kDefaultSetup;
        setup[8] = p.pitch;
        write("setup.INI", Crlf(setup));
        TFormSetCom w;
        EXPECT_EQ(w.ComboBox8->currentIndex(), p.index);
    }

    TFormSetCom w;
    w.Edit1->setText("abc");
    // On save, "abc" and "1.5" are both written as "0", and the emptied Edit9 is written as its
    // default "7".
    w.Edit2->setText("1.5");  // a point is no decimal separator here
    w.Edit9->setText("");
    ASSERT_TRUE(w.BitBtn1Click());
    // Splitting on LF leaves the CR at the end of each line.
    const QList<QByteArray> lines = read("setup.INI").split('\n');
    EXPECT_EQ(lines[1], "0\r");
    EXPECT_EQ(lines[2], "0\r");
    EXPECT_EQ(lines[9], "7\r");
}

TEST_F(SetComTest, DestinationListsOfferThePrintersThenTheKeywords) {
    TFormSetCom w;
    auto items = [](QComboBox *c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    };
    // Printers come first in the printer's own order, then the keywords. ComboBox2, 3, 5 and 6
    // also offer "Monitor Cozinha".
    const QStringList a = {"Termica Balcao", "Laser Escritorio", "Informa porta", "Nao Imprimir", "Visualizar"};
    const QStringList b = {"Termica Balcao", "Laser Escritorio", "Informa porta", "Monitor Cozinha",
                           "Nao Imprimir", "Visualizar"};
    EXPECT_EQ(items(w.ComboBox1), a);
    EXPECT_EQ(items(w.ComboBox4), a);
    for (QComboBox *c : {w.ComboBox2, w.ComboBox3, w.ComboBox5, w.ComboBox6})
        EXPECT_EQ(items(c), b);
}

TEST_F(SetComTest, TypingFollowsTheFieldRules) {
    TFormSetCom w;
    Show(w);

    // S/N fields take capitals, and leaving one with anything else puts its default.
    w.Edit3->setFocus();
    // A lowercase "n" becomes "N" as it is typed; the unknown "x" turns into the field's default
    // only when focus leaves.
    w.Edit3->clear();
    QTest::keyClicks(w.Edit3, "n");
    EXPECT_EQ(w.Edit3->text(), "N");
    w.Edit3->clear();
    QTest::keyClicks(w.Edit3, "x");
    w.Edit4->setFocus();
    EXPECT_EQ(w.Edit3->text(), "S");
    w.Edit18->setFocus();
    w.Edit18->clear();
    QTest::keyClicks(w.Edit18, "q");
    w.Edit4->setFocus();
    EXPECT_EQ(w.Edit18->text(), "N");

    // The percentage: a text that is not a number becomes "1" before a key
    // lands, and "0" when the field is left.
    w.Edit1->setFocus();
    // "abc" is replaced by "1" before the key lands, so typing "5" gives "15". "1.5" is not a
    // number here and turns into "0" on leaving.
    w.Edit1->setText("abc");
    QTest::keyClicks(w.Edit1, "5");
    EXPECT_EQ(w.Edit1->text(), "15");
    w.Edit1->setText("1.5");
    w.Edit4->setFocus();
    EXPECT_EQ(w.Edit1->text(), "0");
    // Delete and Backspace, as the window system sends them (Delete with the
    // text "\x7f"), type nothing: they delete, and repair nothing first.
    const struct {
        QLineEdit *field;
        Qt::Key key;
        int cursor;
        const char *after;
    } deletions[] = {
        {w.Edit1, Qt::Key_Delete, 0, "5"}, {w.Edit1, Qt::Key_Backspace, 2, "x"},
        {w.Edit2, Qt::Key_Delete, 0, "5"}, {w.Edit2, Qt::Key_Backspace, 2, "x"},
    };
    for (const auto &d : deletions) {
        SCOPED_TRACE(d.field->objectName().toStdString() + " " + std::to_string(d.key));
        d.field->setFocus();
        d.field->setText("x5");
        support::CursorTo(d.field, d.cursor);
        support::SendKey(d.field, d.key);
        EXPECT_EQ(d.field->text(), d.after);
    }

    // The pitch list takes no typed key.
    w.ComboBox8->setFocus();
    // The key goes through the window-system path, not QTest, and the list ignores it.
    support::SendKeys(w.ComboBox8, "2");
    EXPECT_EQ(w.ComboBox8->currentIndex(), 0);

    // Enter moves along the chain, through the fields outside the window.
    const std::pair<QWidget *, QWidget *> chain[] = {
        {w.Edit6, w.Edit1}, {w.Edit2, w.Edit3},  {w.Edit3, w.ComboBox2}, {w.Edit13, w.Edit14},
        {w.Edit4, w.Edit5}, {w.Edit5, w.Edit7},  {w.Edit7, w.Edit9},     {w.ComboBox8, w.Edit9}};
    for (const auto &[from, to] : chain) {
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), to) << from->objectName().toStdString();
    }
    // Enter elsewhere never presses "Confirmar".
    w.Edit19->setFocus();
    QTest::keyClick(w.Edit19, Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());
    // No save happened, because setup.INI does not exist yet in the empty folder.
    EXPECT_FALSE(QFile::exists(root.path() + "/rizav/setup.INI"));

    // A destination typed by hand is kept exactly, small letters included.
    w.ComboBox4->setFocus();
    w.ComboBox4->lineEdit()->clear();
    // Typed text is kept exactly as entered, not matched to the list entry "Visualizar".
    QTest::keyClicks(w.ComboBox4->lineEdit(), "visualizar");
    QTest::keyClick(w.ComboBox4->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(w.ComboBox4->currentText(), "visualizar");

    // Choosing "Informa porta" enables the matching port field.
    EXPECT_FALSE(w.Edit19->isEnabled());
    // Edit19 becomes enabled only when Timer1Timer runs, so the test calls it directly instead of
    // waiting for the timer.
    w.ComboBox1->setCurrentText("Informa porta");
    w.Timer1Timer();
    EXPECT_TRUE(w.Edit19->isEnabled());
    EXPECT_FALSE(w.Edit20->isEnabled());
    EXPECT_TRUE(w.Timer1->isActive());

    w.BitBtn1->click();
    EXPECT_FALSE(w.isVisible());
    const QList<QByteArray> lines = read("setup.INI").split('\n');
    EXPECT_EQ(lines[12], "Informa porta\r");
    EXPECT_EQ(lines[15], "visualizar\r");
}

TEST_F(SetComTest, AFileThatCannotBeWrittenStopsTheSaveThereAndKeepsTheWindowOpen) {
    // A folder at the file's path makes its write fail. The files are written in order: junta and
    // fonte before portas, setup after it, so the save stops with one message naming portas.INI.
    QDir().mkpath(root.path() + "/rizav/portas.INI");  // a folder where the file should be
    write("setup.INI", Crlf({"antigo"}));
    TFormSetCom w;
    Show(w);
    EXPECT_FALSE(w.BitBtn1Click());
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("portas.INI")) << messages[0].toStdString();
    // Files before it hold their new content, files after it their old one.
    EXPECT_EQ(read("junta.INI"), Crlf({"S"}));
    EXPECT_EQ(read("fonte.INI"), Crlf({"7", "14"}));
    EXPECT_EQ(read("setup.INI"), Crlf({"antigo"}));
    w.close();
}

TEST_F(SetComTest, ScreenshotOfTheWindow) {
    // GARFIO_SCREENS names the folder for the picture (docs/screens);
    // without it the picture goes to a temporary folder.
    QTemporaryDir scratch;
    QString dir = qEnvironmentVariable("GARFIO_SCREENS");
    if (dir.isEmpty())
        dir = scratch.path();
    // An icon theme is set only when none is set, so the window's icons draw; both settings are
    // restored afterwards.
    const QStringList oldPaths = QIcon::themeSearchPaths();
    const QString oldTheme = QIcon::themeName();
    if (oldTheme.isEmpty()) {
        QIcon::setThemeSearchPaths(oldPaths + QStringList{"/usr/share/icons"});
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    }
    QList<QByteArray> setup = kDefaultSetup;
    setup[12] = "Visualizar";
    setup[13] = "Termica Balcao";
    setup[14] = "Monitor Cozinha";
    setup[15] = "Informa porta";
    write("setup.INI", Crlf(setup));
    TFormSetCom w;
    w.show();
    QApplication::processEvents();
    QDir().mkpath(dir);
    const QImage shot = GrabDrawn(&w).toImage();
    // The drawn window must come out at exactly 1080 by 700.
    EXPECT_EQ(shot.size(), QSize(1080, 700));
    EXPECT_TRUE(shot.save(QDir(dir).filePath("TFormSetCom.png")));
    w.close();
    QIcon::setThemeName(oldTheme);
    QIcon::setThemeSearchPaths(oldPaths);
}

// Esc (from any field) does nothing, the text typed kept; the close box
// leaves the window, saving nothing.
TEST_F(SetComTest, EscDoesNothingCloseBoxLeavesWithoutSaving) {
    TFormSetCom w;
    Show(w);
    support::Retype(w.Edit6, "TAXA");
    const QString typed = w.Edit6->text();
    // Escape is tried in a line edit, a combo box and the text edit. The window must stay open
    // each time, and Edit6 must keep its typed text.
    for (QWidget *field : std::initializer_list<QWidget *>{w.Edit6, w.ComboBox2, w.implomva}) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible()) << field->objectName().toStdString();
        EXPECT_EQ(w.Edit6->text(), typed);
    }
    QTest::mouseClick(w.BtnFechar, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    // The close box rejects the dialog, and no settings file is written.
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_TRUE(read("setup.INI").isEmpty());
    EXPECT_TRUE(read("portas.INI").isEmpty());
}
