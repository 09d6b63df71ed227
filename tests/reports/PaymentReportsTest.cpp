// The reports over the sales' payment lines: the closing by payment type,
// compared line for line (a split payment listed under its first form, a
// sale summing to zero left out, a sale's line with its number and cash date
// but no sum, change given back as "TROCO" with its sum, the items of each
// sale) and its selector roads; the takings by period (two issue dates in
// one cash period, a code no form has, a cash period without a date, one
// form); and the sales by note page report.
#include "reports/PaymentReports.h"
#include "reports/UnitFecDiaPag.h"
#include "reports/UnitFecMes.h"
#include "reports/UnitVenDia.h"
#include "ReportFixture.h"
#include "reportkit/engine/TFormPreview.h"
#include "shell/UnitPorta.h"
#include "support/RecordingPrinter.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace payreports;

namespace {

// Both rules are 38 characters, the width of the ticket lines they are compared within.
const QString kEquals(38, u'=');
const QString kDashes(38, u'-');

class PaymentReportsTest : public reporttest::ReportTest {
protected:
    PaymentReportsTest() {
        // Cash period 7 is dated 10/04/2026. That is the date printed after the sale numbers.
        db.exec("insert into contdata (id, caixa, data) values (1, 7, ?)", {QDate(2026, 4, 10)});
        // The card form has code 2. Its name gives the "02 CARTAO" labels.
        db.exec("insert into formapaga (id, cd, nome) values (gen_id(formapaga, 1), 2, 'CARTAO')");
        db.exec("insert into produtos (id, codigo, nome) values (1, '000010', 'COCA LATA')");
        db.exec("insert into produtos (id, codigo, nome) values (2, '000012', 'PIZZA CALABRESA GRANDE')");
    }
    // The duplicata starts with the two-digit form code, then the sale after the dash. A null
    // nfiscal gives a payment with no sale. The cash period defaults to 7.
    void Pay(const char *duplicata, const QVariant &nfiscal, double valor, int caixa = 7,
             const QDate &emissao = QDate(2026, 4, 10)) {
        db.exec("insert into recarq (duplicata, nfiscal, valor, caixa, emissao) values (?, ?, ?, ?, ?)",
                {QString::fromLatin1(duplicata), nfiscal, valor, caixa, emissao});
    }
    void Item(int nfiscal, const char *codigo, double saida, double valor) {
        db.exec("insert into estfic (codigo, saida, valor, nfiscal, caixa) values (?, ?, ?, ?, 7)",
                {QString::fromLatin1(codigo), saida, valor, nfiscal});
    }
};

class ByPaymentTypeTest : public PaymentReportsTest {
protected:
    ByPaymentTypeTest() {
        Pay("01-101", 101, 30.00);  // split: cash first, then card
        Pay("02-101", 101, 20.00);
        Pay("02-102", 102, 15.00);
        Pay("01-103", 103, 10.00);  // paid and given back: sums to zero
        Pay("01-103", 103, -10.00);
        // A lone negative payment is expected as a TROCO line with its sum, -5,00.
        Pay("01-104", 104, -5.00);
        Pay("01", QVariant(), 7.00);  // an account entry, no sale
        // Cash period 8 falls outside the period 7 asked for below.
        Pay("01-105", 105, 9.00, 8);
        Item(101, "000010", 2, 6.50);
        Item(101, "000012", 1, 37.00);
        Item(102, "000010", 1, 6.50);
    }
    // The name is padded or cut to 14 characters, so "PIZZA CALABRESA GRANDE" shows as "PIZZA
    // CALABRES". Quantity and price are right-aligned in 8 characters each.
    static QString ItemLine(const QString &name, const QString &qty, const QString &price) {
        return "  " + name.leftJustified(14, u' ', true) + " " + qty.rightJustified(8) + "  " + price.rightJustified(8);
    }
};

TEST_F(ByPaymentTypeTest, CashSalesWithTheirItems) {
    TicketBuffer t;
    // Sale 101 shows under cash, its first form, with two items totalling 2 × 6,50 + 37,00 =
    // 50,00. Sale 103 sums to zero and is absent. Sale 102 was paid only by card, and sale 105 is
    // in another cash period. Sale 104 has no items, and its total line reads 0,00.
    ComposeSalesOfForm(t, "7", "01 DINHEIRO", SalesOfForm(db.conn(), 7, "01"));
    QStringList expected = {"FATURAMENTO POR PERIODO", "CANTINA BOA MESA", "RUA DAS FLORES 120", "CAMPINAS  -  SP",
                            "Caixas de :7", kEquals, "Caixa  Data  DINHEIRO     Total ", kEquals,
                            "101      10/04/26    ", kDashes,
                            ItemLine("COCA LATA", "2", "6,50"), ItemLine("PIZZA CALABRESA GRANDE", "1", "37,00"),
                            "                            ----------", "                              50,00", "", "",
                            "104      TROCO                -5,00", kDashes,
                            "                            ----------", "                               0,00", "", "",
                            kEquals};
    // The ticket ends with eight empty lines after the closing rule.
    for (int i = 0; i < 8; ++i)
        expected << QString();
    EXPECT_EQ(t.lines(), expected);

    // Sale 101, split into card as its second form, is not listed under 02. Only 102 is, with one
    // item at 6,50 = 650 cents.
    const std::vector<SaleOfForm> card = SalesOfForm(db.conn(), 7, "02");
    ASSERT_EQ(card.size(), 1u);
    EXPECT_EQ(card[0].sale, 102);
    EXPECT_EQ(card[0].itemsTotal(), Money::fromCents(650));
}

TEST_F(ByPaymentTypeTest, SelectorRoads) {
    struct Case {
        bool preview;        // "Visualizar o relatório"
        const char *line15;
        bool shown;
        bool printed;
    };
    const Case cases[] = {
        {true, "15", true, false},           {false, "Visualizar", true, false}, {false, "0", true, false},
        {false, "10", false, true},          {false, "11", false, true},         {false, "15", false, false},
        {false, "Informa porta", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line15);
        Setup({{15, QString::fromLatin1(c.line15)}});
        RecordingPrinter printer({"Escritorio"}, "Escritorio");
        TFormFecDiaPag form;
        ASSERT_TRUE(support::ShowActive(&form));
        ASSERT_EQ(form.ComboBox1->count(), 2);
        EXPECT_EQ(form.ComboBox1->currentText(), "01 DINHEIRO");
        // The leading blank is expected to be trimmed from the field, as the check below confirms.
        form.Edit1->setText(" 7");
        form.CheckBox2->setChecked(c.preview);
        QStringList shown;
        auto preview = ReadPreview(&shown);
        ASSERT_TRUE(form.BitBtn2Click());
        preview->cancel();
        EXPECT_EQ(form.Edit1->text(), "7");
        EXPECT_EQ(preview->handled, c.shown);
        if (c.shown) {
            // The preview shows exactly the lines composed into implomva.
            EXPECT_EQ(shown, form.implomva.lines());
        }
        ASSERT_EQ(printer.jobs.size(), c.printed ? 1 : 0);
        if (c.printed) {
            EXPECT_EQ(printer.jobs[0].lines, form.implomva.lines());
        }
    }
}

// A printer that fails shows the text instead.
TEST_F(ByPaymentTypeTest, FailedPrinterFallsBackToPreview) {
    Setup({{15, "10"}});
    RecordingPrinter printer({"Escritorio"}, "Escritorio");
    // The only queue fails, so the "10" selector cannot print. The same lines are expected in a
    // preview instead.
    printer.failQueue("Escritorio");
    TFormFecDiaPag form;
    ASSERT_TRUE(support::ShowActive(&form));
    form.Edit1->setText("7");
    form.CheckBox2->setChecked(false);
    QStringList shown;
    auto preview = ReadPreview(&shown);
    // The recorder collects any message the failure raises, so nothing waits for a reply.
    support::MessageRecorder messages;
    ASSERT_TRUE(form.BitBtn2Click());
    EXPECT_TRUE(preview->handled);
    EXPECT_EQ(shown, form.implomva.lines());
}

// A selector naming a port that is not there ("1": LPT1): the failure is
// shown once, nothing else comes out, and the window stays usable.
TEST_F(ByPaymentTypeTest, MissingPortIsReported) {
    Setup({{15, "1"}});
    QStringList errors;
    // Output errors go to this handler, so the test can count them.
    SetOutputErrorHandler([&errors](const QString &text) { errors << text; });
    TFormFecDiaPag form;
    ASSERT_TRUE(support::ShowActive(&form));
    form.Edit1->setText("7");
    form.CheckBox2->setChecked(false);
    QStringList shown;
    auto preview = ReadPreview(&shown);
    EXPECT_TRUE(form.BitBtn2Click());
    preview->cancel();
    // The empty handler is restored before the checks, so later tests do not write into this
    // test's list.
    SetOutputErrorHandler({});
    EXPECT_FALSE(preview->handled);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("LPT1"))) << errors[0].toStdString();
    // After the failure the button is enabled again, so the report can be retried.
    EXPECT_TRUE(form.BitBtn2->isEnabled());
}

