// The key rules of the window kit, on a window of the program's own and on
// Qt's own dialogs: a field entered from the keyboard or by the program has
// its text replaced by what is typed (a click places the cursor, the focus
// given back after a message keeps it); Tab leaves a list where nothing is
// typed; Enter on a focused button presses that button only; Escape does
// nothing unless the window asks for it, and still closes an open combo list
// or completer.
#include "catalog/UnitCliente.h"
#include "catalog/UnitVendedor.h"
#include "shell/DateField.h"
#include "shell/EnterRule.h"
#include "shell/EscapeRule.h"
#include "shell/EntrySelection.h"
#include "shell/FormKit.h"
#include "shell/Messages.h"
#include "shell/RegisterKit.h"
#include "shell/UnitMensagem.h"
#include "support/TestDatabase.h"
#include "orders/FocusFlow.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"
#include "support/XServer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A window of the program's own: its class is not one of Qt's.
class TFormTeclas : public QDialog {
    Q_OBJECT

public:
    TFormTeclas() {
        setObjectName(QStringLiteral("TFormTeclas"));
        new QVBoxLayout(this);
        first = Add<QLineEdit>();
        first->setText(QStringLiteral("MESA"));
    }
    template <class W, class... Args> W *Add(Args... args) {
        auto *w = new W(this, args...);
        layout()->addWidget(w);
        return w;
    }
    bool Show() {
        show();
        return support::ShowActive(this);
    }
    QLineEdit *first;
};

void Settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Answers the message that has the keyboard as a person does: Enter on its
// focused button, on an X server through the server.
void AnswerByEnter(QWidget *focus) {
    if (support::OnXServer())
        (void)support::KeysThroughServer(QStringLiteral("Return"));
    else
        QTest::keyClick(focus, Qt::Key_Return);
}

// A message over the window, shown as a refusal shows one (modal, taking the
// focus) and answered once the window system has given it the keyboard;
// `meanwhile` runs as it closes. Then the window system makes the window
// active again, giving the focus back (the offscreen platform does not: the
// test does it as a window manager does).
void MessageOver(QWidget *window, const std::function<void()> &meanwhile = {}) {
    QDialog message(window);
    message.setObjectName(QStringLiteral("TFormMensagem"));
    auto *ok = new QPushButton(QStringLiteral("Ok"), &message);
    QTimer::singleShot(0, &message, [&] {
        if (support::WaitActive(&message))
            AnswerByEnter(ok);
    });
    QObject::connect(ok, &QPushButton::clicked, &message, &QDialog::accept);
    message.exec();
    if (meanwhile)
        meanwhile();
    Settle();
    EXPECT_TRUE(support::WaitGivenBack(window));
    Settle();
}

// A kind of field, its text before, the keys typed and the text they leave.
struct FieldKind {
    const char *name;
    std::function<QWidget *(TFormTeclas &)> make;
    const char *typed;
    const char *left;
};

QString TextOf(QWidget *w) {
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentText();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
        return spin->text();
    return static_cast<QLineEdit *>(w)->displayText();
}

const std::vector<FieldKind> &Kinds() {
    static const std::vector<FieldKind> kinds = {
        {"line edit", [](TFormTeclas &f) {
             auto *e = f.Add<QLineEdit>();
             e->setText(QStringLiteral("1"));
             return e;
         }, "2", "2"},
        {"date field", [](TFormTeclas &f) {
             auto *e = f.Add<QLineEdit>();
             MakeDateField(e);
             SetFieldDate(e, QDate(2026, 12, 10));
             return e;
         }, "14122026", "14/12/2026"},
        {"spin box", [](TFormTeclas &f) {
             auto *s = f.Add<QSpinBox>();
             s->setValue(1);
             return s;
         }, "2", "2"},
        {"money spin box", [](TFormTeclas &f) {
             auto *s = f.Add<QDoubleSpinBox>();
             s->setMaximum(1000);
             s->setValue(0);
             return s;
         }, "50,00", "50,00"},
        {"editable combo box", [](TFormTeclas &f) {
             auto *c = f.Add<QComboBox>();
             c->setEditable(true);
             c->addItems({QStringLiteral("1"), QStringLiteral("3")});
             return c;
         }, "2", "2"},
    };
    return kinds;
}

// The ways a field is entered without the mouse.
struct Entry {
    const char *name;
    std::function<void(TFormTeclas &, QWidget *)> enter;
    bool settle;  // the event loop runs before the first key
};

const Entry kEntries[] = {
    {"Tab", [](TFormTeclas &f, QWidget *) { QTest::keyClick(f.first, Qt::Key_Tab); }, true},
    {"Backtab", [](TFormTeclas &f, QWidget *) { QTest::keyClick(f.first, Qt::Key_Backtab); }, true},
    {"the program's focus move", [](TFormTeclas &, QWidget *w) { w->setFocus(); }, true},
    {"the program's focus move, keys at once", [](TFormTeclas &, QWidget *w) { w->setFocus(); }, false},
    {"the program's focus move, then its text set", [](TFormTeclas &, QWidget *w) {
         w->setFocus();
         if (auto *e = qobject_cast<QLineEdit *>(w); e && e->inputMask().isEmpty())
             e->setText(QStringLiteral("1"));
     }, true},
    {"a message, then the program's focus move", [](TFormTeclas &f, QWidget *w) {
         f.first->setFocus(Qt::TabFocusReason);
         Settle();
         MessageOver(&f, [w] { w->setFocus(); });
     }, true},
    {"the window active again", [](TFormTeclas &f, QWidget *w) {
         w->setFocus();
         Settle();
         QWidget other;
         other.show();
         (void)support::ShowActive(&other);
         other.close();
         (void)support::ShowActive(&f);
     }, true},
};

} // namespace

TEST(KeyRules, WhatIsTypedInAFieldEnteredReplacesItsText) {
    for (const FieldKind &kind : Kinds()) {
        for (const Entry &entry : kEntries) {
            SCOPED_TRACE(std::string(kind.name) + " / " + entry.name);
            TFormTeclas f;
            QWidget *field = kind.make(f);
            ASSERT_TRUE(f.Show());
            f.first->setFocus(Qt::MouseFocusReason);
            Settle();
            entry.enter(f, field);
            if (entry.settle)
                Settle();
            ASSERT_TRUE(field->hasFocus());
            QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(kind.typed));
            EXPECT_EQ(TextOf(field), QString::fromUtf8(kind.left));
        }
    }
}

// A field the focus comes back to, once a message over its window is
// answered, keeps what was typed in it and takes the next keys after it.
TEST(KeyRules, AFieldTheFocusComesBackToKeepsItsText) {
    struct Case {
        const char *name;
        std::function<QWidget *(TFormTeclas &)> make;
        const char *before;  // typed as the field is entered
        const char *after;   // typed once the focus is back
        const char *left;
    };
    const Case cases[] = {
        {"line edit", [](TFormTeclas &f) {
             auto *e = f.Add<QLineEdit>();
             e->setText(QStringLiteral("1"));
             return e;
         }, "12", "5", "125"},
        {"date field", [](TFormTeclas &f) {
             auto *e = f.Add<QLineEdit>();
             MakeDateField(e);
             SetFieldDate(e, QDate(2026, 12, 10));
             return e;
         }, "1412", "2026", "14/12/2026"},
        {"spin box", [](TFormTeclas &f) {
             auto *s = f.Add<QSpinBox>();
             s->setMaximum(1000);
             s->setValue(1);
             return s;
         }, "12", "5", "125"},
        {"editable combo box", [](TFormTeclas &f) {
             auto *c = f.Add<QComboBox>();
             c->setEditable(true);
             c->addItems({QStringLiteral("1"), QStringLiteral("3")});
             return c;
         }, "12", "5", "125"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFormTeclas f;
        QWidget *field = c.make(f);
        ASSERT_TRUE(f.Show());
        f.first->setFocus();
        QTest::keyClick(f.first, Qt::Key_Tab);
        Settle();
        ASSERT_TRUE(field->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(c.before));
        Settle();
        MessageOver(&f);
        ASSERT_TRUE(field->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(c.after));
        Settle();
        EXPECT_EQ(TextOf(field), QString::fromUtf8(c.left));
    }
}

// Keys typed at once as the focus moves into a field replace its text, and
// the event loop running after them selects nothing: the next keys go on
// after them.
TEST(KeyRules, KeysTypedAsAFieldIsEnteredAreNotSelectedLater) {
    const std::function<QWidget *(TFormTeclas &)> makes[] = {
        [](TFormTeclas &f) {
            auto *e = f.Add<QLineEdit>();
            e->setText(QStringLiteral("1"));
            return e;
        },
        [](TFormTeclas &f) {
            auto *s = f.Add<QSpinBox>();
            s->setMaximum(1000);
            s->setValue(1);
            return s;
        },
        [](TFormTeclas &f) {
            auto *c = f.Add<QComboBox>();
            c->setEditable(true);
            c->addItems({QStringLiteral("1"), QStringLiteral("3")});
            return c;
        },
    };
    for (const auto &make : makes) {
        TFormTeclas f;
        QWidget *field = make(f);
        SCOPED_TRACE(field->metaObject()->className());
        ASSERT_TRUE(f.Show());
        f.first->setFocus();
        Settle();
        field->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
        Settle();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
        EXPECT_EQ(TextOf(field), "23");
    }
}

// Tab in a list where nothing is typed moves to the next control, Shift+Tab
// to the one before, the current row kept; the arrow keys move the rows. A
// list whose cells are typed in keeps Tab for its cells.
TEST(KeyRules, TabLeavesAListWhereNothingIsTyped) {
    for (bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed in" : "read-only");
        TFormTeclas f;
        auto *list = f.Add<QTableView>();
        QStandardItemModel model(3, 2);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c) {
                auto *item = new QStandardItem(QStringLiteral("%1.%2").arg(r).arg(c));
                item->setEditable(typed);
                model.setItem(r, c, item);
            }
        list->setModel(&model);
        auto *after = f.Add<QLineEdit>();
        ASSERT_TRUE(f.Show());
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentIndex(model.index(1, 0));
        Settle();
        QTest::keyClick(list, Qt::Key_Tab);
        Settle();
        if (typed) {
            EXPECT_TRUE(list->hasFocus());
            EXPECT_EQ(list->currentIndex(), model.index(1, 1));
            continue;
        }
        EXPECT_TRUE(after->hasFocus());
        EXPECT_EQ(list->currentIndex(), model.index(1, 0));
        list->setFocus(Qt::TabFocusReason);
        Settle();
        QTest::keyClick(list, Qt::Key_Backtab);
        Settle();
        EXPECT_TRUE(f.first->hasFocus());
        EXPECT_EQ(list->currentIndex(), model.index(1, 0));
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->currentIndex().row(), 2);
        EXPECT_TRUE(list->hasFocus());
    }
}

