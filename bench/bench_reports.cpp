// A 20,000-row expenses report grouped by cost centre: the rows read from
// Firebird and laid out into pages, the first time in the process, and
// repeated against the same rows read bare, in turns (PairedBench.h); the
// time from the start of a build (rows in hand) to its first page painted
// into an image, as the preview shows it; and the peak memory of a 200,000-row report built as the
// preview builds it. Then the text preview of a text report of half a
// million lines (a waiter's year): the window opened on the report's lines
// with its first page painted, and the memory it holds, against the same
// text in a text editor widget (how the preview showed it before). The whole
// road from the report window's print command is bench_textpreview.
#include "reportkit/engine/Columns.h"
#include "reportkit/engine/Report.h"
#include "reports/WaiterSales.h"
#include "shell/UnitLogon.h"
#include "shell/UnitVisao.h"

#include <QApplication>
#include <QDate>
#include <QThread>
#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "PairedBench.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QElapsedTimer>
#include <QTextDocument>
#include <algorithm>
#include <QTextEdit>

namespace {

constexpr int kRows = 20000;
constexpr int kCentres = 12;
const QString kSelect = QStringLiteral(
    "select d.DATA, d.CAIXA, d.HISTORICO, d.VALOR, d.CCUSTO, c.NOME from DESPLOJA d "
    "left join CENTROCUSTO c on d.CCUSTO = c.CODIGO where d.CAIXA between ? and ? order by d.CAIXA, d.CCUSTO");

struct Fixture : SeededBenchDatabase {
    Fixture() {
        fb::Attachment &att = logon->Connection();
        fb::Transaction tra(att);
        for (int c = 1; c <= kCentres; ++c)
            att.execute("insert into CENTROCUSTO (ID, NOME, TIPO, CODIGO) values (?, ?, 0, ?)",
                        {c, QStringLiteral("CENTRO DE CUSTO %1").arg(c), c}, &tra);
        const QDate start(2025, 1, 1);
        for (int i = 0; i < kRows; ++i)
            att.execute("insert into DESPLOJA (ID, DATA, HISTORICO, VALOR, CAIXA, CODIGO, TERMINAL, CCUSTO) "
                        "values (?, ?, ?, ?, ?, 1, 1, ?)",
                        {i + 1, start.addDays(i / 55), QStringLiteral("DESPESA NUMERO %1").arg(i + 1),
                         0.10 + (i % 997) * 1.37, i / 55 + 1, i % kCentres + 1},
                        &tra);
        tra.commit();
    }

    fb::Result Read() { return logon->Connection().execute(kSelect, {1, 1000000}); }

    static report::Definition Expenses() {
        using namespace report;
        Definition d;
        d.title = QStringLiteral("Controle de Despesas");
        d.columns = {{"DATA", ColumnType::Date}, {"CAIXA", ColumnType::Integer}, {"HISTORICO"},
                     {"VALOR", ColumnType::Money, "#,##0.00"}, {"CCUSTO", ColumnType::Integer}, {"NOME"}};
        d.pageHeader = CompanyHeader(d.title, {QStringLiteral("RESTAURANTE"), {}, {}, {}, {}},
                                     QStringLiteral("Caixas de N. 1 a 999"));
        d.columnHeader = {6, {Text({0, 1, 20, 4}, "Data"), Text({22, 1, 15, 4}, "Caixa"),
                              Text({40, 1, 80, 4}, "Histórico"), Text({150, 1, 40, 4}, "VALOR", Align::Right)}};
        d.groups = {Group{"CCUSTO", {6, {Text({0, 1, 30, 4}, "Centro de Custo"), Field({32, 1, 80, 4}, "NOME")}},
                        {7, {HLine(0, 0.5, 190), Text({80, 2, 60, 4}, "TOTAL CENTRO DE CUSTO"),
                             GroupTotal({150, 2, 40, 4}, "VALOR")}}}};
        d.detail = {5, {Field({0, 0.5, 20, 4}, "DATA"), Field({22, 0.5, 15, 4}, "CAIXA"),
                        Field({40, 0.5, 80, 4}, "HISTORICO"), Field({150, 0.5, 40, 4}, "VALOR", Align::Right)}};
        d.summary = {8, {HLine(0, 0.5, 190), Text({80, 2, 60, 4}, "TOTAL GERAL"), ReportTotal({150, 2, 40, 4}, "VALOR")}};
        d.pageFooter = {6, {PageOfPages({150, 1, 40, 4})}};
        return d;
    }

