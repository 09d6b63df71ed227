#include "shell/KeyRules.h"

#include "shell/EnterRule.h"
#include "shell/EntrySelection.h"
#include "shell/EscapeRule.h"
#include "shell/ListTabRule.h"
#include "shell/ModifiedKeyRule.h"
#include "shell/OpeningFocus.h"
#include "shell/StorableText.h"

void InstallKeyRules() {
    // The last filter installed sees an event first: the field's own rule
    // sees a paste once the other rules have had their say (a text entered
    // selected whole first).
    InstallStorableTextRule();
    InstallEnterRule();
    InstallEscapeRule();
    InstallEntrySelection();
    InstallListTabRule();
    InstallOpeningFocus();
    InstallModifiedKeyRule();
}
