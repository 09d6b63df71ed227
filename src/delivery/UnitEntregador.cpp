/*
 * The couriers register window builds six upper-case fields and the save button over a list of
 * DELICAD rows, and ShowRow fills the fields from the chosen row. ShowRow also records that row as
 * read in shown_ and shownCode_. "&Novo" clears them and stores the code the store proposes in
 * proposedCode_. The save compares the typed code with those two values to decide whether it
 * updates the shown courier or adds one, then reloads the list at the stored code. Delete removes
 * the current row by its ID.
 */
#include "delivery/UnitEntregador.h"

#include "delivery/DeliveryStore.h"
#include "shell/FieldRows.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"
#include "shell/RowCheck.h"
#include "shell/UnitLogon.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {
// Rows sharing a CODIGO come in ID order.
const QString kListSql = QStringLiteral("select * from DELICAD order by CODIGO, ID");
}

TFormEntregador::TFormEntregador(QWidget *parent)
    : delivery::DeskRegisterWindow("FormEntregador", QStringLiteral(".:  Cadastro de Entregador  :."),
                                   QStringLiteral("Cadastro de Entregador"), QSize(640, 560), kListSql, parent) {
    SpeedButton1->setText(QStringLiteral("&Novo"));
    SpeedButton3->setText(QStringLiteral("&Excluir"));
    SpeedButton7->setText(QStringLiteral("&Retornar"));
    // No new button is made: SpeedButton8 is the frame's BitBtn1 itself, so the rename and text
    // apply to that button.
    SpeedButton8 = BitBtn1;
    SpeedButton8->setObjectName(QStringLiteral("SpeedButton8"));
    SpeedButton8->setText(QStringLiteral("Confirmar / Salvar"));

    const int width = Panel3->width();
    const int height = Panel3->height();
    const FieldRows rows(Panel3, Panel3->font(), Panel3->font());
    Edit1 = rows.over({"Label1", QStringLiteral("Codigo"), "Edit1", QRect(12, 74, 90, 24), 6});
    Edit2 = rows.over({"Label2", QStringLiteral("Entregador"), "Edit2", QRect(112, 74, 300, 24), 39});
    Edit3 = rows.over({"Label3", QStringLiteral("Endereço"), "Edit3", QRect(12, 124, 300, 24), 39});
    Edit4 = rows.over({"Label4", QStringLiteral("Cidade"), "Edit4", QRect(322, 124, 170, 24), 19});
    Edit5 = rows.over({"Label5", QStringLiteral("Estado"), "Edit5", QRect(502, 124, 50, 24), 2});
    Edit6 = rows.over({"Label6", QStringLiteral("Fone"), "Edit6", QRect(422, 74, 150, 24), 14});
    for (QLineEdit *edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6})
        UpperCaseTyping(edit);
    // The grid starts below the field rows at y 160 and stops 70 px above the panel's bottom,
    // which leaves room for the 52 px save button placed just after it.
    SetupGrid({{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 0,
                [](const QVariant &v) { return v.isNull() ? QString() : regkit::SixDigits(v.toLongLong()); }},
               {QStringLiteral("NOME"), QStringLiteral("ENTREGADOR"), 40, {}}},
              QRect(12, 160, width - 24, height - 160 - 70));
    SpeedButton8->setGeometry(width - 212, height - 62, 200, 52);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFormEntregador::SpeedButton1Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFormEntregador::SpeedButton3Click);
    connect(SpeedButton8, &QPushButton::clicked, this, &TFormEntregador::SpeedButton8Click);
    // Enter follows the screen rather than the field numbers: Fone sits on the first row beside
    // the name, so the order is code, name, phone, address, city, state, save.
    OnEnter(Edit1, [this] { Edit2->setFocus(); });
    OnEnter(Edit2, [this] { Edit6->setFocus(); });
    OnEnter(Edit6, [this] { Edit3->setFocus(); });
    OnEnter(Edit3, [this] { Edit4->setFocus(); });
    OnEnter(Edit4, [this] { Edit5->setFocus(); });
    OnEnter(Edit5, [this] { SpeedButton8->setFocus(); });

    FormCreate();
}

void TFormEntregador::ShowRow(int row) {
    const TQuery &q = List();
    // An out-of-range row, such as -1 on an empty list, blanks every field and leaves shown_ with
    // id 0, so a later save counts as a new courier.
    const bool any = row >= 0 && row < q.RecordCount();
    const auto text = [&](const char *field) {
        return any ? q.Value(row, QLatin1String(field)).toString().trimmed() : QString();
    };
    // The code is kept as a QVariant so a null CODIGO gives an empty field and a shownCode_ of 0
    // instead of a zero code.
    const QVariant code = any ? q.Value(row, QStringLiteral("CODIGO")) : QVariant();
    Edit1->setText(code.isNull() ? QString() : regkit::SixDigits(code.toLongLong()));
    Edit2->setText(text("NOME"));
    Edit3->setText(text("ENDERECO"));
    Edit4->setText(text("CIDADE"));
    Edit5->setText(text("ESTADO"));
    Edit6->setText(text("FONE"));
    // What a save of this courier checks the row against.
    shown_ = {};
    shownCode_ = code.isNull() ? 0 : code.toLongLong();
    if (any) {
        shown_.id = q.Value(row, QStringLiteral("ID")).toInt();
        shown_.codigo = shownCode_;
        // These are the trimmed texts just put in the fields, so HasTypedText compares like with
        // like.
        shown_.nome = Edit2->text();
        shown_.endereco = Edit3->text();
        shown_.cidade = Edit4->text();
        shown_.estado = Edit5->text();
        shown_.fone = Edit6->text();
    }
    // Moving in the list drops a code "&Novo" proposed, so a proposal only counts for a save made
    // before the next row is shown.
    proposedCode_ = 0;
}

