// Reloading a tab of 60 lines on the order screen (the AtuaMesa button: the
// lines read, like lines merged, the waiter, times and advance payments
// read, and the grid and totals shown), and the screen's refresh of its
// table map, each against the same statements issued bare through the data
// layer, in turns (PairedBench.h). The restaurant has 150 open tabs besides
// the one reloaded.
#include "orders/UnitBalcao.h"
#include "shell/UnitLogon.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "PairedBench.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

const QString kTab = QStringLiteral("000042");

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TLogon> logon;
    std::unique_ptr<TFormBalcao> form;
    Fixture() {
        OpenBenchDatabase(dir, logon);
        Seed(logon->Connection());
        form = std::make_unique<TFormBalcao>();
        form->Edit1->setText(kTab);
    }
    ~Fixture() {
        form.reset();
        SetLogon(nullptr);
    }

    // 20 products, 5 waiters, an open cash period, 150 open tabs of 10 lines
    // and the tab measured: 60 lines (some alike), two advance payments.
    static void Seed(fb::Attachment &att) {
        fb::Transaction tra(att);
        att.execute("update empresa set scc5 = 2048", {}, &tra);
        att.execute("insert into contcaixa (caixa, numedador) values (3, 3)", {}, &tra);
        att.execute("insert into contdata (id, caixa, data, abertura) values (1, 3, current_date, 0)", {}, &tra);
        for (int w = 1; w <= 5; ++w)
            att.execute("insert into vendedor (codigo, nome) values (?, ?)", {w, QStringLiteral("GARCOM %1").arg(w)},
                        &tra);
        for (int p = 1; p <= 20; ++p)
            att.execute("insert into produtos (id, codigo, nome, valor, juntar) values (gen_id(produtos, 1), ?, ?, ?, ?)",
                        {QString::number(p), QStringLiteral("PRODUTO %1").arg(p), 2.5 * p,
                         p % 7 == 0 ? QStringLiteral("S") : QStringLiteral("N")},
                        &tra);
        const auto line = [&](const QString &label, int n) {
            const int p = n % 20 + 1;
            att.execute("insert into mesa (id, mesa, codigo, nomep, quant, valor, vend, cozinha) "
                        "values (gen_id(mesa, 1), ?, ?, ?, ?, ?, ?, '0')",
                        {label, QString::number(p), QStringLiteral("PRODUTO %1").arg(p), n % 9 == 0 ? 0.5 : 1.0,
                         2.5 * p, n % 2 + 1},
                        &tra);
        };
        for (int t = 1; t <= 150; ++t) {
            const QString label = QStringLiteral("%1").arg(t + 100, 6, 10, QLatin1Char('0'));
            att.execute("insert into cabmesa (id, mesa, vendedor, cliente, status, hora, data) "
                        "values (gen_id(cabmesa, 1), ?, ?, 0, 0, current_time, current_date)",
                        {label, t % 5 + 1}, &tra);
            for (int n = 0; n < 10; ++n)
                line(label, n + t);
        }
        const fb::Result id = att.execute("insert into cabmesa (id, mesa, vendedor, cliente, status, hora, data) "
                                          "values (gen_id(cabmesa, 1), ?, 2, 0, 0, current_time, current_date) "
                                          "returning id",
                                          {kTab}, &tra);
        for (int n = 0; n < 60; ++n)
            line(kTab, n);
        for (double v : {20.0, 15.5})
            att.execute("insert into antecipado (idmesa, cliente, valor, tipo) values (?, 'CONSUMIDOR', ?, '01')",
                        {id.rows[0][0], v}, &tra);
        tra.commit();
    }
};

// Made on first use, freed before the application ends.
Fixture &F() { return SharedBenchFixture<Fixture>(); }

// The statements the reload needs, issued bare.
void ReloadBare(fb::Attachment &att) {
    att.execute("delete FROM MESA WHERE MESA = ? and (quant = 0 or quant is null)", {kTab});
    benchmark::DoNotOptimize(att.execute(
        "SELECT m.*, (select first 1 p.juntar from produtos p where p.codigo = m.codigo) as JUNTARPROD "
        "FROM MESA m WHERE m.MESA = ? order by m.id ",
        {kTab}));
    const fb::Result header = att.execute(
        "select me.*, (select first 1 vd.nome from vendedor vd where vd.codigo = me.vendedor) as NOME, "
        "(select first 1 cl.nome from clientes cl where cl.codigo = me.cliente) as NOMECLIENTE from cabmesa me "
        "where me.mesa = ?  order by me.mesa",
        {kTab});
    benchmark::DoNotOptimize(att.execute("select * from Antecipado where IDMESA = ?", {header.rows[0][0]}));
}

// The reload against its statements bare, in turns (PairedBench.h).
void BM_ReloadTab(benchmark::State &state) {
    Fixture &f = F();
    fb::Attachment &att = f.logon->Connection();
    RunPaired(state, att, [] {}, [&] { f.form->AtuaMesaClick(); }, [&] { ReloadBare(att); });
    state.counters["rows"] = double(f.form->QTabMesa.size());
}
BENCHMARK(BM_ReloadTab)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 10);

void TableMapBare(fb::Attachment &att) {
    att.execute("update CabMesa set status = '0'  where status is null");
    att.execute("delete from CabMesa c where c.Mesa = '' "
                "and not exists (select 1 from mesa m where m.mesa = c.mesa) "
                "and not exists (select 1 from antecipado a where a.idmesa = c.id)");
    benchmark::DoNotOptimize(att.execute(
        "select me.*, (select first 1 vd.nome from vendedor vd where vd.codigo = me.vendedor) as NOME, "
        "(select first 1 cl.nome from clientes cl where cl.codigo = me.cliente) as NOMECLIENTE from cabmesa me "
        "order by me.mesa"));
}

// The screen's refresh of the table map (BitBtn24: new tabs opened, empty
// unlabelled ones dropped, every tab read with its names, the buttons of
// the page in view given their faces) with 151 open tabs, against its
// statements bare, in turns.
void BM_TableMapRefresh(benchmark::State &state) {
    Fixture &f = F();
    fb::Attachment &att = f.logon->Connection();
    RunPaired(state, att, [] {}, [&] { f.form->BitBtn24Click(); }, [&] { TableMapBare(att); });
}
BENCHMARK(BM_TableMapRefresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 10);

class Reporter : public PairedReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        Paired("reload of a 60-line tab", "BM_ReloadTab");
        Paired("table map refresh, 151 tabs", "BM_TableMapRefresh");
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<Reporter>(
        argc, argv,
        {},
        [] {
            DropBenchFixture<Fixture>();
        });
}
