// Two workstations on one tab at the same moment. Each case stops one
// routine between its reading of the tab's lines and its writing, lets the
// other workstation run its routine (on its own connection and thread) right
// there, then lets the first finish. Whatever the order, every unit of the
// tab ends exactly once: sold, still on a tab, or in the deletion audit; and
// no line is left on a tab without header.
#include "closing/TabMaintenance.h"
#include "closing/TabMoves.h"
#include "closing/TabPayment.h"
#include "platform/NumberText.h"
#include "support/OrderSeed.h"
#include "support/OtherStation.h"
#include "support/SaleFixture.h"

#include <gtest/gtest.h>

namespace {

using support::OrderSeed;

class TabRacesTest : public support::SaleFixture {
protected:
    TabRacesTest() {
        db.exec("insert into clientes (id, codigo, nome, fidelidade) values (1, 1, 'CONSUMIDOR', 0)");
        OrderSeed::Tab(db, "000005", 3);
        refri = OrderSeed::Line(db, "000005", "10", "REFRIGERANTE LATA", 3, 5.00, 3);
        OrderSeed::Tab(db, "000012", 5);
        cerveja = OrderSeed::Line(db, "000012", "11", "CERVEJA LATA 350ML", 4, 7.50, 5);
    }

    // The payment window's handover for the tab as it stands now.
    closing::TabPaymentInput Payment(const QString &key) {
        closing::TabPaymentInput in;
        in.tabKey = key;
        in.tabId = db.scalar("select id from cabmesa where mesa = ?", {key}).toInt();
        Money items;
        for (const auto &r : db.query("select id, quant, valor from mesa where mesa = ? order by id", {key}).rows) {
            in.shownItems.append({r[0].toInt(), r[1].toDouble(), Money::fromDouble(r[2].toDouble())});
            items += Money::fromDouble(r[2].toDouble()).times(r[1].toDouble());
        }
        in.subtotal = items;
        in.totalToPay = items;
        in.customerCode = "1";
        in.customerName = "CONSUMIDOR";
        in.people = "1";
        in.dueDate = DateToStr(today);
        in.days = "0";
        in.ticketFlag = "S";
        in.cashDate = DateToStr(today);
        in.terminal = "1";
        in.lines = {{1, "DINHEIRO", items, true}};
        return in;
    }

    closing::MoveItemsInput Move(const QString &from, const QString &to, int line, double quantity) {
        closing::MoveItemsInput in;
        in.origin = from;
        in.target = to;
        in.reason = "TROCA";
        in.authoriser = "GERENTE";
        in.items = {{line, quantity}};
        return in;
    }

    double Sold(const QString &code) {
        return db.scalar("select coalesce(sum(saida), 0) from estfic where codigo = ?", {code}).toDouble();
    }
    double OnTabs(const QString &code) {
        return db.scalar("select coalesce(sum(m.quant), 0) from mesa m join cabmesa c on c.mesa = m.mesa "
                         "where m.codigo = ?",
                         {code})
            .toDouble();
    }
    double Audited(const QString &name) {
        return db.scalar("select coalesce(sum(quant), 0) from itemdelete where nomeproduto = ?", {name}).toDouble();
    }
    int Orphans() {
        return db.scalar("select count(*) from mesa m where not exists (select 1 from cabmesa c where c.mesa = m.mesa)")
            .toInt();
    }
    // Every unit of the product is in exactly one place.
    void ExpectWhole(const QString &code, const QString &name, double units) {
        EXPECT_DOUBLE_EQ(Sold(code) + OnTabs(code) + Audited(name), units)
            << "sold " << Sold(code) << ", on tabs " << OnTabs(code) << ", audited " << Audited(name);
        EXPECT_EQ(Orphans(), 0);
    }

