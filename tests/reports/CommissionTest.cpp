// The commission report: the receipt's lines from the sale rows (filters,
// one line per cash period dated by its last row, totals in centavos, the
// commission), its routing by setup.INI line 15, the page report's layout,
// and the window's inputs (digits-only cash fields, "Todos" lists, the
// percentage field).
#include "reports/UnitComGar.h"
#include "ReportFixture.h"
#include "reportkit/ReportText.h"
#include "reportkit/engine/Report.h"
#include "reportkit/engine/TFormPreview.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"
#include "support/OrderSeed.h"
#include "support/RecordingPrinter.h"
#include "support/WindowDriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <map>

using namespace reports;
using support::OrderSeed;

namespace {

class CommissionTest : public reporttest::ReportTest {
protected:
    CommissionTest() {
        OrderSeed::Groups(db);
        OrderSeed::Products(db);
        OrderSeed::Waiters(db);
    }
    // Sales of cash periods 3 to 6; cash period 4 has only sales of waiter 5.
    void Sales() {
        Sale(3, QDate(2026, 3, 2), "10", 2, 5.00, 3);          // 10,00
        Sale(3, QDate(2026, 3, 3), "20", 1, 45.00, 3);         // 45,00, the later date
        Sale(3, QDate(2026, 3, 3), "10", 5, 5.00, 3, 0);       // no sale number: not a sale row
        Sale(4, QDate(2026, 3, 4), "30", 1, 25.00, 5);
        Sale(5, QDate(2026, 3, 5), "11", 3, 7.50, 3);          // 22,50
        Sale(5, QDate(2026, 3, 5), "20", 1, 45.00, 5);
        Sale(6, QDate(2026, 3, 6), "10", 1, 5.00, 3);
    }
    std::vector<CommissionRow> Rows(const QString &from, const QString &to, int waiter = 0, int group = 0) {
        CommissionFilter f;
        f.from = from;
        f.to = to;
        f.waiter = waiter;
        f.group = group;
        return CommissionRows(db.conn(), f);
    }
    static QStringList Receipt(const std::vector<CommissionRow> &rows, const QString &waiter, const QString &pct) {
        TicketBuffer t;
        ComposeCommission(t, rows, waiter, pct);
        return t.lines();
    }
};

// Each line of the receipt as it prints: waiter 3 over cash periods 3 to 5
// (period 4 has none of his sales and no line; the row without a sale
// number is left out; period 3 is dated by its last row).
TEST_F(CommissionTest, ReceiptLinesOfOneWaiter) {
    Sales();
    const auto rows = Rows("3", "5", 3);
    const QString rule(34, u'=');
    QStringList expected = {QStringLiteral("RECIBO DE COMISSAO"), rule};
    expected += CompanyLines();
    expected += {QStringLiteral("Func.:00003 JOAO"), rule, QStringLiteral("Data      Caixa             Valor"), rule,
                 QStringLiteral("03/03/26  3                 55,00"),
                 QStringLiteral("05/03/26  5                 22,50"), rule,
                 QStringLiteral("                            77,50"),
                 QStringLiteral("Comissao 10,5                8,14"),
                 QStringLiteral(" "), QStringLiteral(" "), QString(25, u'-'), QStringLiteral("00003 JOAO")};
    EXPECT_EQ(Receipt(rows, QStringLiteral("00003 JOAO"), QStringLiteral("10,5")), expected);
}

// The commission line: 10 % of 1.234,50 is 123,45; a percentage that is no
// number gives 0,00; the group filter keeps only the products of the group.
TEST_F(CommissionTest, CommissionLineAndFilters) {
    Sale(9, QDate(2026, 3, 9), "20", 27, 45.00, 5);   // 1.215,00
    Sale(9, QDate(2026, 3, 9), "12", 6.5, 3.00, 5);   //    19,50
    const auto rows = Rows("9", "9");
    QStringList lines = Receipt(rows, QStringLiteral("00000  Todos"), QStringLiteral("10"));
    EXPECT_EQ(lines.at(11), QString(22, u' ') + QStringLiteral("   1.234,50"));
    EXPECT_EQ(lines.at(12), PadRight(QStringLiteral("Comissao 10"), 22) + QStringLiteral("     123,45"));
    lines = Receipt(rows, QStringLiteral("00000  Todos"), QStringLiteral("DEZ"));
    EXPECT_EQ(lines.at(12), PadRight(QStringLiteral("Comissao DEZ"), 22) + QStringLiteral("       0,00"));

    const auto pizzas = Rows("9", "9", 0, 2);
    ASSERT_EQ(pizzas.size(), 1u);
    EXPECT_EQ(pizzas[0].valor, Money::fromCents(121500));
}

// The totals the database adds up are the sale lines' own sum, line by line
// rounded to the centavo (halves away from zero, returns included), for
// every cash period, waiter and group filter; a line counts once even when
// its product code is registered twice.
TEST_F(CommissionTest, TotalsEqualTheSumOfTheSaleLines) {
    struct Line {
        int caixa;
        const char *codigo;
        double saida;
        double valor;
        int vendedor;
        int nfiscal;
    };
    const Line lines[] = {
        {7, "10", 0.5, 0.05, 3, 1},     // 0,025: 0,03
        {7, "10", -0.5, 0.05, 3, 2},    // a return of -0,025: -0,03
        {7, "20", 1.333, 9.99, 5, 3},   // 13,31667: 13,32
        {7, "11", 2, 7.50, 5, 0},       // no sale number: left out
        {8, "12", 0.125, 3.00, 3, 4},   // 0,375: 0,38
        {8, "20", 3, 45.00, 3, 5},
        {8, "30", 1.001, 0.01, 5, 6},   // 0,01001: 0,01
        {10, "10", 1, 12.34, 5, 7},
    };
    for (const Line &l : lines)
        Sale(l.caixa, QDate(2026, 3, l.caixa), l.codigo, l.saida, l.valor, l.vendedor, l.nfiscal);
    const auto classOf = [&](const QString &code) {
        return db.scalar("select first 1 classe from produtos where codigo = ?", {code}).toInt();
    };
    // A product code registered twice still counts its sale lines once.
    db.exec("insert into produtos (id, codigo, nome, classe) values (gen_id(produtos, 1), '20', 'REPETIDO', ?)",
            {classOf("20")});
    struct Case {
        int waiter;
        int group;
    };
    for (const Case c : {Case{0, 0}, Case{3, 0}, Case{5, 0}, Case{0, 2}, Case{3, 2}}) {
        std::map<int, Money> expected;
        for (const Line &l : lines) {
            if (l.nfiscal <= 0 || (c.waiter != 0 && l.vendedor != c.waiter) ||
                (c.group != 0 && classOf(QString::fromLatin1(l.codigo)) != c.group))
                continue;
            expected[l.caixa] += Money::fromDouble(l.valor).times(l.saida);
        }
        std::map<int, Money> got;
        for (const CommissionRow &r : Rows("7", "10", c.waiter, c.group)) {
            got[r.caixa] = r.valor;
            EXPECT_EQ(r.data, QDate(2026, 3, r.caixa));
        }
        EXPECT_EQ(got, expected) << "waiter " << c.waiter << ", group " << c.group;
    }
}

// A range given backwards reads nothing: the receipt has its header, no
// row lines and the totals 0,00.
TEST_F(CommissionTest, BackwardsRangeIsEmpty) {
    Sales();
    const auto rows = Rows("6", "3");
    EXPECT_TRUE(rows.empty());
    const QStringList lines = Receipt(rows, QStringLiteral("00000  Todos"), QStringLiteral("10"));
    EXPECT_EQ(lines.size(), 16);
    EXPECT_EQ(lines.at(10), QString(22, u' ') + QStringLiteral("       0,00"));
}

// The page report laid out by the engine: one detail band per cash period,
// the total and the commission in the summary, the period in the header.
TEST_F(CommissionTest, PageReportLayout) {
    Sales();
    const auto rows = Rows("3", "6");
    const report::Layout layout =
        CommissionPages(report::ReadCompany(db.conn()), "3", "6", 10).layout(rows);
    ASSERT_EQ(layout.pageCount(), 1);
    QStringList summary;
    const QStringList details = reporttest::FirstPageDetails(layout, &summary);
    EXPECT_EQ(details, QStringList({"3|03/03/2026|55,00", "4|04/03/2026|25,00", "5|05/03/2026|67,50",
                                    "6|06/03/2026|5,00"}));
    EXPECT_TRUE(summary.contains("152,50")) << summary.join(u'|').toStdString();
    EXPECT_TRUE(summary.contains("15,25")) << summary.join(u'|').toStdString();
    EXPECT_TRUE(layout.texts().contains(QStringLiteral("Caixa do periodo de:3 a 6")));
}

// The receipt through "Informa porta" reaches the port file of portas.INI
// line 1 exactly, with no pitch byte and no drawer pulse; with a printer
// destination the pitch line leads and the drawer pulse follows when line 16
// is "s"; " Informa porta" (a blank in front) is a printer name and prints on
// the default printer.
TEST_F(CommissionTest, ReceiptRouting) {
    Sales();
    OrderSeed::Waiters(db);
    RecordingPrinter printer({"Caixa", "Bobina"}, "Caixa", {"Caixa", "Bobina"});
    const QString port = PortFile();

    TFormComGar form;
    form.Edit2->setText("3");
    form.Edit3->setText("5");
    Setup({{8, "1"}, {15, "Informa porta"}, {16, "s"}});
    ASSERT_TRUE(form.BitBtn2Click());
    EXPECT_EQ(slips::PortLines(port), form.implomva.lines());
    EXPECT_EQ(form.implomva.lines().at(0), QStringLiteral("RECIBO DE COMISSAO"));
    EXPECT_TRUE(printer.jobs.isEmpty());

    Setup({{8, "1"}, {15, "Bobina"}, {16, "s"}});
    ASSERT_TRUE(form.BitBtn2Click());
    ASSERT_EQ(printer.jobs.size(), 1);
    EXPECT_EQ(printer.jobs[0].queue, QStringLiteral("Bobina"));
    const QByteArray bytes = printer.jobs[0].bytes;
    EXPECT_TRUE(bytes.startsWith(QByteArray("\x0F\r\nRECIBO DE COMISSAO\r\n")));
    EXPECT_TRUE(bytes.endsWith(DrawerSequence() + "\r\n")) << bytes.right(20).toHex().toStdString();
    EXPECT_EQ(bytes.count(DrawerSequence()), 1);

    Setup({{15, " Informa porta"}, {16, "N"}});
    ASSERT_TRUE(form.BitBtn2Click());
    ASSERT_EQ(printer.jobs.size(), 2);
    EXPECT_EQ(printer.jobs[1].queue, QStringLiteral("Caixa"));
    EXPECT_FALSE(printer.jobs[1].bytes.contains(DrawerSequence()));
}

// "Visualizar" with blanks around it previews the receipt; "Nao Imprimir"
// sends it nowhere.
TEST_F(CommissionTest, PreviewAndNoOutput) {
    Sales();
    RecordingPrinter printer({"Caixa"}, "Caixa");
    TFormComGar form;
    form.Edit2->setText("3");
    form.Edit3->setText("3");
    Setup({{15, "  Visualizar "}});
    QStringList shown;
    auto preview = ReadPreview(&shown);
    ASSERT_TRUE(form.BitBtn2Click());
    EXPECT_TRUE(preview->handled);
    EXPECT_EQ(shown, form.implomva.lines());

    Setup({{15, "Nao Imprimir"}});
    ASSERT_TRUE(form.BitBtn2Click());
    EXPECT_TRUE(printer.jobs.isEmpty());
}

// The lists start with their "Todos" entry and give back the code of the
// chosen entry; the cash fields keep digits only (Backspace still erases)
// and Enter walks to "Imprimir"; in the percentage "." becomes "," and Enter
// turns a text that is no number into "0".
TEST_F(CommissionTest, WindowInputs) {
    TFormComGar form;
    ASSERT_TRUE(support::ShowActive(&form));
    QStringList waiters;
    for (int i = 0; i < form.ComboBox1->count(); ++i)
        waiters << form.ComboBox1->itemText(i);
    EXPECT_EQ(waiters, QStringList({"00000  Todos", "00001 BALCAO", "00003 JOAO", "00005 MARIA"}));
    EXPECT_EQ(form.ComboBox2->itemText(0), QStringLiteral("000000-Todos"));
    EXPECT_EQ(form.ComboBox2->itemText(2), QStringLiteral("000002-PIZZA GRANDE"));
    EXPECT_EQ(form.ComboBox1->currentIndex(), 0);
    EXPECT_TRUE(form.RadioGroup1.item0->isChecked());

    form.Edit2->setFocus();
    form.Edit2->selectAll();
    QTest::keyClicks(form.Edit2, "1a2-3");
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("123"));
    QTest::keyClick(form.Edit2, Qt::Key_Backspace);
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("12"));
    QTest::keyClick(form.Edit2, Qt::Key_Return);
    EXPECT_TRUE(form.Edit3->hasFocus());
    QTest::keyClick(form.Edit3, Qt::Key_Return);
    EXPECT_TRUE(form.BitBtn2->hasFocus());

    form.Edit1->setFocus();
    form.Edit1->selectAll();
    QTest::keyClicks(form.Edit1, "12.5");
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("12,5"));
    form.Edit1->selectAll();
    QTest::keyClicks(form.Edit1, "x1");
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("0"));
    EXPECT_TRUE(form.BitBtn2->hasFocus());
}

} // namespace

