/*
 * Tests the payment form, cost centre, group and complement register stores against a test
 * database. Each test seeds rows with raw SQL and drives a store's NextCode, Save, Find,
 * CheckDelete and Delete. It then reads the tables back to see what was written or kept. Refusals
 * are caught as catalog::Refused through RefusalOf and compared by reason and by the exact user
 * message. The last test runs the schema upgrade twice on current and legacy databases and checks
 * that the two indexes the deletion checks read through are present, with no duplicates.
 */
#include "catalog/RegisterStores.h"
#include "shell/SchemaUpgrade.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <functional>

using catalog::Refused;

namespace {

// The refusal an operation throws; nothing when it goes through.
std::optional<Refused> RefusalOf(const std::function<void()> &operation) {
    // Only catalog::Refused is caught here, so any other exception still leaves the operation and
    // fails the test instead of passing for a refusal.
    try {
        operation();
    } catch (const Refused &r) {
        return r;
    }
    return std::nullopt;
}

// The code goes in as an integer, so CD is numeric: the list at the end of the first test reads
// "1,2,12", not padded text.
void AddForm(TestDatabase &db, int code, const QString &name) {
    db.exec("insert into FORMAPAGA (ID, CD, NOME, BX, DAV) values (GEN_ID(FORMAPAGA, 1), ?, ?, 'S', 'N')",
            {code, name});
}

} // namespace

TEST(PaymentFormStore, DeletionRefusesCashUnknownAndUsedForms) {
    TestDatabase db;
    // Clearing the table first means every count and NextCode answer below depends only on the
    // rows seeded in each test.
    db.exec("delete from FORMAPAGA");
    AddForm(db, 1, "DINHEIRO");
    AddForm(db, 2, "CARTAO");
    AddForm(db, 3, "CHEQUE");
    AddForm(db, 12, "VALE");
    // A line of form 02; "12-..." names form 12, not form 01 or 02.
    db.exec("insert into RECARQ (ID, DUPLICATA, VALOR) values (GEN_ID(RECARQ, 1), '02-1234', 10)");
    // Form 01 gets no payment line, so its refusal can only come from its being reserved, not from
    // history.
    db.exec("insert into RECARQ (ID, DUPLICATA, VALOR) values (GEN_ID(RECARQ, 1), '12-77', 10)");
    catalog::PaymentFormStore store(db.conn());

    struct Case {
        qint64 code;
        Refused::Reason reason;
        const char *message;
    };
    const Case refused[] = {
        {1, Refused::Reason::Reserved,
         "A forma de pagamento 01 - DINHEIRO é reservada pelo sistema (Dinheiro)\ne não pode ser excluída."},
        {2, Refused::Reason::HasHistory,
         "A forma de pagamento 02 - CARTAO já foi usada em pagamentos\ne não pode ser excluída."},
        {12, Refused::Reason::HasHistory,
         "A forma de pagamento 12 - VALE já foi usada em pagamentos\ne não pode ser excluída."},
        {9, Refused::Reason::NotFound, "A forma de pagamento 09 não está cadastrada."},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.code);
        // Each code is tried through both CheckDelete and Delete, so the two paths must agree on
        // the reason and on the message word for word.
        for (const auto &attempt : {std::function<void()>([&] { store.CheckDelete(c.code); }),
                                    std::function<void()>([&] { store.Delete(c.code); })}) {
            const std::optional<Refused> r = RefusalOf(attempt);
            ASSERT_TRUE(r.has_value());
            EXPECT_EQ(r->reason(), c.reason);
            // The expected messages hold accented letters, hence fromUtf8; the form codes in them
            // are padded to two digits, as in 01 and 09.
            EXPECT_EQ(r->message(), QString::fromUtf8(c.message));
        }
    }
    // None of the eight refused attempts removed a row.
    EXPECT_EQ(db.scalar("select count(*) from FORMAPAGA").toInt(), 4);

    // On success CheckDelete returns the label and leaves the row in place; if it deleted, the
    // Delete below would be refused as NotFound rather than HasHistory.
    EXPECT_EQ(store.CheckDelete(3), "03 - CHEQUE");
    // A payment line written after the question still keeps the form.
    db.exec("insert into RECARQ (ID, DUPLICATA, VALOR) values (GEN_ID(RECARQ, 1), '03-9', 10)");
    // Delete checks the history again itself instead of relying on the earlier CheckDelete answer.
    EXPECT_EQ(RefusalOf([&] { store.Delete(3); })->reason(), Refused::Reason::HasHistory);
    db.exec("delete from RECARQ where DUPLICATA = '03-9'");
    store.Delete(3);
    EXPECT_EQ(db.scalar("select list(CD) from (select CD from FORMAPAGA order by CD)").toString(), "1,2,12");
}

