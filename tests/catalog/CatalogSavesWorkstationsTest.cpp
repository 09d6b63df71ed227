// The catalogue's other saves with two workstations on one database through
// a server: a stock ledger line corrected, a purchase order's header and one
// of its lines changed, the company's identity. This workstation (A) reads
// the row, the other (B) changes another of its columns, then A saves its
// own change: A writes nothing and says so, B's change stays; read again,
// A's change goes in beside B's. A row B deleted meanwhile is refused and not
// made again.
#include "catalog/CompanyStore.h"
#include "catalog/PurchaseOrders.h"
#include "catalog/StockCorrection.h"
#include "shell/RowCheck.h"
#include "support/DatabaseOnServer.h"
#include "support/OtherStation.h"
#include "support/SaveOverAnother.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace {

using support::Save;
using Case = support::SaveCase;

// Builds the edit of ledger row 5 from the row as read now, so every typed field starts equal to
// the stored one. The caller then changes a single field. The read row travels inside the edit
// beside the typed values.
catalog::StockCorrectionEdit LedgerEdit(fb::Attachment &att) {
    catalog::StockCorrectionEdit e;
    e.read = catalog::MovementById(att, 5);
    e.id = 5;
    e.date = e.read.date;
    e.history = e.read.history;
    e.entrada = e.read.entrada;
    e.saida = e.read.saida;
    return e;
}

// Copies the read line's code, quantity, cost, icm and ipi into an entry, so a typed entry differs
// from the row only in what the caller changes afterwards.
catalog::PurchaseLineEntry LineEntry(const catalog::PurchaseLine &l) {
    return {l.code, l.quantity, l.cost, l.icm, l.ipi};
}

// Order 40 is the only one the line case inserts, and its first line is the compped row that case
// sets up.
catalog::PurchaseLine LineOf(fb::Attachment &att) { return catalog::ReadPurchaseOrder(att, 40)->lines.at(0); }

