// Purchase orders: numbering that two workstations cannot share, lines with
// their taxes and totals, a line changed in place, decimal quantities, the
// header kept when it cannot be written, the order removed inside another
// routine's transaction, and the A4 order form.
#include "catalog/PurchaseOrders.h"
#include "catalog/UnitCompraQui.h"
#include "catalog/UnitCompras.h"
#include "reportkit/engine/Report.h"
#include "shell/DateField.h"
#include "shell/Globals.h"
#include "support/ModalDriver.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

using catalog::PurchaseLineEntry;
using catalog::PurchaseRefused;

namespace {

// Each test gets a fresh database with two products (000010 FARINHA, cost 3.5, supplier 7; 000020
// OLEO, cost 8), supplier 7 and company data, which the order-form test reads back.
class PurchaseOrderTest : public ::testing::Test {
protected:
    PurchaseOrderTest() {
        db.exec("insert into produtos (id, codigo, nome, custo, fornecedor) values (1, '000010', 'FARINHA', 3.5, 7)");
        db.exec("insert into produtos (id, codigo, nome, custo) values (2, '000020', 'OLEO', 8)");
        db.exec("insert into fornecedor (id, codigo, nome, endereco, cidade, estado, cnpj, estadual)"
                " values (1, 7, 'MOINHO SUL', 'RUA A 10', 'CURITIBA', 'PR', '11.222.333/0001-44', '9988')");
        db.exec("update empresa set empresa = 'CANTINA', endereco = 'AV B 5', cidade = 'LONDRINA', estado = 'PR',"
                " cnpj = '55.666.777/0001-88', iestadual = '1234'");
    }
    // Builds a line entry from a cost in cents; ICMS defaults to 18.
    static PurchaseLineEntry Entry(const QString &code, double quantity, qint64 costCents, int ipi, int icm = 18) {
        PurchaseLineEntry e;
        e.code = code;
        e.quantity = quantity;
        e.cost = Money::fromCents(costCents);
        e.ipi = ipi;
        e.icm = icm;
        return e;
    }
    // The line (the header) as a window reads it; a line gone keeps its ID.
    catalog::PurchaseLine LineOf(int id) {
        // This loop runs exactly once and binds the order number of the line's order. If the line
        // is gone, scalar gives null and toInt gives 0, no line matches, and a PurchaseLine
        // carrying only the id is returned.
        for (int n : {db.scalar("select codped from compped where id = ?", {id}).toInt()})
            if (const auto order = catalog::ReadPurchaseOrder(db.conn(), n))
                for (const catalog::PurchaseLine &l : order->lines)
                    if (l.id == id)
                        return l;
        catalog::PurchaseLine gone;
        gone.id = id;
        return gone;
    }
    // The read order is dereferenced without a check, so this is only for orders that exist.
    catalog::PurchaseHeader HeaderOf(int number) { return catalog::ReadPurchaseOrder(db.conn(), number)->header; }
    // A second attachment to the same database file, with its own transactions, stands in for
    // another workstation.
    std::unique_ptr<fb::Attachment> OtherWorkstation() {
        fb::ConnectParams p;
        p.database = db.path();
        p.password = TLogon::DbaPassword();
        return fb::Attachment::Connect(p);
    }
    // The order of the example: 10 x 2,00 with IPI 10 and 5 x 4,00 without.
    int ExampleOrder() {
        // The short codes "10" and "20" are read back as "000010" and "000020". The totals are 10
        // × 2,00 = 20,00 plus 10% IPI = 2,00, and 5 × 4,00 = 20,00, so the order is 40,00, the IPI
        // 2,00 and the total 42,00.
        const int n = catalog::NewPurchaseOrder(db.conn());
        catalog::AddPurchaseLine(db.conn(), n, Entry("10", 10, 200, 10));
        catalog::AddPurchaseLine(db.conn(), n, Entry("20", 5, 400, 0));
        return n;
    }

