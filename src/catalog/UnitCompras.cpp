/*
 * Three dialogs for purchase orders. TFormCompras shows one order at a time: the header fields,
 * the supplier's name looked up from its code, a grid of lines and their totals. number_ == 0
 * means no order is shown and turns off everything but new, open and return. Header edits are
 * written only by "Confirme", which checks them against read_, the header as last read, and
 * reloads the order when another workstation changed it. TFormInsItens adds or changes one line
 * and writes it on "Confirmar", after which the main window rereads only the lines, keeping
 * unconfirmed header edits. TFormVerPedComp lists the pending orders and leaves the chosen number
 * in SelectedCode, which "Ver Pedidos" reads after it closes.
 */
#include "catalog/UnitCompras.h"
#include "shell/FigureFields.h"

#include "catalog/UnitBuscaForne.h"
#include "catalog/UnitCompraQui.h"
#include "catalog/UnitLcProd.h"
#include "platform/NumberText.h"
#include "reportkit/ReportPages.h"
#include "shell/DateField.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/RowCheck.h"
#include "shell/UnitLogon.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>
#include <cmath>

using catalog::PurchaseLine;
using catalog::PurchaseRefused;

namespace {

using fields::CommaTyping;

const QString kSupplierNotFound = QStringLiteral("        Fornecedor não Localizado          ");
const QString kProductNotFound = QStringLiteral("        Produto Nao Localizado          ");
const QString kDeleteAsk = QStringLiteral("Deseja Excluir Este Registro ?");

// Two decimals with no grouping, used for the grid's cost and total and for the three total
// labels.
QString Figure(Money m) { return FormatFloat(QStringLiteral("#0.00"), m.toDouble()); }

// Runs a write of the order: a refusal (the routines say a database failure
// as one) is told under `failed`, "O pedido não foi gravado:", the reason below.
template <class F> bool OrderWrite(QWidget *window, const QString &failed, F &&write) {
    // GuardedWrite gets a write whose PurchaseRefused is turned into a Refusal headed by `failed`
    // that keeps the refused field. The bool it returns is false when the write did not go
    // through.
    return msg::GuardedWrite(window, failed, [&] {
        try {
            write();
        } catch (const PurchaseRefused &r) {
            throw Refusal(failed + QLatin1Char('\n') + r.message(), r.field());
        }
    });
}

QString QuantityText(double q) {
    // Three decimals in Brazilian form, then trailing zeros and a bare comma are removed: 2.5
    // gives "2,500" and then "2,5", and 3 gives "3,000" and then "3".
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(q, 'f', 3).remove(QRegularExpression(QStringLiteral(",?0+$")));
}

// A rate in percent: blank or not a number reads as 0; a fraction of a
// percent is refused (the columns hold whole percents).
bool ReadRate(QLineEdit *edit, int *rate) {
    QString t = edit->text().trimmed();
    double v = 0;
    // A dot is taken as a comma, so "12.5" reads like "12,5" and is then refused as a fraction.
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    // An empty or unreadable rate is not an error: the field is reset to "0" and 0 is used.
    if (t.isEmpty() || !TryStrToFloat(t, &v) || !std::isfinite(v)) {
        edit->setText(QStringLiteral("0"));
        *rate = 0;
        return true;
    }
    // Only whole percents from 0 to 100 pass. For example, 7 passes while 12,5 or 150 return
    // false, and the caller then shows the message.
    if (v != std::floor(v) || v < 0 || v > 100)
        return false;
    *rate = static_cast<int>(v);
    return true;
}

fb::Result LinesResult(const std::vector<PurchaseLine> &lines) {
    return RowsOf({QStringLiteral("ID"), QStringLiteral("CODPED"), QStringLiteral("CODIGO"), QStringLiteral("NOME"),
                   QStringLiteral("QUANT"), QStringLiteral("CUSTO"), QStringLiteral("IPI"), QStringLiteral("ICM"),
                   QStringLiteral("TOTAL")},
                  lines, [](const PurchaseLine &l) {
                      // The values must follow the column names above one for one, with quantity,
                      // cost and total already as display text.
                      return QVariantList{l.id,           l.order, l.code, l.name, QuantityText(l.quantity),
                                          Figure(l.cost), l.ipi,   l.icm,  Figure(l.total())};
                  });
}

} // namespace

// ---- TFormCompras --------------------------------------------------------

