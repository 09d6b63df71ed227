#pragma once
// The one way a window runs an operation that may fail: a refusal shows its
// message (and puts the cursor in the control it names), a figure out of
// range shows the money message, a database failure shows the database
// message, and anything else an error naming the operation. The window and
// the program stay as they were.
#include <QString>
#include <exception>
#include <utility>

class QWidget;

namespace msg {

// Tells the user why `what` stopped with `failure` (see Guarded). `parent`
// holds the control a refusal names; may be null. An empty `what` names the
// parent's window by its title.
void ShowFailure(QWidget *parent, const QString &what, const std::exception_ptr &failure);

// Runs `body`; on any exception tells the user through ShowFailure. Answers
// true when the body ended normally.
template <class F>
bool Guarded(QWidget *parent, const QString &what, F &&body) {
    try {
        std::forward<F>(body)();
        return true;
    } catch (...) {
        ShowFailure(parent, what, std::current_exception());
    }
    return false;
}

// The same, naming the operation by the title of `parent`'s window.
template <class F>
bool Guarded(QWidget *parent, F &&body) {
    return Guarded(parent, QString(), std::forward<F>(body));
}

// What a window says first when an operation failed, on the line before the
// reason: `database` before a database failure's message ("O movimento não
// foi gravado."), `refusal` before a refusal's ("O pedido não foi gravado:").
// An empty heading leaves the reason alone; any other failure is told as
// ShowFailure tells it.
struct FailureHeading {
    QString database = {};
    QString refusal = {};
};

void ShowFailure(QWidget *parent, const FailureHeading &heading, const std::exception_ptr &failure);

// Guarded, with the heading before the reason:
//
//     msg::Guarded(this, msg::FailureHeading{.database = QStringLiteral("O movimento não foi gravado.")},
//                  [&] { result = StockMovement(att).Record(in); });
template <class F>
bool Guarded(QWidget *parent, const FailureHeading &heading, F &&body) {
    try {
        std::forward<F>(body)();
        return true;
    } catch (...) {
        ShowFailure(parent, heading, std::current_exception());
    }
    return false;
}

} // namespace msg
