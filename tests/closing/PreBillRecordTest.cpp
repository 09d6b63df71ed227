// Recording a pre-bill without the window: the columns written on the tab and
// its mark in one transaction, the refusals and what each leaves, a failure
// half-way that leaves the tab as it was, the ticket read under the lock with
// the company handed in, the ticket sent before the commit (not sent, nothing
// written), and what another workstation sees and does while it is sent.
#include "closing/PreBill.h"
#include "orders/ConfirmItem.h"
#include "platform/FbTestHooks.h"
#include "platform/RawPort.h"
#include "support/CommitFaults.h"
#include "support/DeadPort.h"
#include "support/FbServer.h"
#include "support/HangBound.h"
#include "support/OrderSeed.h"
#include "support/OtherStation.h"
#include "support/TestDatabase.h"
#include "support/TestRows.h"
#include "support/Wait.h"

#include <QFile>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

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

// The ticket goes out before the commit: sent, the pre-bill and a delivery
// tab's details are committed, OBS keeping the details' observation; not
// sent, the transaction is rolled back whole (the tab's row, its courier
// rows) and the reason comes back. The ticket is sent once, and only when
// one is asked for.
TEST_F(PreBillRecordTest, TheTicketIsSentBeforeTheCommitAndNotSentWritesNothing) {
    const auto details = [](fb::Attachment &att, fb::Transaction &tra) {
        att.execute("insert into delivere (id, codigo, valor, motoboy, status) values (gen_id(delivere, 1), 12, 22.5, "
                    "27.5, 'COMANDA 1')",
                    {}, &tra);
        att.execute("update cabmesa set obs = 'TOCAR CAMPAINHA DO F', vendedor = 12, delivery = 5 where mesa = ?",
                    {kLabel}, &tra);
    };
    struct Case {
        const char *what;
        QVariant status;
        bool delivery;
        bool prints;
    };
    const Case cases[] = {
        {"open tab, printed", 0, false, true},
        {"open tab, not printed", 0, false, false},
        {"pre-billed tab printed again, not printed", 1, false, false},
        {"delivery tab, printed", 0, true, true},
        {"delivery tab, not printed", 0, true, false},
    };
    const QString header = QStringLiteral("select * from cabmesa where mesa = ?");
    const QString noPaper = QStringLiteral("A impressora está sem papel.");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db.exec("delete from delivere");
        db.exec("update cabmesa set status = ?, climesa = 2, obs = 'VIP', fechado = null, vendedor = 3, "
                "delivery = null where id = ?",
                {c.status, tabId});
        const QStringList before = support::WholeRow(db, header, {kLabel});
        closing::PreBillRequest r = request();
        r.ticket = true;
        r.context.optionMaskA = closing::prebill::kReprintBilled;
        r.delivery = c.delivery;
        r.deliveryMarker = c.delivery;
        if (c.delivery)
            r.details = details;
        int sends = 0;
        const closing::PreBillRecorded done =
            closing::RecordPreBill(db.conn(), r, [&](const closing::PreBillInput &ticket, QString *why) {
                ++sends;
                EXPECT_EQ(ticket.label, kLabel);
                if (!c.prints)
                    *why = noPaper;
                return c.prints;
            });
        EXPECT_EQ(sends, 1);
        EXPECT_EQ(done.recorded, c.prints);
        if (!c.prints) {
            EXPECT_EQ(done.notPrinted, noPaper);
            EXPECT_EQ(support::WholeRow(db, header, {kLabel}), before);
            EXPECT_EQ(db.scalar("select count(*) from delivere").toInt(), 0);
            continue;
        }
        EXPECT_TRUE(done.notPrinted.isEmpty());
        EXPECT_EQ(column("STATUS").toInt(), 1);
        EXPECT_EQ(column("CLIMESA").toInt(), 4);
        EXPECT_EQ(column("FECHADO").toTime(), QTime(20, 15, 7));
        EXPECT_EQ(column("OBS").toString(), c.delivery ? "TOCAR CAMPAINHA DO F" : "4 000021VIP");
        EXPECT_EQ(column("VENDEDOR").toInt(), c.delivery ? 12 : 3);
        EXPECT_DOUBLE_EQ(column("DELIVERY").toDouble(), c.delivery ? 5.0 : 0.0);
        EXPECT_EQ(db.scalar("select count(*) from delivere").toInt(), c.delivery ? 1 : 0);
    }

    // Printing off: no ticket, nothing sent, the pre-bill recorded.
    db.exec("update cabmesa set status = 0 where id = ?", {tabId});
    int sends = 0;
    const closing::PreBillRecorded done = closing::RecordPreBill(db.conn(), request(), [&](auto &, QString *) {
        ++sends;
        return false;
    });
    EXPECT_EQ(sends, 0);
    EXPECT_TRUE(done.recorded);
    EXPECT_EQ(column("STATUS").toInt(), 1);
}