namespace {

// "Impressora Papel A4" shows the page report in the report preview; a
// percentage that is no number is refused with a message and the window
// stays usable.
TEST_F(CommissionTest, PageReportFromTheWindow) {
    Sales();
    TFormComGar form;
    ASSERT_TRUE(support::ShowActive(&form));
    form.Edit2->setText("3");
    form.Edit3->setText("6");
    form.Edit1->setText("10");
    form.RadioGroup1.item1->setChecked(true);
    QStringList texts;
    auto preview = support::WhenShown<report::TFormPreview>([&texts](report::TFormPreview *p) {
        texts = p->layout().texts();
        p->close();
    });
    ASSERT_TRUE(form.BitBtn2Click());
    EXPECT_TRUE(preview->handled);
    EXPECT_TRUE(texts.contains(QStringLiteral("152,50")));
    EXPECT_TRUE(texts.contains(QStringLiteral("15,25")));

    form.Edit1->setText("dez");
    support::MessageRecorder messages;
    EXPECT_FALSE(form.BitBtn2Click());
    EXPECT_EQ(messages.seen.size(), 1u);
    EXPECT_TRUE(form.BitBtn2->isEnabled());
}

// The order screen's command lets a master operator ("S" or "C") through
// and refuses the others.
TEST_F(CommissionTest, OrderScreenGate) {
    const struct {
        const char *master;
        bool opens;
    } cases[] = {{"S", true}, {"C", true}, {"N", false}, {"", false}};
    for (const auto &c : cases) {
        OperatorMaster = QString::fromLatin1(c.master);
        support::MessageRecorder messages;
        auto opened = support::WhenShown<TFormComGar>([](TFormComGar *f) { f->close(); }, 0);
        OrderScreenCommissionCommand(nullptr);
        opened->cancel();
        EXPECT_EQ(opened->handled, c.opens) << c.master;
        EXPECT_EQ(messages.texts(), c.opens ? QStringList() : QStringList({"     Usuario não autorizado      "}))
            << c.master;
    }
}

} // namespace