    int refri = 0, cerveja = 0;
};

// The tab is being paid when another workstation moves one of its units to
// another tab, or removes it: the other waits, then finds the tab paid; the
// three units are sold once.
TEST_F(TabRacesTest, AMoveOrRemovalDuringThePaymentWaitsAndFindsTheTabPaid) {
    const struct {
        const char *what;
        std::function<void(TLogon &, int line)> change;
    } cases[] = {
        {"move", [this](TLogon &l, int line) { closing::MoveItems(l.Connection(), Move("000005", "000012", line, 1)); }},
        {"removal",
         [](TLogon &l, int line) {
             closing::RemovalLine r;
             for (const closing::RemovalLine &read : closing::ReadRemovalLines(l, "000005"))
                 if (read.id == line)
                     r = read;
             r.remove = 1;
             closing::RemoveItems(l, {"000005", "ERRO", "GERENTE", QDateTime::currentDateTime(), {r}});
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *t : {"estfic", "fatura", "recarq", "itemdelete", "log"})
            db.exec(QStringLiteral("delete from ") + t);
        db.exec("delete from mesa where mesa = '000005'");
        db.exec("delete from cabmesa where mesa = '000005'");
        OrderSeed::Tab(db, "000005", 3);
        const int line = OrderSeed::Line(db, "000005", "10", "REFRIGERANTE LATA", 3, 5.00, 3);

        OtherStation other(db.path());
        closing::PayTabHooks hooks;
        hooks.afterClaim = [&] { other.Start([&](TLogon &l) { c.change(l, line); }); };
        closing::PayTab(db.logon(), Payment("000005"), hooks);
        other.Join();

        EXPECT_TRUE(other.waited());
        EXPECT_FALSE(other.failure().isEmpty());  // refused: the tab is gone
        EXPECT_DOUBLE_EQ(Sold("10"), 3);
        ExpectWhole("10", "REFRIGERANTE LATA", 3);
    }
}

// A line is moved onto a tab while that tab is being cancelled: the move
// waits and is refused; the cancellation records and deletes exactly the
// lines it read.
TEST_F(TabRacesTest, AMoveIntoATabBeingCancelledWaitsAndIsRefused) {
    OtherStation other(db.path());
    const closing::CancelledTab done = closing::CancelTab(
        db.logon(), {"000005", "DESISTIU", "GERENTE", QDateTime::currentDateTime()}, [&] {
            other.Start([&](TLogon &l) { closing::MoveItems(l.Connection(), Move("000012", "000005", cerveja, 4)); });
        });
    other.Join();
    EXPECT_TRUE(other.waited());
    EXPECT_FALSE(other.failure().isEmpty());
    ASSERT_EQ(done.lines.size(), 1);
    EXPECT_EQ(done.lines[0].name, "REFRIGERANTE LATA");
    ExpectWhole("10", "REFRIGERANTE LATA", 3);
    ExpectWhole("11", "CERVEJA LATA 350ML", 4);
    EXPECT_DOUBLE_EQ(OnTabs("11"), 4);
}

// A line is moved onto a tab being paid: the payment waits for the move,
// then finds the tab changed and writes nothing; the line is on the target,
// which keeps its header.
TEST_F(TabRacesTest, APaymentOfTheTargetDuringAMoveWaitsAndFindsTheTabChanged) {
    const closing::TabPaymentInput pay = Payment("000012");
    for (double moved : {3.0, 1.0}) {  // the whole line, and part of it
        SCOPED_TRACE(moved);
        OtherStation other(db.path());
        closing::MoveHooks hooks;
        hooks.midway = [&] { other.Start([&](TLogon &l) { closing::PayTab(l, pay); }); };
        const double before = OnTabs("10");
        closing::MoveItems(db.conn(), Move("000005", "000012", refri, moved), hooks);
        other.Join();
        EXPECT_TRUE(other.waited());
        EXPECT_FALSE(other.failure().isEmpty());  // the payment was refused
        EXPECT_EQ(Count("fatura"), 0);
        EXPECT_DOUBLE_EQ(OnTabs("10"), before);
        EXPECT_EQ(Orphans(), 0);
        if (moved == 3.0) {
            db.exec("update mesa set mesa = '000005' where id = ?", {refri});
        }
    }
}

} // namespace
