// What comes into a field of the program by any road a person has (typed,
// pasted with Ctrl+V or Shift+Insert, pasted from the context menu or with
// the middle button, dropped, given by an input method) keeps all the
// database (windows-1252) can hold and leaves out only what it cannot; the
// tip beside the field says what was left out. Invisible format characters
// go without a word, a hyphen or a space of another kind becomes the code
// page's own, no control character enters. On a field of the kit's own
// kinds (capitals, a mask, a validator of its own, an editable list), a
// question the program asks and a field of each kind of window where text
// is written: a register, the order screen, the delivery desk.
#include "catalog/UnitCliente.h"
#include "delivery/UnitPedDelivery.h"
#include "delivery/UnitVerCliente.h"
#include "orders/UnitBalcao.h"
#include "platform/AnsiText.h"
#include "shell/FormKit.h"
#include "support/ModalDriver.h"
#include "support/OrderSeed.h"
#include "support/SavedGlobals.h"
#include "support/Settle.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"
#include "support/XServer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A window of the program's own with a field of each of the kit's kinds.
class TFormTexto : public QDialog {
    Q_OBJECT

public:
    TFormTexto() {
        setObjectName(QStringLiteral("TFormTexto"));
        auto *layout = new QVBoxLayout(this);
        const std::pair<QLineEdit **, const char *> fields[] = {
            {&plain, "plain"}, {&capitals, "capitals"}, {&always, "always"}, {&masked, "masked"}, {&digits, "digits"}};
        for (const auto &[e, name] : fields) {
            *e = new QLineEdit(this);
            (*e)->setObjectName(QLatin1String(name));
            (*e)->setMinimumWidth(400);
            layout->addWidget(*e);
        }
        UpperCaseTyping(capitals);
        UpperCaseAlways(always);
        masked->setInputMask(QStringLiteral("90:00;_"));
        digits->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), digits));
        list = new QComboBox(this);
        list->setEditable(true);
        list->lineEdit()->setObjectName(QStringLiteral("list"));
        layout->addWidget(list);
        spin = new QSpinBox(this);
        layout->addWidget(spin);
        memo = new QPlainTextEdit(this);
        layout->addWidget(memo);
    }
    QLineEdit *plain, *capitals, *always, *masked, *digits;
    QComboBox *list;
    QSpinBox *spin;
    QPlainTextEdit *memo;
};

// The tip beside a field that left something out, as shown; empty when
// none shows.
QLabel *Tip() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "LeftOutTip")
            return qobject_cast<QLabel *>(w);
    return nullptr;
}
QString TipShown() {
    QLabel *tip = Tip();
    return tip && tip->isVisible() ? tip->text() : QString();
}
// No tip showing before a road, so that each road's check reads its own.
void NoTip() {
    delete Tip();
    ASSERT_EQ(TipShown(), "");
}

// The roads a text takes into a field, as a person takes them.
void Typed(QLineEdit *field, const QString &text) {
    // One key per character as the keyboard (or an emoji picker) gives it:
    // a character beyond 16 bits comes whole, in one key.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int n = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
        i += n - 1;
    }
}
void TypedWithAltGr(QLineEdit *field, const QString &text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::GroupSwitchModifier);
}
void PastedCtrlV(QLineEdit *field, const QString &text) {
    QApplication::clipboard()->setText(text);
    support::PressKey(field, Qt::Key_V, Qt::ControlModifier);
}
void PastedShiftInsert(QLineEdit *field, const QString &text) {
    QApplication::clipboard()->setText(text);
    support::PressKey(field, Qt::Key_Insert, Qt::ShiftModifier);
}
// The context menu opened by the right button, its "Colar" clicked.
void PastedFromMenu(QLineEdit *field, const QString &text) {
    QApplication::clipboard()->setText(text);
    support::ClickWith(Qt::RightButton, field);
    QMenu *menu = nullptr;
    ASSERT_TRUE(support::Answered([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); },
                                  "the field's context menu"));
    auto *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"));
    ASSERT_TRUE(paste);
    ASSERT_TRUE(paste->isEnabled());
    support::Click(menu, menu->actionGeometry(paste).center());
    ASSERT_TRUE(support::Answered([&] { return !QApplication::activePopupWidget(); }, "the menu closed"));
}
// The middle button pastes the selection where the system has one (X11).
void PastedByTheMiddleButton(QLineEdit *field, const QString &text) {
    QApplication::clipboard()->setText(text, QClipboard::Selection);
    support::ClickWith(Qt::MiddleButton, field);
}
void Dropped(QLineEdit *field, const QString &text) {
    QMimeData data;
    data.setText(text);
    const QPointF at(field->width() - 2, field->height() / 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &drop);
}
void FromInputMethod(QLineEdit *field, const QString &text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(field, &event);
}

