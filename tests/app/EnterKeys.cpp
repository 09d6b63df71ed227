#include "EnterKeys.h"

#include "shell/ListTabRule.h"
#include "shell/Messages.h"
#include "shell/UnitMensagem.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <memory>

namespace enterkeys {

Step ClosedByEscape(const char *button) {
    Step s{QStringLiteral("Esc")};
    s.closes = true;
    if (button)
        s.presses = {QLatin1String(button)};
    return s;
}

Window OpensOn(const char *control, Window window) {
    window.first = QLatin1String(control);
    return window;
}

Window FirstEnterCloses(Window window) {
    window.firstEnterCloses = true;
    return window;
}

Window ReturnLeavesField(Window window) {
    window.returnLeavesField = true;
    return window;
}

QString Label(const Window &w) {
    return w.variant.isEmpty() ? w.name : w.name + QStringLiteral(" (") + w.variant + QLatin1Char(')');
}

std::vector<Family> AllFamilies() {
    return {ShellWindows(),   OrderWindows(),   ClosingWindows(), DeliveryWindows(),
            CatalogWindows(), FinanceWindows(), ReportWindows()};
}

namespace {

// A part of a composite control (a combo box's or a date field's own line
// edit, a list's cell editor, a calendar's buttons): the control stands for it.
QWidget *Composite(QWidget *w, const QWidget *window) {
    QWidget *outer = nullptr;
    for (QWidget *p = w ? w->parentWidget() : nullptr; p && p != window; p = p->parentWidget())
        if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p) ||
            qobject_cast<QAbstractItemView *>(p) || qobject_cast<QCalendarWidget *>(p))
            outer = p;
    return outer;
}

bool IsInputKind(const QWidget *w) {
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QCheckBox *>(w) ||
           qobject_cast<const QRadioButton *>(w) || qobject_cast<const QAbstractItemView *>(w) ||
           qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

// The inputs a person can put the focus in, in the order the window made them.
QList<QWidget *> Inputs(QWidget *window) {
    QList<QWidget *> out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!IsInputKind(w) || Composite(w, window) || !w->isVisible() || !w->isEnabled() ||
            w->focusPolicy() == Qt::NoFocus || w->window() != window)
            continue;
        out << w;
    }
    return out;
}

// The buttons a person can put the focus on (push and tool buttons: a check
// box or a radio button is an input), in the order the window made them.
QList<QWidget *> Buttons(QWidget *window) {
    QList<QWidget *> out;
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b) || Composite(b, window) ||
            !b->isVisible() || !b->isEnabled() || !(b->focusPolicy() & Qt::TabFocus) || b->window() != window)
            continue;
        out << b;
    }
    return out;
}

// The line edit a field types into: itself, or that of a spin box or an
// editable combo box.
QLineEdit *EditorOf(QWidget *w) {
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit;
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    if (qobject_cast<QAbstractSpinBox *>(w))
        return w->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

QString NameOf(const QWidget *w) {
    if (!w)
        return QStringLiteral("(nenhum)");
    if (!w->objectName().isEmpty())
        return w->objectName();
    const QString caption = w->property("text").toString();
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(w->metaObject()->className()), caption);
}

QString WindowLabel(const QWidget *w) {
    QString label = QString::fromLatin1(w->metaObject()->className());
    label = label.mid(label.lastIndexOf(QLatin1Char(':')) + 1);
    if (auto *message = qobject_cast<const TFormMensagem *>(w))
        label += QStringLiteral(" \"%1\"").arg(message->Message.simplified());
    return label;
}

bool Ignored(const QWidget *w) {
    const QByteArray cls = w->metaObject()->className();
    return cls == "QTipLabel" || cls == "QComboBoxPrivateContainer" || cls.startsWith("QCompleter");
}

// What one Enter did.
struct Outcome {
    bool closed = false;
    QStringList pressed;
    QStringList opened;  // window classes, messages with their text
    QStringList emptied;
    QWidget *focus = nullptr;
};

