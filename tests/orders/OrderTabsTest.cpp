// The rules of the tabs without the screen: the normal form of a typed
// label, opening a tab (also when another workstation opens it first), the
// tab as shown with like lines merged, the balance with advance payments,
// the day's reservations, the map's preparation and the clean-up on close.
#include "orders/BalcaoRoutines.h"
#include "orders/OrderTabs.h"
#include "shell/UnitLogon.h"
#include "support/OrderSeed.h"
#include "support/OtherStation.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using orders::OrderTabs;
using support::OrderSeed;

TEST(OrderTabs, NormalFormOfTypedLabels) {
    const struct {
        const char *typed;
        const char *label;
    } cases[] = {
        {"12", "000012"},
        {"7", "000007"},
        {"0007", "000007"},
        {"00", "000000"},
        {"-5", "-000005"},
        {"+5", "000005"},
        {"1234567", "1234567"},
        {"99999999999", "99999999999"},   // beyond the 32-bit range: kept as typed
        {"a7", "A7"},
        {"  mesa 5  ", "MESA 5"},
        {"(F)12", "12"},                  // padded first, then the prefix goes
        {"(f)12", "12"},
        {"(F)", ""},
        {"(F)0", "0"},
        {"(F)999999", "999999"},
        {"0999999", "999999"},
        {"(F)1234567890123456789", "1234567890123"},
        {"D'ALVA", "D.ALVA"},
        {"varanda", "VARANDA"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(orders::NormaliseLabel(QString::fromUtf8(c.typed)), QString::fromUtf8(c.label)) << c.typed;
    // Accents fold after the capitals.
    EXPECT_EQ(orders::NormaliseLabel(QStringLiteral("ação çé")), QStringLiteral("ACAO CE"));
    EXPECT_EQ(orders::NormaliseLabel(QStringLiteral("João")), QStringLiteral("JOAO"));
}

TEST(OrderTabs, DeliveryLabelsAreNumbersAboveOneMillion) {
    EXPECT_TRUE(orders::IsDeliveryLabel("1000001"));
    EXPECT_TRUE(orders::IsDeliveryLabel("11987654"));
    EXPECT_FALSE(orders::IsDeliveryLabel("1000000"));
    EXPECT_FALSE(orders::IsDeliveryLabel("000012"));
    EXPECT_FALSE(orders::IsDeliveryLabel("VIP 1"));
}

TEST(OrderTabs, OpeningATabWritesOneHeaderAndASecondOpeningSelectsIt) {
    TestDatabase db;
    const QDateTime when(QDate(2024, 3, 9), QTime(14, 5, 33, 120));
    EXPECT_EQ(OrderTabs::OpenTab("000012", when), OrderTabs::OpenResult::Opened);
    const fb::Result row =
        db.query("select mesa, cliente, taxa, couver, status, hora, data, vendedor from cabmesa where mesa = ?",
                 {"000012"});
    ASSERT_EQ(row.rows.size(), 1);
    EXPECT_EQ(row.rows[0][1].toInt(), 0);
    EXPECT_EQ(row.rows[0][2].toString(), "N");
    EXPECT_EQ(row.rows[0][3].toString(), "N");
    EXPECT_TRUE(row.rows[0][4].isNull());  // open, until the map gives it status 0
    EXPECT_EQ(row.rows[0][5].toTime(), QTime(14, 5, 33));
    EXPECT_EQ(row.rows[0][6].toDate(), QDate(2024, 3, 9));
    EXPECT_TRUE(row.rows[0][7].isNull());

    // The same label again - another workstation was first - writes nothing.
    EXPECT_EQ(OrderTabs::OpenTab("000012", when.addSecs(1)), OrderTabs::OpenResult::AlreadyOpen);
    EXPECT_EQ(db.scalar("select count(*) from cabmesa where mesa = ?", {"000012"}).toInt(), 1);
}

TEST(OrderTabs, TwoConnectionsOpeningTheSameLabelGetOneTab) {
    TestDatabase db;
    fb::ConnectParams p;
    p.database = db.path();
    p.password = TLogon::DbaPassword();
    auto other = fb::Attachment::Connect(p);
    auto watcher = fb::Attachment::Connect(p);
    const int mine = AttachmentId(db.conn());

    // The other workstation's transaction ends once this one's opening is
    // seen waiting for it (or has ended without waiting); whether it waited.
    struct EndOnceWaitedFor {
        std::atomic<bool> over{false}, waited{false};
        std::thread thread;
        EndOnceWaitedFor(fb::Attachment &watcher, int mine, std::function<void()> end) {
            thread = std::thread([this, &watcher, mine, end = std::move(end)] {
                while (!over && !(waited = StatementUnderWay(watcher, mine, QStringLiteral("insert into cabmesa"))))
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                end();
            });
        }
        void Join() {
            over = true;
            thread.join();
        }
    };

    // The other workstation's insert is still uncommitted when this one
    // opens the label: this one waits for it and then finds the tab open.
    fb::Transaction theirs(*other);
    other->execute("insert into cabmesa (id, mesa, cliente, taxa, couver, vendedor) "
                   "values (gen_id(cabmesa, 1), '000020', 0, 'N', 'N', 5)",
                   {}, &theirs);
    EndOnceWaitedFor committed(*watcher, mine, [&theirs] { theirs.commit(); });
    const OrderTabs::OpenResult result = OrderTabs::OpenTab("000020", QDateTime::currentDateTime());
    committed.Join();
    EXPECT_TRUE(committed.waited);
    EXPECT_EQ(result, OrderTabs::OpenResult::AlreadyOpen);
    EXPECT_EQ(db.scalar("select count(*) from cabmesa where mesa = '000020'").toInt(), 1);
    EXPECT_EQ(db.scalar("select vendedor from cabmesa where mesa = '000020'").toInt(), 5);

    // Their attempt rolled back instead: this one opens it.
    fb::Transaction undone(*other);
    other->execute("insert into cabmesa (id, mesa, cliente) values (gen_id(cabmesa, 1), '000021', 0)", {}, &undone);
    EndOnceWaitedFor rolledBack(*watcher, mine, [&undone] { undone.rollback(); });
    EXPECT_EQ(OrderTabs::OpenTab("000021", QDateTime::currentDateTime()), OrderTabs::OpenResult::Opened);
    rolledBack.Join();
    EXPECT_TRUE(rolledBack.waited);
    EXPECT_EQ(db.scalar("select count(*) from cabmesa where mesa = '000021'").toInt(), 1);
}

TEST(OrderTabs, LikeLinesMergeOnlyWhenWholeAndTheOptionIsOn) {
    TestDatabase db;
    OrderSeed::Restaurant(db);
    const int tab = OrderSeed::Tab(db, "000005", 3);
    OrderSeed::Line(db, "000005", "10", "REFRIGERANTE LATA", 1, 5.00, 3);
    OrderSeed::Line(db, "000005", "30", "BATATA FRITA", 1, 25.00, 3);
    OrderSeed::Line(db, "000005", "10", "REFRIGERANTE LATA", 2, 5.00, 3);
    OrderSeed::Line(db, "000005", "10", "REFRIGERANTE LATA", 0.5, 5.00, 3);   // not whole
    OrderSeed::Line(db, "000005", "10", "REFRIGERANTE LATA", 1, 5.00, 5);     // another waiter
    OrderSeed::Line(db, "000005", "20", "PIZZA CALABRESA", 1, 45.00, 3);      // shown on its own
    OrderSeed::Line(db, "000005", "20", "PIZZA CALABRESA", 1, 45.00, 3);
    OrderSeed::Line(db, "000005", "10", "REFRIGERANTE LATA", 0, 5.00, 3);     // no quantity: removed
    OrderSeed::Advance(db, tab, 10.00);

    constexpr int kMerge = 2048;
    const orders::TabView merged = OrderTabs::LoadTab("000005", kMerge);
    ASSERT_EQ(merged.lines.size(), 6);
    const struct {
        const char *code;
        double quantity;
        const char *waiter;
    } expected[] = {{"10", 3, "3"}, {"30", 1, "3"}, {"10", 0.5, "3"}, {"10", 1, "5"}, {"20", 1, "3"}, {"20", 1, "3"}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(merged.lines[i].CODIGO, expected[i].code) << i;
        EXPECT_DOUBLE_EQ(merged.lines[i].QTDE, expected[i].quantity) << i;
        EXPECT_EQ(merged.lines[i].VEND, expected[i].waiter) << i;
    }
    // The merged row stands where its first line stands.
    EXPECT_LT(merged.lines[0].ID, merged.lines[1].ID);
    EXPECT_EQ(db.scalar("select count(*) from mesa where quant = 0").toInt(), 0);
    // 15 + 25 + 2,50 + 5 + 90 - 10
    EXPECT_EQ(merged.advance, Money::fromCents(1000));
    EXPECT_EQ(merged.balance, Money::fromCents(12750));
    EXPECT_EQ(merged.waiterText, "Garcom 3 / JOAO");
    EXPECT_EQ(merged.openingText, " Abertura: 12:00:00");
    EXPECT_TRUE(merged.hasHeader);
    EXPECT_TRUE(merged.headerOpen);

    // Without the option every line is a row of its own; the totals agree.
    const orders::TabView plain = OrderTabs::LoadTab("000005", 0);
    EXPECT_EQ(plain.lines.size(), 7);
    EXPECT_EQ(plain.balance, merged.balance);
}

TEST(OrderTabs, ADeliveryTabNeverMergesAndAPreBilledTabShowsItsTime) {
    TestDatabase db;
    OrderSeed::Restaurant(db);
    OrderSeed::Tab(db, "11987654", 5, 1, QTime(21, 4, 0), QTime(20, 0, 0));
    OrderSeed::Line(db, "11987654", "10", "REFRIGERANTE LATA", 1, 5.00, 5);
    OrderSeed::Line(db, "11987654", "10", "REFRIGERANTE LATA", 1, 5.00, 5);
    const orders::TabView view = OrderTabs::LoadTab("11987654", 2048);
    EXPECT_EQ(view.lines.size(), 2);
    EXPECT_EQ(view.openingText, " Abertura: 20:00:00 - Fechada: 21:04:00");
    EXPECT_EQ(view.waiterText, "Garcom 5 / MARIA");
    EXPECT_FALSE(view.headerOpen);
}

TEST(OrderTabs, AdvancePaymentsAboveTheLinesGiveANegativeBalance) {
    TestDatabase db;
    OrderSeed::Restaurant(db);
    const int tab = OrderSeed::Tab(db, "000009");
    OrderSeed::Line(db, "000009", "30", "BATATA FRITA", 1, 25.00);
    OrderSeed::Advance(db, tab, 20.10);
    OrderSeed::Advance(db, tab, 19.90);
    const orders::TabView view = OrderTabs::LoadTab("000009", 0);
    EXPECT_EQ(view.advance, Money::fromCents(4000));
    EXPECT_EQ(view.balance, Money::fromCents(-1500));
    EXPECT_EQ(view.waiterText, "Garcom  / ");
}

TEST(OrderTabs, OnlyTodaysReservationsOfTheLabelAreReleased) {
    TestDatabase db;
    const QDate today = QDate::currentDate();
    OrderSeed::Reservation(db, "000008", today, "ANA");
    OrderSeed::Reservation(db, "000008", today, "BIA");
    OrderSeed::Reservation(db, "000008", today.addDays(1), "CAIO");
    OrderSeed::Reservation(db, "000009", today, "DORA");
    EXPECT_TRUE(OrderTabs::HasReservation("000008", today));
    EXPECT_FALSE(OrderTabs::HasReservation("000010", today));
    EXPECT_EQ(OrderTabs::DeleteReservations("000008", today), 2);
    EXPECT_FALSE(OrderTabs::HasReservation("000008", today));
    EXPECT_EQ(db.scalar("select cliente from reserva where mesa = '000008'").toString(), "CAIO");
    EXPECT_TRUE(OrderTabs::HasReservation("000009", today));
}

TEST(OrderTabs, ClosingRemovesOnlyEmptyMalformedTabs) {
    TestDatabase db;
    OrderSeed::Restaurant(db);
    OrderSeed::Tab(db, "");                                  // blank, empty: goes
    const QString noLabel = "insert into cabmesa (id, cliente) values (gen_id(cabmesa, 1), 0) returning id";
    db.exec(noLabel);                                        // no label, empty: goes
    const int withAdvance = db.scalar(noLabel).toInt();      // no label, but holds an advance payment
    OrderSeed::Advance(db, withAdvance, 15.00);
    OrderSeed::Tab(db, ".");                                 // "." holding a line: stays
    OrderSeed::Line(db, ".", "10", "REFRIGERANTE LATA", 1, 5.00);
    OrderSeed::Tab(db, "AV000003");                          // this workstation's walk-in, empty: goes
    OrderSeed::Tab(db, "AV000002");                          // an older walk-in label: stays
    OrderSeed::Tab(db, "AVOS");                              // a real tab whose label starts with AVO
    OrderSeed::Line(db, "AVOS", "10", "REFRIGERANTE LATA", 1, 5.00);
    OrderSeed::Tab(db, "AVO");                               // empty, but a label like any other

    EXPECT_EQ(OrderTabs::RemoveMalformedTabs("AV000003"), 3);
    const fb::Result left = db.query("select coalesce(mesa, '<null>') from cabmesa order by mesa");
    QStringList labels;
    for (const auto &row : left.rows)
        labels << row[0].toString();
    EXPECT_EQ(labels, QStringList({"<null>", ".", "AV000002", "AVO", "AVOS"}));
    EXPECT_EQ(db.scalar("select count(*) from mesa").toInt(), 2);
    EXPECT_EQ(db.scalar("select count(*) from antecipado").toInt(), 1);
    // Without a walk-in label nothing more goes.
    EXPECT_EQ(OrderTabs::RemoveMalformedTabs(QString()), 0);
}

TEST(OrderTabs, TheWalkInLabelComesFromThisWorkstationsCounter) {
    TestDatabase db;
    EXPECT_EQ(OrderTabs::WalkInLabel(), QString());
    db.root().writeBytes("rizav/AVULSO.INI", "3\r\n");
    EXPECT_EQ(OrderTabs::WalkInLabel(), "AV000003");
    for (const char *stored : {"abc", "1e300", "2147483647", "-3", "0"}) {
        db.root().writeBytes("rizav/AVULSO.INI", QByteArray(stored) + "\r\n");
        EXPECT_EQ(OrderTabs::WalkInLabel(), QString()) << stored;
    }
}

TEST(OrderTabs, TheMapPreparationOpensNewTabsAndDropsEmptyUnlabelledOnes) {
    TestDatabase db;
    OrderSeed::Tab(db, "000001");                  // status null
    OrderSeed::Tab(db, "000002", {}, 1);            // pre-billed
    OrderSeed::Tab(db, "");                         // empty, no label: goes
    OrderTabs::PrepareTableMap();
    EXPECT_EQ(db.scalar("select status from cabmesa where mesa = '000001'").toInt(), 0);
    EXPECT_EQ(db.scalar("select status from cabmesa where mesa = '000002'").toInt(), 1);
    EXPECT_EQ(db.scalar("select count(*) from cabmesa").toInt(), 2);

    const int keep = OrderSeed::Tab(db, " ");       // no label, but money on it: stays
    OrderSeed::Advance(db, keep, 5.00);
    OrderTabs::PrepareTableMap();
    EXPECT_EQ(db.scalar("select count(*) from cabmesa").toInt(), 3);
}

TEST(BalcaoRoutines, CaptionsWrapAtTheLastBlankThatFits) {
    const struct {
        const char *name;
        const char *caption;
    } cases[] = {
        {"PIZZA GRANDE", "PIZZA\rGRANDE"},
        {"AGUA", "AGUA"},
        {"  AGUA  ", "AGUA"},
        {"REFRIGERANTES E SUCOS", "REFRIGERANTES E SUCOS"},  // no blank within reach: one line
        {"CERVEJA LATA 350ML", "CERVEJA\rLATA 350ML"},
        {"SUCO DE LARANJA", "SUCO DE\rLARANJA"},
        {"A B C D E F G H I J K L M N O P Q R S T U V W X Y Z", "A B C D E\rF G H I J K\rL M N O P Q\rR S T U V W\rX Y Z"},
        {"AB CD EF GH IJ KL MN OP QR ST UV WX YZ AB CD EF GH IJ KL MN OP QR ST", ""},  // more than five lines
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QuebraLegenda(QString::fromLatin1(c.name)), QString::fromLatin1(c.caption)) << c.name;
}
