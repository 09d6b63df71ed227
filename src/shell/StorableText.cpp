#include "shell/StorableText.h"
#include "shell/AppFilter.h"

#include "platform/AnsiText.h"
#include "shell/EnterRule.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>
#include <QValidator>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The tip beside a field that left something out: a window of a tool
// tip's look, which stays until the field is typed in again or left for
// another control, a click is made, the field goes, or it has been read
// (Qt's own time for a tip of its length). Not Qt's tool tip: that one
// goes at any window's activation or focus, which the window system sends
// late after a menu closes (a paste from the context menu) and would take
// the tip away before it is read.
class LeftOutTipLabel : public QLabel {
public:
    static void Show(QWidget *field, const QPoint &globalAt, const QString &text) {
        if (!tip_) {
            tip_ = new LeftOutTipLabel;
        }
        tip_->field_ = field;
        tip_->setText(text);
        tip_->adjustSize();
        tip_->move(globalAt);
        tip_->show();
        tip_->raise();
        tip_->expire_.start(10000 + 40 * std::max(0, int(text.size()) - 100));
    }
    static void Hide() {
        if (tip_)
            tip_->hide();
    }
    // The field the tip is shown for, while it shows.
    static QWidget *Field() { return tip_ && tip_->isVisible() ? tip_->field_.data() : nullptr; }

private:
    LeftOutTipLabel() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
        setObjectName(QStringLiteral("LeftOutTip"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_DeleteOnClose);
        setForegroundRole(QPalette::ToolTipText);
        setBackgroundRole(QPalette::ToolTipBase);
        setPalette(QToolTip::palette());
        setFont(QToolTip::font());
        setAutoFillBackground(true);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setMargin(4);
        setWordWrap(false);
        expire_.setSingleShot(true);
        QObject::connect(&expire_, &QTimer::timeout, this, &QWidget::hide);
    }

    static inline QPointer<LeftOutTipLabel> tip_;
    QPointer<QWidget> field_;
    QTimer expire_;
};

void ShowTip(QWidget *field, const QPoint &globalAt, const QString &tip) {
    if (!tip.isEmpty())
        LeftOutTipLabel::Show(field, globalAt, tip);
}

// The tip beside a line edit, under it.
void TipBelow(QLineEdit *edit, const QString &tip) { ShowTip(edit, edit->mapToGlobal(QPoint(0, edit->height())), tip); }

// Stands before a field's own validator: a text with a character the
// database cannot keep (or a control character, or an invisible one) is
// Invalid, so that the line edit undoes the change that brought it; any
// other text goes to the field's validator, when it has one. The roads a
// text of several characters comes by (a paste, a drop, an input method)
// keep what they can before it gets here (StorableTextRule); a key brings
// one character, which this refuses.
// The control and format characters of a text (a tab, ESC, a soft hyphen,
// a direction mark): characters windows-1252 may hold that no edit of the
// field brings in.
qsizetype Invisibles(QStringView text) {
    qsizetype n = 0;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Format)
            ++n;
    return n;
}

class StorableTextValidator : public QValidator {
public:
    explicit StorableTextValidator(QLineEdit *field) : QValidator(field), shown_(field->text()) {
        // What the field holds, as the last change left it.
        QObject::connect(field, &QLineEdit::textChanged, this, [this](const QString &text) { shown_ = text; });
    }

    void setInner(const QValidator *inner) { inner_ = inner; }

    State validate(QString &input, int &pos) const override {
        if (Refuses(input))
            return Invalid;
        if (!inner_)
            return Acceptable;
        const State state = inner_->validate(input, pos);
        // The field's validator may change the text (to capitals): what it
        // makes is held to the same rule.
        return Refuses(input) ? Invalid : state;
    }
    void fixup(QString &input) const override {
        if (inner_)
            inner_->fixup(input);
    }

