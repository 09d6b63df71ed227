// A long text report on its way to the text preview, on the year database
// (YearDatabase.h): "Vendas por Garcom" of the busiest waiter over the whole
// year (half a million lines), from the selection window's print command
// ("Imprimir", routed by setup.INI line 15 set to "Visualizar") to the
// preview's first page painted, with its peak resident memory; and the road's
// parts on their own: the waiter's rows read (the database's part, with the
// memory they take), the lines composed from the rows in hand, and the lines
// routed to the preview up to its first page painted (the text's part).
//
// The print system is a stand-in listing two printers: the preview asks it
// for its printer list, and a real one answers in its own time.
#include "platform/Printing.h"
#include "reports/UnitRelVenGar.h"
#include "reports/WaiterSales.h"
#include "reportkit/ReportText.h"
#include "shell/SettingsFiles.h"
#include "shell/UnitVisao.h"

#include "platform/LineFile.h"

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "FigureReporter.h"
#include "YearDatabase.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <malloc.h>
#include <vector>

namespace {

class TwoPrinters : public printing::PrinterBackend {
public:
    QStringList printers() override { return {QStringLiteral("Caixa"), QStringLiteral("Escritorio")}; }
    QString defaultPrinter() override { return QStringLiteral("Caixa"); }
    bool isRaw(const QString &) override { return false; }
    bool sendRaw(const QString &, const QByteArray &, QString *) override { return true; }
    bool printText(const QString &, const QStringList &, int, QString *) override { return true; }
};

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

// Gives the heap's free memory back and starts the peak again from here;
// answers the resident memory now. (The program keeps freed heap for the
// next build: without this, a second run would reuse what the first freed
// and seem to need less.)
double PeakFromHere() {
    malloc_trim(0);
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly))
        reset.write("5");
    return MemoryMb("VmRSS:");
}

struct Fixture : YearDatabase {
    TwoPrinters printers;
    int waiter = 0;

    Fixture() {
        printing::SetPrinterBackend(&printers);
        QStringList setup;
        for (int k = 0; k < setupini::Count; ++k)
            setup << QString();
        setup[setupini::ReceiptDestination] = QStringLiteral("Visualizar");
        settings::WriteLines(setupini::Path(), setup);
        fb::Attachment &att = logon->Connection();
        const fb::Result busiest = att.execute(QStringLiteral(
            "select first 1 e.vendedor, count(*) from estfic e join vendedor v on v.codigo = e.vendedor "
            "group by e.vendedor order by 2 desc"));
        if (busiest.rows.isEmpty()) {
            std::fprintf(stderr, "no waiter in the year database\n");
            std::exit(1);
        }
        waiter = busiest.rows.first().value(0).toInt();
        // The database's cache as a day's work leaves it: both figures start
        // warm.
        Rows();
    }
    ~Fixture() { printing::SetPrinterBackend(nullptr); }

    QVector<reports::WaiterSaleRow> Rows() {
        return reports::WaiterSaleRows(logon->Connection(), waiter, 1, lastCash(), 0);
    }
};

Fixture &F() { return SharedBenchFixture<Fixture>(); }

// Paints the first page of the text preview once it shows (as the screen
// would, from the event loop the preview's exec() runs), reads the clock and
// the peak memory, and closes the preview.
class FirstPage : public QObject {
public:
    FirstPage() { qApp->installEventFilter(this); }
    ~FirstPage() override { qApp->removeEventFilter(this); }

    void start() {
        painted = false;
        clock.start();
    }

    QElapsedTimer clock;
    bool painted = false;
    double ms = 0, peakMb = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Show)
            if (auto *v = qobject_cast<TFormVisao *>(o))
                QTimer::singleShot(0, v, [this, v] {
                    if (painted)
                        return;
                    benchmark::DoNotOptimize(v->grab());
                    ms = double(clock.nsecsElapsed()) / 1e6;
                    peakMb = MemoryMb("VmHWM:");
                    painted = true;
                    v->close();
                });
        return false;
    }
};

struct RoadFigures {
    double ms = 0;
    double rowsMs = 0;  // when the rows were in hand: the report's bar moved
    double peakMb = 0;
    qsizetype lines = 0;
};

// The selection window filled for the waiter's year and "Imprimir" pressed.
RoadFigures PrintToFirstPage(Fixture &f) {
    TFormRelVenGar form;
    const int at = form.ComboBox1->findData(f.waiter);
    if (at < 0) {
        std::fprintf(stderr, "waiter %d is not in the list\n", f.waiter);
        std::exit(1);
    }
    form.ComboBox1->setCurrentIndex(at);
    form.Edit1->setText(QStringLiteral("1"));
    form.Edit2->setText(QString::number(f.lastCash()));
    form.Edit3->setText(QStringLiteral("0"));
    form.CheckBox1->setChecked(false);
    form.show();
    QApplication::processEvents();

    FirstPage page;
    double rowsMs = 0;
    QObject::connect(form.ProgressBar1, &QProgressBar::valueChanged, &form, [&](int value) {
        if (value > 0 && rowsMs == 0)
            rowsMs = double(page.clock.nsecsElapsed()) / 1e6;
    });
    const double before = PeakFromHere();
    page.start();
    form.BitBtn2Click();
    if (!page.painted || rowsMs == 0) {
        std::fprintf(stderr, "the preview did not show\n");
        std::exit(1);
    }
    return {page.ms, rowsMs, page.peakMb - before, form.lines.size()};
}

RoadFigures firstRoad;
double rowsPeakMb = 0, rowsHeldMb = 0;

