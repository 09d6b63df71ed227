/*
 * Keeps the district fee table: the constructor lays the district and fee fields and a two-column
 * grid onto the register frame, then runs FormCreate. Moving in the list calls ShowRow, which
 * fills the fields and records the shown row's ID, name and BAIRRO and TAXA values. BitBtn2Click
 * uses that record to tell a save of the shown district from a save of a listed name or a new one,
 * and passes the choice to SaveDistrict. A save refused as changed elsewhere reloads the list and
 * shows the district as it is now. Novo clears the record, so the next save counts as typed or
 * new.
 */
#include "delivery/UnitTaxaEnt.h"

#include "delivery/DeliveryStore.h"
#include "platform/AnsiText.h"
#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"
#include "shell/RowCheck.h"
#include "shell/UnitLogon.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {
const QString kListSql = QStringLiteral("select * from ENTREGA order by BAIRRO, ID");

// A null TAXA shows as an empty cell and field; any other value is formatted with two decimals.
QString FeeText(const QVariant &v) { return v.isNull() ? QString() : FormatFloat(QStringLiteral("0.00"), v.toDouble()); }
} // namespace

TFormTaxaEnt::TFormTaxaEnt(QWidget *parent)
    : delivery::DeskRegisterWindow("FormTaxaEnt", QStringLiteral(".: Cadastro Taxa Entrega :."),
                                   QStringLiteral("Cadastro taxa de Entrega"), QSize(560, 560), kListSql, parent) {
    SpeedButton7->setText(QStringLiteral("Sair"));
    // BitBtn2 is the frame's BitBtn1 under a second name and caption, not a second button, so both
    // pointers reach the same widget.
    BitBtn2 = BitBtn1;
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setText(QStringLiteral("Confirmar / Salvar"));

    const int width = Panel3->width();
    const int height = Panel3->height();
    GroupBox1 = Child<QGroupBox>(Panel3, "GroupBox1", QRect(12, 50, width - 24, 70));
    GroupBox1->setTitle(QStringLiteral("| Cadastrar bairros / taxa entrega |"));
    MakeLabel(GroupBox1, "Label1", QStringLiteral("Bairro"), QRect(10, 18, 200, 18));
    Edit1 = Child<QLineEdit>(GroupBox1, "Edit1", QRect(10, 38, 240, 24));
    Edit1->setMaxLength(20);
    UpperCaseTyping(Edit1);
    MakeLabel(GroupBox1, "Label2", QStringLiteral("taxa"), QRect(262, 18, 100, 18));
    Edit2 = Child<QLineEdit>(GroupBox1, "Edit2", QRect(262, 38, 100, 24));
    Edit2->setMaxLength(12);
    UpperCaseTyping(Edit2);
    // After the capitals: the field's text as they left it.
    connect(Edit2, &QLineEdit::textEdited, this, [this] {
        // Only user edits fire textEdited, so the setText below does not call this again. Each "."
        // is swapped for "," one character for one, so the cursor index stays valid: "5.5" becomes
        // "5,5" with the cursor still at 3.
        if (!Edit2->text().contains(QLatin1Char('.')))
            return;
        const int cursor = Edit2->cursorPosition();
        QString fixed = Edit2->text();
        Edit2->setText(fixed.replace(QLatin1Char('.'), QLatin1Char(',')));
        Edit2->setCursorPosition(cursor);
    });
    Label3 = MakeLabel(Panel3, "Label3", QStringLiteral("Selecione o bairro e tecle Enter"), QRect(12, 126, 300, 20));

    SetupGrid({{QStringLiteral("BAIRRO"), QStringLiteral("BAIRRO"), 20, {}},
               {QStringLiteral("TAXA"), QStringLiteral("TAXA"), 0, FeeText}},
              QRect(12, 148, width - 24, height - 148 - 70));
    BitBtn2->setGeometry(width - 212, height - 62, 200, 52);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFormTaxaEnt::SpeedButton1Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFormTaxaEnt::SpeedButton3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormTaxaEnt::BitBtn2Click);
    OnEnter(Edit1, [this] { Edit2->setFocus(); });
    OnEnter(Edit2, [this] { BitBtn2->setFocus(); });

    FormCreate();
}