TFormCompras::TFormCompras(QWidget *parent)
    : QDialog(parent),
      CompPed({{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 14, {}},
               {QStringLiteral("NOME"), QStringLiteral("Nome"), 30, {}},
               {QStringLiteral("QUANT"), QStringLiteral("QUANT"), 0, {}, Qt::AlignRight | Qt::AlignVCenter},
               {QStringLiteral("CUSTO"), QStringLiteral("CUSTO"), 0, {}, Qt::AlignRight | Qt::AlignVCenter},
               {QStringLiteral("IPI"), QStringLiteral("IPI"), 0, {}, Qt::AlignRight | Qt::AlignVCenter},
               {QStringLiteral("ICM"), QStringLiteral("ICM"), 0, {}, Qt::AlignRight | Qt::AlignVCenter},
               {QStringLiteral("TOTAL"), QStringLiteral("Total"), 0, {}, Qt::AlignRight | Qt::AlignVCenter}}) {
    // The themed frame supplies the outer panel, the title panel and the body rectangle that both
    // inner panels are placed in.
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormCompras", QStringLiteral(".: Controle de Compras :."),
                         QStringLiteral("Controle de Pedido de Compras"), QSize(800, 600), 36);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    const QRect body = themed.body;
    const QFont labelFont = PixelFont(13, true);
    const QFont fieldFont = PixelFont(14, true);

    // The order panel is 170 px tall and the lines panel starts 176 px down, leaving a 6 px gap.
    Panel3 = FilledPanel(Panel1, "Panel3", QRect(body.x(), body.y(), body.width(), 170));
    MakeLabel(Panel3, "Label0", QStringLiteral("| Dados do Pedido |"), QRect(10, 4, 200, 20))->setFont(labelFont);
    // Each field gets its caption 20 px above it, 60 px wider than the field so longer captions
    // fit.
    const auto field = [&](const char *labelName, const QString &caption, const char *name, QRect r) {
        MakeLabel(Panel3, labelName, caption, QRect(r.x(), r.y() - 20, r.width() + 60, 18))->setFont(labelFont);
        auto *e = Child<QLineEdit>(Panel3, name, r);
        e->setFont(fieldFont);
        return e;
    };
    DBEdit5 = field("Label2", QStringLiteral("Pedido"), "DBEdit5", QRect(10, 46, 90, 26));
    // The order number is shown only: it comes from the stored order and is never typed.
    DBEdit5->setEnabled(false);
    DBEdit1 = field("Label3", QStringLiteral("Data pedido"), "DBEdit1", QRect(110, 46, 110, 26));
    MakeDateField(DBEdit1);
    DBEdit3 = field("Label5", QStringLiteral("Data para entrega"), "DBEdit3", QRect(230, 46, 110, 26));
    MakeDateField(DBEdit3);
    DBEdit4 = field("Label6", QStringLiteral("Prazo"), "DBEdit4", QRect(350, 46, 150, 26));
    DBEdit4->setMaxLength(15);
    UpperCaseTyping(DBEdit4);
    DBEdit2 = field("Label7", QStringLiteral("Fornecedor"), "DBEdit2", QRect(10, 96, 90, 26));
    SpeedButton1 = MakeButton<QToolButton>(Panel3, "SpeedButton1", QString(), QRect(104, 96, 28, 26), "edit-find");
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    Label1 = MakeLabel(Panel3, "Label1", QString(), QRect(140, 96, 360, 26));
    Label1->setFont(fieldFont);
    DBEdit6 = field("Label8", QStringLiteral("Observação"), "DBEdit6", QRect(10, 140, 480, 26));
    DBEdit6->setMaxLength(60);
    UpperCaseTyping(DBEdit6);
    const int bx = Panel3->width() - 140;
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("&D-Confirme"), QRect(bx - 138, 130, 130, 36),
                                      "dialog-ok-apply");
    BitBtn2 = MakeButton<QPushButton>(Panel3, "BitBtn2", QStringLiteral("&A-Novo Pedido"), QRect(bx, 8, 130, 36),
                                      "document-new");
    BitBtn3 = MakeButton<QPushButton>(Panel3, "BitBtn3", QStringLiteral("&B-Ver Pedidos"), QRect(bx, 48, 130, 36),
                                      "document-open");
    BitBtn4 = MakeButton<QPushButton>(Panel3, "BitBtn4", QStringLiteral("&C-Excluir Pedido"), QRect(bx, 88, 130, 36),
                                      "edit-delete");
    BitBtn5 = MakeButton<QPushButton>(Panel3, "BitBtn5", QStringLiteral("&R-Retornar"), QRect(bx, 128, 130, 36),
                                      "go-previous");
    ClosesWindow(BitBtn5);

    Panel4 = FilledPanel(Panel1, "Panel4", QRect(body.x(), body.y() + 176, body.width(), body.height() - 176));
    const int w = Panel4->width();
    const int h = Panel4->height();
    MakeLabel(Panel4, "Label9", QStringLiteral("|  Itens do Pedido |"), QRect(10, 4, 200, 20))->setFont(labelFont);
    BitBtn6 = MakeButton<QPushButton>(Panel4, "BitBtn6", QStringLiteral("&E-Inserir"), QRect(10, 28, 120, 32), "list-add");
    BitBtn7 = MakeButton<QPushButton>(Panel4, "BitBtn7", QStringLiteral("&F-Alterar"), QRect(136, 28, 120, 32),
                                      "document-edit");
    BitBtn8 = MakeButton<QPushButton>(Panel4, "BitBtn8", QStringLiteral("&G-Excluir"), QRect(262, 28, 120, 32),
                                      "list-remove");
    DBGrid1 = ReadOnlyList(Panel4, "DBGrid1", QRect(10, 66, w - 20, h - 66 - 50), &CompPed);
    const int ty = h - 42;
    const auto total = [&](const char *capName, const QString &caption, const char *name, int x) {
        MakeLabel(Panel4, capName, caption, QRect(x, ty, 50, 30))->setFont(labelFont);
        QLabel *l = MakeLabel(Panel4, name, QStringLiteral("0,00"), QRect(x + 50, ty, 100, 30));
        l->setFont(fieldFont);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    Label11 = total("Label10", QStringLiteral("Pedido"), "Label11", 10);
    Label15 = total("Label14", QStringLiteral("IPI"), "Label15", 180);
    Label16 = total("Label17", QStringLiteral("Total"), "Label16", 350);
    BitBtn9 = MakeButton<QPushButton>(Panel4, "BitBtn9", QStringLiteral("&P-Imprimir"), QRect(w - 140, ty - 2, 130, 36),
                                      "document-print");

    // Leaving the supplier code looks up and shows the supplier's name, or warns.
    OnFieldExit(DBEdit2, this, [this] { DBEdit2Exit(); });
    OnEnter(DBEdit1, [this] { DBEdit3->setFocus(); });
    OnEnter(DBEdit3, [this] { DBEdit4->setFocus(); });
    OnEnter(DBEdit4, [this] { DBEdit2->setFocus(); });
    OnEnter(DBEdit2, [this] { DBEdit6->setFocus(); });
    OnEnter(DBEdit6, [this] { BitBtn1->setFocus(); });

    connect(SpeedButton1, &QToolButton::clicked, this, &TFormCompras::SpeedButton1Click);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &TFormCompras::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormCompras::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormCompras::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn6, &QPushButton::clicked, this, &TFormCompras::BitBtn6Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TFormCompras::BitBtn7Click);
    connect(BitBtn8, &QPushButton::clicked, this, &TFormCompras::BitBtn8Click);
    connect(BitBtn9, &QPushButton::clicked, this, &TFormCompras::BitBtn9Click);
    // Whenever the dialog finishes, by any button or Esc, CloseSharedQueries runs.
    connect(this, &QDialog::finished, this, [] { CloseSharedQueries(); });

    // Opens on the first order. If that read fails, first stays 0 and the window opens empty with
    // its order controls off.
    int first = 0;
    msg::Guarded(this, [&] { first = catalog::FirstPurchaseOrder(Logon()->Connection()); });
    ShowOrder(first);
}

