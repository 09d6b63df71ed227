// Best sellers, kits issued, the result report and the sales by waiter: what
// each reads from the stock ledger and the lines or pages it makes.
#include "ReportFixture.h"
#include "platform/FbReads.h"
#include "platform/NumberText.h"
#include "reports/BestSellers.h"
#include "shell/IndexStatistics.h"
#include "reports/ResultReport.h"
#include "reports/UnitApura.h"
#include "reports/UnitRelSaiABC.h"
#include "reports/UnitRelVenGar.h"
#include "reports/WaiterSales.h"
#include "reportkit/engine/TFormPreview.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <functional>
#include <memory>

namespace {

using namespace reports;
using reporttest::FirstPageDetails;

class StaffReportsTest : public reporttest::ReportTest {
protected:
    void Product(const QString &codigo, const QString &nome, const QVariant &classe, double custo = 0) {
        db.exec("insert into produtos (id, codigo, nome, classe, custo) values (gen_id(produtos, 1), ?, ?, ?, ?)",
                {codigo, nome, classe, custo});
    }
    // A ledger row with every column the reports read.
    void Row(int caixa, const QDate &data, const QVariant &codigo, double saida, double valor, const QVariant &vendedor,
             const QVariant &nfiscal, double custo = 0, const QString &historico = QString(), double entrada = 0,
             const QVariant &vend = QVariant()) {
        db.exec("insert into estfic (caixa, data, codigo, saida, entrada, valor, vendedor, nfiscal, custo, historico, vend) "
                "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {caixa, data, codigo, saida, entrada, valor, vendedor, nfiscal, custo, historico, vend});
    }
    static QStringList PreviewTexts(const std::function<void()> &run) {
        QStringList texts;
        auto preview = support::WhenShown<report::TFormPreview>([&texts](report::TFormPreview *p) {
            texts = p->layout().texts();
            p->close();
        });
        run();
        EXPECT_TRUE(preview->handled);
        return texts;
    }
    const QDate d1{2026, 4, 10};
};

// Only sale rows count, and the amount is the sum of quantity x price of
// each row: a manual exit and a stock entry in the period are left out.
TEST_F(StaffReportsTest, BestSellersCountSaleRowsOnly) {
    Product("0010", "PIZZA MUSSARELA", 2);
    Product("0020", "REFRIGERANTE", 3);
    Row(1, d1, "0010", 2, 10.00, 1, 100);
    Row(1, d1, "0010", 1, 12.50, 1234, 101);
    Row(1, d1, "0010", 5, 9.00, QVariant(), QVariant(), 0, "SAIDA MANUAL");       // manual exit
    Row(1, d1, "0010", 0, 7.00, QVariant(), QVariant(), 0, "ENTRADA NF", 30);     // stock entry
    Row(1, d1, "0020", 5, 2.00, 1234, 102);
    Row(1, d1.addDays(30), "0020", 9, 2.00, 1234, 103);                          // after the period

    const QVector<RankRow> all = BestSellerRows(db.logon().Connection(), d1.addDays(-1), d1, 0);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].codigo, "0020");
    EXPECT_DOUBLE_EQ(all[0].quantity, 5);
    EXPECT_EQ(all[1].codigo, "0010");
    EXPECT_DOUBLE_EQ(all[1].quantity, 3);
    EXPECT_EQ(all[1].total, Money::fromCents(3250));

    // The window: a four-digit waiter code chosen whole, on the page.
    db.exec("insert into vendedor (codigo, nome) values (123, 'CARLOS')");
    db.exec("insert into vendedor (codigo, nome) values (1234, 'MARIA')");
    TFormRelSaiABC form;
    ASSERT_TRUE(support::ShowActive(&form));
    form.dates.fromField->setText("09/04/26");
    form.dates.toField->setText("10/04/26");
    form.ComboBox1->setCurrentIndex(form.ComboBox1->findText("01234 MARIA"));
    ASSERT_EQ(form.WaiterCode(), 1234);
    const QStringList texts = PreviewTexts([&] { EXPECT_TRUE(form.BitBtn2Click()); });
    EXPECT_TRUE(texts.contains("PERIODO DE 09/04/26 a 10/04/26 Garçom: 01234 MARIA"));
    const int at = texts.indexOf("0020");
    ASSERT_GE(at, 0);
    EXPECT_EQ(texts.mid(at, 10), (QStringList{"0020", "REFRIGERANTE", "5,0", "2,00", "10,00", "0010",
                                              "PIZZA MUSSARELA", "1,0", "12,50", "12,50"}));
    EXPECT_EQ(texts.last(), "22,50");
    EXPECT_FALSE(form.isVisible());
}