// A click places the cursor: what is typed goes where it was clicked.
TEST(KeyRules, AFieldClickedKeepsItsTextAndTakesTheKeysAtTheCursor) {
    TFormTeclas f;
    auto *edit = f.Add<QLineEdit>();
    edit->setText(QStringLiteral("1"));
    ASSERT_TRUE(f.Show());
    f.first->setFocus();
    Settle();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
    Settle();
    QTest::keyClicks(edit, QStringLiteral("2"));
    EXPECT_EQ(edit->text(), "12");
    // A field of a window of Qt's own is left as Qt has it.
    QInputDialog box;
    box.setTextValue(QStringLiteral("1"));
    box.show();
    ASSERT_TRUE(support::ShowActive(&box));
    auto *boxEdit = box.findChild<QLineEdit *>();
    ASSERT_NE(boxEdit, nullptr);
    boxEdit->setFocus();
    boxEdit->deselect();
    boxEdit->end(false);
    Settle();
    QTest::keyClicks(boxEdit, QStringLiteral("2"));
    EXPECT_EQ(boxEdit->text(), "12");
}

// Enter on the button that has the focus presses it and no other: not the
// window's default, whatever the kind of button.
TEST(KeyRules, EnterOnAFocusedButtonPressesThatButtonOnly) {
    TFormTeclas f;
    auto *confirm = f.Add<QPushButton>();
    confirm->setText(QStringLiteral("Confirmar"));
    EnterPresses(confirm);
    auto *plus = f.Add<QToolButton>();
    plus->setText(QStringLiteral("+"));
    plus->setFocusPolicy(Qt::StrongFocus);
    auto *other = f.Add<QPushButton>();
    other->setText(QStringLiteral("Limpar"));
    QStringList pressed;
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{confirm, plus, other})
        QObject::connect(b, &QAbstractButton::clicked, [&pressed, b] { pressed << b->text(); });
    ASSERT_TRUE(f.Show());
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{plus, other, confirm}) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(b->text().toStdString());
            pressed.clear();
            b->setFocus(Qt::TabFocusReason);
            Settle();
            QTest::keyClick(b, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            Settle();
            EXPECT_EQ(pressed, QStringList{b->text()});
            EXPECT_TRUE(f.isVisible());
        }
    }
    // Enter in a field presses the window's default.
    pressed.clear();
    f.first->setFocus();
    QTest::keyClick(f.first, Qt::Key_Return);
    EXPECT_EQ(pressed, QStringList{"Confirmar"});
}

// Escape in a window that does not ask for it does nothing, what was typed
// kept; it closes a window that asks, or presses its button; an open list
// of a combo box or a completer still closes on it, the window open, and a
// dialog of Qt's own still closes.
TEST(KeyRules, EscapeClosesOnlyWhereTheWindowAsks) {
    {
        TFormTeclas f;
        ASSERT_TRUE(f.Show());
        support::Retype(f.first, QStringLiteral("MESA 12"));
        QTest::keyClick(f.first, Qt::Key_Escape);
        Settle();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.first->text(), "MESA 12");
    }
    {
        TFormTeclas f;
        EscapeCloses(&f);
        ASSERT_TRUE(f.Show());
        QTest::keyClick(f.first, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    {
        TFormTeclas f;
        auto *cancel = f.Add<QPushButton>();
        int presses = 0;
        QObject::connect(cancel, &QPushButton::clicked, [&] { ++presses; });
        EscapePresses(cancel);
        ASSERT_TRUE(f.Show());
        QTest::keyClick(f.first, Qt::Key_Escape);
        EXPECT_EQ(presses, 1);
        EXPECT_TRUE(f.isVisible());  // the button decides; this one does not close
        cancel->hide();
        QTest::keyClick(f.first, Qt::Key_Escape);
        EXPECT_EQ(presses, 1);  // a button not shown is not pressed
    }
    {
        TFormTeclas f;
        auto *combo = f.Add<QComboBox>();
        combo->addItems({QStringLiteral("DINHEIRO"), QStringLiteral("CARTAO")});
        ASSERT_TRUE(f.Show());
        combo->setFocus();
        combo->showPopup();
        Settle();
        QWidget *list = combo->view()->window();
        ASSERT_TRUE(list->isVisible());
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        Settle();
        EXPECT_FALSE(list->isVisible());
        EXPECT_TRUE(f.isVisible());
    }
    {
        TFormTeclas f;
        auto *completer = new QCompleter({QStringLiteral("MARIA"), QStringLiteral("MARCOS")}, &f);
        f.first->setCompleter(completer);
        ASSERT_TRUE(f.Show());
        support::Retype(f.first, QStringLiteral("MA"));
        Settle();
        ASSERT_TRUE(completer->popup()->isVisible());
        QTest::keyClick(completer->popup(), Qt::Key_Escape);
        Settle();
        EXPECT_FALSE(completer->popup()->isVisible());
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.first->text(), "MA");
    }
    {
        QInputDialog box;
        box.show();
        ASSERT_TRUE(support::ShowActive(&box));
        QTest::keyClick(box.focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(box.result(), QDialog::Rejected);
    }
}

namespace {

// Who runs the exit check of a field: the kit (OnFieldExit), the window's
// own filter of the field's focus leaving it for another control, the
// focus flow of the order windows (FocusFlow), a register's OnLeave, or the
// kit once the focus move is over (OnFieldExitOnceMoved).
enum class ExitBy { Kit, Window, Flow, Register, KitOnceMoved };

const char *Name(ExitBy by) {
    switch (by) {
    case ExitBy::Kit:
        return "kit exit";
    case ExitBy::Window:
        return "window's exit";
    case ExitBy::Flow:
        return "focus flow's exit";
    case ExitBy::Register:
        return "register's exit";
    case ExitBy::KitOnceMoved:
        return "kit exit run once the focus move is over";
    }
    return "";
}

// A window whose code field checks what it holds as it is left, asking a
// question, followed by a reason that holds a text, and a "Retornar" that
// gives the window up.
class TFormTroca : public QDialog {
    Q_OBJECT

public:
    explicit TFormTroca(ExitBy by) {
        setObjectName(QStringLiteral("TFormTroca"));
        auto *column = new QVBoxLayout(this);
        Edit2 = new QLineEdit(this);
        Edit3 = new QLineEdit(this);
        Edit3->setText(QStringLiteral("JUNTOU MESAS"));
        BitBtn4 = new QPushButton(QStringLiteral("&Retornar"), this);
        for (QWidget *w : std::initializer_list<QWidget *>{Edit2, Edit3, BitBtn4})
            column->addWidget(w);
        OnEnter(Edit2, [this] { Edit3->setFocus(Qt::TabFocusReason); });
        connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
        ClosesWindow(BitBtn4);
        switch (by) {
        case ExitBy::Kit:
            OnFieldExit(Edit2, this, [this] { Edit2Exit(); });
            break;
        case ExitBy::Window:
            Edit2->installEventFilter(this);
            break;
        case ExitBy::Flow: {
            auto *flow = new FocusFlow(this);
            flow->Watch(Edit2, {}, [this] { Edit2Exit(); });
            break;
        }
        case ExitBy::Register:
            regkit::OnLeave(Edit2, [this] { Edit2Exit(); });
            break;
        case ExitBy::KitOnceMoved:
            OnFieldExitOnceMoved(Edit2, this, [this](Qt::FocusReason) { Edit2Exit(); });
            break;
        }
    }
    // Shown and active, the code typed in its field.
    bool ShowTyped(const QString &code) {
        show();
        if (!support::ShowActive(this))
            return false;
        Settle();  // the focus flow takes the field the window opened on
        Edit2->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(Edit2, code);
        return true;
    }
    void Edit2Exit() {
        if (!Edit2->text().isEmpty())
            asked << (msg::Ask(QStringLiteral("Mesa não foi aberta, dejesa abrir?")) ? "S" : "N");
    }
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QPushButton *BitBtn4;
    QStringList asked;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == Edit2 && event->type() == QEvent::FocusOut &&
            FocusMovedWithinWindow(static_cast<QFocusEvent *>(event)->reason()) && !BitBtn4->hasFocus())
            Edit2Exit();
        return QDialog::eventFilter(watched, event);
    }
};

