// The registers' saves with two workstations on one database through a
// server: this workstation (A) reads a row, the other (B) changes another of
// its columns, then A saves its own change. A's save writes nothing and says
// so, B's change stays; read again, A's change goes in beside B's. A row B
// deleted meanwhile is refused the same way, and a save that meets B's
// change still under way waits for it and is then refused.
#include "catalog/CustomerStore.h"
#include "catalog/ProductStore.h"
#include "catalog/SupplierStore.h"
#include "shell/RowCheck.h"
#include "support/OtherStation.h"
#include "support/SaveOverAnother.h"
#include "support/DatabaseOnServer.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

using support::RefusalOf;
using support::Save;
using Case = support::SaveCase;

// Builds workstation A's edit: id, code and the row as read (Read()), with the size names set both
// as current and as read, and only the name changed. It expects product 000010 to exist.
catalog::ProductEdits ProductRenamed(catalog::ProductStore &store) {
    const std::optional<catalog::StoredProduct> p = store.Find("000010");
    catalog::ProductEdits e;
    e.code = p->code;
    e.id = p->id;
    e.read = p->Read();
    e.sizeNames = e.sizeNamesRead = store.SizeNames();
    e.name = "CAFE EXPRESSO";
    return e;
}

// Workstation B's change: its own read of product 000010 and a save of price 5.50 through the
// attachment it is given.
void ProductPriceRaised(fb::Attachment &att) {
    catalog::ProductStore store(att);
    const std::optional<catalog::StoredProduct> p = store.Find("000010");
    catalog::ProductEdits e;
    e.code = p->code;
    e.id = p->id;
    e.read = p->Read();
    e.price = Money::fromCents(550);
    store.Save(e);
}

// Both product cases expect these same two messages, whether the save comes from the register or
// from the list.
const QString kProductChanged = "O produto 000010 foi alterado em outra estação.\nNada foi gravado: a tela mostra "
                                "agora o que está gravado; faça a alteração de novo.";
const QString kProductGone = "O produto 000010 não existe mais: foi excluído em outra estação.\nNada foi gravado.";

// Each case gives a name, seed SQL, and A's read, which returns A's save to run later. It then
// gives B's change, SQL that deletes the row, a query of the row, and the row expected after A is
// refused ("CAFE|5.50") and after A reads again and saves. Last come the changed and deleted
// messages.
const Case kCases[] = {
    {"product register save",
     {"insert into PRODUTOS (ID, CODIGO, NOME, VALOR, COMPOSICAO) values (GEN_ID(PRODUTOS, 1), '000010', 'CAFE', 4.5, "
      "'N')"},
     [](fb::Attachment &att) -> Save {
         catalog::ProductStore store(att);
         const catalog::ProductEdits e = ProductRenamed(store);
         return [e](fb::Attachment &a) { catalog::ProductStore(a).Save(e); };
     },
     ProductPriceRaised, "delete from PRODUTOS", "select NOME || '|' || cast(VALOR as numeric(9, 2)) from PRODUTOS",
     "CAFE|5.50", "CAFE EXPRESSO|5.50", kProductChanged, kProductGone},
    {"product list post",
     {"insert into PRODUTOS (ID, CODIGO, NOME, VALOR, COMPOSICAO) values (GEN_ID(PRODUTOS, 1), '000010', 'CAFE', 4.5, "
      "'N')"},
     [](fb::Attachment &att) -> Save {
         const catalog::StoredProduct p = *catalog::ProductStore(att).Find("000010");
         return [p](fb::Attachment &a) {
             // Posts only the NOME column, with the id, code and row as read taken when A first
             // read the product.
             catalog::ProductStore(a).PostColumns(p.id, p.code, p.Read(), {{"NOME", QStringLiteral("CAFE EXPRESSO")}});
         };
     },
     ProductPriceRaised, "delete from PRODUTOS", "select NOME || '|' || cast(VALOR as numeric(9, 2)) from PRODUTOS",
     "CAFE|5.50", "CAFE EXPRESSO|5.50", kProductChanged, kProductGone},
    {"supplier",
     {"insert into FORNECEDOR (ID, CODIGO, NOME, FONE) values (7, 7, 'ATACADO', '3333-4444')"},
     [](fb::Attachment &att) -> Save {
         const catalog::StoredSupplier s = catalog::ListSuppliers(att).first();
         return [s](fb::Attachment &a) {
             catalog::SupplierData typed = s.data;
             typed.nome = QStringLiteral("ATACADO SUL");
             // The supplier update gets the data as read alongside the typed data, so the changed
             // fields can be compared against what was read.
             catalog::UpdateSupplier(a, s.id, s.data, typed);
         };
     },
     [](fb::Attachment &att) {
         const catalog::StoredSupplier s = catalog::ListSuppliers(att).first();
         catalog::SupplierData typed = s.data;
         typed.fone.clear();  // the phone erased
         // The cleared phone is expected back as null, as the "ATACADO|null" result shows through
         // coalesce.
         catalog::UpdateSupplier(att, s.id, s.data, typed);
     },
     "delete from FORNECEDOR", "select NOME || '|' || coalesce(FONE, 'null') from FORNECEDOR", "ATACADO|null",
     "ATACADO SUL|null",
     "Este fornecedor foi alterado em outra estação.\nNada foi gravado: a tela mostra agora o que está gravado; "
     "faça a alteração de novo.",
     "Este fornecedor não existe mais: foi excluído em outra estação.\nNada foi gravado."},
    {"customer",
     {"insert into CLIENTES (ID, CODIGO, NOME, FONE) values (57, 57, 'ANA', '3333-4444')"},
     [](fb::Attachment &att) -> Save {
         const catalog::StoredCustomer c = *catalog::ReadCustomer(att, 57);
         return [c](fb::Attachment &a) {
             catalog::CustomerData typed = c.data;
             typed.nome = QStringLiteral("ANA MARIA");
             catalog::CustomerFields changed;
             changed.set(catalog::FieldIndex(catalog::CustomerField::Nome));
             // Only Nome is marked as changed for A, and only Fone for B, so the two edits touch
             // different columns.
             catalog::UpdateCustomer(a, 57, c.data, typed, changed);
         };
     },
     [](fb::Attachment &att) {
         const catalog::StoredCustomer c = *catalog::ReadCustomer(att, 57);
         catalog::CustomerData typed = c.data;
         typed.fone = QStringLiteral("9999-0000");
         catalog::CustomerFields changed;
         changed.set(catalog::FieldIndex(catalog::CustomerField::Fone));
         catalog::UpdateCustomer(att, 57, c.data, typed, changed);
     },
     "delete from CLIENTES where ID = 57", "select NOME || '|' || FONE from CLIENTES where ID = 57", "ANA|9999-0000", "ANA MARIA|9999-0000",
     "Este cliente foi alterado em outra estação.\nNada foi gravado: a tela mostra agora o que está gravado; "
     "faça a alteração de novo.",
     "Este cliente não existe mais: foi excluído em outra estação.\nNada foi gravado."},
};