// Both sides are trimmed before comparing, so "ANA " typed over "ANA" is no change. The code field
// is not compared.
bool TFormEntregador::HasTypedText() const {
    const QString shown[] = {shown_.nome, shown_.endereco, shown_.cidade, shown_.estado, shown_.fone};
    const QLineEdit *const fields[] = {Edit2, Edit3, Edit4, Edit5, Edit6};
    for (int i = 0; i < 5; ++i)
        if (fields[i]->text().trimmed() != shown[i].trimmed())
            return true;
    return false;
}

void TFormEntregador::SpeedButton1Click() {
    // What was typed is dropped only when the user says so.
    if (HasTypedText() &&
        !msg::Ask(QStringLiteral("O que foi digitado neste entregador ainda não foi gravado.\n"
                                 "Deseja descartar e cadastrar um novo entregador?")))
        return;
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6})
        e->clear();
    // Cleared so the next save is a new courier and HasTypedText compares against empty texts.
    shown_ = {};
    shownCode_ = 0;
    proposedCode_ = 0;
    // If the proposal cannot be read, proposedCode_ stays 0 and the code field stays empty.
    msg::Guarded(this, [&] {
        proposedCode_ = delivery::ProposedCourierCode(Logon()->Connection());
        Edit1->setText(regkit::SixDigits(proposedCode_));
    });
    Edit2->setFocus();
}

void TFormEntregador::SpeedButton8Click() {
    delivery::CourierSave save;
    save.typedCode = Edit1->text();
    save.fields.nome = Edit2->text();
    save.fields.endereco = Edit3->text();
    save.fields.cidade = Edit4->text();
    save.fields.estado = Edit5->text();
    save.fields.fone = Edit6->text();
    qint64 typed = 0;
    // A code that is not a whole number from 1 to kLargestCode leaves whole false, and the save
    // then goes as a new, unproposed courier.
    const bool whole = regkit::ParseWhole(save.typedCode, 1, regkit::kLargestCode, &typed);
    // Only the unchanged code updates the shown courier. With courier 12 shown, typing 000013
    // saves a new courier instead.
    if (whole && shown_.id != 0 && typed == shownCode_) {
        // The courier shown: its fields as read go along for the check.
        save.id = shown_.id;
        save.read = shown_;
    } else {
        // True only when the code "&Novo" proposed is saved as it was.
        save.proposed = whole && proposedCode_ != 0 && typed == proposedCode_;
    }
    qint64 stored = 0;
    bool changedElsewhere = false;
    if (!msg::GuardedWrite(this, QStringLiteral("O entregador não foi gravado."), [&] {
            try {
                stored = delivery::SaveCourier(Logon()->Connection(), save);
            } catch (const rowcheck::RowChanged &) {
                // The flag tells the failure path below which reload to do, and the rethrow still
                // lets GuardedWrite report the failure.
                changedElsewhere = true;
                throw;
            }
        })) {
        if (changedElsewhere)
            ReloadShowing(QStringLiteral("CODIGO"), shownCode_);  // the courier as it is now
        Edit1->setFocus();
        return;
    }
    // The list reloads at the stored code, which can differ from the typed one.
    ReloadShowing(QStringLiteral("CODIGO"), stored);
    // For example, typed proposal 000007 is taken meanwhile and stored becomes 8, so the warning
    // names both 000007 and 000008.
    if (save.id == 0 && whole && stored != typed)
        msg::Warn((save.proposed ? QStringLiteral("O código %1 já foi usado em outra estação.\n")
                                 : QStringLiteral("O código %1 já foi usado por outro entregador.\n"))
                          .arg(regkit::SixDigits(typed)) +
                  QStringLiteral("O entregador foi gravado com o código %1.").arg(regkit::SixDigits(stored)));
}

void TFormEntregador::SpeedButton3Click() {
    const int row = CurrentListRow();
    if (row < 0)
        return;
    // Answering no skips the delete but still reloads. Only a failed delete returns without
    // reloading.
    if (msg::Ask(QStringLiteral("Deseja Excluir Este Registro ?")) &&
        !msg::GuardedWrite(this, QStringLiteral("O entregador não foi excluído."), [&] {
            delivery::DeleteCourier(Logon()->Connection(), List().Value(row, QStringLiteral("ID")).toInt());
        }))
        return;
    ReloadShowingCurrent();
}
