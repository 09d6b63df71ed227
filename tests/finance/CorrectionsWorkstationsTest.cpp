// Corrections of the cash book and of the shop expenses with two
// workstations on one database through a server. This workstation (A) reads
// the entry, the other (B) corrects another of its fields, then A saves its
// own correction: A writes nothing and says so, B's correction stays; read
// again, A's goes in beside it. An entry B deleted meanwhile is refused and
// not made again. The cash book's change window then shows the entry as it
// is now.
#include "finance/CashBook.h"
#include "finance/ShopExpenses.h"
#include "finance/UnitPrinCaixa.h"
#include "shell/RowCheck.h"
#include "support/DatabaseOnServer.h"
#include "support/OtherStation.h"
#include "support/SaveOverAnother.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <functional>

namespace {

using support::Save;
using Case = support::SaveCase;

Save CashEntryChange(fb::Attachment &att, const std::function<void(finance::CashEntry &)> &change) {
    const finance::CashEntry read = *finance::ReadCashEntry(att, 5);
    finance::CashEntry typed = read;
    change(typed);
    return [read, typed](fb::Attachment &a) { finance::UpdateCashEntry(a, read, typed); };
}

Save ExpenseChange(fb::Attachment &att, const std::function<void(finance::ExpenseEntry &)> &change) {
    finance::ExpenseEntry e;
    e.read = finance::ExpenseList(att, 7).at(0);
    e.id = e.read.id;
    e.historico = e.read.historico;
    e.valor = e.read.valor;
    e.cashNumber = 7;
    change(e);
    return [e](fb::Attachment &a) { finance::RecordExpense(a, e); };
}

const Case kCases[] = {
    {"cash book entry",
     {"insert into caixa (id, conta, data, historico, debito, credito, desp) values (5, 1, '2026-12-01', 'ALUGUEL', "
      "100, 0, 3)"},
     [](fb::Attachment &att) {
         return CashEntryChange(att, [](finance::CashEntry &e) { e.historico = "ALUGUEL DEZEMBRO"; });
     },
     [](fb::Attachment &att) {
         CashEntryChange(att, [](finance::CashEntry &e) { e.debito = Money::fromCents(12000); })(att);
     },
     "delete from caixa", "select historico || '|' || cast(debito as numeric(9, 2)) from caixa", "ALUGUEL|120.00",
     "ALUGUEL DEZEMBRO|120.00", rowcheck::ChangedText("Este lançamento"),
     "Lançamento não encontrado: foi excluído em outra estação."},
    {"shop expense",
     {"insert into desploja (id, data, caixa, terminal, historico, valor) values (5, '2026-12-13', 7, 1, 'GAS', 110)"},
     [](fb::Attachment &att) {
         return ExpenseChange(att, [](finance::ExpenseEntry &e) { e.historico = "GAS 13KG"; });
     },
     [](fb::Attachment &att) {
         ExpenseChange(att, [](finance::ExpenseEntry &e) { e.valor = Money::fromCents(11550); })(att);
     },
     "delete from desploja", "select historico || '|' || cast(valor as numeric(9, 2)) from desploja", "GAS|115.50",
     "GAS 13KG|115.50", finance::ExpenseChangedText(), finance::ExpenseGoneText()},
};

TEST(CorrectionsWorkstations, ACorrectionOverAnotherWorkstationsWritesNothingAndSaysSo) {
    TestDatabase db;
    DatabaseOnServer server(db);
    ASSERT_TRUE(server.ready()) << server.error().toStdString();
    OtherStation other(server.name());
    for (const Case &c : kCases)
        support::CheckSaveOverAnother(db, other, c);
}

// The change window of the cash book, its entry corrected at the other
// workstation while it is open: "Confirmar" says so, writes nothing and
// shows the entry as it is now; confirmed again, the change goes in.
TEST(CorrectionsWorkstations, TheCashEntryWindowShowsAnEntryChangedElsewhereAsItIsNow) {
    TestDatabase db;
    db.exec("insert into caixa (id, conta, data, historico, debito, credito, desp) values (5, 1, '2026-12-01', "
            "'ALUGUEL', 100, 0, 3)");
    support::MessageRecorder messages;
    TFormAlterarx f(*finance::ReadCashEntry(db.conn(), 5));
    ASSERT_TRUE(support::ShowActive(&f));
    OtherStation other(db.path());
    other.conn().execute("update caixa set debito = 120 where id = 5");
    support::Retype(f.Edit1, "aluguel dezembro");
    EXPECT_FALSE(f.BitBtn1Click());
    EXPECT_EQ(messages.texts(), QStringList{rowcheck::ChangedText("Este lançamento")});
    EXPECT_EQ(f.Edit1->text(), "ALUGUEL");
    EXPECT_EQ(f.Edit4->text(), "120,00");
    EXPECT_EQ(db.scalar("select historico || '|' || cast(debito as numeric(9, 2)) from caixa").toString(),
              "ALUGUEL|120.00");
    support::Retype(f.Edit1, "aluguel dezembro");
    EXPECT_TRUE(f.BitBtn1Click());
    EXPECT_EQ(db.scalar("select historico || '|' || cast(debito as numeric(9, 2)) from caixa").toString(),
              "ALUGUEL DEZEMBRO|120.00");
}

} // namespace