struct RegisterWorkstationsTest : ::testing::Test {
    TestDatabase db;
    // The server serves this same test database, so another station can attach to it by name.
    DatabaseOnServer server{db};
};

TEST_F(RegisterWorkstationsTest, ASaveOverAnotherWorkstationsChangeWritesNothingAndSaysSo) {
    ASSERT_TRUE(server.ready()) << server.error().toStdString();
    OtherStation other(server.name());
    // The cases run one after another on the same database and the same other station.
    for (const Case &c : kCases)
        support::CheckSaveOverAnother(db, other, c);
}

// B's change under way as A saves: A waits for it, then finds the row
// changed and writes nothing; B's change committed whole.
TEST_F(RegisterWorkstationsTest, ASaveMeetingAChangeUnderWayWaitsAndIsRefused) {
    ASSERT_TRUE(server.ready()) << server.error().toStdString();
    OtherStation saving(server.name());
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        support::Seed(db, c);
        // A reads now, through the other station's connection; its save runs later on that
        // station's thread.
        const Save mine = c.readAndChange(saving.conn());
        fb::Attachment &b = db.conn();  // this thread is B: it holds the row
        {
            fb::Transaction hold(b);
            // B's change, left open: the row is B's until it commits.
            const QString table = QString::fromLatin1(c.deleteRow).section(' ', 2, 2);
            // Rewriting NOME with itself locks the rows inside the open transaction without
            // changing any value yet.
            b.execute(QStringLiteral("update %1 set NOME = NOME").arg(table), {}, &hold);
            QString refused;
            // A's save starts on the other station with "with lock" and blocks on B's lock; the
            // refusal text is captured for later.
            saving.Start([&](TLogon &l) { refused = RefusalOf(mine, l.Connection()); }, QStringLiteral("with lock"));
            EXPECT_TRUE(saving.waited());
            // B's real change comes after A is already waiting, so A can only see the row changed
            // once B commits.
            b.execute(QStringLiteral("update %1 set NOME = 'MUDADO'").arg(table), {}, &hold);
            hold.commit();
            // The captured refusal is written on the other thread, so it is read only after Join.
            saving.Join();
            EXPECT_EQ(refused, c.changed);
        }
        EXPECT_TRUE(db.scalar(QString::fromLatin1(c.row)).toString().startsWith("MUDADO|"));
        // Each case deletes its row, so the next case seeds its own.
        db.exec(QString::fromLatin1(c.deleteRow));
    }
}

} // namespace