class TakingsTest : public PaymentReportsTest {
protected:
    TakingsTest() {
        Pay("01-101", 101, 30.00);
        // The sale was issued on 11/04 but falls in cash period 7. Its row is expected with the
        // period's date, 10/04/26.
        Pay("01-102", 102, 20.00, 7, QDate(2026, 4, 11));
        Pay("02-101", 101, 20.00);
        // No form has code 99, so this row lands under "99 Não Localizado".
        Pay("99-103", 103, 5.00);
        // Cash period 8 has no contdata row, so its date prints as "  /  /  ".
        Pay("01-201", 201, 40.00, 8, QDate(2026, 4, 12));
        // Cash period 9 falls outside the 7 to 8 range used below.
        Pay("01-301", 301, 1.00, 9);
    }
    // The cash number, a two-blank gap and the date come first. The sum is right-aligned in 14
    // characters.
    static QString Row(const QString &cx, const QString &date, const QString &v) {
        return cx + "  " + date + "     " + v.rightJustified(14);
    }
    // The label is padded or cut to 21 characters and the sum is right-aligned in 12.
    static QString Total(const QString &label, const QString &v) {
        return label.leftJustified(21, u' ', true) + "  " + v.rightJustified(12);
    }
};

TEST_F(TakingsTest, EveryForm) {
    TicketBuffer t;
    // "00" takes every form. Each form gets its own header block, its rows and a total. The grand
    // total is 90,00 + 20,00 + 5,00 = 115,00.
    ComposeTakings(t, "7", "8", GatherTakings(db.conn(), 7, 8, "00"));
    const QString dashed = QString(20, u' ') + QString(18, u'-');
    const QStringList header = {kDashes, "Caixa  Data       Total", kDashes};
    QStringList expected = {"FATURAMENTO POR PERIODO", "CANTINA BOA MESA", "RUA DAS FLORES 120", "CAMPINAS  -  SP",
                            "Caixas de :7 a 8"};
    expected << header << "Filtro.: 01 DINHEIRO" << Row("000007", "10/04/26", "30,00")
             << Row("000007", "10/04/26", "20,00") << Row("000008", "  /  /  ", "40,00") << dashed
             << Total("Total 01 DINHEIRO", "90,00") << "";
    expected << header << "Filtro.: 02 CARTAO" << Row("000007", "10/04/26", "20,00") << dashed
             << Total("Total 02 CARTAO", "20,00") << "";
    expected << header << "Filtro.: 99 Não Localizado" << Row("000007", "10/04/26", "5,00") << dashed
             << Total("Total 99 Não Localizado", "5,00");
    expected << "" << dashed << Total("Total Geral ", "115,00");
    for (int i = 0; i < 5; ++i)
        expected << QString();
    EXPECT_EQ(t.lines(), expected);
}

