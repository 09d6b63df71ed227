#pragma once
// The command tables of the main window's ribbon and of the order screen's
// ribbon, and the hand-offs between subsystems that only the application
// layer may wire (it alone knows every subsystem's windows).
//
// A row whose window is not in the program yet has no opener: its button
// shows, disabled. Building that window enables it by giving its row the
// opener, for example Modal<TFormDesp>(&screen) in Commands.cpp.
#include "shell/Actions.h"

#include <vector>

class TFormBalcao;
class TPrincipal;

// The main window's commands in ribbon order: tab by tab, group by group,
// button by button; the exit button closes every tab.
std::vector<Command> PrincipalCommands(TPrincipal &principal);

// The order screen's commands in ribbon order; each row carries the
// button's component name (dxBarLargeButton...).
std::vector<Command> OrderScreenCommands(TFormBalcao &screen);

// Hands both tables, the restricted starts and the order screen's F5 and F9
// to the windows made from now on. The program block calls it before the
// main window is made; so does every test program.
void InstallCommandTables();
