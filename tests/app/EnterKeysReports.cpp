// Enter in the reports windows (see EnterKeys.h).
#include "EnterKeys.h"

namespace enterkeys {

Family ReportWindows() {
    return {};
}

} // namespace enterkeys