// While it lives, answers every message over `window` as a person does:
// once the window system has given the message the keyboard, Enter on its
// focused button (on an X server through the server, once). Where no
// message may show (`expected` false), one that shows fails the test at
// once, and the failed test closes it (TestMain.cpp): it is not left
// waiting for a key no one presses.
class KeyAnswerer {
public:
    explicit KeyAnswerer(QWidget *window, bool expected = true) : expected(expected) {
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout, [this, window] {
            QWidget *message = QApplication::activeModalWidget();
            if (!message || message == window || message == answering_)
                return;
            if (!this->expected) {
                answering_ = message;
                const auto *text = qobject_cast<TFormMensagem *>(message);
                ADD_FAILURE() << "a message showed where none may: "
                              << (text ? text->Message : QString::fromLatin1(message->metaObject()->className()))
                                     .toStdString();
                return;
            }
            QWidget *focus = QApplication::focusWidget();
            if (message->isActiveWindow() && focus && focus->window() == message) {
                ++answered;
                answering_ = message;
                AnswerByEnter(focus);
            }
        });
        timer_.start();
    }
    int answered = 0;
    bool expected;

private:
    support::AnswersMessages answers_;
    QTimer timer_;
    QPointer<QWidget> answering_;
};

} // namespace

// A field the focus is moved to while the field left asks a question (its
// exit check, kit's or the window's own) is entered once the question is
// answered and its window is active again: what is typed replaces its text.
// The question took the window's activation from it on its way in; it is not
// a field given back.
TEST(KeyRules, AFieldEnteredWhileTheFieldLeftAsksHasItsTextReplaced) {
    for (ExitBy by : {ExitBy::Kit, ExitBy::Window}) {
        for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
            SCOPED_TRACE(std::string(Name(by)) + (key == Qt::Key_Tab ? ", Tab" : ", Enter"));
            TFormTroca f(by);
            ASSERT_TRUE(f.ShowTyped(QStringLiteral("97")));
            {
                KeyAnswerer answerer(&f);
                QTest::keyClick(f.Edit2, key);
                ASSERT_EQ(f.asked.size(), 1);
                // The window active again, as the window manager makes it.
                ASSERT_TRUE(support::WaitGivenBack(&f));
                Settle();
            }
            ASSERT_TRUE(f.Edit3->hasFocus());
            QTest::keyClicks(f.Edit3, QStringLiteral("XY"));
            EXPECT_EQ(f.Edit3->text(), "XY");
        }
    }
}

// Closing a window with its field half typed runs no exit check of the
// field, whoever runs it: by its close box (Alt+F4, the window manager's
// close request), by Escape where it closes, by its "Retornar" (its
// shortcut, or a click). Leaving the field for another control still runs
// it.
TEST(KeyRules, ClosingAWindowRunsNoExitCheckOfItsField) {
    std::vector<std::pair<const char *, std::function<void(TFormTroca &)>>> closings = {
        {"close box", [](TFormTroca &f) { support::CloseBox(&f); }},
        {"Escape", [](TFormTroca &f) {
             EscapeCloses(&f);
             QTest::keyClick(f.Edit2, Qt::Key_Escape);
         }},
        {"Retornar's shortcut", [](TFormTroca &f) {
             QTest::keyClick(f.Edit2, Qt::Key_R, Qt::AltModifier);
             // The shortcut shows the button pressed for a moment, then
             // clicks it.
             (void)support::WaitUntil([&] { return !f.BitBtn4->isDown(); });
         }},
        {"Retornar clicked", [](TFormTroca &f) { support::Click(f.BitBtn4); }},
    };
    if (support::OnXServer())
        closings.push_back({"the window manager's close request", [](TFormTroca &f) {
                                support::AskWindowManagerToClose(&f);
                                EXPECT_TRUE(support::SettleWithWindowManager());
                            }});
    for (ExitBy by : {ExitBy::Kit, ExitBy::Window, ExitBy::Flow, ExitBy::Register}) {
        for (const auto &[name, close] : closings) {
            SCOPED_TRACE(std::string(Name(by)) + ", " + name);
            TFormTroca f(by);
            ASSERT_TRUE(f.ShowTyped(QStringLiteral("12")));
            KeyAnswerer answerer(&f, false);
            close(f);
            Settle();
            EXPECT_TRUE(support::Answered([&] { return !f.isVisible(); }, "the window to close"));
            EXPECT_TRUE(f.asked.isEmpty());
        }
        SCOPED_TRACE(std::string(Name(by)) + ", Tab");
        TFormTroca f(by);
        ASSERT_TRUE(f.ShowTyped(QStringLiteral("12")));
        KeyAnswerer answerer(&f);
        // The question is asked, and answered, as the field is left (the
        // focus flow's once the focus move settles).
        QTest::keyClick(f.Edit2, Qt::Key_Tab);
        Settle();
        EXPECT_EQ(f.asked.size(), 1);
    }
}

// Another window taking the keyboard while a field is half typed (a window
// of the program's own shown over it, another program clicked) is not the
// field left: no exit check runs, whoever runs it, and what was typed stays.
// The field left for another control once the window is back runs it.
TEST(KeyRules, AnotherWindowTakingTheKeyboardRunsNoExitCheck) {
    for (ExitBy by : {ExitBy::Kit, ExitBy::Window, ExitBy::Flow, ExitBy::Register}) {
        SCOPED_TRACE(Name(by));
        TFormTroca f(by);
        ASSERT_TRUE(f.ShowTyped(QStringLiteral("12")));
        KeyAnswerer answerer(&f, false);
        {
            QWidget other;
            other.resize(200, 100);
            ASSERT_TRUE(support::ShowActive(&other));
            Settle();
            other.close();
        }
        ASSERT_TRUE(support::WaitGivenBack(&f));
        Settle();
        EXPECT_TRUE(f.asked.isEmpty());
        EXPECT_EQ(f.Edit2->text(), "12");
        answerer.expected = true;
        QTest::keyClick(f.Edit2, Qt::Key_Tab);
        Settle();
        EXPECT_EQ(f.asked.size(), 1);
    }
}

namespace {

// A window whose customer code is checked as the field is left: the "0" it
// opens with and "99" are no customer's, told with a message, and the focus
// goes back to the code; any other code is taken.
class TFormCodigo : public QDialog {
    Q_OBJECT

public:
    explicit TFormCodigo(ExitBy by) {
        setObjectName(QStringLiteral("TFormCodigo"));
        auto *column = new QVBoxLayout(this);
        Edit1 = new QLineEdit(this);
        Edit1->setText(QStringLiteral("0"));
        Edit2 = new QLineEdit(this);
        column->addWidget(Edit1);
        column->addWidget(Edit2);
        switch (by) {
        case ExitBy::Kit:
            OnFieldExit(Edit1, this, [this] { Edit1Exit(); });
            break;
        case ExitBy::Flow:
            (new FocusFlow(this))->Watch(Edit1, {}, [this] { Edit1Exit(); });
            break;
        case ExitBy::Register:
            regkit::OnLeave(Edit1, [this] { Edit1Exit(); });
            break;
        case ExitBy::KitOnceMoved:
            OnFieldExitOnceMoved(Edit1, this, [this](Qt::FocusReason) { Edit1Exit(); });
            break;
        case ExitBy::Window:
            break;
        }
    }
    void Edit1Exit() {
        const QString code = Edit1->text().trimmed();
        if (code != QLatin1String("0") && code != QLatin1String("99"))
            return;
        ++refused;
        msg::Warn(QStringLiteral("       Cliente não Localizado        "));
        Edit1->setFocus();
    }
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    int refused = 0;
};

} // namespace

// A field's exit runs each time the field is left for another control,
// typed in or not, whoever runs it (the kit, the focus flow, a register):
// the value the window put there is checked on Tab and on a click, and a
// value refused once is refused again, with its message, each time the
// field is left again; the focus stays on it. A value taken moves on.
TEST(KeyRules, AFieldsExitRunsEachTimeItIsLeft) {
    const std::pair<const char *, std::function<void(TFormCodigo &)>> leavings[] = {
        {"Tab", [](TFormCodigo &f) { support::PressKey(f.Edit1, Qt::Key_Tab); }},
        {"a click", [](TFormCodigo &f) { support::Click(f.Edit2); }},
    };
    for (ExitBy by : {ExitBy::Kit, ExitBy::Flow, ExitBy::Register}) {
        for (const auto &[how, leave] : leavings) {
            SCOPED_TRACE(std::string(Name(by)) + ", " + how);
            TFormCodigo f(by);
            ASSERT_TRUE(support::ShowActive(&f));
            Settle();
            ASSERT_TRUE(f.Edit1->hasFocus());
            KeyAnswerer answerer(&f);
            int refusals = 0;
            for (const char *typed : {"", "99"}) {
                SCOPED_TRACE(*typed ? "typed" : "put there by the window");
                if (*typed)
                    support::Retype(f.Edit1, QString::fromLatin1(typed));
                for (int round = 1; round <= 2; ++round) {
                    SCOPED_TRACE(round);
                    // The message shows and is answered as the field is
                    // left (the focus flow's, once the focus move settles).
                    leave(f);
                    Settle();
                    ++refusals;
                    (void)support::Answered([&] { return f.refused >= refusals; }, "the field's exit to refuse it");
                    ASSERT_EQ(f.refused, refusals);
                    EXPECT_EQ(answerer.answered, refusals);
                    ASSERT_TRUE(support::WaitGivenBack(&f));
                    Settle();
                    EXPECT_TRUE(f.Edit1->hasFocus());
                }
            }
            support::Retype(f.Edit1, QStringLiteral("12"));
            answerer.expected = false;
            leave(f);
            Settle();
            EXPECT_TRUE(support::Answered([&] { return f.Edit2->hasFocus(); }, "the focus to move on"));
            EXPECT_EQ(f.refused, refusals);
        }
    }
}

