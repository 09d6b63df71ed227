/*
 * Two receipt-style reports of sales by waiter over a range of cash periods. TFormRelVenGar takes
 * typed cash numbers, a product field and a group filter, and reads WaiterSaleRows. It builds
 * lines with WaiterSalesLines and sends them to the preview when "Forçar Visualizar" is checked,
 * otherwise through SendRouted. TFormVendGarcom picks the waiter, the category and both cash
 * periods from lists, reads WaiterProductRows and always previews the lines of WaiterProductLines.
 * Both keep the finished lines in lines and fill their code lists with FillCodes.
 */
#include "reports/UnitRelVenGar.h"

#include "platform/NumberText.h"
#include "reportkit/ReportText.h"
#include "shell/FieldRows.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"
#include "shell/Pickers.h"
#include "shell/UnitLogon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace reports;

namespace {

// Follows the same rule as a cash number field: " 42 " gives 42, while "4a" or "" give 0.
int WholeOrZero(const QString &text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Fills the list with code + " " + name of each row; the code goes in the
// item data whole, however many digits it has.
void FillCodes(QComboBox *combo, const QString &sql, int digits) {
    msg::Guarded(nullptr, [&] {
        const fb::Result r = ReadRows(Logon()->Connection(), sql);
        for (const auto &row : r.rows) {
            const int code = row.value(0).toInt();
            // rightJustified pads without cutting: with 3 digits, 7 shows as "007" and 1234 stays
            // "1234"; with 0 digits the number is shown as it is.
            combo->addItem(QString::number(code).rightJustified(digits, u'0') + u' ' + row.value(1).toString(), code);
        }
    });
}

} // namespace

TFormRelVenGar::TFormRelVenGar(QWidget *parent)
    : ReportFrame(parent, "FormRelVenGar", QStringLiteral("Vendas por Garcom"),
                  QStringLiteral("Relatório por garçom"), QSize(620, 400)) {
    MakeLabel(Panel1, "Label1", QStringLiteral("Garçom"), QRect(12, 12, 166, 28))->setFont(PixelFont(14, true));
    ComboBox1 = Child<QComboBox>(Panel1, "ComboBox1", QRect(182, 12, 300, 28));
    ComboBox1->setFont(PixelFont(14, true));
    // Waiters are listed by name with three-digit codes. The first one is selected when the list
    // is not empty, so this list has no "all" entry.
    FillCodes(ComboBox1, QStringLiteral("select codigo, nome from vendedor order by nome"), 3);
    if (ComboBox1->count() > 0)
        ComboBox1->setCurrentIndex(0);
    MakeLabel(Panel1, "Label2", QStringLiteral("Periodo de Pesquisa"), QRect(12, 50, 300, 20))->setFont(PixelFont(14, true));
    cash = AddCashRange(QStringLiteral("do Caixa"), 72, "Edit1", "Edit2", "SpeedButton1", "SpeedButton2");
    Edit1 = cash.from;
    Edit2 = cash.to;
    Edit1->setText(QStringLiteral("0"));
    Edit2->setText(QStringLiteral("0"));
    // The product field starts at "0", which the caption below reads as all products.
    Edit3 = AddField(QStringLiteral("Codigo Produto"), 112, "Edit3", 100);
    Edit3->setText(QStringLiteral("0"));
    SpeedButton5 = MakeButton<QToolButton>(Panel1, "SpeedButton5", QString(), QRect(286, 112, 28, 28), "edit-find");
    Label6 = MakeLabel(Panel1, "Label6", QStringLiteral("Nome do Produto"), QRect(320, 112, 280, 28));
    MakeLabel(Panel1, "Label7", QStringLiteral("(0 [Zero] para todos)"), QRect(182, 140, 300, 18));
    FilterSpec groups{QStringLiteral("select codigo, nome from tipos order by codigo"), QStringLiteral("CODIGO"),
                      QStringLiteral("NOME"), QStringLiteral("000000-Todos"), 6, QStringLiteral("-")};
    ComboBox2 = AddFilterList(QStringLiteral("Grupo / Família"), 164, "ComboBox2", groups);
    CheckBox1 = Child<QCheckBox>(Panel1, "CheckBox1", QRect(182, 204, 240, 28));
    CheckBox1->setText(QStringLiteral("  Forçar Visualizar"));
    BitBtn2->setText(QStringLiteral("&Confirma"));
    BitBtn3->setText(QStringLiteral("Cancela"));
    // After the product picker closes, the field takes the global SelectedCode and the name label
    // is emptied.
    connect(SpeedButton5, &QToolButton::clicked, this, [this] {
        pick::Product(this);
        Edit3->setText(SelectedCode);
        Label6->clear();
        Edit3->setFocus();
    });
    ChainEnter({Edit1, Edit2, Edit3});
}

// Returns 0 when the list is empty or nothing is selected.
int TFormRelVenGar::WaiterCode() const {
    return ComboBox1->currentIndex() < 0 ? 0 : ComboBox1->currentData().toInt();
}

void TFormRelVenGar::Build() {
    // The fields are rewritten before the check, so even when the run stops the user sees the
    // normalised values. Cash numbers become plain numbers and the product becomes six digits,
    // e.g. "12" becomes "000012" and "x" becomes "000000".
    const int first = WholeOrZero(Edit1->text());
    const int last = WholeOrZero(Edit2->text());
    Edit1->setText(QString::number(first));
    Edit2->setText(QString::number(last));
    bool ok = false;
    const int product = Edit3->text().trimmed().toInt(&ok);
    Edit3->setText(QString::number(ok ? product : 0).rightJustified(6, u'0'));
    // Only the order of the two cash numbers is checked; equal numbers run for one cash period.
    if (last < first) {
        msg::Warn(QStringLiteral(" Data final menor que data inicial  "));
        return;
    }
    const QVector<WaiterSaleRow> rows =
        WaiterSaleRows(Logon()->Connection(), WaiterCode(), first, last, ComboBox2.code());
    Progress(1, 2);
    // The lines are kept in lines and copied into a receipt buffer for the output.
    lines = WaiterSalesLines(CompanyName, first, last, QDate::currentDate(), rows);
    TicketBuffer text(TicketBuffer::Kind::Receipt);
    text.addLines(lines);
    if (CheckBox1->isChecked()) {
        SendToPreview(text, this);
        return;
    }
    SendRouted(text, {false, this});
}

TFormVendGarcom::TFormVendGarcom(QWidget *parent)
    : ReportFrame(parent, "FormVendGarcom", QStringLiteral("Produtos vendidos Garcom"),
                  QStringLiteral("Produtos por garcom"), QSize(560, 360)) {
    // Captions in bold; the lists keep the panel's font.
    const FieldRows rows(Panel1, PixelFont(14, true), Panel1->font());
    rows.label("Label1", QStringLiteral("Selecione Garcom"), QRect(12, 10, 300, 22));
    DBLookupComboBox2 = Child<QComboBox>(Panel1, "DBLookupComboBox2", QRect(12, 34, 400, 28));
    rows.label("Label2", QStringLiteral("ou Selecione a Categoria"), QRect(12, 70, 300, 22));
    DBLookupComboBox1 = Child<QComboBox>(Panel1, "DBLookupComboBox1", QRect(12, 94, 400, 28));
    rows.label("Label3", QStringLiteral("Informe o intervalo de caixas"), QRect(12, 130, 300, 22));
    DBLookupComboBox3 = Child<QComboBox>(Panel1, "DBLookupComboBox3", QRect(12, 154, 200, 28));
    MakeLabel(Panel1, "Label4", QStringLiteral("a"), QRect(220, 154, 16, 28));
    DBLookupComboBox4 = Child<QComboBox>(Panel1, "DBLookupComboBox4", QRect(240, 154, 200, 28));
    BitBtn2->setText(QStringLiteral("Imprimir"));
    // Codes get no padding here (0 digits); name() below drops the code at the first blank.
    FillCodes(DBLookupComboBox2, QStringLiteral("select codigo, nome from vendedor order by nome"), 0);
    FillCodes(DBLookupComboBox1, QStringLiteral("select codigo, nome from tipos order by nome"), 0);
    msg::Guarded(this, [&] {
        const fb::Result r = ReadRows(Logon()->Connection(),
                                      QStringLiteral("select data, caixa from contdata order by data desc, caixa desc"));
        for (const auto &row : r.rows) {
            // Each cash period appears in both lists as "date  number", newest first, with the
            // number in the item data.
            const QString entry = DateToStr(row.value(0).toDate()) + QStringLiteral("  ") + row.value(1).toString();
            DBLookupComboBox3->addItem(entry, row.value(1).toInt());
            DBLookupComboBox4->addItem(entry, row.value(1).toInt());
        }
    });
    // Every non-empty list starts on its first entry, so waiter and category are both set when the
    // window opens.
    for (QComboBox *c : {DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3, DBLookupComboBox4})
        if (c->count() > 0)
            c->setCurrentIndex(0);
}

void TFormVendGarcom::Build() {
    auto code = [](QComboBox *c) { return c->currentIndex() < 0 ? 0 : c->currentData().toInt(); };
    // name drops the code before the first blank, e.g. "7 Some Name" gives "Some Name". date keeps
    // the text before that blank, which is the date part of a cash entry.
    auto name = [](QComboBox *c) { return c->currentIndex() < 0 ? QString() : c->currentText().section(u' ', 1, -1); };
    auto date = [](QComboBox *c) { return c->currentIndex() < 0 ? QString() : c->currentText().section(u' ', 0, 0); };
    // first and last are not checked against each other here.
    int first = code(DBLookupComboBox3), last = code(DBLookupComboBox4);
    QVector<WaiterProductRow> rows;
    // Any exception while reading ends the run with one warning, and nothing is shown.
    try {
        rows = WaiterProductRows(Logon()->Connection(), code(DBLookupComboBox2), code(DBLookupComboBox1), first, last);
    } catch (...) {
        // Whatever stopped the reading: the user checks the choices.
        msg::Warn(QStringLiteral(" Erro no Preenchimento  "));
        return;
    }
    Progress(1, 2);
    WaiterProductHeader h;
    h.company = CompanyName;
    h.address = CompanyAddress;
    h.cityState = CompanyCity + u' ' + CompanyState;
    h.firstDate = date(DBLookupComboBox3);
    h.lastDate = date(DBLookupComboBox4);
    h.waiterName = name(DBLookupComboBox2);
    h.groupName = name(DBLookupComboBox1);
    lines = WaiterProductLines(h, rows);
    TicketBuffer text(TicketBuffer::Kind::Receipt);
    text.addLines(lines);
    SendToPreview(text, this);
}
