/*
 * Dialog for confirming or correcting a delivery customer's name and address. ShowCustomer fills
 * the fields and keeps the row as read in read_. BitBtn1Click builds CustomerData from the fields
 * and hands both to delivery::SaveCustomer. A rowcheck::RowChanged refusal decides the outcome: a
 * deleted customer closes the window, while a changed one is read again and shown. Any other
 * failure leaves the window as it was.
 */
#include "delivery/UnitVerCliente.h"

#include "shell/FieldRows.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/RowCheck.h"
#include "shell/UnitLogon.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <optional>

namespace {
constexpr int kTitleHeight = 40;
}

TFormVerCliente::TFormVerCliente(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed = OpenThemedWindow(this, "FormVerCliente", QStringLiteral("Dados do Cliente"),
                                                      QStringLiteral("CLIENTE DELIVERY"), QSize(560, 420),
                                                      kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    SpeedButton2 = TitleCloseButton(Panel2, "SpeedButton2", kTitleHeight);
    connect(SpeedButton2, &QToolButton::clicked, this, &QDialog::reject);
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);

    MakeLabel(Panel3, "Label1", QStringLiteral("Fone"), QRect(12, 10, 60, 22));
    Label2 = MakeLabel(Panel3, "Label2", QString(), QRect(80, 10, 200, 22));
    Label2->setFont(PixelFont(16, true));

    // Each field is laid out with its caption label above it at the given rectangle.
    const FieldRows rows(Panel3, Panel3->font(), Panel3->font());
    Edit29 = rows.over({"Label3", QStringLiteral("Nome"), "Edit29", QRect(12, 58, 400, 24), 40});
    Edit30 = rows.over({"Label4", QStringLiteral("Endereco"), "Edit30", QRect(12, 106, 400, 24), 40});
    Edit31 = rows.over({"Label5", QStringLiteral("Bairro"), "Edit31", QRect(12, 154, 220, 24), 20});
    Edit32 = rows.over({"Label6", QStringLiteral("Cidade"), "Edit32", QRect(242, 154, 220, 24), 20});
    Edit47 = rows.over({"Label7", QStringLiteral("Estado"), "Edit47", QRect(472, 154, 50, 24), 2});
    Edit1 = rows.over({"Label8", QStringLiteral("P. Referencia"), "Edit1", QRect(12, 202, 510, 24), 60});
    Edit2 = rows.over({"Label9", QStringLiteral("Observação"), "Edit2", QRect(12, 250, 510, 24), 60});
    QLineEdit *previous = nullptr;
    // All fields are forced to capitals. Enter in each field moves focus to the next one; Enter in
    // Edit2 goes to Confirme.
    for (QLineEdit *edit : {Edit29, Edit30, Edit31, Edit32, Edit47, Edit1, Edit2}) {
        UpperCaseAlways(edit);
        if (previous)
            OnEnter(previous, [edit] { edit->setFocus(); });
        previous = edit;
    }
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("Confirme"),
                                      QRect(Panel3->width() - 172, Panel3->height() - 60, 160, 48), "dialog-ok");
    BitBtn1->setFont(PixelFont(15, true));
    OnEnter(Edit2, [this] { BitBtn1->setFocus(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TFormVerCliente::BitBtn1Click);
}

void TFormVerCliente::ShowCustomer(const delivery::Customer &c) {
    // The phone the desk found the customer by; the customer is saved by its row.
    read_ = c;
    // The phone label falls back to the customer's code when the row has no phone.
    Label2->setText(c.fone.isEmpty() ? QString::number(c.code) : c.fone);
    Edit29->setText(c.nome);
    Edit30->setText(c.endereco);
    Edit31->setText(c.cendereco);
    Edit32->setText(c.cidade);
    Edit47->setText(c.estado);
    Edit1->setText(c.ref);
    // The observation belongs to this order only, so it starts empty on every fill.
    Edit2->clear();
}

void TFormVerCliente::BitBtn1Click() {
    delivery::CustomerData d;
    d.nome = Edit29->text();
    d.endereco = Edit30->text();
    d.cendereco = Edit31->text();
    d.cidade = Edit32->text();
    d.estado = Edit47->text();
    d.ref = Edit1->text();
    d.obs = Edit2->text();
    // Empty means the failure was not a row conflict, and the window simply stays open. True means
    // the row was deleted. False means it was changed elsewhere.
    std::optional<bool> gone;
    if (!msg::GuardedWrite(this, QStringLiteral("Os dados do cliente não foram gravados."), [&] {
            try {
                delivery::SaveCustomer(Logon()->Connection(), read_, d);
            } catch (const rowcheck::RowChanged &r) {
                gone = r.gone();
                throw;
            }
        })) {
        if (gone.value_or(false)) {
            reject();  // nothing left to show
        } else if (gone) {
            // The customer as it is now; the observation typed for this order stays.
            msg::Guarded(this, [&] {
                delivery::Customer now = delivery::ReadCustomerRow(Logon()->Connection(), read_.id);
                now.fone = read_.fone;
                const QString obs = Edit2->text();
                ShowCustomer(now);
                Edit2->setText(obs);
            });
            Edit29->setFocus();
        }
        return;
    }
    accept();
}

// On every show the theme is applied again, the window is centred on the main window and focus
// starts on the name.
void TFormVerCliente::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    ApplyTheme(Panel1, {Panel3}, Panel2);
    CenterOnMainWindow(this, parentWidget());
    Edit29->setFocus();
}