// A value refused as the field is left keeps the field: the focus is back
// in it, and Qt's own leaving of it does not run after the refusal (the
// field would say its editing finished, hide its cursor and drop its
// completer while it still has the keyboard). A value taken leaves it.
TEST(KeyRules, AFieldRefusedAsItIsLeftIsNotLeft) {
    for (ExitBy by : {ExitBy::Kit, ExitBy::Register}) {
        SCOPED_TRACE(Name(by));
        TFormCodigo f(by);
        ASSERT_TRUE(support::ShowActive(&f));
        Settle();
        ASSERT_TRUE(f.Edit1->hasFocus());
        int finished = 0;
        QObject::connect(f.Edit1, &QLineEdit::editingFinished, [&] { ++finished; });
        KeyAnswerer answerer(&f);
        support::Retype(f.Edit1, QStringLiteral("99"));
        support::PressKey(f.Edit1, Qt::Key_Tab);
        Settle();
        (void)support::Answered([&] { return f.refused >= 1; }, "the field's exit to refuse it");
        ASSERT_EQ(f.refused, 1);
        ASSERT_TRUE(support::WaitGivenBack(&f));
        Settle();
        EXPECT_TRUE(f.Edit1->hasFocus());
        EXPECT_EQ(finished, 0);
        support::Retype(f.Edit1, QStringLiteral("12"));
        answerer.expected = false;
        support::PressKey(f.Edit1, Qt::Key_Tab);
        Settle();
        EXPECT_TRUE(support::Answered([&] { return f.Edit2->hasFocus(); }, "Tab to move the focus on"));
        EXPECT_EQ(f.refused, 1);
        EXPECT_EQ(finished, 1);
    }
}