void TFormCompras::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // The theme, column fitting and centring run once, on the first show, because the widgets have
    // their final sizes only then.
    if (!shown_) {
        shown_ = true;
        ApplyTheme(Panel1, {Panel3, Panel4}, Panel2);
        FitGridColumns(DBGrid1);
        CenterOnScreen(this);
    }
}

void TFormCompras::EnableOrder() {
    // The list leaves out "Novo Pedido", "Ver Pedidos" and "Retornar", so a new or existing order
    // can still be reached when none is shown. DBEdit5 stays disabled regardless.
    const bool has = number_ != 0;
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit1, DBEdit3, DBEdit4, DBEdit2, DBEdit6, SpeedButton1,
                                                        BitBtn1, BitBtn4, BitBtn6, BitBtn7, BitBtn8, BitBtn9})
        w->setEnabled(has);
}

void TFormCompras::ShowOrder(int number) {
    std::optional<catalog::PurchaseOrder> order;
    // Number 0 is not read at all. A read that fails or finds no order leaves order empty, and the
    // window then shows nothing.
    msg::Guarded(this, [&] {
        if (number != 0)
            order = catalog::ReadPurchaseOrder(Logon()->Connection(), number);
    });
    number_ = order ? order->header.number : 0;
    // read_ is the header as read from the database, and the next "Confirme" checks the stored
    // order against it.
    read_ = order ? order->header : catalog::PurchaseHeader{};
    lines_ = order ? order->lines : std::vector<PurchaseLine>{};
    DBEdit5->setText(order ? QString::number(number_) : QString());
    SetFieldDate(DBEdit1, order ? order->header.date : QDate());
    SetFieldDate(DBEdit3, order ? order->header.delivery : QDate());
    DBEdit4->setText(order ? order->header.term : QString());
    DBEdit2->setText(order && !order->header.supplier.isNull() ? QString::number(order->header.supplier.toInt())
                                                                : QString());
    DBEdit6->setText(order ? order->header.obs : QString());
    Label1->clear();
    if (order && !order->header.supplier.isNull())
        msg::Guarded(this, [&] {
            Label1->setText(
                catalog::PurchaseSupplierName(Logon()->Connection(), order->header.supplier.toInt()).value_or(QString()));
        });
    EnableOrder();
    ShowLines();
}

