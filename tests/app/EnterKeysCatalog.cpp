// Enter in the catalog windows (see EnterKeys.h).
#include "EnterKeys.h"

namespace enterkeys {

Family CatalogWindows() {
    return {};
}

} // namespace enterkeys