    TestDatabase db;
    support::SavedGlobals globals;
};

TEST_F(PurchaseOrderTest, NumbersFollowTheCompanyCounter) {
    db.exec("update empresa set scl5 = 41");
    // With a counter of 41 the order gets 42, the counter is written back as 42, and the new
    // compras row has only its code set.
    EXPECT_EQ(catalog::NewPurchaseOrder(db.conn()), 42);
    EXPECT_EQ(db.scalar("select scl5 from empresa").toInt(), 42);
    const fb::Result r = db.query("select codigo, forne, data, obs from compras");
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0], (QVector<QVariant>{42, QVariant(), QVariant(), QVariant()}));

    // An empty counter starts at 1.
    db.exec("update empresa set scl5 = null");
    // A null counter is treated as 0, so numbering starts at 1.
    EXPECT_EQ(catalog::NewPurchaseOrder(db.conn()), 1);

    // The window asks first; "Não" creates nothing.
    support::MessageRecorder no([](const QString &) { return false; });
    TFormCompras w;
    w.BitBtn2Click();
    EXPECT_EQ(no.texts(), QStringList{"Cadastrar um novo pedido de Compras ?"});
    EXPECT_EQ(db.scalar("select count(*) from compras").toInt(), 2);
}

TEST_F(PurchaseOrderTest, TwoWorkstationsNeverShareANumber) {
    db.exec("update empresa set scl5 = 100");
    // One workstation holds the counter in an unfinished transaction; the
    // other, numbering at that moment, waits for it and takes the next one.
    auto other = OtherWorkstation();
    auto third = OtherWorkstation();
    {
        // This uncommitted transaction raises the counter to 101 and inserts order 101, so it
        // holds a lock on the company row.
        fb::Transaction held(*other);
        other->execute("update empresa set scl5 = coalesce(scl5, 0) + 1", {}, &held);
        other->execute("insert into compras (id, codigo) values (gen_id(compras, 1), 101)", {}, &held);
        int mine = 0;
        // The third attachment numbers on its own thread and is expected to wait for the lock
        // rather than fail, then read the committed 101 and take 102.
        std::thread waiting([&] { mine = catalog::NewPurchaseOrder(*third); });
        // Wait for the other statement to be blocked on the counter row.
        while (db.scalar("select count(*) from mon$statements where mon$state = 1 and mon$sql_text containing 'scl5'"
                         " and mon$attachment_id <> current_connection")
                   .toInt() < 1) {
            // The loop polls until another attachment has an active statement on scl5. Committing
            // earlier would let the thread pass without ever waiting, and the wait would go
            // untested.
            std::this_thread::yield();
        }
        held.commit();
        waiting.join();
        EXPECT_EQ(mine, 102);
    }

    // Two workstations numbering many orders at once.
    std::vector<int> a, b;
    // Both attachments number 15 orders each at the same time; the set below catches any
    // duplicate.
    std::thread ta([&] { for (int i = 0; i < 15; ++i) a.push_back(catalog::NewPurchaseOrder(*other)); });
    std::thread tb([&] { for (int i = 0; i < 15; ++i) b.push_back(catalog::NewPurchaseOrder(*third)); });
    ta.join();
    tb.join();
    std::set<int> all(a.begin(), a.end());
    all.insert(b.begin(), b.end());
    // The 30 numbers are distinct and run from 103 to 132, and the counter ends at 132.
    EXPECT_EQ(all.size(), 30u);
    EXPECT_EQ(*all.begin(), 103);
    EXPECT_EQ(*all.rbegin(), 132);
    EXPECT_EQ(db.scalar("select scl5 from empresa").toInt(), 132);
    // 32 distinct codes: 101 and 102 from the first part, plus the 30 just created.
    EXPECT_EQ(db.scalar("select count(distinct codigo) from compras").toInt(), 32);
}

TEST_F(PurchaseOrderTest, TotalsWithIpi) {
    const int n = ExampleOrder();
    const auto order = catalog::ReadPurchaseOrder(db.conn(), n);
    ASSERT_TRUE(order);
    ASSERT_EQ(order->lines.size(), 2u);
    EXPECT_EQ(order->lines[0].code, "000010");
    EXPECT_EQ(order->lines[0].name, "FARINHA");
    const catalog::PurchaseTotals t = catalog::Totals(order->lines);
    EXPECT_EQ(t.order.cents(), 4000);
    EXPECT_EQ(t.ipi.cents(), 200);
    EXPECT_EQ(t.total.cents(), 4200);

    // The window opens on order n and shows the totals in Brazilian format, with a comma as the
    // decimal separator.
    TFormCompras w;
    EXPECT_EQ(w.OrderNumber(), n);
    EXPECT_EQ(w.Label11->text(), "40,00");
    EXPECT_EQ(w.Label15->text(), "2,00");
    EXPECT_EQ(w.Label16->text(), "42,00");
    EXPECT_EQ(w.CompPed.rowCount(), 2);
    EXPECT_EQ(w.CompPed.Text(0, "TOTAL"), "20,00");
}