    // The query's rows as report rows (the member's copy): money rounded to the cent.
    static report::Rows ToRows(const fb::Result &r) {
        report::Rows rows;
        rows.reserve(r.rows.size());
        for (const auto &row : r.rows)
            rows.push_back({row[0], row[1], row[2], report::MoneyCell(Money::fromDouble(row[3].toDouble())), row[4],
                            row[5]});
        return rows;
    }
};

Fixture &F() { return SharedBenchFixture<Fixture>(); }

double firstReadMs = 0, firstLayOutMs = 0;

// The first read and layout of the process: code and allocator cold. The
// two parts are kept apart too: the database's first read of the statement
// and the first rows laid out.
void BM_FirstReadAndLayOut(benchmark::State &state) {
    Fixture &f = F();
    const report::Definition d = Fixture::Expenses();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const fb::Result read = f.Read();
        firstReadMs = double(t.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(report::Paginate(d, Fixture::ToRows(read)));
        firstLayOutMs = double(t.nsecsElapsed()) / 1e6 - firstReadMs;
    }
}

// Read and laid out, against the same rows read bare, in turns
// (PairedBench.h).
void BM_ReadAndLayOut20000Rows(benchmark::State &state) {
    Fixture &f = F();
    const report::Definition d = Fixture::Expenses();
    int pages = 0;
    RunPaired(
        state, f.logon->Connection(), [] {},
        [&] {
            const report::Layout l = report::Paginate(d, Fixture::ToRows(f.Read()));
            pages = l.pageCount();
            benchmark::DoNotOptimize(l);
        },
        [&] { benchmark::DoNotOptimize(f.Read()); });
    state.counters["pages"] = pages;
}

// The layout alone, from rows in hand.
void BM_LayOutOnly(benchmark::State &state) {
    Fixture &f = F();
    const report::Definition d = Fixture::Expenses();
    const report::Rows rows = Fixture::ToRows(f.Read());
    for (auto _ : state)
        benchmark::DoNotOptimize(report::Paginate(d, rows));
}

void BM_FirstPagePainted(benchmark::State &state) {
    Fixture &f = F();
    const report::Definition d = Fixture::Expenses();
    const report::Rows rows = Fixture::ToRows(f.Read());
    for (auto _ : state) {
        report::Build build(d, rows);
        build.start();
        while (build.pagesReady() == 0 && !build.done())
            QThread::yieldCurrentThread();
        QImage image;
        build.withLayout([&](const report::Layout &l) { image = report::RenderPage(l, 0, 96 / 25.4); });
        benchmark::DoNotOptimize(image);
        state.PauseTiming();
        build.wait();   // the rest of the build is not part of the figure
        state.ResumeTiming();
    }
}

// The process's resident memory: "VmRSS" or "VmHWM" (the peak), in MB.
double MemoryMb(const char *key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key)) + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

struct Expense {
    QDate data;
    int caixa = 0;
    QString historico;
    Money valor;
    int ccusto = 0;
    QString nome;
};

double peakMb = 0, peakDeltaMb = 0;

// 200,000 rows of a member's struct through its columns into a build, as a
// preview holds them: the peak resident memory while it is built.
void BM_Peak200000Rows(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            QFile reset(QStringLiteral("/proc/self/clear_refs"));
            if (reset.open(QIODevice::WriteOnly))
                reset.write("5");   // the peak starts again from here
        }
        const double before = MemoryMb("VmRSS:");
        state.ResumeTiming();
        report::Form<Expense> form;
        form.columns.add("DATA", "Data", 20, &Expense::data);
        form.columns.add("CAIXA", "Caixa", 15, &Expense::caixa);
        form.columns.add("HISTORICO", "Histórico", 80, &Expense::historico);
        form.columns.add("VALOR", "VALOR", 40, &Expense::valor, "#,##0.00").at(150);
        form.columns.data("CCUSTO", &Expense::ccusto);
        form.columns.data("NOME", &Expense::nome);
        report::Definition d = Fixture::Expenses();
        form.columns.apply(d);
        std::vector<Expense> rows;
        rows.reserve(200000);
        for (int i = 0; i < 200000; ++i)
            // In the report's order (cash period, cost centre): groups of
            // about 46 rows, as the 20,000-row report has them.
            rows.push_back({QDate(2025, 1, 1).addDays(i / 550), i / 550 + 1, QStringLiteral("DESPESA NUMERO %1").arg(i + 1),
                            Money::fromCents(10 + (i % 997) * 137), (i / 46) % 12 + 1,
                            QStringLiteral("CENTRO DE CUSTO %1").arg((i / 46) % 12 + 1)});
        // The build reads the member's structs in place, as the selection
        // window hands them over.
        auto shared = std::make_shared<const std::vector<Expense>>(std::move(rows));
        report::Build build(std::move(d), form.columns.source(shared));
        build.wait();
        state.counters["pages"] = build.finished().pageCount();
        peakMb = MemoryMb("VmHWM:");
        peakDeltaMb = peakMb - before;
        state.counters["peak MB"] = peakMb;
    }
}

// ---- the text preview of a long text report ----------------------------------