    // What the last refusal left out, taken once.
    ansi::Kept takeRefused() { return std::exchange(refused_, ansi::Kept()); }

private:
    // A character the database cannot keep refuses the text; a control or
    // format character only when the change brings one in: a text the
    // program put there (a name stored long ago with a tab) stays
    // acceptable, and its field's exit runs as it is left.
    bool Refuses(const QString &input) const {
        refused_ = ansi::Keep(input);
        if (!refused_.changed())
            return false;
        return !ansi::Unrepresentable(input).isEmpty() || Invisibles(input) > Invisibles(shown_);
    }

    QPointer<const QValidator> inner_;
    QString shown_;
    mutable ansi::Kept refused_;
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
        QObject::connect(edit, &QLineEdit::inputRejected, guard,
                         [edit, guard] { TipBelow(edit, LeftOutTip(guard->takeRefused())); });
    }
    guard->setInner(current);
    edit->setValidator(guard);
}

// The line edit a text comes into for an event sent to `watched` (an
// editable list hands its line edit the keys and the input method's text
// it is sent); none when it is not a field of the rule or takes no text.
QLineEdit *FieldOf(QObject *watched) {
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        if (auto *combo = qobject_cast<QComboBox *>(watched); combo && combo->isEditable())
            edit = combo->lineEdit();
    if (!edit || edit->isReadOnly() || !StorableField(edit))
        return nullptr;
    Guard(edit);
    return edit;
}

// A text come into the field by a paste: what the database keeps of it
// goes in as the field's own paste puts it (over the selection, at the
// cursor, the field's validator and length having their say), the tip
// says what was left out.
void PasteInto(QLineEdit *edit, const ansi::Kept &kept) {
    if (!kept.text.isEmpty() || edit->hasSelectedText())
        edit->insert(kept.text);
    TipBelow(edit, LeftOutTip(kept));
}

// The clipboard's text kept, or nothing when it is kept as it is (the
// field's own paste then goes on).
std::optional<ansi::Kept> KeptFrom(QClipboard::Mode mode) {
    ansi::Kept kept = ansi::Keep(QGuiApplication::clipboard()->text(mode));
    if (!kept.changed())
        return std::nullopt;
    return kept;
}

// The paste of a field's context menu, Qt's own, known by its caption
// ("Colar", its keys after a tab); named "edit-paste".
QAction *MenuPaste(QMenu *menu) {
    const QString caption = QLineEdit::tr("&Paste");
    for (QAction *action : menu->actions())
        if (action->text() == caption || action->text().startsWith(caption + QLatin1Char('\t'))) {
            action->setObjectName(QStringLiteral("edit-paste"));
            return action;
        }
    return nullptr;
}

