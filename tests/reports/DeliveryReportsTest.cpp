// The two delivery reports: the courier commission report (each sale
// credited by the key its writer stored, the roll text line by line, the
// page report, a backwards range) and the delivery sales report (which sales
// count as deliveries, the cut customer column, the totals, the courier named
// on the page report), and each window sending its text where it is told.
#include "ReportFixture.h"
#include "reports/UnitEntCom.h"
#include "reports/UnitVenDiaDely.h"
#include "reportkit/engine/Report.h"
#include "shell/UnitBiblioteca.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace reports;

namespace {

QString V(const QString &label, const QString &value) {
    return label.leftJustified(34 - int(value.size()), ' ', true) + "  " + value;
}

class DeliveryReportsTest : public reporttest::ReportTest {
protected:
    DeliveryReportsTest() {
        // JOAO's code is his ID; PEDRO's code (12) differs from his ID (8).
        db.exec("insert into delicad (id, codigo, nome) values (3, 3, 'JOAO')");
        db.exec("insert into delicad (id, codigo, nome) values (8, 12, 'PEDRO DE ALCANTARA SOUZA')");
        db.exec("insert into contdata (id, caixa, data) values (1, 5, ?)", {QDate(2026, 3, 9)});
        db.exec("insert into contdata (id, caixa, data) values (2, 6, ?)", {QDate(2026, 3, 10)});
        // Tab sales carry the courier's code, quick sales (mark S) its ID.
        Sale(101, 5, "1000001 - MARIA", 45.00, 3, 5.00, {});
        Sale(102, 5, "ANA", 30.00, 3, 7.00, "S");
        Sale(103, 5, "JOSE", 20.00, 12, 4.00, {});
        Sale(104, 5, "CARLOS ALBERTO DE NOBREGA FILH", 20.00, 8, 6.00, "S");
        Sale(105, 5, "BIA", 10.00, 8, 2.00, {});          // code 8: no courier has it
        Sale(106, 5, "BALCAO", 15.00, 0, 0.00, {});       // pick-up: no delivery
        Sale(107, 5, "LUIZ", 12.50, 0, 3.50, "S");        // quick sale without courier
        Sale(110, 6, "RITA", 18.00, 3, 3.00, {});
        Sale(120, 9, "FORA", 18.00, 3, 9.00, {});
    }
    void Sale(int nota, int caixa, const QString &cliente, double valor, int courier, double taxa,
              const QVariant &mark) {
        db.exec("insert into fatura (nota, tipo, data, cliente, valor, caixa, delyentrega, delytaxa, delivery) "
                "values (?, 1, ?, ?, ?, ?, ?, ?, ?)",
                {nota, QDate(2026, 3, 9), cliente, valor, caixa, courier, taxa, mark});
    }
    CourierKey Joao() { return {3, 3, "JOAO"}; }
    CourierKey Pedro() { return {8, 12, "PEDRO DE ALCANTARA SOUZA"}; }

