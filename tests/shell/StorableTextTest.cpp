// No character the database cannot keep (windows-1252) enters a field of
// the program, by any road a person has: typed, pasted with Ctrl+V or
// Shift+Insert, pasted from the context menu, dropped, given by an input
// method. The field keeps what it held and a tip names the character; what
// windows-1252 holds goes in (the AltGr characters among them). On a field
// of the kit's own kinds (capitals, a mask, a validator of its own, an
// editable list) and on a field of each kind of window where text is
// written: a register, the order screen, the delivery desk.
#include "catalog/UnitCliente.h"
#include "delivery/UnitPedDelivery.h"
#include "orders/UnitBalcao.h"
#include "platform/AnsiText.h"
#include "shell/FormKit.h"
#include "support/OrderSeed.h"
#include "support/SavedGlobals.h"
#include "support/Settle.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTest>
#include <QToolTip>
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

// The roads a text takes into a field, as a person takes them.
void Typed(QLineEdit *field, const QString &text) {
    // One key per character as the keyboard (or an emoji picker) gives it:
    // a character beyond 16 bits comes whole, in one key.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int n = text[i].isHighSurrogate() ? 2 : 1;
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
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}
void PastedShiftInsert(QLineEdit *field, const QString &text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
}
// The context menu's "Colar" (and the middle button) call the field's paste.
void PastedFromMenu(QLineEdit *field, const QString &text) {
    QApplication::clipboard()->setText(text);
    field->paste();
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
    bool keyByKey;  // each character a change of its own
};
const Road kRoads[] = {{"typed", Typed, true},
                       {"pasted with Ctrl+V", PastedCtrlV, false},
                       {"pasted with Shift+Insert", PastedShiftInsert, false},
                       {"pasted from the context menu", PastedFromMenu, false},
                       {"dropped", Dropped, false},
                       {"from an input method", FromInputMethod, false}};

// Texts the database cannot keep: an emoji, an arrow, ideograms, full-width
// digits; and such a character among storable ones, which a paste brings
// in one change (typed, the storable keys go in).
const char *const kUnstorable[] = {"\U0001F600", "\u2192", "\u6771\u4EAC", "\uFF11\uFF12", "RUA \u2605 10"};

// The field in the window's focus, holding `before` with the cursor at its
// end (at its start in a masked field, where the mask's places are).
void Ready(QLineEdit *field, const QString &before) {
    field->setFocus();
    QApplication::processEvents();
    field->setText(before);
    // The cursor put as a person puts it: a key typed then goes on from there.
    QTest::keyClick(field, field->inputMask().isEmpty() ? Qt::Key_End : Qt::Key_Home);
    QToolTip::hideText();
}

// Each unstorable text by each road leaves the field as it was, and a tip
// names a character refused.
void ExpectRefusedEverywhere(QLineEdit *field, const QString &before,
                             const std::vector<const char *> &texts = {std::begin(kUnstorable),
                                                                       std::end(kUnstorable)}) {
    for (const Road &road : kRoads) {
        for (const char *text : texts) {
            const QString odd = QString::fromUtf8(text);
            const bool mixed = ansi::Unrepresentable(odd).size() < odd.size();
            if (road.keyByKey && mixed)
                continue;
            SCOPED_TRACE(std::string(road.name) + " / " + text);
            Ready(field, before);
            road.put(field, odd);
            QApplication::processEvents();
            EXPECT_EQ(field->text(), before);
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("O banco de dados não guarda")))
                << QToolTip::text().toStdString();
        }
    }
}

} // namespace

TEST(StorableText, NoCharacterTheDatabaseCannotKeepEntersAFieldOfAnyKind) {
    TFormTexto form;
    ASSERT_TRUE(support::ShowActive(&form));
    const std::pair<QLineEdit *, QString> fields[] = {{form.plain, "PORTAO"},  {form.capitals, "PORTAO"},
                                                      {form.always, "PORTAO"}, {form.digits, "12"},
                                                      {form.list->lineEdit(), "CENTRO"}};
    for (const auto &[field, before] : fields) {
        SCOPED_TRACE(field->objectName().toStdString());
        ExpectRefusedEverywhere(field, before);
    }
    // A mask takes digits only, and its own rule refuses the rest: the
    // full-width digits it would take are refused by this one.
    SCOPED_TRACE("masked");
    ExpectRefusedEverywhere(form.masked, "12:30", {"\uFF11\uFF12", "\uFF10"});
}

