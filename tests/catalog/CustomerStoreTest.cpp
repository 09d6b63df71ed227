/*
 * Exercises the catalog customer functions directly against test databases. Deletion is refused
 * for the walk-in customer (code 1, present in every fresh database) and for any customer with
 * history. Inserts are refused for a taken code, and updates for a row that is gone. Codes drawn
 * from two connections at once never collide. CustomerSearch matches the beginning of a field
 * before anywhere in it, caps its list and remembers a miss while the text grows. UpgradeSchema
 * replaces narrow indexes and adds nothing when run again.
 */
#include "catalog/CustomerStore.h"
#include "shell/SchemaUpgrade.h"
#include "support/TestDatabase.h"

#include <QStringList>
#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <thread>

using catalog::CustomerRefused;
using catalog::CustomerSearch;

namespace {

// Phone and address default to an empty QVariant; the empty-phone search case shows such customers
// as having no phone.
void AddCustomer(TestDatabase &db, qint64 code, const QVariant &name, const QVariant &phone = {},
                 const QVariant &address = {}) {
    db.exec(QStringLiteral("insert into CLIENTES (ID, CODIGO, NOME, FONE, ENDERECO) values (GEN_ID(CLIENTE, 1), ?, ?, ?, ?)"),
            {code, name, phone, address});
}

// Counts the rows holding a code, to check whether a delete or a refused insert changed the table.
int CountCode(TestDatabase &db, qint64 code) {
    return db.scalar(QStringLiteral("select count(*) from CLIENTES where CODIGO = ?"), {code}).toInt();
}

// The names found; the search window's list holds the same customers.
QStringList Names(const CustomerSearch::Found &found) {
    // Checks that the parsed customers and the raw rows' NOME column agree in content and order,
    // then returns the names.
    QStringList out, listed;
    for (const catalog::FoundCustomer &c : found.customers)
        out << c.nome;
    const int c = found.rows.columnIndex(QStringLiteral("NOME"));
    for (const auto &row : found.rows.rows)
        listed << row[c].toString();
    EXPECT_EQ(listed, out);
    return out;
}

// Parameters for a separate attachment to the same database file with the DBA password, so each
// thread connects as another workstation would.
fb::ConnectParams OtherWorkstation(TestDatabase &db) {
    fb::ConnectParams p;
    p.database = db.path();
    p.password = TLogon::DbaPassword();
    return p;
}

} // namespace

