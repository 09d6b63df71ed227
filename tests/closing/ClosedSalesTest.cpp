// Closed sales: the list of the latest sales with what was paid, the reprint
// by number and date on the destination of setup.INI line 12, and the
// receipt reprint by workstation, cash period and number in the preview.
#include "closing/ClosedSales.h"
#include "closing/UnitRECUPOM.h"
#include "closing/UnitVisComFec.h"
#include "shell/Globals.h"
#include "shell/RowsModel.h"
#include "shell/UnitVisao.h"
#include "support/ModalDriver.h"
#include "support/OrderSeed.h"
#include "support/WindowDriver.h"
#include "SlipFixture.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTextEdit>
#include <gtest/gtest.h>

using support::OrderSeed;

namespace {

// The sale day of every fixture row unless a test shifts it; its dd/mm/yy form is what the
// reprint's date field shows and what the receipt prints.
const QDate kDay(2026, 12, 10);

// Inserts one fatura row with an id from the fatura generator; the default workstation 1, cash
// period 7 and customer CONSUMIDOR match Issue's defaults, so issue lines join the sale unless a
// test overrides them.
void Sale(TestDatabase &db, int nota, const QDate &day, int comanda, double valor, int terminal = 1, int caixa = 7,
          const QString &cliente = "CONSUMIDOR") {
    db.exec("insert into fatura (id, nota, data, caixa, comanda, terminal, valor, cliente) "
            "values (gen_id(fatura, 1), ?, ?, ?, ?, ?, ?, ?)",
            {nota, day, caixa, comanda, terminal, valor, cliente});
}
// A payment line is tied to its sale only by nfiscal; in the reprint test a "01" duplicata prints
// as DINHEIRO and a negative line prints as TROCO with its sign dropped.
void Payment(TestDatabase &db, int nota, const QString &duplicata, double valor) {
    db.exec("insert into recarq (id, nfiscal, duplicata, valor) values (gen_id(recarq, 1), ?, ?, ?)",
            {nota, duplicata, valor});
}
// An estfic line is one sold item: saida is the quantity and valor the unit price; the receipt
// reprint matches lines on number, day, workstation and cash period, so each default must agree
// with Sale's.
void Issue(TestDatabase &db, int nota, const QDate &day, const QString &code, const QString &historico, double saida,
           double valor, int terminal = 1, int caixa = 7, int vendedor = 3) {
    db.exec("insert into estfic (id, nfiscal, data, codigo, historico, saida, valor, terminal, caixa, vendedor) "
            "values (gen_id(estfic, 1), ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {nota, day, code, historico, saida, valor, terminal, caixa, vendedor});
}

// Renders each sale as "nota:amount", with "-" when no payment line gave it an amount, e.g.
// "103:50,00 102:-".
QString Listed(const QVector<closing::ClosedSale> &sales) {
    QStringList out;
    for (const auto &s : sales)
        out << QString::number(s.nota) + ":" + (s.valor ? s.valor->text() : QString("-"));
    return out.join(' ');
}

// Sets the company globals the slip headers print; only phone and CNPJ are kept and put back by
// the destructor.
class ClosedSalesTest : public slips::SlipTest {
protected:
    ClosedSalesTest() : phone_(CompanyPhone), cnpj_(CompanyCnpj) {
        CompanyName = "PIZZARIA BELLA";
        CompanyAddress = "RUA DAS FLORES, 10";
        CompanyCity = "SANTOS";
        CompanyState = "SP";
        CompanyPhone = "(13) 3333-4444";
        CompanyCnpj = "12.345.678/0001-90";
        OrderSeed::Products(db);
        // Registers payment form code 12, the code at the start of the "12..." duplicatas below.
        db.exec("insert into formapaga (id, cd, nome, bx, dav) values (gen_id(formapaga, 1), 12, 'PIX', 'S', 'N')");
        db.exec("update empresa set cnpj = '12.345.678/0001-90', iestadual = ''");
    }
    ~ClosedSalesTest() override {
        CompanyPhone = phone_;
        CompanyCnpj = cnpj_;
    }
    // setup.INI: the pitch, the dots, the footer and the reprint's destination.
    void Setup(const QString &dots, const QString &destination = "Informa porta") {
        // Twenty empty lines, so unset entries read as blank: 8 is the pitch, 9 the number of "."
        // lines, 10 and 11 the footer, and 12 the reprint's destination, where "Informa porta"
        // sends it to the file named in portas.INI.
        QStringList setup(20);
        setup[8] = "1";
        setup[9] = dots;
        setup[10] = "Obrigado";
        setup[11] = "Volte Sempre";
        setup[12] = destination;
        db.root().writeBytes("rizav/setup.INI", slips::Crlf(setup));
        // A single port line holding the fixture's port file, which PortLines reads back after a
        // reprint.
        db.root().writeBytes("rizav/portas.INI", slips::Crlf({port()}));
    }

private:
    QString phone_, cnpj_;
};

} // namespace

// The list: newest first, each sale with the net of its payment lines
// (advance and change lines included), none when it has none; at most 100.
TEST_F(ClosedSalesTest, LatestSalesWithWhatWasPaid) {
    // With no sales at all the list is empty, not a row of blanks.
    EXPECT_TRUE(closing::LatestClosedSales(db.conn()).isEmpty());
    Sale(db, 101, kDay, 5, 45);
    // 50,00 paid and a -5,00 change line net to 45,00.
    Payment(db, 101, "01000101", 50);
    Payment(db, 101, "01000101", -5);
    Sale(db, 102, kDay, 12, 30);
    Sale(db, 103, kDay, 7, 50);
    // An advance line and a form-12 line add up, 20 + 30 = 50,00.
    Payment(db, 103, "AN000103", 20);
    Payment(db, 103, "12000103", 30);
    // Its sale does not exist, so it must add no row to the list.
    Payment(db, 104, "01000104", 99);  // a number of no listed sale
    // Sorted by number descending; 102 has no payment line, so it shows "-".
    EXPECT_EQ(Listed(closing::LatestClosedSales(db.conn())), "103:50,00 102:- 101:45,00");

    // 100 newer sales push 101 to 103 out: only 200 to 299 fit the limit of 100.
    for (int n = 200; n < 300; ++n)
        Sale(db, n, kDay, 1, 1);
    Payment(db, 200, "01", 1);
    Payment(db, 299, "01", 2);
    const auto latest = closing::LatestClosedSales(db.conn());
    ASSERT_EQ(latest.size(), 100);
    EXPECT_EQ(latest.first().nota, 299);
    // Sale 299's single 2,00 line gives 200 cents; sale 200's 1,00 gives 100.
    EXPECT_EQ(latest.first().valor, Money::fromCents(200));
    EXPECT_EQ(latest.last().nota, 200);
    EXPECT_EQ(latest.last().valor, Money::fromCents(100));
}

// The reprint of a sale by number and date as it reaches the port: prices as
// money and quantities as quantities, a line without code by its text, the
// payment lines with the change as "TROCO", the footer and the dots.
TEST_F(ClosedSalesTest, ReprintByNumberAndDate) {
    Setup("3");
    Sale(db, 101, kDay, 5, 53.48);
    Issue(db, 101, kDay, "10", "REFRIGERANTE", 2, 12.99);
    // An empty code prints the line by its historico text with no code prefix.
    Issue(db, 101, kDay, "", "TAXA DE ENTREGA", 1, 5);
    // Half a pizza: 45,00 x 0,5 = 22,50, and 25,98 + 5,00 + 22,50 gives the sale's 53,48.
    Issue(db, 101, kDay, "20", "PIZZA", 0.5, 45);
    // The same number on the day before must be left out, so lines are matched by date as well as
    // number.
    Issue(db, 101, kDay.addDays(-1), "30", "BATATA", 1, 25);  // another day's sale 101
    Payment(db, 101, "01000101", 60);
    // Printed as "TROCO 6,52", a positive amount.
    Payment(db, 101, "12000101", -6.52);

    TFormVisComFec form;
    // Only sale 101 exists, so the grid holds one row; choosing it fills the number and the date
    // fields that the reprint reads.
    ASSERT_EQ(form.TabRecarq->rowCount(), 1);
    form.ChooseRow(0);
    EXPECT_EQ(form.Edit1->text(), "101");
    EXPECT_EQ(form.MaskEdit1->text(), "10/12/26");
    const QStringList expected{"PIZZARIA BELLA",
                               "RUA DAS FLORES, 10",
                               "SANTOS  -  SP",
                               "CNPJ.:12.345.678/0001-90",
                               "Fone.:(13) 3333-4444",
                               "Comanda:5",
                               "Cupom:101",
                               "=======================================",
                               "Descricao             Valor  Qdes Total",
                               "=======================================",
                               "10 REFRIGERANTE LATA     12,99x2=25,98",
                               "TAXA DE ENTREGA            5,00x1=5,00",
                               "20 PIZZA CALABRESA     45,00x0,5=22,50",
                               "=======================================",
                               "Total                            53,48",
                               "DINHEIRO                         60,00",
                               "TROCO                             6,52",
                               "",
                               "---------------------------------------",
                               "Obrigado",
                               "Volte Sempre",
                               "---------------------------------------",
                               ".",
                               ".",
                               "."};
    // The returned lines and the bytes on the port must be the same list, so the return value
    // shows exactly what was printed.
    EXPECT_EQ(form.BitBtn2Click(), expected);
    EXPECT_EQ(slips::PortLines(port()), expected);
}

TEST_F(ClosedSalesTest, ReprintRefusals) {
    // A non-numeric dot count; the last check below shows it falls back to seven dots.
    Setup("x");
    Sale(db, 101, kDay, 5, 10);
    support::MessageRecorder messages;
    TFormVisComFec form;
    struct Case {
        QString number, date, message;
    } const cases[] = {
        {"  ", "10/12/26", " Selecione primeiro um cupom..  "},
        {"555", "10/12/26", "  Nota não Localizada   "},
        {"1x", "10/12/26", "  Nota não Localizada   "},
        {"101", "  /  /  ", "Data inválida. Informe a data da venda como dd/mm/aa."},
    };
    // Messages are cleared on each pass so every case is checked for exactly its own refusal text.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        messages.seen.clear();
        form.Edit1->setText(c.number);
        form.MaskEdit1->setText(c.date);
        // Each refusal yields no lines.
        EXPECT_TRUE(form.BitBtn2Click().isEmpty());
        EXPECT_EQ(messages.texts(), QStringList{c.message});
    }
    // Refusals never create the port file.
    EXPECT_FALSE(QFile::exists(port()));