    static QStringList Commission(const std::vector<CourierSale> &sales, const QString &name) {
        TicketBuffer t;
        ComposeCourierCommission(t, sales, name);
        return t.lines();
    }
    static QStringList Details(const report::Layout &layout, QStringList *summary) {
        return reporttest::FirstPageDetails(layout, summary);
    }
};

TEST_F(DeliveryReportsTest, CentredHeadingLines) {
    struct Case {
        int length, blanks;
    };
    for (const Case &c : {Case{20, 8}, Case{21, 7}, Case{35, 0}, Case{40, 0}, Case{1, 17}})
        EXPECT_EQ(DeliveryCentred(QString(c.length, u'X')), QString(c.blanks, u' ') + QString(c.length, u'X'))
            << c.length;
    // Measured trimmed, printed untrimmed.
    EXPECT_EQ(DeliveryCentred("  ABCD"), QString(16, u' ') + "  ABCD");
}

TEST_F(DeliveryReportsTest, CommissionRollTextOfEachCourier) {
    const QString rule(37, u'=');
    const QStringList head = {"  Relatorio de Comissão de Entrega", "           Delivery",
                              "          CANTINA BOA MESA", "         RUA DAS FLORES 120", "            CAMPINAS SP"};
    const auto line = [](const QString &nota, const QString &caixa, const QString &fee) {
        return QString("09/03/26  ") + " " + nota.leftJustified(8) + "   " + caixa.leftJustified(8) + "  "
            + fee.leftJustified(8);
    };
    // JOAO: his tab sales and his quick sale, cash periods 5 and 6 only.
    QStringList expected = head;
    expected += {"Entregador:JOAO", rule, "DATA      NOTA      CAIXA     VALOR", rule, line("101", "5", "5,00"),
                 line("102", "5", "7,00"), line("110", "6", "3,00"), rule, V("Total", "15,00"), "", "", "", ""};
    EXPECT_EQ(Commission(CourierSales(db.conn(), Joao(), 5, 6), "JOAO"), expected);

    // PEDRO: the tab sale under his code and the quick sale under his ID;
    // the tab sale under code 8 is nobody's.
    const auto pedro = CourierSales(db.conn(), Pedro(), 5, 6);
    ASSERT_EQ(pedro.size(), 2u);
    EXPECT_EQ(pedro[0].nota, "103");
    EXPECT_EQ(pedro[1].nota, "104");

    // A backwards range: the header, no lines, a zero total.
    const QStringList empty = Commission(CourierSales(db.conn(), Joao(), 6, 5), "JOAO");
    EXPECT_EQ(empty.size(), 15);
    EXPECT_EQ(empty.at(9), rule);
    EXPECT_EQ(empty.at(10), V("Total", "0,00"));
}

TEST_F(DeliveryReportsTest, CommissionPageReport) {
    const report::Layout layout = CourierCommissionPages(report::ReadCompany(db.conn()), 5, 6, Joao())
                                      .layout(CourierSales(db.conn(), Joao(), 5, 6));
    ASSERT_EQ(layout.pageCount(), 1);
    QStringList summary;
    EXPECT_EQ(Details(layout, &summary),
              QStringList({"3|101|09/03/2026|5|5,00", "3|102|09/03/2026|5|7,00", "3|110|09/03/2026|6|3,00"}));
    EXPECT_TRUE(summary.contains("15,00")) << summary.join(u'|').toStdString();
    EXPECT_TRUE(layout.texts().contains("PERIODO DE5 A 6"));
    EXPECT_TRUE(layout.texts().contains("Codigo/Nome 3 JOAO"));
}

TEST_F(DeliveryReportsTest, DeliverySalesRollText) {
    const auto sales = DeliverySales(db.conn(), 5);
    const QString rule(37, u'=');
    const QStringList expected = {
        "  RELATÓRIO DE VENDA  - DELIVERY",
        "          CANTINA BOA MESA",
        "         RUA DAS FLORES 120",
        "            CAMPINAS SP",
        "Caixa n.5  09/03/26",
        rule,
        "NOTA   CLIENTES              VALOR",
        rule,
        "   101 1000001 - MARIA         45,00",
        "   102 ANA                     30,00",
        "   103 JOSE                    20,00",
        "   104 CARLOS ALBERTO DE NO    20,00",
        "   105 BIA                     10,00",
        "   107 LUIZ                    12,50",
        rule,
        "SUB-TOTAL                     137,50",
        "VALOR ENTREGAS                 27,50",
        "TOTAL                         165,00",
        "", "", "", "", "", "", "", ""};
    TicketBuffer t;
    ComposeDeliverySales(t, sales, 5, CashPeriodDate(db.conn(), 5));
    EXPECT_EQ(t.lines(), expected);

    // A cash period without its CONTDATA row prints no date.
    TicketBuffer none;
    ComposeDeliverySales(none, DeliverySales(db.conn(), 9), 9, CashPeriodDate(db.conn(), 9));
    EXPECT_EQ(none.lines().at(4), "Caixa n.9  ");
    EXPECT_EQ(none.lines().at(8), "   120 FORA                    18,00");
}

TEST_F(DeliveryReportsTest, DeliverySalesPageReportNamesEachCourier) {
    const report::Layout layout =
        DeliverySalesPages(report::ReadCompany(db.conn()), 5).layout(DeliverySales(db.conn(), 5));
    QStringList summary;
    EXPECT_EQ(Details(layout, &summary),
              QStringList({"101|09/03/2026|1000001 - MARIA|JOAO|45,00|5,00", "102|09/03/2026|ANA|JOAO|30,00|7,00",
                           "103|09/03/2026|JOSE|PEDRO DE ALCANT|20,00|4,00",
                           "104|09/03/2026|CARLOS ALBERTO DE NOBREGA FILH|PEDRO DE ALCANT|20,00|6,00",
                           "105|09/03/2026|BIA||10,00|2,00", "107|09/03/2026|LUIZ||12,50|3,50"}));
    EXPECT_TRUE(summary.contains("137,50")) << summary.join(u'|').toStdString();
    EXPECT_TRUE(summary.contains("27,50"));
    EXPECT_TRUE(layout.texts().contains("Caixa de Numero.:5"));
}

// The windows: the sales report previews the chosen cash period; the
// commission report's "Imprimir" goes to the destination of setup.INI line
// 12, here the port of portas.INI line 0.
TEST_F(DeliveryReportsTest, TheWindowsSendTheirText) {
    TFormVenDiaDely sales;
    ASSERT_EQ(sales.DBLookupComboBox1->count(), 2);
    EXPECT_EQ(sales.DBLookupComboBox1->currentData().toInt(), 6);  // newest first
    sales.DBLookupComboBox1->setCurrentIndex(1);
    QStringList shown;
    auto preview = ReadPreview(&shown);
    EXPECT_TRUE(sales.BitBtn2Click());
    EXPECT_TRUE(preview->handled);
    EXPECT_EQ(shown.value(4), "Caixa n.5  09/03/26");
    EXPECT_EQ(sales.Edit1->text(), "5");

    const QString port = out.filePath("lpt1.prn");
    db.root().writeBytes("rizav/portas.INI", reporttest::Crlf({port}));
    Setup({{12, "Informa porta"}});
    TFormEntCom commission;
    ASSERT_EQ(commission.DBLookupComboBox1->count(), 2);
    EXPECT_EQ(commission.DBLookupComboBox1->currentText(), "JOAO");
    commission.DBLookupComboBox2->setCurrentIndex(1);  // from 5 to 6
    commission.RadioGroup2.item1->setChecked(true);
    EXPECT_TRUE(commission.BitBtn2Click());
    QFile f(port);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("  Relatorio de Comiss\xe3o de Entrega\r\n           Delivery\r\n"));
    EXPECT_TRUE(bytes.contains("Entregador:JOAO\r\n"));
    EXPECT_EQ(commission.TabComissao.size(), 3u);
}

} // namespace