// Another workstation while a pre-bill's ticket is being sent, on an embedded
// database and through a server: it reads the tab as it was before the
// pre-bill (open, its note and people count, no courier row), and an item it
// confirms on the tab waits for the pre-bill; printed, the item then finds
// the tab pre-billed and is not stored; not printed, it is stored on the tab
// as it was.
class PreBillMeanwhileTest : public PreBillRecordTest, public ::testing::WithParamInterface<bool> {
protected:
    PreBillMeanwhileTest() {
        name = db.path();
        if (!GetParam())
            return;
        QString error;
        if (!server.start(&error)) {
            ADD_FAILURE() << error.toStdString();
            return;
        }
        db.logon().Disconnect();
        if (!QFile::copy(db.path(), server.dir() + "/prebill.fdb")) {
            ADD_FAILURE() << "the database was not copied to the server";
            return;
        }
        name = server.databaseName("prebill.fdb");
        if (!db.logon().ConnectTo(name))
            ADD_FAILURE() << db.logon().LastConnectError().toStdString();
    }
    ~PreBillMeanwhileTest() override {
        if (server.isRunning())
            db.logon().Disconnect();  // before the server goes
    }

    // An item the other workstation confirms on the tab.
    static orders::TabItemToStore AnotherItem() {
        orders::TabItemToStore item;
        item.label = kLabel;
        item.waiter = 5;
        item.code = "10";
        item.name = "REFRIGERANTE LATA";
        item.quantity = 1;
        item.price = 5;
        item.printer = "0";
        return item;
    }

    TestFbServer server;
    QString name;  // the database as the workstations name it
};

TEST_P(PreBillMeanwhileTest, WhileItsTicketIsSentTheTabIsAsItWasAndAnItemWaits) {
    ASSERT_FALSE(HasFailure());
    const QString header = QStringLiteral("select status, obs, climesa, fechado, couver from cabmesa where mesa = ?");
    for (const bool prints : {true, false}) {
        SCOPED_TRACE(prints ? "printed" : "not printed");
        db.exec("update cabmesa set status = 0 where id = ?", {tabId});
        const QStringList before = support::WholeRow(db, header, {kLabel});
        const int lines = db.scalar("select count(*) from mesa where mesa = ?", {kLabel}).toInt();

        OtherStation billing(name);  // the workstation that pre-bills
        fb::ConnectParams p;
        p.database = name;
        p.password = TLogon::DbaPassword();  // through a server
        const std::unique_ptr<fb::Attachment> watcher = fb::Attachment::Connect(p);
        const int here = AttachmentId(db.conn());
        std::atomic<bool> sending{false};
        std::atomic<bool> itemWaited{false};
        closing::PreBillRecorded done;
        QString failure;
        closing::PreBillRequest r = request();
        r.ticket = true;
        r.delivery = true;
        r.details = [](fb::Attachment &att, fb::Transaction &tra) {
            att.execute("insert into delivere (id, codigo, valor, motoboy, status) values (gen_id(delivere, 1), 12, "
                        "22.5, 27.5, 'COMANDA 1')",
                        {}, &tra);
            att.execute("update cabmesa set obs = 'PORTAO AZUL' where mesa = ?", {kLabel}, &tra);
        };
        std::thread preBill([&] {
            try {
                done = closing::RecordPreBill(billing.conn(), r, [&](const closing::PreBillInput &, QString *why) {
                    sending = true;
                    // Sent once the item of this workstation waits on the tab.
                    const auto bound = std::chrono::steady_clock::now()
                                       + std::chrono::milliseconds(support::kProgramBoundMs);
                    while (!itemWaited && std::chrono::steady_clock::now() < bound) {
                        itemWaited = StatementUnderWay(*watcher, here, "update cabmesa set vendedor");
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    }
                    if (!prints)
                        *why = QStringLiteral("A impressora está sem papel.");
                    return prints;
                });
            } catch (const std::exception &e) {
                failure = QString::fromUtf8(e.what());
            }
        });
        struct Joined {
            std::thread &t;
            ~Joined() {
                if (t.joinable())
                    t.join();
            }
        } joined{preBill};

        ASSERT_TRUE(support::WaitUntil([&] { return sending.load(); }, "the pre-bill's ticket being sent"));
        EXPECT_EQ(support::WholeRow(db, header, {kLabel}), before);
        EXPECT_EQ(db.scalar("select count(*) from delivere").toInt(), 0);

        std::optional<orders::StoredLine> stored;
        try {
            stored = orders::StoreTabItem(AnotherItem());
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
        }
        preBill.join();
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_TRUE(itemWaited);
        EXPECT_EQ(done.recorded, prints);
        EXPECT_EQ(stored.has_value(), !prints);
        EXPECT_EQ(db.scalar("select count(*) from mesa where mesa = ?", {kLabel}).toInt(), lines + (prints ? 0 : 1));
        EXPECT_EQ(db.scalar("select count(*) from delivere").toInt(), prints ? 1 : 0);
        if (prints) {
            EXPECT_EQ(column("STATUS").toInt(), 1);
            EXPECT_EQ(column("OBS").toString(), "PORTAO AZUL");
        } else {
            EXPECT_EQ(support::WholeRow(db, header, {kLabel}), before);
        }
        db.exec("delete from delivere");
    }
}