// Closes every window that shows while it watches, keeping what it was.
class WindowCatcher {
public:
    WindowCatcher(QWidget *window, QStringList *opened) : window_(window), opened_(opened) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before_.insert(w);
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Sweep(); });
        timer_.start();
    }
    void Sweep() {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w == window_ || !w->isVisible() || before_.contains(w) || Ignored(w))
                continue;
            if (!seen_.contains(w)) {
                seen_.insert(w);
                *opened_ << WindowLabel(w);
            }
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->reject();
            else
                w->close();
        }
    }

private:
    QWidget *window_;
    QStringList *opened_;
    QSet<QWidget *> before_;
    QSet<QWidget *> seen_;
    support::AnswersMessages answers_;  // a message too
    QTimer timer_;
};

void Settle(WindowCatcher &catcher) {
    for (int i = 0; i < 6; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        catcher.Sweep();
    }
}

QHash<QLineEdit *, QString> FilledTexts(QWidget *window) {
    QHash<QLineEdit *, QString> texts;
    for (QLineEdit *e : window->findChildren<QLineEdit *>())
        if (!e->text().trimmed().isEmpty() && !Composite(e, window))
            texts.insert(e, e->text());
    return texts;
}

Outcome PressKey(QWidget *window, QWidget *input, Qt::Key key) {
    Outcome out;
    std::vector<QMetaObject::Connection> connections;
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (!qobject_cast<QPushButton *>(b) && !qobject_cast<QToolButton *>(b))
            continue;
        const QString name = NameOf(b);
        connections.push_back(QObject::connect(b, &QAbstractButton::clicked, [&out, name] { out.pressed << name; }));
    }
    const QHash<QLineEdit *, QString> filled = FilledTexts(window);
    QPointer<QWidget> guard(window);
    {
        WindowCatcher catcher(window, &out.opened);
        QTest::keyClick(input, key);
        Settle(catcher);
    }
    for (const auto &c : connections)
        QObject::disconnect(c);
    if (!guard || !window->isVisible()) {
        out.closed = true;
        return out;
    }
    for (auto it = filled.cbegin(); it != filled.cend(); ++it)
        if (it.key()->text().trimmed().isEmpty())
            out.emptied << NameOf(it.key());
    QWidget *focus = QApplication::focusWidget();
    if (QWidget *outer = Composite(focus, window))
        focus = outer;
    out.focus = focus;
    return out;
}

// A key typed in the field the focus is in replaces what it holds: what it
// held is not kept before or after the key. Empty when so (or when the field
// took no key); else what it left.
QString TypedOver(QWidget *window, QWidget *field) {
    QLineEdit *edit = EditorOf(field);
    QWidget *focus = QApplication::focusWidget();
    if (!edit || edit->isReadOnly() || !field->isEnabled() || !focus)
        return {};
    const QString key = QStringLiteral("7");
    const QString before = edit->text();
    QStringList opened;
    WindowCatcher catcher(window, &opened);
    QTest::keyClicks(focus, key);
    Settle(catcher);
    const QString typed = edit->text();
    const bool held = std::any_of(before.cbegin(), before.cend(), [](QChar c) { return c.isLetterOrNumber(); });
    if (!held || typed == before || !(typed.startsWith(before) || typed.endsWith(before)))
        return {};  // an empty field (a date field's mask alone), or the text replaced
    return QStringLiteral("\"%1\" digitado sobre \"%2\" deixou \"%3\"").arg(key, before, typed);
}

QString Listed(QStringList list) {
    list.sort();
    return list.isEmpty() ? QStringLiteral("nada") : list.join(QStringLiteral(", "));
}

QStringList Classes(const QStringList &opened) {
    QStringList out;
    for (const QString &o : opened)
        out << o.section(QLatin1Char(' '), 0, 0);
    return out;
}

