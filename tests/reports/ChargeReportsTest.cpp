// The service-charge and cover-charge reports of a range of cash periods:
// roll text (groups by date for the service charge) and page report.
#include "reports/UnitComissao.h"
#include "ReportFixture.h"

using namespace reports;

namespace {

class ChargeReportsTest : public reporttest::ReportTest {
protected:
    ChargeReportsTest() {
        // Tipo 1 rows feed the service-charge report and tipo 2 rows the cover report. Codigo is
        // the waiter, null on cover rows.
        const auto charge = [this](int id, int tipo, int caixa, const QDate &d, int controle, const QVariant &codigo,
                                   double valor) {
            db.exec("insert into servico (id, tipo, caixa, data, controle, codigo, valor, terminal) "
                    "values (?, ?, ?, ?, ?, ?, ?, 1)",
                    {id, tipo, caixa, d, controle, codigo, valor});
        };
        const QDate d1(2026, 4, 10), d2(2026, 4, 11);
        charge(1, 1, 7, d1, 101, 3, 9.00);
        charge(2, 1, 7, d1, 102, 3, 1000.00);
        charge(3, 1, 7, d1, 102, 5, 4.50);      // split over two waiters
        charge(4, 1, 8, d2, 123456, 5, 12.00);
        charge(5, 2, 8, d2, 201, QVariant(), 15.00);
        charge(6, 2, 7, d1, 103, QVariant(), 10.00);
        charge(7, 6, 7, d1, 101, QVariant(), 2.00);  // a discount: in neither
    }
    // The title, a rule of the given length, then three company lines.
    static QStringList Head(const char *title, int rule) {
        return {QString::fromLatin1(title), QString(rule, u'='), "CANTINA BOA MESA", "RUA DAS FLORES 120",
                "CAMPINAS Estado.:SP"};
    }
};

TEST_F(ChargeReportsTest, ServiceChargeTextGroupedByDate) {
    const QString rule(38, u'=');
    // Twenty-five spaces and 13 hyphens: the line above each date's sub-total.
    const QString dashes = QString(25, u' ') + QString(13, u'-');
    const QStringList head = Head("RELATORIO DE TAXA SERVICO", 25);
    const struct {
        const char *from, *to;
        int waiter;
        const char *waiterText;
        QStringList body;
    } cases[] = {
        {"1", "99", 0, "00000  Todos",
         {"10/04/26  7            00101      9,00", "10/04/26  7            00102   1000,00",
          "10/04/26  7            00102      4,50", dashes, "                              1.013,50", " ",
          "11/04/26  8           123456     12,00", dashes, "                                 12,00", " ", rule,
          "                              1.025,50"}},
        {"1", "99", 5, "00005 MARIA",
         {"10/04/26  7            00102      4,50", dashes, "                                  4,50", " ",
          "11/04/26  8           123456     12,00", dashes, "                                 12,00", " ", rule,
          "                                 16,50"}},
        {"50", "60", 0, "00000  Todos",
         {dashes, "                                  0,00", " ", rule, "                                  0,00"}},
    };
    for (const auto &c : cases) {
        TicketBuffer t;
        // The waiter text is printed after "Func.:" exactly as passed, not looked up.
        ComposeServiceCharge(t, ServiceChargeLines(db.conn(), c.from, c.to, c.waiter), c.waiterText);
        EXPECT_EQ(t.lines(), QStringList(head) << QString("Func.:") + c.waiterText << rule
                                               << "Data       Caixa     Nota      Taxa" << rule << c.body)
            << c.waiterText;
    }
}

TEST_F(ChargeReportsTest, CoverChargeTextInRecordedOrder) {
    const QString rule(38, u'=');
    TicketBuffer t;
    ComposeCoverCharge(t, CoverChargeLines(db.conn(), "1", "99"));
    // Cover lines follow the order recorded, so period 8's row comes before period 7's. The total
    // is 15,00 + 10,00 = 25,00. The tipo 6 row appears in neither report.
    EXPECT_EQ(t.lines(), Head("RELATORIO DE COUVERT", 25)
                             << rule << "Data       Caixa     Nota      Couver" << rule
                             << "11/04/26  8            00201     15,00" << "10/04/26  7            00103     10,00"
                             << rule << "                                 25,00");
    TicketBuffer empty;
    ComposeCoverCharge(empty, CoverChargeLines(db.conn(), "50", "60"));
    // Past the five head lines, an empty range leaves only the rules, the column header and a 0,00
    // total.
    EXPECT_EQ(empty.lines().mid(5), QStringList({rule, "Data       Caixa     Nota      Couver", rule, rule,
                                                 "                                  0,00"}));
}

TEST_F(ChargeReportsTest, PageReports) {
    const report::Company company{"CANTINA BOA MESA", "RUA DAS FLORES 120", "CAMPINAS", "SP", "12.345.678/0001-99"};
    QStringList summary;
    const auto service = ServiceChargeLines(db.conn(), "1", "99", 0);
    // Each row's fourth field is the waiter text given to ServiceChargePages. The page total
    // 1025,50 has no thousands separator.
    EXPECT_EQ(reporttest::FirstPageDetails(ServiceChargePages(company, "1", "99", "00000  Todos").layout(service),
                                           &summary),
              QStringList({"7|10/04/2026|101|00000  Todos|9,00", "7|10/04/2026|102|00000  Todos|1000,00",
                           "7|10/04/2026|102|00000  Todos|4,50", "8|11/04/2026|123456|00000  Todos|12,00"}));
    EXPECT_TRUE(summary.contains("1025,50")) << summary.join('|').toStdString();

    const auto cover = CoverChargeLines(db.conn(), "1", "99");
    // Cover rows carry the fixed label "COUVER / SHOWS" in that field.
    EXPECT_EQ(reporttest::FirstPageDetails(CoverChargePages(company, "1", "99").layout(cover), &summary),
              QStringList({"8|11/04/2026|201|COUVER / SHOWS|15,00", "7|10/04/2026|103|COUVER / SHOWS|10,00"}));
    EXPECT_TRUE(summary.contains("25,00")) << summary.join('|').toStdString();
}

} // namespace