// The context menu of a field, Qt's own, whose "Colar" keeps what it can.
void ShowContextMenu(QLineEdit *edit, const QPoint &globalPos) {
    QMenu *menu = edit->createStandardContextMenu();
    if (!menu)
        return;
    if (QAction *paste = MenuPaste(menu)) {
        QObject::disconnect(paste, &QAction::triggered, edit, nullptr);
        QObject::connect(paste, &QAction::triggered, edit, [edit] {
            if (const auto kept = KeptFrom(QClipboard::Clipboard))
                PasteInto(edit, *kept);
            else
                edit->paste();
        });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

// A text of several lines (a description, a ticket's message) has no
// validator: what it cannot keep goes as it comes in, in the same step of
// its undo, whatever brought it.
void Clean(QPlainTextEdit *plain, QTextEdit *rich) {
    QWidget *edit = plain ? static_cast<QWidget *>(plain) : rich;
    QTextDocument *doc = plain ? plain->document() : rich->document();
    // A text the program puts in (setPlainText, which keeps no undo of it)
    // is left as it is.
    if ((plain ? plain->isReadOnly() : rich->isReadOnly()) || !doc->isUndoRedoEnabled())
        return;
    const ansi::Kept kept = ansi::Keep(doc->toPlainText(), ansi::Lines::Several);
    if (!kept.changed())
        return;
    QTextCursor cursor(doc);
    cursor.joinPreviousEditBlock();
    for (qsizetype k = kept.replacements.size() - 1; k >= 0; --k) {
        const ansi::Replacement &r = kept.replacements[k];
        cursor.setPosition(int(r.from));
        cursor.setPosition(int(r.from + r.length), QTextCursor::KeepAnchor);
        cursor.insertText(r.with);
    }
    cursor.endEditBlock();
    const QRect at = plain ? plain->cursorRect() : rich->cursorRect();
    ShowTip(edit, edit->mapToGlobal(at.bottomLeft()), LeftOutTip(kept));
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
    // before it is typed or pasted in, and dragged over before a drop. A
    // text of several characters that comes into a line edit (a paste by
    // its keys, its context menu or the middle button, a drop, an input
    // method's text) is kept before the field takes it, when there is
    // anything to leave out; else the field's own road goes on.
    bool eventFilter(QObject *watched, QEvent *event) override {
        HideTipFor(watched, event);
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::FocusIn:
        case QEvent::DragEnter:
            if (auto *edit = qobject_cast<QLineEdit *>(watched))
                Guard(edit);
            else if (watched->isWidgetType())
                Guard(static_cast<QWidget *>(watched));
            break;
        case QEvent::KeyPress:
            return Pasted(watched, static_cast<QKeyEvent *>(event)) ||
                   TypedStandIn(watched, static_cast<QKeyEvent *>(event));
        case QEvent::ContextMenu:
            return MenuAsked(watched, static_cast<QContextMenuEvent *>(event));
        case QEvent::MouseButtonRelease:
            return MiddlePasted(watched, static_cast<QMouseEvent *>(event));
        case QEvent::Drop:
            return Dropped(watched, static_cast<QDropEvent *>(event));
        case QEvent::InputMethod:
            return FromInputMethod(watched, static_cast<QInputMethodEvent *>(event));
        default:
            break;
        }
        return false;
    }

private:
    // The tip goes as a key is typed (a modifier alone aside) or a click
    // is made anywhere, before what they do (which may show it again), as
    // its field is left for another control, and as its field goes.
    static void HideTipFor(QObject *watched, QEvent *event) {
        QWidget *field = LeftOutTipLabel::Field();
        if (!field)
            return;
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key < Qt::Key_Shift || key > Qt::Key_ScrollLock)
                LeftOutTipLabel::Hide();
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            LeftOutTipLabel::Hide();
            break;
        case QEvent::FocusOut: {
            const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
            if (watched == field && why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
                LeftOutTipLabel::Hide();
            break;
        }
        case QEvent::Hide:
            if (watched == field || (watched->isWidgetType() && static_cast<QWidget *>(watched)->isAncestorOf(field)))
                LeftOutTipLabel::Hide();
            break;
        default:
            break;
        }
    }

    // Ctrl+V, Shift+Insert (the field's own paste keys); Ctrl+Shift+Insert
    // pastes the selection on X11, and is a key held with Ctrl that the
    // key rules keep from changing the field.
    static bool Pasted(QObject *watched, QKeyEvent *key) {
        if (!key->matches(QKeySequence::Paste))
            return false;
        QLineEdit *edit = FieldOf(watched);
        if (!edit)
            return false;
        const auto kept = KeptFrom(QClipboard::Clipboard);
        if (!kept)
            return false;
        PasteInto(edit, *kept);
        key->accept();
        return true;
    }

    // A key whose character stands for one the code page has (a
    // non-breaking hyphen, a wide space) types that one. A key whose
    // character goes whole (an emoji, an invisible one) goes on to the
    // field, whose validator refuses it with the tip; a control key is no
    // text the field takes.
    static bool TypedStandIn(QObject *watched, QKeyEvent *key) {
        const QString text = key->text();
        if (text.isEmpty() || text[0].unicode() < 0x20 || text[0].unicode() == 0x7F ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        const ansi::Kept kept = ansi::Keep(text);
        if (!kept.changed() || kept.text.isEmpty())
            return false;
        QLineEdit *edit = FieldOf(watched);
        if (!edit)
            return false;
        edit->insert(kept.text);
        TipBelow(edit, LeftOutTip(kept));
        key->accept();
        return true;
    }

    // The menu of a field, or of an editable list (whose line edit leaves
    // its menu to the list, which shows the line edit's).
    static bool MenuAsked(QObject *watched, QContextMenuEvent *asked) {
        auto *w = qobject_cast<QWidget *>(watched);
        auto *combo = qobject_cast<QComboBox *>(watched);
        QLineEdit *edit = combo ? (combo->isEditable() ? combo->lineEdit() : nullptr) : qobject_cast<QLineEdit *>(w);
        if (!edit || w->contextMenuPolicy() != Qt::DefaultContextMenu || !FieldOf(edit))
            return false;
        ShowContextMenu(edit, asked->globalPos());
        asked->accept();
        return true;
    }

    // The middle button pastes the selection (X11), where the press put
    // the cursor.
    static bool MiddlePasted(QObject *watched, QMouseEvent *release) {
        if (release->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection())
            return false;
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (!edit || !FieldOf(edit))
            return false;
        const auto kept = KeptFrom(QClipboard::Selection);
        if (!kept)
            return false;
        edit->deselect();
        PasteInto(edit, *kept);
        release->accept();
        return true;
    }

    // The drop goes on as the field's own, with the text kept.
    static bool Dropped(QObject *watched, QDropEvent *drop) {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (!edit || !drop->mimeData() || !drop->mimeData()->hasText() || !FieldOf(edit))
            return false;
        const ansi::Kept kept = ansi::Keep(drop->mimeData()->text());
        if (!kept.changed())
            return false;
        QMimeData data;
        data.setText(kept.text);
        QDropEvent copy(drop->position(), drop->possibleActions(), &data, drop->buttons(), drop->modifiers(),
                        drop->type());
        copy.setDropAction(drop->dropAction());
        QCoreApplication::sendEvent(edit, &copy);
        drop->setDropAction(copy.dropAction());
        drop->setAccepted(copy.isAccepted());
        TipBelow(edit, LeftOutTip(kept));
        return true;
    }

    // The input method's text goes on as its own, kept.
    static bool FromInputMethod(QObject *watched, QInputMethodEvent *given) {
        if (given->commitString().isEmpty())
            return false;
        QLineEdit *edit = FieldOf(watched);
        if (!edit)
            return false;
        const ansi::Kept kept = ansi::Keep(given->commitString());
        if (!kept.changed())
            return false;
        QInputMethodEvent copy(given->preeditString(), given->attributes());
        copy.setCommitString(kept.text, given->replacementStart(), given->replacementLength());
        QCoreApplication::sendEvent(watched, &copy);
        TipBelow(edit, LeftOutTip(kept));
        return true;
    }
};

} // namespace

QString LeftOutTip(const ansi::Kept &kept) {
    const qsizetype count = kept.unstorable.size() + kept.controls.size();
    if (count == 0)
        return {};
    QString what;
    if (!kept.unstorable.isEmpty())
        what = ansi::JoinMentions(kept.unstorable) + QStringLiteral(", que o banco de dados não guarda");
    if (!kept.controls.isEmpty())
        what += (what.isEmpty() ? QString() : QStringLiteral(", e ")) + ansi::JoinMentions(kept.controls);
    return (count == 1 ? QStringLiteral("Fica fora do texto ") : QStringLiteral("Ficam fora do texto ")) + what +
           QLatin1Char('.');
}

void InstallStorableTextRule() { InstallAppFilterOnce<StorableTextRule>(); }
