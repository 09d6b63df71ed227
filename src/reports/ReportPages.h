#pragma once
// What the page reports of the report windows share: the company block read
// from the EMPRESA row, and the preview they are shown in.
#include "platform/FbClient.h"
#include "reports/engine/Report.h"

class QWidget;

namespace reports {

// The company of the page headers (the one EMPRESA row; empty texts when
// there is none). Database errors reach the caller as fb::Error.
report::Company ReadCompany(fb::Attachment &att);

// Shows the laid-out report in the report preview, modal.
void ShowPages(QWidget *parent, report::Definition definition, report::Rows rows);

} // namespace reports