TEST_F(TakingsTest, OneFormAndEmptyRanges) {
    // With "02" only sale 101's card part is taken, 2000 cents, even though the range reaches
    // period 9.
    const Takings card = GatherTakings(db.conn(), 7, 9, "02");
    ASSERT_EQ(card.rows.size(), 1u);
    EXPECT_EQ(card.rows[0].received, Money::fromCents(2000));
    // Backwards, and a range without payments: the title block and five
    // empty lines.
    for (const auto &[from, to] : {std::pair{8, 7}, std::pair{20, 30}}) {
        TicketBuffer t;
        ComposeTakings(t, QString::number(from), QString::number(to), GatherTakings(db.conn(), from, to, "00"));
        EXPECT_EQ(t.lines().size(), 10);
        EXPECT_EQ(t.lines()[4], QStringLiteral("Caixas de :%1 a %2").arg(from).arg(to));
    }
}

TEST_F(TakingsTest, WindowAlwaysPreviews) {
    // Even with a setup that says not to print, this window previews.
    Setup({{15, "Nao Imprimir"}});
    TFormFecMes form;
    ASSERT_TRUE(support::ShowActive(&form));
    EXPECT_EQ(form.ComboBox1->itemText(0), "00  Todos");
    EXPECT_EQ(form.ComboBox1->itemText(2), "02 CARTAO");
    form.Edit1->setText("7");
    form.Edit2->setText("7");
    // Index 2 is "02 CARTAO", so only that form's block should appear.
    form.ComboBox1->setCurrentIndex(2);
    QStringList shown;
    auto preview = ReadPreview(&shown);
    ASSERT_TRUE(form.BitBtn2Click());
    EXPECT_TRUE(preview->handled);
    EXPECT_TRUE(shown.contains(QStringLiteral("Filtro.: 02 CARTAO")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Filtro.: 01 DINHEIRO")));
}

class SalesByNoteTest : public reporttest::ReportTest {
protected:
    SalesByNoteTest() {
        Note(103, 2, "BALCAO", 4, 30.00, 1);
        Note(101, QVariant(), "MESA 5", 3, 60.00, 1);
        Note(102, 3, "MARIA SOUZA", QVariant(), 1234.50, 2);
        // This note belongs to cash period 8, so it is absent from period 7's page.
        Note(201, 1, "OUTRO CAIXA", 3, 9.00, 1, 8);
    }
    void Note(int nota, const QVariant &tipo, const char *cliente, const QVariant &vendedor, double valor,
              int terminal, int caixa = 7) {
        db.exec("insert into fatura (nota, tipo, data, cliente, vendedor, valor, caixa, terminal) "
                "values (?, ?, ?, ?, ?, ?, ?, ?)",
                {nota, tipo, QDate(2026, 4, 10), QString::fromLatin1(cliente), vendedor, valor, caixa, terminal});
    }
};

TEST_F(SalesByNoteTest, PageLayout) {
    const report::Layout layout = TFormVenDiaQui::Layout(report::ReadCompany(db.conn()), "Caixa de Numero.:7")
                                      .layout(reports::SalesByNote(db.conn(), 7));
    QStringList summary;
    // The details come ordered by note number, although 103 was inserted first. The null seller
    // leaves an empty field. The total is 60,00 + 1234,50 + 30,00 = 1324,50.
    EXPECT_EQ(reporttest::FirstPageDetails(layout, &summary),
              QStringList({"101|10/04/2026|MESA 5|3|60,00", "102|10/04/2026|MARIA SOUZA||1234,50",
                           "103|10/04/2026|BALCAO|4|30,00"}));
    EXPECT_EQ(summary, QStringList({"Total", "1324,50"}));
    EXPECT_TRUE(layout.texts().contains(QStringLiteral("Caixa de Numero.:7")));
    EXPECT_TRUE(layout.texts().contains(QStringLiteral("RELATÓRIO DE VENDA")));

    // A cash period without sales: the headers and a total of 0,00.
    const report::Layout empty = TFormVenDiaQui::Layout(report::ReadCompany(db.conn()), "Caixa de Numero.:0")
                                     .layout(reports::SalesByNote(db.conn(), 0));
    // Cash period 0 has no notes: no details, and a summary still totalling 0,00.
    EXPECT_TRUE(reporttest::FirstPageDetails(empty, &summary).isEmpty());
    EXPECT_EQ(summary, QStringList({"Total", "0,00"}));
}

TEST_F(SalesByNoteTest, WindowShowsTheWholePage) {
    TFormVenDia form;
    ASSERT_TRUE(support::ShowActive(&form));
    form.Edit1->setText("7");
    auto preview = support::WhenShown<report::TFormPreview>([](report::TFormPreview *p) { p->close(); });
    ASSERT_TRUE(form.BitBtn2Click());
    EXPECT_TRUE(preview->handled);
    // Unlike the supplier list, this window stays open after its preview.
    EXPECT_TRUE(form.isVisible());
}

} // namespace
