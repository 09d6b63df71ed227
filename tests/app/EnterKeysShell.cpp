// Enter in the shell windows (see EnterKeys.h).
#include "EnterKeys.h"

namespace enterkeys {

Family ShellWindows() {
    return {};
}

} // namespace enterkeys