TEST(PaymentFormStore, SaveInsertsOrUpdatesAndCodesStayWithin99) {
    TestDatabase db;
    db.exec("delete from FORMAPAGA");
    catalog::PaymentFormStore store(db.conn());
    EXPECT_EQ(store.NextCode(), 1);
    // The name is cut to its first 20 characters, "DINHEIRO E TROCO PAR", and DAV "NN" is stored
    // as "N".
    store.Save({1, "DINHEIRO E TROCO PARA O CLIENTE", "S", "NN"});
    EXPECT_EQ(db.scalar("select CD || '|' || NOME || '|' || BX || '|' || DAV from FORMAPAGA").toString(),
              "1|DINHEIRO E TROCO PAR|S|N");
    // A second save of the code updates every row with it.
    AddForm(db, 1, "DUPLICADA");
    // Save matches by CD, so the seeded duplicate row with code 1 is rewritten too.
    store.Save({1, "DINHEIRO", "S", "S"});
    EXPECT_EQ(db.scalar("select list(NOME || DAV) from FORMAPAGA").toString(), "DINHEIROS,DINHEIROS");
    EXPECT_EQ(store.NextCode(), 2);
    ASSERT_TRUE(store.Find(1).has_value());
    EXPECT_EQ(store.Find(1)->name, "DINHEIRO");
    EXPECT_FALSE(store.Find(7).has_value());

    // Past 99 the first free code; none left is a refusal.
    AddForm(db, 99, "ULTIMA");
    // With codes 1 and 99 in use, the answer is 2, the lowest free code; one above the highest
    // would be 100, out of range.
    EXPECT_EQ(store.NextCode(), 2);
    // Fills codes 2 to 98, so together with 1 and 99 every code from 1 to 99 is taken.
    db.exec("execute block as declare c integer = 2; begin while (c < 99) do begin "
            "insert into FORMAPAGA (ID, CD, NOME) values (GEN_ID(FORMAPAGA, 1), :c, 'F'); c = c + 1; end end");
    const std::optional<Refused> none = RefusalOf([&] { store.NextCode(); });
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->reason(), Refused::Reason::NoFreeCode);
    EXPECT_EQ(none->message(), "Todos os códigos de 01 a 99 já estão em uso.");
}