void TFormTaxaEnt::ShowRow(int row) {
    const TQuery &q = List();
    // A row out of range, such as -1 on an empty list, clears both fields and the record, so a
    // later save counts as typed or new.
    const bool any = row >= 0 && row < q.RecordCount();
    Edit1->setText(any ? q.Value(row, QStringLiteral("BAIRRO")).toString().trimmed() : QString());
    Edit2->setText(any ? FeeText(q.Value(row, QStringLiteral("TAXA"))) : QString());
    // What a save of this district checks the row against.
    shownId_ = any ? q.Value(row, QStringLiteral("ID")).toInt() : 0;
    shownName_ = Edit1->text();
    shown_ = {};
    if (any)
        for (const QString &column : {QStringLiteral("BAIRRO"), QStringLiteral("TAXA")}) {
            shown_.columns << column;
            shown_.values << q.Value(row, column);
        }
}

int TFormTaxaEnt::ListRowNamed(const QString &name) const {
    const TQuery &q = List();
    for (int r = 0; r < q.RecordCount(); ++r)
        if (ansi::Upper(q.Value(r, QStringLiteral("BAIRRO")).toString().trimmed()) == name)
            return r;
    return -1;
}

void TFormTaxaEnt::SpeedButton1Click() {
    // What was typed is dropped only when the user says so.
    if (!MayDropTyped(QStringLiteral("O que foi digitado neste bairro ainda não foi gravado.\n"
                                     "Deseja descartar e cadastrar um novo bairro?")))
        return;
    Edit1->clear();
    Edit2->clear();
    shownId_ = 0;
    shownName_.clear();
    shown_ = {};
    FieldsFilled();
    Edit1->setFocus();
}

void TFormTaxaEnt::BitBtn2Click() {
    using Kind = rowcheck::SaveAs::Kind;
    const QString name = ansi::Upper(Edit1->text().trimmed());
    rowcheck::SaveAs as;
    // The shown case needs a shown ID and the same name, ignoring case and surrounding spaces. For
    // example, with CENTRO (ID 7) shown, typing "centro " saves as Shown with ID 7. A listed NORTE
    // saves as Typed, and an unlisted name saves as New.
    if (shownId_ != 0 && !name.isEmpty() && name == ansi::Upper(shownName_.trimmed())) {
        as.kind = Kind::Shown;  // the district shown: what the list read goes along
        as.id = shownId_;
        as.read = shown_;
    } else {
        as.kind = ListRowNamed(name) >= 0 ? Kind::Typed : Kind::New;
    }
    int id = 0;
    bool changedElsewhere = false;
    if (!msg::GuardedWrite(this, QStringLiteral("A taxa de entrega não foi gravada."), [&] {
            try {
                id = delivery::SaveDistrict(Logon()->Connection(), Edit1->text(), Edit2->text(), as);
            } catch (const rowcheck::RowChanged &) {
                changedElsewhere = true;
                throw;
            }
        })) {
        // Only a row-changed refusal followed by a successful reload redraws. Any other failure
        // keeps the typed fields as they are.
        if (changedElsewhere && Reload()) {
            // The district as it is now (gone: the list's current row).
            const int row = as.kind == Kind::Shown ? FindListRow(QStringLiteral("ID"), shownId_) : ListRowNamed(name);
            MoveListTo(row);
            ShowRow(row >= 0 ? row : CurrentListRow());
            FieldsFilled();
        }
        Edit1->setFocus();
        return;
    }
    ReloadShowing(QStringLiteral("ID"), id);
}

void TFormTaxaEnt::SpeedButton3Click() {
    const int row = CurrentListRow();
    // Only a failed delete returns early. No current row, a "no" answer or a finished delete all
    // reload the list on its current row.
    if (row >= 0 && msg::Ask(QStringLiteral("Deseja Excluir Este Registro ?")) &&
        !msg::GuardedWrite(this, QStringLiteral("A taxa de entrega não foi excluída."), [&] {
            delivery::DeleteDistrict(Logon()->Connection(), List().Value(row, QStringLiteral("ID")).toInt());
        }))
        return;
    ReloadShowingCurrent();
}
