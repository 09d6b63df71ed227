/*
 * The payment forms window, built on the code register window. The constructor lays out the code,
 * name, BX and DAV fields, a read-only help memo and the grid over the list query, then hands the
 * code range 1 to 99 and the window's messages to the base. The base drives the register through
 * the overrides. ShowRow copies a list row into the fields, and NextCode, Save, CheckDelete and
 * Delete each go to a PaymentFormStore. Leaving "Codigo" rewrites what was typed and fills name
 * and BX from the stored form with that code.
 */
#include "catalog/UnitFPaga.h"

#include "catalog/RegisterStores.h"
#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/UnitLogon.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <cmath>

namespace {

constexpr int kNameLength = catalog::PaymentFormStore::kNameLength;

const char *const kHelpLines[] = {
    "Considerações:",
    "",
    "- Nunca mude o codigo 01 - Dinheiro, ",
    "pois o sistema reservou esse codigo para ",
    "essa forma de pagamento",
    "",
    "- BX - Marcar S para os tipos como ",
    "cartão e outras formas de pagamenos, ",
    "assim o sistema lanca um debito e um ",
    "credito ao mesmo tempo na conta do ",
    "cliente",
    "",
    "- BX - Marcar N para os casos como ",
    "conta corrente, assim o valor fica em ",
    "aberto na conta do cliente",
    "",
    "- Cuidado ao excluir forma de ",
    "pagamento, pois se ja houver ",
    "pagamentos realizados com esse codigo, ",
    "isso poderá trazer erro nos relatorios",
    "",
    "- O codigo da forma de pagamento não ",
    "pode ultrapassar 2 digitos",
};

QString TwoDigits(qint64 code) { return catalog::PaymentFormStore::TwoDigits(code); }

// A new store is built on every call, so each lookup, save and delete uses the logon's connection
// as it is at that moment.
catalog::PaymentFormStore Store() { return catalog::PaymentFormStore(Logon()->Connection()); }

} // namespace

TFormFPaga::TFormFPaga(QWidget *parent)
    : regkit::CodeRegisterWindow(
          "FormFPaga", QStringLiteral(":: Formas de Pagamentos ::"), QStringLiteral("Formas de Pagamentos"),
          QSize(640, 560), catalog::PaymentFormStore::ListSql(), QStringLiteral("CD"), kLowestCode, kHighestCode,
          {QStringLiteral("O código da forma de pagamento deve ser um número de 01 a 99."),
           QStringLiteral("A forma de pagamento não foi gravada."),
           QStringLiteral("A forma de pagamento não foi excluída."),
           QStringLiteral("O que foi digitado nesta forma de pagamento ainda não foi gravado.\n"
                          "Deseja descartar e cadastrar uma nova forma de pagamento?")},
          parent) {
    const int width = Panel3->width();
    const int height = Panel3->height();
    SpeedButton3->setGeometry(2, 2, 100, 40);    // "Excluir" comes first on this bar
    SpeedButton1->setGeometry(104, 2, 100, 40);  // then "Novo"

    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Codigo"), QRect(12, 56, 60, 24));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(74, 56, 60, 24));
    Label2 = MakeLabel(Panel3, "Label2", QStringLiteral("Nome"), QRect(12, 88, 60, 24));
    Edit2 = Child<QLineEdit>(Panel3, "Edit2", QRect(74, 88, 220, 24));
    Edit2->setMaxLength(kNameLength);
    Label3 = MakeLabel(Panel3, "Label3", QStringLiteral("BX"), QRect(12, 120, 60, 24));
    Edit3 = Child<QLineEdit>(Panel3, "Edit3", QRect(74, 120, 40, 24));
    Edit3->setMaxLength(1);
    Label4 = MakeLabel(Panel3, "Label4", QStringLiteral("DAV"), QRect(134, 120, 40, 24));
    Edit4 = Child<QLineEdit>(Panel3, "Edit4", QRect(176, 120, 40, 24));
    Edit4->setMaxLength(1);
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4})
        UpperCaseTyping(e);
    SetCodeField(Edit1);

    // The memo is anchored to the body's right edge, 300 px in, leaving 70 px at the bottom where
    // BitBtn1 sits at height - 62.
    Memo1 = Child<QPlainTextEdit>(Panel3, "Memo1", QRect(width - 300, 50, 288, height - 50 - 70));
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setFont(PixelFont(11, false));
    QStringList help;
    for (const char *line : kHelpLines)
        help << QString::fromUtf8(line);
    Memo1->setPlainText(help.join(QLatin1Char('\n')));

    // The grid's column lengths match the edits' maximum lengths. It ends 324 px short of the
    // right edge so that it stops before the memo, which starts 300 px in.
    SetupGrid({{QStringLiteral("CD"), QStringLiteral("CD"), 0, regkit::PlainCode},
               {QStringLiteral("NOME"), QStringLiteral("NOME"), kNameLength, {}},
               {QStringLiteral("BX"), QStringLiteral("BX"), 1, {}},
               {QStringLiteral("DAV"), QStringLiteral("DAV"), 1, {}}},
              QRect(12, 156, width - 324, height - 156 - 12));
    BitBtn1->setGeometry(width - 172, height - 62, 160, 52);

    OnEnter(Edit1, [this] { Edit2->setFocus(); });
    OnEnter(Edit2, [this] { Edit3->setFocus(); });
    OnEnter(Edit3, [this] { Edit4->setFocus(); });
    OnEnter(Edit4, [this] { BitBtn1->setFocus(); });
    // Leaving "Codigo" rewrites the code and looks it up; Enter only moves the focus on.
    regkit::OnLeave(Edit1, [this] { Edit1Exit(); });

    FormCreate();
}

