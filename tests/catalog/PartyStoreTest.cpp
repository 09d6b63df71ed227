/*
 * Tests the catalog stores for suppliers, employees and the company row, each against a fresh
 * TestDatabase. Each case seeds rows with SQL or the store's own insert, calls the store, and
 * catches any Refused through RefusalOf to check its why(), message() or index(). It then queries
 * the tables directly to confirm what was written, or that nothing was. Supplier and employee
 * deletions are refused whenever a history row names the code. Supplier codes are drawn above any
 * typed one. Employee batches save all or nothing, and the company row is created when missing.
 */
#include "catalog/CompanyStore.h"
#include "catalog/EmployeeStore.h"
#include "catalog/SupplierStore.h"
#include "shell/Passwords.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using party::Refused;

namespace {

// The refusal `run` throws; fails when it throws none.
template <class Run> std::optional<Refused> RefusalOf(Run &&run) {
    // Only Refused is caught; any other exception escapes to gtest and fails the test there, and a
    // normal return gives nullopt.
    try {
        run();
    } catch (const Refused &r) {
        return r;
    }
    return std::nullopt;
}

} // namespace

TEST(SupplierStore, DeleteIsRefusedForEachKindOfHistory) {
    struct Case {
        const char *label;
        const char *history;  // a row naming supplier 7, or null
        // The expected outcome: true when the supplier row should be gone afterwards.
        bool deleted;
    };
    const Case cases[] = {
        {"no history", nullptr, true},
        {"a product", "insert into PRODUTOS (ID, CODIGO, NOME, FORNECEDOR) values (GEN_ID(PRODUTOS, 1), '1', 'A', 7)",
         false},
        {"a purchase", "insert into COMPRAS (ID, FORNE) values (GEN_ID(COMPRAS, 1), 7)", false},
        {"a payable", "insert into PAGARQ (ID, CODIGO) values (GEN_ID(PAGARQ, 1), 7)", false},
        {"another supplier's product",
         "insert into PRODUTOS (ID, CODIGO, NOME, FORNECEDOR) values (GEN_ID(PRODUTOS, 1), '1', 'A', 8)", true},
    };
    // Each case gets its own TestDatabase, so a history row from one case cannot block the
    // deletion in the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TestDatabase db;
        catalog::SupplierData data;
        data.nome = QStringLiteral("ATACADO");
        // The supplier gets code 7, the code every history row refers to except the last, which
        // names 8 to show that only rows naming this supplier keep it.
        const int id = catalog::InsertSupplier(db.conn(), 7, false, data);
        if (c.history)
            db.exec(QString::fromLatin1(c.history));
        const auto refused = RefusalOf([&] { catalog::DeleteSupplier(db.conn(), id, 7); });
        EXPECT_EQ(refused.has_value(), !c.deleted);
        if (refused) {
            EXPECT_EQ(refused->why(), Refused::Why::History);
            EXPECT_EQ(refused->message(), "Este fornecedor está em produtos, compras ou contas a pagar\n"
                                          "e não pode ser excluído.");
        }
        // Counting the row shows a refusal left it in place and a success removed it.
        EXPECT_EQ(db.scalar("select count(*) from FORNECEDOR where ID = ?", {id}).toInt(), c.deleted ? 0 : 1);
    }
}