TEST_F(PurchaseOrderTest, LineChangedByOneUpdate) {
    const int n = ExampleOrder();
    const int id = db.scalar("select min(id) from compped").toInt();

    QStringList statements;
    // The recorder captures every SQL statement in lower case. A change must be exactly one update
    // of compped with no delete or insert, so the line keeps its id.
    db.conn().setStatementRecorder([&](const fb::RecordedStatement &s) { statements << s.sql.toLower(); });
    catalog::ChangePurchaseLine(db.conn(), LineOf(id), Entry("000020", 12.25, 199, 5, 12));
    db.conn().setStatementRecorder({});
    EXPECT_EQ(std::count_if(statements.begin(), statements.end(),
                            [](const QString &s) { return s.startsWith("update compped"); }),
              1);
    EXPECT_FALSE(std::any_of(statements.begin(), statements.end(), [](const QString &s) {
        return s.startsWith("delete") || s.startsWith("insert");
    }));
    fb::Result r = db.query("select id, codped, codigo, quant, custo, ipi, icm from compped order by id");
    ASSERT_EQ(r.rows.size(), 2);
    // Cost is compared to itself here because a double is unreliable; the next check converts it
    // to cents, 1,99 → 199.
    EXPECT_EQ(r.rows[0], (QVector<QVariant>{id, n, "000020", 12.25, r.rows[0][4], 5, 12}));
    EXPECT_EQ(Money::fromDouble(r.rows[0][4].toDouble()).cents(), 199);

    // A change that cannot be written leaves the line as it was.
    try {
        // Product 999 does not exist, so the change is refused with the padded message and the
        // rows compared below are unchanged.
        catalog::ChangePurchaseLine(db.conn(), LineOf(id), Entry("999", 1, 100, 0));
        FAIL() << "an unknown product was accepted";
    } catch (const PurchaseRefused &e) {
        EXPECT_EQ(e.message(), "        Produto Nao Localizado          ");
    }
    EXPECT_EQ(db.query("select id, codped, codigo, quant, custo, ipi, icm from compped order by id").rows, r.rows);

    // A line deleted at another workstation is refused, not recreated.
    db.exec("delete from compped where id = ?", {id});
    // LineOf now returns only the id; the change is refused and the other line is left as the only
    // row.
    EXPECT_THROW(catalog::ChangePurchaseLine(db.conn(), LineOf(id), Entry("10", 1, 100, 0)), PurchaseRefused);
    EXPECT_EQ(db.scalar("select count(*) from compped").toInt(), 1);
}

