// Waiting for a tab's or an order's header another workstation holds, with
// the program's own bounds, two workstations through a server: the notice
// is on screen within the first lock wait and the wait goes on as the
// header is let go; workstations holding the header in turn are waited
// through, one holding it past the bound is told busy once it kept it that
// long; and every road that writes or locks a header waits the same way
// instead of being refused at the first lock wait.
#include "closing/PreBill.h"
#include "closing/UnitCliMesa.h"
#include "closing/UnitPagaantes.h"
#include "closing/UnitReabrirCom.h"
#include "closing/UnitRecDin.h"
#include "delivery/CourierSettlement.h"
#include "delivery/DeliveryStore.h"
#include "delivery/OldDeliveryOrders.h"
#include "delivery/ProductionTickets.h"
#include "delivery/QuickSale.h"
#include "delivery/TabDelivery.h"
#include "orders/ConfirmItem.h"
#include "orders/KitchenTickets.h"
#include "orders/OrderRibbonCommands.h"
#include "orders/OrderTabs.h"
#include "platform/WaitBounds.h"
#include "shell/DataReset.h"
#include "shell/Globals.h"
#include "shell/Refusal.h"
#include "shell/TicketBuffer.h"
#include "support/DatabaseOnServer.h"
#include "support/OrderSeed.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using support::OrderSeed;

namespace {

const QString kLabel = QStringLiteral("000021");
constexpr int kDeskOrder = 501;     // DELIVERE: an order on the desk (FONE set)
constexpr int kCourierRow = 502;    // DELIVERE: a delivery gone out with a courier
constexpr int kOldOrder = 601;      // DELIPED
const QString kPhone = QStringLiteral("999990000");

const QString kTabHeader = QStringLiteral("select id from cabmesa where mesa = ? with lock");
const QString kOrderHeader = QStringLiteral("select id from delivere where id = ? with lock");
const QString kOldHeader = QStringLiteral("select id from deliped where id = ? with lock");

// Another workstation holding a header: its own attachment through the
// server and a transaction that locked the row.
class Holder {
public:
    explicit Holder(const QString &database) {
        fb::ConnectParams p;
        p.database = database;
        p.password = TLogon::DbaPassword();
        att_ = fb::Attachment::Connect(p);
    }
    void hold(const QString &sql, const QVariant &key) {
        tra_ = std::make_unique<fb::Transaction>(*att_);
        ASSERT_EQ(att_->execute(sql, {key}, tra_.get()).rows.size(), 1) << sql.toStdString();
    }
    // Lets the header go: rolled back (a send that failed) or committed (a
    // send that went out: the row then holds the holder's new version).
    void release(bool commit = false) {
        if (tra_ && commit)
            tra_->commit();
        else if (tra_)
            tra_->rollback();
        tra_.reset();
    }
    bool holding() const { return tra_ != nullptr; }

private:
    std::unique_ptr<fb::Attachment> att_;
    std::unique_ptr<fb::Transaction> tra_;
};

QWidget *ShownNotice() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("AvisoEspera") && w->isVisible())
            return w;
    return nullptr;
}

// Looks at the screen while this workstation waits (the wait paints its
// notice, and this look runs then): what the notice said, whether it took
// the keyboard, and `onSeen` once, as it is first seen.
class NoticeWatch {
public:
    explicit NoticeWatch(std::function<void()> onSeen = {}) : onSeen_(std::move(onSeen)) {
        QObject::connect(&look_, &QTimer::timeout, [this] {
            QWidget *notice = ShownNotice();
            if (!notice)
                return;
            keyboard = keyboard || QApplication::activeWindow() == notice || notice->hasFocus();
            if (seen)
                return;
            seen = true;
            if (auto *t = notice->findChild<QLabel *>(QStringLiteral("Titulo")))
                title = t->text();
            if (onSeen_)
                onSeen_();
        });
        look_.start(10);
    }
    bool seen = false;
    bool keyboard = false;
    QString title;

private:
    QTimer look_;
    std::function<void()> onSeen_;
};

class HeaderWaitTest : public ::testing::Test {
protected:
    HeaderWaitTest() : savedCash_(OpenCashNumber) {
        OrderSeed::Restaurant(db);
        OpenCashNumber = OrderSeed::kCashNumber;
        onServer.emplace(db);
        if (!onServer->ready())
            ADD_FAILURE() << onServer->error().toStdString();
        name = onServer->name();
    }
    ~HeaderWaitTest() override {
        OpenCashNumber = savedCash_;
        db.conn().setStatementRecorder({});
    }