// Ledger rows that bear a number but issue nothing are no sales: a supplier
// invoice's entry (its quantity in ENTRADA, SAIDA empty) and the minimum
// consumption's top-up (code "1", SAIDA 0) are not ranked.
TEST_F(StaffReportsTest, BestSellersLeaveOutRowsThatIssueNothing) {
    Product("0010", "PIZZA MUSSARELA", 2);
    Product("0030", "FARINHA", 4);
    Row(1, d1, "0010", 2, 10.00, 1, 100);
    db.exec("insert into estfic (codigo, data, historico, entrada, nfiscal, valor) "
            "values ('0030', ?, 'NF ENTRADA', 24, 5501, 3.5)",
            {d1});
    Row(1, d1, "1", 0, 15.00, 1, 101, 0, "Cli: 12   Consumacao ");
    const QVector<RankRow> all = BestSellerRows(db.logon().Connection(), d1, d1, 0);
    QStringList ranked;
    for (const RankRow &r : all)
        ranked << r.codigo + u'|' + QString::number(r.quantity) + u'|' + QString::number(r.total.cents());
    EXPECT_EQ(ranked, QStringList{"0010|2|2000"});
}

// An impossible date is refused with the conversion's message and the
// window stays; a period without sales says so.
TEST_F(StaffReportsTest, BestSellersRefusals) {
    TFormRelSaiABC form;
    ASSERT_TRUE(support::ShowActive(&form));
    form.dates.fromField->setText("31/02/24");
    form.dates.toField->setText("10/04/26");
    {
        support::MessageRecorder messages;
        form.BitBtn2Click();
        ASSERT_EQ(messages.seen.size(), 1u);
        EXPECT_TRUE(messages.texts()[0].startsWith("Erro em uma das datas: "));
    }
    EXPECT_TRUE(form.isVisible());
    form.dates.fromField->setText("01/04/26");
    QString said;
    auto box = support::WhenShown<QMessageBox>([&said](QMessageBox *b) {
        said = b->text();
        b->accept();
    });
    form.BitBtn2Click();
    EXPECT_TRUE(box->handled);
    EXPECT_EQ(said, "Nenhum registro encontrado.");
    EXPECT_TRUE(form.isVisible());
}

// Kit rows carry no product code: two rows of one text make one line, dated
// with the first; the largest quantity comes first.
TEST_F(StaffReportsTest, KitsIssuedByHistoryText) {
    Row(1, d1, QVariant(), 2, 30.00, 1, 100, 0, "KIT FESTA");
    Row(2, d1.addDays(1), "", 1, 35.00, 1, 100, 0, "KIT FESTA");
    Row(2, d1.addDays(1), QVariant(), 4, 5.00, 1, 100, 0, "KIT LANCHE");
    Row(2, d1.addDays(1), "0010", 50, 5.00, 1, 100, 0, "PIZZA");
    const QVector<RankRow> kits = KitRows(db.logon().Connection(), d1, d1.addDays(1));
    ASSERT_EQ(kits.size(), 2);
    EXPECT_EQ(kits[0].nome, "KIT LANCHE");
    EXPECT_EQ(kits[1].nome, "KIT FESTA");
    EXPECT_EQ(kits[1].data, d1);
    EXPECT_DOUBLE_EQ(kits[1].quantity, 3);
    EXPECT_EQ(kits[1].total, Money::fromCents(9500));
    QStringList summary;
    const QStringList details = FirstPageDetails(
        report::Paginate(KitPages({}, "10/04/26 a 11/04/26"), RankPageRows(kits)), &summary);
    EXPECT_EQ(details, (QStringList{"11/04/26|KIT LANCHE|4,0|5,00|20,00", "10/04/26|KIT FESTA|3,0|31,67|95,00"}));
    EXPECT_TRUE(summary.contains("115,00"));
    EXPECT_TRUE(KitRows(db.logon().Connection(), d1.addDays(5), d1.addDays(6)).isEmpty());
}