struct Road {
    const char *name;
    std::function<void(QLineEdit *, const QString &)> put;
    bool typed;  // each character a key of its own
};
const Road kTyped{"typed", Typed, true};
const Road kPasteRoads[] = {{"pasted with Ctrl+V", PastedCtrlV, false},
                            {"pasted with Shift+Insert", PastedShiftInsert, false},
                            {"pasted from the context menu", PastedFromMenu, false},
                            {"pasted by the middle button", PastedByTheMiddleButton, false},
                            {"dropped", Dropped, false},
                            {"from an input method", FromInputMethod, false}};
// The roads of a paste this system has (the middle button where it keeps a
// selection: X11).
std::vector<Road> PasteRoads() {
    std::vector<Road> roads;
    for (const Road &r : kPasteRoads)
        if (QString(r.name) != "pasted by the middle button" || QApplication::clipboard()->supportsSelection())
            roads.push_back(r);
    return roads;
}
std::vector<Road> AllRoads() {
    std::vector<Road> roads = PasteRoads();
    roads.insert(roads.begin(), kTyped);
    return roads;
}

// A text that comes in, what of it the field keeps, and the tip.
struct Incoming {
    const char *name;
    QString given;
    QString kept;
    QString tip;  // empty: none shown
    // Typed key by key the same is kept (control keys are no text a
    // field takes, and say nothing).
    bool typedAlike = true;
};
const Incoming kIncoming[] = {
    {"an emoji", QStringLiteral("\U0001F600"), "",
     QStringLiteral("Fica fora do texto \u201c\U0001F600\u201d, que o banco de dados não guarda.")},
    {"an arrow and ideograms", QStringLiteral("\u2192\u6771\u4EAC"), "",
     QStringLiteral("Ficam fora do texto \u201c\u2192\u201d, \u201c\u6771\u201d e \u201c\u4EAC\u201d, que o banco "
                    "de dados não guarda.")},
    {"full-width digits", QStringLiteral("\uFF11\uFF12"), "",
     QStringLiteral("Ficam fora do texto \u201c\uFF11\u201d e \u201c\uFF12\u201d, que o banco de dados não "
                    "guarda.")},
    {"an emoji in an address", QStringLiteral("Rua S\u00e3o Jo\u00e3o \U0001F600 10"),
     QStringLiteral("Rua S\u00e3o Jo\u00e3o  10"),
     QStringLiteral("Fica fora do texto \u201c\U0001F600\u201d, que o banco de dados não guarda.")},
    {"a phone copied from a chat program", QStringLiteral("\u202A+55 11 98765-4321\u202C"),
     QStringLiteral("+55 11 98765-4321"), ""},
    {"a phone copied from a web page", QStringLiteral("11 98765\u20114321"), QStringLiteral("11 98765-4321"), ""},
    {"spaces of other kinds and a zero-width one", QStringLiteral("RUA\u2003A\u202F10\u200B"),
     QStringLiteral("RUA A 10"), ""},
    // (A keyboard gives the letter whole.)
    {"a letter and its accent given apart", QStringLiteral("Sa\u0303o"), QStringLiteral("S\u00e3o"), "", false},
    {"printer commands", QStringLiteral("\x1b@NOME\x07"), QStringLiteral("@NOME"),
     QStringLiteral("Ficam fora do texto o caractere de controle ESC e o caractere de controle BEL."), false},
    {"an emoji and DEL", QStringLiteral("A\U0001F600\x7f"), QStringLiteral("A"),
     QStringLiteral("Ficam fora do texto \u201c\U0001F600\u201d, que o banco de dados não guarda, e o caractere "
                    "de controle DEL."),
     false},
    {"lines and a tab", QStringLiteral("RUA A\r\n10\tFUNDOS\n"), QStringLiteral("RUA A 10 FUNDOS"), "", false},
    {"half a character", QStringLiteral("A") + QChar(0xD83D) + QStringLiteral("B"), QStringLiteral("AB"),
     QStringLiteral("Fica fora do texto um caractere incompleto (U+D83D), que o banco de dados não guarda.")},
};