TEST(CostCentreStore, SaveRenamesByCodeAndDeletionKeepsCentresWithExpenses) {
    TestDatabase db;
    catalog::CostCentreStore store(db.conn());
    EXPECT_EQ(store.NextCode(), 1);
    store.Save({1, "  COZINHA "});
    store.Save({2, "BAR"});
    // A second save of code 1 renames the existing centre instead of adding a row; the list still
    // holds two centres.
    store.Save({1, "COZINHA QUENTE"});
    EXPECT_EQ(db.scalar("select list(CODIGO || '=' || NOME) from (select * from CENTROCUSTO order by CODIGO)")
                  .toString(),
              "1=COZINHA QUENTE,2=BAR");
    EXPECT_EQ(store.NextCode(), 3);

    // One expense in DESPLOJA with CCUSTO 1 is enough to give centre 1 history.
    db.exec("insert into DESPLOJA (ID, CCUSTO, VALOR) values (GEN_ID(DESPESAS, 1), 1, 5)");
    const std::optional<Refused> used = RefusalOf([&] { store.CheckDelete(1); });
    ASSERT_TRUE(used.has_value());
    EXPECT_EQ(used->reason(), Refused::Reason::HasHistory);
    // Cost centre codes are not padded here ("1 - COZINHA QUENTE"), unlike the two-digit payment
    // form codes.
    EXPECT_EQ(used->message(), "O centro de custo 1 - COZINHA QUENTE já tem lançamentos\ne não pode ser excluído.");
    const std::optional<Refused> unknown = RefusalOf([&] { store.Delete(8); });
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(unknown->message(), "O centro de custo 8 não está cadastrado.");

    EXPECT_EQ(store.CheckDelete(2), "2 - BAR");
    // The expense is written after CheckDelete approved code 2, and Delete must still refuse it.
    db.exec("insert into DESPLOJA (ID, CCUSTO, VALOR) values (GEN_ID(DESPESAS, 1), 2, 5)");
    EXPECT_EQ(RefusalOf([&] { store.Delete(2); })->reason(), Refused::Reason::HasHistory);
    db.exec("delete from DESPLOJA where CCUSTO = 2");
    store.Delete(2);
    EXPECT_EQ(db.scalar("select list(CODIGO) from CENTROCUSTO").toString(), "1");
}

TEST(GroupStore, DeletionKeepsGroupsWithProductsOrComplements) {
    TestDatabase db;
    catalog::GroupStore store(db.conn());
    EXPECT_EQ(store.NextCode(), 1);
    store.Save({1, "PIZZAS", true});
    store.Save({2, "BEBIDAS", false});
    store.Save({3, "LANCHES", true});
    // Saving code 2 again replaces both the name and the active flag; the name is cut to 20
    // characters and true is stored in ATIVO as 'S'.
    store.Save({2, "REFRIGERANTES E SUCOS GELADOS", true});
    EXPECT_EQ(db.scalar("select list(CODIGO || NOME || ATIVO) from (select * from TIPOS order by CODIGO)").toString(),
              "1PIZZASS,2REFRIGERANTES E SUCOS,3LANCHESS");  // the name cut to 20, then ATIVO
    EXPECT_EQ(store.NextCode(), 4);

    // CLASSE 2 puts the product in group 2; GRUPO 3 puts the complement in group 3. These are the
    // two kinds of use that block deletion.
    db.exec("insert into PRODUTOS (ID, CODIGO, NOME, CLASSE) values (GEN_ID(PRODUTOS, 1), '000010', 'SUCO', 2)");
    db.exec("insert into COMPLEMENTO (ID, CODIGO, NOME, GRUPO) values (GEN_ID(OUTROS, 1), 1, 'BORDA', 3)");
    struct Case {
        qint64 code;
        Refused::Reason reason;
        const char *message;
    };
    const Case refused[] = {
        {2, Refused::Reason::InUse,
         "A categoria 000002 - REFRIGERANTES E SUCO não pode ser excluída:\nainda há produtos nesta categoria."},
        {3, Refused::Reason::InUse,
         "A categoria 000003 - LANCHES não pode ser excluída:\nainda há complementos nesta categoria."},
        {9, Refused::Reason::NotFound, "A categoria 000009 não está cadastrada."},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.code);
        const std::optional<Refused> r = RefusalOf([&] { store.Delete(c.code); });
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->reason(), c.reason);
        EXPECT_EQ(r->message(), QString::fromUtf8(c.message));
    }
    // For groups, CheckDelete returns the name alone, without the code.
    EXPECT_EQ(store.CheckDelete(1), "PIZZAS");
    db.exec("insert into PRODUTOS (ID, CODIGO, NOME, CLASSE) values (GEN_ID(PRODUTOS, 1), '000011', 'CALABRESA', 1)");
    // The product added to group 1 after the check makes Delete refuse, and all three groups
    // remain.
    EXPECT_EQ(RefusalOf([&] { store.Delete(1); })->reason(), Refused::Reason::InUse);
    EXPECT_EQ(db.scalar("select count(*) from TIPOS").toInt(), 3);
}

