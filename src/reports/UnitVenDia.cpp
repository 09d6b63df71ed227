#include "reports/UnitVenDia.h"

#include "platform/NumberText.h"
#include "reports/PaymentFormList.h"
#include "reports/ReportText.h"
#include "reports/engine/TFormPreview.h"
#include "shell/FormKit.h"
#include "shell/UnitLogon.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace reports {

std::vector<NoteSale> SalesByNote(fb::Attachment &att, int caixa) {
    // Sorted here rather than by the database, so that the cash period index
    // alone finds the rows instead of a walk along the sale-number index.
    const fb::Result r = ReadRows(att, QStringLiteral("select ID, NOTA, DATA, CLIENTE, VENDEDOR, VALOR from FATURA "
                                                      "where CAIXA = ?"),
                                  {caixa});
    std::vector<std::pair<qint64, NoteSale>> keyed;
    for (const auto &row : r.rows) {
        NoteSale s;
        s.nota = row.value(1).toLongLong();
        s.data = row.value(2).toDate();
        s.cliente = row.value(3).toString();
        s.vendedor = row.value(4);
        s.valor = row.value(5).isNull() ? Money() : Money::fromDouble(row.value(5).toDouble());
        keyed.push_back({row.value(0).toLongLong(), s});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        return a.second.nota != b.second.nota ? a.second.nota < b.second.nota : a.first < b.first;
    });
    std::vector<NoteSale> out;
    for (auto &k : keyed)
        out.push_back(k.second);
    return out;
}

report::Rows SalesByNoteRows(const std::vector<NoteSale> &sales) {
    report::Rows out;
    for (const NoteSale &s : sales)
        out.push_back({s.nota, s.data, s.cliente, s.vendedor, report::MoneyCell(s.valor)});
    return out;
}

} // namespace reports

report::Definition TFormVenDiaQui::Layout(const report::Company &company, const QString &periodLabel) {
    using namespace report;
    Definition d;
    d.title = QStringLiteral("RELATÓRIO DE VENDA");
    d.paper = Paper::Letter;
    d.columns = {{QStringLiteral("Nota"), ColumnType::Integer, QString()},
                 {QStringLiteral("Data"), ColumnType::Date, QStringLiteral("dd/MM/yyyy")},
                 {QStringLiteral("Cliente"), ColumnType::Text, QString()},
                 {QStringLiteral("Vendedor"), ColumnType::Integer, QString()},
                 {QStringLiteral("Valor"), ColumnType::Money, QStringLiteral("0.00")}};
    d.pageHeader = CompanyHeader(d.title, company, periodLabel);
    AddTable(d, {{QStringLiteral("NOTA"), QStringLiteral("Nota"), 22},
                 {QStringLiteral("DATA"), QStringLiteral("Data"), 24},
                 {QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 80},
                 {QStringLiteral("VENDEDOR"), QStringLiteral("Vendedor"), 30, Align::Right},
                 {QStringLiteral("VALOR"), QStringLiteral("Valor"), 30, Align::Right}});
    Font bold;
    bold.bold = true;
    // The value column starts after 22 + 24 + 80 + 30 mm and four 2 mm gaps.
    d.summary = {10,
                 {HLine(0, 0.5, 195.9), Text({130, 2, 30, 4}, QStringLiteral("Total"), Align::Left, bold),
                  Computed({164, 2, 30, 4},
                           [](const Scope &s) { return FormatMoney(QStringLiteral("0.00"), s.reportMoney(QStringLiteral("Valor"))); },
                           Align::Right, bold)}};
    return d;
}

using namespace reports;

TFormVenDia::TFormVenDia(QWidget *parent)
    : ReportFrame(parent, "FormVenDia", QStringLiteral("Relatorio de venda por nota"),
                  QStringLiteral("Relatório venda p/nota"), QSize(520, 230)) {
    QLabel *heading = MakeLabel(Panel1, "Label3", QStringLiteral("Venda do Dia / Por nota"),
                                QRect(12, 8, Panel1->width() - 24, 24));
    heading->setFont(PixelFont(14, true));
    const CashRange cash =
        AddCashRange(QStringLiteral("Caixa Numero"), 44, "Edit1", nullptr, "SpeedButton1", nullptr, true);
    Edit1 = cash.from;
    SpeedButton1 = cash.pickFrom;
    ChainEnter({Edit1});
}

void TFormVenDia::Build() {
    const int caixa = payreports::CashNumberOf(Edit1->text());
    fb::Attachment &att = Logon()->Connection();
    std::vector<NoteSale> sales;
    try {
        sales = SalesByNote(att, caixa);
    } catch (const MoneyOverflow &e) {
        throw ConversionError(e.userMessage());
    }
    report::PreviewOptions options;
    options.zoom = report::Zoom::WholePage;
    report::TFormPreview::Preview(this,
                                  TFormVenDiaQui::Layout(report::ReadCompany(att),
                                                         QStringLiteral("Caixa de Numero.:") + Edit1->text()),
                                  SalesByNoteRows(sales), options);
}
