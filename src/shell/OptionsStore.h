#pragma once
// The company's operating options in the one EMPRESA row: SCC5
// (OptionMaskA, screen and receipt options), SCC4 (OptionMaskB, operation
// options) and TITULO, the word printed before a tab's label on tickets.
// The system options window reads them when it opens and saves all three at
// once.
#include "platform/FbClient.h"

#include <QString>

namespace options {

// The title used when none is stored or typed.
extern const QString kDefaultTitle;  // "MESA"

struct SystemOptions {
    int maskA = 0;     // SCC5; a null column reads as 0
    int maskB = 0;     // SCC4; a null column reads as 0
    QString title;     // TITULO in upper case; "MESA" when blank
};

// Reads the row (all zero and "MESA" when the table has none). Errors reach
// the caller as fb::Error.
SystemOptions ReadSystemOptions(fb::Attachment &att);

// The title as it is stored: upper case; "MESA" when blank after trimming.
QString StoredTitle(const QString &typed);

// Rewrites the three columns of the row in one transaction (the masks as
// given, the title through StoredTitle). Errors reach the caller as
// fb::Error with nothing written.
void SaveSystemOptions(fb::Attachment &att, const SystemOptions &options);

} // namespace options