// Comma or point is accepted as the decimal separator and an empty text counts as 0; trailing
// characters, letters and negative values are refused.
TEST_F(PurchaseOrderTest, DecimalQuantityKeptOrRefused) {
    struct Case {
        const char *typed;
        double value;
        bool ok;
    } cases[] = {{"2,5", 2.5, true}, {"2.5", 2.5, true}, {"0,125", 0.125, true}, {"10", 10, true},
                 {"", 0, true},      {"2,5x", 0, false}, {"abc", 0, false},      {"-1", 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(catalog::ParseQuantity(c.typed), c.value);
        } else {
            EXPECT_THROW(catalog::ParseQuantity(c.typed), PurchaseRefused);
        }
    }

    // Through the insert dialog: 2,5 stays 2,5; a malformed one is told and
    // nothing is written.
    const int n = catalog::NewPurchaseOrder(db.conn());
    support::MessageRecorder messages;
    {
        // In this dialog Edit1 is the code, Edit3 the quantity and Edit2 the cost; a refused click
        // keeps the typed text and writes nothing.
        TFormInsItens d(n, nullptr);
        d.Edit1->setText("10");
        d.Edit3->setText("2,5x");
        d.Edit2->setText("3,20");
        EXPECT_FALSE(d.BitBtn1Click());
        EXPECT_EQ(messages.texts().last(), "Quantidade inválida: digite um número, como 2,5.");
        EXPECT_EQ(d.Edit3->text(), "2,5x");
        EXPECT_EQ(db.scalar("select count(*) from compped").toInt(), 0);
        d.Edit3->setText("2,5");
        EXPECT_TRUE(d.BitBtn1Click());
    }
    const auto order = catalog::ReadPurchaseOrder(db.conn(), n);
    ASSERT_EQ(order->lines.size(), 1u);
    EXPECT_DOUBLE_EQ(order->lines[0].quantity, 2.5);
    EXPECT_EQ(order->lines[0].code, "000010");
    // 2,5 × 3,20 = 8,00, which is 800 cents.
    EXPECT_EQ(order->lines[0].total().cents(), 800);

    // The alter dialog shows it as typed and keeps it.
    {
        // The alter dialog shows the stored 2,5 again; Edit4 set to 7 becomes the line's ICMS, and
        // the line keeps its id.
        TFormAltItens d(n, order->lines[0]);
        EXPECT_EQ(d.Edit3->text(), "2,5");
        d.Edit4->setText("7");
        EXPECT_TRUE(d.BitBtn1Click());
    }
    const auto after = catalog::ReadPurchaseOrder(db.conn(), n);
    EXPECT_EQ(after->lines[0].id, order->lines[0].id);
    EXPECT_DOUBLE_EQ(after->lines[0].quantity, 2.5);
    EXPECT_EQ(after->lines[0].icm, 7);
}

