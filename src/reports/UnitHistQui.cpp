/*
 * Operator log report: the constructor asks the summary question once, and Preview reads the log
 * entries with that choice, builds the pages from the company block and shows them in the preview
 * window.
 */
#include "reports/UnitHistQui.h"

#include "reportkit/engine/TFormPreview.h"
#include "shell/UnitLogon.h"
#include "shell/UnitMensagem.h"

#include <QWidget>

// Only an answer equal to S selects the summary; any other answer gives all entries.
TFormHistQui::TFormHistQui(QWidget *parent) : QObject(parent), parent_(parent) {
    summary_ = AskUser(QStringLiteral("ATENÇÃO"), QStringLiteral("Imprimir Relatório de LOGs resumido "),
                       QStringLiteral("S")) == QStringLiteral("S");
}

void TFormHistQui::Preview() {
    fb::Attachment &att = Logon()->Connection();
    std::vector<reports::LogEntry> entries = reports::LogEntries(att, summary_);
    report::Form<reports::LogEntry> form = reports::LogPages(report::ReadCompany(att));
    report::TFormPreview::PreviewSource(
        parent_, std::move(form.definition),
        form.columns.source(std::make_shared<const std::vector<reports::LogEntry>>(std::move(entries))));
}

namespace reports {

// Runs the question, then the preview.
void OperatorLogCommand(QWidget *parent) {
    TFormHistQui log(parent);
    log.Preview();
}

} // namespace reports