    // The tab, a desk order, a courier's delivery and an older delivery
    // order, as a day leaves them.
    void Seed() {
        for (const char *table : {"cabmesa", "mesa", "antecipado", "cozinha2", "delivere", "deliped", "delific"})
            db.exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        OrderSeed::Tab(db, kLabel, 3);
        OrderSeed::Line(db, kLabel, "10", "REFRIGERANTE LATA", 2, 5.00, 3);
        db.exec("update cabmesa set climesa = 2, couver = 'N', taxa = 'N' where mesa = ?", {kLabel});
        db.exec("insert into delivere (id, codigo, data, hora, cliente, fone, valor, status) "
                "values (?, ?, current_date, '19:00:00', 'ANA', ?, 30, 'PEDIDO')",
                {kDeskOrder, kPhone.toLongLong(), kPhone});
        db.exec("insert into delivere (id, codigo, data, hora, valor, motoboy, cliente, status) "
                "values (?, 4, current_date, '19:10:00', 40, 45, 'BRUNO', 'COMANDA 9')",
                {kCourierRow});
        db.exec("insert into deliped (id, nome, status, hora, taxa, vendedor, pagamento, fp1, fp2, fp3, mesa) "
                "values (?, 'CARLA', 'PEDIDO', '19:20:00', 0, 0, 0, 1, 2, 3, '1133334444')",
                {kOldOrder});
    }

    QString Scalar(const QString &sql) { return db.scalar(sql).toString().trimmed(); }

    TestDatabase db;
    // The database moved to a server of its own once seeded.
    std::optional<DatabaseOnServer> onServer;
    QString name;  // the database as the workstations name it

private:
    int savedCash_;
};

