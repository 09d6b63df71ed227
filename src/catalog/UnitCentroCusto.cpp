/*
 * Supplies the cost-centre window's layout and hooks to regkit::CodeRegisterWindow. The base class
 * receives the list query, the key column, the accepted code range (1 to regkit::kLargestCode) and
 * four messages: invalid code, failed save, failed delete and the discard question. It then calls
 * these overrides to fill, clear, number, save and delete. Every database step builds a fresh
 * CostCentreStore on the logon connection. The constructor builds all widgets inside Panel3 before
 * it calls FormCreate.
 */
#include "catalog/UnitCentroCusto.h"

#include "catalog/RegisterStores.h"
#include "shell/FormKit.h"
#include "shell/UnitLogon.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kNameLength = catalog::CostCentreStore::kNameLength;

// A new store is made for each call on Logon()->Connection(), so no store state carries over
// between saves or deletes.
catalog::CostCentreStore Store() { return catalog::CostCentreStore(Logon()->Connection()); }

} // namespace

TFormCentroCusto::TFormCentroCusto(QWidget *parent)
    : regkit::CodeRegisterWindow(
          "FormCentroCusto", QStringLiteral("Centro de Custo Despesas"), QStringLiteral("Centro de Custo Despesas"),
          QSize(520, 500), catalog::CostCentreStore::ListSql(), QStringLiteral("CODIGO"), 1, regkit::kLargestCode,
          {QStringLiteral("Código de centro de custo inválido: informe um número inteiro a partir de 1."),
           QStringLiteral("O centro de custo não foi gravado."), QStringLiteral("O centro de custo não foi excluído."),
           QStringLiteral("O que foi digitado neste centro de custo ainda não foi gravado.\n"
                          "Deseja descartar e cadastrar um novo centro de custo?")},
          parent) {
    const int width = Panel3->width();
    const int height = Panel3->height();

    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Codigo"), QRect(12, 54, 200, 20));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(12, 74, 90, 24));
    Label2 = MakeLabel(Panel3, "Label2", QStringLiteral("Nome do Centro de Custo"), QRect(112, 54, 250, 20));
    Edit2 = Child<QLineEdit>(Panel3, "Edit2", QRect(112, 74, 300, 24));
    // The typed name is capped at the store's column length, which is also the width given to the
    // NOME list column below.
    Edit2->setMaxLength(kNameLength);
    UpperCaseTyping(Edit1);
    UpperCaseTyping(Edit2);
    SetCodeField(Edit1);

    // The list ends 70 pixels above Panel3's bottom, which leaves room for the save button placed
    // below it.
    SetupGrid({{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 0, regkit::PlainCode},
               {QStringLiteral("NOME"), QStringLiteral("CENTRO DE CUSTO"), kNameLength, {}}},
              QRect(12, 110, width - 24, height - 110 - 70));
    // With the button 52 tall at height - 62, its bottom edge sits 10 pixels above the panel's
    // bottom, inside the 70 the list leaves free.
    BitBtn1->setGeometry(width - 172, height - 62, 160, 52);

    OnEnter(Edit1, [this] { Edit2->setFocus(); });
    OnEnter(Edit2, [this] { BitBtn1->setFocus(); });

    FormCreate();
}

void TFormCentroCusto::ShowRow(int row) {
    const TQuery &q = List();
    // A row outside the query, such as -1 or RecordCount(), clears both fields instead of reading
    // a value.
    const bool any = row >= 0 && row < q.RecordCount();
    Edit1->setText(any ? regkit::PlainCode(q.Value(row, QStringLiteral("CODIGO"))) : QString());
    Edit2->setText(any ? q.Value(row, QStringLiteral("NOME")).toString() : QString());
}

qint64 TFormCentroCusto::NextCode() { return Store().NextCode(); }

void TFormCentroCusto::ClearForNew() {
    Edit1->clear();
    Edit2->clear();
}

// Only the name from Edit2 travels with the code; SavingAs() tells the store how the base class is
// saving.
qint64 TFormCentroCusto::Save(qint64 code) { return Store().Save({code, Edit2->text()}, SavingAs()); }

// A negative row means the list lacks the saved row, so the row that is current in the list is
// shown instead.
void TFormCentroCusto::Saved(qint64, int row) { ShowRow(row >= 0 ? row : CurrentListRow()); }

QString TFormCentroCusto::DeleteQuestion(qint64 code) {
    // CheckDelete runs before the question appears, and the text it returns for the code is what
    // the question names.
    return QStringLiteral("Deseja Excluir Este Registro ?\n\nCentro de custo %1").arg(Store().CheckDelete(code));
}

void TFormCentroCusto::Delete(qint64 code) { Store().Delete(code); }
