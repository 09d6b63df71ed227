// Recording a pre-bill without the window: the columns written on the tab and
// its mark in one transaction, the refusals and what each leaves, a failure
// half-way that leaves the tab as it was, the ticket read under the lock with
// the company handed in, and the header put back after a ticket not printed.
#include "closing/PreBill.h"
#include "support/OrderSeed.h"
#include "support/OtherStation.h"
#include "support/TestDatabase.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>

using support::OrderSeed;

namespace {

const QString kLabel = QStringLiteral("000021");

class PreBillRecordTest : public ::testing::Test {
protected:
    PreBillRecordTest() {
        OrderSeed::Restaurant(db);
        tabId = OrderSeed::Tab(db, kLabel, 3, {}, {}, QTime(19, 30, 0));
        OrderSeed::Line(db, kLabel, "10", "REFRIGERANTE LATA", 2, 5.00, 3);
        OrderSeed::Line(db, kLabel, "30", "BATATA FRITA", 0.5, 25.00, 3);
        db.exec("update cabmesa set climesa = 2, obs = 'VIP' where id = ?", {tabId});
    }

    closing::PreBillRequest request(const QString &label = kLabel) const {
        closing::PreBillRequest r;
        r.label = label;
        r.people = 4;
        r.chargeCover = false;
        r.chargeService = true;
        r.closedAt = QTime(20, 15, 7);
        return r;
    }

    QVariant column(const char *name, const QString &label = kLabel) {
        return db.scalar(QStringLiteral("select %1 from cabmesa where mesa = ?").arg(QLatin1String(name)), {label});
    }

