/*
 * Lists the lines of one tab with their complements and reprints the marked ones as kitchen
 * tickets, one ticket per printer. The first show fills CDSMesa from MESA and ACOMPMESA.
 * LinesModel displays that vector by reference, so each change to CDSMesa is followed by a reset
 * or a row notification. A double click toggles the "SIM" mark. "&Imprimir" groups marked lines by
 * printer 1 to 5, composes each ticket in implomva, routes it and collects failures across
 * printers. The window closes only when no printer failed.
 */
#include "orders/UnitReCozinha.h"
#include "shell/Messages.h"

#include "orders/KitchenTickets.h"
#include "orders/ProductSizes.h"
#include "platform/NumberText.h"
#include "platform/Rows.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/UnitLogon.h"

#include <QAbstractTableModel>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

constexpr int kWidth = 828;
constexpr int kHeight = 429;
constexpr int kTitleHeight = 41;
constexpr int kLabelBarHeight = 40;
constexpr int kButtonBarHeight = 50;
constexpr int kComplementLength = 150;  // CDSMesa.Complemento
constexpr int kWaiterChars = 20;        // the waiter's name on the ticket header

const QString kFirstLine = QStringLiteral("PEDIDO       : REIMPRESSAO");
const QString kMarked = QStringLiteral("SIM");

// The list as the grid shows it.
class LinesModel : public QAbstractTableModel {
public:
    // The model keeps a reference to the form's CDSMesa, not a copy. The vector must outlive the
    // model, and any change to its size must be followed by Reset() before the view reads it
    // again.
    LinesModel(const QVector<TFormReCozinha::Line> &lines, QObject *parent)
        : QAbstractTableModel(parent), lines_(lines) {}

    // The reset has nothing between begin and end because CDSMesa has already changed; views drop
    // their cached rows and read the new count.
    void Reset() {
        beginResetModel();
        endResetModel();
    }
    // Repaints all five columns of one row after its mark changes in place.
    void RowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(lines_.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 5; }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        const TFormReCozinha::Line &line = lines_[index.row()];
        switch (index.column()) {
        case 0: return line.OK;
        case 1: return line.Imp;
        // The quantity is a double; it is shown through TField's text conversion rather than as a
        // raw number.
        case 2: return TField(QString(), line.Quant).AsString();
        case 3: return line.Produto;
        default: return line.Complemento;
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char *const titles[] = {"OK", "Imp", "Quant", "Produto", "Complemento"};
        return QString::fromLatin1(titles[section]);
    }

private:
    const QVector<TFormReCozinha::Line> &lines_;
};

// The names of a line's complements (ACOMPMESA.PRODUTO of the rows whose
// CODIGO is the line's ID), in the order they were added.
QStringList ComplementNames(int lineId) {
    // Each call reopens the shared Atualiza2 query, so the names are copied out before returning;
    // the next call replaces those rows.
    RunSql(QStringLiteral("atualiza2"), QStringLiteral("select * from acompmesa where codigo = ? order by id"),
           QStringLiteral("open"), {QString::number(lineId)});
    const TQuery &rows = *Logon()->Atualiza2;
    QStringList names;
    for (int r = 0; r < rows.RecordCount(); ++r)
        names << fb::Row(rows.Data(), r).text(QStringLiteral("PRODUTO"));
    return names;
}

} // namespace

TFormReCozinha::TFormReCozinha(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormReCozinha", QStringLiteral("CONTROLE DA COZINHA - REIMPRESSÃO"),
                         QStringLiteral("CONTROLE DA COZINHA - REIMPRESSÃO"), QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    SpeedButton2 = TitleCloseButton(Panel2, "SpeedButton2", kTitleHeight);

    const QRect &body = themed.body;
    Panel3 = FilledPanel(Panel1, "Panel3", QRect(body.x(), body.y(), body.width(), kLabelBarHeight));
    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Mesa/Comanda :"), QRect(12, 6, 150, 28));
    Label1->setFont(PixelFont(16, true));
    Label2 = MakeLabel(Panel3, "Label2", QStringLiteral("mesa"), QRect(166, 6, 400, 28));
    Label2->setFont(PixelFont(16, true));

    model_ = new LinesModel(CDSMesa, this);
    // The grid's height is the body minus the label bar and the button bar, so it fills the space
    // between them.
    DBGrid1 = ReadOnlyList(Panel1, "DBGrid1",
                           QRect(body.x(), body.y() + kLabelBarHeight, body.width(),
                                 body.height() - kLabelBarHeight - kButtonBarHeight),
                           model_);
    DBGrid1->setFont(PixelFont(13));
    DBGrid1->setColumnWidth(0, 40);
    DBGrid1->setColumnWidth(1, 36);
    DBGrid1->setColumnWidth(2, 70);
    DBGrid1->setColumnWidth(3, 350);
    DBGrid1->setColumnWidth(4, 294);

    Panel4 = FilledPanel(Panel1, "Panel4", BottomBarRect(body, kButtonBarHeight));
    BitBtn3 = MakeButton<QPushButton>(Panel4, "BitBtn3", QStringLiteral("&Retorna"), QRect(6, 5, 150, 40),
                                      "go-previous");
    BitBtn3->setToolTip(QStringLiteral("Retornar ao menu principal"));
    // "&Imprimir" sits 156 pixels from the bar's right edge, mirroring "&Retorna" at the left.
    BitBtn2 = MakeButton<QPushButton>(Panel4, "BitBtn2", QStringLiteral("&Imprimir"),
                                      QRect(Panel4->width() - 156, 5, 150, 40), "document-print");
    for (QPushButton *button : {BitBtn3, BitBtn2})
        button->setFont(PixelFont(13, true));

    connect(SpeedButton2, &QToolButton::clicked, this, &TFormReCozinha::SpeedButton2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormReCozinha::BitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormReCozinha::BitBtn2Click);
    connect(DBGrid1, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { DBGrid1DblClick(index.row()); });
}

