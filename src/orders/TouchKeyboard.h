#pragma once
// The on-screen keyboard of the order screen ("F3 - Teclado Virtual"): a
// small tool window that stays on top and never takes the focus, so each key
// touched types into the field that has it, as a key press of the physical
// keyboard would: letters and digits, the Portuguese accented letters and
// "ç", capitals with "Shift", Space, Backspace and Enter.
//
//     orders::ToggleTouchKeyboard(screen);   // shows it, or hides it
#include <QString>
#include <QWidget>

class QToolButton;

namespace orders {

class TouchKeyboard : public QWidget {
    Q_OBJECT
public:
    explicit TouchKeyboard(QWidget *owner);

    // The key with that caption ("a", "ç", "Shift", "Espaço", "Apagar",
    // "Enter"); null when none.
    QToolButton *Key(const QString &caption) const;
    bool Shifted() const { return shifted_; }

    // Types the key's text (or Backspace, Enter) into the focused field.
    void Press(const QString &caption);

private:
    void SetShifted(bool on);
    bool shifted_ = false;
};

// Shows the owner's keyboard (made on first use) when hidden, hides it when
// shown. Answers the keyboard.
TouchKeyboard *ToggleTouchKeyboard(QWidget *owner);

} // namespace orders