// A waiter's year as its text report composes it: three lines per sale row,
// half a million lines (some 16 MB of text).
const QStringList &WaiterYearLines() {
    static const QStringList lines = [] {
        QVector<reports::WaiterSaleRow> rows;
        rows.reserve(166666);
        for (int i = 0; i < 166666; ++i)
            rows.append({QStringLiteral("%1").arg(i % 2000 + 1, 6, 10, QLatin1Char('0')), QDate(2025, 12, 1).addDays(i / 457),
                         i / 457 + 1, double(1 + i % 4), Money::fromCents(500 + (i % 2000) * 7),
                         QStringLiteral("PRODUTO %1").arg(i % 2000 + 1)});
        return reports::WaiterSalesLines(QStringLiteral("RESTAURANTE"), 1, 365, QDate(2026, 11, 30), rows);
    }();
    return lines;
}

double previewPeakMb = 0, editorPeakMb = 0;

// Starts the peak again; answers the resident memory now.
double PeakFromHere() {
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly))
        reset.write("5");
    return MemoryMb("VmRSS:");
}

// The preview window opened on the report's lines (as the report sends
// them) and its first page painted, as the user first sees it.
void BM_TextPreviewFirstPage(benchmark::State &state) {
    const QStringList &lines = WaiterYearLines();
    for (auto _ : state) {
        state.PauseTiming();
        const double before = PeakFromHere();
        state.ResumeTiming();
        {
            TFormVisao form;
            form.ShowLines(lines);
            form.show();
            benchmark::DoNotOptimize(form.grab());
            previewPeakMb = std::max(previewPeakMb, MemoryMb("VmHWM:") - before);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["peak MB"] = previewPeakMb;
}

// The same text in a text editor widget of the same size, first page
// painted: the preview as it was made before.
void BM_TextInEditorFirstPage(benchmark::State &state) {
    const QString text = WaiterYearLines().join(u'\n');
    for (auto _ : state) {
        state.PauseTiming();
        const double before = PeakFromHere();
        state.ResumeTiming();
        {
            // As the preview's text area was: its size, the ticket font on
            // the widget and its document, no wrapping, the bar always shown.
            const TFormVisao preview;
            QTextEdit edit;
            edit.resize(preview.implomva->size());
            edit.setReadOnly(true);
            edit.setAcceptRichText(false);
            edit.setLineWrapMode(QTextEdit::NoWrap);
            edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            edit.setFont(preview.implomva->font());
            edit.document()->setDefaultFont(preview.implomva->font());
            edit.setPlainText(text);
            edit.show();
            benchmark::DoNotOptimize(edit.grab());
            editorPeakMb = std::max(editorPeakMb, MemoryMb("VmHWM:") - before);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["peak MB"] = editorPeakMb;
}

class Reporter : public PairedReporter {
public:
    // With --benchmark_repetitions the figures are the medians, not the last
    // repetition's.
    void UseMedians() {
        const std::string suffix = "_median";
        for (const auto &[name, time] : std::map<std::string, double>(times))
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                times[name.substr(0, name.size() - suffix.size())] = time;
    }

    // A benchmark of one iteration (and one repetition) is reported as
    // "name/iterations:1/repeats:1": its figure is kept under its plain name.
    void Alias(const std::string &name) {
        for (const auto &[run, time] : std::map<std::string, double>(times))
            if (run.rfind(name + "/", 0) == 0) {
                times[name] = time;
                return;
            }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        UseMedians();
        Paired("20,000 expenses read and laid out in pages", "BM_ReadAndLayOut20000Rows");
        if (firstReadMs > 0)
            std::printf("the same, first time in the process (one run): the read %.2f ms, the rows laid out %.2f ms\n",
                        firstReadMs, firstLayOutMs);
        if (peakMb > 0)
            std::printf("200,000-row report built: peak resident memory %.0f MB (%.0f MB over the start)\n", peakMb,
                        peakDeltaMb);
        const auto first = times.find("BM_FirstPagePainted");
        if (first != times.end())
            std::printf("build started to first page painted: %.1f ms\n", first->second);
        Alias("BM_TextPreviewFirstPage");
        Alias("BM_TextInEditorFirstPage");
        const auto preview = times.find("BM_TextPreviewFirstPage");
        const auto editor = times.find("BM_TextInEditorFirstPage");
        if (preview != times.end() && editor != times.end())
            std::printf("text preview of %lld lines, first page painted: %.1f ms holding %.0f MB over the lines "
                        "(in a text editor widget: %.0f ms, %.0f MB)\n",
                        static_cast<long long>(WaiterYearLines().size()), preview->second, previewPeakMb,
                        editor->second, editorPeakMb);
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<Reporter>(
        argc, argv,
        [] {
            BENCHMARK(BM_FirstReadAndLayOut)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
            BENCHMARK(BM_ReadAndLayOut20000Rows)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(kLeastPairs);
            BENCHMARK(BM_LayOutOnly)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_FirstPagePainted)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_Peak200000Rows)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
            BENCHMARK(BM_TextPreviewFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(1);
            BENCHMARK(BM_TextInEditorFirstPage)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
        },
        [] {
            DropBenchFixture<Fixture>();
        });
}
