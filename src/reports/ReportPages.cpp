/*
 * Reads the page-header company block from the first EMPRESA row and passes laid-out page reports
 * on to the modal preview.
 */
#include "reports/ReportPages.h"

#include "reports/ReportText.h"
#include "reports/engine/TFormPreview.h"

namespace reports {

report::Company ReadCompany(fb::Attachment &att) {
    const fb::Result r =
        ReadRows(att, QStringLiteral("select first 1 empresa, endereco, cidade, estado, cnpj from empresa"));
    report::Company c;
    // With no EMPRESA row the default Company is returned, so the headers print empty texts and no
    // error is raised.
    if (r.rows.isEmpty())
        return c;
    const auto &row = r.rows.first();
    c.empresa = row.value(0).toString();
    c.endereco = row.value(1).toString();
    c.cidade = row.value(2).toString();
    c.estado = row.value(3).toString();
    c.cnpj = row.value(4).toString();
    return c;
}

void ShowPages(QWidget *parent, report::Definition definition, report::Rows rows) {
    report::TFormPreview::Preview(parent, std::move(definition), std::move(rows));
}

} // namespace reports