// A kit returned is a kit row with a negative quantity: it takes its
// quantity and amount off its kit's line, and a kit only returned in the
// period makes a line of its own, below zero. A row of quantity 0 counts in
// none.
TEST_F(StaffReportsTest, KitsIssuedTakeReturnedKitsOff) {
    Row(1, d1, QVariant(), 3, 30.00, 1, 100, 0, "KIT FESTA");
    Row(1, d1.addDays(1), QVariant(), -1, 30.00, 1, 101, 0, "KIT FESTA");
    Row(1, d1, "", -2, 10.00, 1, 102, 0, "KIT LANCHE");
    Row(1, d1, QVariant(), 0, 12.00, 1, 103, 0, "KIT VAZIO");
    const QVector<RankRow> kits = KitRows(db.logon().Connection(), d1, d1.addDays(1));
    QStringList lines;
    for (const RankRow &k : kits)
        lines << k.nome + u'|' + QString::number(k.quantity) + u'|' + QString::number(k.total.cents());
    EXPECT_EQ(lines, (QStringList{"KIT FESTA|2|6000", "KIT LANCHE|-2|-2000"}));
    QStringList summary;
    const QStringList details =
        FirstPageDetails(report::Paginate(KitPages({}, "10/04/26 a 11/04/26"), RankPageRows(kits)), &summary);
    EXPECT_EQ(details, (QStringList{"10/04/26|KIT FESTA|2,0|30,00|60,00", "10/04/26|KIT LANCHE|-2,0|10,00|-20,00"}));
    EXPECT_TRUE(summary.contains("40,00"));
}

// A kit row is one without a product code: null, empty or blanks (a code
// with a blank before it is a code). The report of a period reads that
// period's kit rows, not every ledger row of its days: the database's own
// count of the records this connection read moves by about the kit rows
// (with the indexes' figures as the program keeps them).
TEST_F(StaffReportsTest, KitsIssuedReadThePeriodsKitRowsOnly) {
    for (int n = 0; n < 300; ++n)
        Row(1, d1, QStringLiteral("%1").arg(n % 30, 4, 10, QLatin1Char('0')), 1, 5.00, 1, 100 + n);
    Row(1, d1, QVariant(), 1, 30.00, 1, 90, 0, "KIT FESTA");
    Row(1, d1, "   ", 2, 10.00, 1, 91, 0, "KIT BRANCO");
    Row(1, d1, " 10", 1, 10.00, 1, 92, 0, "CODIGO COM BRANCO");
    Row(1, d1.addDays(1), QVariant(), 1, 30.00, 1, 93, 0, "KIT FESTA");
    fb::Attachment &att = db.logon().Connection();
    // The indexes' figures as the program leaves them after a closing.
    ASSERT_TRUE(stats::RecomputeIndexStatistics(att).failure.isEmpty());
    const auto recordsRead = [&att] {
        return fb::FirstRow(fb::Read(att, "select r.mon$record_idx_reads + r.mon$record_seq_reads "
                                          "from mon$attachments a join mon$record_stats r "
                                          "on r.mon$stat_id = a.mon$stat_id "
                                          "where a.mon$attachment_id = current_connection"))
            .number(0);
    };
    // What the count's own statement reads, taken off; the report's
    // statement prepared already (preparing reads the catalogue).
    KitRows(att, d1, d1);
    const double first = recordsRead();
    const double itself = recordsRead() - first;
    const double before = recordsRead();
    const QVector<RankRow> kits = KitRows(att, d1, d1);
    const double read = recordsRead() - before - itself;
    ASSERT_EQ(kits.size(), 2);
    EXPECT_EQ(kits[0].nome, "KIT BRANCO");
    EXPECT_DOUBLE_EQ(kits[0].quantity, 2);
    EXPECT_EQ(kits[1].nome, "KIT FESTA");
    EXPECT_DOUBLE_EQ(kits[1].quantity, 1);
    EXPECT_LT(read, 10) << "records read for 2 kit rows among 303 rows of the day";
}

