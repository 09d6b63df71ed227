/*
 * The product-group window on regkit::PictureRegisterWindow: the constructor hands the base its
 * titles, size, list query, key column, four messages and the picture prefix "G", then lays out
 * code, name, the active radio pair, the picture box and the list grid. The overrides fill the
 * fields from a list row or clear them, and take next codes, saves, delete questions and deletes
 * from a GroupStore.
 */
#include "catalog/UnitTipos.h"

#include "catalog/RegisterStores.h"
#include "shell/FormKit.h"
#include "shell/UnitLogon.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace {

// The name field and the grid's NOME column share the store's name length, so typing cannot exceed
// what the store keeps.
constexpr int kNameLength = catalog::GroupStore::kNameLength;

// A new store is built on each call, over the logged-on session's connection.
catalog::GroupStore Store() { return catalog::GroupStore(Logon()->Connection()); }

} // namespace

TFormTipos::TFormTipos(QWidget *parent)
    : regkit::PictureRegisterWindow(
          "FormTipos", QStringLiteral(".: CATEGORIAS DOS PRODUTOS :."), QStringLiteral("Cadastro de Categorias"),
          QSize(560, 560), catalog::GroupStore::ListSql(), QStringLiteral("CODIGO"),
          {QStringLiteral("Código de categoria inválido: informe um número inteiro a partir de 1."),
           QStringLiteral("A categoria não foi gravada."), QStringLiteral("A categoria não foi excluída."),
           QStringLiteral("O que foi digitado nesta categoria ainda não foi gravado.\n"
                          "Deseja descartar e cadastrar uma nova categoria?")},
          QStringLiteral("G"), parent) {
    // Every position below is taken from the body panel's size, so Panel3 must already be sized by
    // the base constructor.
    const int width = Panel3->width();

    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Codigo"), QRect(12, 56, 64, 24));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(80, 56, 110, 24));
    Label2 = MakeLabel(Panel3, "Label2", QStringLiteral("Nome"), QRect(12, 88, 64, 24));
    Edit2 = Child<QLineEdit>(Panel3, "Edit2", QRect(80, 88, 240, 24));
    Edit2->setMaxLength(kNameLength);
    UpperCaseTyping(Edit1);
    UpperCaseTyping(Edit2);
    SetCodeField(Edit1);

    RadioGroup1 = Child<QGroupBox>(Panel3, "RadioGroup1", QRect(12, 122, 308, 52));
    RadioGroup1->setTitle(QStringLiteral("| Ativar no Cardapio |"));
    RadioSim = new QRadioButton(QStringLiteral("SIM"), RadioGroup1);
    RadioSim->setObjectName(QStringLiteral("RadioSim"));
    RadioNao = new QRadioButton(QStringLiteral("NAO"), RadioGroup1);
    RadioNao->setObjectName(QStringLiteral("RadioNao"));
    auto *radios = new QHBoxLayout(RadioGroup1);
    radios->addWidget(RadioSim);
    radios->addWidget(RadioNao);
    RadioSim->setChecked(true);

    AddPictureBox();

    // The grid fills the body between the radio group and the button row: with a body 500 high it
    // is 500 - 186 - 70 = 244 high, and the button sits at 438, 52 high.
    SetupGrid({{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 0, regkit::PlainCode},
               {QStringLiteral("NOME"), QStringLiteral("NOME"), kNameLength, {}},
               {QStringLiteral("ATIVO"), QStringLiteral("ATIVO"), 1, {}}},
              QRect(12, 186, width - 24, Panel3->height() - 186 - 70));
    DBGrid1->setColumnWidth(0, 75);
    DBGrid1->setColumnWidth(1, 200);
    BitBtn1->setGeometry(width - 172, Panel3->height() - 62, 160, 52);

    OnEnter(Edit1, [this] { Edit2->setFocus(); });
    OnEnter(Edit2, [this] { BitBtn1->setFocus(); });

    FormCreate();
}

void TFormTipos::ShowRow(int row) {
    const TQuery &q = List();
    // Any row outside the list, -1 included, clears the fields and resets the group to active.
    if (row < 0 || row >= q.RecordCount()) {
        Edit1->clear();
        Edit2->clear();
        RadioSim->setChecked(true);
    } else {
        Edit1->setText(regkit::PlainCode(q.Value(row, QStringLiteral("CODIGO"))));
        Edit2->setText(q.Value(row, QStringLiteral("NOME")).toString());
        // Only "N" shows as inactive; any other stored value, empty included, shows SIM.
        const bool inactive = q.Value(row, QStringLiteral("ATIVO")).toString() == QLatin1String("N");
        (inactive ? RadioNao : RadioSim)->setChecked(true);
    }
    LoadPicture();
}

qint64 TFormTipos::NextCode() { return Store().NextCode(); }

// The radio choice is left as it was, so a new group keeps the last shown state.
void TFormTipos::ClearForNew() {
    Edit1->clear();
    Edit2->clear();
}

qint64 TFormTipos::Save(qint64 code) {
    // The group is saved as active unless NAO is checked, so neither button checked also saves
    // active.
    return Store().Save({code, Edit2->text(), !RadioNao->isChecked()}, SavingAs());
}

QString TFormTipos::DeleteQuestion(qint64 code) {
    // The question shows the code in six digits and whatever text CheckDelete returns for it.
    return QStringLiteral("Deseja Excluir Este Registro ?\n\nCategoria %1 - %2")
        .arg(regkit::SixDigits(code), Store().CheckDelete(code));
}

void TFormTipos::Delete(qint64 code) { Store().Delete(code); }