// Opens the window as a person finds it: shown, active, used (unless
// `used` is false: as it opens).
std::unique_ptr<QWidget> Open(const Window &w, bool used = true) {
    std::unique_ptr<QWidget> window(w.make());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    (void)support::ShowActive(window.get());
    QApplication::processEvents();
    if (w.use && used) {
        // A message that answers what the person does (on the database of
        // the buttons' turn, which the windows before did not change) is
        // closed.
        QStringList answered;
        WindowCatcher catcher(window.get(), &answered);
        w.use(window.get());
        Settle(catcher);
    }
    QApplication::processEvents();
    return window;
}

// Closes what the window left open (a window it showed without waiting).
void CloseStrays(const QSet<QWidget *> &before) {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !before.contains(w) && !Ignored(w)) {
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->reject();
            else
                w->close();
        }
    QApplication::processEvents();
}

} // namespace

void TypeInto(QWidget *window, const char *field, const QString &text) {
    auto *edit = window->findChild<QLineEdit *>(QLatin1String(field));
    if (!edit)
        return;
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

namespace {

// Opens the window afresh, hands it to `act` and closes what is left open.
// Once the test has failed (a wait of the support given up, a window that
// did not close), nothing more is driven: the test ends at once.
void Afresh(const Window &w, const QSet<QWidget *> &before, const std::function<void(QWidget *)> &act,
            bool used = true) {
    if (support::TestFailed())
        return;
    std::unique_ptr<QWidget> window = Open(w, used);
    QPointer<QWidget> alive(window.get());
    act(window.get());
    if (!alive)
        (void)window.release();  // the window deleted itself as it closed
    if (window) {
        // Closing may ask or refuse (a users window without a master).
        QStringList asked;
        WindowCatcher catcher(window.get(), &asked);
        window->close();
        Settle(catcher);
    }
    window.reset();
    CloseStrays(before);
}

// The differences between what a key did and what the table says of it.
void Compare(const QString &where, const Outcome &got, const Step &expected, QStringList *faults) {
    if (got.closed != expected.closes)
        *faults << where + (got.closed ? QStringLiteral("fechou a janela") : QStringLiteral("não fechou a janela"));
    QStringList pressed = got.pressed;
    pressed.removeDuplicates();
    if (Listed(pressed) != Listed(expected.presses))
        *faults << where + QStringLiteral("apertou %1 (a tabela: %2)").arg(Listed(pressed), Listed(expected.presses));
    QStringList opened = Classes(got.opened);
    opened.removeDuplicates();
    QStringList opens = expected.opens;
    opens.removeDuplicates();
    if (Listed(opened) != Listed(opens))
        *faults << where + QStringLiteral("abriu %1 (a tabela: %2)").arg(Listed(got.opened), Listed(opens));
    if (!got.closed && !got.emptied.isEmpty() && !expected.clears)
        *faults << where + QStringLiteral("esvaziou %1").arg(Listed(got.emptied));
}

// The widget the list names at `index` in the window opened afresh, with the
// focus put on it as Tab does; null (and a fault) when the list differs,
// null when the window sends the focus elsewhere.
QWidget *Focused(QWidget *window, const QList<QWidget *> &now, const QStringList &names, int index,
                 const QString &label, QStringList *faults) {
    if (index >= now.size() || NameOf(now[index]) != names[index]) {
        *faults << label + QStringLiteral(": os controles mudaram ao abrir de novo (%1)").arg(names[index]);
        return nullptr;
    }
    QWidget *w = now[index];
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QWidget *focus = QApplication::focusWidget();
    return focus == w || Composite(focus, window) == w ? w : nullptr;
}

QSet<QWidget *> ShownWindows() {
    QSet<QWidget *> shown;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->isVisible())
            shown.insert(t);
    return shown;
}

// The names the window opened afresh gives its controls (`list`: Inputs or
// Buttons); false (and a fault) when it closes as it opens.
bool Names(const Window &w, const QSet<QWidget *> &before, QList<QWidget *> (*list)(QWidget *), QStringList *names,
           QStringList *faults) {
    bool opened = true;
    Afresh(w, before, [&](QWidget *window) {
        opened = window->isVisible();
        const QString cls = QString::fromLatin1(window->metaObject()->className());
        if (opened && cls.mid(cls.lastIndexOf(QLatin1Char(':')) + 1) != w.name)
            *faults << Label(w) + QStringLiteral(": a tabela diz %1, a janela é %2").arg(w.name, cls);
        for (QWidget *c : list(window))
            *names << NameOf(c);
    });
    if (!opened)
        *faults << Label(w) + QStringLiteral(": fechou ao abrir");
    return opened;
}

// The digits of a text (a date field's mask and separators left out).
QString Digits(const QString &text) {
    QString out;
    for (QChar c : text)
        if (c.isDigit())
            out += c;
    return out;
}

// Tab in a list where nothing is typed moves the focus out of it and leaves
// its current row: one line per difference.
QStringList TabFromList(QWidget *window, QAbstractItemView *list, const QString &where) {
    if (TypedInList(list))
        return {};
    // Where no other control takes the focus (a page showing the list
    // alone), Tab has nowhere to go.
    const auto others = window->findChildren<QWidget *>();
    if (std::none_of(others.cbegin(), others.cend(), [&](const QWidget *w) {
            return w != list && !list->isAncestorOf(w) && w->window() == window && w->isVisible() &&
                   w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
        }))
        return {};
    const int row = list->currentIndex().row();
    QStringList opened;
    {
        WindowCatcher catcher(window, &opened);
        QTest::keyClick(list, Qt::Key_Tab);
        Settle(catcher);
    }
    QStringList faults;
    QWidget *focus = QApplication::focusWidget();
    if (focus == list || Composite(focus, window) == list)
        faults << where + QStringLiteral("Tab não saiu da lista");
    if (list->currentIndex().row() != row)
        faults << where + QStringLiteral("Tab mudou a linha atual de %1 para %2").arg(row).arg(list->currentIndex().row());
    if (!opened.isEmpty())
        faults << where + QStringLiteral("Tab abriu %1").arg(Listed(opened));
    return faults;
}

// A message shown over the window as a refusal shows one, answered once it
// has the keyboard (and any the focus leaving the field opened behind it);
// then the window made active again, the focus given back as a window
// manager gives it (the offscreen platform does not).
void MessageOver(QWidget *window) {
    const QSet<QWidget *> before = ShownWindows();
    QSet<QWidget *> seen;
    const auto newcomers = [&] {
        QList<QWidget *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != window && w->isVisible() && !before.contains(w) && !Ignored(w))
                out << w;
        return out;
    };
    QTimer answer;
    answer.setInterval(2);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget *w : newcomers()) {
            // Answered once it has the keyboard (or a turn after it showed,
            // when a message before it had it).
            if (!w->isActiveWindow() && !seen.contains(w)) {
                seen.insert(w);
                continue;
            }
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->reject();
            else
                w->close();
        }
    });
    answer.start();
    msg::Warn(QStringLiteral("Valor inválido."));
    (void)support::WaitUntil([&] { return newcomers().isEmpty(); });
    answer.stop();
    window->activateWindow();
    (void)support::WaitActive(window);
}