// The worked example: sold at 10,00 twice and 12,00 once, the first sale row
// costing 4,00: quantity 3, cost 12,00, takings 32,00, result 20,00. A
// product whose first row has no cost takes the product's; a deleted product
// shows the row's history in a group of its own at the top; group 10 comes
// before group 2.
TEST_F(StaffReportsTest, ResultReportFigures) {
    Product("0010", "PIZZA MUSSARELA GRANDE COM BORDA", 2, 9.99);
    Product("0020", "REFRIGERANTE", 10, 3.00);
    Product("0030", "AGUA", 2, 1.00);
    Row(5, d1, "0010", 1, 10.00, 1, 100, 4.00);
    Row(5, d1, "0010", 1, 10.00, 2, 101, 6.00);
    Row(6, d1, "0010", 1, 12.00, 1, 102, 6.00);
    Row(6, d1, "0020", 2, 7.00, 2, 103, 0);
    Row(6, d1, "0099", 1, 20.00, 1, 104, 8.00, "PRODUTO APAGADO");
    Row(6, d1, "0030", 3, 2.00, 1, 105, 1.00, QString(), 0, 1);   // part of a composite product
    Row(6, d1, "0030", 4, 2.00, 1, QVariant());                      // no sale number
    Row(9, d1, "0030", 1, 2.00, 1, 106, 1.00);                       // outside the range

    fb::Attachment &att = db.logon().Connection();
    const QVector<ResultRow> rows = ResultRows(att, 5, 6, 0);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].nome, "PRODUTO APAGADO");
    EXPECT_EQ(rows[0].classe, "");
    EXPECT_EQ(rows[1].codigo, "0020");
    EXPECT_EQ(rows[1].cost, Money::fromCents(600));
    EXPECT_EQ(rows[2].nome, "PIZZA MUSSARELA GRANDE CO");
    EXPECT_DOUBLE_EQ(rows[2].quantity, 3);
    EXPECT_EQ(rows[2].cost, Money::fromCents(1200));
    EXPECT_EQ(rows[2].sales, Money::fromCents(3200));
    EXPECT_EQ(rows[2].result(), Money::fromCents(2000));

    const QStringList texts = PreviewTexts([&] {
        TFormApura form;
        ASSERT_TRUE(support::ShowActive(&form));
        form.Edit1->setText(" 5");
        form.Edit2->setText("6 ");
        EXPECT_TRUE(form.BitBtn2Click());
        EXPECT_FALSE(form.isVisible());
    });
    const QStringList expected = {
        "CENTRO DE CUSTO : ", "0099", "PRODUTO APAGADO", "1,0", "8,00", "20,00", "12,00", "1,0", "8,00", "20,00", "12,00",
        "CENTRO DE CUSTO : 10", "0020", "REFRIGERANTE", "2,0", "6,00", "14,00", "8,00", "2,0", "6,00", "14,00", "8,00",
        "CENTRO DE CUSTO : 2", "0010", "PIZZA MUSSARELA GRANDE CO", "3,0", "12,00", "32,00", "20,00",
        "3,0", "12,00", "32,00", "20,00",
        "6,0", "26,00", "66,00", "40,00"};
    const int at = texts.indexOf("CENTRO DE CUSTO : ");
    ASSERT_GE(at, 0);
    EXPECT_EQ(texts.mid(at), expected);
    EXPECT_TRUE(texts.contains("Caixas de numeros 5 a 6    Garçom: 00000 TODOS"));

    // One waiter; a first cash period above the last gives nothing.
    const QVector<ResultRow> waiter2 = ResultRows(att, 5, 6, 2);
    ASSERT_EQ(waiter2.size(), 2);
    EXPECT_EQ(waiter2[1].cost, Money::fromCents(600));   // 0010: its first row for waiter 2 costs 6,00
    EXPECT_TRUE(ResultRows(att, 6, 5, 0).isEmpty());
}