// The first run of the process, where the memory is measured.
void BM_PrintToFirstPageFirst(benchmark::State &state) {
    Fixture &f = F();
    for (auto _ : state) {
        firstRoad = PrintToFirstPage(f);
        state.SetIterationTime(firstRoad.ms / 1000);
    }
    state.counters["peak MB"] = firstRoad.peakMb;
    state.counters["lines"] = double(firstRoad.lines);
    state.counters["text ms"] = firstRoad.ms - firstRoad.rowsMs;
}

std::vector<double> textMs;  // of every run of the road: from the rows in hand to the first page

void BM_PrintToFirstPage(benchmark::State &state) {
    Fixture &f = F();
    double peak = 0;
    for (auto _ : state) {
        const RoadFigures r = PrintToFirstPage(f);
        peak = std::max(peak, r.peakMb);
        textMs.push_back(r.ms - r.rowsMs);
        state.SetIterationTime(r.ms / 1000);
    }
    state.counters["peak MB"] = peak;
    state.counters["text ms"] = textMs.back();
}

// The waiter's rows alone, read as the report reads them: the peak while
// they are read, and what stays held once the read is over (the rows the
// report composes its text from).
void BM_WaiterRowsRead(benchmark::State &state) {
    Fixture &f = F();
    for (auto _ : state) {
        state.PauseTiming();
        const double before = PeakFromHere();
        state.ResumeTiming();
        const QVector<reports::WaiterSaleRow> rows = f.Rows();
        benchmark::DoNotOptimize(rows);
        state.PauseTiming();
        rowsPeakMb = std::max(rowsPeakMb, MemoryMb("VmHWM:") - before);
        rowsHeldMb = std::max(rowsHeldMb, PeakFromHere() - before);
        state.ResumeTiming();
    }
    state.counters["peak MB"] = rowsPeakMb;
    state.counters["held MB"] = rowsHeldMb;
}

QStringList YearLines(Fixture &f, const QVector<reports::WaiterSaleRow> &rows) {
    return reports::WaiterSalesLines(QStringLiteral("RESTAURANTE"), 1, f.lastCash(), QDate(2026, 11, 30), rows);
}

// The report's lines composed from its rows in hand.
void BM_ComposeLines(benchmark::State &state) {
    Fixture &f = F();
    const QVector<reports::WaiterSaleRow> rows = f.Rows();
    for (auto _ : state)
        benchmark::DoNotOptimize(YearLines(f, rows));
}

// The composed lines in a ticket buffer, routed as the report routes them,
// to the preview's first page painted.
void BM_RouteLinesToFirstPage(benchmark::State &state) {
    Fixture &f = F();
    const QStringList lines = YearLines(f, f.Rows());
    FirstPage page;
    for (auto _ : state) {
        page.start();
        TicketBuffer text(TicketBuffer::Kind::Receipt);
        text.addLines(lines);
        reports::SendRouted(text);
        state.SetIterationTime(page.ms / 1000);
    }
}

class Reporter : public FigureReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("%s\n", qPrintable(F().Describe()));
        const double road = Find("BM_PrintToFirstPage"), rows = Find("BM_WaiterRowsRead");
        const double compose = Find("BM_ComposeLines"), preview = Find("BM_RouteLinesToFirstPage");
        if (road > 0 && rows > 0 && !textMs.empty()) {
            std::vector<double> text = textMs;
            std::sort(text.begin(), text.end());
            std::printf("\"Vendas por Garcom\" of waiter %d over the year, %lld lines, from \"Imprimir\" to the "
                        "preview's first page: %.0f ms (the first time in the process %.0f ms), of which from the "
                        "rows in hand to the first page %.0f ms (median of %zu runs; the first time %.0f ms); the "
                        "rows read alone %.0f ms\n",
                        F().waiter, static_cast<long long>(firstRoad.lines), road, firstRoad.ms,
                        text[text.size() / 2], text.size(), firstRoad.ms - firstRoad.rowsMs, rows);
        }
        if (compose > 0 && preview > 0)
            std::printf("the text's parts on their own: composed %.0f ms, routed to the preview's first page %.0f "
                        "ms\n",
                        compose, preview);
        if (firstRoad.peakMb > 0 && rowsPeakMb > 0)
            std::printf("peak memory of the road %.0f MB over its start; the rows read alone peak at %.0f MB and "
                        "hold %.0f MB once read: %.0f MB beside the rows held\n",
                        firstRoad.peakMb, rowsPeakMb, rowsHeldMb, firstRoad.peakMb - rowsHeldMb);
    }

private:
    // A benchmark's time under its plain name: the median when repeated.
    double Find(const std::string &name) const {
        const auto ends = [](const std::string &s, const std::string &tail) {
            return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
        };
        double plain = 0;
        for (const auto &[key, time] : times) {
            if (key != name && key.rfind(name + "/", 0) != 0 && key.rfind(name + "_", 0) != 0)
                continue;
            if (ends(key, "_median"))
                return time;
            if (!ends(key, "_mean") && !ends(key, "_stddev") && !ends(key, "_cv"))
                plain = time;
        }
        return plain;
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<Reporter>(
        argc, argv,
        [] {
            BENCHMARK(BM_PrintToFirstPageFirst)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(1)
                ->Repetitions(1);
            BENCHMARK(BM_PrintToFirstPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
            BENCHMARK(BM_WaiterRowsRead)->Unit(benchmark::kMillisecond)->Iterations(3);
            BENCHMARK(BM_ComposeLines)->Unit(benchmark::kMillisecond)->Iterations(3);
            BENCHMARK(BM_RouteLinesToFirstPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
        },
        [] { DropBenchFixture<Fixture>(); });
}