void TFormCompras::ShowLines() {
    CompPed.Fill(LinesResult(lines_));
    // The first line is selected so that "Alterar" and "Excluir" have a line to act on at once.
    if (!lines_.empty())
        DBGrid1->selectRow(0);
    catalog::PurchaseTotals t;
    // If working out the totals fails, the labels show the default-constructed totals.
    msg::Guarded(this, [&] { t = catalog::Totals(lines_); });
    Label11->setText(Figure(t.order));
    Label15->setText(Figure(t.ipi));
    Label16->setText(Figure(t.total));
}

const PurchaseLine *TFormCompras::SelectedLine() const {
    const QModelIndex current = DBGrid1->currentIndex();
    // No current cell, or a row past lines_, gives no line. The pointer is valid only until lines_
    // is next replaced.
    if (!current.isValid() || current.row() >= int(lines_.size()))
        return nullptr;
    return &lines_[std::size_t(current.row())];
}

void TFormCompras::DBEdit2Exit() {
    const QString typed = DBEdit2->text().trimmed();
    // An empty supplier code is allowed: the name is cleared without a warning.
    if (typed.isEmpty()) {
        Label1->clear();
        return;
    }
    bool ok = false;
    // A code that is not a whole number, such as "12a", skips the query and is reported as
    // "Fornecedor não Localizado", the same as an unknown code.
    const int code = typed.toInt(&ok);
    std::optional<QString> name;
    // When the lookup itself fails, its message has already been shown and the name label is left
    // as it was.
    if (!msg::Guarded(this, [&] {
            if (ok)
                name = catalog::PurchaseSupplierName(Logon()->Connection(), code);
        }))
        return;
    if (!name) {
        Label1->clear();
        msg::Warn(kSupplierNotFound);
        DBEdit2->setFocus(Qt::OtherFocusReason);
        return;
    }
    Label1->setText(*name);
}

void TFormCompras::SpeedButton1Click() {
    {
        TFormBuscaForne search(this);
        search.exec();
    }
    const QString code = SelectedCode.trimmed();
    // An empty choice or "0" counts as nothing chosen and leaves the field alone.
    if (code.isEmpty() || code == QLatin1String("0"))
        return;
    DBEdit2->setText(code);
    // A picked code goes through the same lookup as leaving the field, so the name label is
    // filled.
    DBEdit2Exit();
}

