// Moving items between tabs and whole tabs onto another table: the rows each
// move leaves, the refusals that leave every tab as it was, a failure half-way,
// another workstation acting during a move, the audit row and the tickets.
#include "closing/TabMoves.h"
#include "closing/UnitCliMesa.h"
#include "closing/UnitFecCom.h"
#include "closing/UnitFecSimples.h"
#include "closing/UnitMudMes.h"
#include "closing/UnitMudaMesa.h"
#include "orders/MapaMesas.h"
#include "orders/UnitBalcao.h"
#include "platform/NumberText.h"
#include "platform/Retry.h"
#include "shell/Globals.h"
#include "shell/Passwords.h"
#include "shell/UnitLogon.h"
#include "shell/RowsModel.h"
#include "support/ModalDriver.h"
#include "support/OrderSeed.h"
#include "support/OtherStation.h"
#include "support/ProductCatalogue.h"
#include "support/Settle.h"
#include "support/SavedGlobals.h"
#include "support/TestRows.h"
#include "support/WindowDriver.h"
#include "RulesFixture.h"
#include "SlipFixture.h"

#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <chrono>
#include <optional>
#include <thread>

using closing::MoveRefused;
using support::OrderSeed;

namespace {

QString Num(const QVariant &v, const char *mask = "0.###") { return FormatFloat(QLatin1String(mask), v.toDouble()); }

// Every row a move may touch, in a stable order: item lines, complements
// (with the tab of their line), kitchen-monitor rows, headers with their
// waiter, advance payments with the tab they point to.
QStringList Rows(TestDatabase &db) {
    QStringList out;
    for (const auto &r : db.query("select mesa, codigo, quant, valor, vend, cozinha from mesa "
                                  "order by mesa, codigo, quant")
                             .rows)
        out << "M " + r[0].toString() + "|" + r[1].toString() + "|" + Num(r[2]) + "|" + Num(r[3], "0.00") + "|" +
                   r[4].toString() + "|" + r[5].toString();
    for (const auto &r : db.query("select a.produto, m.mesa, m.quant from acompmesa a "
                                  "left join mesa m on m.id = a.idmesa and a.codigo = cast(m.id as varchar(14)) "
                                  "order by m.mesa, a.produto")
                             .rows)
        out << "A " + r[0].toString() + "@" + r[1].toString() + "|" + Num(r[2]);
    for (const auto &r : db.query("select mesa, produto, quant from cozinha2 order by mesa, produto").rows)
        out << "K " + r[0].toString() + "|" + r[1].toString() + "|" + Num(r[2]);
    for (const auto &r : db.query("select mesa, vendedor from cabmesa order by mesa").rows)
        out << "H " + r[0].toString() + "|" + r[1].toString();
    for (const auto &r : db.query("select c.mesa, a.valor from antecipado a left join cabmesa c on c.id = a.idmesa "
                                  "order by a.id")
                             .rows)
        out << "P " + r[0].toString() + "|" + Num(r[1], "0.00");
    return out;
}

QStringList Audit(TestDatabase &db) {
    QStringList out;
    for (const auto &r : db.query("select operador, motivo, caixa, acao from log order by id").rows)
        out << r[0].toString() + "|" + r[1].toString() + "|" + r[2].toString() + "|" + r[3].toString();
    return out;
}

// The origin 000005: a soft drink (3, key 501, a complement, a kitchen row),
// a pizza (1) and a line at zero; the target 000007 with a beer; 000012 keeps
// a line at zero of its own.
struct ItemsSeed {
    int soda = 0, pizza = 0;
    explicit ItemsSeed(TestDatabase &db) {
        OrderSeed::Restaurant(db);
        OrderSeed::Tab(db, "000005", 3);
        OrderSeed::Tab(db, "000007", 5);
        OrderSeed::Tab(db, "000012", 5);
        soda = OrderSeed::Line(db, "000005", "10", "REFRIGERANTE LATA", 3, 5.00, 3);
        db.exec("update mesa set idmesa = 501, complemento = '501', cozinha = '1' where id = ?", {soda});
        db.exec("insert into acompmesa (id, produto, codigo, idmesa, quant, cod) values (gen_id(acompmesa, 1), "
                "'GELO E LIMAO', ?, ?, 0.5, 0)",
                {QString::number(soda), soda});
        db.exec("insert into cozinha2 (id, idmesa, hora, mesa, garcom, caixa, produto, quant) values "
                "(0, 501, '13/12/26 12:00:00', '000005', '3', 7, 'REFRIGERANTE LATA', 3)");
        pizza = OrderSeed::Line(db, "000005", "20", "PIZZA CALABRESA", 1, 45.00, 3);
        OrderSeed::Line(db, "000005", "12", "AGUA MINERAL", 0, 3.00, 3);
        OrderSeed::Line(db, "000007", "11", "CERVEJA LATA 350ML", 1, 7.50, 5);
        OrderSeed::Line(db, "000012", "30", "BATATA FRITA", 0, 25.00, 5);
    }
};

const QStringList kHeads{"H 000005|3", "H 000007|5", "H 000012|5"};

QStringList With(QStringList rows, const QStringList &more) {
    rows << more;
    return rows;
}

} // namespace

