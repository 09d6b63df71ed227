#pragma once
// Helpers shared by the start-up, login and first-user tests: a clean run
// (globals as at program start), a responder for windows of a class, and
// typing into the login window and the first master user's window. Message
// windows are answered by support::MessageRecorder, users added by
// support::InsertUser.
#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"
#include "shell/Passwords.h"
#include "shell/Startup.h"
#include "shell/UnSenha.h"
#include "shell/UnitMensagem.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "support/TestRows.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <type_traits>
#include <variant>

namespace startup_test {

// The shared globals as a new run has them.
inline void ResetRun() {
    ClearProgramTermination();
    LoginName.clear();
    LoginMaster.clear();
    LoginRights = 0;
    CurrentRights = 0;
    OperatorName.clear();
    OperatorMaster.clear();
    AuthoriserName.clear();
    AuthoriserMaster.clear();
    CompanyName.clear();
    CompanyAddress.clear();
    CompanyCity.clear();
    CompanyState.clear();
    CompanyCnpj.clear();
    CompanyStateRegistration.clear();
    TerminalNumber = QStringLiteral("01");
    PrinterKind = QStringLiteral("0");
    NormalPitch = QByteArray(1, '\x12');
    BorderColor = kDefaultThemeColor;
    BackgroundColor = LightenColor(kDefaultThemeColor, 80);
    TitleColor = kDefaultThemeColor;
    MenuAccent = QStringLiteral("rcsaBlue");
}

using support::InsertUser;
using support::MessageRecorder;

// While it lives, runs `act` once on every window of class T that shows
// (the action may open further modal windows; it is not re-entered).
template <class T>
class Responder {
public:
    explicit Responder(std::function<void(T *)> act) : act_(std::move(act)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this]() {
            if (running_)
                return;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                T *t = qobject_cast<T *>(w);
                if (!t || !t->isVisible())
                    continue;
                bool seen = false;
                for (const QPointer<T> &p : handled_)
                    seen = seen || p == t;
                if (seen)
                    continue;
                handled_ << QPointer<T>(t);
                ++shown;
                running_ = true;
                act_(t);
                running_ = false;
                return;
            }
        });
        timer_.start();
    }
    int shown = 0;

private:
    std::function<void(T *)> act_;
    QList<QPointer<T>> handled_;
    bool running_ = false;
    // Answering windows of a class a message is, it answers messages.
    [[no_unique_address]] std::conditional_t<std::is_base_of_v<T, TFormMensagem>, support::AnswersMessages,
                                             std::monostate> answers_;
    QTimer timer_;
};

// Lets events run until the condition holds (or the test has failed): what
// the program does by itself, a support::WaitUntil (failing the test at its
// bound, 45 s, at the line of the call).
inline bool WaitFor(const std::function<bool()> &condition,
                    const std::source_location &where = std::source_location::current()) {
    (void)support::WaitUntil(condition, nullptr, where);
    return condition();
}

// Types a name and a password the way an operator does: the name, Enter, the
// password, Enter (which presses "Entrar").
inline void TypeLogin(TFormProtecao *f, const QString &name, const QString &password) {
    f->EditNome->clear();
    f->EditSenha->clear();
    QTest::keyClicks(f->EditNome, name);
    QTest::keyClick(f->EditNome, Qt::Key_Return);
    QTest::keyClicks(f->EditSenha, password);
    QTest::keyClick(f->EditSenha, Qt::Key_Return);
}

// Types the first master user's name and password (twice) into its window
// (TFormPrimeiroUsuario, whose header is left to the tests that drive it) the
// way a user does, Enter after each; the last Enter presses "Confirmar".
template <class FirstUserWindow>
void TypeFirstUser(FirstUserWindow *f, const QString &name, const QString &password, const QString &again) {
    f->EditNome->clear();
    f->EditSenha->clear();
    f->EditConfirma->clear();
    QTest::keyClicks(f->EditNome, name);
    QTest::keyClick(f->EditNome, Qt::Key_Return);
    QTest::keyClicks(f->EditSenha, password);
    QTest::keyClick(f->EditSenha, Qt::Key_Return);
    QTest::keyClicks(f->EditConfirma, again);
    QTest::keyClick(f->EditConfirma, Qt::Key_Return);
}

} // namespace startup_test