bool TFormCompras::BitBtn1Click() {
    if (number_ == 0)
        return false;
    catalog::PurchaseHeader header;
    header.number = number_;
    // An empty date is left unset in the header. An unreadable one stops the save, warns and
    // focuses that field, and the delivery date is checked only after the order date reads.
    for (auto [edit, date] : {std::pair{DBEdit1, &header.date}, std::pair{DBEdit3, &header.delivery}}) {
        if (FieldDateEmpty(edit))
            continue;
        const std::optional<QDate> d = FieldDate(edit);
        if (!d) {
            msg::Warn(BadDateMessage());
            edit->setFocus(Qt::OtherFocusReason);
            return false;
        }
        *date = *d;
    }
    header.term = DBEdit4->text().trimmed();
    header.obs = DBEdit6->text().trimmed();
    const QString supplier = DBEdit2->text().trimmed();
    // The supplier is optional, but if one is typed it must be a whole number of an existing
    // supplier.
    if (!supplier.isEmpty()) {
        bool ok = false;
        const int code = supplier.toInt(&ok);
        std::optional<QString> name;
        if (!msg::Guarded(this, [&] {
                if (ok)
                    name = catalog::PurchaseSupplierName(Logon()->Connection(), code);
            }))
            return false;
        if (!name) {
            msg::Warn(kSupplierNotFound);
            DBEdit2->setFocus(Qt::OtherFocusReason);
            return false;
        }
        header.supplier = code;
    }
    const QString notSaved = QStringLiteral("O pedido não foi gravado:");
    bool changedElsewhere = false;
    // RowChanged is noted and rethrown so OrderWrite still reports that nothing was saved. The
    // order is then reloaded, which drops the typed header edits.
    if (!OrderWrite(this, notSaved, [&] {
            try {
                catalog::SavePurchaseHeader(Logon()->Connection(), read_, header);
            } catch (const rowcheck::RowChanged &) {
                changedElsewhere = true;
                throw;
            }
        })) {
        if (changedElsewhere)
            ShowOrder(number_);  // the order as it is now
        return false;
    }
    // What the next save checks the order against: as it is stored now.
    msg::Guarded(this, [&] {
        if (const auto stored = catalog::ReadPurchaseOrder(Logon()->Connection(), number_))
            read_ = stored->header;
    });
    // Focus moves to "Inserir" so items can be added next.
    BitBtn6->setFocus(Qt::OtherFocusReason);
    return true;
}

void TFormCompras::BitBtn2Click() {
    // Declining only redraws the current lines. Accepting creates an order and shows it, and if
    // the creation fails the shown order stays as it was.
    if (!msg::Ask(QStringLiteral("Cadastrar um novo pedido de Compras ?"))) {
        ShowLines();
        return;
    }
    if (!msg::Guarded(this, [&] { ShowOrder(catalog::NewPurchaseOrder(Logon()->Connection())); }))
        return;
    DBEdit1->setFocus(Qt::OtherFocusReason);
}

void TFormCompras::BitBtn3Click() {
    {
        TFormVerPedComp picker(this);
        picker.exec();
    }
    bool ok = false;
    // An empty or non-numeric choice, or 0, keeps the current order shown.
    const int number = SelectedCode.trimmed().toInt(&ok);
    if (ok && number != 0)
        ShowOrder(number);
}

void TFormCompras::BitBtn4Click() {
    if (number_ == 0)
        return;
    const QString notDeleted = QStringLiteral("O pedido não foi excluído:");
    // After the question is declined or the delete succeeds, the first order is shown. Only a
    // failed delete returns with the current order still shown.
    if (msg::Ask(kDeleteAsk) &&
        !OrderWrite(this, notDeleted, [&] { catalog::DeletePurchaseOrder(Logon()->Connection(), number_); }))
        return;
    int first = 0;
    msg::Guarded(this, [&] { first = catalog::FirstPurchaseOrder(Logon()->Connection()); });
    ShowOrder(first);
}

void TFormCompras::BitBtn6Click() {
    if (number_ == 0)
        return;
    {
        // Passing no line opens the dialog to add an item to this order.
        TFormInsItens dialog(number_, nullptr, this);
        dialog.exec();
    }
    // The lines are reread whether the dialog confirmed or was closed.
    ReloadLines();
}

void TFormCompras::ReloadLines() {
    // Only the lines: the header fields may hold edits not yet confirmed.
    msg::Guarded(this, [&] {
        // When the read fails or the order is gone, lines_ keeps the previous lines.
        if (auto order = catalog::ReadPurchaseOrder(Logon()->Connection(), number_))
            lines_ = order->lines;
    });
    ShowLines();
}