// Digits typed in the field entered by Tab, a message over the window, the
// focus given back and a digit typed: it goes on after what was typed.
// Empty when so (or when the field takes no digits, or what it holds is
// changed by the message alone); else what it left.
QString KeptAfterMessage(QWidget *window, QWidget *field) {
    QLineEdit *edit = EditorOf(field);
    if (!edit || edit->isReadOnly())
        return {};
    // Types the keys where the focus is; false when a window opened.
    const auto type = [window](const QString &keys) {
        QStringList opened;
        WindowCatcher catcher(window, &opened);
        QTest::keyClicks(QApplication::focusWidget(), keys);
        Settle(catcher);
        return opened.isEmpty();
    };
    if (!type(QStringLiteral("12")))
        return {};
    const QString before = edit->text();
    if (!field->hasFocus() || Digits(before).isEmpty())
        return {};
    MessageOver(window);
    QApplication::processEvents();
    QWidget *focus = QApplication::focusWidget();
    if (edit->text() != before || !(focus == field || Composite(focus, window) == field))
        return {};  // the message left the field another text or the focus elsewhere
    if (!type(QStringLiteral("3")))
        return {};
    const QString after = edit->text();
    if (Digits(after).startsWith(Digits(before)))
        return {};
    return QStringLiteral("\"3\" digitado depois de uma mensagem sobre \"%1\" deixou \"%2\"").arg(before, after);
}

