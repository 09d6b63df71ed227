/*
 * Lists the pending deliveries from delivery::PendingDeliveries in pending_ and mirrors them row
 * for row in the Entrega model, so a grid row number is also an index into pending_. Moving to a
 * row or clicking it calls ShowCurrent, which fills the customer and value labels and copies the
 * value into Edit1. Enter in the list moves to Edit1. Enter there moves to Confirmar only once
 * Edit1Exit accepts the amount. Confirmar checks the amount again, settles the chosen delivery by
 * id with today's date, and then reads the list again whether or not the write succeeded.
 */
#include "delivery/UnitPCEDelivere.h"

#include "delivery/CourierSettlement.h"
#include "platform/NumberText.h"
#include "platform/Rows.h"
#include "shell/Guarded.h"
#include "shell/FormKit.h"
#include "shell/Messages.h"
#include "shell/RowsModel.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QDate>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {
// A null value shows as an empty cell, not as a number.
QString Amount(const QVariant &v) { return v.isNull() ? QString() : FormatFloat(QStringLiteral("0.00"), v.toDouble()); }
} // namespace

TFormPCEDelivere::TFormPCEDelivere(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormPCEDelivere"));
    setWindowTitle(QStringLiteral("Prestação de Contas de Entregas (Delivery)"));
    setFixedSize(720, 440);
    Panel2 = MakeLabel(this, "Panel2", QStringLiteral("Prestação de Contas - Delivery"), QRect(0, 0, 720, 36));
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->setFont(PixelFont(18, true));
    MakeLabel(this, "Label1", QStringLiteral("Selecione na tabela a baixo  a entrega  "), QRect(12, 44, 400, 18));

    // Only these four columns are shown. The delivery's id is taken from pending_ by row number,
    // not from the grid.
    Entrega = new RowsModel({{QStringLiteral("DATA"), QStringLiteral("DATA"), 0, {}},
                             {QStringLiteral("CLIENTE"), QStringLiteral("CLIENTE"), 40, {}},
                             {QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 0, {}},
                             {QStringLiteral("VALOR"), QStringLiteral("VALOR"), 0, Amount,
                              Qt::AlignRight | Qt::AlignVCenter}},
                            this);
    DBGrid1 = ReadOnlyList(this, "DBGrid1", QRect(12, 66, 460, 360), Entrega);

    MakeLabel(this, "Label2", QStringLiteral("Cliente"), QRect(484, 66, 220, 18));
    Label3 = MakeLabel(this, "Label3", QString(), QRect(484, 86, 224, 22));
    MakeLabel(this, "Label4", QStringLiteral("Valor da Comanda"), QRect(484, 120, 220, 18));
    Label5 = MakeLabel(this, "Label5", QString(), QRect(484, 140, 224, 22));
    MakeLabel(this, "Label6", QStringLiteral("Valor Entregue"), QRect(484, 174, 220, 18));
    Edit1 = Child<QLineEdit>(this, "Edit1", QRect(484, 194, 140, 26));
    Edit1->setText(QStringLiteral("0"));
    BitBtn1 = MakeButton<QPushButton>(this, "BitBtn1", QStringLiteral("&Confirmar"), QRect(484, 300, 224, 52));
    BitBtn2 = MakeButton<QPushButton>(this, "BitBtn2", QStringLiteral("&Retornar"), QRect(484, 370, 224, 52));

    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ShowCurrent(); });
    connect(DBGrid1, &QTableView::clicked, this, [this] { ShowCurrent(); });
    OnEnter(DBGrid1, [this] {
        ShowCurrent();
        Edit1->setFocus();
    });
    OnEnter(Edit1, [this] {
        if (Edit1Exit())
            BitBtn1->setFocus();
    });
    connect(BitBtn1, &QPushButton::clicked, this, &TFormPCEDelivere::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    Refresh();
}

void TFormPCEDelivere::Refresh() {
    // A failed read empties the list instead of keeping old rows, so CurrentRow answers -1 and
    // nothing can be settled.
    if (!msg::Guarded(this, [&] { pending_ = delivery::PendingDeliveries(Logon()->Connection()); }))
        pending_.clear();
    Entrega->Fill(RowsOf({"ID", "DATA", "CLIENTE", "CODIGO", "VALOR"}, pending_, [](const delivery::PendingDelivery &d) {
        return QVariantList{d.id, d.data, d.cliente, d.codigo, d.valor.toDouble()};
    }));
    // Putting the cursor on row 0 makes ShowCurrent show the first delivery. With no rows,
    // ShowCurrent clears the labels.
    if (Entrega->rowCount() > 0)
        DBGrid1->setCurrentIndex(Entrega->index(0, 0));
    ShowCurrent();
}

int TFormPCEDelivere::CurrentRow() const {
    const int row = DBGrid1->currentIndex().row();
    // Answers -1 when the grid has no current row or its row lies past pending_.
    return row >= 0 && row < pending_.size() ? row : -1;
}

void TFormPCEDelivere::ShowCurrent() {
    const int row = CurrentRow();
    if (row < 0) {
        Label3->clear();
        Label5->clear();
        return;
    }
    Label3->setText(pending_[row].cliente);
    // Label5 holds the value padded to 12 characters. It is trimmed before it goes into Edit1, so
    // the field holds the bare amount.
    Label5->setText(PadLeftNumber(QStringLiteral("#0.00"), 12, pending_[row].valor.toDouble()));
    Edit1->setText(Label5->text().trimmed());
}

bool TFormPCEDelivere::Edit1Exit() {
    double handed = 0;
    // This check only warns about an amount that is too large. Text that is no number, or an
    // amount that does not fit for another reason, falls to the next check, which puts "0" back
    // without a message.
    if (TryStrToFloat(Edit1->text(), &handed) && figures::AmountTooLarge(handed)) {
        msg::Warn(figures::AmountTooLargeMessage(QStringLiteral("Valor Entregue")));
        Edit1->setFocus();
        return false;
    }
    if (!TryStrToFloat(Edit1->text(), &handed) || !figures::AmountFits(handed)) {
        Edit1->setText(QStringLiteral("0"));
        Edit1->setFocus();
        return false;
    }
    // With no current row, the shortfall question is skipped and the amount is accepted.
    const int row = CurrentRow();
    if (row >= 0
        && delivery::IsShortfall(Money::fromDouble(handed), pending_[row].valor)
        && !msg::Ask(QStringLiteral("Confirma se houve falta de valores na prestação de contas?"))) {
        Edit1->setFocus();
        return false;
    }
    return true;
}

void TFormPCEDelivere::BitBtn1Click() {
    const int row = CurrentRow();
    if (row < 0) {
        msg::Warn(QStringLiteral("Selecione na tabela a entrega a acertar."));
        return;
    }
    // Edit1Exit runs again because Confirmar can be clicked without Enter ever leaving Edit1.
    if (!Edit1Exit())
        return;
    // After a refusal or a failure the list is read again: it shows the
    // deliveries as they are now (settled meanwhile at another workstation).
    msg::GuardedWrite(this, QStringLiteral("A entrega não foi acertada."),
                      [&] { delivery::SettleDelivery(Logon()->Connection(), pending_[row].id, QDate::currentDate()); });
    // Refresh puts the cursor back on the first pending delivery, whatever row was settled.
    Refresh();
}
