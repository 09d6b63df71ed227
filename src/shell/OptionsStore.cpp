/*
 * Reads and writes the company's options in the single EMPRESA row, passing the title through
 * StoredTitle in both directions, so a blank title comes back as the default.
 */
#include "shell/OptionsStore.h"
#include "platform/AnsiText.h"
#include "platform/FbReads.h"

namespace options {

const QString kDefaultTitle = QStringLiteral("MESA");

SystemOptions ReadSystemOptions(fb::Attachment &att) {
    const fb::Result r = fb::Read(att, QStringLiteral("select SCC5, SCC4, TITULO from EMPRESA"));
    SystemOptions o;
    if (!r.rows.isEmpty()) {
        const auto &row = r.rows.first();
        o.maskA = row.value(0).toInt();
        o.maskB = row.value(1).toInt();
        o.title = row.value(2).toString();
    }
    // Applied even when no row was read, turning the empty title into the default.
    o.title = StoredTitle(o.title);
    return o;
}

QString StoredTitle(const QString &typed) {
    // Only the blank test trims: ansi::Upper receives the text untrimmed, so surrounding blanks
    // are kept.
    return typed.trimmed().isEmpty() ? kDefaultTitle : ansi::Upper(typed);
}

void SaveSystemOptions(fb::Attachment &att, const SystemOptions &options) {
    fb::Transaction tra(att);
    // EMPRESA holds one row: the statement has no condition.
    att.execute(QStringLiteral("update EMPRESA set TITULO = ?, SCC5 = ?, SCC4 = ?"),
                {StoredTitle(options.title), options.maskA, options.maskB}, &tra);
    tra.commit();
}

} // namespace options