void TFormCompras::BitBtn7Click() {
    const PurchaseLine *line = SelectedLine();
    if (number_ == 0 || !line)
        return;
    // The row is kept because ShowLines selects row 0. After the reload it is selected again only
    // if that many rows remain.
    const int row = DBGrid1->currentIndex().row();
    {
        TFormAltItens dialog(number_, *line, this);
        dialog.exec();
    }
    ReloadLines();
    if (row < CompPed.rowCount())
        DBGrid1->selectRow(row);
}

void TFormCompras::BitBtn8Click() {
    const PurchaseLine *line = SelectedLine();
    if (number_ == 0 || !line)
        return;
    if (!msg::Ask(kDeleteAsk))
        return;
    // The line is deleted by its id, and the grid is reread even when the delete failed.
    msg::Guarded(this, [&] { catalog::DeletePurchaseLine(Logon()->Connection(), line->id); });
    ReloadLines();
}

void TFormCompras::BitBtn9Click() {
    if (number_ == 0)
        return;
    std::optional<catalog::OrderFormData> data;
    if (!msg::Guarded(this, [&] { data = catalog::ReadOrderForm(Logon()->Connection(), number_); }))
        return;
    // An order deleted meanwhile reads as nullopt, and nothing is shown.
    if (!data)
        return;
    reports::ShowPages(this, catalog::OrderFormPages(*data), catalog::OrderFormRows(*data));
}

// ---- TFormInsItens ---------------------------------------------------------

TFormInsItens::TFormInsItens(int order, const PurchaseLine *line, QWidget *parent)
    : QDialog(parent), order_(order), lineId_(line ? line->id : 0), read_(line ? *line : PurchaseLine{}) {
    // With a line the dialog changes that line, keeping its id and the line as read for the
    // stored-row check. Without one it adds to order_.
    const bool alter = line != nullptr;
    const ThemedWindowFrame themed = OpenThemedWindow(
        this, alter ? "FormAltItens" : "FormInsItens",
        alter ? QStringLiteral(".: Alterar Itens :.") : QStringLiteral(".: Inserir Itens :."),
        alter ? QStringLiteral("Alterar Itens no Pedido") : QStringLiteral("Inserir Itens no Pedido"), QSize(620, 330),
        36);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    QFrame *body = FilledPanel(Panel1, "Panel3", themed.body);
    const QFont labelFont = PixelFont(13, true);
    const QFont fieldFont = PixelFont(14, true);
    const auto field = [&](const char *labelName, const QString &caption, const char *name, QRect r) {
        MakeLabel(body, labelName, caption, QRect(r.x(), r.y() - 20, 200, 18))->setFont(labelFont);
        auto *e = Child<QLineEdit>(body, name, r);
        e->setFont(fieldFont);
        return e;
    };
    Edit1 = field("Label1", QStringLiteral("Produto"), "Edit1", QRect(10, 30, 130, 26));
    Edit1->setMaxLength(14);
    UpperCaseTyping(Edit1);
    SpeedButton1 = MakeButton<QToolButton>(body, "SpeedButton1", QString(), QRect(144, 30, 28, 26), "edit-find");
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    MakeLabel(body, "Label3", QStringLiteral("Nome do Produto"), QRect(180, 10, 200, 18))->setFont(labelFont);
    Label4 = MakeLabel(body, "Label4", QString(), QRect(180, 30, 240, 26));
    Label4->setFont(fieldFont);
    Edit3 = field("Label5", QStringLiteral("Quantidade"), "Edit3", QRect(10, 86, 130, 26));
    Edit2 = field("Label6", QStringLiteral("Custo"), "Edit2", QRect(10, 142, 130, 26));
    CommaTyping(Edit2);
    CommaTyping(Edit3);
    Edit4 = field("Label7", QStringLiteral("Aliq ICMS"), "Edit4", QRect(10, 198, 80, 26));
    Edit5 = field("Label8", QStringLiteral("Aliq IPI"), "Edit5", QRect(110, 198, 80, 26));
    MakeLabel(body, "Label9", QStringLiteral("| Observação |"), QRect(430, 10, 160, 18))->setFont(labelFont);
    MakeLabel(body, "Label10", QStringLiteral("Custo Anterior"), QRect(430, 66, 160, 18))->setFont(labelFont);
    Label12 = MakeLabel(body, "Label12", QString(), QRect(430, 86, 160, 26));
    MakeLabel(body, "Label11", QStringLiteral("Fornecedor"), QRect(430, 122, 160, 18))->setFont(labelFont);
    Label13 = MakeLabel(body, "Label13", QString(), QRect(430, 142, 160, 26));
    Label13->setWordWrap(true);
    BitBtn1 = MakeButton<QPushButton>(body, "BitBtn1", QStringLiteral("Confirmar"),
                                      QRect(body->width() - 280, body->height() - 46, 130, 36), "dialog-ok-apply");
    BitBtn2 = MakeButton<QPushButton>(body, "BitBtn2", QStringLiteral("Retornar"),
                                      QRect(body->width() - 140, body->height() - 46, 130, 36), "go-previous");
    ClosesWindow(BitBtn2);

    // In change mode the fields start from the line's stored values.
    if (line)
        ShowLine(*line);

    // Leaving an empty product field does nothing, so tabbing past it raises no "not found"
    // warning.
    OnFieldExit(Edit1, this, [this] {
        if (!Edit1->text().trimmed().isEmpty())
            Edit1Exit();
    });
    OnFieldExit(Edit3, this, [this] { Edit3Exit(); });
    OnEnter(Edit1, [this] { Edit3->setFocus(); });
    OnEnter(Edit3, [this] { Edit2->setFocus(); });
    OnEnter(Edit2, [this] { Edit4->setFocus(); });
    OnEnter(Edit4, [this] { Edit5->setFocus(); });
    OnEnter(Edit5, [this] { BitBtn1->setFocus(); });
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormInsItens::SpeedButton1Click);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ApplyTheme(Panel1, {body}, Panel2);
}