// Figures and texts a second caller might hand over, whatever the dialogs let
// through: each refused by the routine with the field's name, nothing written.
TEST_F(PurchaseOrderTest, BadFiguresAreRefusedAndNothingWritten) {
    const int n = ExampleOrder();
    const int id = db.scalar("select min(id) from compped").toInt();
    // This snapshot of the rows is compared after every attempt to prove that nothing was written.
    const auto before = db.query("select id, codped, codigo, quant, custo, ipi, icm from compped order by id").rows;
    const struct {
        const char *name;
        PurchaseLineEntry entry;
        QString message;
    } cases[] = {
        {"quantity 0", Entry("10", 0, 200, 10), "Quantidade inválida: informe um número maior que zero."},
        {"negative quantity", Entry("10", -1, 200, 10), "Quantidade inválida: informe um número maior que zero."},
        {"quantity beyond the column", Entry("10", 1e13, 200, 10),
         "Quantidade inválida: informe no máximo 999999999999,999."},
        {"negative cost", Entry("10", 1, -200, 10), "Custo inválido: o custo não pode ser negativo."},
        {"IPI above 100", Entry("10", 1, 200, 101), "Aliq IPI inválida: informe um percentual inteiro de 0 a 100."},
        {"negative IPI", Entry("10", 1, 200, -5), "Aliq IPI inválida: informe um percentual inteiro de 0 a 100."},
        {"negative ICMS", Entry("10", 1, 200, 0, -1), "Aliq ICMS inválida: informe um percentual inteiro de 0 a 100."},
        {"total that overflows", Entry("10", 1e11, 99999999, 10),
         "Total do item acima do limite: confira a quantidade e o custo."},
        {"total above what an order adds", Entry("10", 100000, 100000, 0),
         "Total do item acima do limite: confira a quantidade e o custo."},
        {"code longer than any product's", Entry("000000000000010", 1, 200, 0),
         "        Produto Nao Localizado          "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is tried both as a new line on order n and as a change to the first line, and
        // the same message is expected from both.
        for (bool change : {false, true}) {
            try {
                if (change)
                    catalog::ChangePurchaseLine(db.conn(), LineOf(id), c.entry);
                else
                    catalog::AddPurchaseLine(db.conn(), n, c.entry);
                ADD_FAILURE() << "not refused";
            } catch (const PurchaseRefused &e) {
                EXPECT_EQ(e.message(), c.message);
            }
            EXPECT_EQ(db.query("select id, codped, codigo, quant, custo, ipi, icm from compped order by id").rows,
                      before);
        }
    }
    // The limits themselves pass.
    EXPECT_NO_THROW(catalog::ChangePurchaseLine(db.conn(), LineOf(id), Entry("10", 0.001, 200, 100, 0)));

    // Header texts longer than their columns name the field.
    catalog::PurchaseHeader h;
    h.number = n;
    // 16 characters is one more than the 15 the term column allows; the obs case below uses 61
    // against a limit of 60.
    h.term = QString(16, 'X');
    try {
        catalog::SavePurchaseHeader(db.conn(), HeaderOf(n), h);
        ADD_FAILURE() << "term not refused";
    } catch (const PurchaseRefused &e) {
        EXPECT_EQ(e.message(), "Prazo longo demais: no máximo 15 caracteres.");
    }
    h.term.clear();
    h.obs = QString(61, 'X');
    try {
        catalog::SavePurchaseHeader(db.conn(), HeaderOf(n), h);
        ADD_FAILURE() << "observation not refused";
    } catch (const PurchaseRefused &e) {
        EXPECT_EQ(e.message(), "Observação longa demais: no máximo 60 caracteres.");
    }
    // obs is still null, so neither refused header save wrote anything.
    EXPECT_TRUE(db.scalar("select obs from compras where codigo = ?", {n}).isNull());
}

TEST_F(PurchaseOrderTest, HeaderThatCannotBeSavedIsToldAndKept) {
    const int n = catalog::NewPurchaseOrder(db.conn());
    support::MessageRecorder messages;
    TFormCompras w;
    ASSERT_EQ(w.OrderNumber(), n);
    // DBEdit1 is the order date, DBEdit3 the delivery date, DBEdit4 the term, DBEdit2 the supplier
    // and DBEdit6 the observation, as the row check below confirms.
    SetFieldDate(w.DBEdit1, QDate(2026, 12, 1));
    SetFieldDate(w.DBEdit3, QDate(2026, 12, 10));
    w.DBEdit4->setText("30 DIAS");
    w.DBEdit2->setText("7");
    w.DBEdit6->setText("ENTREGAR CEDO");
    ASSERT_TRUE(w.BitBtn1Click());
    EXPECT_EQ(db.query("select forne, data, entrega, prazo, obs from compras").rows[0],
              (QVector<QVariant>{7, QDate(2026, 12, 1), QDate(2026, 12, 10), "30 DIAS", "ENTREGAR CEDO"}));

    // A supplier that does not exist, then an order deleted elsewhere: told,
    // the fields keep what was typed.
    w.DBEdit2->setText("99");
    // Supplier 99 is not in fornecedor, so the save returns false and shows the padded message.
    EXPECT_FALSE(w.BitBtn1Click());
    EXPECT_EQ(messages.texts().last(), "        Fornecedor não Localizado          ");
    w.DBEdit2->setText("7");
    w.DBEdit6->setText("OUTRA OBS");
    // The order is deleted through another attachment; the save fails, and the fields keep the
    // text typed into them.
    OtherWorkstation()->execute("delete from compras");
    EXPECT_FALSE(w.BitBtn1Click());
    EXPECT_TRUE(messages.texts().last().startsWith("O pedido não foi gravado:"));
    EXPECT_EQ(w.DBEdit6->text(), "OUTRA OBS");
    EXPECT_EQ(w.DBEdit4->text(), "30 DIAS");
}

TEST_F(PurchaseOrderTest, RemovedWithTheCallersTransaction) {
    const int n = ExampleOrder();
    const int kept = ExampleOrder();
    {
        fb::Transaction tra(db.conn());
        // The removal runs inside the caller's transaction, and a read through the same
        // transaction no longer finds the order.
        catalog::RemovePurchaseOrder(db.conn(), tra, n);
        const auto inside = catalog::ReadPurchaseOrder(db.conn(), n, &tra);
        EXPECT_FALSE(inside);
        // Not committed: rolled back.
    }
    // The transaction ended without a commit, so the order and its two lines are back.
    EXPECT_TRUE(catalog::ReadPurchaseOrder(db.conn(), n));
    EXPECT_EQ(db.scalar("select count(*) from compped where codped = ?", {n}).toInt(), 2);

    // DeletePurchaseOrder completes on its own; the two lines that remain belong to the kept
    // order.
    catalog::DeletePurchaseOrder(db.conn(), n);
    EXPECT_FALSE(catalog::ReadPurchaseOrder(db.conn(), n));
    EXPECT_EQ(db.scalar("select count(*) from compped").toInt(), 2);

    // The picker lists the newest number first and hands it back.
    catalog::NewPurchaseOrder(db.conn());
    // Newest first: the order just created comes before kept, and the removed order is absent.
    const auto pending = catalog::PendingPurchaseOrders(db.conn());
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_GT(pending[0].number, kept);
    EXPECT_EQ(pending[1].number, kept);
    TFormVerPedComp picker;
    // Accepting the picker with row 1 selected writes that order's number, as text, into the
    // global SelectedCode.
    picker.DBGrid1->selectRow(1);
    picker.done(QDialog::Accepted);
    EXPECT_EQ(SelectedCode, QString::number(kept));
}

TEST_F(PurchaseOrderTest, OrderFormPage) {
    const int n = ExampleOrder();
    catalog::PurchaseHeader h;
    h.number = n;
    h.supplier = 7;
    h.date = QDate(2026, 12, 1);
    h.delivery = QDate(2026, 12, 10);
    h.term = "30 DIAS";
    h.obs = "URGENTE";
    catalog::SavePurchaseHeader(db.conn(), HeaderOf(n), h);

    // The header saved above supplies the dates, term and obs that the form must show next to the
    // company and supplier blocks.
    const auto data = catalog::ReadOrderForm(db.conn(), n);
    ASSERT_TRUE(data);
    const report::Layout layout =
        report::Paginate(catalog::OrderFormPages(*data), catalog::OrderFormRows(*data));
    ASSERT_EQ(layout.pageCount(), 1);
    EXPECT_EQ(layout.paper, report::Paper::A4);
    const QStringList texts = layout.texts();
    for (const char *t : {"PEDIDO DE COMPRAS", "PEDIDO N.", "CANTINA", "AV B 5", "LONDRINA", "55.666.777/0001-88",
                          "1234", "FORNECEDOR", "MOINHO SUL", "RUA A 10", "CURITIBA", "11.222.333/0001-44", "9988",
                          "INSC ESTADUAL", "ENDEREÇO", "Data do Pedido", "01/12/2026", "PREVISTO ENTREGA",
                          "10/12/2026", "PRAZO", "30 DIAS", "OBS", "URGENTE", "CODIGO", "PRODUTO", "Quant", "CUSTO",
                          "ICMS", "IPI", "SUB-TOTAL", "40,00", "2,00", "Total", "42,00", "Compras", "Gerência"})
        EXPECT_TRUE(texts.contains(t)) << t;
    EXPECT_TRUE(texts.contains(QString::number(n)));

    // Three lines fill the form with 21 blank rows; the line rows come first.
    QVector<QStringList> details;
    // The loop gathers the text items of each detail band as one row of cells.
    for (const auto &band : layout.pages[0].bands)
        if (band.kind == report::BandKind::Detail) {
            QStringList cells;
            for (const auto &item : band.items)
                if (item.kind == report::Item::Kind::Text)
                    cells << item.text;
            details << cells;
        }
    // Two lines plus 22 blank rows make 24 detail rows.
    ASSERT_EQ(details.size(), 24);
    // Quantity prints with three decimals, cost with two, and ICMS and IPI as integers.
    EXPECT_EQ(details[0], (QStringList{"000010", "FARINHA", "10,000", "2,00", "18", "10"}));
    EXPECT_EQ(details[1], (QStringList{"000020", "OLEO", "5,000", "4,00", "18", "0"}));
    EXPECT_TRUE(std::all_of(details[2].begin(), details[2].end(), [](const QString &s) { return s.isEmpty(); }));

    // More lines than the form holds: every line prints, no blank rows.
    for (int i = 0; i < 28; ++i)
        catalog::AddPurchaseLine(db.conn(), n, Entry("10", 1, 100, 0));
    const auto big = catalog::ReadOrderForm(db.conn(), n);
    // 2 + 28 = 30 lines exceed the 24 rows, so every line is printed and no blank rows are added.
    EXPECT_EQ(catalog::OrderFormRows(*big).size(), 30);

    // An order without a supplier leaves the block blank.
    const int bare = catalog::NewPurchaseOrder(db.conn());
    const auto blank = catalog::ReadOrderForm(db.conn(), bare);
    EXPECT_TRUE(blank->supplier.name.isEmpty());
    // An order with no lines still fills the form with 24 rows.
    EXPECT_EQ(catalog::OrderFormRows(*blank).size(), 24);
}

} // namespace
