/*
 * Builds a small tool window of touch keys and turns each touch into a synthetic key press and
 * release, sent to whichever widget holds the application's focus. The constructor lays out five
 * character rows from a string table, then a bottom row of Shift, Space, Backspace and Enter, and
 * wires each button to Press with its own caption. Key finds a button by its object name, which is
 * "Key_" plus the caption. Shift works once: Press flips it, SetShifted relabels the one-character
 * keys, and the next letter typed clears it. ToggleTouchKeyboard makes one keyboard per owner on
 * first use and then only flips its visibility.
 */
#include "orders/TouchKeyboard.h"

#include "shell/FormKit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QToolButton>

namespace orders {

namespace {

// Each string is one row of keys, read as UTF-8 so that the accented letters and "ç" are single
// characters. The accent row has eleven keys, more than any other row, so it sets the window's
// width.
const char *const kRows[] = {"1234567890", "qwertyuiop", "asdfghjklç", "zxcvbnm,.-", "áàâãéêíóôõú"};
const QString kShift = QStringLiteral("Shift");
const QString kSpace = QStringLiteral("Espaço");
const QString kBackspace = QStringLiteral("Apagar");
const QString kEnter = QStringLiteral("Enter");

// A key's left edge is kGap + i * (kKey + kGap): the fourth key (i = 3) starts at 4 + 3 * 48 =
// 148.
constexpr int kKey = 44;  // key size and step
constexpr int kGap = 4;

// Both events are sent synchronously, so the target has handled the whole key before Press
// returns.
void SendKey(QWidget *target, int key, const QString &text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

} // namespace

// The window takes no focus and every key has NoFocus, so the field being typed into keeps the
// focus; that focused field is what Press sends to.
TouchKeyboard::TouchKeyboard(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("TecladoVirtual"));
    setWindowTitle(QStringLiteral("Teclado Virtual"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    const QFont font = PixelFont(16, true);
    int y = kGap, widest = 0;
    auto add = [&](const QString &caption, int x, int width) {
        auto *b = new QToolButton(this);
        b->setObjectName(QStringLiteral("Key_") + caption);
        b->setText(caption);
        b->setFont(font);
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(x, y, width, kKey);
        // The caption is captured by value, so each button presses its own caption.
        connect(b, &QToolButton::clicked, this, [this, caption] { Press(caption); });
        widest = std::max(widest, x + width + kGap);
    };
    for (const char *row : kRows) {
        const QString keys = QString::fromUtf8(row);
        for (int i = 0; i < keys.size(); ++i)
            add(keys.mid(i, 1), kGap + i * (kKey + kGap), kKey);
        y += kKey + kGap;
    }
    // Shift and Backspace each take two key cells (2 * 44 + 4 = 92). Space starts at cell 2 and
    // takes five (236). Enter starts at cell 9, and its right edge, 4 + 9 * 48 + 92 = 528, lines
    // up with the eleventh accent key.
    add(kShift, kGap, 2 * kKey + kGap);
    add(kSpace, kGap + 2 * (kKey + kGap), 5 * kKey + 4 * kGap);
    add(kBackspace, kGap + 7 * (kKey + kGap), 2 * kKey + kGap);
    add(kEnter, kGap + 9 * (kKey + kGap), 2 * kKey + kGap);
    // After five rows y is 4 + 5 * 48 = 244, so the window is 244 + 48 = 292 high and, as "widest"
    // gives it, 532 wide.
    setFixedSize(widest, y + kKey + kGap);
}

QToolButton *TouchKeyboard::Key(const QString &caption) const {
    return findChild<QToolButton *>(QStringLiteral("Key_") + caption);
}

void TouchKeyboard::SetShifted(bool on) {
    shifted_ = on;
    for (QToolButton *b : findChildren<QToolButton *>()) {
        // Dropping the "Key_" prefix leaves the caption. Only one-character captions are
        // relabelled, so Shift, Espaço, Apagar and Enter keep their text, and digits and
        // punctuation stay as they are.
        const QString base = b->objectName().mid(4);
        if (base.size() == 1)
            b->setText(on ? base.toUpper() : base);
    }
}

void TouchKeyboard::Press(const QString &caption) {
    if (caption == kShift) {
        SetShifted(!shifted_);
        return;
    }
    QWidget *target = QApplication::focusWidget();
    // With no focused widget, or with the focus inside the keyboard's own window, the touch types
    // nothing.
    if (!target || target->window() == this)
        return;
    if (caption == kBackspace) {
        SendKey(target, Qt::Key_Backspace, QString());
    } else if (caption == kEnter) {
        SendKey(target, Qt::Key_Return, QStringLiteral("\r"));
    } else if (caption == kSpace) {
        SendKey(target, Qt::Key_Space, QStringLiteral(" "));
    } else {
        const QString text = shifted_ ? caption.toUpper() : caption;
        // The character goes in the event's text with an unknown key code, so accented letters
        // need no key code of their own.
        SendKey(target, Qt::Key_unknown, text);
        if (shifted_)
            SetShifted(false);  // one capital, as a phone keyboard does
    }
}

// Only a keyboard that is a direct child of this owner is reused. It is placed once, when it is
// made: centred on the owner's window, 40 pixels above that window's bottom edge. A keyboard the
// user has moved keeps its place on later toggles.
TouchKeyboard *ToggleTouchKeyboard(QWidget *owner) {
    auto *keyboard = owner->findChild<TouchKeyboard *>(QString(), Qt::FindDirectChildrenOnly);
    if (!keyboard) {
        keyboard = new TouchKeyboard(owner);
        const QRect area = owner->window()->geometry();
        keyboard->move(area.center().x() - keyboard->width() / 2, area.bottom() - keyboard->height() - 40);
    }
    keyboard->setVisible(!keyboard->isVisible());
    return keyboard;
}

} // namespace orders