namespace {

// A report reads beside an order being taken: another workstation's
// uncommitted changes neither stop it nor show in it, and the rows it read
// stay free for that workstation to change.
TEST_F(CommissionTest, ReadsBesideAnotherWorkstationsWrites) {
    Sales();
    TLogon other;
    other.askConnectionProblem = [] { return false; };
    ASSERT_TRUE(other.ConnectTo(db.path()));
    fb::Transaction pending(other.Connection());
    other.Connection().execute("update estfic set valor = 99 where caixa = 5", {}, &pending);
    other.Connection().execute("insert into estfic (codigo, saida, valor, vendedor, nfiscal, caixa) "
                               "values ('10', 1, 1000, 3, 200, 6)",
                               {}, &pending);

    const auto rows = Rows("5", "6", 3);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].valor, Money::fromCents(2250));
    EXPECT_EQ(rows[1].valor, Money::fromCents(500));

    other.Connection().execute("update estfic set valor = 98 where caixa = 6", {}, &pending);  // both rows of 6
    pending.commit();
    EXPECT_EQ(Rows("6", "6", 3)[0].valor, Money::fromCents(2 * 9800));
}

} // namespace

namespace {

// On a printer that pages text the receipt takes the font size of fonte.INI
// line 0: 7 when the file is missing or the line is no whole number.
TEST_F(CommissionTest, FontSizeOfThePrintedText) {
    RecordingPrinter printer({"Laser"}, "Laser");
    Setup({{15, "Laser"}});
    TFormComGar form;
    const struct {
        const char *fonte;  // null: no file
        int size;
    } cases[] = {{nullptr, 7}, {"9", 9}, {"nove", 7}, {"", 7}};
    for (const auto &c : cases) {
        if (c.fonte)
            db.root().writeBytes("rizav/fonte.INI", reporttest::Crlf({c.fonte, "14"}));
        ASSERT_TRUE(form.BitBtn2Click());
        ASSERT_FALSE(printer.jobs.isEmpty());
        EXPECT_EQ(printer.jobs.last().pointSize, c.size) << (c.fonte ? c.fonte : "no file");
        EXPECT_EQ(printer.jobs.last().lines.value(0), QStringLiteral("RECIBO DE COMISSAO"));
    }
}

} // namespace