// The control the focus is in (a composite control for its parts); null
// when it is in no control of the window.
QWidget *FocusOf(QWidget *window) {
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus->window() != window)
        return nullptr;
    QWidget *outer = Composite(focus, window);
    return outer ? outer : focus;
}

// A field a person cannot type in (the company's name shown, a message's text).
bool ReadOnly(const QWidget *w) {
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return spin->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(w))
        return text->isReadOnly();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(w))
        return text->isReadOnly();
    return false;
}

// The first input Tab reaches, not read-only: the first of the window's
// focus chain (a group of choices at its chosen item).
QWidget *FirstInput(QWidget *window) {
    const QList<QWidget *> inputs = Inputs(window);
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        QWidget *outer = Composite(w, window);
        QWidget *input = outer ? outer : w;
        if (!inputs.contains(input) || ReadOnly(input))
            continue;
        if (auto *radio = qobject_cast<QRadioButton *>(input); radio && radio->autoExclusive() && !radio->isChecked()) {
            const auto items = radio->parentWidget()->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly);
            if (std::any_of(items.cbegin(), items.cend(), [](const QRadioButton *r) { return r->isChecked(); }))
                continue;
        }
        return input;
    }
    return nullptr;
}

// The button that gives the window up ("Retornar", "2-Retornar",
// "F8/&Retornar", "Sair", "VOLTAR"...), shown and enabled; null when it has
// none.
QAbstractButton *ReturnButton(QWidget *window) {
    static const QRegularExpression key(QStringLiteral(R"(^(F\d+\s*[-/]\s*|\d+\s*-\s*|R-))"));
    static const QStringList captions = {
        QStringLiteral("retornar"), QStringLiteral("retorna"), QStringLiteral("sair"), QStringLiteral("voltar"),
        QStringLiteral("retornar ao menu principal"), QStringLiteral("retorna ao menu principal")};
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b) || Composite(b, window) ||
            !b->isVisible() || !b->isEnabled() || b->window() != window)
            continue;
        QString caption = b->text();
        caption.remove(QLatin1Char('&'));
        caption = caption.simplified();
        caption.remove(key);
        if (captions.contains(caption.toLower()))
            return b;
    }
    return nullptr;
}

// The ways a window is closed with a field half typed.
enum class Closing { CloseBox, Escape, ReturnButton };

// What closing a window with a field half typed did.
struct HalfTypedClose {
    bool driven = false;  // the field took the digits and the window was closed
    QString untyped;      // else, when typing did something else: what
    bool stayed = false;  // the window was still open after
    QStringList opened;   // what showed on the way
};