// Each case uses a fresh database holding customer 2 plus at most one history row;
// CustomerHasHistory must agree with the outcome of the delete, and a refusal throws
// CustomerRefused with a fixed message and leaves the row in place.
TEST(CustomerStore, DeleteIsRefusedForTheWalkInCustomerAndForHistory) {
    struct Case {
        const char *label;
        const char *history;  // a row naming customer 2, or null
        bool deleted;
    };
    const Case cases[] = {
        {"no history", nullptr, true},
        {"a receivable", "insert into RECARQ (ID, CODIGO, VALOR) values (GEN_ID(RECARQ, 1), 2, 10)", false},
        {"an open tab", "insert into CABMESA (ID, MESA, CLIENTE) values (GEN_ID(CABMESA, 1), '000005', 2)", false},
        {"a stock row of a sale", "insert into ESTFIC (ID, CODIGO, CLIENTE) values (GEN_ID(ESTFIC, 1), '7', 2)", false},
        {"a delivery", "insert into DELIVERE (ID, CODIGO) values (GEN_ID(DELIVERE, 1), 2)", false},
        {"another customer's history", "insert into RECARQ (ID, CODIGO, VALOR) values (GEN_ID(RECARQ, 1), 3, 1)", true},
        // No writer fills FATURA.CODCLIENTE; the sale's customer is in its stock rows.
        {"a sale header alone", "insert into FATURA (ID, NOTA, CODCLIENTE) values (GEN_ID(FATURA, 1), 1, 2)", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TestDatabase db;
        AddCustomer(db, 2, "ANA");
        if (c.history)
            db.exec(QString::fromLatin1(c.history));
        const int id = db.scalar(QStringLiteral("select ID from CLIENTES where CODIGO = 2")).toInt();
        EXPECT_EQ(catalog::CustomerHasHistory(db.conn(), 2), !c.deleted);
        try {
            catalog::DeleteCustomer(db.conn(), id, 2);
            EXPECT_TRUE(c.deleted);
        } catch (const CustomerRefused &r) {
            EXPECT_FALSE(c.deleted);
            EXPECT_EQ(r.message(), "Este cliente tem vendas, contas, comandas ou entregas registradas\n"
                                   "e não pode ser excluído.");
        }
        EXPECT_EQ(CountCode(db, 2), c.deleted ? 0 : 1);
    }

    // A fresh database already holds customer code 1; deleting it is refused with its own message
    // even though it has no history.
    TestDatabase db;
    const int walkIn = db.scalar(QStringLiteral("select ID from CLIENTES where CODIGO = 1")).toInt();
    try {
        catalog::DeleteCustomer(db.conn(), walkIn, 1);
        ADD_FAILURE() << "the walk-in customer was deleted";
    } catch (const CustomerRefused &r) {
        EXPECT_EQ(r.message(), "Cliente Consumidor não excluir");
    }
    EXPECT_EQ(CountCode(db, 1), 1);
}

// Code 7 is taken by ANA, so the insert is refused with the padded code and the count stays 1;
// code 8 then succeeds, and its limit of 150050 cents reads back exactly.
TEST(CustomerStore, SavesAreRefusedForATakenCodeAndAGoneCustomer) {
    TestDatabase db;
    AddCustomer(db, 7, "ANA");
    catalog::NewCustomer typed;
    typed.code = 7;
    typed.data.nome = QStringLiteral("OUTRA");
    try {
        catalog::InsertCustomer(db.conn(), typed);
        ADD_FAILURE() << "a second customer 7";
    } catch (const CustomerRefused &r) {
        EXPECT_EQ(r.message(), "Já existe um cliente com o código 000007.\nNada foi gravado.");
    }
    EXPECT_EQ(CountCode(db, 7), 1);

    typed.code = 8;
    typed.data.limite = Money::fromCents(150050);
    const catalog::SavedCustomer saved = catalog::InsertCustomer(db.conn(), typed);
    EXPECT_EQ(saved.code, 8);
    const auto read = catalog::ReadCustomer(db.conn(), saved.id);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->data.nome, "OUTRA");
    EXPECT_EQ(read->data.limite, Money::fromCents(150050));
    EXPECT_FALSE(read->data.fidelidade);  // null stays null
    EXPECT_TRUE(read->data.fone.isEmpty());

    // The row is deleted behind the store's back; the update, with only the name marked as
    // changed, must then be refused with a message instead of passing.
    db.exec(QStringLiteral("delete from CLIENTES where ID = ?"), {saved.id});
    catalog::CustomerFields changed;
    changed.set(catalog::FieldIndex(catalog::CustomerField::Nome));
    try {
        catalog::UpdateCustomer(db.conn(), saved.id, typed.data, typed.data, changed);
        ADD_FAILURE() << "an update of nothing";
    } catch (const CustomerRefused &r) {
        EXPECT_EQ(r.message(), "Este cliente não existe mais: foi excluído em outra estação.\nNada foi gravado.");
    }
}

// Setting the generator to 3 makes its next values 4, 5 and so on, and customer 5 already exists;
// the two threads draw 25 codes each, and all 50 must differ, skip 5 and leave no code used twice
// in CLIENTES.
TEST(CustomerStore, TwoWorkstationsDrawingCodesGetDifferentOnes) {
    TestDatabase db;
    // A customer typed by hand sits where the generator will come.
    AddCustomer(db, 5, "DIGITADO");
    db.exec(QStringLiteral("set generator CLIENTE to 3"));

    constexpr int kEach = 25;
    std::vector<qint64> codes[2];
    // An exception thrown in a worker cannot reach the test thread, so any exception sets this
    // flag, which is checked after the join.
    std::atomic<bool> failed{false};
    std::vector<std::thread> workers;
    for (int k = 0; k < 2; ++k) {
        workers.emplace_back([&, k] {
            try {
                auto att = fb::Attachment::Connect(OtherWorkstation(db));
                for (int i = 0; i < kEach; ++i) {
                    // Each draw and its insert share one transaction, committed before the next
                    // draw, so each code is stored before the other thread can draw again.
                    fb::Transaction tra(*att);
                    const qint64 code = catalog::DrawCustomerCode(*att, &tra);
                    att->execute(QStringLiteral("insert into CLIENTES (ID, CODIGO, NOME) values (?, ?, 'X')"),
                                 {code, code}, &tra);
                    tra.commit();
                    codes[k].push_back(code);
                }
            } catch (const std::exception &) {
                failed = true;
            }
        });
    }
    for (std::thread &t : workers)
        t.join();
    ASSERT_FALSE(failed);
    std::set<qint64> all(codes[0].begin(), codes[0].end());
    all.insert(codes[1].begin(), codes[1].end());
    EXPECT_EQ(all.size(), size_t(2 * kEach));
    EXPECT_EQ(all.count(5), 0u);  // the typed code is passed over
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from (select CODIGO from CLIENTES group by CODIGO"
                                       " having count(*) > 1)")).toInt(),
              0);
}

