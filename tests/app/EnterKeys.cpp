#include "EnterKeys.h"

#include "shell/UnitMensagem.h"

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
#include <QSet>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <memory>

namespace enterkeys {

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

Outcome PressEnter(QWidget *window, QWidget *input) {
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
        QTest::keyClick(input, Qt::Key_Return);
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

// Opens the window as a person finds it: shown, active, used.
std::unique_ptr<QWidget> Open(const Window &w) {
    std::unique_ptr<QWidget> window(w.make());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window.get());
    QApplication::processEvents();
    if (w.use)
        w.use(window.get());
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

QStringList Check(const Window &w) {
    QStringList faults;
    const QString label = w.variant.isEmpty() ? w.name : w.name + QStringLiteral(" (") + w.variant + QLatin1Char(')');
    QSet<QWidget *> before;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->isVisible())
            before.insert(t);

    QStringList names;
    {
        std::unique_ptr<QWidget> window = Open(w);
        if (!window->isVisible()) {
            CloseStrays(before);
            return {label + QStringLiteral(": fechou ao abrir")};
        }
        const QString cls = QString::fromLatin1(window->metaObject()->className());
        if (cls.mid(cls.lastIndexOf(QLatin1Char(':')) + 1) != w.name)
            faults << label + QStringLiteral(": a tabela diz %1, a janela é %2").arg(w.name, cls);
        for (QWidget *input : Inputs(window.get()))
            names << NameOf(input);
        window->close();
        CloseStrays(before);
    }
    for (const Step &s : w.steps)
        if (!names.contains(s.field))
            faults << label + QStringLiteral(": o campo %1 da tabela não está na janela").arg(s.field);

    for (int i = 0; i < names.size(); ++i) {
        std::unique_ptr<QWidget> window = Open(w);
        const QList<QWidget *> inputs = Inputs(window.get());
        if (i >= inputs.size() || NameOf(inputs[i]) != names[i]) {
            faults << label + QStringLiteral(": os campos mudaram ao abrir de novo (%1)").arg(names[i]);
            window->close();
            CloseStrays(before);
            continue;
        }
        QWidget *input = inputs[i];
        const auto step = std::find_if(w.steps.cbegin(), w.steps.cend(), [&](const Step &s) { return s.field == names[i]; });
        const Step expected = step != w.steps.cend() ? *step : Step{names[i]};
        input->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QString where = label + QStringLiteral(" / ") + names[i] + QStringLiteral(": ");
        if (QApplication::focusWidget() != input && Composite(QApplication::focusWidget(), window.get()) != input) {
            // The window sends the focus elsewhere: a person cannot stand here.
            window->close();
            CloseStrays(before);
            continue;
        }
        QPointer<QWidget> alive(window.get());
        const Outcome got = PressEnter(window.get(), input);
        if (!alive)
            (void)window.release();  // the window deleted itself as it closed
        if (got.closed != expected.closes)
            faults << where + (got.closed ? QStringLiteral("Enter fechou a janela") : QStringLiteral("Enter não fechou a janela"));
        QStringList pressed = got.pressed, wanted = expected.presses;
        pressed.removeDuplicates();
        if (Listed(pressed) != Listed(wanted))
            faults << where + QStringLiteral("Enter apertou %1 (a tabela: %2)").arg(Listed(pressed), Listed(wanted));
        QStringList opened = Classes(got.opened);
        opened.removeDuplicates();
        QStringList opens = expected.opens;
        opens.removeDuplicates();
        if (Listed(opened) != Listed(opens))
            faults << where + QStringLiteral("Enter abriu %1 (a tabela: %2)").arg(Listed(got.opened), Listed(opens));
        if (!got.closed) {
            if (!got.emptied.isEmpty() && !expected.clears)
                faults << where + QStringLiteral("Enter esvaziou %1").arg(Listed(got.emptied));
            if (!expected.focus.isEmpty()) {
                if (NameOf(got.focus) != expected.focus)
                    faults << where + QStringLiteral("o foco foi para %1 (a tabela: %2)").arg(NameOf(got.focus), expected.focus);
            } else if (expected.presses.isEmpty() && expected.opens.isEmpty() && got.focus != input &&
                       !(got.focus && Inputs(window.get()).contains(got.focus))) {
                faults << where + QStringLiteral("o foco foi para %1, que não é um campo").arg(NameOf(got.focus));
            }
        }
        if (window)
            window->close();
        window.reset();
        CloseStrays(before);
    }
    return faults;
}

} // namespace enterkeys