// A row outside 0 to RecordCount - 1, such as -1 for an empty list, clears all four fields.
void TFormFPaga::ShowRow(int row) {
    const TQuery &q = List();
    const bool any = row >= 0 && row < q.RecordCount();
    Edit1->setText(any ? regkit::PlainCode(q.Value(row, QStringLiteral("CD"))) : QString());
    Edit2->setText(any ? q.Value(row, QStringLiteral("NOME")).toString() : QString());
    Edit3->setText(any ? q.Value(row, QStringLiteral("BX")).toString() : QString());
    Edit4->setText(any ? q.Value(row, QStringLiteral("DAV")).toString() : QString());
}

void TFormFPaga::Edit1Exit() {
    const QString text = Edit1->text().trimmed();
    double number = 0;
    // Text that is not a number, is not finite, or lies outside the int range clears name and BX
    // and leaves the typed text as it stands.
    if (!TryStrToFloat(text, &number) || !std::isfinite(number) || std::fabs(number) > 2147483647.0) {
        Edit2->clear();
        Edit3->clear();
        return;
    }
    // The number is rounded to the nearest whole, so "3.6" is looked up as 4. Negative codes are
    // written back as plain numbers, and the rest go through TwoDigits.
    const qint64 code = std::llround(number);
    Edit1->setText(code < 0 ? QString::number(code) : TwoDigits(code));
    msg::Guarded(this, [&] {
        // A code with no stored form clears name and BX. The lookup runs inside msg::Guarded, so a
        // database error does not escape the field's leave handler.
        const std::optional<catalog::PaymentForm> found = Store().Find(code);
        Edit2->setText(found ? found->name : QString());
        Edit3->setText(found ? found->bx : QString());
    });
}

qint64 TFormFPaga::NextCode() { return Store().NextCode(); }

QString TFormFPaga::CodeText(qint64 code) const { return TwoDigits(code); }

// Only code and name are cleared, so BX and DAV keep the text they had for the new form.
void TFormFPaga::ClearForNew() {
    Edit1->clear();
    Edit2->clear();
}

qint64 TFormFPaga::Save(qint64 code) {
    // The fields are saved exactly as typed, together with the base's SavingAs(); the code the
    // store returns becomes the method's result.
    return Store().Save({code, Edit2->text(), Edit3->text(), Edit4->text()}, SavingAs());
}

void TFormFPaga::Saved(qint64 code, int) { Edit1->setText(TwoDigits(code)); }

QString TFormFPaga::DeleteQuestion(qint64 code) {
    // CheckDelete runs before the question is built, and its result is what names the form in the
    // question.
    return QStringLiteral("Deseja Excluir Este Registro ?\n\nForma de pagamento %1").arg(Store().CheckDelete(code));
}

void TFormFPaga::Delete(qint64 code) { Store().Delete(code); }

void TFormFPaga::AfterDelete() {
    // After a delete the list is moved to its first row and the fields show it; with an empty list
    // CurrentListRow decides what ShowRow clears.
    MoveListTo(0);
    ShowRow(CurrentListRow());
}