// By name, "MARIA" matches only names that begin with it, MARIA JOSE and MARIANA, so ANA MARIA is
// left out; only when no name begins with the text does the search match anywhere and set
// anywhere. The % and _ characters act as wildcards, the address is always matched anywhere, and
// an empty text lists only customers whose field is filled.
TEST(CustomerStore, SearchTriesTheBeginningFirstThenAnywhere) {
    TestDatabase db;
    AddCustomer(db, 2, "ANA MARIA", "(13) 3333-1111", "RUA DAS FLORES");
    AddCustomer(db, 3, "MARIANA", "3322", "AV MARIA");
    AddCustomer(db, 4, "MARIA JOSE", {}, "RUA B");
    AddCustomer(db, 5, "JOSE_MARIA", "99", {});
    CustomerSearch search;
    using By = CustomerSearch::By;

    struct Case {
        const char *label;
        By by;
        QString text;
        QStringList names;
        bool anywhere;
    };
    const Case cases[] = {
        {"names beginning with the text, in name order", By::Name, "MARIA", {"MARIA JOSE", "MARIANA"}, false},
        {"only the beginning when some begin with it", By::Name, "JOSE", {"JOSE_MARIA"}, false},
        {"anywhere when none begins with it", By::Name, "NA M", {"ANA MARIA"}, true},
        {"a wildcard asks for anywhere", By::Name, "%MARIA", {"ANA MARIA", "JOSE_MARIA", "MARIA JOSE", "MARIANA"},
         true},
        {"an underscore is a wildcard", By::Name, "E_M", {"JOSE_MARIA"}, true},
        {"phones beginning with the text", By::Phone, "33", {"MARIANA"}, false},
        {"phones holding it", By::Phone, "1111", {"ANA MARIA"}, true},
        {"the address is searched anywhere", By::Address, "MARIA", {"MARIANA"}, true},
        {"the empty text lists the filled fields", By::Phone, "", {"ANA MARIA", "MARIANA", "JOSE_MARIA"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const CustomerSearch::Found found = search.Find(db.conn(), c.by, c.text);
        EXPECT_EQ(Names(found), c.names);
        EXPECT_EQ(found.anywhere, c.anywhere);
    }
    // First lists every customer by name, including the walk-in CONSUMIDOR.
    EXPECT_EQ(Names(search.First(db.conn(), By::Name)), (QStringList{"ANA MARIA", "CONSUMIDOR", "JOSE_MARIA", "MARIA JOSE",
                                                          "MARIANA"}));
}

// 90 customers, JOSE 00 to JOSE 89, get codes 10 to 99; the list stops at JOSE 77, that is, at 78
// rows, and begins with code 10.
TEST(CustomerSearch, AMissIsRememberedWhileTheTextGrowsAndTheListStopsAt78) {
    TestDatabase db;
    for (int i = 0; i < 90; ++i)
        AddCustomer(db, 10 + i, QStringLiteral("JOSE %1").arg(i, 2, 10, QLatin1Char('0')));
    CustomerSearch search;
    using By = CustomerSearch::By;
    const auto all = search.Find(db.conn(), By::Name, "JOSE");
    ASSERT_EQ(all.customers.size(), CustomerSearch::kMaxRows);
    EXPECT_EQ(Names(all).last(), "JOSE 77");
    EXPECT_EQ(all.customers.first().code, std::optional<qint64>(10));

    // "PED" finds nothing, so it runs a query (asked) and the miss is remembered; "PEDR" extends
    // that text and is not queried, so it returns nothing even though PEDRO was added.
    EXPECT_TRUE(search.Find(db.conn(), By::Name, "PED").asked);
    AddCustomer(db, 200, "PEDRO");
    const auto typingOn = search.Find(db.conn(), By::Name, "PEDR");
    EXPECT_FALSE(typingOn.asked);
    EXPECT_TRUE(typingOn.customers.isEmpty());
    // Another field, a shorter text or a fresh search asks again.
    EXPECT_TRUE(search.Find(db.conn(), By::Phone, "PEDR").asked);
    // A text asked again that finds customers ends the remembered miss.
    EXPECT_EQ(Names(search.Find(db.conn(), By::Name, "PE")), QStringList{"PEDRO"});
    // After "PE" finds PEDRO the miss is cleared, so "PED" finds him; "PEDRA" misses again,
    // "PEDRAS" reuses that miss, and Fresh() forgets it.
    EXPECT_EQ(Names(search.Find(db.conn(), By::Name, "PED")), QStringList{"PEDRO"});
    search.Find(db.conn(), By::Name, "PEDRA");
    EXPECT_FALSE(search.Find(db.conn(), By::Name, "PEDRAS").asked);
    search.Fresh();
    EXPECT_TRUE(search.Find(db.conn(), By::Name, "PEDRAS").asked);
}

// The legacy database first gets the two narrow ESTFIC indexes. After the upgrade both are gone,
// the wider ones exist with their segments, and each listed index exists once. A second upgrade
// leaves the total index count unchanged.
TEST(CustomerStore, TheUpgradeAddsTheIndexesOnce) {
    for (const auto kind : {TestDatabase::Kind::Current, TestDatabase::Kind::Legacy}) {
        TestDatabase db(kind);
        // A database of an earlier version has the waiter's narrower index
        // and the ledger's code index, which wider ones replace.
        if (kind == TestDatabase::Kind::Legacy) {
            db.exec(QStringLiteral("CREATE INDEX IX_ESTFIC_VENDEDOR_CAIXA ON ESTFIC (VENDEDOR, CAIXA)"));
            db.exec(QStringLiteral("CREATE INDEX IX_ESTFIC_CODIGO ON ESTFIC (CODIGO)"));
        }
        UpgradeSchema();
        for (const char *narrow : {"IX_ESTFIC_VENDEDOR_CAIXA", "IX_ESTFIC_CODIGO"})
            EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = ?"),
                                {QString::fromLatin1(narrow)})
                          .toInt(),
                      0)
                << narrow;
        EXPECT_EQ(db.query(QStringLiteral("select trim(RDB$FIELD_NAME) from RDB$INDEX_SEGMENTS where RDB$INDEX_NAME = "
                                          "'IX_ESTFIC_VENDEDOR_VENDAS' order by RDB$FIELD_POSITION"))
                      .rows.size(),
                  5);
        const fb::Result codeDate =
            db.query(QStringLiteral("select trim(RDB$FIELD_NAME) from RDB$INDEX_SEGMENTS where RDB$INDEX_NAME = "
                                    "'IX_ESTFIC_CODIGO_DATA' order by RDB$FIELD_POSITION"));
        ASSERT_EQ(codeDate.rows.size(), 2);
        EXPECT_EQ(codeDate.rows[0][0].toString(), "CODIGO");
        EXPECT_EQ(codeDate.rows[1][0].toString(), "DATA");
        for (const char *name : {"IX_CLIENTES_NOME", "IX_CLIENTES_FONE", "IX_RECARQ_CODIGO", "IX_CABMESA_CLIENTE",
                                 "IX_ESTFIC_CLIENTE", "IX_DELIVERE_CODIGO", "IX_ESTFIC_VENDEDOR_VENDAS"})
            EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = ?"),
                                {QString::fromLatin1(name)})
                          .toInt(),
                      1)
                << name;
        const int indexes = db.scalar(QStringLiteral("select count(*) from RDB$INDICES")).toInt();
        UpgradeSchema();
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from RDB$INDICES")).toInt(), indexes);
    }
}