TEST(StorableText, WhatTheDatabaseKeepsGoesIn) {
    TFormTexto form;
    ASSERT_TRUE(support::ShowActive(&form));
    // Typed with AltGr or pasted, in a field and in a field of capitals.
    const QString latin = QStringLiteral("\u20ac\u00e7\u00e3\u00ba\u00aa\u00e9\u00d1\u201c\u2013");
    for (const Road &road : kRoads) {
        SCOPED_TRACE(road.name);
        Ready(form.plain, "A");
        road.put(form.plain, latin);
        EXPECT_EQ(form.plain->text(), "A" + latin);
        Ready(form.capitals, "A");
        road.put(form.capitals, latin);
        EXPECT_EQ(form.capitals->text(), "A" + latin.toUpper());
    }
    Ready(form.plain, "");
    TypedWithAltGr(form.plain, QStringLiteral("\u20ac\u00ba\u00aa"));
    EXPECT_EQ(form.plain->text(), QStringLiteral("\u20ac\u00ba\u00aa"));
    // A letter whose capital the database does not keep stays as typed.
    Ready(form.capitals, "");
    Typed(form.capitals, QStringLiteral("\u00b5g"));
    EXPECT_EQ(form.capitals->text(), QStringLiteral("\u00b5G"));
    Ready(form.always, "");
    Typed(form.always, QStringLiteral("\u00b5g"));
    EXPECT_EQ(form.always->text(), QStringLiteral("\u00b5G"));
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
}

// A text of several lines loses them as they come in, typed or pasted, the
// rest kept, and its undo takes back the whole change.
TEST(StorableText, AFieldOfSeveralLinesLosesThemAsTheyComeIn) {
    TFormTexto form;
    ASSERT_TRUE(support::ShowActive(&form));
    form.memo->setFocus();
    QApplication::processEvents();
    form.memo->setPlainText(QStringLiteral("PIZZA"));
    form.memo->moveCursor(QTextCursor::End);
    QToolTip::hideText();
    QTest::sendKeyEvent(QTest::Click, form.memo, Qt::Key_unknown, QStringLiteral("\U0001F600"), Qt::NoModifier);
    EXPECT_EQ(form.memo->toPlainText(), "PIZZA");
    EXPECT_TRUE(QToolTip::isVisible());
    QApplication::clipboard()->setText(QStringLiteral(" \u2192 DE \u6771CALABRESA\nE \u00c7\u20ac"));
    QTest::keyClick(form.memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form.memo->toPlainText(), QStringLiteral("PIZZA  DE CALABRESA\nE \u00c7\u20ac"));
    form.memo->paste();
    EXPECT_TRUE(ansi::Representable(form.memo->toPlainText()));
    form.memo->undo();
    EXPECT_EQ(form.memo->toPlainText(), QStringLiteral("PIZZA  DE CALABRESA\nE \u00c7\u20ac"));
}

// A validator a window sets after its field was shown is kept, behind the rule.
TEST(StorableText, AValidatorSetLaterStandsBehindTheRule) {
    TFormTexto form;
    ASSERT_TRUE(support::ShowActive(&form));
    form.plain->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Z\u2192]*")),
                                                              form.plain));
    form.digits->setFocus();
    ExpectRefusedEverywhere(form.plain, "AB");
    Ready(form.plain, "AB");
    Typed(form.plain, "c1D");
    EXPECT_EQ(form.plain->text(), "ABD");
}

// A field of each window where text is written: a register's, the order
// screen's, the delivery desk's.
TEST(StorableText, TheFieldsOfARegisterTheDeskAndTheOrderScreenRefuseIt) {
    support::SavedGlobals globals;
    TestDatabase db;
    support::OrderSeed::Restaurant(db);
    support::OrderSeed::OpenCash(db);
    {
        TFormCliente cliente;
        ASSERT_TRUE(support::ShowActive(&cliente));
        for (QLineEdit *field : {cliente.DBEdit2, cliente.DBEdit17}) {
            SCOPED_TRACE("register " + field->objectName().toStdString());
            ExpectRefusedEverywhere(field, "MARIA");
        }
    }
    {
        TFormPedDelivery desk;
        ASSERT_TRUE(support::ShowActive(&desk));
        QTest::keyClick(&desk, Qt::Key_F2);
        ASSERT_TRUE(desk.Panel5->isVisible());
        SCOPED_TRACE("desk Edit1");
        ExpectRefusedEverywhere(desk.Edit1, "1199");
    }
    {
        TFormBalcao screen;
        support::StartOrderScreen(&screen);
        SCOPED_TRACE("order screen Edit1");
        ExpectRefusedEverywhere(screen.Edit1, "12");
    }
}

#include "StorableTextTest.moc"
