#pragma once
// Rights of commands: the supervisor prompt "Acesso Restrito" (TFormAcessos)
// and the guards with which commands test rights before they run.
//
// ---------------------------------------------------------------------------
// How a command guards itself (one line per command)
// ---------------------------------------------------------------------------
//
//     if (auto allowed = Guard(GuardPattern::OwnRightElsePrompt, 8)) {
//         ... the command: open its window, write its rows ...
//     }   // the command ends here: the rights in force go back to the
//         // logged-in user's
//
// Guard() decides (prompting when its pattern says so), shows the refusal
// text when it refuses, and returns an AuthorisationScope that converts to
// true when the command may run. Keep the returned object alive for the whole
// command, as above: while it lives, a supervisor's authorisation is in force
// (CurrentRights, AuthoriserName and AuthoriserMaster hold the authoriser's
// mask, NOME and MASTER, which the command may read, for example to record who
// authorised it). When it is destroyed - at the end of the if, on return, or
// when an exception passes - CurrentRights, AuthoriserName and
// AuthoriserMaster return to LoginRights, OperatorName and OperatorMaster, so
// one approval never stays open on the workstation. A scope opened inside
// another (a guarded command run from a window that a guarded command opened)
// gives back the values in force when it began.
//
// A refused command must do nothing else; an early return works too:
//
//     auto allowed = Guard(GuardPattern::PromptForMaster, 0);
//     if (!allowed) return;
//     ... the command ...
//
// The seven patterns (bit = a rights bit of the users window, 1 .. 131072):
//
//   OwnRightElsePrompt (1)       bit set in LoginRights: runs at once, no prompt.
//                                Otherwise CurrentRights := 0, prompt, runs when
//                                the authoriser's mask has the bit.
//   PromptForRight (2)           always prompts (CurrentRights := 0,
//                                AuthoriserMaster := "N"); runs when the
//                                authoriser's mask has the bit.
//   WaiverElsePromptForRight (3) optionBit set in OptionMaskB (EMPRESA.SCC4, the
//                                "Não Solicitar Senha em" options): runs at
//                                once; otherwise as pattern 2. Pass the option
//                                bit as the fourth argument.
//   PromptForMaster (4)          always prompts (CurrentRights := 0,
//                                AuthoriserMaster := "N"); runs when the
//                                authoriser is a master (MASTER "S"). bit unused.
//   MasterElseRightsInForce (5)  no prompt: runs when OperatorMaster is "S", else
//                                when CurrentRights has the bit.
//   RightsInForce (6)            no prompt: runs when CurrentRights has the bit.
//   LoggedInMaster (7)           no prompt: runs when OperatorMaster is "S".
//                                bit unused.
//
// Outside a guarded command CurrentRights equals LoginRights, so patterns 5
// and 6 test the logged-in user's own rights.
//
// Refusal texts: the main window's commands use the default,
// kNotAuthorisedText ("     Usuario não autorizado      "). The order screen's
// commands pass their own text. kSilentRefusal refuses without a message.
// Refusals are shown with msg::Warn (title "ATENÇÃO", one Ok button).
//
//     Guard(GuardPattern::WaiverElsePromptForRight, 4096,
//           QStringLiteral("|    Acesso não autorizado...     |"), 4)
//
// Gates that the seven patterns do not cover (a second MASTER value, a master
// or a right, a refusal without message) open the scope themselves and use
// its building blocks:
//
//     AuthorisationScope allowed;              // the command begins
//     allowed.Prompt();                        // CurrentRights 0, AuthoriserMaster "N", prompt
//     if (!allowed.Decide(AuthoriserMaster == "S" || HasRight(CurrentRights, 131072) == "S"))
//         return;                              // refused (message shown)
//     ... the command ...
//
// After the login, the start-up calls RestoreLoggedInRights() once so that
// the rights in force are the new operator's.
// ---------------------------------------------------------------------------
#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QShowEvent;
class QToolButton;

enum class GuardPattern {
    OwnRightElsePrompt = 1,
    PromptForRight = 2,
    WaiverElsePromptForRight = 3,
    PromptForMaster = 4,
    MasterElseRightsInForce = 5,
    RightsInForce = 6,
    LoggedInMaster = 7,
};

// The main window's refusal text (five blanks before, six after).
inline const QString kNotAuthorisedText = QStringLiteral("     Usuario não autorizado      ");
// Refuses without showing anything.
inline const QString kSilentRefusal;

// The life of one guarded command; see above. Not copyable; moving it hands
// the command over (the moved-from object restores nothing).
class [[nodiscard]] AuthorisationScope {
public:
    AuthorisationScope();
    ~AuthorisationScope();
    AuthorisationScope(AuthorisationScope &&other) noexcept;
    AuthorisationScope(const AuthorisationScope &) = delete;
    AuthorisationScope &operator=(const AuthorisationScope &) = delete;
    AuthorisationScope &operator=(AuthorisationScope &&) = delete;

    // True when the command may run.
    explicit operator bool() const { return allowed_; }
    bool Allowed() const { return allowed_; }

    // Sets CurrentRights to 0 and AuthoriserMaster to "N", then shows the
    // supervisor prompt. True when a user passed it (the rights in force are
    // then that user's).
    bool Prompt();
    // Records the decision; a refusal shows the text (nothing for an empty
    // text). Answers the decision.
    bool Decide(bool allowed, const QString &refusal = kNotAuthorisedText);

private:
    bool active_ = true;
    bool outermost_ = true;
    bool allowed_ = false;
    int savedRights_ = 0;
    QString savedName_;
    QString savedMaster_;
};

// Runs the pattern's test; see above. optionBit serves pattern 3 only.
AuthorisationScope Guard(GuardPattern pattern, int bit, const QString &refusal = kNotAuthorisedText,
                         int optionBit = 0);

// Creates the supervisor prompt, shows it modally and frees it. True when a
// user passed it. Sets nothing before showing it (see AuthorisationScope::Prompt).
bool PromptSupervisor();

// The rights in force become the logged-in user's: CurrentRights :=
// LoginRights, AuthoriserName := OperatorName, AuthoriserMaster := OperatorMaster.
void RestoreLoggedInRights();

// The supervisor prompt. Creating it empties AuthoriserName and sets
// CurrentRights to 0; a user who passes it leaves his NOME, MASTER and SISTEMA
// in AuthoriserName, AuthoriserMaster and CurrentRights. Commands use Guard()
// rather than this class.
class TFormAcessos : public QDialog {
    Q_OBJECT
public:
    explicit TFormAcessos(QWidget *parent = nullptr);

    // Wrong pairs allowed in one opening: the last one closes the prompt
    // without an authorisation.
    static constexpr int kMaxAttempts = 4;

    QFrame *Panel3;          // the frame
    QLabel *Panel7;          // title "Acesso Restrito"
    QFrame *Panel2;          // the body
    QLabel *Label8;
    QLabel *Label1;          // "USUÁRIO"
    QLineEdit *EditNome;
    QLabel *Label4;          // "SENHA"
    QLineEdit *EditSenha;
    QToolButton *SpeedButton2;  // "Cancela"
    QToolButton *SpeedButton1;  // "&Confirma"

    // True once a user has passed the prompt.
    bool Passed() const { return passed_; }
    // Wrong pairs typed so far in this opening.
    int FailedAttempts() const { return failures_; }

    void FormShow();
    void SpeedButton1Click();
    void SpeedButton2Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool passed_ = false;
    int failures_ = 0;
};
