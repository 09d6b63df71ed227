// Enter in the closing windows (see EnterKeys.h).
#include "EnterKeys.h"

namespace enterkeys {

Family ClosingWindows() {
    return {};
}

} // namespace enterkeys
