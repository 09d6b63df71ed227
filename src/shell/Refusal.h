#pragma once
// A routine's refusal: the operation was not done, nothing was written, and
// the user is told why in Portuguese. Every routine's own refusal (a payment,
// a move, a register...) derives from this one, so a window tells them all
// the same way (msg::Guarded) and focuses the control the refusal names.
#include <QString>
#include <stdexcept>

class Refusal : public std::runtime_error {
public:
    // `field`: the object name of the control the window puts the cursor in
    // (the figure or code refused); empty when no control is at fault.
    explicit Refusal(const QString &message, QString field = {})
        : std::runtime_error(message.toStdString()), message_(message), field_(std::move(field)) {}
    // The Portuguese sentence shown to the user.
    const QString &message() const { return message_; }
    const QString &field() const { return field_; }

private:
    QString message_;
    QString field_;
};
