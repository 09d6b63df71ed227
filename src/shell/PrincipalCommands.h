#pragma once
// The buttons of the main window's ribbon, one row each: the tab and group it
// sits in, its caption and icon, the guard it passes and what it does once
// the guard lets it run.
//
// A button whose window is not in the program yet has no opener: it shows,
// disabled. Building that window enables it by giving its row the opener,
// for example Modal<TFormProd>(principal) in PrincipalCommands.cpp.
#include "shell/UnitAcessos.h"

#include <QString>
#include <functional>
#include <vector>

class TPrincipal;

// How a command is allowed (see UnitAcessos.h for the patterns).
struct CommandGuard {
    bool guarded = false;  // false: the command acts at once, for anybody
    GuardPattern pattern = GuardPattern::OwnRightElsePrompt;
    int bit = 0;           // the rights bit for patterns 1, 2, 5 and 6; 0 otherwise
    QString refusal = kNotAuthorisedText;
};

struct PrincipalCommand {
    QString tab;
    QString group;
    QString caption;         // exactly as the button shows it
    QString icon;            // a name of the icon theme
    CommandGuard guard;
    QString opens;           // the window it opens (class name); empty when it opens none
    std::function<void()> opener;  // what it does after the guard; empty: not available yet
};

// The ribbon's commands in ribbon order: tab by tab, group by group, button by
// button; the exit button closes every tab. The openers act on the principal.
std::vector<PrincipalCommand> PrincipalCommands(TPrincipal *principal);

// Runs the command as a press of its button: nothing when it has no opener;
// otherwise its guard, and its opener when the guard lets it. The guard's
// authorisation stays in force while the opener runs and ends with it.
// Answers true when the opener ran.
bool RunPrincipalCommand(const PrincipalCommand &command);
