#pragma once
// The program's globals that windows and commands set (options, cash period,
// rights, operator, choices handed between windows), saved when a test or
// fixture starts and put back when it ends, with the logged-in rights.
#include "shell/Globals.h"
#include "shell/UnitAcessos.h"

namespace support {

class SavedGlobals {
public:
    SavedGlobals()
        : a_(OptionMaskA), b_(OptionMaskB), cash_(OpenCashNumber), date_(CashDate), login_(LoginRights),
          current_(CurrentRights), name_(OperatorName), master_(OperatorMaster), code_(SelectedCode),
          picked_(PickedItemText) {}
    ~SavedGlobals() {
        OptionMaskA = a_;
        OptionMaskB = b_;
        OpenCashNumber = cash_;
        CashDate = date_;
        LoginRights = login_;
        CurrentRights = current_;
        OperatorName = name_;
        OperatorMaster = master_;
        SelectedCode = code_;
        PickedItemText = picked_;
        RestoreLoggedInRights();
    }
    SavedGlobals(const SavedGlobals &) = delete;
    SavedGlobals &operator=(const SavedGlobals &) = delete;

private:
    int a_, b_, cash_;
    QString date_;
    int login_, current_;
    QString name_, master_, code_, picked_;
};

// What a picker window hands back (the code chosen, the item's text), saved
// and put back: for a test that opens a picker and nothing else of the globals.
class SavedPick {
public:
    SavedPick() : code_(SelectedCode), text_(PickedItemText) {}
    ~SavedPick() {
        SelectedCode = code_;
        PickedItemText = text_;
    }
    SavedPick(const SavedPick &) = delete;
    SavedPick &operator=(const SavedPick &) = delete;

private:
    QString code_, text_;
};

} // namespace support