namespace {

// A window whose code field is checked as it is left: "99" is told with a
// message and, where the check refuses it, the focus goes back to the code;
// "00" closes the window; any other code is taken. Beside it the controls a
// click leaves it for: a list of choices, an editable list, a button, a
// check box and another field (an observation).
class TFormListas : public QDialog {
    Q_OBJECT

public:
    TFormListas(ExitBy by, bool refuses) : refuses_(refuses) {
        setObjectName(QStringLiteral("TFormListas"));
        auto *column = new QVBoxLayout(this);
        Edit1 = new QLineEdit(this);
        ComboBox1 = new QComboBox(this);
        ComboBox1->addItems({QStringLiteral("01-DINHEIRO"), QStringLiteral("02-CARTAO")});
        ComboBox2 = new QComboBox(this);
        ComboBox2->setEditable(true);
        ComboBox2->addItems({QStringLiteral("CENTRO"), QStringLiteral("VILA NOVA")});
        BitBtn1 = new QPushButton(QStringLiteral("&Confirmar"), this);
        CheckBox1 = new QCheckBox(QStringLiteral("&Imprimir"), this);
        Edit2 = new QLineEdit(this);
        for (QWidget *w : std::initializer_list<QWidget *>{Edit1, ComboBox1, ComboBox2, BitBtn1})
            column->addWidget(w);
        // As wide as its caption: a click in its middle ticks it.
        column->addWidget(CheckBox1, 0, Qt::AlignLeft);
        column->addWidget(Edit2);
        connect(BitBtn1, &QPushButton::clicked, this, [this] { ++confirmed; });
        if (by == ExitBy::Register) {
            regkit::OnLeave(Edit1, [this] { Edit1Exit(); });
            regkit::OnLeave(ComboBox2, [this] { ++listLeft; });
        } else if (by == ExitBy::KitOnceMoved) {
            OnFieldExitOnceMoved(Edit1, this, [this](Qt::FocusReason) { Edit1Exit(); });
            OnFieldExit(ComboBox2, this, [this] { ++listLeft; });
        } else {
            OnFieldExit(Edit1, this, [this] { Edit1Exit(); });
            OnFieldExit(ComboBox2, this, [this] { ++listLeft; });
        }
    }
    void Edit1Exit() {
        ++exits;
        // No code: on to "&Confirmar", as a code left empty goes to the
        // window's button.
        if (Edit1->text().trimmed().isEmpty()) {
            BitBtn1->setFocus();
            return;
        }
        if (Edit1->text().trimmed() == QLatin1String("00")) {
            reject();
            return;
        }
        if (Edit1->text().trimmed() != QLatin1String("99"))
            return;
        ++told;
        if (asTold)
            asTold();
        msg::Warn(QStringLiteral("       Cliente não Localizado        "));
        if (refuses_)
            Edit1->setFocus();
    }
    QLineEdit *Edit1;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QPushButton *BitBtn1;
    QCheckBox *CheckBox1;
    QLineEdit *Edit2;
    int exits = 0;
    int told = 0;
    int confirmed = 0;
    int listLeft = 0;  // the editable list's own exit ran
    std::function<void()> asTold;  // runs as "99" is told, before its message

private:
    bool refuses_;
};

// The mouse's presses, releases, double clicks, context menus and wheel
// turns that reach a control or its parts, past the program's own rules.
class MouseReaching : public QObject {
public:
    explicit MouseReaching(QWidget *control) {
        control->installEventFilter(this);
        for (QWidget *part : control->findChildren<QWidget *>())
            part->installEventFilter(this);
    }
    QStringList seen;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            seen << QStringLiteral("press");
            break;
        case QEvent::MouseButtonRelease:
            seen << QStringLiteral("release");
            break;
        case QEvent::MouseButtonDblClick:
            seen << QStringLiteral("double click");
            break;
        case QEvent::ContextMenu:
            seen << QStringLiteral("context menu");
            break;
        case QEvent::Wheel:
            seen << QStringLiteral("wheel");
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

// A value refused as its field is left by a click on another control of the
// window (a list, an editable list's arrow, a button, a check box, another
// field by any button of the mouse; a click whose press and release are read
// together) or by the wheel turned over a list, whoever runs the check (the
// kit, as the field is left or once the focus move is over; a register):
// the message shows once and,
// once answered, the click goes no further, nor its release or the context
// menu a right click brings (no list pops up, no menu opens, the button is
// not pressed, the box not ticked, the list not stepped, the list clicked
// runs no exit of its own), the window has the keyboard again with the focus
// in the field, and Tab or the same click runs the check again. A value
// taken leaves the field for the control clicked, and the click does what it
// does.
TEST(KeyRules, AValueRefusedAsItsFieldIsLeftByAClickKeepsTheFieldAndTheKeyboard) {
    struct Target {
        const char *name;
        std::function<void(TFormListas &)> click;
        std::function<QWidget *(TFormListas &)> control;
        bool popsUp;  // a list or menu opens once the value is taken
        bool steps;   // the list of choices steps once the value is taken
    };
    const Target targets[] = {
        {"a list", [](TFormListas &f) { support::Click(f.ComboBox1); },
         [](TFormListas &f) -> QWidget * { return f.ComboBox1; }, true, false},
        {"an editable list's arrow",
         [](TFormListas &f) {
             support::Click(f.ComboBox2, QPoint(f.ComboBox2->width() - 6, f.ComboBox2->height() / 2));
         },
         [](TFormListas &f) -> QWidget * { return f.ComboBox2; }, true, false},
        {"a button", [](TFormListas &f) { support::Click(f.BitBtn1); },
         [](TFormListas &f) -> QWidget * { return f.BitBtn1; }, false, false},
        {"a check box", [](TFormListas &f) { support::Click(f.CheckBox1); },
         [](TFormListas &f) -> QWidget * { return f.CheckBox1; }, false, false},
        {"a field by the right button", [](TFormListas &f) { support::ClickWith(Qt::RightButton, f.Edit2); },
         [](TFormListas &f) -> QWidget * { return f.Edit2; }, true, false},
        {"a field by the middle button", [](TFormListas &f) { support::ClickWith(Qt::MiddleButton, f.Edit2); },
         [](TFormListas &f) -> QWidget * { return f.Edit2; }, false, false},
        {"a button by the left button, as the window system sends it",
         [](TFormListas &f) { support::ClickWith(Qt::LeftButton, f.BitBtn1); },
         [](TFormListas &f) -> QWidget * { return f.BitBtn1; }, false, false},
        {"a button, its press and release read together", [](TFormListas &f) { support::QuickClick(f.BitBtn1); },
         [](TFormListas &f) -> QWidget * { return f.BitBtn1; }, false, false},
        {"the wheel over a list", [](TFormListas &f) { support::WheelDown(f.ComboBox1); },
         [](TFormListas &f) -> QWidget * { return f.ComboBox1; }, false, true},
    };
    for (ExitBy by : {ExitBy::Kit, ExitBy::KitOnceMoved, ExitBy::Register}) {
        for (const Target &t : targets) {
            SCOPED_TRACE(std::string(Name(by)) + ", " + t.name);
            TFormListas f(by, true);
            ASSERT_TRUE(support::ShowActive(&f));
            Settle();
            support::Retype(f.Edit1, QStringLiteral("99"));
            KeyAnswerer answerer(&f);
            for (int round = 1; round <= 2; ++round) {
                SCOPED_TRACE(round);
                MouseReaching reaching(t.control(f));
                t.click(f);
                Settle();
                (void)support::Answered([&] { return f.told >= round; }, "the field's message");
                ASSERT_EQ(f.told, round);
                EXPECT_EQ(answerer.answered, round);
                EXPECT_FALSE(support::EscapeFromPopup()) << "a list or menu popped up after the refusal";
                ASSERT_TRUE(support::WaitGivenBack(&f));
                Settle();
                EXPECT_TRUE(f.Edit1->hasFocus());
                EXPECT_EQ(f.confirmed, 0);
                EXPECT_FALSE(f.CheckBox1->isChecked());
                EXPECT_EQ(f.ComboBox1->currentIndex(), 0);
                EXPECT_EQ(f.ComboBox2->currentText(), "CENTRO");
                EXPECT_EQ(f.listLeft, 0) << "the list the click never entered ran its exit";
                EXPECT_EQ(reaching.seen.join(u','), "") << "reached the control past the refusal";
            }
            support::PressKey(f.Edit1, Qt::Key_Tab);
            Settle();
            EXPECT_TRUE(support::Answered([&] { return f.told >= 3; }, "the field's message again"));
            EXPECT_EQ(f.told, 3);
            ASSERT_TRUE(support::WaitGivenBack(&f));
            Settle();
            EXPECT_TRUE(f.Edit1->hasFocus());

            support::Retype(f.Edit1, QStringLiteral("12"));
            answerer.expected = false;
            t.click(f);
            Settle();
            EXPECT_EQ(f.told, 3);
            if (t.popsUp) {
                (void)support::Answered([] { return QApplication::activePopupWidget() != nullptr; },
                                        "what was clicked to pop up");
                EXPECT_TRUE(support::EscapeFromPopup()) << "what was clicked did not pop up";
                ASSERT_TRUE(support::WaitGivenBack(&f));
                Settle();
            } else {
                (void)support::Answered(
                    [&] {
                        return t.control(f)->hasFocus() && f.confirmed == (t.control(f) == f.BitBtn1 ? 1 : 0) &&
                               f.CheckBox1->isChecked() == (t.control(f) == f.CheckBox1) &&
                               f.ComboBox1->currentIndex() == (t.steps ? 1 : 0);
                    },
                    "the control clicked to act");
            }
            EXPECT_TRUE(t.control(f)->hasFocus());
            EXPECT_EQ(f.confirmed, t.control(f) == f.BitBtn1 ? 1 : 0);
            EXPECT_EQ(f.CheckBox1->isChecked(), t.control(f) == f.CheckBox1);
            EXPECT_EQ(f.ComboBox1->currentIndex(), t.steps ? 1 : 0);
        }
    }
}

// A button's Alt shortcut leaves the field being typed in as a click on the
// button does, whoever runs the field's check (the kit, as the field is left
// or once the focus move is over; a register): a value refused is told once,
// the button is not pressed (nor the box ticked), and the window has the
// keyboard with the focus in the field; a value taken runs the check, and
// the button is pressed once, after it. A shortcut typed as the check's
// message comes up, while the check runs, presses nothing.
TEST(KeyRules, AButtonsAltShortcutLeavesTheFieldAsAClickOnTheButtonDoes) {
    struct Target {
        const char *name;
        Qt::Key letter;
        std::function<QAbstractButton *(TFormListas &)> button;
    };
    const Target targets[] = {
        {"a button", Qt::Key_C, [](TFormListas &f) -> QAbstractButton * { return f.BitBtn1; }},
        {"a check box", Qt::Key_I, [](TFormListas &f) -> QAbstractButton * { return f.CheckBox1; }},
    };
    for (ExitBy by : {ExitBy::Kit, ExitBy::KitOnceMoved, ExitBy::Register}) {
        for (const Target &t : targets) {
            SCOPED_TRACE(std::string(Name(by)) + ", " + t.name);
            TFormListas f(by, true);
            ASSERT_TRUE(support::ShowActive(&f));
            Settle();
            int pressed = 0;
            int down = 0;  // shown down: pressed a moment later
            QObject::connect(t.button(f), &QAbstractButton::clicked, [&] { ++pressed; });
            QObject::connect(t.button(f), &QAbstractButton::pressed, [&] { ++down; });
            // The shortcut shows its button down for a moment, then presses
            // it.
            const auto over = [&] { return support::WaitUntil([&] { return !t.button(f)->isDown(); }); };
            support::Retype(f.Edit1, QStringLiteral("99"));
            KeyAnswerer answerer(&f);
            for (int round = 1; round <= 2; ++round) {
                SCOPED_TRACE(round);
                support::PressKey(f.Edit1, t.letter, Qt::AltModifier);
                Settle();
                ASSERT_EQ(f.told, round);
                EXPECT_EQ(answerer.answered, round);
                ASSERT_TRUE(support::WaitGivenBack(&f));
                EXPECT_TRUE(over());
                Settle();
                EXPECT_EQ(down, 0);
                EXPECT_EQ(pressed, 0);
                EXPECT_EQ(f.confirmed, 0);
                EXPECT_FALSE(f.CheckBox1->isChecked());
                EXPECT_TRUE(f.Edit1->hasFocus());
                EXPECT_EQ(f.Edit1->text(), "99");
            }

            // Typed as the message of a Tab comes up.
            f.asTold = [&] { QTest::keyClick(f.Edit1, t.letter, Qt::AltModifier); };
            support::PressKey(f.Edit1, Qt::Key_Tab);
            Settle();
            ASSERT_EQ(f.told, 3);
            ASSERT_TRUE(support::WaitGivenBack(&f));
            EXPECT_TRUE(over());
            Settle();
            EXPECT_EQ(down, 0) << "the shortcut typed as the message came up pressed its button";
            EXPECT_EQ(pressed, 0);
            EXPECT_TRUE(f.Edit1->hasFocus());
            f.asTold = nullptr;

            support::Retype(f.Edit1, QStringLiteral("12"));
            answerer.expected = false;
            const int exits = f.exits;
            support::PressKey(f.Edit1, t.letter, Qt::AltModifier);
            // The check may run once the focus move is over: the button is
            // pressed after it.
            EXPECT_TRUE(support::WaitUntil([&] { return f.exits == exits + 1; }, "the field's check"));
            EXPECT_TRUE(over());
            Settle();
            EXPECT_EQ(f.exits, exits + 1) << "the field's check did not run";
            EXPECT_EQ(pressed, 1);
            EXPECT_TRUE(t.button(f)->hasFocus());
            EXPECT_EQ(f.told, 3);
        }
    }
}

// A field's exit that closes its window ("00"), the field left by a button's
// Alt shortcut or by a person's click on the button (pressed, held a moment,
// released): the window closes and the button is not pressed, whoever runs
// the check (the kit, as the field is left or once the focus move is over;
// a register). On an X server the keys and the click go through the server.
TEST(KeyRules, AButtonsAltShortcutOrClickPressesNothingOnAWindowTheFieldsExitClosed) {
    for (ExitBy by : {ExitBy::Kit, ExitBy::KitOnceMoved, ExitBy::Register}) {
        for (const bool shortcut : {true, false}) {
            SCOPED_TRACE(std::string(Name(by)) + (shortcut ? ", the shortcut" : ", a person's click"));
            TFormListas f(by, true);
            ASSERT_TRUE(support::ShowActive(&f));
            Settle();
            KeyAnswerer answerer(&f, false);
            support::Retype(f.Edit1, QStringLiteral("00"));
            if (shortcut)
                support::PressKey(f.Edit1, Qt::Key_C, Qt::AltModifier);
            else
                support::HeldClick(f.BitBtn1);
            const support::ShortcutPress press;
            // The exit may run once the focus move is over: waited for.
            ASSERT_TRUE(support::WaitUntil([&] { return !f.isVisible(); }, "the window closed by the field's exit"));
            EXPECT_TRUE(press.over());
            EXPECT_TRUE(support::WaitUntil([&] { return !f.BitBtn1->isDown(); }, "the button up"));
            Settle();
            EXPECT_EQ(f.exits, 1);
            EXPECT_EQ(f.confirmed, 0) << "the button was pressed on the window its field's exit closed";
        }
    }
}

// A field's exit that moves the focus on itself (a code left empty goes to
// the window's button) as the field is left by a click on an editable list:
// the list, which the focus passed through on its way, was never entered,
// and its own exit does not run, whoever runs the exits.
TEST(KeyRules, AControlTheFocusPassesThroughAsAFieldsExitMovesItIsNotLeft) {
    for (ExitBy by : {ExitBy::Kit, ExitBy::Register}) {
        SCOPED_TRACE(Name(by));
        TFormListas f(by, true);
        ASSERT_TRUE(support::ShowActive(&f));
        Settle();
        KeyAnswerer answerer(&f, false);
        f.Edit1->setFocus(Qt::TabFocusReason);
        Settle();
        support::Click(f.ComboBox2);
        Settle();
        EXPECT_TRUE(support::Answered([&] { return f.BitBtn1->hasFocus(); }, "the field's exit to move the focus on"));
        EXPECT_EQ(f.listLeft, 0) << "the list the focus passed through ran its exit";
        EXPECT_EQ(f.confirmed, 0);
    }
}

// A field's exit that tells something with a message and leaves the field
// all the same (a code told unknown that a window's rule keeps no field
// for), as the field is left by a click on a list or a button (its press and
// release read apart or together) or by a button's Alt shortcut, whoever
// runs the check (the kit, as the field is left or once the focus move is
// over; a register): the message shows once, and it ends what the click or
// the shortcut began: no list pops up, the button is not pressed. The window
// has the keyboard back with the focus on the control the click or the
// shortcut went to, and Tab then moves on. A value the check takes lets the
// click or the shortcut do what it does.
TEST(KeyRules, AFieldsExitThatToldSomethingEndsTheClickOrShortcutThatLeftIt) {
    struct Leaving {
        const char *name;
        std::function<void(TFormListas &)> leave;
        std::function<QWidget *(TFormListas &)> control;  // where the focus goes
        bool popsUp;  // a list, which pops up where the click goes on
    };
    const Leaving leavings[] = {
        {"a click on a list", [](TFormListas &f) { support::Click(f.ComboBox1); },
         [](TFormListas &f) -> QWidget * { return f.ComboBox1; }, true},
        {"a click on a button", [](TFormListas &f) { support::Click(f.BitBtn1); },
         [](TFormListas &f) -> QWidget * { return f.BitBtn1; }, false},
        {"a click on a button, its press and release read together",
         [](TFormListas &f) { support::QuickClick(f.BitBtn1); },
         [](TFormListas &f) -> QWidget * { return f.BitBtn1; }, false},
        {"a button's Alt shortcut", [](TFormListas &f) { support::PressKey(f.Edit1, Qt::Key_C, Qt::AltModifier); },
         [](TFormListas &f) -> QWidget * { return f.BitBtn1; }, false},
    };
    for (ExitBy by : {ExitBy::Kit, ExitBy::KitOnceMoved, ExitBy::Register}) {
        for (const Leaving &l : leavings) {
            for (const bool told : {true, false}) {
                SCOPED_TRACE(std::string(Name(by)) + ", " + l.name + (told ? ", told" : ", taken"));
                TFormListas f(by, false);
                ASSERT_TRUE(support::ShowActive(&f));
                Settle();
                support::Retype(f.Edit1, told ? QStringLiteral("99") : QStringLiteral("12"));
                KeyAnswerer answerer(&f, told);
                l.leave(f);
                const support::ShortcutPress press;
                Settle();
                EXPECT_TRUE(support::Answered([&] { return f.exits == 1; }, "the field's exit"));
                if (told) {
                    (void)support::Answered([&] { return f.told == 1; }, "the field's message");
                    ASSERT_EQ(f.told, 1);
                    EXPECT_EQ(answerer.answered, 1);
                    EXPECT_FALSE(support::EscapeFromPopup()) << "a list popped up past the message";
                    ASSERT_TRUE(support::WaitGivenBack(&f));
                    EXPECT_TRUE(press.over());
                    Settle();
                    EXPECT_EQ(f.confirmed, 0) << "the button was pressed past the message";
                    EXPECT_TRUE(l.control(f)->hasFocus());
                    support::PressKey(l.control(f), Qt::Key_Tab);
                    Settle();
                    EXPECT_TRUE(support::Answered([&] { return !l.control(f)->hasFocus(); }, "Tab to move on"));
                    EXPECT_EQ(f.told, 1);
                } else if (l.popsUp) {
                    (void)support::Answered([] { return QApplication::activePopupWidget() != nullptr; },
                                            "the list clicked to pop up");
                    EXPECT_TRUE(support::EscapeFromPopup()) << "the list clicked did not pop up";
                    ASSERT_TRUE(support::WaitGivenBack(&f));
                } else {
                    // A shortcut's button is pressed a moment after it (or
                    // after the exit run once the focus move is over).
                    EXPECT_TRUE(support::WaitUntil([&] { return f.confirmed == 1; }, "the button pressed"));
                    Settle();
                    EXPECT_EQ(f.confirmed, 1);
                }
                EXPECT_EQ(f.exits, 1);
            }
        }
    }
}

namespace {

// A window whose code field's exit uses the window's parts: it counts, in
// `ran`, each time it runs. A page of a larger window.
class TFormParte : public QFrame {
    Q_OBJECT

public:
    TFormParte(QWidget *parent, int *ran) : QFrame(parent), ran_(ran) {
        setObjectName(QStringLiteral("TFormParte"));
        auto *column = new QVBoxLayout(this);
        Edit1 = new QLineEdit(this);
        Edit2 = new QLineEdit(this);
        column->addWidget(Edit1);
        column->addWidget(Edit2);
        OnFieldExit(Edit1, this, [this] { Edit1Exit(); });
    }
    void Edit1Exit() {
        ++*ran_;
        typed_ << Edit1->text();
    }
    QLineEdit *Edit1;
    QLineEdit *Edit2;

private:
    int *ran_;
    QStringList typed_;
};

} // namespace

// A window destroyed while shown, its field half typed, gives up the focus
// only once its own parts are gone: its field's exit, which would use them,
// does not run. Here a page of an active window, which goes on showing.
TEST(KeyRules, AWindowDestroyedRunsNoExitOfItsField) {
    int ran = 0;
    TFormTeclas f;
    auto *page = new TFormParte(&f, &ran);
    f.layout()->addWidget(page);
    ASSERT_TRUE(f.Show());
    Settle();
    page->Edit1->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(page->Edit1, QStringLiteral("12"));
    ASSERT_TRUE(page->Edit1->hasFocus());
    KeyAnswerer answerer(&f, false);
    delete page;
    Settle();
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(f.isActiveWindow());
}

namespace {

// A window whose field's exit refuses what it holds with a message, and a
// field outside it to go to: a page of a larger window, taken away as its
// message is up (here by the one who answers it).
class TFormPagina : public QFrame {
    Q_OBJECT

public:
    explicit TFormPagina(QWidget *parent, ExitBy by = ExitBy::Kit) : QFrame(parent) {
        setObjectName(QStringLiteral("TFormPagina"));
        auto *column = new QVBoxLayout(this);
        Edit1 = new QLineEdit(this);
        column->addWidget(Edit1);
        if (by == ExitBy::Register)
            regkit::OnLeave(Edit1, [this] { Edit1Exit(); });
        else
            OnFieldExit(Edit1, this, [this] { Edit1Exit(); });
    }
    void Edit1Exit() {
        ++refused;
        // Nothing of the window is used once the message is answered: it
        // may be gone.
        msg::Warn(QStringLiteral("       Cliente não Localizado        "));
    }
    QLineEdit *Edit1;
    int refused = 0;
};

} // namespace

// A window taken away while its field's exit shows its message: once the
// message is answered nothing of the field or its exit is used, and the
// focus is where it went.
TEST(KeyRules, AWindowDeletedWhileItsFieldsMessageIsUpIsLeftAlone) {
    for (ExitBy by : {ExitBy::Kit, ExitBy::Register}) {
        SCOPED_TRACE(Name(by));
        TFormTeclas f;
        QPointer<TFormPagina> page = f.Add<TFormPagina>(by);
        auto *after = f.Add<QLineEdit>();
        ASSERT_TRUE(f.Show());
        Settle();
        page->Edit1->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(page->Edit1, QStringLiteral("99"));
        // Once the message shows, the page is taken away; once it has the
        // keyboard, it is answered.
        int deleted = 0;
        int answered = 0;
        support::AnswersMessages answers;
        QTimer answerer;
        answerer.setInterval(2);
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            QWidget *message = QApplication::activeModalWidget();
            if (!message || message == &f)
                return;
            if (page) {
                ++deleted;
                delete page;
            }
            QWidget *focus = QApplication::focusWidget();
            if (answered == 0 && message->isActiveWindow() && focus && focus->window() == message) {
                ++answered;
                AnswerByEnter(focus);
            }
        });
        answerer.start();
        // The key pressed only: the field it goes to is gone once the message
        // is answered.
        QTest::keyPress(page->Edit1, Qt::Key_Tab);
        Settle();
        EXPECT_EQ(deleted, 1);
        EXPECT_TRUE(page.isNull());
        EXPECT_EQ(answered, 1);
        ASSERT_TRUE(support::WaitGivenBack(&f));
        Settle();
        EXPECT_TRUE(after->hasFocus());
    }
}

