#pragma once
// The preview the page reports of the report windows are shown in.
#include "platform/FbClient.h"
#include "reportkit/engine/Report.h"

class QWidget;

namespace reports {

// Shows the laid-out report in the report preview, modal.
void ShowPages(QWidget *parent, report::Definition definition, report::Rows rows);

} // namespace reports
