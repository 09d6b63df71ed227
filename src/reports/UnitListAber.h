#pragma once
// The cash listings of a range of cash periods, each as roll text in the
// preview or as an A4 page report; the window closes once it is out:
//   TFormListAber  ": Listagem Abertura de Caixa :"  the opening cash of each
//                  cash period (CONTDATA), by date;
//   TFormListSang  ":: Listagem de Sangrias / Reforços ::"  the withdrawals
//                  and reinforcements (SANGRIA) with the business date of
//                  their cash period, by cash period and entry.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "reportkit/ReportFrame.h"
#include "reportkit/engine/Columns.h"
#include "shell/TicketBuffer.h"

#include <QDate>
#include <QString>
#include <vector>

namespace reports {

struct OpeningLine {
    QDate data;
    int caixa = 0;
    Money abertura;
};
std::vector<OpeningLine> OpeningLines(fb::Attachment &att, const QString &from, const QString &to);
void ComposeOpenings(TicketBuffer &text, const std::vector<OpeningLine> &lines);
report::Form<OpeningLine> OpeningPages(const report::Company &company, const QString &from, const QString &to);

struct DrawerMoveLine {
    int caixa = 0;
    QDate data;          // of the cash period; invalid when it has no CONTDATA row
    int terminal = 0;
    QString historico;
    bool withdrawal = false;  // DC "1"; anything else is a reinforcement
    Money valor;
    Money sangria() const { return withdrawal ? valor : Money(); }
    Money reforco() const { return withdrawal ? Money() : valor; }
};
std::vector<DrawerMoveLine> DrawerMoveLines(fb::Attachment &att, const QString &from, const QString &to);
void ComposeDrawerMoves(TicketBuffer &text, const std::vector<DrawerMoveLine> &lines);
report::Form<DrawerMoveLine> DrawerMovePages(const report::Company &company, const QString &from, const QString &to);

} // namespace reports

class TFormListAber : public reports::CashRangeReport {
    Q_OBJECT
public:
    explicit TFormListAber(QWidget *parent = nullptr);
    void Build() override;
};

class TFormListSang : public reports::CashRangeReport {
    Q_OBJECT
public:
    explicit TFormListSang(QWidget *parent = nullptr);
    void Build() override;
};