TEST(ComplementStore, SaveKeepsThePriceInCentsAndDeletionNamesIt) {
    TestDatabase db;
    db.exec("insert into TIPOS (ID, CODIGO, NOME) values (GEN_ID(OUTROS, 1), 4, 'PIZZAS')");
    // The group saved without CODIGO is left out of Groups(), which keeps only the one with code
    // 4.
    db.exec("insert into TIPOS (ID, NOME) values (GEN_ID(OUTROS, 1), 'SEM CODIGO')");
    catalog::ComplementStore store(db.conn());
    ASSERT_EQ(store.Groups().size(), 1);
    EXPECT_EQ(store.Groups()[0].code, 4);
    EXPECT_EQ(store.NextCode(), 1);

    store.Save({1, "BORDA RECHEADA", 4, Money::fromCents(250)});
    // The same code updates the single row: group 0 is stored as 0, the name is cut to 30
    // characters, and 3.005 is expected back as 301 cents.
    store.Save({1, "BORDA RECHEADA DE CATUPIRY E CHEDDAR", 0, Money::fromDouble(3.005)});
    const fb::Result r = db.query("select NOME, GRUPO, VALOR from COMPLEMENTO");
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0][0].toString(), "BORDA RECHEADA DE CATUPIRY E C");
    EXPECT_EQ(r.rows[0][1].toInt(), 0);
    // VALOR is read as a double and turned back into Money, so the comparison is made in cents
    // rather than on floating point.
    EXPECT_EQ(Money::fromDouble(r.rows[0][2].toDouble()), Money::fromCents(301));
    EXPECT_EQ(store.NextCode(), 2);

    const std::optional<Refused> unknown = RefusalOf([&] { store.CheckDelete(5); });
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(unknown->message(), "O complemento 000005 não está cadastrado.");
    EXPECT_EQ(store.CheckDelete(1), "BORDA RECHEADA DE CATUPIRY E C");
    store.Delete(1);
    EXPECT_EQ(db.scalar("select count(*) from COMPLEMENTO").toInt(), 0);
}

// The payment form and cost centre checks read through indexes the schema
// upgrade adds to new and older databases alike, once.
TEST(RegisterStores, DeletionChecksHaveTheirIndexesAfterTheUpgrade) {
    // Both database kinds must end up with the same indexes.
    for (const TestDatabase::Kind kind : {TestDatabase::Kind::Current, TestDatabase::Kind::Legacy}) {
        TestDatabase db(kind);
        const auto indexedColumns = [&db] {
            return db
                .scalar("select list(trim(i.rdb$relation_name) || '.' || trim(s.rdb$field_name)) from rdb$indices i "
                        "join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name "
                        "where i.rdb$index_name in ('IX_RECARQ_DUPLICATA', 'IX_DESPLOJA_CCUSTO')")
                .toString();
        };
        UpgradeSchema();
        // A second run must neither fail nor add anything.
        UpgradeSchema();
        const QString columns = indexedColumns();
        EXPECT_TRUE(columns.contains("RECARQ.DUPLICATA")) << columns.toStdString();
        EXPECT_TRUE(columns.contains("DESPLOJA.CCUSTO")) << columns.toStdString();
        // One comma means exactly two index segments across both indexes, so neither index is
        // doubled and neither has an extra column.
        EXPECT_EQ(columns.count(','), 1) << columns.toStdString();
    }
}
