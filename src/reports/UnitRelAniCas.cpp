/*
 * Lists customers' birthdays or wedding anniversaries within a period. The constructor adds the
 * two period date fields and a two-choice option whose index picks the celebration. Build checks
 * both dates and reads the lines once on the window's connection. When there are none, it warns
 * and stops. Otherwise it hands Run a job whose reader returns those lines and whose page builder
 * lays them out for the chosen kind and period.
 */
#include "reports/UnitRelAniCas.h"

#include "shell/DateField.h"
#include "shell/FormKit.h"
#include "shell/Messages.h"
#include "shell/UnitMensagem.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace reports;

TFormRelAniCas::TFormRelAniCas(QWidget *parent)
    : ReportFrame(parent, "FormRelAniCas", QStringLiteral(".: Relatório Aniversariantes / Casamentos Clientes :."),
                  QStringLiteral("Listagem Aniversariantes"), QSize(520, 280)) {
    period_ = AddDateFields(QStringLiteral("Periodo "), 20, "MaskEdit1", "MaskEdit2");
    MaskEdit1 = period_.fromField;
    MaskEdit2 = period_.toField;
    RadioGroup1 = AddOutputOption(68, QStringLiteral("0 - Aniversariantes"), QStringLiteral("0 - casamentos"));
    RadioGroup1.group->setTitle(QStringLiteral("| Tipos de Comemorações |"));
    BitBtn2->setText(QStringLiteral("Imprimir"));
    BitBtn3->setText(QStringLiteral("Retornar"));
    ChainEnter({MaskEdit1, MaskEdit2});
}

Celebration TFormRelAniCas::Which() const {
    // Index 1 means weddings; any other index means birthdays.
    return RadioGroup1.itemIndex() == 1 ? Celebration::Wedding : Celebration::Birthday;
}

void TFormRelAniCas::Build() {
    const QDate from = period_.from(), to = period_.to();
    if (!from.isValid() || !to.isValid()) {
        msg::Warn(BadDateMessage());
        (from.isValid() ? MaskEdit2 : MaskEdit1)->setFocus();
        return;
    }
    const Celebration which = Which();
    std::vector<CelebrationLine> lines = CelebrationLines(Connection(), which, from, to);
    if (lines.empty()) {
        AskUser(QStringLiteral("ATENÇÃO"), QStringLiteral("       Não Existe Aniversariante neste dia       "),
                QStringLiteral("1"));
        return;
    }
    ReportJob<CelebrationLine> job;
    // The lines are moved into a shared_ptr so the copyable job function can hold them. The reader
    // moves them out, so a second call would not get them again.
    auto rows = std::make_shared<std::vector<CelebrationLine>>(std::move(lines));
    job.read = [rows](fb::Attachment &, const ProgressFn &) { return std::move(*rows); };
    job.pages = [which, from, to](const report::Company &company) {
        return CelebrationPages(company, which, from, to);
    };
    Run(job);
}
