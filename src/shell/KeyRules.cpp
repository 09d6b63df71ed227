#include "shell/KeyRules.h"

#include "shell/EnterRule.h"
#include "shell/EntrySelection.h"
#include "shell/EscapeRule.h"
#include "shell/ListTabRule.h"
#include "shell/ModifiedKeyRule.h"
#include "shell/OpeningFocus.h"
#include "shell/StorableText.h"

void InstallKeyRules() {
    InstallEnterRule();
    InstallEscapeRule();
    InstallEntrySelection();
    InstallListTabRule();
    InstallOpeningFocus();
    InstallModifiedKeyRule();
    InstallStorableTextRule();
}