    // No sale lines on that day: header, total 0,00, seven dots when line 9
    // is not a number.
    form.Edit1->setText("101");
    // Sale 101 exists but has no lines on this day: the slip still prints, with a 0,00 total.
    form.MaskEdit1->setText("11/12/26");
    const QStringList lines = form.BitBtn2Click();
    EXPECT_TRUE(lines.contains("Total                             0,00"));
    EXPECT_EQ(lines.count("."), 7);
}

// The receipt reprint: the lines of that workstation, cash period and number,
// "Servico/Couver" the difference to the sale amount, footer from Comanda.INI.
TEST_F(ClosedSalesTest, ReceiptReprint) {
    // The blank middle line of Comanda.INI is absent from the footer below, between VOLTE SEMPRE
    // and the site line.
    db.root().writeBytes("Zapleo/Comanda.INI", slips::Crlf({"VOLTE SEMPRE", "  ", "WWW.BELLA.COM"}));
    // Sale 101 on workstation 2, cash period 7, for 110,00; the item lines below total 101,00, so
    // the 9,00 difference prints as Servico/Couver.
    closing::SaleRecord sale{0, 101, 2, 7, kDay, "000005 - CONSUMIDOR", Money::fromCents(11000)};
    // 0,5 x 20,00 = 10,00 and 2 x 45,00 = 90,00, each under its product name from the catalogue.
    Issue(db, 101, kDay, "10", "", 0.5, 20, 2, 7, 3);
    Issue(db, 101, kDay, "20", "", 2, 45, 2, 7, 5);
    // An unknown code still prints and counts toward the total, under an empty name line.
    Issue(db, 101, kDay, "999", "", 1, 1, 2, 7, 5);          // a product that no longer exists
    // These two differ from the sale only in workstation or in cash period, and neither appears.
    Issue(db, 101, kDay, "30", "", 1, 25, 1, 7, 5);          // another workstation's sale 101
    Issue(db, 101, kDay, "30", "", 1, 25, 2, 6, 5);          // another cash period's
    const QStringList expected{"PIZZARIA BELLA",
                               "RUA DAS FLORES, 10",
                               "SANTOS  -  SP",
                               "CNPJ 12.345.678/0001-90",
                               "000005 - CONSUMIDOR",
                               "Term:2 101",
                               "10/12/26",
                               "=================================",
                               "Descricao",
                               " Vend    Qtdes   Valor     Total",
                               "=================================",
                               "REFRIGERANTE LATA",
                               "003     0,5x   20,00=       10,00",
                               "PIZZA CALABRESA",
                               "005       2x   45,00=       90,00",
                               "",
                               "005       1x    1,00=        1,00",
                               "---------------------------------",
                               "Total                      101,00",
                               "Servico/Couver               9,00",
                               "Total                      110,00",
                               "---------------------------------",
                               "",
                               "VOLTE SEMPRE",
                               "WWW.BELLA.COM",
                               "",
                               "---------------------------------",
                               "", "", "", "", "", "", "", ""};
    EXPECT_EQ(closing::ReceiptReprint(db.conn(), sale), expected);

    // No lines and no Comanda.INI; a discounted sale shows a negative charge.
    QFile::remove(db.root().path() + "/Zapleo/Comanda.INI");
    sale.nota = 555;
    // No lines give a 0,00 item total; a -10,00 sale then shows a -10,00 charge, since the charge
    // is the sale amount minus the items.
    sale.valor = Money::fromCents(-1000);
    const QStringList empty = closing::ReceiptReprint(db.conn(), sale);
    // The first 11 lines are the header, so index 11 is the rule above the totals; without
    // Comanda.INI two blank lines sit between the closing rules.
    EXPECT_EQ(empty.mid(11, 8), QStringList({"---------------------------------",
                                             "Total                        0,00",
                                             "Servico/Couver             -10,00",
                                             "Total                      -10,00",
                                             "---------------------------------", "", "",
                                             "---------------------------------"}));
    // No Cupom.INI gives size 7; the entry at index 10 (ten blanks, then "9") sets it to 9.
    EXPECT_EQ(closing::ReceiptReprintFontSize(), 7);
    db.root().writeBytes("Zapleo/Cupom.INI", slips::Crlf(QStringList(10) << "9"));
    EXPECT_EQ(closing::ReceiptReprintFontSize(), 9);
}

