/*
 * Hands a page report's definition and rows to the preview window opened over `parent`.
 */
#include "reportkit/ReportPages.h"

#include "reportkit/engine/TFormPreview.h"

namespace reports {

void ShowPages(QWidget *parent, report::Definition definition, report::Rows rows) {
    report::TFormPreview::Preview(parent, std::move(definition), std::move(rows));
}

} // namespace reports
