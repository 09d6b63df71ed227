// Enter in the orders windows (see EnterKeys.h).
#include "EnterKeys.h"

namespace enterkeys {

Family OrderWindows() {
    return {};
}

} // namespace enterkeys