void TFormReCozinha::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // The list is filled only on the first show; a later show keeps the lines and their marks.
    if (!filled_) {
        filled_ = true;
        FormShow();
    }
}

void TFormReCozinha::FormShow() {
    ApplyTheme(Panel1, {Panel3, Panel4, DBGrid1}, Panel2);
    CenterOnScreen(this);
    FillList();
}

void TFormReCozinha::FillList() {
    auto *model = static_cast<LinesModel *>(model_);
    CDSMesa.clear();
    if (!msg::Guarded(this, [&] {
            RunSql(QStringLiteral("atualiza"), QStringLiteral("select * from mesa where mesa = ? order by id"),
                   QStringLiteral("open"), {Label2->text()});
            // Every line is read before the complements' statements reuse the
            // shared datasets.
            const fb::Result &rows = Logon()->Atualiza->Data();
            for (int r = 0; r < rows.rows.size(); ++r) {
                const fb::Row row(rows, r);
                Line line;
                line.Mesa = row.text(QStringLiteral("MESA"));
                line.Imp = row.text(QStringLiteral("IMPRESSORA"));
                line.Quant = row.number(QStringLiteral("QUANT"));
                line.Produto = row.text(QStringLiteral("NOMEP"));
                line.vendedor = row.text(QStringLiteral("VEND"));
                line.ID = row.integer(QStringLiteral("ID"));
                CDSMesa.push_back(line);
            }
            // The second pass joins complement names, each followed by " / ", and cuts the result
            // to kComplementLength. For example, "GELO" and "LIMAO" give "GELO / LIMAO / ".
            for (Line &line : CDSMesa) {
                QString names;
                for (const QString &name : ComplementNames(line.ID))
                    names += name + QStringLiteral(" / ");
                line.Complemento = names.left(kComplementLength);
            }
        })) {
        // Partially read lines are dropped after a failure, so the grid shows none rather than
        // half a tab.
        CDSMesa.clear();
        model->Reset();
        return;
    }
    model->Reset();
    // The first line becomes current so the grid has a selection.
    if (!CDSMesa.isEmpty())
        DBGrid1->setCurrentIndex(model->index(0, 0));
}

void TFormReCozinha::DBGrid1DblClick(int row) {
    // Rows outside the vector, such as the -1 row of an invalid index, are ignored.
    if (row < 0 || row >= CDSMesa.size())
        return;
    QString &mark = CDSMesa[row].OK;
    // "SIM" becomes empty, and anything else becomes "SIM".
    mark = mark == kMarked ? QString() : kMarked;
    static_cast<LinesModel *>(model_)->RowChanged(row);
}

void TFormReCozinha::BitBtn2Click() {
    const QString label = orders::SixDigitCode(Label2->text());
    // An empty result from SixDigitCode means there is no usable tab label, so nothing is printed.
    if (label.isEmpty()) {
        msg::Warn(QStringLiteral(" Informar comanda  "));
        return;
    }
    // A failure part-way leaves what was sent sent; the window stays open for another try.
    QStringList failures;
    if (!msg::Guarded(this, [&] {
            orders::KitchenTab tab;
            bool tabRead = false;
            // Printers 1 to 5 are compared with the trimmed IMPRESSORA text. A marked line whose
            // printer is not one of those digits is never printed.
            for (int printer = 1; printer <= 5; ++printer) {
                const QString imp = QString::number(printer);
                QVector<const Line *> marked;
                for (const Line &line : CDSMesa)
                    if (line.OK == kMarked && line.Imp.trimmed() == imp)
                        marked << &line;
                if (marked.isEmpty())
                    continue;
                // The tab is read at most once, and only when some printer has marked lines.
                if (!tabRead) {
                    tab = orders::KitchenTab::Read(label);
                    tabRead = true;
                }
                // The header's waiter comes from the first marked line of this printer; an empty
                // VEND prints as "0".
                const QString &seller = marked.first()->vendedor;
                const QString waiter = seller.isEmpty() ? QStringLiteral("0") : seller;
                // Cleared so each printer's ticket holds only its own header and lines.
                implomva.clear();
                orders::KitchenTicketHeader(implomva, kFirstLine, tab, waiter, kWaiterChars, /*deliveryLine*/ false);
                for (const Line *line : marked)
                    orders::ReprintTicketItem(implomva, line->Produto, line->Quant, ComplementNames(line->ID));
                // A printer that fails does not keep the others from their tickets.
                const orders::KitchenRoute route = orders::RouteKitchenTicket(
                    implomva, printer, {}, tab, waiter, orders::KitchenSend::Reprint, this);
                failures << route.failures;
            }
        }))
        return;
    // When any printer failed, the failures are shown and the window stays open with its marks.
    // accept() runs only when every routed ticket succeeded.
    if (!failures.isEmpty()) {
        orders::ShowKitchenFailures(failures, this, false);
        return;
    }
    accept();
}

// Both "&Retorna" and the title's close button reject the dialog.
void TFormReCozinha::BitBtn3Click() { reject(); }

void TFormReCozinha::SpeedButton2Click() { reject(); }