    TestDatabase db;
    int tabId = 0;
};

TEST_F(PreBillRecordTest, WritesTheTabAndMarksIt) {
    const closing::PreBillRecorded done = closing::RecordPreBill(db.conn(), request());
    EXPECT_FALSE(done.ticket);
    EXPECT_FALSE(done.remotePending);
    EXPECT_EQ(column("STATUS").toInt(), 1);
    EXPECT_EQ(column("CLIMESA").toInt(), 4);
    EXPECT_EQ(column("COUVER").toString(), "N");
    EXPECT_EQ(column("TAXA").toString(), "S");
    EXPECT_EQ(column("FECHADO").toTime(), QTime(20, 15, 7));
    EXPECT_EQ(column("OBS").toString(), "4 000021VIP");
    EXPECT_TRUE(column("DELIVERY").isNull() || column("DELIVERY").toDouble() == 0);

    // A delivery tab whose details were not confirmed gets the marker; a
    // line still pending on a remote device is reported.
    db.exec("update cabmesa set status = 0 where mesa = ?", {kLabel});
    db.exec("update mesa set cozinha = '8' where nomep = 'BATATA FRITA'");
    closing::PreBillRequest delivery = request();
    delivery.delivery = true;
    delivery.deliveryMarker = true;
    EXPECT_TRUE(closing::RecordPreBill(db.conn(), delivery).remotePending);
    EXPECT_DOUBLE_EQ(column("DELIVERY").toDouble(), 0.01);
}

TEST_F(PreBillRecordTest, RefusalsAndWhatTheyLeave) {
    using R = closing::PreBillRefused::Reason;
    struct Case {
        const char *what;
        QVariant status;
        int optionA;
        bool delivery;
        QString label;
        std::optional<R> refusal;
        QString message;
        int statusAfter;
        int peopleAfter;
    };
    const Case cases[] = {
        {"pre-billed", 1, 0, false, kLabel, R::AlreadyBilled, "  Comanda Fechada..  ", 1, 2},
        {"pre-billed, reprint allowed", 1, closing::prebill::kReprintBilled, false, kLabel, {}, {}, 1, 4},
        {"pre-billed delivery tab", 1, 0, true, kLabel, {}, {}, 1, 4},
        // The people count and the charges typed stay for the reopened tab.
        {"another state", 2, 0, false, kLabel, R::ReopenFirst, " Mesa fechada..  reabrir primeiro...  ", 2, 4},
        {"another state, delivery tab", 2, 0, true, kLabel, {}, {}, 1, 4},
        {"no such tab", 0, 0, false, "000099", R::NotFound, "  Mesa nao localizada.  ", 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db.exec("update cabmesa set status = ?, climesa = 2, obs = 'VIP', fechado = null where id = ?",
                {c.status, tabId});
        closing::PreBillRequest r = request(c.label);
        r.context.optionMaskA = c.optionA;
        r.delivery = c.delivery;
        try {
            closing::RecordPreBill(db.conn(), r);
            EXPECT_FALSE(c.refusal);
        } catch (const closing::PreBillRefused &e) {
            ASSERT_TRUE(c.refusal) << e.message().toStdString();
            EXPECT_EQ(e.reason(), *c.refusal);
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(column("STATUS").toInt(), c.statusAfter);
        EXPECT_EQ(column("CLIMESA").toInt(), c.peopleAfter);
        EXPECT_EQ(column("FECHADO").isNull(), c.refusal.has_value());
    }

    // The label "0" is never a tab to pre-bill, even when one exists.
    OrderSeed::Tab(db, "0", 3);
    try {
        closing::RecordPreBill(db.conn(), request("0"));
        ADD_FAILURE() << "no refusal";
    } catch (const closing::PreBillRefused &e) {
        EXPECT_EQ(e.reason(), R::NoLabel);
    }
    EXPECT_TRUE(column("FECHADO", "0").isNull());
    EXPECT_NE(column("CLIMESA", "0").toInt(), 4);
}

// The mark is the last write: when the database refuses it, the people count,
// the time and the note written before it are rolled back with it.
TEST_F(PreBillRecordTest, AFailureHalfWayLeavesTheTabAsItWas) {
    db.exec("create exception prebill_refused 'no mark'");
    db.exec("create trigger cabmesa_no_mark for cabmesa before update as begin "
            "if (new.status = 1) then exception prebill_refused; end");
    db.exec("update cabmesa set couver = 'S', taxa = 'N' where id = ?", {tabId});
    EXPECT_THROW(closing::RecordPreBill(db.conn(), request()), fb::Error);
    EXPECT_TRUE(column("STATUS").isNull());
    EXPECT_EQ(column("CLIMESA").toInt(), 2);
    EXPECT_EQ(column("OBS").toString(), "VIP");
    EXPECT_TRUE(column("FECHADO").isNull());
    EXPECT_EQ(column("COUVER").toString(), "S");
    EXPECT_EQ(column("TAXA").toString(), "N");
}

TEST_F(PreBillRecordTest, TheTicketIsReadUnderTheLockWithTheCompanyHandedIn) {
    db.exec("update empresa set titulo = 'MESA', fax = '(11) 5555-1234'");
    OrderSeed::Advance(db, tabId, 30.00);
    closing::PreBillRequest r = request();
    r.ticket = true;
    r.choices.people = 4;
    r.context = {"PIZZARIA BELLA", "RUA DAS FLORES 100", "SAO PAULO", "SP", closing::prebill::kMergeLines, 0};
    const closing::PreBillRecorded done = closing::RecordPreBill(db.conn(), r);
    ASSERT_TRUE(done.ticket);
    const closing::PreBillInput &in = *done.ticket;
    EXPECT_EQ(in.companyName, "PIZZARIA BELLA");
    EXPECT_EQ(in.companyCity, "SAO PAULO");
    EXPECT_EQ(in.optionMaskA, closing::prebill::kMergeLines);
    EXPECT_EQ(in.tabWord, "MESA");
    EXPECT_EQ(in.phone, "(11) 5555-1234");
    EXPECT_EQ(in.waiterName, "JOAO");
    EXPECT_EQ(in.openedTime, "19:30:00");
    ASSERT_EQ(in.items.size(), 2);
    EXPECT_EQ(in.items[1].name, "BATATA FRITA");
    EXPECT_DOUBLE_EQ(in.items[1].quantity, 0.5);
    EXPECT_EQ(in.items[1].price, Money::fromCents(2500));
    ASSERT_EQ(in.advances.size(), 1);
    EXPECT_EQ(in.advances[0].value, Money::fromCents(3000));
}

// A pre-bill whose ticket was not printed puts the header back whole, the
// delivery marker and a status of a reprint included; a header that another
// workstation changed since the pre-bill (pre-billed again, reopened, paid)
// is left as that workstation left it.
TEST_F(PreBillRecordTest, UndoPutsTheHeaderBackWholeWhileItIsAsThePreBillLeftIt) {
    struct Case {
        const char *what;
        QVariant status;
        bool deliveryMarker;
        const char *meanwhile;  // another workstation's change after the pre-bill
        bool putBack;
    };
    const Case cases[] = {
        {"open tab", {}, false, nullptr, true},
        {"open delivery tab, the marker set", 0, true, nullptr, true},
        {"pre-billed tab printed again", 1, false, nullptr, true},
        {"pre-billed again meanwhile", {}, false,
         "update cabmesa set fechado = '21:00:00', obs = '5 000021VIP', climesa = 5 where mesa = '000021'", false},
        {"the delivery fee set meanwhile", 0, true, "update cabmesa set delivery = 7 where mesa = '000021'", false},
        {"reopened meanwhile", {}, false, "update cabmesa set status = 0 where mesa = '000021'", false},
        {"paid meanwhile", {}, false, "delete from cabmesa where mesa = '000021'", false},
    };
    const QString header = QStringLiteral("select * from cabmesa where mesa = ?");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db.exec("delete from cabmesa");
        tabId = OrderSeed::Tab(db, kLabel, 3, c.status, {}, QTime(19, 30, 0));
        db.exec("update cabmesa set climesa = 2, obs = 'VIP', couver = 'S', delivery = 5 where id = ?", {tabId});
        const QStringList before = support::WholeRow(db, header, {kLabel});

        closing::PreBillRequest r = request();
        r.deliveryMarker = c.deliveryMarker;
        r.context.optionMaskA = closing::prebill::kReprintBilled;
        const closing::PreBillRecorded done = closing::RecordPreBill(db.conn(), r);
        ASSERT_NE(support::WholeRow(db, header, {kLabel}), before);
        if (c.meanwhile)
            db.exec(c.meanwhile);
        const QStringList left = support::WholeRow(db, header, {kLabel});

        EXPECT_EQ(closing::UndoPreBill(db.conn(), kLabel, done), c.putBack);
        EXPECT_EQ(support::WholeRow(db, header, {kLabel}), c.putBack ? before : left);
    }
}

// The header is locked before it is looked at: a pre-bill of another
// workstation under way on the tab is waited for, and what it wrote stays.
TEST_F(PreBillRecordTest, UndoWaitsForAnotherWorkstationsPreBillAndLeavesIt) {
    const closing::PreBillRecorded done = closing::RecordPreBill(db.conn(), request());

    fb::Transaction other(db.conn());
    db.conn().execute("update cabmesa set fechado = '21:00:00', obs = '5 000021VIP', climesa = 5 where mesa = ?",
                      {kLabel}, &other);
    OtherStation undoing(db.path());
    bool putBack = true;
    undoing.Start([&](TLogon &l) { putBack = closing::UndoPreBill(l.Connection(), kLabel, done); });
    other.commit();
    undoing.Join();

    EXPECT_TRUE(undoing.waited());
    EXPECT_TRUE(undoing.failure().isEmpty()) << undoing.failure().toStdString();
    EXPECT_FALSE(putBack);
    EXPECT_EQ(column("OBS").toString(), "5 000021VIP");
    EXPECT_EQ(column("CLIMESA").toInt(), 5);
    EXPECT_EQ(column("STATUS").toInt(), 1);
}

TEST_F(PreBillRecordTest, WhatTheWindowReadsOfATab) {
    db.exec("update cabmesa set edelivery = 'S' where id = ?", {tabId});
    const closing::PreBillOpening opening = closing::ReadPreBillOpening(db.conn(), kLabel);
    EXPECT_TRUE(opening.found);
    EXPECT_EQ(opening.people, 2);
    EXPECT_TRUE(opening.delivery);
    EXPECT_FALSE(closing::ReadPreBillOpening(db.conn(), "000099").found);

    EXPECT_EQ(closing::PreBillItemsTotal(db.conn(), kLabel), Money::fromCents(2250));
    EXPECT_FALSE(closing::PreBillItemsTotal(db.conn(), "000099"));
    EXPECT_EQ(closing::TabWaiter(db.conn(), kLabel), QString("3"));
    EXPECT_FALSE(closing::TabWaiter(db.conn(), "000099"));
}

} // namespace
