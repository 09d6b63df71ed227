// Invoicing a 15-line delivery order (plain products, a kit and two
// half-and-half pizzas) paid over two forms with change, a discount and a
// delivery fee: the checks, the sale's rows in one transaction (payment rows,
// the discount expense, header, stock issues, sale dates) and the order's
// removal, against the statements an invoicing runs, recorded through the
// data layer and replayed bare in one transaction, in turns (PairedBench.h).
// On a year of data (YearDatabase.h), the bench's own products added; then
// the same pair through a private Firebird server on 127.0.0.1 holding a
// copy of that database (ServerYear.h), and the two times side by side.
#include "delivery/QuickSale.h"
#include "shell/UnitLogon.h"

#include <QApplication>
#include <QTemporaryDir>
#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "PairedBench.h"
#include "ServerYear.h"
#include "YearDatabase.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kLines = 15;
constexpr int kProducts = 10;
QString described;  // the year database, as measured

struct Fixture : YearDatabase {
    int nextOrder = 1000;
    std::unique_ptr<TestFbServer> server;

    explicit Fixture(bool throughServer = false) {
        UnsyncedWhenAsked(*this);
        if (throughServer)
            server = MoveToServer(*this);
        else
            described = Describe();
        Seed(logon->Connection());
    }
    ~Fixture() {
        if (server)
            logon->Disconnect();  // before the server goes
    }

    static void Seed(fb::Attachment &att) {
        fb::Transaction tra(att);
        att.execute("delete from contcaixa", {}, &tra);
        att.execute("insert into contcaixa (caixa, numedador) values (3, 3)", {}, &tra);
        att.execute("insert into contdata (id, caixa, data) values (gen_id(contcaixa, 1), 3, current_date)", {}, &tra);
        // The district every order goes to, its fee the sale's fee line.
        att.execute("insert into entrega (id, bairro, taxa) values (1, 'CENTRO', 5)", {}, &tra);
        att.execute("insert into formapaga (id, cd, nome, valor, bx, dav) values (gen_id(formapaga, 1), 5, 'PRAZO', "
                    "0, 'N', 'N')",
                    {}, &tra);
        for (int p = 1; p <= kProducts; ++p)
            att.execute("insert into produtos (id, codigo, nome, valor, custo, juntar, composicao) "
                        "values (gen_id(produtos, 1), ?, ?, ?, 1, 'N', ?)",
                        {QString::number(p), QStringLiteral("PRODUTO %1").arg(p), 2.5 * p,
                         p == kProducts ? QStringLiteral("S") : QStringLiteral("N")},
                        &tra);
        // Product 10 is a kit of products 1 and 2.
        att.execute("insert into kitprod (id, codigo, codprod, quant) values (gen_id(kitprod, 1), '10', '1', 2)", {},
                    &tra);
        att.execute("insert into kitprod (id, codigo, codprod, quant) values (gen_id(kitprod, 1), '10', '2', 1)", {},
                    &tra);
        tra.commit();
    }

    // A new open order on the desk, and the invoicing of it.
    delivery::QuickSaleInput Input() {
        const int id = ++nextOrder;
        logon->Connection().execute("insert into delivere (id, codigo, fone, cliente, entrega) "
                                    "values (?, ?, ?, 'CLIENTE', 1)",
                                    {id, 33330000 + id, QString::number(33330000 + id)});
        delivery::QuickSaleInput in;
        in.orderId = id;
        in.customerCode = QString::number(33330000 + id);
        in.customerName = QStringLiteral("CLIENTE");
        for (int n = 0; n < kLines; ++n) {
            const int p = n % kProducts + 1;
            if (n == 4 || n == 11)
                in.lines.append({QStringLiteral("/3/4/"), QStringLiteral("PRODUTO 3 ##PRODUTO 4 ##"), 1,
                                 Money::fromCents(900)});
            else
                in.lines.append({QString::number(p), QStringLiteral("PRODUTO %1").arg(p), 1, Money::fromDouble(2.5 * p)});
            in.itemsTotal += in.lines.last().valor;
        }
        // The order's items on the desk, as the invoicing reads them back.
        fb::Transaction tra(logon->Connection());
        for (const delivery::QuickSaleLine &l : in.lines)
            logon->Connection().execute("insert into deliitem (id, pedido, codigo, nome, quant, valor, impressora) "
                                        "values (gen_id(deliitem, 1), ?, ?, ?, ?, ?, '1')",
                                        {QString::number(id), l.codigo, l.nome, l.quant, l.valor.toDouble()}, &tra);
        tra.commit();
        in.fee = Money::fromCents(500);
        in.feeLine = {true, in.fee, QStringLiteral("2")};
        in.discount = Money::fromCents(300);
        const auto forms = delivery::LoadPaymentForms(logon->Connection());
        in.payments = {{forms[0], in.itemsTotal}, {forms[1], Money::fromCents(1000)}};
        in.terminal = QStringLiteral("1");
        return in;
    }

    QVector<fb::RecordedStatement> recorded;
    void Record() {
        delivery::InvoiceQuickSale(*logon, Input());
        const delivery::QuickSaleInput in = Input();
        recorded = RecordStatements(logon->Connection(), [&] { delivery::InvoiceQuickSale(*logon, in); });
        DumpStatements("invoicing a quick sale", recorded);
    }
};

struct Embedded : Fixture {};
struct Server : Fixture {
    Server() : Fixture(true) {}
};
Fixture &Shared() { return Use(SharedBenchFixture<Embedded>()); }
Fixture &ThroughServer() {
    DropBenchFixture<Embedded>();  // one year database on disk at a time
    return Use(SharedBenchFixture<Server>());
}

// An invoicing against the statements recorded from an invoicing, replayed
// bare, in turns (PairedBench.h).
void Invoice(benchmark::State &state, Fixture &f) {
    RunPairedOnFreshInput(state, f,
                          [](TLogon &logon, const auto &in) { return delivery::InvoiceQuickSale(logon, in); });
}
void BM_InvoiceQuickSale(benchmark::State &state) { Invoice(state, Shared()); }
void BM_InvoiceQuickSaleServer(benchmark::State &state) { Invoice(state, ThroughServer()); }

class RatioReporter : public PairedReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("%s\n", qPrintable(described));
        Paired("invoicing a 15-line quick sale, embedded", "BM_InvoiceQuickSale");
        Paired("invoicing a 15-line quick sale, server on 127.0.0.1", "BM_InvoiceQuickSaleServer");
        ServerAndEmbedded("invoicing a 15-line quick sale", "BM_InvoiceQuickSaleServer", "BM_InvoiceQuickSale");
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<RatioReporter>(
        argc, argv,
        [] {
            BENCHMARK(BM_InvoiceQuickSale)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 3);
            BENCHMARK(BM_InvoiceQuickSaleServer)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(kLeastPairs * 3);
        },
        [] {
            DropBenchFixture<Embedded>();
            DropBenchFixture<Server>();
        });
}