TEST(SupplierStore, CodesAreDrawnAboveTypedOnesAndATakenCodeIsRefused) {
    TestDatabase db;
    catalog::SupplierData data;
    data.nome = QStringLiteral("DIGITADO");
    // Typing code 500 by hand makes the draw start above it.
    catalog::InsertSupplier(db.conn(), 500, false, data);
    const qint64 drawn = catalog::DrawSupplierCode(db.conn());
    EXPECT_EQ(drawn, 501);
    // Drawing again moves on to 502 even though 501 was never stored, so two stations drawing at
    // once cannot get the same code.
    EXPECT_EQ(catalog::DrawSupplierCode(db.conn()), 502);  // never handed out twice

    // Code 500 is already stored, so the insert is refused; the message shows the code padded to
    // six digits, 500 as 000500.
    const auto refused = RefusalOf([&] { catalog::InsertSupplier(db.conn(), 500, false, data); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message(), "Já existe um fornecedor com o código 000500.\nNada foi gravado.");

    data.nome = QStringLiteral("NOVO");
    data.email = QStringLiteral("a@b.com");
    // The third argument marks the code as drawn; the test expects such a code to come back as the
    // row's ID.
    const int id = catalog::InsertSupplier(db.conn(), drawn, true, data);
    EXPECT_EQ(id, drawn);  // a drawn code is the row's ID
    const auto listed = catalog::ListSuppliers(db.conn());
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[1].data.email, "a@b.com");
    // FONE was never set, and the store writes an unset text field as null rather than an empty
    // string.
    EXPECT_TRUE(db.scalar("select FONE from FORNECEDOR where ID = ?", {id}).isNull());  // empty is null

    // The row is removed behind the store's back, so the update finds nothing to change and
    // refuses with Why::Gone.
    db.exec("delete from FORNECEDOR where ID = ?", {id});
    const auto gone = RefusalOf([&] { catalog::UpdateSupplier(db.conn(), id, data, data); });
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->why(), Refused::Why::Gone);
}

TEST(EmployeeStore, DeleteIsRefusedForEachKindOfHistory) {
    const char *const histories[] = {
        "insert into FATURA (ID, NOTA, VENDEDOR) values (GEN_ID(FATURA, 1), 1, 3)",
        "insert into RECARQ (ID, CODIGO, VENDEDOR) values (GEN_ID(RECARQ, 1), 1, 3)",
        "insert into CABMESA (ID, MESA, VENDEDOR) values (GEN_ID(CABMESA, 1), '000009', 3)",
        "insert into MESA (ID, MESA, VEND) values (GEN_ID(MESA, 1), '000009', 3)",
        "insert into ESTFIC (ID, CODIGO, VENDEDOR) values (GEN_ID(ESTFIC, 1), '1', 3)",
        "insert into VALES (ID, CODIGO) values (GEN_ID(VALES, 1), 3)",
    };
    for (const char *history : histories) {
        SCOPED_TRACE(history);
        TestDatabase db;
        catalog::EmployeeWrite w;
        w.code = 3;
        w.data.nome = QStringLiteral("GARCOM");
        catalog::SaveEmployees(db.conn(), {w});
        // SaveEmployees returns no ID, so the row is found by its code.
        const int id = db.scalar("select ID from VENDEDOR where CODIGO = 3").toInt();
        db.exec(QString::fromLatin1(history));
        // Every history row names employee code 3; each kind alone is enough to keep the employee.
        const auto refused = RefusalOf([&] { catalog::DeleteEmployee(db.conn(), id, 3); });
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->message(), "Este funcionário tem vendas, comandas ou vales registrados\n"
                                      "e não pode ser excluído. Informe a data de Afastamento.");
        EXPECT_EQ(db.scalar("select count(*) from VENDEDOR where ID = ?", {id}).toInt(), 1);
    }
    // Without any history the same employee is deleted.
    TestDatabase db;
    catalog::EmployeeWrite w;
    w.code = 3;
    catalog::SaveEmployees(db.conn(), {w});
    catalog::DeleteEmployee(db.conn(), db.scalar("select ID from VENDEDOR where CODIGO = 3").toInt(), 3);
    EXPECT_EQ(db.scalar("select count(*) from VENDEDOR").toInt(), 0);
}