// A pre-bill whose ticket goes to a port that takes nothing holds the tab
// for the whole of the send, which gives up at its bound and writes nothing,
// and for what it does around it, together longer than a row's lock wait.
// Another workstation that meets the tab at the first moment of the send, an
// item confirmed or its own pre-bill, with the program's own waits, waits for
// it and then goes on with the tab as it was: the item stored, the pre-bill
// recorded; never told the tab is in use.
TEST_P(PreBillMeanwhileTest, AWorkstationMeetingATicketThePortDoesNotTakeWaitsForItAndGoesOn) {
    ASSERT_FALSE(HasFailure());
    struct Case {
        const char *what;
        const char *waitsOn;  // the other workstation's statement on the header
        bool preBill;
    };
    const Case cases[] = {
        {"an item confirmed", "update cabmesa set vendedor", false},
        {"its own pre-bill", "with lock", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db.exec("update cabmesa set status = 0 where id = ?", {tabId});
        const int lines = db.scalar("select count(*) from mesa where mesa = ?", {kLabel}).toInt();
        DeadPort port;
        ASSERT_TRUE(port.ready());

        OtherStation billing(name);
        fb::ConnectParams p;
        p.database = name;
        p.password = TLogon::DbaPassword();
        const std::unique_ptr<fb::Attachment> watcher = fb::Attachment::Connect(p);
        const int here = AttachmentId(db.conn());
        std::atomic<bool> sending{false};
        std::atomic<bool> over{false};  // the test ended early: the ticket goes out at once
        closing::PreBillRecorded done;
        QString failure;
        closing::PreBillRequest r = request();
        r.ticket = true;
        std::thread preBill([&] {
            try {
                done = closing::RecordPreBill(billing.conn(), r, [&](const closing::PreBillInput &, QString *why) {
                    sending = true;
                    // This workstation waits on the tab from the first moment;
                    // the ticket goes out after what a pre-bill may do before
                    // it on a loaded machine (2 s of bounds::kAroundSendMs),
                    // and the port gives up at its bound.
                    const auto bound =
                        std::chrono::steady_clock::now() + std::chrono::milliseconds(support::kProgramBoundMs);
                    while (!over && !StatementUnderWay(*watcher, here, c.waitsOn)
                           && std::chrono::steady_clock::now() < bound)
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    if (!over)
                        std::this_thread::sleep_for(std::chrono::seconds(2));
                    return rawport::WriteAll(port.path(), "CONFERENCIA\r\n", why);
                });
            } catch (const std::exception &e) {
                failure = QString::fromUtf8(e.what());
            }
        });
        struct Joined {
            std::thread &t;
            std::atomic<bool> &over;
            ~Joined() {
                over = true;
                if (t.joinable())
                    t.join();
            }
        } joined{preBill, over};
        ASSERT_TRUE(support::WaitUntil([&] { return sending.load(); }, "the pre-bill's ticket being sent"));
        // The engine counts a lock wait in whole seconds of the clock: begun
        // just past a second, this workstation's wait runs out its whole
        // lock timeout, within the send (a wait begun later in a second may
        // end early and be taken for a conflict and tried again).
        const auto now = std::chrono::system_clock::now();
        std::this_thread::sleep_until(std::chrono::ceil<std::chrono::seconds>(now) + std::chrono::milliseconds(20));

        QString refused;
        std::optional<orders::StoredLine> stored;
        closing::PreBillRecorded own;
        int ownSends = 0;
        try {
            if (c.preBill) {
                closing::PreBillRequest mine = request();
                mine.ticket = true;
                own = closing::RecordPreBill(db.conn(), mine, [&](const closing::PreBillInput &, QString *) {
                    ++ownSends;
                    return true;
                });
            } else {
                stored = orders::StoreTabItem(AnotherItem());
            }
        } catch (const std::exception &e) {
            refused = QString::fromUtf8(e.what());
        }
        preBill.join();
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_FALSE(done.recorded);
        EXPECT_TRUE(done.notPrinted.contains("não recebeu os dados")) << done.notPrinted.toStdString();
        EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
        if (c.preBill) {
            EXPECT_TRUE(own.recorded);
            EXPECT_EQ(ownSends, 1);
            EXPECT_EQ(column("STATUS").toInt(), 1);
        } else {
            EXPECT_TRUE(stored.has_value());
            EXPECT_EQ(db.scalar("select count(*) from mesa where mesa = ?", {kLabel}).toInt(), lines + 1);
        }
    }
}

// The ticket went out and the server went before the pre-bill's commit:
// nothing was written, and the message says so and that the ticket may
// have printed.
TEST_P(PreBillMeanwhileTest, TheServerGoneAfterTheTicketWentOutIsToldWithTheTicket) {
    ASSERT_FALSE(HasFailure());
    if (!GetParam())
        GTEST_SKIP() << "an embedded database has no server to lose";
    const QString header = QStringLiteral("select * from cabmesa where mesa = ?");
    const QStringList before = support::WholeRow(db, header, {kLabel});
    closing::PreBillRequest r = request();
    r.ticket = true;
    int sends = 0;
    try {
        closing::RecordPreBill(db.conn(), r, [&](const closing::PreBillInput &, QString *) {
            ++sends;
            server.halt();
            return true;
        });
        ADD_FAILURE() << "recorded with the server gone";
    } catch (const closing::PreBillSentNotRecorded &e) {
        EXPECT_FALSE(e.maybeRecorded());
        EXPECT_TRUE(e.message().contains("nada foi gravado")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("pode ter sido impressa")) << e.message().toStdString();
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(sends, 1);

    QString error;
    ASSERT_TRUE(server.resume(&error)) << error.toStdString();
    db.logon().Disconnect();
    ASSERT_TRUE(db.logon().ConnectTo(name)) << db.logon().LastConnectError().toStdString();
    EXPECT_EQ(support::WholeRow(db, header, {kLabel}), before);
}

// What a pre-bill whose connection fails tells, by where it failed: the
// commit's answer lost once the ticket went out and the database not
// reached again in time, the pre-bill may or may not be recorded and the
// message says so with the ticket, never that nothing was written; the
// server lost before the ticket went out, nothing was sent and the message
// is the lost connection's alone, never that a ticket went to the printer.
TEST_P(PreBillMeanwhileTest, AConnectionFailingIsToldByWhetherTheTicketWentOut) {
    ASSERT_FALSE(HasFailure());
    if (!GetParam())
        GTEST_SKIP() << "an embedded database has no server to lose";
    using Fault = fb::testhook::CommitFault;
    const support::CommitFaultsRestored restore;
    struct Case {
        const char *what;
        bool beforeTheTicket;  // the server lost before the ticket goes out; else the commit's answer
        int sends;
        const char *said;
        const char *neverSaid;
    };
    const Case cases[] = {
        {"the commit's answer lost after the ticket", false, 1, "pode ter sido gravada ou não", "nada foi gravado"},
        {"the server lost before the ticket", true, 0, "Nada foi gravado", "impressora"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db.exec("update cabmesa set status = 0 where id = ?", {tabId});
        closing::PreBillRequest r = request();
        r.ticket = true;
        if (c.beforeTheTicket) {
            r.delivery = true;
            r.details = [this](fb::Attachment &, fb::Transaction &) { server.halt(); };
        }
        int sends = 0;
        QString told;
        bool maybeRecorded = false;
        fb::SetCommitCheckWait(300);
        fb::testhook::SetNextCommitFault(c.beforeTheTicket ? Fault::None : Fault::AnswerLost);
        fb::testhook::SetDatabaseUnreachable(!c.beforeTheTicket);
        try {
            closing::RecordPreBill(db.conn(), r, [&](const closing::PreBillInput &, QString *) {
                ++sends;
                return true;
            });
            ADD_FAILURE() << "recorded without the database's answer";
        } catch (const closing::PreBillSentNotRecorded &e) {
            told = e.message();
            maybeRecorded = e.maybeRecorded();
        } catch (const fb::Error &e) {
            told = e.userMessage();
        }
        fb::testhook::SetDatabaseUnreachable(false);
        fb::testhook::SetNextCommitFault(Fault::None);
        EXPECT_EQ(sends, c.sends);
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.said))) << told.toStdString();
        EXPECT_FALSE(told.contains(QString::fromUtf8(c.neverSaid), Qt::CaseInsensitive)) << told.toStdString();
        EXPECT_EQ(maybeRecorded, !c.beforeTheTicket);

        if (c.beforeTheTicket) {
            QString error;
            ASSERT_TRUE(server.resume(&error)) << error.toStdString();
        }
        db.logon().Disconnect();
        ASSERT_TRUE(db.logon().ConnectTo(name)) << db.logon().LastConnectError().toStdString();
        // The commit whose answer was lost was applied; the one cut short
        // before the ticket never was.
        EXPECT_EQ(column("STATUS").toInt(), c.beforeTheTicket ? 0 : 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, PreBillMeanwhileTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p) {
                             return p.param ? "ThroughServer" : "Embedded";
                         });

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
