/*
 * Lists the latest closed sales and reprints one of them. FormCreate fills the RowsModel TabRecarq
 * once, at construction, with the rows closing::LatestClosedSales returns for a count of 100.
 * Choosing a row copies its receipt number and date into the two fields, which can also be typed.
 * BitBtn2Click asks closing::ClosedSaleReprint for that receipt's lines by number and date, copies
 * them into a new TicketBuffer, routes it to the pre-bill destination of setup.INI, and returns
 * the lines.
 */
#include "closing/UnitVisComFec.h"

#include "platform/NumberText.h"
#include "shell/DateField.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/RowsModel.h"
#include "shell/TicketBuffer.h"
#include "shell/UnitLogon.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

constexpr int kWidth = 620;
constexpr int kHeight = 560;
constexpr int kTitleHeight = 41;
constexpr int kBottomHeight = 100;

fb::Result ListRows(const QVector<closing::ClosedSale> &sales) {
    // These field names must match the ones the RowsModel columns and ChooseRow look up. ID is
    // fetched but has no visible column. A sale without valor gives a null VALOR, which shows as
    // blank.
    return RowsOf({"CAIXA", "NFISCAL", "COMANDA", "DATA", "VALOR", "ID"}, sales, [](const closing::ClosedSale &s) {
        return QVariantList{s.caixa, s.nota, s.comanda, s.data,
                            s.valor ? QVariant(s.valor->toDouble()) : QVariant(), s.id};
    });
}

} // namespace

TFormVisComFec::TFormVisComFec(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormVisComFec", QStringLiteral(".: Visualiza Comandas ja fechadas :."),
                         QStringLiteral("Visualiza Comandas ja fechadas"), QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    const QRect &body = themed.body;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    // Each column maps a result field to a header; NFISCAL is headed "CUPOM". DATA and VALOR have
    // formatters that turn null into empty text.
    TabRecarq = new RowsModel({{QStringLiteral("CAIXA"), QStringLiteral("Caixa"), 0, {}, right},
                               {QStringLiteral("NFISCAL"), QStringLiteral("CUPOM"), 0, {}, right},
                               {QStringLiteral("COMANDA"), QStringLiteral("Comanda"), 0, {}, right},
                               {QStringLiteral("DATA"), QStringLiteral("Data       ."), 0,
                                [](const QVariant &v) { return v.isNull() ? QString() : DateToStr(v.toDate()); }},
                               {QStringLiteral("VALOR"), QStringLiteral("Valor       ."), 0,
                                [](const QVariant &v) {
                                    return v.isNull() ? QString() : FormatFloat(QStringLiteral("0.00"), v.toDouble());
                                },
                                right}},
                              this);
    // The grid fills the body above the 100-pixel bottom panel.
    DBGrid1 = ReadOnlyList(Panel1, "DBGrid1", AboveBottomBar(body, kBottomHeight), TabRecarq);
    DBGrid1->setFont(PixelFont(14));

    Panel3 = FilledPanel(Panel1, "Panel3", BottomBarRect(body, kBottomHeight));
    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Entre com o Numero da Nota/Cupom"), QRect(12, 6, 260, 22));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(12, 30, 160, 28));
    // The date under the number: the number's caption takes the width.
    Label2 = MakeLabel(Panel3, "Label2", QStringLiteral("Data"), QRect(12, 66, 44, 22));
    // The kit's date field: typed as every date of the program is.
    MaskEdit1 = Child<DateField>(Panel3, "MaskEdit1", QRect(60, 63, 112, 28));
    for (QLabel *l : {Label1, Label2})
        l->setFont(PixelFont(13, true));
    for (QLineEdit *e : {Edit1, MaskEdit1})
        e->setFont(PixelFont(16, true));
    Label1->setBuddy(Edit1);
    Label2->setBuddy(MaskEdit1);
    BitBtn2 = MakeButton<QPushButton>(Panel3, "BitBtn2", QStringLiteral("&Confirmar"),
                                      QRect(Panel3->width() - 312, 50, 150, 40), "document-print");
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("&Retornar"),
                                      QRect(Panel3->width() - 156, 50, 150, 40), "go-previous");
    for (QPushButton *b : {BitBtn1, BitBtn2}) {
        b->setFont(PixelFont(13, true));
        b->setAutoDefault(false);
    }

    // Enter in the number field jumps to Confirmar, skipping the date.
    OnEnter(Edit1, [this] { BitBtn2->setFocus(Qt::TabFocusReason); });
    // Enter, a click and a double click all call ChooseRow with the row under focus.
    OnEnter(DBGrid1, [this] { ChooseRow(DBGrid1->currentIndex().row()); });
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex &i) { ChooseRow(i.row()); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { ChooseRow(i.row()); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TFormVisComFec::BitBtn1Click);

    FormCreate();
}

void TFormVisComFec::FormCreate() {
    // Cleared before the guarded fill, so a database error leaves the grid empty after the error
    // is shown.
    TabRecarq->Clear();
    msg::Guarded(this, [&] { TabRecarq->Fill(ListRows(closing::LatestClosedSales(DataConnection(), 100))); });
}

void TFormVisComFec::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Columns are fitted on each show, when the rows loaded in FormCreate are already there.
    FitGridColumns(DBGrid1);
    ApplyTheme(Panel1, {Panel3}, Panel2);
    CenterOnMainWindow(this);
}

void TFormVisComFec::ChooseRow(int row) {
    // This rejects -1, which the grid gives when it has no current index, and any row past the
    // end.
    if (row < 0 || row >= TabRecarq->rowCount())
        return;
    Edit1->setText(TabRecarq->Text(row, QStringLiteral("NFISCAL")));
    // The stored date is re-formatted through DateToStr to the text the date field holds.
    MaskEdit1->setText(DateToStr(TabRecarq->Value(row, QStringLiteral("DATA")).toDate()));
}

QStringList TFormVisComFec::BitBtn2Click() {
    QStringList lines;
    // On a database error, an empty list is returned and nothing is printed.
    if (!msg::Guarded(this, [&] {
            lines = closing::ClosedSaleReprint(DataConnection(), Edit1->text(), MaskEdit1->text());
        }))
        return {};
    TicketBuffer buffer;
    for (const QString &l : lines)
        buffer.add(l);
    RouteOptions options;
    options.portasLine = portasini::PreBill;
    options.pitch = PitchBytes(SetupLine(8));
    options.parent = this;
    RouteTicket(buffer, SetupLine(setupini::PreBillDestination), options);
    return lines;
}

void TFormVisComFec::BitBtn1Click() { reject(); }
