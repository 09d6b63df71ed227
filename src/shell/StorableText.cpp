#include "shell/StorableText.h"
#include "shell/AppFilter.h"

#include "platform/AnsiText.h"
#include "shell/EnterRule.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>
#include <QValidator>

namespace {

// The tip shown beside a field that kept `characters` out.
QString UnstorableCharactersTip(const QString &characters) {
    QStringList quoted;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const bool pair = characters[i].isHighSurrogate() && i + 1 < characters.size();
        quoted << QStringLiteral("\u201c") + characters.mid(i, pair ? 2 : 1) + QStringLiteral("\u201d");
        if (pair)
            ++i;
    }
    return QStringLiteral("O banco de dados não guarda %1: %2 fora do texto.")
        .arg(quoted.join(QLatin1Char(' ')), quoted.size() == 1 ? QStringLiteral("fica") : QStringLiteral("ficam"));
}

// Stands before a field's own validator: a text with a character the
// database cannot keep is Invalid, so that the line edit undoes the change
// that brought it (a typed key, a paste, a drop, an input method's text);
// any other text goes to the field's validator, when it has one.
class StorableTextValidator : public QValidator {
public:
    explicit StorableTextValidator(QLineEdit *field) : QValidator(field) {}

    void setInner(const QValidator *inner) { inner_ = inner; }

    State validate(QString &input, int &pos) const override {
        refused_ = ansi::Unrepresentable(input);
        if (!refused_.isEmpty())
            return Invalid;
        if (!inner_)
            return Acceptable;
        const State state = inner_->validate(input, pos);
        // The field's validator may change the text (to capitals): what it
        // makes is held to the same rule.
        refused_ = ansi::Unrepresentable(input);
        return refused_.isEmpty() ? state : Invalid;
    }
    void fixup(QString &input) const override {
        if (inner_)
            inner_->fixup(input);
    }

    // The characters the last refusal was for, taken once.
    QString takeRefused() { return std::exchange(refused_, QString()); }

private:
    QPointer<const QValidator> inner_;
    mutable QString refused_;
};

// A field whose text goes where the database's does: a line edit of a
// window of the program's own (an editable list's too) or of a question
// it asks, not a spin box's (a date's or a time's among them).
bool StorableField(const QLineEdit *edit) {
    if (qobject_cast<const QAbstractSpinBox *>(edit->parentWidget()))
        return false;
    return InProgramWindow(edit) || qobject_cast<const QInputDialog *>(edit->window());
}

// Puts the rule before the field's validator, once, and again when a
// window set another validator after it.
void Guard(QLineEdit *edit) {
    const QValidator *current = edit->validator();
    if (dynamic_cast<const StorableTextValidator *>(current) || !StorableField(edit))
        return;
    StorableTextValidator *guard = nullptr;
    for (QObject *child : edit->children())
        if (auto *g = dynamic_cast<StorableTextValidator *>(child))
            guard = g;
    if (!guard) {
        guard = new StorableTextValidator(edit);
        QObject::connect(edit, &QLineEdit::inputRejected, guard, [edit, guard] {
            const QString refused = guard->takeRefused();
            if (!refused.isEmpty())
                QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), UnstorableCharactersTip(refused),
                                   edit);
        });
    }
    guard->setInner(current);
    edit->setValidator(guard);
}

// A text of several lines (a description, a ticket's message) has no
// validator: the characters come in and go at once, in the same step of
// its undo, whatever brought them.
void Clean(QPlainTextEdit *plain, QTextEdit *rich) {
    QWidget *edit = plain ? static_cast<QWidget *>(plain) : rich;
    QTextDocument *doc = plain ? plain->document() : rich->document();
    if (plain ? plain->isReadOnly() : rich->isReadOnly())
        return;
    const QString all = doc->toPlainText();
    const QString odd = ansi::Unrepresentable(all);
    if (odd.isEmpty())
        return;
    QTextCursor cursor(doc);
    cursor.joinPreviousEditBlock();
    for (qsizetype i = all.size() - 1; i >= 0; --i) {
        if (ansi::Representable(QString(all[i])))
            continue;
        cursor.setPosition(int(i));
        cursor.setPosition(int(i) + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
    const QRect at = plain ? plain->cursorRect() : rich->cursorRect();
    QToolTip::showText(edit->mapToGlobal(at.bottomLeft()), UnstorableCharactersTip(odd), edit);
}

void Guard(QWidget *w) {
    auto *plain = qobject_cast<QPlainTextEdit *>(w);
    auto *rich = plain ? nullptr : qobject_cast<QTextEdit *>(w);
    if ((!plain && !rich) || w->property("storableTextGuarded").toBool() || !InProgramWindow(w))
        return;
    w->setProperty("storableTextGuarded", true);
    QTextDocument *doc = plain ? plain->document() : rich->document();
    QObject::connect(doc, &QTextDocument::contentsChanged, w, [plain, rich] { Clean(plain, rich); });
}

class StorableTextRule : public QObject {
public:
    using QObject::QObject;

protected:
    // Every widget is polished before it first shows; a field is entered
    // before it is typed or pasted in, and dragged over before a drop.
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::FocusIn:
        case QEvent::DragEnter:
            if (auto *edit = qobject_cast<QLineEdit *>(watched))
                Guard(edit);
            else if (watched->isWidgetType())
                Guard(static_cast<QWidget *>(watched));
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void InstallStorableTextRule() { InstallAppFilterOnce<StorableTextRule>(); }
