#pragma once
// What a user can set going from a window: one action wrapper, the rows of a
// command table (caption, icon, guard, opener) and the ribbon that shows such
// a table. The main window and the order screen both show their commands
// through CommandRibbon; the application layer builds the tables, since only
// it knows every subsystem's windows.
//
//     std::vector<Command> rows = {
//         {"Caixa", "Relatorios", "Sangria Reforço de Caixa", "go-up", Pattern(2, 32, M1), "TFormSangria",
//          [&] { closing::SangriaCommand(&screen); }, "dxBarLargeButton241"},
//     };
//     commands->Build(ribbon, rows);   // a row without an opener shows disabled
#include "shell/UnitAcessos.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class Ribbon;
class RibbonButton;

// Runs the action. A refusal that escapes it shows its own message, a figure
// out of range the money message; an fb::Error or any other exception is
// shown as a Portuguese message naming `what` (a database failure under
// "Banco de Dados", anything else under "ERRO"). Either way it goes no
// further: the window and the program stay as they are. Answers true when
// the action ended normally.
bool RunAction(const QString &what, const std::function<void()> &action);

// The message RunAction shows for an unexpected failure of `what`.
QString ActionFailureText(const QString &what, const QString &reason);

// How a command is allowed (see UnitAcessos.h for the patterns).
struct CommandGuard {
    bool guarded = false;  // false: the command acts at once, for anybody
    GuardPattern pattern = GuardPattern::OwnRightElsePrompt;
    int bit = 0;           // the rights bit for patterns 1, 2, 3, 5 and 6; 0 otherwise
    QString refusal = kNotAuthorisedText;
    int optionBit = 0;     // pattern 3: the option bit that waives the prompt
};

// No guard: the command acts at once.
CommandGuard NoGuard();
// Guard pattern 1 to 7 with its rights bit (patterns 4 and 7 take none) and
// the refusal shown.
CommandGuard GuardBy(int pattern, int bit = 0, const QString &refusal = kNotAuthorisedText, int optionBit = 0);

// One button of a ribbon.
struct Command {
    QString tab;
    QString group;
    QString caption;         // exactly as the button shows it
    QString icon;            // a name of the icon theme
    CommandGuard guard;
    QString opens;           // the window it opens (class name); empty when it opens none
    std::function<void()> opener;  // what it does after the guard; empty: not available yet
    QString name;            // the button's component name, when it has one
};

// Runs the command as a press of its button: nothing when it has no opener;
// otherwise its guard, and its opener (through RunAction) when the guard lets
// it. The guard's authorisation stays in force while the opener runs and ends
// with it. Answers true when the opener ran.
bool RunCommand(const Command &command);

// A command table shown on a ribbon: tabs, groups and buttons in table order,
// each button running its row. A row without an opener is disabled.
class CommandRibbon : public QObject {
    Q_OBJECT
public:
    explicit CommandRibbon(QObject *parent = nullptr);

    // Fills the (empty) ribbon with the rows.
    void Build(Ribbon *ribbon, std::vector<Command> rows);

    const std::vector<Command> &Rows() const { return rows_; }
    // The row with that component name, or with that caption (on that tab,
    // or the first with it when no tab is given); -1 when none.
    int FindByName(const QString &name) const;
    int Find(const QString &caption, const QString &tab = QString()) const;
    RibbonButton *Button(int row) const;

    // A press of the button: nothing when it is disabled; otherwise
    // RunCommand. Answers true when the opener ran.
    bool Click(int row);
    // The row's command whatever its button's state, as a function key runs
    // it (a row without an opener does nothing).
    bool Press(int row);
    // Replaces what the matching rows do after their guard; the button is
    // enabled with an opener and disabled without one. Answers how many
    // rows changed.
    int SetOpener(const QString &caption, std::function<void()> opener, const QString &tab = QString());

private:
    void UpdateButton(std::size_t row);

    std::vector<Command> rows_;
    std::vector<RibbonButton *> buttons_;
};