// read_ is reset along with the fields, so after a reload the next "Confirmar" checks against the
// line as now stored.
void TFormInsItens::ShowLine(const PurchaseLine &line) {
    read_ = line;
    Edit1->setText(line.code);
    Edit2->setText(FormatFloat(QStringLiteral("0.00"), line.cost.toDouble()));
    Edit3->setText(QuantityText(line.quantity));
    Edit4->setText(QString::number(line.icm));
    Edit5->setText(QString::number(line.ipi));
}

bool TFormInsItens::Edit1Exit() {
    std::optional<catalog::PurchaseProduct> product;
    if (!msg::Guarded(this, [&] { product = catalog::LookUpPurchaseProduct(Logon()->Connection(), Edit1->text()); }))
        return false;
    if (!product) {
        Label4->clear();
        msg::Warn(kProductNotFound);
        Edit1->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The field is rewritten with the product's code as the lookup returned it. The name, previous
    // cost and supplier are shown beside it.
    Edit1->setText(product->code);
    Label4->setText(product->name);
    Label12->setText(FormatFloat(QStringLiteral("0.00"), product->cost.toDouble()));
    Label13->setText(product->supplierName);
    return true;
}

bool TFormInsItens::Edit3Exit() {
    if (!msg::Guarded(this, [&] {
            // ParseQuantity is called only to check the text. A failure shows its message and
            // keeps focus in the quantity field.
            catalog::ParseQuantity(Edit3->text());
        })) {
        Edit3->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void TFormInsItens::SpeedButton1Click() {
    const QString code = FindProductCode(this);
    if (code.isEmpty())
        return;
    Edit1->setText(code);
    Edit1Exit();
}

bool TFormInsItens::BitBtn1Click() {
    catalog::PurchaseLineEntry entry;
    // The code is normalised but not looked up here, so "Confirmar" does not need the product
    // field to have been left first.
    entry.code = catalog::PurchaseProductCode(Edit1->text());
    Edit1->setText(entry.code);
    if (!msg::Guarded(this, [&] {
            entry.quantity = catalog::ParseQuantity(Edit3->text());
        })) {
        Edit3->setFocus(Qt::OtherFocusReason);
        return false;
    }
    double cost = 0;
    // An unreadable cost, such as "abc", becomes 0 and the field shows "0", rather than stopping
    // the save.
    QString costText = Edit2->text().trimmed().replace(QLatin1Char('.'), QLatin1Char(','));
    if (!TryStrToFloat(costText, &cost) || !std::isfinite(cost)) {
        cost = 0;
        Edit2->setText(QStringLiteral("0"));
    }
    // Money::fromDouble is guarded, so a cost it cannot hold shows a message and focuses the cost
    // field.
    if (!msg::Guarded(this, [&] {
            entry.cost = Money::fromDouble(cost);
        })) {
        Edit2->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // ICMS is checked first. A bad rate stops at that field, and IPI is not read.
    for (auto [edit, rate] : {std::pair{Edit4, &entry.icm}, std::pair{Edit5, &entry.ipi}}) {
        if (!ReadRate(edit, rate)) {
            msg::Warn(QStringLiteral("Alíquota inválida: informe um percentual inteiro de 0 a 100."));
            edit->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    const QString badLine = QStringLiteral("|        Erro no preenchimento....         |");
    bool changedElsewhere = false;
    if (!OrderWrite(this, badLine, [&] {
            try {
                // A nonzero lineId_ changes the line, checking it against read_. Otherwise the
                // entry is added to order_.
                if (lineId_ != 0)
                    catalog::ChangePurchaseLine(Logon()->Connection(), read_, entry);
                else
                    catalog::AddPurchaseLine(Logon()->Connection(), order_, entry);
            } catch (const rowcheck::RowChanged &) {
                changedElsewhere = true;
                throw;
            }
        })) {
        // When another workstation changed the line, the fields are refilled from the line with
        // the same id as stored now, and the dialog stays open.
        if (changedElsewhere)
            msg::Guarded(this, [&] {
                // The line as it is now.
                if (const auto order = catalog::ReadPurchaseOrder(Logon()->Connection(), order_))
                    for (const PurchaseLine &l : order->lines)
                        if (l.id == lineId_)
                            ShowLine(l);
            });
        Edit1->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The dialog closes only after a successful write, so a refused line keeps what was typed.
    accept();
    return true;
}

// ---- TFormVerPedComp -------------------------------------------------------

TFormVerPedComp::TFormVerPedComp(QWidget *parent)
    : QDialog(parent),
      Pedidos({{QStringLiteral("CODIGO"), QStringLiteral("Pedido"), 0, {}, Qt::AlignRight | Qt::AlignVCenter},
               {QStringLiteral("DATA"), QStringLiteral("Data"), 0, {}},
               {QStringLiteral("NOME"), QStringLiteral("Fornecedor"), 40, {}},
               {QStringLiteral("OBS"), QStringLiteral("Obs"), 60, {}}}) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormVerPedComp", QStringLiteral(".: Ver pedidos pententes (Compras) :."),
                         QStringLiteral("Ver pedidos pendentes"), QSize(640, 420), 36);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    QFrame *body = FilledPanel(Panel1, "Panel3", themed.body);
    // Read-only list of pending orders, leaving room under it for the return button.
    DBGrid1 = ReadOnlyList(body, "DBGrid1", QRect(8, 8, body->width() - 16, body->height() - 64), &Pedidos);
    BitBtn1 = MakeButton<QPushButton>(body, "BitBtn1", QStringLiteral("Retornar"),
                                      QRect(body->width() - 140, body->height() - 48, 130, 38), "go-previous");
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    // A double-click closes with that row chosen, the same as "Retornar".
    connect(DBGrid1, &QTableView::doubleClicked, this, &QDialog::accept);
    DBGrid1->installEventFilter(this);

    std::vector<catalog::PendingOrder> pending;
    msg::Guarded(this, [&] { pending = catalog::PendingPurchaseOrders(Logon()->Connection()); });
    Pedidos.Fill(RowsOf({QStringLiteral("CODIGO"), QStringLiteral("DATA"), QStringLiteral("NOME"), QStringLiteral("OBS")},
                        pending, [](const catalog::PendingOrder &o) {
                            return QVariantList{o.number, o.date.isValid() ? QVariant(o.date) : QVariant(),
                                                o.supplierName, o.obs};
                        }));
    // The first row is selected so a closing key returns a number even if no row was clicked.
    if (Pedidos.rowCount() > 0)
        DBGrid1->selectRow(0);
    ApplyTheme(Panel1, {body}, Panel2);
}

bool TFormVerPedComp::eventFilter(QObject *watched, QEvent *event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Any key closes the list; the arrows still move through it.
        if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_PageUp && key != Qt::Key_PageDown &&
            key != Qt::Key_Home && key != Qt::Key_End) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormVerPedComp::done(int result) {
    const QModelIndex current = DBGrid1->currentIndex();
    // The current row's CODIGO is copied out whatever closed the dialog. An empty list, or no
    // current row, leaves SelectedCode empty.
    SelectedCode = current.isValid() ? QString::number(Pedidos.Value(current.row(), QStringLiteral("CODIGO")).toInt())
                                     : QString();
    QDialog::done(result);
}
