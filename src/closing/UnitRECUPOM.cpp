/*
 * Lists closed sales in a read-only grid and previews the receipt of the chosen one. The radio
 * buttons choose the 50 latest or all of them; RadioGroup1Click refills Fatura from
 * closing::ListSaleRecords and puts the current index on the last row. Reprint rebuilds a
 * SaleRecord from the current row's values and asks closing::ReceiptReprint for its lines, which
 * BitBtn3Click shows in a modal TFormVisao preview at the reprint font size.
 */
#include "closing/UnitRECUPOM.h"

#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/RowsModel.h"
#include "shell/UnitLogon.h"
#include "shell/UnitVisao.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTextEdit>

namespace {

constexpr int kWidth = 620;
constexpr int kHeight = 560;
constexpr int kTitleHeight = 41;
constexpr int kBottomHeight = 80;

// The column names are paired with the values by position; ID and DATA are in each row although
// they are not among the five columns Fatura is built with, so Reprint can read them back.
fb::Result ListRows(const QVector<closing::SaleRecord> &sales) {
    return RowsOf({"TERMINAL", "CAIXA", "NOTA", "CLIENTE", "VALOR", "ID", "DATA"}, sales,
                  [](const closing::SaleRecord &s) {
                      return QVariantList{s.terminal, s.caixa, s.nota, s.cliente, s.valor.toDouble(), s.id, s.data};
                  });
}

} // namespace

TFormReCupom::TFormReCupom(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormReCupom", QStringLiteral("..:: Reimprimir Cupom ::.."),
                         QStringLiteral("Reimprimir Cupom"), QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    const QRect &body = themed.body;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    // CLIENTE is headed "COMANDAS"; the numeric columns are right-aligned.
    Fatura = new RowsModel({{QStringLiteral("TERMINAL"), QStringLiteral("TERMINAL"), 0, {}, right},
                            {QStringLiteral("CAIXA"), QStringLiteral("CAIXA"), 0, {}, right},
                            {QStringLiteral("NOTA"), QStringLiteral("NOTA"), 0, {}, right},
                            {QStringLiteral("CLIENTE"), QStringLiteral("COMANDAS"), 30, {}},
                            {QStringLiteral("VALOR"), QStringLiteral("VALOR       ."), 0,
                             [](const QVariant &v) {
                                 // A null VALOR shows as empty text; any other value is shown with
                                 // two decimals, e.g. 12.5 as 12.50.
                                 return v.isNull() ? QString() : FormatFloat(QStringLiteral("0.00"), v.toDouble());
                             },
                             right}},
                           this);
    DBGrid1 = ReadOnlyList(Panel1, "DBGrid1", AboveBottomBar(body, kBottomHeight), Fatura);
    DBGrid1->setFont(PixelFont(14));

    Panel3 = FilledPanel(Panel1, "Panel3", BottomBarRect(body, kBottomHeight));
    RadioGroup1 = Child<QGroupBox>(Panel3, "RadioGroup1", QRect(8, 4, 260, 70));
    RadioGroup1->setTitle(QStringLiteral("|  Filtro  |"));
    RadioLast50 = Child<QRadioButton>(RadioGroup1, "RadioLast50", QRect(10, 20, 240, 22));
    RadioLast50->setText(QStringLiteral("Listar 50 ultimas"));
    RadioAll = Child<QRadioButton>(RadioGroup1, "RadioAll", QRect(10, 44, 240, 22));
    RadioAll->setText(QStringLiteral("Listar todas"));
    // Checked before the toggled signals are connected, so this triggers no refill; the call at
    // the end of the constructor loads the list once.
    RadioLast50->setChecked(true);
    BitBtn3 = MakeButton<QPushButton>(Panel3, "BitBtn3", QStringLiteral("&V-Reimprimir (Matricial)"),
                                      QRect(Panel3->width() - 336, 20, 180, 40), "document-print");
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("&R-Retornar"),
                                      QRect(Panel3->width() - 150, 20, 144, 40), "go-previous");
    // With auto-default off, Enter on the grid goes only through OnEnter and never also presses a
    // button.
    for (QPushButton *b : {BitBtn1, BitBtn3}) {
        b->setFont(PixelFont(13, true));
        b->setAutoDefault(false);
    }

    OnEnter(DBGrid1, [this] { BitBtn3Click(); });
    // toggled fires for the button being unchecked as well; the on test makes one change refill
    // only once.
    connect(RadioLast50, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioGroup1Click();
    });
    connect(RadioAll, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioGroup1Click();
    });
    connect(BitBtn3, &QPushButton::clicked, this, &TFormReCupom::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormReCupom::BitBtn1Click);

    RadioGroup1Click();
}

void TFormReCupom::RadioGroup1Click() {
    // Cleared first, so a failed query leaves an empty grid and no current row.
    Fatura->Clear();
    msg::Guarded(this, [&] {
        Fatura->Fill(ListRows(closing::ListSaleRecords(DataConnection(), RadioAll->isChecked())));
    });
    if (Fatura->rowCount() > 0)
        DBGrid1->setCurrentIndex(Fatura->index(Fatura->rowCount() - 1, 0));
}

// Runs on every show: theme, column widths and centring are applied again each time.
void TFormReCupom::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    ApplyTheme(Panel1, {Panel3}, Panel2);
    FitGridColumns(DBGrid1);
    CenterOnMainWindow(this);
}

QStringList TFormReCupom::Reprint() {
    // Without a current row the result is empty and BitBtn3Click opens nothing.
    const int row = DBGrid1->currentIndex().row();
    if (row < 0 || row >= Fatura->rowCount())
        return {};
    closing::SaleRecord sale;
    sale.id = Fatura->Value(row, QStringLiteral("ID")).toInt();
    sale.nota = Fatura->Value(row, QStringLiteral("NOTA")).toInt();
    sale.terminal = Fatura->Value(row, QStringLiteral("TERMINAL")).toInt();
    sale.caixa = Fatura->Value(row, QStringLiteral("CAIXA")).toInt();
    sale.data = Fatura->Value(row, QStringLiteral("DATA")).toDate();
    sale.cliente = Fatura->Value(row, QStringLiteral("CLIENTE")).toString();
    // VALOR comes back from the model as a double and is turned into Money again.
    sale.valor = Money::fromDouble(Fatura->Value(row, QStringLiteral("VALOR")).toDouble());
    QStringList lines;
    // A database error leaves lines empty, so nothing is previewed.
    msg::Guarded(this, [&] { lines = closing::ReceiptReprint(DataConnection(), sale); });
    return lines;
}

void TFormReCupom::BitBtn3Click() {
    const QStringList lines = Reprint();
    if (lines.isEmpty())
        return;
    // QPointer becomes null if the preview is destroyed while exec() runs, and deleting a null
    // pointer does nothing.
    QPointer<TFormVisao> preview = new TFormVisao(this);
    QFont font = preview->implomva->font();
    // Only the point size changes; the preview keeps its font family.
    font.setPointSize(closing::ReceiptReprintFontSize());
    preview->implomva->setFont(font);
    preview->ShowLines(lines);
    preview->exec();
    delete preview;
}

void TFormReCupom::BitBtn1Click() { reject(); }