// Each case lists its setup statements, then A's read, which returns the save to run later, then
// B's change, run at once. After those come the delete statement and the query joining both
// columns. The two expected results follow: one once B has saved, one once A has saved again. Last
// are A's message for a changed row and for a deleted one.
const Case kCases[] = {
    {"stock ledger correction",
     {"insert into produtos (id, codigo, nome) values (gen_id(produtos, 1), '000001', 'CAFE')",
      "insert into estfic (id, codigo, data, historico, entrada, saida) values (5, '000001', '2024-03-01', "
      "'AJUSTE', 10, 0)"},
     [](fb::Attachment &att) -> Save {
         // The save captures the edit by value, so when it runs after B it still carries the row
         // as A read it, before B's change.
         catalog::StockCorrectionEdit e = LedgerEdit(att);
         e.history = "AJUSTE DE MARCO";
         return [e](fb::Attachment &a) { catalog::StockCorrection(a).Correct(e); };
     },
     [](fb::Attachment &att) {
         catalog::StockCorrectionEdit e = LedgerEdit(att);
         // B touches entrada, a column A leaves alone, so A's retry ends as "AJUSTE DE
         // MARCO|12.000" with B's 12 kept.
         e.entrada = 12;
         catalog::StockCorrection(att).Correct(e);
     },
     "delete from estfic where id = 5", "select historico || '|' || cast(entrada as numeric(9, 3)) from estfic",
     "AJUSTE|12.000", "AJUSTE DE MARCO|12.000", rowcheck::ChangedText("Este lançamento"),
     "O lançamento não existe mais (excluído em outra estação)."},
    {"purchase order header",
     {"insert into compras (id, codigo, forne, prazo, obs) values (gen_id(compras, 1), 40, 7, '30 DIAS', 'URGENTE')"},
     [](fb::Attachment &att) -> Save {
         // A reads the header before B runs; obs is A's column, and term (prazo) is B's.
         const catalog::PurchaseHeader read = catalog::ReadPurchaseOrder(att, 40)->header;
         catalog::PurchaseHeader typed = read;
         typed.obs = "ENTREGAR CEDO";
         return [read, typed](fb::Attachment &a) { catalog::SavePurchaseHeader(a, read, typed); };
     },
     [](fb::Attachment &att) {
         const catalog::PurchaseHeader read = catalog::ReadPurchaseOrder(att, 40)->header;
         catalog::PurchaseHeader typed = read;
         typed.term = "60 DIAS";
         catalog::SavePurchaseHeader(att, read, typed);
     },
     "delete from compras", "select obs || '|' || prazo from compras", "URGENTE|60 DIAS", "ENTREGAR CEDO|60 DIAS",
     rowcheck::ChangedText("Este pedido"), "Este pedido foi excluído em outra estação."},
    {"purchase order line",
     {"insert into produtos (id, codigo, nome) values (gen_id(produtos, 1), '000010', 'FARINHA')",
      "insert into compras (id, codigo) values (gen_id(compras, 1), 40)",
      "insert into compped (id, codped, codigo, quant, custo, icm, ipi) values (gen_id(outros, 1), 40, '000010', 10, "
      "2, 18, 0)"},
     [](fb::Attachment &att) -> Save {
         const catalog::PurchaseLine read = LineOf(att);
         catalog::PurchaseLineEntry typed = LineEntry(read);
         // A changes quantity and B changes cost, so after both the row reads "12.000|2.50".
         typed.quantity = 12;
         return [read, typed](fb::Attachment &a) { catalog::ChangePurchaseLine(a, read, typed); };
     },
     [](fb::Attachment &att) {
         const catalog::PurchaseLine read = LineOf(att);
         catalog::PurchaseLineEntry typed = LineEntry(read);
         // 250 cents is 2.50, the custo the query shows with two decimals.
         typed.cost = Money::fromCents(250);
         catalog::ChangePurchaseLine(att, read, typed);
     },
     "delete from compped",
     "select cast(quant as numeric(9, 3)) || '|' || cast(custo as numeric(9, 2)) from compped", "10.000|2.50",
     "12.000|2.50", rowcheck::ChangedText("Este item"), "Este item foi excluído em outra estação."},
    {"company identity",
     {"update EMPRESA set EMPRESA = 'CANTINA', FAX = '3333-4444'"},
     [](fb::Attachment &att) -> Save {
         // The setup only updates EMPRESA, leaving ENDERECO as it was. The query's coalesce turns
         // a null address into '' so the concatenation does not become null, which is how
         // "|9999-0000" comes out after B's save.
         const std::optional<catalog::CompanyIdentity> read = catalog::ReadCompany(att);
         catalog::CompanyIdentity typed = *read;
         typed.endereco = "RUA B, 5";
         return [read, typed](fb::Attachment &a) { catalog::SaveCompany(a, read, typed); };
     },
     [](fb::Attachment &att) {
         const std::optional<catalog::CompanyIdentity> read = catalog::ReadCompany(att);
         catalog::CompanyIdentity typed = *read;
         typed.fax = "9999-0000";
         catalog::SaveCompany(att, read, typed);
     },
     "delete from EMPRESA", "select coalesce(ENDERECO, '') || '|' || FAX from EMPRESA", "|9999-0000",
     "RUA B, 5|9999-0000", rowcheck::ChangedText("O cadastro da empresa"),
     rowcheck::ChangedText("O cadastro da empresa")},
};

// One database, server and other station serve every case in turn. Each case's setup therefore
// runs on rows the earlier cases left behind.
TEST(CatalogSavesWorkstations, ASaveOverAnotherWorkstationsChangeWritesNothingAndSaysSo) {
    TestDatabase db;
    DatabaseOnServer server(db);
    // The assertion ends the test when the server is not up, so no case tries the other station
    // without it.
    ASSERT_TRUE(server.ready()) << server.error().toStdString();
    OtherStation other(server.name());
    for (const Case &c : kCases)
        support::CheckSaveOverAnother(db, other, c);
}

} // namespace
