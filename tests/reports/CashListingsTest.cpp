// The openings and the withdrawals/reinforcements listings of a range of
// cash periods: roll text and page report, empty ranges included.
#include "reports/UnitListAber.h"
#include "ReportFixture.h"

using namespace reports;

namespace {

class CashListingsTest : public reporttest::ReportTest {
protected:
    // Periods 7, 8 and 123456 open with 150, 80 and 1234,50. The moves fall on periods 8, 7 and 9.
    CashListingsTest() {
        db.exec("insert into contdata (id, caixa, data, abertura) values (1, 7, ?, 150)", {QDate(2026, 4, 10)});
        db.exec("insert into contdata (id, caixa, data, abertura) values (2, 123456, ?, 1234.5)", {QDate(2026, 4, 12)});
        db.exec("insert into contdata (id, caixa, data, abertura) values (3, 8, ?, 80)", {QDate(2026, 4, 11)});
        const auto move = [this](int id, int caixa, double valor, const QVariant &dc, const char *hist) {
            db.exec("insert into sangria (id, caixa, terminal, valor, dc, historico) values (?, ?, 1, ?, ?, ?)",
                    {id, caixa, valor, dc, QString::fromLatin1(hist)});
        };
        move(1, 8, 1000, "1", "BANCO");
        move(2, 7, 1234.5, "2", "TROCO");
        move(3, 9, 20, QVariant(), "SEM CAIXA");  // no CONTDATA row; DC null is a reinforcement
    }
    // Eight lines: the title, a 27-character rule, three company lines, and the column header
    // between 38-character rules. That is why the empty cases below start comparing at index 8 or
    // later.
    static QStringList Head(const char *title, const char *columns) {
        return {QString::fromUtf8(title), QString(27, u'='), "CANTINA BOA MESA", "RUA DAS FLORES 120",
                "CAMPINAS Estado.:SP", QString(38, u'='), QString::fromLatin1(columns), QString(38, u'=')};
    }
};

TEST_F(CashListingsTest, OpeningsText) {
    const struct {
        const char *from, *to;
        QStringList rows;
        const char *total;
    } cases[] = {
        {"1", "999999",
         {"10/04/26  7                     150,00", "11/04/26  8                      80,00",
          "12/04/26  123456               1234,50"},
         "                              1.464,50"},
        {"9", "1", {}, "                                  0,00"},  // backwards: nothing
    };
    for (const auto &c : cases) {
        TicketBuffer t;
        ComposeOpenings(t, OpeningLines(db.conn(), c.from, c.to));
        EXPECT_EQ(t.lines(), Head("RELATORIO ABERTURA DE CAIXA", "Data       Caixa               Valor")
                                 << c.rows << QString(38, u'=') << c.total)
            << c.from;
    }
}

TEST_F(CashListingsTest, WithdrawalsTextSameMaskOnBothTotals) {
    TicketBuffer t;
    ComposeDrawerMoves(t, DrawerMoveLines(db.conn(), "1", "99"));
    // DC "1" fills the Sangria column, and "2" or null fills Reforco. Period 9 has no CONTDATA, so
    // its date is blank. Each line is followed by its historico. Both totals, 1.000,00 and
    // 1.254,50 (1234,50 + 20,00), carry the thousands separator.
    EXPECT_EQ(t.lines(), Head("RELATORIO SANGRIA/REFORÇO", "Data       Caixa     Sangria  Reforco")
                             << "10/04/26  7           0,00     1234,50" << "TROCO"
                             << "11/04/26  8        1000,00        0,00" << "BANCO"
                             << "  9                   0,00       20,00" << "SEM CAIXA" << QString(38, u'=')
                             << "                  1.000,00    1.254,50");
    TicketBuffer empty;
    ComposeDrawerMoves(empty, DrawerMoveLines(db.conn(), "50", "60"));
    // An empty range leaves the closing rule and two zero totals.
    EXPECT_EQ(empty.lines().mid(8), QStringList({QString(38, u'='), "                      0,00        0,00"}));
}

TEST_F(CashListingsTest, PageReports) {
    const report::Company company{"CANTINA BOA MESA", "RUA DAS FLORES 120", "CAMPINAS", "SP", "12.345.678/0001-99"};
    QStringList summary;
    // Range 1 to 10 leaves period 123456 out, so the page total is 150 + 80 = 230,00. Page dates
    // show a four-digit year.
    const auto openings = OpeningLines(db.conn(), "1", "10");
    EXPECT_EQ(reporttest::FirstPageDetails(OpeningPages(company, "1", "10").layout(openings), &summary),
              QStringList({"10/04/2026|7|150,00", "11/04/2026|8|80,00"}));
    EXPECT_TRUE(summary.contains("230,00")) << summary.join('|').toStdString();

    const auto moves = DrawerMoveLines(db.conn(), "1", "10");
    // Fields: cash, date, terminal, historico, sangria, reforço. The column a move does not use
    // stays empty, and page totals have no thousands separator.
    EXPECT_EQ(reporttest::FirstPageDetails(DrawerMovePages(company, "1", "10").layout(moves), &summary),
              QStringList({"7|10/04/2026|1|TROCO||1234,50", "8|11/04/2026|1|BANCO|1000,00|", "9||1|SEM CAIXA||20,00"}));
    EXPECT_TRUE(summary.contains("1000,00")) << summary.join('|').toStdString();
    EXPECT_TRUE(summary.contains("1254,50")) << summary.join('|').toStdString();
}

} // namespace