namespace {

// A key as the X11 platform gives it: its code, the modifiers held and its
// text. Alt+C comes with "c", Ctrl+A with "\x01", Ctrl+Alt+1 with "1"; a
// character of the keyboard's third level (AltGr+Q giving "/" on a
// Brazilian keyboard) with Qt::GroupSwitchModifier, after the AltGr key
// itself, which types nothing.
struct SystemKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char *text;
};

constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kAltGr = Qt::GroupSwitchModifier;

void Press(QWidget *w, const std::vector<SystemKey> &keys) {
    for (const SystemKey &k : keys)
        QTest::sendKeyEvent(QTest::Click, w, k.key, QString::fromUtf8(k.text), k.modifiers);
}

// The keys of a case, and what they leave in a line edit that held a text
// with the cursor at its end ("@": that text).
struct ModifiedKeyCase {
    const char *name;
    std::vector<SystemKey> keys;
    const char *after;
};

const std::vector<ModifiedKeyCase> &ModifiedKeyCases() {
    static const std::vector<ModifiedKeyCase> cases = {
        {"Alt+C", {{Qt::Key_C, kAlt, "c"}}, "@"},
        {"Alt+Shift+X", {{Qt::Key_X, kAlt | Qt::ShiftModifier, "X"}}, "@"},
        {"Alt+5", {{Qt::Key_5, kAlt, "5"}}, "@"},
        {"Ctrl+Alt+1", {{Qt::Key_1, kCtrl | kAlt, "1"}}, "@"},
        {"Meta+X", {{Qt::Key_X, Qt::MetaModifier, "x"}}, "@"},
        {"Ctrl+B", {{Qt::Key_B, kCtrl, "\x02"}}, "@"},
        {"Ctrl+B as the offscreen platform gives it", {{Qt::Key_B, kCtrl, "b"}}, "@"},
        {"Ctrl+1", {{Qt::Key_1, kCtrl, "1"}}, "@"},
        {"a digit", {{Qt::Key_9, Qt::NoModifier, "9"}}, "@9"},
        {"AltGr+Q", {{Qt::Key_AltGr, kAltGr, ""}, {Qt::Key_Slash, kAltGr, "/"}}, "@/"},
        {"AltGr+E", {{Qt::Key_AltGr, kAltGr, ""}, {Qt::Key(0x20ac), kAltGr, "\u20ac"}}, "@\u20ac"},
        // The editing keys of a field still work.
        {"Ctrl+A, then a digit", {{Qt::Key_A, kCtrl, "\x01"}, {Qt::Key_5, Qt::NoModifier, "5"}}, "5"},
        {"Ctrl+A, Ctrl+X, a digit, Ctrl+V",
         {{Qt::Key_A, kCtrl, "\x01"}, {Qt::Key_X, kCtrl, "\x18"}, {Qt::Key_9, Qt::NoModifier, "9"}, {Qt::Key_V, kCtrl, "\x16"}},
         "9@"},
        {"Ctrl+A, Ctrl+X, a digit, Ctrl+V as the offscreen platform gives them",
         {{Qt::Key_A, kCtrl, "a"}, {Qt::Key_X, kCtrl, "x"}, {Qt::Key_9, Qt::NoModifier, "9"}, {Qt::Key_V, kCtrl, "v"}},
         "9@"},
        {"Ctrl+A, Ctrl+X, Ctrl+Z", {{Qt::Key_A, kCtrl, "\x01"}, {Qt::Key_X, kCtrl, "\x18"}, {Qt::Key_Z, kCtrl, "\x1a"}}, "@"},
        {"Ctrl+Left, then a digit", {{Qt::Key_Left, kCtrl, ""}, {Qt::Key_9, Qt::NoModifier, "9"}}, "9@"},
        // Ctrl+Shift+Left and Right select a word, which what is typed replaces.
        {"Ctrl+Shift+Left, then a digit",
         {{Qt::Key_Left, kCtrl | Qt::ShiftModifier, ""}, {Qt::Key_9, Qt::NoModifier, "9"}}, "9"},
        {"Home, Ctrl+Shift+Right, then a digit",
         {{Qt::Key_Home, Qt::NoModifier, ""}, {Qt::Key_Right, kCtrl | Qt::ShiftModifier, ""}, {Qt::Key_9, Qt::NoModifier, "9"}},
         "9"},
        {"Ctrl+A, Ctrl+C, a digit, Ctrl+V",
         {{Qt::Key_A, kCtrl, "\x01"}, {Qt::Key_C, kCtrl, "\x03"}, {Qt::Key_9, Qt::NoModifier, "9"}, {Qt::Key_V, kCtrl, "\x16"}},
         "9@"},
        // Qt's own line editing keys change nothing.
        {"Ctrl+U", {{Qt::Key_U, kCtrl, "\x15"}}, "@"},
        {"Ctrl+Home, Ctrl+K", {{Qt::Key_Home, kCtrl, ""}, {Qt::Key_K, kCtrl, "\x0b"}}, "@"},
        {"Ctrl+Backspace", {{Qt::Key_Backspace, kCtrl, "\b"}}, "@"},
        {"Ctrl+Left, Ctrl+Delete", {{Qt::Key_Left, kCtrl, ""}, {Qt::Key_Delete, kCtrl, "\x7f"}}, "@"},
        {"Ctrl+W", {{Qt::Key_W, kCtrl, "\x17"}}, "@"},
        {"Ctrl+A, Ctrl+X, Ctrl+Z, Ctrl+Y", {{Qt::Key_A, kCtrl, "\x01"}, {Qt::Key_X, kCtrl, "\x18"}, {Qt::Key_Z, kCtrl, "\x1a"}, {Qt::Key_Y, kCtrl, "\x19"}}, "@"},
    };
    return cases;
}

} // namespace