TEST(EmployeeStore, ASaveWritesEveryRowOrNoneAndStoresOnlyPasswordHashes) {
    TestDatabase db;
    // Code 5 is taken by a row inserted directly, with the hash of a password in CEP, the column
    // the later checks read as the password.
    db.exec("insert into VENDEDOR (ID, CODIGO, NOME, CEP) values (GEN_ID(VENDEDOR, 1), 5, 'TOMADO', ?)",
            {HashPassword("antiga")});
    catalog::EmployeeWrite first, taken;
    first.code = 4;
    first.password = QStringLiteral(" segredo ");
    first.data.nome = QStringLiteral("ANA");
    first.data.admissao = QDate(2026, 3, 1);
    taken.code = 5;
    taken.data.nome = QStringLiteral("OUTRO");
    // The second write collides on code 5; index 1 points at it, and no row with code 4 shows the
    // first write was rolled back too.
    const auto refused = RefusalOf([&] { catalog::SaveEmployees(db.conn(), {first, taken}); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->index(), 1);
    EXPECT_EQ(refused->message(), "Já existe um funcionário com o código 000005.\nNada foi gravado.");
    EXPECT_EQ(db.scalar("select count(*) from VENDEDOR where CODIGO = 4").toInt(), 0);

    catalog::SaveEmployees(db.conn(), {first});
    const QString stored = db.scalar("select CEP from VENDEDOR where CODIGO = 4").toString();
    EXPECT_TRUE(IsPasswordHash(stored));
    // The password was typed with spaces and in lower case, yet it verifies as "SEGREDO", so it is
    // trimmed and upper-cased before hashing.
    EXPECT_TRUE(VerifyPassword(stored, "SEGREDO"));
    EXPECT_EQ(db.scalar("select ADMISSAO from VENDEDOR where CODIGO = 4").toDate(), QDate(2026, 3, 1));

    // A blank password keeps the stored one; the list never reads it.
    const auto listed = catalog::ListEmployees(db.conn());
    // The two rows are ANA (code 4) and TOMADO (code 5); listed[1] is the code 5 row, as the
    // checks below assume.
    ASSERT_EQ(listed.size(), 2);
    catalog::EmployeeWrite edit;
    edit.id = listed[1].id;
    edit.code = listed[1].code;
    // read holds the row as listed and data the edited copy; password stays blank, so the stored
    // hash must survive.
    edit.data = edit.read = listed[1].data;
    edit.data.fone = QStringLiteral("3333");
    catalog::SaveEmployees(db.conn(), {edit});
    EXPECT_TRUE(VerifyPassword(db.scalar("select CEP from VENDEDOR where CODIGO = 5").toString(), "ANTIGA"));
    EXPECT_EQ(db.scalar("select FONE from VENDEDOR where CODIGO = 5").toString(), "3333");
}

TEST(CompanyStore, TheOneRowIsWrittenOrMadeWhenMissing) {
    TestDatabase db;
    catalog::CompanyIdentity c{"RESTAURANTE", "RUA A", "SANTOS", "SP", "1", "", "3333"};
    // The prior state passed in is whatever ReadCompany finds, so the same call serves both an
    // existing row and a missing one.
    catalog::SaveCompany(db.conn(), catalog::ReadCompany(db.conn()), c);
    EXPECT_EQ(catalog::ReadCompany(db.conn()), c);
    EXPECT_TRUE(db.scalar("select IESTADUAL from EMPRESA").isNull());
    // TITULO is not among the identity fields, and the test expects the update to leave it as it
    // was.
    EXPECT_EQ(db.scalar("select TITULO from EMPRESA").toString(), "MESA");  // the rest of the row is kept

    db.exec("delete from EMPRESA");
    // With EMPRESA emptied, ReadCompany reports no row, and the following save must insert exactly
    // one.
    EXPECT_FALSE(catalog::ReadCompany(db.conn()));
    catalog::SaveCompany(db.conn(), catalog::ReadCompany(db.conn()), c);
    EXPECT_EQ(db.scalar("select count(*) from EMPRESA").toInt(), 1);
    EXPECT_EQ(catalog::ReadCompany(db.conn()), c);
}