// Digits typed in the field, then the window closed: what happened (nothing
// driven when the window cannot be closed so, or the field takes no digits).
HalfTypedClose ClosedWithFieldTyped(QWidget *window, QWidget *field, Closing how) {
    HalfTypedClose out;
    QLineEdit *edit = EditorOf(field);
    if (!edit || edit->isReadOnly())
        return out;
    QAbstractButton *button = how == Closing::ReturnButton ? ReturnButton(window) : nullptr;
    if (how == Closing::ReturnButton && !button)
        return out;
    {
        QStringList opened;
        WindowCatcher catcher(window, &opened);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        Settle(catcher);
        if (!opened.isEmpty()) {
            out.untyped = QStringLiteral("digitar \"12\" abriu %1").arg(Listed(opened));
            return out;
        }
        if (Composite(QApplication::focusWidget(), window) != field && !field->hasFocus()) {
            out.untyped = QStringLiteral("digitar \"12\" levou o foco para %1").arg(NameOf(QApplication::focusWidget()));
            return out;
        }
    }
    out.driven = true;
    QPointer<QWidget> alive(window);
    WindowCatcher catcher(window, &out.opened);
    switch (how) {
    case Closing::CloseBox:
        support::CloseBox(window);
        break;
    case Closing::Escape:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        break;
    case Closing::ReturnButton:
        support::Click(button);
        break;
    }
    // The window closes in answer, or shows what keeps it open.
    (void)support::Answered([&] { return !alive || !window->isVisible() || !out.opened.isEmpty(); },
                            "the window to close, or to show why it stays");
    Settle(catcher);
    out.stayed = alive && window->isVisible();
    return out;
}

} // namespace

