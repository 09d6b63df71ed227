// Enter in the delivery windows (see EnterKeys.h).
#include "EnterKeys.h"

namespace enterkeys {

Family DeliveryWindows() {
    return {};
}

} // namespace enterkeys