// The field in the window's focus, holding `before` with the cursor at its
// end (at its start in a masked field, where the mask's places are), and
// no tip showing.
void Ready(QLineEdit *field, const QString &before) {
    field->setFocus();
    QApplication::processEvents();
    field->setText(before);
    // The cursor put as a person puts it: a key typed then goes on from there.
    QTest::keyClick(field, field->inputMask().isEmpty() ? Qt::Key_End : Qt::Key_Home);
    NoTip();
}

// Each text by each road: the field holds `shown(before, kept)` and the tip
// is the one of that text, that road's own.
void ExpectKept(QLineEdit *field, const QString &before, const std::vector<Incoming> &texts,
                const std::function<QString(const QString &)> &shown, const std::vector<Road> &roads = AllRoads()) {
    for (const Road &road : roads) {
        for (const Incoming &in : texts) {
            if (road.typed && !in.typedAlike)
                continue;
            SCOPED_TRACE(std::string(road.name) + " / " + in.name);
            Ready(field, before);
            road.put(field, in.given);
            QApplication::processEvents();
            EXPECT_EQ(field->text(), shown(before + in.kept));
            // Key by key, each key has its own tip: a text of one key's.
            if (!road.typed || in.given.toUcs4().size() == 1) {
                EXPECT_EQ(TipShown(), in.tip);
            }
        }
    }
}

std::vector<Incoming> AllIncoming() { return {std::begin(kIncoming), std::end(kIncoming)}; }

} // namespace

TEST(StorableText, WhatComesInKeepsAllTheDatabaseHolds) {
    TFormTexto form;
    ASSERT_TRUE(support::ShowActive(&form));
    const auto same = [](const QString &t) { return t; };
    const auto upper = [](const QString &t) { return ansi::Upper(t); };
    const struct {
        QLineEdit *field;
        std::function<QString(const QString &)> shown;
    } fields[] = {{form.plain, same}, {form.capitals, upper}, {form.always, upper}, {form.list->lineEdit(), same}};
    for (const auto &f : fields) {
        SCOPED_TRACE(f.field->objectName().toStdString());
        ExpectKept(f.field, "PORTAO ", AllIncoming(), f.shown);
    }
    // A field's own validator has its say on what is kept; a mask takes
    // digits only, and its own rule leaves out the rest.
    const Incoming digits[] = {
        {"full-width digits", QStringLiteral("\uFF13\uFF14"), "",
         QStringLiteral("Ficam fora do texto \u201c\uFF13\u201d e \u201c\uFF14\u201d, que o banco de dados não "
                        "guarda.")},
        {"digits from a chat program", QStringLiteral("\u202A34\u202C"), QStringLiteral("34"), ""}};
    SCOPED_TRACE("digits");
    ExpectKept(form.digits, "12", {std::begin(digits), std::end(digits)}, same);
    SCOPED_TRACE("masked");
    ExpectKept(form.masked, "12:30", {digits[0]}, [](const QString &) { return QStringLiteral("12:30"); });
}

TEST(StorableText, WhatTheDatabaseKeepsGoesInAsItIs) {
    TFormTexto form;
    ASSERT_TRUE(support::ShowActive(&form));
    // Typed with AltGr or pasted, in a field and in a field of capitals.
    const QString latin = QStringLiteral("\u20ac\u00e7\u00e3\u00ba\u00aa\u00e9\u00d1\u201c\u2013\u00a0");
    for (const Road &road : AllRoads()) {
        SCOPED_TRACE(road.name);
        Ready(form.plain, "A");
        road.put(form.plain, latin);
        EXPECT_EQ(form.plain->text(), "A" + latin);
        Ready(form.capitals, "A");
        road.put(form.capitals, latin);
        EXPECT_EQ(form.capitals->text(), "A" + latin.toUpper());
        EXPECT_EQ(TipShown(), "");
    }
    Ready(form.plain, "");
    TypedWithAltGr(form.plain, QStringLiteral("\u20ac\u00ba\u00aa"));
    EXPECT_EQ(form.plain->text(), QStringLiteral("\u20ac\u00ba\u00aa"));
    // A letter whose capital the database does not keep stays as typed.
    for (QLineEdit *field : {form.capitals, form.always}) {
        Ready(field, "");
        Typed(field, QStringLiteral("\u00b5g \u0192 \u00df \u00ff"));
        EXPECT_EQ(field->text(), QStringLiteral("\u00b5G \u0192 SS \u0178"));
    }
    // A field's own validator still has its say; a mask still takes digits.
    Ready(form.digits, "1");
    Typed(form.digits, "a2");
    EXPECT_EQ(form.digits->text(), "12");
    form.masked->setFocus();
    form.masked->setText("");
    form.masked->home(false);
    Typed(form.masked, "2015");
    EXPECT_EQ(form.masked->text(), "20:15");
    // A spin box's text is no database text, and keeps its own rule.
    form.spin->setFocus();
    QTest::keyClicks(form.spin, "7");
    EXPECT_EQ(form.spin->value(), 7);
    // A text the program puts in is left as it is, and stays the field's
    // acceptable text (its exit runs as it is left): a name stored long
    // ago with a tab or a soft hyphen.
    for (const QString &stored : {QStringLiteral("A\tB"), QStringLiteral("JO\u00adS\u00c9")}) {
        form.plain->setText(stored);
        EXPECT_EQ(form.plain->text(), stored);
        EXPECT_TRUE(form.plain->hasAcceptableInput());
    }
}

