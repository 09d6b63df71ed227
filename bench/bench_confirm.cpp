// Confirming items onto a tab: the data core storing 10 items, each with two
// complements (one confirmation each: the key, the header's waiter and time,
// the line and its complement rows in one transaction),
// against the statements those confirmations run, recorded through the data
// layer and replayed bare; and, for
// information, the whole F2 press of one item on the order screen (fields
// read, the line stored, the tab reloaded, the table map refreshed).
#include "orders/ConfirmItem.h"
#include "orders/UnitBalcao.h"
#include "shell/Globals.h"
#include "shell/UnitLogon.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "FigureReporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

const QString kTab = QStringLiteral("000042");
constexpr int kItems = 10;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TLogon> logon;
    std::unique_ptr<TFormBalcao> form;
    Fixture() {
        OpenBenchDatabase(dir, logon);
        Seed(logon->Connection());
        form = std::make_unique<TFormBalcao>();
    }
    ~Fixture() {
        form.reset();
        SetLogon(nullptr);
    }

    // 10 products (every third shown on its own line), 5 waiters, an open
    // cash period, 50 open tabs of 10 lines and the tab the items go to.
    static void Seed(fb::Attachment &att) {
        fb::Transaction tra(att);
        att.execute("insert into contcaixa (caixa, numedador) values (3, 3)", {}, &tra);
        att.execute("insert into contdata (id, caixa, data, abertura) values (1, 3, current_date, 0)", {}, &tra);
        for (int w = 1; w <= 5; ++w)
            att.execute("insert into vendedor (codigo, nome) values (?, ?)", {w, QStringLiteral("GARCOM %1").arg(w)},
                        &tra);
        for (int p = 1; p <= kItems; ++p)
            att.execute("insert into produtos (id, codigo, nome, valor, clas, juntar) "
                        "values (gen_id(produtos, 1), ?, ?, ?, '1', ?)",
                        {Code(p), QStringLiteral("PRODUTO %1").arg(p), 2.5 * p,
                         p % 3 == 0 ? QStringLiteral("S") : QStringLiteral("N")},
                        &tra);
        for (int t = 1; t <= 50; ++t) {
            const QString label = QStringLiteral("%1").arg(t + 100, 6, 10, QLatin1Char('0'));
            att.execute("insert into cabmesa (id, mesa, vendedor, cliente, status, hora, data) "
                        "values (gen_id(cabmesa, 1), ?, ?, 0, 0, current_time, current_date)",
                        {label, t % 5 + 1}, &tra);
            for (int n = 0; n < 10; ++n)
                att.execute("insert into mesa (mesa, codigo, nomep, quant, valor, vend, cozinha) "
                            "values (?, ?, ?, 1, 2.5, 1, '0')",
                            {label, Code(n + 1), QStringLiteral("PRODUTO %1").arg(n + 1)}, &tra);
        }
        att.execute("insert into cabmesa (id, mesa, vendedor, cliente, status, hora, data) "
                    "values (gen_id(cabmesa, 1), ?, 2, 0, 0, current_time, current_date)",
                    {kTab}, &tra);
        tra.commit();
    }
    static QString Code(int p) { return QStringLiteral("%1").arg(p, 6, 10, QLatin1Char('0')); }

    // The tab emptied again, outside the measured time.
    void Empty() {
        fb::Attachment &att = logon->Connection();
        att.execute("delete from acompmesa a where exists (select 1 from mesa m where m.id = a.idmesa and m.mesa = ?)",
                    {kTab});
        att.execute("delete from mesa where mesa = ?", {kTab});
        // Complements replayed bare name lines of the recorded run.
        att.execute("delete from acompmesa a where not exists (select 1 from mesa m where m.id = a.idmesa)");
    }
};

Fixture &F() { return SharedBenchFixture<Fixture>(); }

orders::TabItemToStore ItemFor(int p) {
    orders::TabItemToStore item;
    item.label = kTab;
    item.waiter = 2;
    item.code = Fixture::Code(p);
    item.name = QStringLiteral("PRODUTO %1").arg(p);
    item.quantity = 1;
    item.price = 2.5 * p + 3.5;
    item.printer = QStringLiteral("1");
    item.complements = {{QStringLiteral("BACON"), 2.5, 0}, {QStringLiteral("SEM CEBOLA"), 1.0, 0}};
    return item;
}

// (1) The data core: ten confirmations.
void BM_StoreTenItems(benchmark::State &state) {
    Fixture &f = F();
    for (auto _ : state) {
        for (int p = 1; p <= kItems; ++p) {
            benchmark::DoNotOptimize(orders::StoreTabItem(ItemFor(p)));
        }
        state.PauseTiming();
        f.Empty();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StoreTenItems)->Unit(benchmark::kMillisecond);

// (2) The statements ten confirmations really run, recorded through the data
// layer from a run like the measured ones, issued bare: each confirmation's
// statements again in one transaction.
QVector<fb::RecordedStatement> RecordTenItems(Fixture &f) {
    for (int p = 1; p <= kItems; ++p)
        orders::StoreTabItem(ItemFor(p));  // what is read once per run is not recorded
    f.Empty();
    const QVector<fb::RecordedStatement> recorded = RecordStatements(f.logon->Connection(), [] {
        for (int p = 1; p <= kItems; ++p)
            orders::StoreTabItem(ItemFor(p));
    });
    f.Empty();
    DumpStatements("confirming ten items", recorded);
    return recorded;
}

void BM_BareStatements(benchmark::State &state) {
    Fixture &f = F();
    static const QVector<fb::RecordedStatement> recorded = RecordTenItems(f);
    fb::Attachment &att = f.logon->Connection();
    for (auto _ : state) {
        ReplayBare(att, recorded);
        state.PauseTiming();
        f.Empty();
        state.ResumeTiming();
    }
    state.counters["statements"] = double(recorded.size());
}
BENCHMARK(BM_BareStatements)->Unit(benchmark::kMillisecond);

// (3) The whole F2 press of one item, for information.
void BM_F2Press(benchmark::State &state) {
    Fixture &f = F();
    OpenCashNumber = 3;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (++n % 50 == 0)
            f.Empty();
        f.form->Edit1->setText(kTab);
        f.form->Edit2->setText(QStringLiteral("2"));
        f.form->Edit3->setText(Fixture::Code(1));
        f.form->Label9->setText(QStringLiteral("PRODUTO 1"));
        f.form->Edit4->setText(QStringLiteral("1"));
        f.form->Edit5->setText(QStringLiteral("2,50"));
        f.form->Edit6->setText(QStringLiteral("1"));
        state.ResumeTiming();
        f.form->SpeedButton31Click();
    }
    f.Empty();
}
BENCHMARK(BM_F2Press)->Unit(benchmark::kMillisecond);

class RatioReporter : public FigureReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        Ratio("confirming 10 items with 2 complements each", "BM_StoreTenItems", "BM_BareStatements");
        const auto press = times.find("BM_F2Press");
        if (press != times.end())
            std::printf("F2 press of one item (store, tab reload, table map): %.2f ms\n", press->second);
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<RatioReporter>(
        argc, argv,
        {},
        [] {
            DropBenchFixture<Fixture>();
        });
}