orders::TabItemToStore AnItem() {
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

const QString kItemHeader = QStringLiteral("update cabmesa set vendedor");

// Another workstation holds the tab (a pre-bill sending its ticket) as an
// item is confirmed here: the notice that another workstation is waited for
// is on screen while the first lock wait is still under way, takes no
// keyboard, and once the other lets the tab go the item is stored and the
// notice is gone.
TEST_F(HeaderWaitTest, TheNoticeShowsWithinTheFirstLockWaitAndTheItemIsStoredAsTheTabIsLetGo) {
    ASSERT_FALSE(HasFailure());
    Seed();
    const int lines = db.scalar("select count(*) from mesa where mesa = ?", {kLabel}).toInt();
    std::atomic<int> triesEnded{0};
    db.conn().setStatementRecorder([&](const fb::RecordedStatement &s) {
        if (s.sql.startsWith(kItemHeader))
            ++triesEnded;
    });
    Holder other(name);
    other.hold(kTabHeader, kLabel);
    int endedWhenSeen = -1;
    NoticeWatch watch([&] {
        endedWhenSeen = triesEnded;
        other.release();
    });

    std::optional<orders::StoredLine> stored;
    QString failure;
    try {
        stored = orders::StoreTabItem(AnItem());
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    other.release();
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_TRUE(watch.seen) << "no notice while the tab was waited for";
    EXPECT_EQ(endedWhenSeen, 0) << "the notice came only once a whole lock wait had run out";
    EXPECT_EQ(watch.title, "Aguardando outra estação...");
    EXPECT_FALSE(watch.keyboard);
    EXPECT_TRUE(stored.has_value());
    EXPECT_EQ(db.scalar("select count(*) from mesa where mesa = ?", {kLabel}).toInt(), lines + 1);
    EXPECT_EQ(ShownNotice(), nullptr);
}

// The header held by workstations in turn, each for one whole lock wait of
// this one (each a pre-bill sending its ticket, one after the other): the
// item waits through them all and is stored, however long the queue. One
// workstation keeping it is waited for through whole lock waits making up
// the bound (each counted at the least the engine makes of it, a second
// short), never fewer, and then told busy: the tab untouched, the item not
// tried again.
TEST_F(HeaderWaitTest, HoldersInTurnAreWaitedThroughAndOneKeepingItPastTheBoundIsToldBusy) {
    ASSERT_FALSE(HasFailure());
    const int leastWaitMs = std::max(1000, (db.conn().lockTimeout() - 1) * 1000);
    struct Case {
        const char *what;
        int holders;  // each holds the header for one lock wait of this workstation; 0: one keeps it
    };
    const Case cases[] = {
        {"three workstations in turn", 3},
        {"one workstation keeping it", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Seed();
        const int lines = db.scalar("select count(*) from mesa where mesa = ?", {kLabel}).toInt();
        std::vector<std::unique_ptr<Holder>> holders;
        for (int i = 0; i < std::max(c.holders, 1); ++i)
            holders.push_back(std::make_unique<Holder>(name));
        holders[0]->hold(kTabHeader, kLabel);
        // As each lock wait here runs out, its holder lets the tab go and
        // the next takes it, before this workstation tries again.
        std::atomic<int> triesEnded{0};
        db.conn().setStatementRecorder([&](const fb::RecordedStatement &s) {
            if (!s.sql.startsWith(kItemHeader))
                return;
            const int k = triesEnded++;
            if (k >= c.holders)
                return;
            holders[k]->release();
            if (k + 1 < c.holders)
                holders[k + 1]->hold(kTabHeader, kLabel);
        });
        int attempts = 0;
        orders::SetStoreHook([&](int attempt) { attempts = attempt; });
        std::optional<orders::StoredLine> stored;
        QString refused;
        bool noticed = false;
        {
            NoticeWatch watch;
            try {
                stored = orders::StoreTabItem(AnItem());
            } catch (const fb::Error &e) {
                refused = e.userMessage();
            } catch (const std::exception &e) {
                refused = QString::fromUtf8(e.what());
            }
            noticed = watch.seen;
        }
        orders::SetStoreHook({});
        db.conn().setStatementRecorder({});
        for (auto &h : holders)
            h->release();
        EXPECT_TRUE(noticed);
        EXPECT_EQ(attempts, 1);
        if (c.holders > 0) {
            EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
            EXPECT_TRUE(stored.has_value());
            EXPECT_EQ(triesEnded, c.holders + 1);
            EXPECT_EQ(db.scalar("select count(*) from mesa where mesa = ?", {kLabel}).toInt(), lines + 1);
        } else {
            EXPECT_EQ(refused, "O registro está em uso em outra estação. Aguarde e tente novamente.");
            EXPECT_FALSE(stored.has_value());
            const int waits = triesEnded;
            EXPECT_GE(qint64(waits) * leastWaitMs, bounds::kHeaderWaitMs) << waits << " lock waits";
            EXPECT_LT(qint64(waits - 1) * leastWaitMs, bounds::kHeaderWaitMs) << waits << " lock waits";
            EXPECT_EQ(db.scalar("select count(*) from mesa where mesa = ?", {kLabel}).toInt(), lines);
            EXPECT_EQ(db.scalar("select vendedor from cabmesa where mesa = ?", {kLabel}).toInt(), 3);
        }
    }
}

// Every road that writes or locks a tab's or an order's header, while
// another workstation holds that header (a pre-bill sending its ticket, an
// order being invoiced): the notice shows, and once the other lets the
// header go, its send failed (rolled back) or gone out (committed), the road
// writes what it writes, never refused for the first lock wait run out nor
// for the other's commit.
TEST_F(HeaderWaitTest, EveryRoadOnAHeaderWaitsWithTheNoticeAndWrites) {
    ASSERT_FALSE(HasFailure());
    db.root().writeBytes("rizav/setup.INI", QByteArray("\r\n").repeated(13) + "Monitor Cozinha\r\n");
    fb::Attachment &att = db.conn();
    struct Road {
        const char *what;
        QString held;  // the statement of the other workstation on the header
        QVariant key;
        std::function<void()> run;
        QString check;  // what the road wrote, read back
        QString expected;
    };
    const QVariant tab = kLabel;
    const Road roads[] = {
        {"the payment's charges", kTabHeader, tab, [] { closing::WriteCharges(kLabel, "S", "S"); },
         "select taxa || couver from cabmesa where mesa = '000021'", "SS"},
        {"the people at the table", kTabHeader, tab, [] { closing::SetPeople(kLabel, 4); },
         "select climesa from cabmesa where mesa = '000021'", "4"},
        {"an advance payment", kTabHeader, tab,
         [] { closing::RecordAdvance(kLabel, "ANA", "DINHEIRO", Money::fromCents(1000)); },
         "select count(*) from antecipado", "1"},
        {"the kitchen monitor's rows", kTabHeader, tab,
         [] {
             TicketBuffer ticket(TicketBuffer::Kind::Kitchen);
             ticket.add("BATATA FRITA");
             orders::KitchenTab t;
             t.mesa = kLabel;
             t.found = true;
             orders::RouteKitchenTicket(ticket, 1, {{1, "BATATA FRITA", {}, {}, {}}}, t, "3",
                                        orders::KitchenSend::Ticket);
         },
         "select count(*) from cozinha2 where mesa = '000021'", "1"},
        {"the tab's waiter", kTabHeader, tab, [] { orders::OrderTabs::SetWaiter(kLabel, 5); },
         "select vendedor from cabmesa where mesa = '000021'", "5"},
        {"a tab reopened", kTabHeader, tab, [] { closing::ReopenTab(kLabel); },
         "select status from cabmesa where mesa = '000021'", "0"},
        {"the table map's statuses", kTabHeader, tab, [] { orders::OrderTabs::PrepareTableMap(); },
         "select status from cabmesa where mesa = '000021'", "0"},
        {"the customers of the tabs before a pre-bill", kTabHeader, tab,
         [&att] { closing::ClearMissingTabCustomers(att); }, "select cliente from cabmesa where mesa = '000021'",
         "0"},
        {"a delivery tab's customer", kTabHeader, tab,
         [&att] { delivery::RecordTabCustomer(att, kLabel, 77); },
         "select cliente from cabmesa where mesa = '000021'", "77"},
        {"a tab of a broken label removed", kTabHeader, QStringLiteral("vip 9"),
         [] { orders::RemoveBrokenTabs(); }, "select count(*) from cabmesa where mesa = 'vip 9'", "0"},
        {"a tab without a label removed", kTabHeader, QStringLiteral("."),
         [] { orders::OrderTabs::RemoveMalformedTabs({}); }, "select count(*) from cabmesa where mesa = '.'", "0"},
        {"the cash data reset", kTabHeader, tab, [&att] { reset::RunDataReset(att, {5}); },
         "select count(*) from cabmesa", "0"},
        {"a desk order's courier", kOrderHeader, kDeskOrder, [&att] { delivery::AssignCourier(att, kDeskOrder, 8); },
         "select motoboy from delivere where id = 501", "8"},
        {"a desk order's total", kOrderHeader, kDeskOrder,
         [&att] { delivery::StoreTotal(att, kDeskOrder, Money::fromCents(4250), 0); },
         "select cast(valor * 100 as integer) from delivere where id = 501", "4250"},
        {"a desk order's payment", kOrderHeader, kDeskOrder,
         [&att] { delivery::SaveDeliveryPayment(att, kPhone, "PIX", Money()); },
         "select pagamento from delivere where id = 501", "PIX"},
        {"a desk order sent to production", kOrderHeader, kDeskOrder, [] { delivery::MarkSentToProduction(kPhone); },
         "select status from delivere where id = 501", delivery::kProductionStatus},
        {"a desk order deleted", kOrderHeader, kDeskOrder, [&att] { delivery::DeleteOrder(att, kDeskOrder); },
         "select count(*) from delivere where id = 501", "0"},
        {"a courier's delivery settled", kOrderHeader, kCourierRow,
         [&att] { delivery::SettleDelivery(att, kCourierRow, QDate::currentDate()); },
         "select count(*) from delific", "1"},
        {"an older order's header", kOldHeader, kOldOrder,
         [&att] {
             delivery::OldOrderHeader h;
             h.id = kOldOrder;
             h.phone = "1133334444";
             h.nome = "CARLA SOUZA";
             delivery::SaveOldOrderHeader(att, h);
         },
         "select nome from deliped where id = 601", "CARLA SOUZA"},
        {"an older order's payments", kOldHeader, kOldOrder,
         [&att] { delivery::SaveOldOrderPayments(att, kOldOrder, {Money::fromCents(5000), {}, {}}, {1, 2, 3}); },
         "select cast(recebido as integer) from deliped where id = 601", "50"},
        {"an older order's status", kOldHeader, kOldOrder,
         [&att] { delivery::SetOldOrderStatus(att, kOldOrder, "SAIU P/ENTREGA"); },
         "select status from deliped where id = 601", "SAIU P/ENTREGA"},
        {"an older order's item", kOldHeader, kOldOrder,
         [&att] {
             delivery::OldItemToStore item;
             item.code = "10";
             item.name = "REFRIGERANTE LATA";
             item.quantity = 1;
             item.price = Money::fromCents(500);
             delivery::StoreOldOrderItem(att, kOldOrder, "1133334444", item, QTime(19, 30, 0));
         },
         "select count(*) from mesa where mesa = 'D601'", "1"},
    };
    for (const bool commit : {false, true})
    for (const Road &r : roads) {
        SCOPED_TRACE(r.what);
        SCOPED_TRACE(commit ? "the other commits" : "the other rolls back");
        Seed();
        db.exec("update cabmesa set status = null, cliente = null where mesa = ?", {kLabel});
        for (const QString &other : {QStringLiteral("vip 9"), QStringLiteral(".")})
            if (r.key == other)
                OrderSeed::Tab(db, other);
        Holder holder(name);
        holder.hold(r.held, r.key);
        QString failure;
        bool noticed = false;
        {
            NoticeWatch watch([&] { holder.release(commit); });
            try {
                r.run();
            } catch (const Refusal &e) {
                failure = e.message();
            } catch (const fb::Error &e) {
                failure = e.userMessage();
            } catch (const std::exception &e) {
                failure = QString::fromUtf8(e.what());
            }
            noticed = watch.seen;
        }
        holder.release();
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_TRUE(noticed) << "no notice while the header was waited for";
        EXPECT_EQ(Scalar(r.check), r.expected);
        if (HasFailure())
            return;  // each road waits the whole bound when it fails: the first one tells
    }
}

} // namespace