// A four-digit waiter code selects that waiter, not the one of its first
// three digits; a product sold at two prices gives two lines.
TEST_F(StaffReportsTest, SalesByWaiterWithAFourDigitCode) {
    db.exec("insert into vendedor (codigo, nome) values (123, 'CARLOS')");
    db.exec("insert into vendedor (codigo, nome) values (1234, 'MARIA')");
    Product("0010", "PIZZA MUSSARELA GRANDE", 2);
    Product("0020", "SUCO", 3);
    Row(5, d1, "0010", 1, 40.00, 1234, 100);
    Row(5, d1, "0010", 2, 40.00, 1234, 101);
    Row(5, d1, "0010", 1, 35.00, 1234, 102);
    Row(5, d1, "0020", 1.5, 6.00, 1234, 103);
    Row(5, d1, "0020", 7, 6.00, 123, 104);

    TFormRelVenGar form;
    ASSERT_TRUE(support::ShowActive(&form));
    form.ComboBox1->setCurrentIndex(form.ComboBox1->findText("1234 MARIA"));
    ASSERT_EQ(form.WaiterCode(), 1234);
    form.Edit1->setText("5");
    form.Edit2->setText("5");
    form.CheckBox1->setChecked(true);
    QStringList shown;
    auto preview = ReadPreview(&shown);
    EXPECT_TRUE(form.BitBtn2Click());
    EXPECT_TRUE(preview->handled);
    const QStringList expected = {
        "       Vendas Por Garcom",
        "================================",
        "CANTINA BOA MESA",
        "Caixas de 5 a 5",
        "Emitido em :" + DateToStr(QDate::currentDate()),
        "------------------------------------",
        "Produtos               Qtd   Total",
        "------------------------------------",
        "Cx:10/04/26 / 5 Cod:0010",
        "PIZZA MUSSARELA GR     1,0   35,00",
        "  ",
        "Cx:10/04/26 / 5 Cod:0010",
        "PIZZA MUSSARELA GR     3,0  120,00",
        "  ",
        "Cx:10/04/26 / 5 Cod:0020",
        "SUCO                   1,5    9,00",
        "  ",
        "------------------------------------",
        "Total                       164,00",
        "",
    };
    EXPECT_EQ(form.lines, expected);
    EXPECT_TRUE(form.isVisible());

    // The last cash period before the first is refused.
    form.Edit1->setText("6");
    support::MessageRecorder messages;
    form.BitBtn2Click();
    EXPECT_EQ(messages.texts(), QStringList{" Data final menor que data inicial  "});
}

// "Grupo / Família" keeps only the lines of the chosen group's products, and
// the waiter's total is theirs; "000000-Todos" keeps every line.
TEST_F(StaffReportsTest, SalesByWaiterOfOneGroup) {
    db.exec("insert into vendedor (codigo, nome) values (7, 'ANA')");
    db.exec("insert into tipos (id, codigo, nome) values (1, 2, 'PIZZAS')");
    db.exec("insert into tipos (id, codigo, nome) values (2, 3, 'SUCOS')");
    Product("0010", "PIZZA", 2);
    Product("0020", "SUCO", 3);
    Row(5, d1, "0010", 2, 40.00, 7, 100);
    Row(5, d1, "0020", 1.5, 6.00, 7, 101);
    Row(5, d1, "0020", 1, 6.00, 8, 102);  // another waiter
    const struct {
        const char *group;
        QStringList products;
        const char *total;
    } cases[] = {
        {"000000-Todos", {"PIZZA                  2,0   80,00", "SUCO                   1,5    9,00"},
         "Total                        89,00"},
        {"000002-PIZZAS", {"PIZZA                  2,0   80,00"}, "Total                        80,00"},
        {"000003-SUCOS", {"SUCO                   1,5    9,00"}, "Total                         9,00"},
    };
    TFormRelVenGar form;
    ASSERT_TRUE(support::ShowActive(&form));
    form.ComboBox1->setCurrentIndex(form.ComboBox1->findText("007 ANA"));
    form.Edit1->setText("5");
    form.Edit2->setText("5");
    form.CheckBox1->setChecked(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.group);
        const int at = form.ComboBox2.combo->findText(c.group);
        ASSERT_GE(at, 0);
        form.ComboBox2.combo->setCurrentIndex(at);
        QStringList shown;
        auto preview = ReadPreview(&shown);
        EXPECT_TRUE(form.BitBtn2Click());
        EXPECT_TRUE(preview->handled);
        QStringList products;
        for (int i = 9; i < form.lines.size(); i += 3)
            if (form.lines[i - 1].startsWith("Cx:"))
                products << form.lines[i];
        EXPECT_EQ(products, c.products);
        EXPECT_TRUE(form.lines.contains(c.total)) << form.lines.join(u'\n').toStdString();
    }
}