// The window lists the 50 latest or all sales, newest first, on the last
// row, and shows the chosen sale's receipt in the preview.
TEST_F(ClosedSalesTest, ReceiptReprintWindow) {
    // 55 sales on workstation 2, cash period 7, each worth its own number.
    for (int n = 1; n <= 55; ++n)
        Sale(db, n, kDay, n, n, 2, 7);
    // Sale 6 gets one 5,00 line against its 6,00 amount, so its receipt shows a 1,00 charge.
    Issue(db, 6, kDay, "10", "", 1, 5, 2, 7, 3);
    TFormReCupom form;
    ASSERT_EQ(form.Fatura->rowCount(), 50);
    EXPECT_EQ(form.Fatura->Value(0, "NOTA").toInt(), 55);
    // The current row is the last one, sale 6, the oldest of the 50 shown, and that is the one the
    // print button uses.
    EXPECT_EQ(form.DBGrid1->currentIndex().row(), 49);
    EXPECT_EQ(form.Fatura->Value(49, "NOTA").toInt(), 6);
    QStringList shown;
    // The handler takes the preview's lines and closes it, so the modal call returns.
    auto preview = support::WhenShown<TFormVisao>([&](TFormVisao *v) {
        shown = v->Lines();
        v->SpeedButton4Click();
    });
    form.BitBtn3Click();
    EXPECT_TRUE(preview->handled);
    // Customer, workstation and number, and date of sale 6, right after the four company lines.
    EXPECT_EQ(shown.mid(4, 3), QStringList({"CONSUMIDOR", "Term:2 6", "10/12/26"}));
    EXPECT_TRUE(shown.contains("Servico/Couver               1,00"));

    // Choosing all reloads the 55 rows and moves the current row back to the last.
    form.RadioAll->setChecked(true);
    EXPECT_EQ(form.Fatura->rowCount(), 55);
    EXPECT_EQ(form.DBGrid1->currentIndex().row(), 54);
    EXPECT_EQ(form.Fatura->Value(54, "NOTA").toInt(), 1);
}