// A text of several lines loses what it cannot keep as it comes in, typed
// or pasted, the rest kept (its lines and tabs among it), and its undo
// takes back the whole change.
TEST(StorableText, AFieldOfSeveralLinesLosesWhatItCannotKeepAsItComesIn) {
    TFormTexto form;
    ASSERT_TRUE(support::ShowActive(&form));
    form.memo->setFocus();
    QApplication::processEvents();
    form.memo->setPlainText(QStringLiteral("PIZZA"));
    form.memo->moveCursor(QTextCursor::End);
    NoTip();
    QTest::sendKeyEvent(QTest::Click, form.memo, Qt::Key_unknown, QStringLiteral("\U0001F600"), Qt::NoModifier);
    EXPECT_EQ(form.memo->toPlainText(), "PIZZA");
    EXPECT_EQ(TipShown(), QStringLiteral("Fica fora do texto \u201c\U0001F600\u201d, que o banco de dados não guarda."));
    NoTip();
    QApplication::clipboard()->setText(
        QStringLiteral(" \u2192 DE \u6771CALA\u200BBRESA\x1b\r\nE\t\u00c7\u20ac\u2011\u2003"));
    QTest::keyClick(form.memo, Qt::Key_V, Qt::ControlModifier);
    const QString kept = QStringLiteral("PIZZA  DE CALABRESA\nE\t\u00c7\u20ac- ");
    EXPECT_EQ(form.memo->toPlainText(), kept);
    EXPECT_EQ(TipShown(), QStringLiteral("Ficam fora do texto \u201c\u2192\u201d e \u201c\u6771\u201d, que o banco de "
                                         "dados não guarda, e o caractere de controle ESC."));
    form.memo->paste();
    EXPECT_TRUE(ansi::Representable(form.memo->toPlainText()));
    form.memo->undo();
    EXPECT_EQ(form.memo->toPlainText(), kept);
    // A text the program puts in is left as it is, without a tip.
    NoTip();
    form.memo->setPlainText(QStringLiteral("LINHA\x1b\u00adA"));
    EXPECT_EQ(form.memo->toPlainText(), QStringLiteral("LINHA\x1b\u00adA"));
    EXPECT_EQ(TipShown(), "");
}

// A validator a window sets after its field was shown is kept, behind the
// rule: what it refuses of the text kept is refused.
TEST(StorableText, AValidatorSetLaterStandsBehindTheRule) {
    TFormTexto form;
    ASSERT_TRUE(support::ShowActive(&form));
    form.plain->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Z\u2192]*")),
                                                              form.plain));
    form.digits->setFocus();
    const auto refused = [](const QString &) { return QStringLiteral("AB"); };
    ExpectKept(form.plain, "AB", {kIncoming[0], kIncoming[1]}, refused);
    // What it refuses of the text kept of a paste (small letters, digits)
    // is refused with it.
    ExpectKept(form.plain, "AB", {kIncoming[3]}, refused, PasteRoads());
    Ready(form.plain, "AB");
    Typed(form.plain, "c1D");
    EXPECT_EQ(form.plain->text(), "ABD");
}