// The lines of a waiter's sales over several days and cash periods: each
// line heads with its own day and period, each quantity and amount is its
// own (repeated values, a name longer and one shorter than its column).
TEST(WaiterSalesText, EachLineCarriesItsOwnDayPeriodQuantityAndAmount) {
    const QDate day(2026, 4, 10);
    const QVector<WaiterSaleRow> rows = {
        {"0010", day, 5, 1, Money::fromCents(4000), "PIZZA MUSSARELA GRANDE"},
        {"0020", day, 5, 1, Money::fromCents(600), "SUCO"},
        {"0010", day, 6, 2.5, Money::fromCents(4000), "PIZZA MUSSARELA GRANDE"},
        {"0030", day.addDays(1), 6, 1, Money::fromCents(4000), ""},
        {"0020", day.addDays(1), 7, 0.125, Money::fromCents(600), "SUCO"},
        {"0020", day.addDays(2), 7, 1, Money::fromCents(600), "SUCO"},
    };
    const QStringList lines = WaiterSalesLines("CANTINA", 5, 7, day, rows);
    const QStringList expected = {
        "Cx:10/04/26 / 5 Cod:0010", "PIZZA MUSSARELA GR     1,0   40,00", "  ",
        "Cx:10/04/26 / 5 Cod:0020", "SUCO                   1,0    6,00", "  ",
        "Cx:10/04/26 / 6 Cod:0010", "PIZZA MUSSARELA GR     2,5  100,00", "  ",
        "Cx:11/04/26 / 6 Cod:0030", "                       1,0   40,00", "  ",
        "Cx:11/04/26 / 7 Cod:0020", "SUCO                 0,125    0,75", "  ",
        "Cx:12/04/26 / 7 Cod:0020", "SUCO                   1,0    6,00", "  ",
        "------------------------------------",
        "Total                       192,75",
        "",
    };
    ASSERT_EQ(lines.size(), 8 + expected.size());
    EXPECT_EQ(lines.mid(8), expected);
}