// A key held with Alt, Ctrl or Meta types nothing into a field of the
// program, nor empties it, whatever the window: the customer register's
// phone and contact, the employee register's name. The field's editing keys
// (Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+Z, Ctrl+Left, Ctrl+Shift+Left and
// Right selecting a word) still work, a character of AltGr is typed, and a
// button's Alt shortcut presses its button.
TEST(KeyRules, AKeyHeldWithAltCtrlOrMetaTypesNothing) {
    TestDatabase db;
    support::MessageRecorder messages;
    TFormCliente cliente;
    ASSERT_TRUE(support::ShowActive(&cliente));
    const std::pair<QLineEdit *, QString> fields[] = {
        {cliente.DBEdit8, QStringLiteral("11988887777")},  // "Fax/Celular"
        {cliente.DBEdit12, QStringLiteral("MARIA")},       // "Contato"
    };
    for (const auto &[field, before] : fields) {
        for (const ModifiedKeyCase &c : ModifiedKeyCases()) {
            SCOPED_TRACE(field->objectName().toStdString() + " / " + c.name);
            support::Retype(field, before);
            ASSERT_EQ(field->text(), before);
            Press(field, c.keys);
            EXPECT_EQ(field->text(), QString::fromUtf8(c.after).replace(QLatin1Char('@'), before));
            EXPECT_TRUE(field->hasFocus());
        }
    }
    // The phone typed, then Qt's keys for emptying a field or a word, as a
    // person presses them (on an X server through the server).
    support::Retype(cliente.DBEdit8, QStringLiteral("11988887777"));
    const std::pair<Qt::Key, Qt::KeyboardModifiers> emptying[] = {
        {Qt::Key_U, kCtrl}, {Qt::Key_Backspace, kCtrl}, {Qt::Key_W, kCtrl},
        {Qt::Key_Home, kCtrl}, {Qt::Key_K, kCtrl}, {Qt::Key_Delete, kCtrl},
    };
    for (const auto &[key, modifiers] : emptying) {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        support::PressKey(cliente.DBEdit8, key, modifiers);
        EXPECT_EQ(cliente.DBEdit8->text(), "11988887777");
    }
    cliente.close();

    // A button's Alt shortcut presses it; Alt with a letter no button has
    // types nothing.
    TFormVendedor vendedor;
    ASSERT_TRUE(support::ShowActive(&vendedor));
    int novo = 0;
    QObject::connect(vendedor.BitBtn1, &QPushButton::clicked, [&] { ++novo; });
    support::Retype(vendedor.DBEdit1, QStringLiteral("ANA"));
    Press(vendedor.DBEdit1, {{Qt::Key_X, kAlt, "x"}, {Qt::Key_Q, kAlt, "q"}});
    EXPECT_EQ(vendedor.DBEdit1->text(), "ANA");
    EXPECT_EQ(novo, 0);
    Press(vendedor.DBEdit1, {{Qt::Key_N, kAlt, "n"}});
    // The shortcut shows the button pressed for a moment, then clicks it.
    (void)support::WaitUntil([&] { return !vendedor.BitBtn1->isDown(); });
    EXPECT_EQ(novo, 1);
    vendedor.close();

    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

namespace {

// What a control holds that a key could change: its text, its item, its
// state, its row, its page.
QString ValueOf(QWidget *w) {
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return QString::number(combo->currentIndex()) + u'|' + combo->currentText();
    if (auto *check = qobject_cast<QCheckBox *>(w))
        return check->isChecked() ? QStringLiteral("marcado") : QStringLiteral("desmarcado");
    if (auto *list = qobject_cast<QAbstractItemView *>(w))
        return QStringLiteral("%1,%2").arg(list->currentIndex().row()).arg(list->currentIndex().column());
    if (auto *tabs = qobject_cast<QTabWidget *>(w))
        return QString::number(tabs->currentIndex()) + u'|' + static_cast<QLineEdit *>(tabs->currentWidget())->text();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
        return memo->toPlainText();
    if (auto *memo = qobject_cast<QTextEdit *>(w))
        return memo->toPlainText();
    return TextOf(w);
}

} // namespace

// A key held with Ctrl, Alt or Meta that no window names changes no control,
// whatever it is (a field, a date, a spin box, a list of choices typed in or
// not, a check box, a grid, a list, a tree, a field on a page of tabs, a memo
// box of either kind), moves the focus nowhere and opens no list: the item of
// a list of choices stays (a district whose fee would be taken), the text of
// a field or a memo box (Ctrl+K, Ctrl+U, Ctrl+Backspace empty none of its
// lines), the row and column of a grid, a list or a tree (Ctrl+Left and
// Ctrl+Right move a cursor in a text only).
TEST(KeyRules, AKeyHeldWithCtrlAltOrMetaChangesNoControl) {
    TFormTeclas f;
    auto *edit = f.Add<QLineEdit>();
    edit->setText(QStringLiteral("11988887777"));
    auto *date = f.Add<QLineEdit>();
    MakeDateField(date);
    SetFieldDate(date, QDate(2026, 12, 10));
    auto *spin = f.Add<QSpinBox>();
    spin->setMaximum(1000);
    spin->setValue(12);
    auto *money = f.Add<QDoubleSpinBox>();
    money->setMaximum(1000);
    money->setValue(5);
    auto *editable = f.Add<QComboBox>();
    editable->setEditable(true);
    editable->addItems({QStringLiteral("CENTRO  R$ 5,00"), QStringLiteral("VILA NOVA  R$ 7,50")});
    editable->setEditText(QStringLiteral("12"));
    auto *choices = f.Add<QComboBox>();
    choices->addItems({QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3")});
    choices->setCurrentIndex(1);
    auto *check = f.Add<QCheckBox>();
    check->setText(QStringLiteral("Imprimir"));
    auto *list = f.Add<QTableView>();
    QStandardItemModel model(5, 2);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 2; ++c)
            model.setItem(r, c, new QStandardItem(QStringLiteral("%1.%2").arg(r).arg(c)));
    list->setModel(&model);
    list->setCurrentIndex(model.index(2, 0));
    // A list whose items run from left to right, and a tree whose cells
    // are taken one by one: their arrows move along a row.
    auto *row = f.Add<QListView>();
    row->setFlow(QListView::LeftToRight);
    row->setModel(&model);
    row->setCurrentIndex(model.index(2, 0));
    auto *tree = f.Add<QTreeView>();
    tree->setSelectionBehavior(QAbstractItemView::SelectItems);
    tree->setModel(&model);
    tree->setCurrentIndex(model.index(2, 0));
    // Memo boxes of two lines, the cursor inside the first: each line has
    // text before and after it.
    const QString memoText = QStringLiteral("SEM CEBOLA BEM PASSADO\nENTREGAR NA PORTARIA");
    const int inside = int(QStringLiteral("SEM CEBOLA").size());
    auto *plainMemo = f.Add<QPlainTextEdit>();
    plainMemo->setPlainText(memoText);
    QTextCursor cursor = plainMemo->textCursor();
    cursor.setPosition(inside);
    plainMemo->setTextCursor(cursor);
    auto *richMemo = f.Add<QTextEdit>();
    richMemo->setPlainText(memoText);
    cursor = richMemo->textCursor();
    cursor.setPosition(inside);
    richMemo->setTextCursor(cursor);
    auto *tabs = f.Add<QTabWidget>();
    auto *page1 = new QLineEdit(QStringLiteral("MESA 12"));
    tabs->addTab(page1, QStringLiteral("Comandas"));
    tabs->addTab(new QLineEdit(QStringLiteral("BALCAO")), QStringLiteral("Balcão"));
    ASSERT_TRUE(f.Show());
    const std::pair<const char *, SystemKey> keys[] = {
        {"Ctrl+U", {Qt::Key_U, kCtrl, "\x15"}},
        {"Ctrl+K", {Qt::Key_K, kCtrl, "\x0b"}},
        {"Ctrl+PageDown", {Qt::Key_PageDown, kCtrl, ""}},
        {"Ctrl+PageUp", {Qt::Key_PageUp, kCtrl, ""}},
        {"Alt+PageDown", {Qt::Key_PageDown, kAlt, ""}},
        {"Alt+PageUp", {Qt::Key_PageUp, kAlt, ""}},
        {"Ctrl+Down", {Qt::Key_Down, kCtrl, ""}},
        {"Ctrl+Up", {Qt::Key_Up, kCtrl, ""}},
        {"Ctrl+Home", {Qt::Key_Home, kCtrl, ""}},
        {"Ctrl+End", {Qt::Key_End, kCtrl, ""}},
        {"Ctrl+Backspace", {Qt::Key_Backspace, kCtrl, "\b"}},
        {"Ctrl+Delete", {Qt::Key_Delete, kCtrl, "\x7f"}},
        {"Alt+Down", {Qt::Key_Down, kAlt, ""}},
        {"Alt+Up", {Qt::Key_Up, kAlt, ""}},
        {"Ctrl+Space", {Qt::Key_Space, kCtrl, " "}},
        {"Ctrl+Tab", {Qt::Key_Tab, kCtrl, "\t"}},
        {"Ctrl+Shift+Tab", {Qt::Key_Backtab, kCtrl | Qt::ShiftModifier, ""}},
        {"Meta+X", {Qt::Key_X, Qt::MetaModifier, "x"}},
        {"Alt+C", {Qt::Key_C, kAlt, "c"}},
        {"Ctrl+Alt+3", {Qt::Key_3, kCtrl | kAlt, "3"}},
        {"Ctrl+Left", {Qt::Key_Left, kCtrl, ""}},
        {"Ctrl+Right", {Qt::Key_Right, kCtrl, ""}},
    };
    const QWidget *controls[] = {edit, date,  spin, money,     editable, choices, check,
                                 list, row,   tree, plainMemo, richMemo, page1};
    for (const QWidget *control : controls) {
        QWidget *w = const_cast<QWidget *>(control);
        QWidget *shown = w == page1 ? static_cast<QWidget *>(tabs) : w;
        for (const auto &[name, key] : keys) {
            SCOPED_TRACE(std::string(shown->metaObject()->className()) + " / " + name);
            w->setFocus();
            Settle();
            const QString before = ValueOf(shown);
            Press(QApplication::focusWidget(), {key});
            Settle();
            EXPECT_EQ(ValueOf(shown), before);
            EXPECT_EQ(QApplication::focusWidget(), w);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        }
    }
}

// Qt's own dialogs keep their own keys: the quantity asked for by
// "Transferência Produtos" (an input box) takes Ctrl+Backspace for the word
// before the cursor and Ctrl+Delete for the one after it, as Qt's fields do.
TEST(KeyRules, QtsOwnDialogsKeepTheirKeys) {
    QInputDialog box;
    box.setWindowTitle(QStringLiteral("Transferir Produto"));
    box.setLabelText(QStringLiteral("Quantidade a Transferir "));
    box.setTextValue(QStringLiteral("10 12"));
    box.setInputMode(QInputDialog::TextInput);
    ASSERT_TRUE(support::ShowActive(&box));
    Settle();
    auto *quantity = box.findChild<QLineEdit *>();
    ASSERT_NE(quantity, nullptr);
    ASSERT_TRUE(quantity->hasFocus());
    quantity->end(false);
    Press(quantity, {{Qt::Key_Backspace, kCtrl, "\b"}});
    EXPECT_EQ(quantity->text(), "10 ");
    Press(quantity, {{Qt::Key_Home, Qt::NoModifier, ""}, {Qt::Key_Delete, kCtrl, "\x7f"}});
    EXPECT_EQ(quantity->text(), "");
    EXPECT_TRUE(quantity->hasFocus());
    box.reject();
}

// A window opens with the focus on its first input: not on a button made
// before it (Enter or Space there would act before anything is typed), nor
// on a field that cannot be typed in; a group of choices at its chosen item.
// A window that puts the focus somewhere itself keeps it; one without an
// input opens on its first button.
TEST(KeyRules, AWindowOpensOnItsFirstInput) {
    struct Case {
        const char *name;
        // Fills the window; answers the control it must open on.
        std::function<QWidget *(TFormTeclas &)> fill;
    };
    const Case cases[] = {
        {"a button made before the fields", [](TFormTeclas &f) {
             auto *retornar = f.Add<QPushButton>();
             retornar->setText(QStringLiteral("Retornar"));
             auto *code = f.Add<QLineEdit>();
             f.layout()->removeWidget(f.first);
             delete f.first;
             f.first = code;
             return code;
         }},
        {"a read-only field first", [](TFormTeclas &f) {
             f.first->setReadOnly(true);
             return f.Add<QLineEdit>();
         }},
        {"a group of choices", [](TFormTeclas &f) {
             f.layout()->removeWidget(f.first);
             delete f.first;
             auto *group = f.Add<QWidget>();
             auto *row = new QVBoxLayout(group);
             auto *sim = new QRadioButton(QStringLiteral("Sim"), group);
             auto *nao = new QRadioButton(QStringLiteral("Não"), group);
             row->addWidget(sim);
             row->addWidget(nao);
             nao->setChecked(true);
             f.first = f.Add<QLineEdit>();
             return nao;
         }},
        {"the window's own choice", [](TFormTeclas &f) {
             auto *reason = f.Add<QLineEdit>();
             reason->setFocus();
             return reason;
         }},
        {"the window's own choice, the window larger than the screen", [](TFormTeclas &f) {
             // Drawn larger than the screen, without a layout: placed, it is
             // cut to the screen, its controls moved into a scroll area.
             delete f.layout();
             const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
             f.resize(screen + QSize(200, 200));
             f.first->setGeometry(10, 10, 120, 24);
             auto *reason = new QLineEdit(&f);
             reason->setGeometry(10, screen.height() + 100, 120, 24);
             reason->setFocus();
             CenterOnScreen(&f);
             return ScreenScrollArea(&f) ? reason : nullptr;
         }},
        {"no input", [](TFormTeclas &f) {
             f.layout()->removeWidget(f.first);
             delete f.first;
             f.first = nullptr;
             auto *ok = f.Add<QPushButton>();
             f.Add<QPushButton>();
             return ok;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFormTeclas f;
        QWidget *expected = c.fill(f);
        ASSERT_NE(expected, nullptr);
        ASSERT_TRUE(f.Show());
        EXPECT_EQ(QApplication::focusWidget(), expected);
    }
}

#include "KeyRulesTest.moc"