// A question the program asks (a window of Qt's own: the customer's CPF,
// the terminal's number, an order's number) keeps what its field takes by
// the same rule.
TEST(StorableText, AQuestionTheProgramAsksKeepsWhatTheDatabaseHolds) {
    const Incoming texts[] = {kIncoming[0], kIncoming[4], kIncoming[8]};
    for (const Incoming &in : texts) {
        SCOPED_TRACE(in.name);
        QString typed;
        auto shown = support::WhenShown<QInputDialog>([&](QInputDialog *box) {
            auto *field = box->findChild<QLineEdit *>();
            ASSERT_TRUE(field);
            NoTip();
            PastedCtrlV(field, in.given);
            typed = field->text();
            EXPECT_EQ(TipShown(), in.tip);
            box->accept();
        });
        QInputDialog::getText(nullptr, QStringLiteral(" CPF do Cliente "), QStringLiteral("CPF na nota"));
        EXPECT_TRUE(shown->handled);
        EXPECT_EQ(typed, in.kept);
    }
}

// A field of each window where text is written: a register's, the order
// screen's, the delivery desk's; the desk's phone copied from a chat
// program opens the order of its digits.
TEST(StorableText, TheFieldsOfARegisterTheDeskAndTheOrderScreenKeepWhatTheDatabaseHolds) {
    support::SavedGlobals globals;
    TestDatabase db;
    support::OrderSeed::Restaurant(db);
    support::OrderSeed::OpenCash(db);
    const std::vector<Incoming> texts = {kIncoming[3], kIncoming[4], kIncoming[8]};
    const auto same = [](const QString &t) { return t; };
    {
        TFormCliente cliente;
        ASSERT_TRUE(support::ShowActive(&cliente));
        for (QLineEdit *field : {cliente.DBEdit2, cliente.DBEdit17}) {
            SCOPED_TRACE("register " + field->objectName().toStdString());
            ExpectKept(field, "MARIA ", texts, [](const QString &t) { return ansi::Upper(t); });
        }
    }
    {
        TFormPedDelivery desk;
        ASSERT_TRUE(support::ShowActive(&desk));
        QTest::keyClick(&desk, Qt::Key_F2);
        ASSERT_TRUE(desk.Panel5->isVisible());
        SCOPED_TRACE("desk Edit1");
        ExpectKept(desk.Edit1, "", {kIncoming[0], kIncoming[5], kIncoming[8]}, same);
        Ready(desk.Edit1, "");
        PastedCtrlV(desk.Edit1, kIncoming[4].given);
        EXPECT_EQ(desk.Edit1->text(), "+55 11 98765-4321");
        auto shown = support::WhenShown<TFormVerCliente>([](TFormVerCliente *f) {
            EXPECT_EQ(f->Label2->text(), "87654321");
            f->BitBtn1->click();
        });
        QTest::keyClick(&desk, Qt::Key_F4);
        EXPECT_TRUE(shown->handled);
        EXPECT_EQ(db.scalar("select count(*) from DELIVERE where FONE = '87654321'").toInt(), 1);
    }
    {
        TFormBalcao screen;
        support::StartOrderScreen(&screen);
        SCOPED_TRACE("order screen Edit1");
        ExpectKept(screen.Edit1, "12", {kIncoming[0], kIncoming[4]}, same);
    }
}

// Through the X server as a person: a key and a paste by Ctrl+V, the
// context menu and the middle button (offscreen Qt's own roads).
TEST(StorableText, AKeyAndAPasteThroughTheServerKeepWhatTheDatabaseHolds) {
    TFormTexto form;
    ASSERT_TRUE(support::ShowActive(&form));
    std::vector<Road> roads = {kPasteRoads[0], kPasteRoads[2]};
    if (QApplication::clipboard()->supportsSelection())
        roads.push_back(kPasteRoads[3]);
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        Ready(form.plain, "");
        road.put(form.plain, kIncoming[3].given);
        ASSERT_TRUE(support::Answered([&] { return form.plain->text() == kIncoming[3].kept; }, "the paste kept"));
        EXPECT_EQ(TipShown(), kIncoming[3].tip);
        support::PressKey(form.plain, Qt::Key_A, Qt::ShiftModifier);
        EXPECT_TRUE(support::Answered([&] { return form.plain->text() == kIncoming[3].kept + "A"; }, "the key"));
    }
}

#include "StorableTextTest.moc"