QStringList Check(const Window &w, int *closedHalfTyped) {
    QStringList faults;
    const QString label = Label(w);
    const QSet<QWidget *> before = ShownWindows();
    QStringList names;
    if (!Names(w, before, Inputs, &names, &faults))
        return faults;
    for (const Step &s : w.steps)
        if (!names.contains(s.field))
            faults << label + QStringLiteral(": o campo %1 da tabela não está na janela").arg(s.field);

    // Enter in each input; a key typed where it moves the focus.
    for (int i = 0; i < names.size(); ++i) {
        Afresh(w, before, [&](QWidget *window) {
            QWidget *input = Focused(window, Inputs(window), names, i, label, &faults);
            if (!input)
                return;  // a person cannot stand here
            const auto step =
                std::find_if(w.steps.cbegin(), w.steps.cend(), [&](const Step &s) { return s.field == names[i]; });
            const Step expected = step != w.steps.cend() ? *step : Step{names[i]};
            const QString where = label + QStringLiteral(" / ") + names[i] + QStringLiteral(": Enter ");
            const Outcome got = PressKey(window, input, Qt::Key_Return);
            Compare(where, got, expected, &faults);
            if (got.closed)
                return;
            if (!expected.focus.isEmpty()) {
                if (NameOf(got.focus) != expected.focus)
                    faults << where + QStringLiteral("levou o foco para %1 (a tabela: %2)").arg(NameOf(got.focus), expected.focus);
            } else if (expected.presses.isEmpty() && expected.opens.isEmpty() && got.focus != input &&
                       !(got.focus && Inputs(window).contains(got.focus))) {
                faults << where + QStringLiteral("levou o foco para %1, que não é um campo").arg(NameOf(got.focus));
            }
            if (got.focus && got.focus != input && got.focus->window() == window) {
                const QString typed = TypedOver(window, got.focus);
                if (!typed.isEmpty())
                    faults << where + QStringLiteral("levou o foco para %1: ").arg(NameOf(got.focus)) + typed;
            }
        });
    }

    // Tab from each list; in each field a message raised as the person types,
    // what was typed kept once the focus is back, and the window destroyed
    // while shown with the field typed in.
    for (int i = 0; i < names.size(); ++i) {
        Afresh(w, before, [&](QWidget *window) {
            QWidget *input = Focused(window, Inputs(window), names, i, label, &faults);
            if (!input)
                return;
            const QString where = label + QStringLiteral(" / ") + names[i] + QStringLiteral(": ");
            if (auto *list = qobject_cast<QAbstractItemView *>(input)) {
                faults << TabFromList(window, list, where);
                return;
            }
            if (!EditorOf(input))
                return;
            const QString kept = KeptAfterMessage(window, input);
            if (!kept.isEmpty())
                faults << where + kept;
            QStringList opened;
            WindowCatcher catcher(window, &opened);
            delete window;  // shown, the field typed in and focused
            Settle(catcher);
        });
    }

    // The focus as the window opens, and the first Enter there.
    Afresh(
        w, before,
        [&](QWidget *window) {
            QWidget *focus = FocusOf(window);
            QWidget *first = FirstInput(window);
            const QString expected = !w.first.isEmpty() ? w.first : first ? NameOf(first) : QString();
            if (!expected.isEmpty() && NameOf(focus) != expected)
                faults << label + QStringLiteral(": abriu com o foco em %1 (a tabela: %2)").arg(NameOf(focus), expected);
            // A button the table names: its Enter is the window's own.
            if (!first || !focus || !Inputs(window).contains(focus))
                return;
            const auto step = std::find_if(w.steps.cbegin(), w.steps.cend(),
                                           [&](const Step &s) { return s.field == NameOf(focus); });
            const bool closes = w.firstEnterCloses || (step != w.steps.cend() && step->closes);
            if (PressKey(window, focus, Qt::Key_Return).closed && !closes)
                faults << label + QStringLiteral(" / ") + NameOf(focus) + QStringLiteral(": o primeiro Enter fechou a janela");
        },
        false);

    // Each field half typed as the window is closed: by its close box, by
    // Escape where it closes it, by its "Retornar" clicked.
    const std::pair<Closing, QString> closings[] = {
        {Closing::CloseBox, QStringLiteral("a caixa de fechar")},
        {Closing::Escape, QStringLiteral("Esc")},
        {Closing::ReturnButton, QStringLiteral("o botão de retornar")},
    };
    for (const auto &[how, by] : closings) {
        if ((how == Closing::Escape && !w.escape.closes) || (how == Closing::ReturnButton && w.returnLeavesField))
            continue;
        for (int i = 0; i < names.size(); ++i) {
            Afresh(w, before, [&](QWidget *window) {
                QWidget *input = Focused(window, Inputs(window), names, i, label, &faults);
                if (!input)
                    return;
                const HalfTypedClose closed = ClosedWithFieldTyped(window, input, how);
                const QString where = label + QStringLiteral(" / ") + names[i] + QStringLiteral(": fechar por %1 ").arg(by);
                // A field that does not stay half typed is a case the table
                // cannot drive: told, never passed over.
                if (!closed.untyped.isEmpty())
                    faults << where + QStringLiteral("não conferido: ") + closed.untyped;
                if (!closed.driven)
                    return;
                if (closedHalfTyped)
                    ++*closedHalfTyped;
                if (!closed.opened.isEmpty())
                    faults << where + QStringLiteral("com o campo digitado abriu %1").arg(Listed(closed.opened));
                if (closed.stayed)
                    faults << where + QStringLiteral("com o campo digitado não fechou a janela");
            });
        }
    }

    // Escape where the focus is as the window opens.
    Afresh(w, before, [&](QWidget *window) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || focus->window() != window)
            focus = window;
        Compare(label + QStringLiteral(" / ") + NameOf(focus) + QStringLiteral(": Esc "),
                PressKey(window, focus, Qt::Key_Escape), w.escape, &faults);
    });

    return faults;
}

QStringList CheckButtons(const Window &w) {
    QStringList faults;
    const QString label = Label(w);
    const QSet<QWidget *> before = ShownWindows();
    QStringList buttons;
    if (!Names(w, before, Buttons, &buttons, &faults))
        return faults;
    for (int i = 0; i < buttons.size(); ++i) {
        Afresh(w, before, [&](QWidget *window) {
            QWidget *button = Focused(window, Buttons(window), buttons, i, label, &faults);
            if (!button)
                return;
            QStringList pressed = PressKey(window, button, Qt::Key_Return).pressed;
            pressed.removeDuplicates();
            if (pressed != QStringList{buttons[i]})
                faults << label + QStringLiteral(" / botão %1: Enter apertou %2").arg(buttons[i], Listed(pressed));
        });
    }
    return faults;
}

} // namespace enterkeys
