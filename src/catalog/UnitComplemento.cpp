/*
 * Edits the paid complements on a register window base that supplies the list, the code field, the
 * icon and the messages passed in the constructor, and this class fills in only what is specific
 * to complements. The base calls the overrides: ShowRow or ListRowPicked to fill the fields from a
 * list row, ClearForNew before a new code, Save to write, DeleteQuestion and then Delete to remove
 * a complement. The "Categoria" combo is filled once at creation with an empty first item, and
 * ChooseGroup and ChosenGroup both rely on that item meaning group 0. Each store call builds a
 * fresh ComplementStore on the logon connection, so no state is kept between calls.
 */
#include "catalog/UnitComplemento.h"

#include "catalog/RegisterStores.h"
#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/Refusal.h"
#include "shell/UnitLogon.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <cmath>

namespace {

// The name field's length comes from the store, so the edit's limit and the grid column's width
// always match what the table holds.
constexpr int kNameLength = catalog::ComplementStore::kNameLength;

// A new store is made per call on the current logon connection; nothing about it is cached in this
// window.
catalog::ComplementStore Store() { return catalog::ComplementStore(Logon()->Connection()); }

} // namespace

// The base gets the list SQL, CODIGO as its key column, the four messages for a bad code, a failed
// save, a failed delete and discarding typed text, and the icon prefix "CP".
TFormComplemento::TFormComplemento(QWidget *parent)
    : regkit::PictureRegisterWindow(
          "FormComplemento", QStringLiteral(".: Grupos / Família :."), QStringLiteral("Cadastro Complementos"),
          QSize(600, 580), catalog::ComplementStore::ListSql(), QStringLiteral("CODIGO"),
          {QStringLiteral("Código de complemento inválido: informe um número inteiro a partir de 1."),
           QStringLiteral("O complemento não foi gravado."), QStringLiteral("O complemento não foi excluído."),
           QStringLiteral("O que foi digitado neste complemento ainda não foi gravado.\n"
                          "Deseja descartar e cadastrar um novo complemento?")},
          QStringLiteral("CP"), parent) {
    const int width = Panel3->width();

    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Codigo"), QRect(12, 56, 90, 24));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(104, 56, 110, 24));
    Label2 = MakeLabel(Panel3, "Label2", QStringLiteral("Complemento"), QRect(12, 88, 90, 24));
    Edit2 = Child<QLineEdit>(Panel3, "Edit2", QRect(104, 88, 260, 24));
    Edit2->setMaxLength(kNameLength);
    Label3 = MakeLabel(Panel3, "Label3", QStringLiteral("Categoria"), QRect(12, 120, 90, 24));
    DBLookupComboBox1 = Child<QComboBox>(Panel3, "DBLookupComboBox1", QRect(104, 120, 260, 24));
    Label4 = MakeLabel(Panel3, "Label4", QStringLiteral("Valor"), QRect(12, 152, 90, 24));
    Edit4 = Child<QLineEdit>(Panel3, "Edit4", QRect(104, 152, 110, 24));
    Edit4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    UpperCaseTyping(Edit1);
    UpperCaseTyping(Edit2);
    // Marks Edit1 as the field the base reads and writes the complement code through.
    SetCodeField(Edit1);

    AddPictureBox();

    // CODIGO is shown as a plain code, while NOME uses the store's name length and CATEGORIA is 20
    // wide.
    SetupGrid({{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 0, regkit::PlainCode},
               {QStringLiteral("NOME"), QStringLiteral("NOME"), kNameLength, {}},
               {QStringLiteral("CATEGORIA"), QStringLiteral("CATEGORIA"), 20, {}}},
              QRect(12, 188, width - 24, Panel3->height() - 188 - 70));
    BitBtn1->setGeometry(width - 172, Panel3->height() - 62, 160, 52);

    OnEnter(Edit1, [this] { Edit2->setFocus(); });
    OnEnter(Edit2, [this] { Edit4->setFocus(); });
    OnEnter(Edit4, [this] { BitBtn1->setFocus(); });

    // Groups are loaded through the base's creation hook, so the combo is filled before any row
    // can be shown.
    FormCreate([this] { LoadGroups(); });
}

