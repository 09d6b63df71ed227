#pragma once
// A routine and its statements issued bare, measured in turns: each iteration
// runs one of each (in alternating order), so that on a shared machine both
// meet the same load of its processors and of its disk. The benchmark's time
// is the routine's; its counters give the bare statements' time, the ratio of
// the two sums, the processor time of each (of the whole process: an embedded
// database's engine works in it) and the pages the database wrote for each,
// by its own count (every page of a commit is one synchronous disk write
// when the database's writes are forced).
#include "BenchDatabase.h"
#include "FigureReporter.h"

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <QProcess>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

// The database's own count of the pages it wrote since it was opened; -1
// when it does not say.
inline qint64 PageWrites(fb::Attachment &att) {
    using namespace Firebird;
    IMaster *master = fb_get_master_interface();
    IStatus *st = master->getStatus();
    ThrowStatusWrapper w(st);
    const unsigned char items[] = {isc_info_writes, isc_info_end};
    unsigned char buf[64] = {};
    qint64 value = -1;
    try {
        att.raw()->getInfo(&w, sizeof items, items, sizeof buf, buf);
        if (buf[0] == isc_info_writes) {
            const short len = short(isc_portable_integer(buf + 1, 2));
            value = isc_portable_integer(buf + 3, len);
        }
    } catch (const FbException &) {
    }
    st->dispose();
    return value;
}

inline double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// `prepare()` before each of the two runs (outside the times), then
// `routine()` and `bare()` in turns. Register with ->UseManualTime().
template <class Prepare, class Routine, class Bare>
void RunPaired(benchmark::State &state, fb::Attachment &att, Prepare &&prepare, Routine &&routine, Bare &&bare) {
    using Clock = std::chrono::steady_clock;
    struct Sums {
        double seconds = 0, cpu = 0;
        qint64 pages = 0;
    } routineSums, bareSums;
    auto measure = [&](Sums &sums, auto &&run) {
        prepare();
        const qint64 pagesBefore = PageWrites(att);
        const double cpuBefore = ProcessSeconds();
        const auto start = Clock::now();
        run();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        sums.cpu += ProcessSeconds() - cpuBefore;
        sums.pages += PageWrites(att) - pagesBefore;
        sums.seconds += seconds;
        return seconds;
    };
    qint64 n = 0;
    for (auto _ : state) {
        double routineSeconds = 0;
        if (n++ % 2 == 0) {
            routineSeconds = measure(routineSums, routine);
            measure(bareSums, bare);
        } else {
            measure(bareSums, bare);
            routineSeconds = measure(routineSums, routine);
        }
        state.SetIterationTime(routineSeconds);
    }
    if (n == 0)
        return;
    const double count = double(n);
    state.counters["bare_ms"] = bareSums.seconds * 1000 / count;
    state.counters["ratio"] = bareSums.seconds > 0 ? routineSums.seconds / bareSums.seconds : 0;
    state.counters["cpu_ms"] = routineSums.cpu * 1000 / count;
    state.counters["bare_cpu_ms"] = bareSums.cpu * 1000 / count;
    state.counters["pages"] = double(routineSums.pages) / count;
    state.counters["bare_pages"] = double(bareSums.pages) / count;
}

// With QUORVEL_BENCH_ASYNC_WRITES=1, the database's writes are no longer
// synced to disk at each commit (gfix -write async): the figures then show
// what the statements and their round trips cost rather than the disk's
// queue. Off by default: the program's databases sync. Done on the file
// before it moves to a server, whose copy keeps the setting.
inline void UnsyncedWhenAsked(TLogon &logon) {
    if (qEnvironmentVariable("QUORVEL_BENCH_ASYNC_WRITES") != QLatin1String("1"))
        return;
    const QString file = logon.DatabaseName();
    logon.Disconnect();
    QProcess gfix;
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("async"), file});
    if (!gfix.waitForFinished(60000) || gfix.exitCode() != 0) {
        std::fprintf(stderr, "gfix -write async failed: %s\n", gfix.readAllStandardError().constData());
        std::exit(1);
    }
    if (!logon.ConnectTo(file)) {
        std::fprintf(stderr, "cannot open %s again\n", qPrintable(file));
        std::exit(1);
    }
    ApplyBenchCacheSetting(logon.Connection());
}

// Prints the figures of paired benchmarks after the table; with
// --benchmark_repetitions, their medians.
class PairedReporter : public FigureReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        FigureReporter::ReportRuns(runs);
        // Named without the "/manual_time" Google Benchmark adds.
        for (const Run &r : runs) {
            std::string name = r.benchmark_name();
            const auto manual = name.find("/manual_time");
            if (manual != std::string::npos)
                name.erase(manual, std::strlen("/manual_time"));
            times[name] = r.GetAdjustedRealTime();
            for (const auto &[counter, value] : r.counters)
                counters[name][counter] = value.value;
        }
    }

protected:
    // "what: a ms against b ms bare, ratio r; processor c against d ms; pages p against q".
    void Paired(const char *what, const std::string &name) const {
        auto it = counters.find(name + "_median");
        auto t = times.find(name + "_median");
        if (it == counters.end() || t == times.end()) {
            it = counters.find(name);
            t = times.find(name);
        }
        if (it == counters.end() || t == times.end())
            return;
        auto value = [&](const char *counter) {
            const auto c = it->second.find(counter);
            return c == it->second.end() ? 0.0 : c->second;
        };
        std::printf("%s: %.2f ms against %.2f ms bare, ratio %.2f; processor %.2f against %.2f ms; "
                    "pages written %.1f against %.1f\n",
                    what, t->second, value("bare_ms"), value("ratio"), value("cpu_ms"), value("bare_cpu_ms"),
                    value("pages"), value("bare_pages"));
    }

    std::map<std::string, std::map<std::string, double>> counters;
};
