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

// Tells the user why a write stopped: a refusal or a figure out of range as
// ShowFailure tells them; a database failure, or any other, under the
// sentence `failed` ("A categoria não foi gravada."), the reason below it;
// `separator` goes between the sentence and a database message (a blank
// line, "\n\n", where the window's text has always had one).
void ShowWriteFailure(QWidget *parent, const QString &failed, const std::exception_ptr &failure,
                      const QString &separator = QStringLiteral("\n"));

// Runs a write as Guarded does, a database failure told by ShowWriteFailure.
template <class F>
bool GuardedWrite(QWidget *parent, const QString &failed, F &&body,
                  const QString &separator = QStringLiteral("\n")) {
    try {
        std::forward<F>(body)();
        return true;
    } catch (...) {
        ShowWriteFailure(parent, failed, std::current_exception(), separator);
    }
    return false;
}

} // namespace msg