// One table of cases for moving items: what each leaves, and the refusals,
// which leave every row as it was and write no audit row.
TEST(TabMoveItems, RowsAfterEachCase) {
    struct Case {
        const char *what;
        const char *before;                    // another workstation's change first ("" none)
        QVector<QPair<char, double>> items;    // 's' soda, 'p' pizza
        QString target;
        std::optional<MoveRefused::Reason> refused;
        QStringList rows;                      // rows afterwards (refusals: as before)
    } const cases[] = {
        {"part of a line", "", {{'s', 2}}, "000007", {},
         With({"M 000005|10|1|5,00|3|1", "M 000005|20|1|45,00|3|0", "M 000007|10|2|5,00|3|1",
               "M 000007|11|1|7,50|5|0", "M 000012|30|0|25,00|5|0", "A GELO E LIMAO@000005|1",
               "A GELO E LIMAO@000007|2", "K 000005|REFRIGERANTE LATA|3"},
              kHeads)},
        {"whole lines", "", {{'s', 3}, {'p', 1}}, "000007", {},
         With({"M 000007|10|3|5,00|3|1", "M 000007|11|1|7,50|5|0", "M 000007|20|1|45,00|3|0",
               "M 000012|30|0|25,00|5|0", "A GELO E LIMAO@000007|3", "K 000007|REFRIGERANTE LATA|3"},
              kHeads)},
        {"a fraction", "", {{'p', 0.5}}, "000007", {},
         With({"M 000005|10|3|5,00|3|1", "M 000005|20|0,5|45,00|3|0", "M 000007|11|1|7,50|5|0",
               "M 000007|20|0,5|45,00|3|0", "M 000012|30|0|25,00|5|0", "A GELO E LIMAO@000005|3",
               "K 000005|REFRIGERANTE LATA|3"},
              kHeads)},
        {"raised elsewhere: moved relative to what is stored", "update mesa set quant = 5 where codigo = '10'",
         {{'s', 2}}, "000007", {},
         With({"M 000005|10|3|5,00|3|1", "M 000005|20|1|45,00|3|0", "M 000007|10|2|5,00|3|1",
               "M 000007|11|1|7,50|5|0", "M 000012|30|0|25,00|5|0", "A GELO E LIMAO@000005|3",
               "A GELO E LIMAO@000007|2", "K 000005|REFRIGERANTE LATA|3"},
              kHeads)},
        {"nothing chosen", "", {}, "000007", {}, {}},
        {"more than stored", "", {{'s', 4}}, "000007", MoveRefused::Reason::LineChanged, {}},
        {"lowered elsewhere", "update mesa set quant = 1 where codigo = '10'", {{'s', 2}}, "000007",
         MoveRefused::Reason::LineChanged, {}},
        {"line gone elsewhere", "delete from mesa where codigo = '20'", {{'p', 1}}, "000007",
         MoveRefused::Reason::LineChanged, {}},
        {"target is the origin", "", {{'s', 1}}, "000005", MoveRefused::Reason::SameTab, {}},
        {"target 000000", "", {{'s', 1}}, "000000", MoveRefused::Reason::NoTarget, {}},
        {"target blank", "", {{'s', 1}}, "  ", MoveRefused::Reason::NoTarget, {}},
        {"target not open", "", {{'s', 1}}, "000009", MoveRefused::Reason::TargetMissing, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestDatabase db;
        ItemsSeed seed(db);
        if (*c.before)
            db.exec(c.before);
        const QStringList before = Rows(db);
        closing::MoveItemsInput in{"000005", c.target, "CLIENTE MUDOU", "GERENTE", {}};
        for (const auto &[which, q] : c.items)
            in.items.append({which == 's' ? seed.soda : seed.pizza, q});
        std::optional<MoveRefused::Reason> refused;
        closing::ItemsMoved moved;
        try {
            moved = closing::MoveItems(db.conn(), in);
        } catch (const MoveRefused &r) {
            refused = r.reason();
            EXPECT_FALSE(r.message().isEmpty());
        }
        EXPECT_EQ(refused, c.refused);
        const bool changed = !c.refused && !c.items.isEmpty();
        EXPECT_EQ(Rows(db), changed ? c.rows : before);
        EXPECT_EQ(Audit(db), changed ? QStringList{"GERENTE|000005 CLIENTE MUDOU|7|Transf Prod :000005 > 000007"}
                                     : QStringList{});
        EXPECT_EQ(moved.lines.size(), changed ? c.items.size() : 0);
    }
}

// A line moved in part gets a line key of its own (the kitchen rows of the
// origin line never follow it); a line moved whole keeps its row.
TEST(TabMoveItems, LineKeysAndRows) {
    TestDatabase db;
    ItemsSeed seed(db);
    closing::MoveItems(db.conn(), {"000005", "000007", "", "GERENTE", {{seed.soda, 1}, {seed.pizza, 1}}});
    const auto part = db.query("select idmesa, complemento from mesa where mesa = '000007' and codigo = '10'").rows;
    ASSERT_EQ(part.size(), 1);
    EXPECT_FALSE(part[0][0].isNull());
    EXPECT_NE(part[0][0].toInt(), 501);
    EXPECT_EQ(part[0][1].toString(), part[0][0].toString());
    EXPECT_EQ(db.scalar("select mesa from mesa where id = ?", {seed.pizza}).toString(), "000007");
    EXPECT_EQ(db.scalar("select idmesa from mesa where id = ?", {seed.soda}).toInt(), 501);
}

// A failure half-way (after the first line moved) leaves both tabs exactly
// as they were, with no audit row; for moving tabs as well.
TEST(TabMoves, FailureHalfWayLeavesEverything) {
    {
        TestDatabase db;
        ItemsSeed seed(db);
        const QStringList before = Rows(db);
        closing::MoveHooks hooks{[] { throw fb::Error(QStringLiteral("disco cheio")); }};
        EXPECT_THROW(closing::MoveItems(db.conn(), {"000005", "000007", "", "GERENTE", {{seed.soda, 3}, {seed.pizza, 1}}},
                                        hooks),
                     fb::Error);
        EXPECT_EQ(Rows(db), before);
        EXPECT_TRUE(Audit(db).isEmpty());
    }
    {
        TestDatabase db;
        ItemsSeed seed(db);
        const int tab5 = db.scalar("select id from cabmesa where mesa = '000005'").toInt();
        OrderSeed::Advance(db, tab5, 10.00);
        const QStringList before = Rows(db);
        closing::MoveHooks hooks{[] { throw fb::Error(QStringLiteral("conexão perdida")); }};
        EXPECT_THROW(closing::MoveTabs(db.conn(), {{"000005", "000012"}, "000007", "", "GERENTE"}, hooks), fb::Error);
        EXPECT_EQ(Rows(db), before);
        EXPECT_TRUE(Audit(db).isEmpty());
    }
}

namespace {

// Another workstation with its own connection.
class OtherWorkstation {
public:
    explicit OtherWorkstation(const QString &path) {
        fb::ConnectParams p;
        p.database = path;
        att = fb::Attachment::Connect(p);
        watcher_ = fb::Attachment::Connect(p);
    }
    ~OtherWorkstation() { Join(); }
    // Runs the statements in a transaction left open, and commits it once a
    // statement of this workstation starting with `waitingFor` waits for it.
    void HoldAndCommitOnceWaitedFor(const QStringList &statements, const QString &waitingFor) {
        tra_ = std::make_unique<fb::Transaction>(*att);
        for (const QString &sql : statements)
            att->execute(sql, {}, tra_.get());
        committer_ = std::thread([this, waitingFor] {
            while (!Waiting(waitingFor))
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            tra_->commit();
        });
    }
    void Join() {
        if (committer_.joinable())
            committer_.join();
    }
    std::unique_ptr<fb::Attachment> att;

private:
    bool Waiting(const QString &start) {
        const fb::Result r = watcher_->execute(
            QStringLiteral("select count(*) from mon$statements where mon$state = 1 and mon$sql_text starting with ?"),
            {start});
        return !r.rows.isEmpty() && r.rows[0][0].toInt() > 0;
    }
    std::unique_ptr<fb::Attachment> watcher_;
    std::unique_ptr<fb::Transaction> tra_;
    std::thread committer_;
};

} // namespace

// An item another workstation adds to the origin while items are being moved
// stays on the origin, once.
TEST(TabMoveItems, AnItemAddedElsewhereDuringTheMove) {
    TestDatabase db;
    ItemsSeed seed(db);
    // The other workstation's confirmation writes the origin's header first:
    // it waits for the move and lands after it, on the origin.
    OtherStation other(db.path());
    closing::MoveHooks hooks{[&] {
        other.Start(
            [](TLogon &l) {
                fb::RetryOnConflict([&] {
                    fb::Transaction tra(l.Connection());
                    l.Connection().execute("update cabmesa set vendedor = 5, hora2 = current_time where mesa = '000005'",
                                           {}, &tra);
                    l.Connection().execute("insert into mesa (mesa, codigo, nomep, quant, valor, vend, cozinha) "
                                           "values ('000005', '30', 'BATATA FRITA', 1, 25, 5, '3')",
                                           {}, &tra);
                    tra.commit();
                });
            },
            QStringLiteral("update cabmesa"));
    }};
    closing::MoveItems(db.conn(), {"000005", "000007", "", "GERENTE", {{seed.soda, 3}, {seed.pizza, 1}}}, hooks);
    other.Join();
    EXPECT_TRUE(other.waited());
    EXPECT_EQ(other.failure(), "");
    EXPECT_EQ(Rows(db), QStringList({"M 000005|30|1|25,00|5|3", "M 000007|10|3|5,00|3|1", "M 000007|11|1|7,50|5|0",
                                     "M 000007|20|1|45,00|3|0", "M 000012|30|0|25,00|5|0",
                                     "A GELO E LIMAO@000007|3", "K 000007|REFRIGERANTE LATA|3", "H 000005|5",
                                     "H 000007|5", "H 000012|5"}));
}

namespace {

// Sources 000001 (waiter 3, two lines, a kitchen row) and 000002 (waiter 5,
// two lines, an advance of 10,00); the target 000009 (waiter 1, one line);
// an advance left pointing at no tab (IDMESA 0).
struct TabsSeed {
    explicit TabsSeed(TestDatabase &db) {
        OrderSeed::Restaurant(db);
        OrderSeed::Tab(db, "000001", 3);
        const int two = OrderSeed::Tab(db, "000002", 5);
        OrderSeed::Tab(db, "000009", 1);
        OrderSeed::Line(db, "000001", "10", "REFRIGERANTE LATA", 1, 5.00, 3);
        OrderSeed::Line(db, "000001", "11", "CERVEJA LATA 350ML", 2, 7.50, 3);
        db.exec("insert into cozinha2 (id, hora, mesa, garcom, caixa, produto, quant) values "
                "(0, '13/12/26 12:00:00', '000001', '3', 7, 'CERVEJA LATA 350ML', 2)");
        OrderSeed::Line(db, "000002", "20", "PIZZA CALABRESA", 1, 45.00, 5);
        OrderSeed::Line(db, "000002", "30", "BATATA FRITA", 1, 25.00, 5);
        OrderSeed::Line(db, "000009", "12", "AGUA MINERAL", 1, 3.00, 1);
        OrderSeed::Advance(db, two, 10.00);
        OrderSeed::Advance(db, 0, 4.00);
    }
};

} // namespace

// One table of cases for moving tabs.
TEST(TabMoveTabs, RowsAfterEachCase) {
    const QStringList bothMoved{"M 000009|10|1|5,00|3|0", "M 000009|11|2|7,50|3|0", "M 000009|12|1|3,00|1|0",
                                "M 000009|20|1|45,00|5|0", "M 000009|30|1|25,00|5|0",
                                "K 000009|CERVEJA LATA 350ML|2", "H 000009|5", "P 000009|10,00", "P |4,00"};
    struct Case {
        const char *what;
        QStringList sources;
        QString target;
        std::optional<MoveRefused::Reason> refused;
        QStringList rows;
        QString motivo, acao;  // the audit row
    } const cases[] = {
        {"two sources", {"000001", "000002", "", "", ""}, "000009", {}, bothMoved,
         "000001 000002 JUNTAR", "Troca Mesa :000001,000002 > 000009"},
        {"sources in later fields", {"", "", "000001", "", "000002"}, "000009", {}, bothMoved,
         "000001 000002 JUNTAR", "Troca Mesa :000001,000002 > 000009"},
        {"only the first", {"000001"}, "000009", {},
         {"M 000002|20|1|45,00|5|0", "M 000002|30|1|25,00|5|0", "M 000009|10|1|5,00|3|0", "M 000009|11|2|7,50|3|0",
          "M 000009|12|1|3,00|1|0", "K 000009|CERVEJA LATA 350ML|2", "H 000002|5", "H 000009|3",
          "P 000002|10,00", "P |4,00"},
         "000001 JUNTARAM", "Troca Mesa :000001 > 000009"},
        {"a later source is the target", {"000001", "000009"}, "000009", MoveRefused::Reason::SameTab, {}, {}, {}},
        {"a later source is not open", {"000001", "000004"}, "000009", MoveRefused::Reason::TabMissing, {}, {}, {}},
        {"a source typed twice", {"000001", "", "000001"}, "000009", MoveRefused::Reason::NamedTwice, {}, {}, {}},
        {"the target is not open", {"000001"}, "000008", MoveRefused::Reason::TargetMissing, {}, {}, {}},
        {"no source", {"", ""}, "000009", MoveRefused::Reason::TabMissing, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestDatabase db;
        TabsSeed seed(db);
        const QStringList before = Rows(db);
        std::optional<MoveRefused::Reason> refused;
        try {
            const closing::TabsMoved moved = closing::MoveTabs(db.conn(), {c.sources, c.target, "JUNTARAM", "ANA"});
            EXPECT_EQ(moved.targetId, db.scalar("select id from cabmesa where mesa = ?", {c.target}).toInt());
        } catch (const MoveRefused &r) {
            refused = r.reason();
        }
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(Rows(db), c.refused ? before : c.rows);
        EXPECT_EQ(Audit(db), c.refused ? QStringList{} : QStringList{"ANA|" + c.motivo + "|7|" + c.acao});
    }
}

// The guests go with their tab. Moved onto a table that has nothing on it
// (opened for the move, or opened and left empty), the tab keeps its header:
// its people, its pre-bill and charges, its customer, its opening, its pre-bill
// time and note, its delivery fee. Moved onto a tab with lines of its own,
// the people are added, the target keeps what it has and takes what it
// lacks (a target without a customer takes the source's), and it stays
// pre-billed only when both tabs were, with the same charges. The target
// takes the waiter of the last source.
TEST(TabMoveTabs, TheHeaderGoesWithTheGuests) {
    // The columns compared, as "COLUMN=value".
    const QString columns = "climesa, status, taxa, couver, cliente, data, hora, hora2, fechado, obs, vendedor, "
                            "delivery, valor";
    const auto header = [&](TestDatabase &db, const QString &label) {
        const fb::Result r = db.query("select " + columns + " from cabmesa where mesa = ?", {label});
        QStringList out;
        if (r.rows.isEmpty())
            return out;
        const QStringList names = columns.split(", ");
        for (int i = 0; i < names.size(); ++i) {
            const QVariant &v = r.rows[0][i];
            out << names[i].toUpper() + "=" +
                       (v.isNull()                          ? QString("null")
                        : v.typeId() == QMetaType::QDate    ? v.toDate().toString("dd/MM")
                        : v.typeId() == QMetaType::QTime    ? v.toTime().toString("HH:mm")
                        : v.typeId() == QMetaType::Double   ? FormatFloat("0.00", v.toDouble())
                                                            : v.toString());
        }
        return out;
    };
    const QDate today = QDate::currentDate();
    const QString day = today.toString("dd/MM"), yesterday = today.addDays(-1).toString("dd/MM");
    // 000060: pre-billed at 21:10 for 4 people with service and cover,
    // customer 55, opened yesterday at 20:00, last item 21:00, waiter 3.
    // 000070: open, 3 people, no charges, opened today at 19:00, waiter 7.
    const auto seed = [&](TestDatabase &db) {
        OrderSeed::Restaurant(db);
        db.exec("insert into clientes (id, codigo, nome) values (55, 55, 'MARIA')");
        db.exec("insert into clientes (id, codigo, nome) values (56, 56, 'JOSE')");
        OrderSeed::Tab(db, "000060", 3, 1, QTime(21, 10), QTime(20, 0));
        db.exec("update cabmesa set climesa = 4, taxa = 'S', couver = 'S', cliente = 55, obs = '4 000060', "
                "data = ?, hora2 = '21:00' where mesa = '000060'",
                {today.addDays(-1)});
        OrderSeed::Line(db, "000060", "20", "PIZZA CALABRESA", 1, 45.00, 3);
        OrderSeed::Tab(db, "000070", 7, 0, {}, QTime(19, 0));
        db.exec("update cabmesa set climesa = 3, hora2 = '22:00' where mesa = '000070'");
        OrderSeed::Line(db, "000070", "10", "REFRIGERANTE LATA", 2, 5.00, 7);
    };
    const QStringList moved{"CLIMESA=4", "STATUS=1", "TAXA=S", "COUVER=S", "CLIENTE=55", "DATA=" + yesterday,
                            "HORA=20:00", "HORA2=21:00", "FECHADO=21:10", "OBS=4 000060", "VENDEDOR=3",
                            "DELIVERY=null", "VALOR=null"};
    const auto with = [](QStringList rows, const QStringList &changes) {
        for (const QString &c : changes)
            for (QString &r : rows)
                if (r.section('=', 0, 0) == c.section('=', 0, 0))
                    r = c;
        return rows;
    };
    struct Case {
        const char *what;
        std::function<void(TestDatabase &)> target;  // makes 000080
        QStringList sources;
        QStringList expected;
    } const cases[] = {
        {"onto a table opened for the move", [](TestDatabase &db) { closing::OpenMoveTarget(db.conn(), "000080"); },
         {"000060"}, moved},
        {"onto a table opened and left empty, people recorded there",
         [](TestDatabase &db) {
             OrderSeed::Tab(db, "000080", 9, {}, {}, QTime(22, 30));
             db.exec("update cabmesa set climesa = 1 where mesa = '000080'");
         },
         {"000060"}, with(moved, {"CLIMESA=5"})},
        {"a delivery tab onto a table opened for the move",
         [](TestDatabase &db) {
             db.exec("update cabmesa set delivery = 7.5, valor = 10 where mesa = '000060'");
             closing::OpenMoveTarget(db.conn(), "000080");
         },
         {"000060"}, with(moved, {"DELIVERY=7,50", "VALOR=10,00"})},
        {"two tabs onto a table opened for the move",
         [](TestDatabase &db) { closing::OpenMoveTarget(db.conn(), "000080"); }, {"000060", "000070"},
         with(moved, {"CLIMESA=7", "STATUS=0", "VENDEDOR=7"})},
        {"onto an open tab with lines",
         [](TestDatabase &db) {
             OrderSeed::Tab(db, "000080", 9, 0, {}, QTime(22, 30));
             db.exec("update cabmesa set climesa = 2, hora2 = '22:40' where mesa = '000080'");
             OrderSeed::Line(db, "000080", "11", "CERVEJA LATA 350ML", 1, 7.50, 9);
         },
         {"000060"},
         {"CLIMESA=6", "STATUS=0", "TAXA=N", "COUVER=N", "CLIENTE=55", "DATA=" + day, "HORA=22:30",
          "HORA2=22:40", "FECHADO=21:10", "OBS=4 000060", "VENDEDOR=3", "DELIVERY=null", "VALOR=null"}},
        {"onto a tab pre-billed with the same charges, of its own customer",
         [](TestDatabase &db) {
             OrderSeed::Tab(db, "000080", 9, 1, QTime(21, 30), QTime(18, 0));
             db.exec("update cabmesa set climesa = 2, taxa = 'S', couver = 'S', cliente = 56, obs = '2 000080' "
                     "where mesa = '000080'");
             OrderSeed::Line(db, "000080", "11", "CERVEJA LATA 350ML", 1, 7.50, 9);
         },
         {"000060"},
         {"CLIMESA=6", "STATUS=1", "TAXA=S", "COUVER=S", "CLIENTE=56", "DATA=" + day, "HORA=18:00",
          "HORA2=21:00", "FECHADO=21:30", "OBS=2 000080", "VENDEDOR=3", "DELIVERY=null", "VALOR=null"}},
        {"onto a tab pre-billed with other charges",
         [](TestDatabase &db) {
             OrderSeed::Tab(db, "000080", 9, 1, QTime(21, 30), QTime(18, 0));
             db.exec("update cabmesa set climesa = 2, taxa = 'N', couver = 'S' where mesa = '000080'");
             OrderSeed::Line(db, "000080", "11", "CERVEJA LATA 350ML", 1, 7.50, 9);
         },
         {"000060"},
         {"CLIMESA=6", "STATUS=0", "TAXA=N", "COUVER=S", "CLIENTE=55", "DATA=" + day, "HORA=18:00",
          "HORA2=21:00", "FECHADO=21:30", "OBS=4 000060", "VENDEDOR=3", "DELIVERY=null", "VALOR=null"}},
        {"an open tab onto a pre-billed one",
         [](TestDatabase &db) {
             OrderSeed::Tab(db, "000080", 9, 1, QTime(21, 30), QTime(18, 0));
             db.exec("update cabmesa set climesa = 2 where mesa = '000080'");
             OrderSeed::Line(db, "000080", "11", "CERVEJA LATA 350ML", 1, 7.50, 9);
         },
         {"000070"},
         {"CLIMESA=5", "STATUS=0", "TAXA=N", "COUVER=N", "CLIENTE=0", "DATA=" + day, "HORA=18:00",
          "HORA2=22:00", "FECHADO=21:30", "OBS=null", "VENDEDOR=7", "DELIVERY=null", "VALOR=null"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestDatabase db;
        seed(db);
        c.target(db);
        closing::MoveTabs(db.conn(), {c.sources, "000080", "", "ANA"});
        EXPECT_EQ(header(db, "000080"), c.expected);
        for (const QString &s : c.sources)
            EXPECT_TRUE(header(db, s).isEmpty()) << s.toStdString();
    }
}

// The road of a tab moved to a new table: people recorded on it ("Qtd
// Pessoas na mesa"), "Troca Cliente  de Mesa" to a table opened on the
// question; the pre-bill and the payment of the new table propose its
// people, and the payment charges their cover.
TEST(TabMoveTabs, TheMovedTabIsBilledForItsPeople) {
    support::SavedGlobals globals;
    TestDatabase db;
    OrderSeed::Restaurant(db);
    db.exec("insert into clientes (id, codigo, nome) values (1, 1, 'CONSUMIDOR')");
    OrderSeed::Tab(db, "000060", 3);
    db.exec("update cabmesa set couver = 'S' where mesa = '000060'");  // as the charges window leaves it
    OrderSeed::Line(db, "000060", "20", "PIZZA CALABRESA", 1, 41.25, 3);
    QStringList setup(23);
    setup[1] = "0";
    setup[2] = "5,00";
    setup[15] = "Nao Imprimir";
    QByteArray bytes;
    for (const QString &l : setup)
        bytes += l.toLatin1() + "\r\n";
    db.root().writeBytes("rizav/setup.INI", bytes);
    ASSERT_EQ(closing::SetPeople("000060", 4), 1);

    support::MessageRecorder messages([](const QString &text) { return text != "Deseja imprimir comprovante ?"; });
    {
        TFormMudaMesa form(nullptr, "000060", "ANA");
        ASSERT_TRUE(support::ShowActive(&form));
        form.Edit2->setText("80");
        ASSERT_TRUE(form.Edit2Exit());
        form.BitBtn1Click();
    }
    EXPECT_EQ(messages.texts(), QStringList({"Mesa não foi aberta, dejesa abrir?", "Deseja imprimir comprovante ?"}));
    ASSERT_EQ(db.scalar("select count(*) from mesa where mesa = '000080'").toInt(), 1);

    {
        TFormFecSimples preBill(nullptr, "000080");
        EXPECT_EQ(preBill.Edit1->text(), "4");
    }
    SelectedCode = "000080";
    TFormFecCom payment;
    payment.Edit27->setText("000080");
    EXPECT_EQ(payment.Edit4->text(), "4");
    EXPECT_EQ(payment.Label19->text().trimmed(), "20,00");
    EXPECT_EQ(payment.Label15->text().trimmed(), "61,25");
}

// A target label longer than the kitchen monitor's tab column (15 on a
// database upgraded from an old one) is refused before anything is written
// when kitchen rows must take it, and accepted when none must.
TEST(TabMoveTabs, TargetLongerThanTheKitchenColumn) {
    TestDatabase db;
    TabsSeed seed(db);
    db.exec("drop trigger cozinha2_bi0");
    db.exec("drop table cozinha2");
    db.exec("create table cozinha2 (id integer not null, hora varchar(20), mesa varchar(15), garcom varchar(10), "
            "quant float, produto varchar(120), compl varchar(38), ok varchar(1), caixa integer, idmesa integer, "
            "grupo integer, impressora varchar(1))");
    db.exec("insert into cozinha2 (id, mesa, produto, quant) values (1, '000001', 'CERVEJA LATA 350ML', 2)");
    const QString varanda = "MESA DA VARANDA 01";
    OrderSeed::Tab(db, varanda, 1);
    const QStringList before = Rows(db);
    try {
        closing::MoveTabs(db.conn(), {{"000001"}, varanda, "", "ANA"});
        ADD_FAILURE() << "moved into a label the kitchen column cannot hold";
    } catch (const MoveRefused &r) {
        EXPECT_EQ(r.reason(), MoveRefused::Reason::LabelTooLong);
        EXPECT_TRUE(r.message().contains("COZINHA2"));
    }
    EXPECT_EQ(Rows(db), before);
    closing::MoveTabs(db.conn(), {{"000002"}, varanda, "", "ANA"});
    EXPECT_EQ(db.scalar("select count(*) from mesa where mesa = ?", {varanda}).toInt(), 2);
}

// An item another workstation is confirming on a source (its header update
// and line written, not yet committed) makes the move wait; it then moves
// with the tab, once, and no line is left under the source's label.
TEST(TabMoveTabs, AnItemConfirmedElsewhereDuringTheMove) {
    TestDatabase db;
    TabsSeed seed(db);
    OtherWorkstation other(db.path());
    other.HoldAndCommitOnceWaitedFor({"update cabmesa set vendedor = 3, hora2 = current_time where mesa = '000002'",
                                      "insert into mesa (mesa, codigo, nomep, quant, valor, vend, cozinha) "
                                      "values ('000002', '12', 'AGUA MINERAL', 2, 3, 3, '0')"},
                                     "select id, vendedor");
    closing::MoveTabs(db.conn(), {{"000001", "000002"}, "000009", "", "ANA"});
    other.Join();
    EXPECT_EQ(db.scalar("select count(*) from mesa where mesa in ('000001', '000002')").toInt(), 0);
    EXPECT_EQ(db.scalar("select count(*) from mesa where mesa = '000009' and codigo = '12' and quant = 2").toInt(), 1);
    EXPECT_EQ(db.scalar("select count(*) from mesa").toInt(), 6);
    EXPECT_EQ(db.scalar("select vendedor from cabmesa where mesa = '000009'").toInt(), 3);
}

// A target opened from the move windows: customer 1, no charges, opened now.
TEST(TabMoves, OpeningTheTarget) {
    TestDatabase db;
    OrderSeed::Restaurant(db);
    EXPECT_TRUE(closing::OpenMoveTarget(db.conn(), "000044"));
    EXPECT_FALSE(closing::OpenMoveTarget(db.conn(), "000044"));
    const auto r = db.query("select cliente, taxa, couver, data, hora, id from cabmesa where mesa = '000044'").rows;
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][0].toInt(), 1);
    EXPECT_EQ(r[0][1].toString() + r[0][2].toString(), "NN");
    EXPECT_EQ(r[0][3].toDate(), QDate::currentDate());
    EXPECT_FALSE(r[0][4].isNull());
    EXPECT_GT(r[0][5].toInt(), 0);
    EXPECT_EQ(closing::MoveLabel(" 7 "), "000007");
    EXPECT_EQ(closing::MoveLabel("0"), "000000");
    EXPECT_EQ(closing::MoveLabel(" VIP 1 "), "VIP 1");
}

// The move-items window's list: every number column as wide as its values
// need (nothing cut to "50,…"), after the origin's lines are read and after
// a quantity to move is set; the columns still fit the list's width.
TEST(TabMoveItems, WindowListShowsItsNumbersWhole) {
    TestDatabase db;
    support::SavedGlobals globals;
    ItemsSeed seed(db);
    OrderSeed::Line(db, "000005", "40", "RODIZIO DE PIZZA", 1234.5, 1234.5, 3);
    TFormMudMes form(nullptr, "000005");
    ASSERT_TRUE(support::ShowActive(&form));
    form.Edit1Exit();
    ASSERT_EQ(form.Origem->rowCount(), 4);
    const QAbstractItemView *view = form.DBGrid1;  // what each column's values need
    const auto expectWhole = [&] {
        int total = 0;
        for (int c = 0; c < form.Origem->columnCount(); ++c) {
            if (form.DBGrid1->isColumnHidden(c))
                continue;
            total += form.DBGrid1->columnWidth(c);
            if (c == 1 || c == 3 || c == 4) {
                EXPECT_GE(form.DBGrid1->columnWidth(c), view->sizeHintForColumn(c)) << c;
            }
        }
        EXPECT_LE(total, form.DBGrid1->viewport()->width());
    };
    expectWhole();
    form.SetQuantityToMove(3, "1234,5");
    expectWhole();
}

// The tickets, as they reach the port of "Informa porta" (portas.INI line 1);
// a ticket that cannot be printed is reported and offered again, and the move
// stays stored.
class TabMoveTicket : public slips::SlipTest {
protected:
    TabMoveTicket() {
        CompanyName = "PIZZARIA BELLA";
        CompanyAddress = "RUA DAS FLORES, 10";
        CompanyCity = "SANTOS";
        CompanyState = "SP";
    }
};

TEST_F(TabMoveTicket, ItemsTicketWeighsByTheQuantityMoved) {
    ItemsSeed seed(db);
    closing::MoveItemsInput in{"000005", "000007", "CLIENTE MUDOU", "GERENTE", {{seed.soda, 2}, {seed.pizza, 0.5}}};
    const closing::ItemsMoved moved = closing::MoveItems(db.conn(), in);
    const QStringList expected{"******      TROCA DE MESA      ******",
                               "PIZZARIA BELLA",
                               "RUA DAS FLORES, 10",
                               "SANTOS  -  SP",
                               "--------------------------------------",
                               "Mesa :000005",
                               "Garcom :",
                               "Observacao:",
                               " CLIENTE MUDOU",
                               "--------------------------------------",
                               "****  Transferido da MESA :000007****",
                               "2 REFRIGERANTE LATA      5,00  10,00",
                               "0,5 PIZZA CALABRESA       45,00  22,50",
                               "--------------------------------------",
                               "Total                           32,50"};
    EXPECT_EQ(closing::MoveItemsTicket(in, moved), expected);

    // The first attempt meets a port that cannot be opened; asked again, the
    // ticket goes out whole.
    db.root().writeBytes("rizav/portas.INI", slips::Crlf({out.filePath("lpt0"), out.filePath("nada/caixa.prn")}));
    int asked = 0;
    support::MessageRecorder messages([&](const QString &text) {
        if (text == "Deseja imprimir comprovante ?" && ++asked == 2)
            db.root().writeBytes("rizav/portas.INI", slips::Crlf({out.filePath("lpt0"), port()}));
        return true;
    });
    closing::OfferMoveTicket(expected, closing::MoveKind::Items, nullptr);
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(messages.seen.size(), 3u) << messages.texts().join('|').toStdString();
    EXPECT_EQ(slips::PortLines(port()), expected);
    EXPECT_EQ(db.scalar("select count(*) from mesa where mesa = '000007'").toInt(), 3);
}

// The ticket of a tabs move: the head, "Mesa :" with the five source
// fields, the reason and the target; no waiter's line. Typed into the window
// by keys and printed, the port gets it byte for byte.
TEST_F(TabMoveTicket, TabsTicketLineForLine) {
    TabsSeed seed(db);
    const QStringList expected{"******      TROCA DE MESA      ******",
                               "PIZZARIA BELLA",
                               "RUA DAS FLORES, 10",
                               "SANTOS  -  SP",
                               "--------------------------------------",
                               "Mesa :000001  000002  ",
                               "Observacao:",
                               " ANIVERSARIO",
                               "--------------------------------------",
                               "****  Transferido da MESA :000009****"};
    EXPECT_EQ(closing::MoveTabsTicket({{"000001", "", "000002", "", ""}, "000009", "ANIVERSARIO", "ANA"}), expected);

    support::MessageRecorder messages;  // "Deseja imprimir comprovante ?": Sim
    TFormMudaMesa window(nullptr, "000001", "ANA");
    ASSERT_TRUE(support::ShowActive(&window));
    window.Edit1->setFocus(Qt::OtherFocusReason);
    for (const char *typed : {"", "", "2", "", "", "9", "aniversario"}) {
        QWidget *field = window.focusWidget();
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
    }
    ASSERT_EQ(window.focusWidget(), window.BitBtn1);
    QTest::keyClick(window.BitBtn1, Qt::Key_Return);
    EXPECT_EQ(messages.texts(), QStringList{"Deseja imprimir comprovante ?"});
    EXPECT_FALSE(window.isVisible());
    QByteArray bytes;
    for (const QString &line : expected)
        bytes += line.toLatin1() + "\r\n";
    QFile printed(port());
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_EQ(printed.readAll(), bytes);
    EXPECT_EQ(db.scalar("select count(*) from mesa where mesa = '000009'").toInt(), 5);
}

// Through the order screen: the audit names the supervisor of this command's
// prompt, or the logged-in operator when the options waive the prompt, never
// a name left from an earlier prompt.
class TabMoveCommand : public rules::ScreenTest {};

TEST_F(TabMoveCommand, TheAuditNamesWhoAuthorised) {
    ItemsSeed seed(db);
    support::InsertUser(db, "GERENTE", HashPassword("ger"), "N", 4096);
    support::InsertUser(db, "CAIXA", HashPassword("cx"), "N", 0);
    OperatorName = "OPERADOR";
    AuthoriserName = "ANTIGO";  // left from an earlier prompt
    Open();
    form->Edit1->setText("000005");
    const auto move = [&](double quantity) {
        return support::WhenShown<TFormMudMes>([=](TFormMudMes *f) {
            f->Edit1Exit();  // leaving the origin field loads its lines
            f->Edit2->setText("000007");
            f->SetQuantityToMove(0, FormatFloat("0.###", quantity));
            f->BitBtn1Click();
        });
    };
    support::MessageRecorder messages([](const QString &text) { return text != "Deseja imprimir comprovante ?"; });

    auto refused = rules::AnswerPrompt("CAIXA", "cx");
    form->PressCommand("Transferência Produtos");
    EXPECT_TRUE(refused->handled);
    EXPECT_EQ(messages.texts().last(), "|    Acesso não autorizado...     |");

    auto prompt = rules::AnswerPrompt("GERENTE", "ger");
    auto first = move(1);
    form->PressCommand("Transferência Produtos");
    EXPECT_TRUE(prompt->handled && first->handled);

    OrderSeed::Options(db, 0, 4);  // " Transferir produtos" needs no password
    OptionMaskB = 4;
    AuthoriserName = "ANTIGO";
    auto second = move(1);
    form->PressCommand("Transferência Produtos");
    EXPECT_TRUE(second->handled);
    EXPECT_EQ(db.scalar("select operador from log order by id").toString(), "GERENTE");
    EXPECT_EQ(Audit(db).size(), 2);
    EXPECT_EQ(Audit(db).last().section('|', 0, 0), "OPERADOR");
    EXPECT_EQ(db.scalar("select quant from mesa where id = ?", {seed.soda}).toDouble(), 1.0);
}

// "Troca Cliente  de Mesa" with its own waiver (option bit 8): no prompt, and
// the audit names the logged-in operator, not the name of an earlier prompt.
TEST_F(TabMoveCommand, MovingTabsWithoutPrompt) {
    TabsSeed seed(db);
    OperatorName = "OPERADOR";
    OrderSeed::Options(db, 0, 8);  // " Trocar mesa" needs no password
    Open();
    ASSERT_EQ(OptionMaskB, 8);
    form->Edit1->setText("000001");
    AuthoriserName = "ANTIGO";
    support::MessageRecorder messages([](const QString &text) { return text != "Deseja imprimir comprovante ?"; });
    auto window = support::WhenShown<TFormMudaMesa>([](TFormMudaMesa *f) {
        f->Edit4->setText("2");
        f->Edit2->setText("9");
        f->BitBtn1Click();
    });
    form->PressCommand("Troca Cliente  de Mesa");
    EXPECT_TRUE(window->handled);
    EXPECT_EQ(messages.texts(), QStringList{"Deseja imprimir comprovante ?"});
    EXPECT_EQ(Audit(db), QStringList{"OPERADOR|000001 000002|7|Troca Mesa :000001,000002 > 000009"});
    EXPECT_EQ(db.scalar("select count(*) from cabmesa").toInt(), 1);
}

// Two workstations open the same target at once: one that committed its
// opening while this one waited leaves the tab open for both; one whose
// opening is still under way when this one's wait runs out is told in the
// window's words, never in the database's, and nothing is written here.
TEST(TabMoves, ATargetAnotherWorkstationIsOpening) {
    const QString open = QStringLiteral(
        "insert into cabmesa (id, mesa, cliente, taxa, couver) values (gen_id(cabmesa, 1), '000044', 1, 'N', 'N')");
    {
        SCOPED_TRACE("opened elsewhere while this one waited");
        TestDatabase db;
        OrderSeed::Restaurant(db);
        OtherWorkstation other(db.path());
        other.HoldAndCommitOnceWaitedFor({open}, QStringLiteral("insert into cabmesa"));
        EXPECT_FALSE(closing::OpenMoveTarget(db.conn(), "000044"));
        other.Join();
        EXPECT_EQ(db.query("select count(*) from cabmesa where mesa = '000044'").rows[0][0].toInt(), 1);
    }
    {
        SCOPED_TRACE("still being opened elsewhere when the wait runs out");
        TestDatabase db;
        OrderSeed::Restaurant(db);
        OtherWorkstation other(db.path());
        fb::Transaction held(*other.att);
        other.att->execute(open, {}, &held);
        db.conn().setLockTimeout(1);
        try {
            closing::OpenMoveTarget(db.conn(), "000044");
            ADD_FAILURE() << "opened a tab another workstation is opening";
        } catch (const closing::MoveRefused &e) {
            EXPECT_EQ(e.reason(), closing::MoveRefused::Reason::Busy);
            EXPECT_EQ(e.message(), "A mesa destino está sendo aberta em outro terminal. Nada foi transferido; "
                                   "tente de novo em instantes.");
        }
        held.rollback();
        EXPECT_EQ(db.query("select count(*) from cabmesa where mesa = '000044'").rows[0][0].toInt(), 0);
    }
}

// The order screen with the item removal window recorded instead of shown.
class RemovalRecordingBalcao : public TFormBalcao {
public:
    QStringList removal;

protected:
    void ShowItemRemoval(const QString &label, const QString &value, const QString &name) override {
        removal = QStringList{label, value.trimmed(), name};
    }
};

// After either move the order screen shows one tab whole - the target after
// "Troca Cliente  de Mesa", the tab the user was on after "Transferência
// Produtos", after "Troca Cliente  de Mesa" given up without a move and after
// "Atualiza Tablet" while the shared header query was left on another tab by
// the table map's refresh - whether that tab was picked on the map (not the
// first tab) or typed: the header, the tab field, the waiter, the customer,
// the lines, the total and the opening time all of that tab. The next item
// confirmed goes to the tab the header names, and F5 pre-bills it. Picking the
// tab already leaves nothing of the first tab behind: its customer, and the
// line "Excluir Item" offers, are those of the tab picked.
TEST(TabMoveScreen, ShowsTheTabTheMoveLeaves) {
    enum class Road { MapClick, Typed };
    enum class Move { Tabs, Items, TabsGivenUp, TabsClosed, Refresh };
    struct Case {
        const char *what;
        Move move;
        QString secondSource;   // tabs only
        QString target;         // as typed
        bool ticket;
        QString shown;          // the tab the screen shows afterwards
        QStringList lines;      // its lines, code x quantity
        QString waiter, total, openedAt;
    } const cases[] = {
        {"tabs onto a new table", Move::Tabs, "", "50", false, "000050", {"30x1", "12x2"}, "5", "31,00", ""},
        {"tabs onto a table open, with ticket", Move::Tabs, "", "30", true, "000030", {"120x1", "30x1", "12x2"},
         "5", "39,00", "12:30:00"},
        {"two tabs onto a new table, with ticket", Move::Tabs, "40", "50", true, "000050",
         {"30x1", "12x2", "11x1"}, "1", "38,50", ""},
        {"two tabs onto a table open", Move::Tabs, "40", "30", false, "000030",
         {"120x1", "30x1", "12x2", "11x1"}, "1", "46,50", "12:30:00"},
        {"an item onto a table open", Move::Items, "", "30", false, "000020", {"12x2"}, "5", "6,00", "11:00:00"},
        {"an item onto a new table, with ticket", Move::Items, "", "50", true, "000020", {"12x2"}, "5", "6,00",
         "11:00:00"},
        {"tabs window left by Retornar", Move::TabsGivenUp, "", "", false, "000020", {"30x1", "12x2"}, "5",
         "31,00", "11:00:00"},
        {"tabs window closed", Move::TabsClosed, "", "", false, "000020", {"30x1", "12x2"}, "5", "31,00",
         "11:00:00"},
        {"Atualiza Tablet", Move::Refresh, "", "", false, "000020", {"30x1", "12x2"}, "5", "31,00", "11:00:00"},
    };
    for (const Road road : {Road::MapClick, Road::Typed}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(road == Road::MapClick ? "map click, " : "typed, ") + c.what);
            support::SavedGlobals globals;
            TestDatabase db;
            OrderSeed::Restaurant(db);
            OrderSeed::Options(db, 0, 1 | 4 | 8);  // item removal and both moves without a password
            support::AddProducts(db, {{"000123", "FILE DE FRANGO", 25.00, 0, "2"}});
            OrderSeed::Tab(db, "000010", 3, {}, {}, QTime(10, 0));
            OrderSeed::Tab(db, "000030", 3, {}, {}, QTime(12, 30));
            OrderSeed::Tab(db, "000020", 5, {}, {}, QTime(11, 0));
            OrderSeed::Tab(db, "000040", 1, {}, {}, QTime(11, 30));
            OrderSeed::Line(db, "000010", "10", "REFRIGERANTE LATA", 2, 5.00, 3);
            OrderSeed::Line(db, "000030", "120", "SUCO DE LARANJA", 1, 8.00, 3);
            OrderSeed::Line(db, "000020", "30", "BATATA FRITA", 1, 25.00, 5);
            OrderSeed::Line(db, "000020", "12", "AGUA MINERAL", 2, 3.00, 5);
            OrderSeed::Line(db, "000040", "11", "CERVEJA LATA 350ML", 1, 7.50, 1);
            db.exec("insert into clientes (id, codigo, nome) values (1, 1, 'CONSUMIDOR')");
            db.exec("insert into clientes (id, codigo, nome) values (2, 2, 'ANA')");
            db.exec("insert into clientes (id, codigo, nome) values (3, 3, 'BRUNO')");
            db.exec("update cabmesa set cliente = 2 where mesa = '000010'");
            db.exec("insert into clientes (id, codigo, nome) values (4, 4, 'CARLA')");
            db.exec("update cabmesa set cliente = 3 where mesa = '000020'");
            db.exec("update cabmesa set cliente = 4 where mesa = '000030'");
            // The move tickets go nowhere; the pre-bill is not printed.
            db.root().writeBytes("rizav/setup.INI", QByteArray("\r\n").repeated(15) + "Nao Imprimir\r\n");
            LoginRights = CurrentRights = 32;  // " Função de Caixa/Fechar venda"

            support::MessageRecorder messages(
                [&](const QString &text) { return text != "Deseja imprimir comprovante ?" || c.ticket; });
            RemovalRecordingBalcao form;
            support::StartOrderScreen(&form);
            const auto settle = [&] { support::Settle(&form); };
            if (road == Road::MapClick) {
                TMapaMesas *map = form.TouchTableButtons;
                int button = 0;
                while (button < TMapaMesas::kButtons && map->Hint(button) != "000020")
                    ++button;
                ASSERT_LT(button, TMapaMesas::kButtons);
                ASSERT_GT(button, 0) << "tab 000020 is the first tab";
                support::Click(map->Button(button));
            } else {
                form.Edit1->setFocus();
                settle();
                form.Edit1->clear();
                QTest::keyClicks(form.Edit1, "20");
                QTest::keyClick(form.Edit1, Qt::Key_Return);
            }
            settle();
            ASSERT_EQ(form.Label87->text(), "000020");
            ASSERT_EQ(form.Edit1->text(), "000020");
            EXPECT_EQ(form.TabCustomerName(), "BRUNO");
            support::Click(form.SpeedButton21);
            settle();
            EXPECT_EQ(form.removal, QStringList({"000020", "3,00", "AGUA MINERAL"}));

            // Each field typed in turn, Enter after each.
            const auto typeAlong = [](QWidget *window, const QStringList &texts) {
                for (const QString &typed : texts) {
                    // A question just answered gives the keyboard back.
                    ASSERT_TRUE(support::WaitGivenBack(window));
                    QWidget *field = window->focusWidget();
                    QTest::keyClicks(field, typed);
                    QTest::keyClick(field, Qt::Key_Return);
                }
            };
            std::shared_ptr<support::Expectation> window;
            if (c.move == Move::Tabs) {
                window = support::WhenShown<TFormMudaMesa>([&](TFormMudaMesa *f) {
                    typeAlong(f, {"", c.secondSource, "", "", "", c.target, "JUNTARAM"});
                    ASSERT_EQ(f->focusWidget(), f->BitBtn1);
                    ASSERT_TRUE(support::WaitGivenBack(f));
                    QTest::keyClick(f->BitBtn1, Qt::Key_Return);
                });
                form.ClickCommand("Troca Cliente  de Mesa");
            } else if (c.move == Move::TabsGivenUp || c.move == Move::TabsClosed) {
                window = support::WhenShown<TFormMudaMesa>([&](TFormMudaMesa *f) {
                    ASSERT_TRUE(support::WaitGivenBack(f));
                    if (c.move == Move::TabsGivenUp)
                        support::Click(f->BitBtn4);
                    else
                        f->close();
                });
                form.ClickCommand("Troca Cliente  de Mesa");
            } else if (c.move == Move::Refresh) {
                // The map's refresh leaves the shared header query on the
                // first tab; the refresh shows the tab in the tab field.
                form.BitBtn24Click();
                ASSERT_EQ(Logon()->CabMesa->FieldByName("MESA").AsString(), "000010");
                window = std::make_shared<support::Expectation>();
                window->handled = form.ClickCommand("Atualiza Tablet");
            } else {
                window = support::WhenShown<TFormMudMes>([&](TFormMudMes *f) {
                    typeAlong(f, {"", c.target});
                    ASSERT_EQ(f->focusWidget(), f->DBGrid1);
                    auto quantity = support::WhenShown<QInputDialog>([&](QInputDialog *box) {
                        typeAlong(box, {"1"});
                    });
                    const QRect cell = f->DBGrid1->visualRect(f->DBGrid1->model()->index(0, 0));
                    QTest::mouseClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
                    QTest::mouseDClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
                    ASSERT_TRUE(quantity->handled);
                    support::Click(f->Edit3);
                    typeAlong(f, {"PEDIU"});
                    ASSERT_EQ(f->focusWidget(), f->BitBtn1);
                    ASSERT_TRUE(support::WaitGivenBack(f));
                    QTest::keyClick(f->BitBtn1, Qt::Key_Return);
                });
                form.ClickCommand("Transferência Produtos");
            }
            // The move's windows closed (its ticket's question, the window),
            // the order screen has the keyboard again: what is typed next
            // goes there.
            ASSERT_TRUE(support::WaitGivenBack(&form)) << messages.texts().join('|').toStdString();
            settle();
            ASSERT_TRUE(window->handled) << messages.texts().join('|').toStdString();
            ASSERT_FALSE(support::TestFailed()) << messages.texts().join("|").toStdString();

            // The tab shown, whole.
            EXPECT_EQ(form.Label87->text(), c.shown);
            EXPECT_EQ(form.Edit1->text(), c.shown);
            EXPECT_EQ(form.Edit2->text(), c.waiter);
            EXPECT_EQ(form.TabCustomerName(),
                      db.scalar("select cl.nome from cabmesa me join clientes cl on cl.codigo = me.cliente "
                                "where me.mesa = ?",
                                {c.shown})
                          .toString());
            EXPECT_EQ(form.Edit7->text(),
                      db.scalar("select cliente from cabmesa where mesa = ?", {c.shown}).toString());
            QStringList lines;
            for (const orders::TabLine &l : form.QTabMesa)
                lines << l.CODIGO + "x" + Num(l.QTDE);
            EXPECT_EQ(lines, c.lines);
            EXPECT_EQ(form.Label5->text().trimmed(), c.total);
            const QString openedAt = c.openedAt.isEmpty()
                                         ? db.scalar("select hora from cabmesa where mesa = ?", {c.shown})
                                               .toTime()
                                               .toString("HH:mm:ss")
                                         : c.openedAt;
            EXPECT_EQ(form.Label4->text(), " Abertura: " + openedAt);
            EXPECT_EQ(form.Label62->text(),
                      "Garcom " + c.waiter + " / " +
                          db.scalar("select nome from vendedor where codigo = ?", {c.waiter}).toString());
            EXPECT_EQ(form.focusWidget(), form.Edit1);

            // The next item: on to the code field, the code, Enter, F2.
            support::BlindTypist typist(QStringLiteral("\r\r123\r"));
            ASSERT_TRUE(typist.Finish());
            settle();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
            settle();
            EXPECT_EQ(db.scalar("select first 1 mesa from mesa where codigo = '000123' order by id desc").toString(),
                      form.Label87->text());
            EXPECT_EQ(form.Label87->text(), c.shown);

            // F5: the pre-bill of that tab.
            QString preBilled;
            auto preBill = support::WhenShown<TFormFecSimples>([&](TFormFecSimples *f) {
                preBilled = f->Edit2->text() + " | " + f->Label24->text();
                f->BitBtn1Click();
            });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
            settle();
            EXPECT_TRUE(preBill->handled);
            EXPECT_EQ(preBilled, c.shown + " | " + c.shown + " - " +
                                     db.scalar("select cl.nome from cabmesa me join clientes cl on "
                                               "cl.codigo = me.cliente where me.mesa = ?",
                                               {c.shown})
                                         .toString());
            EXPECT_EQ(db.scalar("select status from cabmesa where mesa = ?", {c.shown}).toInt(), 1);
            EXPECT_EQ(db.scalar("select coalesce(status, 0) from cabmesa where mesa = '000010'").toInt(), 0);
        }
    }
}