void TFormComplemento::LoadGroups() {
    DBLookupComboBox1->clear();
    // The blank item with data 0 must stay first: ChooseGroup falls back to index 0, and
    // ChosenGroup reads 0 from it as "no group".
    DBLookupComboBox1->addItem(QString(), qint64(0));
    for (const catalog::GroupChoice &g : Store().Groups())
        DBLookupComboBox1->addItem(g.name, g.code);
}

qint64 TFormComplemento::ChosenGroup() const { return DBLookupComboBox1->currentData().toLongLong(); }

void TFormComplemento::ChooseGroup(qint64 group) {
    // findData gives -1 for a code that is not listed. For example, group 7 missing from the combo
    // gives -1, which becomes index 0, so "Categoria" shows empty instead of a stale choice.
    const int index = group == 0 ? 0 : DBLookupComboBox1->findData(group);
    DBLookupComboBox1->setCurrentIndex(index < 0 ? 0 : index);
}

void TFormComplemento::Show(int row, bool withGroup) {
    const TQuery &q = List();
    // A row outside the list, such as -1 or any row when the list is empty, clears every field and
    // the group.
    if (row < 0 || row >= q.RecordCount()) {
        Edit1->clear();
        Edit2->clear();
        Edit4->clear();
        ChooseGroup(0);
    } else {
        const QVariant code = q.Value(row, QStringLiteral("CODIGO"));
        // A null CODIGO shows an empty code field rather than "000000".
        Edit1->setText(code.isNull() ? QString() : regkit::SixDigits(code.toLongLong()));
        Edit2->setText(q.Value(row, QStringLiteral("NOME")).toString());
        Edit4->setText(FormatFloat(QStringLiteral("0.00"), q.Value(row, QStringLiteral("VALOR")).toDouble()));
        // When withGroup is false the combo is reset to empty even though the list row has a
        // GRUPO.
        ChooseGroup(withGroup ? q.Value(row, QStringLiteral("GRUPO")).toLongLong() : 0);
    }
    // Runs on both branches, so the icon is refreshed whether the fields were filled or cleared.
    LoadPicture();
}

qint64 TFormComplemento::NextCode() { return Store().NextCode(); }

QString TFormComplemento::CodeText(qint64 code) const { return regkit::SixDigits(code); }

void TFormComplemento::ClearForNew() {
    Edit1->clear();
    Edit2->clear();
    Edit4->clear();
    ChooseGroup(0);
}

qint64 TFormComplemento::Save(qint64 code) {
    double price = 0;
    const QString priceText = Edit4->text().trimmed();
    // An empty price is saved as 0. Otherwise the text must read as a finite number from 0 to 1e9.
    // "2,50" saves 2.5, while "-1" or "abc" throws a Refusal naming Edit4, and nothing is written.
    if (!priceText.isEmpty() && (!TryStrToFloat(priceText, &price) || !std::isfinite(price) || price < 0 ||
                                 price > 1e9))
        throw Refusal(QStringLiteral("Valor inválido: \"%1\".\nInforme o preço com vírgula, por exemplo 2,50.")
                          .arg(priceText),
                      QStringLiteral("Edit4"));
    const Money money = Money::fromDouble(price);
    // The store gets the base's code, the typed name, the chosen group (0 for none) and the price,
    // with SavingAs() from the base, and its result is returned to the base as the saved code.
    const qint64 saved = Store().Save({code, Edit2->text(), ChosenGroup(), money}, SavingAs());
    // After a save the price is shown again from the Money value with two decimals, so a typed
    // "2,5" reads back as "2,50".
    Edit4->setText(FormatFloat(QStringLiteral("0.00"), money.toDouble()));
    return saved;
}

QString TFormComplemento::DeleteQuestion(qint64 code) {
    // The question names the complement by its six-digit code, followed by the text CheckDelete
    // returns for it.
    return QStringLiteral("Deseja Excluir Este Registro ?\n\nComplemento %1 - %2")
        .arg(regkit::SixDigits(code), Store().CheckDelete(code));
}

void TFormComplemento::Delete(qint64 code) { Store().Delete(code); }
