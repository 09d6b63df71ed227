/*
 * Gives the customer and supplier lists one window, PartyListFrame, whose Build passes a reader
 * and a page layout for its PartyKind to Run. TFormRelCli is its customer form, with one more
 * button that opens the birthday and wedding window.
 */
#include "reports/UnitRelCli.h"

#include "reports/UnitRelAniCas.h"
#include "shell/FormKit.h"

#include <QLabel>
#include <QPushButton>

namespace reports {

PartyListFrame::PartyListFrame(QWidget *parent, PartyKind kind, const char *objectName, const QString &caption,
                               const QString &title, const QString &heading)
    : ReportFrame(parent, objectName, caption, title, QSize(480, 260)), kind_(kind) {
    QLabel *label = MakeLabel(Panel1, "Label1", heading, QRect(12, 12, Panel1->width() - 24, 24));
    label->setFont(PixelFont(15, true));
    label->setAlignment(Qt::AlignCenter);
    closeAfterBuild = true;
}

void PartyListFrame::Build() {
    // kind_ is copied so the lambdas hold the value, not the frame. Only read and pages are set:
    // the job has no text composer.
    const PartyKind kind = kind_;
    ReportJob<PartyLine> job;
    job.read = [kind](fb::Attachment &att, const ProgressFn &) { return PartyLines(att, kind); };
    job.pages = [kind](const report::Company &company) { return PartyListPages(company, kind); };
    Run(job);
}

} // namespace reports

TFormRelCli::TFormRelCli(QWidget *parent)
    : PartyListFrame(parent, reports::PartyKind::Customers, "FormRelCli", QStringLiteral("Relação de clientes"),
                     QStringLiteral("Listagem de clientes"), QStringLiteral("Todos os clientes em ordem de nome")) {
    BtnAniversario = MakeButton<QPushButton>(Panel1, "BtnAniversario", QStringLiteral("Aniversariantes / Casamentos"),
                                             QRect(60, 52, Panel1->width() - 120, 44), "view-calendar-birthday");
    BtnAniversario->setFont(PixelFont(13, true));
    connect(BtnAniversario, &QPushButton::clicked, this, &TFormRelCli::BtnAniversarioClick);
}

void TFormRelCli::BtnAniversarioClick() {
    // A new modal window is made on the stack for each click, so it starts from its defaults and
    // is gone when exec returns.
    TFormRelAniCas form(this);
    form.exec();
}