// The tab picked on the map keeps the focus in the tab field, so nothing is
// entered again there: whatever the screen shows next, its customer (the
// name, whole, and the code) is that of the tab it shows, and F5 at once
// names it in the pre-bill's caption - after "Troca Cliente  de Mesa" onto a
// tab of another customer or onto a new tab (the tab moved keeps its customer), and after "Atualiza Tablet" once
// another workstation gave the tab another customer.
TEST(TabMoveScreen, TheCustomerIsTheShownTabs) {
    enum class Step { MoveOnto, Refresh };
    struct Case {
        const char *what;
        Step step;
        QString target;  // as typed
        QString shown, customerCode, customerName;
    } const cases[] = {
        {"moved onto a tab of another customer", Step::MoveOnto, "40", "000040", "4", "CARLA DOS SANTOS SILVA"},
        {"moved onto a new tab", Step::MoveOnto, "50", "000050", "3", "BRUNO VINTE LIMA"},
        {"refreshed after another customer was put on the tab", Step::Refresh, "", "000020", "4",
         "CARLA DOS SANTOS SILVA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        support::SavedGlobals globals;
        TestDatabase db;
        OrderSeed::Restaurant(db);
        OrderSeed::Options(db, 0, 8);  // " Trocar mesa" needs no password
        OrderSeed::Tab(db, "000010", 3);
        OrderSeed::Tab(db, "000020", 5);
        OrderSeed::Tab(db, "000040", 1);
        OrderSeed::Line(db, "000020", "12", "AGUA MINERAL", 2, 3.00, 5);
        OrderSeed::Line(db, "000040", "11", "CERVEJA LATA 350ML", 1, 7.50, 1);
        db.exec("insert into clientes (id, codigo, nome) values (3, 3, 'BRUNO VINTE LIMA')");
        db.exec("insert into clientes (id, codigo, nome) values (4, 4, 'CARLA DOS SANTOS SILVA')");
        db.exec("update cabmesa set cliente = 3 where mesa = '000020'");
        db.exec("update cabmesa set cliente = 4 where mesa = '000040'");
        LoginRights = CurrentRights = 32;  // " Função de Caixa/Fechar venda"

        support::MessageRecorder messages([](const QString &text) { return text != "Deseja imprimir comprovante ?"; });
        TFormBalcao form;
        support::StartOrderScreen(&form);
        TMapaMesas *map = form.TouchTableButtons;
        int button = 0;
        while (button < TMapaMesas::kButtons && map->Hint(button) != "000020")
            ++button;
        ASSERT_LT(button, TMapaMesas::kButtons);
        support::Click(map->Button(button));
        support::Settle(&form);
        ASSERT_EQ(form.Label87->text(), "000020");
        ASSERT_EQ(form.focusWidget(), form.Edit1);
        ASSERT_EQ(form.TabCustomerName(), "BRUNO VINTE LIMA");

        if (c.step == Step::MoveOnto) {
            auto window = support::WhenShown<TFormMudaMesa>([&](TFormMudaMesa *f) {
                f->Edit2->setText(c.target);
                ASSERT_TRUE(f->Edit2Exit());
                f->BitBtn1Click();
            });
            form.ClickCommand("Troca Cliente  de Mesa");
            ASSERT_TRUE(window->handled) << messages.texts().join('|').toStdString();
        } else {
            db.exec("update cabmesa set cliente = 4 where mesa = '000020'");
            ASSERT_TRUE(form.ClickCommand("Atualiza Tablet"));
        }
        support::Settle(&form);
        ASSERT_EQ(form.Label87->text(), c.shown);
        EXPECT_EQ(form.TabCustomerName(), c.customerName);
        EXPECT_EQ(form.Edit7->text(), c.customerCode);

        QString caption;
        auto preBill = support::WhenShown<TFormFecSimples>([&](TFormFecSimples *f) {
            caption = f->Label24->text();
            f->reject();
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        support::Settle(&form);
        EXPECT_TRUE(preBill->handled);
        EXPECT_EQ(caption, c.shown + " - " + c.customerName);
    }
}
