// The waiter's sales count each item sold once. A day of two counter sales
// made by the program's own sale routine: the stock issue writes, beside the
// rows that carry the sale, a row per part of a kit and per flavour of a
// pizza, each at the whole item's value; the waiter's reports read only the
// sale's rows, a pizza shared out among its flavours.
#include "ReportFixture.h"
#include "closing/CounterSale.h"
#include "platform/NumberText.h"
#include "reports/UnitRelVenGar.h"
#include "reports/WaiterSales.h"
#include "support/OrderSeed.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

using namespace reports;
using support::OrderSeed;

Money R(double v) { return Money::fromDouble(v); }

class WaiterSoldItemsTest : public reporttest::ReportTest {
protected:
    WaiterSoldItemsTest() {
        OrderSeed::Restaurant(db);
        // Two flavours of the large pizza (group 2) and the combo "40" of
        // 2 soft drinks ("10", group 1) and 1 chips ("30", group 3), group 1.
        db.exec("insert into produtos (id, codigo, nome, valor, classe, ativo, composicao) values "
                "(901, '000021', 'CALABRESA', 40, 2, 'S', 'N')");
        db.exec("insert into produtos (id, codigo, nome, valor, classe, ativo, composicao) values "
                "(902, '000022', 'MUSSARELA', 40, 2, 'S', 'N')");
        db.exec("insert into produtos (id, codigo, nome, valor, classe, ativo, composicao) values "
                "(903, '40', 'COMBO', 20, 1, 'S', 'S')");
        db.exec("insert into kitprod (id, codigo, codprod, quant) values (1, '40', '10', 2)");
        db.exec("insert into kitprod (id, codigo, codprod, quant) values (2, '40', '30', 1)");
        // MARIA (5): a half-and-half pizza, a combo and two soft drinks,
        // 70,00. JOAO (3): a portion of chips, 25,00.
        Sell("MARIA", {{"/21/22/", "CALABRESA ##MUSSARELA ##", 1, R(40)},
                       {"*40", "COMBO", 1, R(20)},
                       {"10", "REFRIGERANTE LATA", 2, R(5)}});
        Sell("JOAO", {{"30", "BATATA FRITA", 1, R(25)}});
    }

    // A counter sale closed by the waiter of that name, paid in cash.
    void Sell(const QString &waiter, const QVector<closing::CounterSaleItem> &items) {
        closing::CounterSaleInput in;
        in.panel = closing::OpenCounterPanel();
        in.items = items;
        Money total;
        for (const auto &item : items)
            total += item.valor.times(item.quant);
        in.lines = {{1, "DINHEIRO", total, true}};
        in.customerCode = "1";
        in.rights = 32;
        in.operatorName = waiter;
        in.terminal = "1";
        closing::CloseCounterSale(db.logon(), in);
    }

    const int cash = OrderSeed::kCashNumber;
    const QString day = "Cx:" + DateToStr(QDate::currentDate()) + " / 7 Cod:";
};

// The sales by waiter, line by line: the pizza as its two halves at the
// pizza's price, the combo once, and the total the sales' own; a group keeps
// the lines of its products. Through the routine and through the window.
TEST_F(WaiterSoldItemsTest, SalesByWaiterCountEachItemOnce) {
    // The ledger holds more than was sold: the kit's parts and the
    // flavours, each at the whole item's value.
    ASSERT_EQ(db.scalar("select sum(saida * valor) from estfic where vendedor = 5").toDouble(), 170.0);

    const struct {
        int group;
        QStringList lines;
        const char *total;
    } cases[] = {
        {0,
         {day + "000021", "CALABRESA              0,5   20,00", "  ", day + "000022",
          "MUSSARELA              0,5   20,00", "  ", day + "10", "REFRIGERANTE LATA      2,0   10,00", "  ",
          day + "40", "COMBO                  1,0   20,00", "  "},
         "Total                        70,00"},
        {2,
         {day + "000021", "CALABRESA              0,5   20,00", "  ", day + "000022",
          "MUSSARELA              0,5   20,00", "  "},
         "Total                        40,00"},
        {1,
         {day + "10", "REFRIGERANTE LATA      2,0   10,00", "  ", day + "40", "COMBO                  1,0   20,00",
          "  "},
         "Total                        30,00"},
        {3, {}, "Total                         0,00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.group);
        const QVector<WaiterSaleRow> rows = WaiterSaleRows(db.logon().Connection(), 5, cash, cash, c.group);
        const QStringList lines = WaiterSalesLines("CANTINA", cash, cash, QDate::currentDate(), rows);
        EXPECT_EQ(lines.mid(8, lines.size() - 11), c.lines);
        EXPECT_EQ(lines[lines.size() - 2], QString(c.total));
    }

    // The window, every group, JOAO's sale apart.
    TFormRelVenGar form;
    ASSERT_TRUE(support::ShowActive(&form));
    form.ComboBox1->setCurrentIndex(form.ComboBox1->findText("005 MARIA"));
    ASSERT_EQ(form.WaiterCode(), 5);
    form.Edit1->setText(QString::number(cash));
    form.Edit2->setText(QString::number(cash));
    form.CheckBox1->setChecked(true);
    QStringList shown;
    auto preview = ReadPreview(&shown);
    EXPECT_TRUE(form.BitBtn2Click());
    EXPECT_TRUE(preview->handled);
    ASSERT_GE(shown.size(), 11);
    EXPECT_EQ(shown.mid(8, shown.size() - 11), cases[0].lines);
    EXPECT_EQ(shown[shown.size() - 2], "Total                        70,00");
}

// The products a waiter sold, of one group: the flavours of the pizza with
// their shares, the combo once and not its parts at the combo's price.
TEST_F(WaiterSoldItemsTest, ProductsSoldByWaiterCountEachItemOnce) {
    const struct {
        int waiter, group;
        QStringList products;
        const char *total;
    } cases[] = {
        {5, 2, {"CALABRESA            0,5       20,00", "MUSSARELA            0,5       20,00"},
         "Total                          40,00"},
        {5, 1, {"REFRIGERANTE LATA      2       10,00", "COMBO                  1       20,00"},
         "Total                          30,00"},
        {5, 3, {}, "Total                           0,00"},
        {3, 3, {"BATATA FRITA           1       25,00"}, "Total                          25,00"},
        // Every waiter: the chips are JOAO's alone, the combo's are stock.
        {0, 3, {"BATATA FRITA           1       25,00"}, "Total                          25,00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("%1/%2").arg(c.waiter).arg(c.group).toStdString());
        const QVector<WaiterProductRow> rows = WaiterProductRows(db.logon().Connection(), c.waiter, c.group, cash, cash);
        const QStringList lines = WaiterProductLines({}, rows);
        EXPECT_EQ(lines.mid(9, rows.size()), c.products);
        EXPECT_EQ(lines[9 + rows.size() + 1], QString(c.total));
    }
}

} // namespace