// A reading the database refuses is told in the window's own words, and the
// window stays for the user to mend what was asked.
TEST_F(StaffReportsTest, AFailedReadingIsToldInTheWindowsWords) {
    db.exec("alter table estfic alter column valor to valor_antigo");
    const struct {
        const char *window;
        std::function<reports::ReportFrame *()> make;
        const char *message;
    } cases[] = {
        {"TFormApura", [] { return new TFormApura; }, "|     Erro no relatório, verifique as datas     |"},
        {"TFormVendGarcom", [] { return new TFormVendGarcom; }, " Erro no Preenchimento  "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<reports::ReportFrame> form(c.make());
        ASSERT_TRUE(support::ShowActive(form.get()));
        support::MessageRecorder messages;
        form->BitBtn2Click();
        EXPECT_EQ(messages.titles(), QStringList{"ATENÇÃO"});
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(form->isVisible());
    }
}

// Each line of the waiter's sales is named as the register names its code: a
// code registered nowhere (or none) has no name, a code registered twice a
// line per register row, and codes compare as the database compares them,
// trailing blanks aside.
TEST_F(StaffReportsTest, SalesByWaiterNamedAsTheRegisterNamesThem) {
    Product("0010", "PIZZA", 2);
    Product("0020", "SUCO", 3);
    Product("0020", "SUCO DE LARANJA", 3);
    Product("0040 ", "AGUA", 3);
    Row(5, d1, "0010", 1, 10.00, 9, 100);
    Row(5, d1, "0020", 2, 5.00, 9, 101);
    Row(5, d1, "0030", 1, 3.00, 9, 102);
    Row(5, d1, "0040", 1, 2.00, 9, 103);
    Row(5, d1, QVariant(), 1, 1.00, 9, 104, 0, "KIT");
    Row(5, d1, "0010", 4, 10.00, 8, 105);   // another waiter
    QStringList got;
    for (const WaiterSaleRow &r : WaiterSaleRows(db.logon().Connection(), 9, 5, 5, 0))
        got << r.codigo + "|" + r.nome + "|" + QString::number(r.quantity);
    EXPECT_EQ(got, (QStringList{"||1", "0010|PIZZA|1", "0020|SUCO|2", "0020|SUCO DE LARANJA|2", "0030||1",
                                "0040|AGUA|1"}));
}

// The products of one waiter with quantity and amount, the heading centred.
TEST_F(StaffReportsTest, ProductsSoldByWaiter) {
    Product("0010", "PIZZA", 2);
    Product("0020", "SUCO", 3);
    Row(5, d1, "0010", 2, 40.00, 7, 100);
    Row(5, d1, "0020", 1.5, 6.00, 7, 103);
    Row(5, d1, "0010", 1, 40.00, 8, 104);
    const QVector<WaiterProductRow> rows = WaiterProductRows(db.logon().Connection(), 7, 2, 5, 5);
    ASSERT_EQ(rows.size(), 1);
    WaiterProductHeader h{"CANTINA BOA MESA", "RUA DAS FLORES 120", "CAMPINAS SP", "10/04/26", "10/04/26", "ANA", "PIZZAS"};
    const QStringList lines = WaiterProductLines(h, rows);
    EXPECT_EQ(lines.mid(0, 10),
              (QStringList{"Venda de Produto (Garcom/Categoria)", "          CANTINA BOA MESA",
                           "         RUA DAS FLORES 120", "            CAMPINAS SP", "Periodo de 10/04/26 a 10/04/26",
                           "Garcom : ANA   PIZZAS", QString(36, u'-'), "Produto                  Qtd/Total",
                           QString(36, u'-'), "PIZZA                  2       80,00"}));
    EXPECT_EQ(lines[11], "Total                          80,00");
    EXPECT_EQ(Centred36(QString(35, u'X')), QString(35, u'X'));

    // The window: the first waiter and group by name, the latest cash
    // period at both ends, the text in the preview.
    db.exec("insert into vendedor (codigo, nome) values (7, 'ANA')");
    db.exec("insert into vendedor (codigo, nome) values (8, 'BRUNO')");
    db.exec("insert into tipos (id, codigo, nome) values (1, 2, 'PIZZAS')");
    db.exec("insert into tipos (id, codigo, nome) values (2, 3, 'SUCOS')");
    db.exec("insert into contdata (id, caixa, data) values (1, 4, ?)", {d1.addDays(-1)});
    db.exec("insert into contdata (id, caixa, data) values (2, 5, ?)", {d1});
    TFormVendGarcom form;
    ASSERT_TRUE(support::ShowActive(&form));
    QStringList shown;
    auto preview = ReadPreview(&shown);
    EXPECT_TRUE(form.BitBtn2Click());
    EXPECT_TRUE(preview->handled);
    EXPECT_EQ(form.lines[4], "Periodo de 10/04/26 a 10/04/26");
    EXPECT_EQ(form.lines[5], "Garcom : ANA   PIZZAS");
    EXPECT_EQ(form.lines[9], "PIZZA                  2       80,00");
    EXPECT_EQ(shown.mid(0, 12), form.lines.mid(0, 12));
}

} // namespace
