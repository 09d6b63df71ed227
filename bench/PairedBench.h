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
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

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

// Whose turn it is to go first in the next pair: one count for the whole
// program, so that the pairs of a benchmark of one iteration a repetition
// still take turns across its repetitions.
inline qint64 &NextPairTurn() {
    static qint64 turn = 0;
    return turn;
}

inline double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// `prepare()` before each of the two runs (outside the times), then
// `routine()` and `bare()` in turns. Register with ->UseManualTime(). The
// counters are medians of the pairs: "ms" the routine's, "bare_ms" the bare
// statements', "ratio" the median of each pair's ratio (a pair meets one
// load, so its ratio is what the load moves least).
template <class Prepare, class Routine, class Bare>
void RunPaired(benchmark::State &state, fb::Attachment &att, Prepare &&prepare, Routine &&routine, Bare &&bare) {
    using Clock = std::chrono::steady_clock;
    struct Sums {
        double cpu = 0;
        qint64 pages = 0;
        std::vector<double> seconds;
    } routineSums, bareSums;
    std::vector<double> ratios;
    auto measure = [&](Sums &sums, auto &&run) {
        prepare();
        const qint64 pagesBefore = PageWrites(att);
        const double cpuBefore = ProcessSeconds();
        const auto start = Clock::now();
        run();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        sums.cpu += ProcessSeconds() - cpuBefore;
        sums.pages += PageWrites(att) - pagesBefore;
        sums.seconds.push_back(seconds);
        return seconds;
    };
    for (auto _ : state) {
        double routineSeconds = 0, bareSeconds = 0;
        if (NextPairTurn()++ % 2 == 0) {
            routineSeconds = measure(routineSums, routine);
            bareSeconds = measure(bareSums, bare);
        } else {
            bareSeconds = measure(bareSums, bare);
            routineSeconds = measure(routineSums, routine);
        }
        ratios.push_back(bareSeconds > 0 ? routineSeconds / bareSeconds : 0);
        state.SetIterationTime(routineSeconds);
    }
    if (ratios.empty())
        return;
    const double count = double(ratios.size());
    state.counters["ms"] = Median(routineSums.seconds) * 1000;
    state.counters["bare_ms"] = Median(bareSums.seconds) * 1000;
    state.counters["ratio"] = Median(ratios);
    state.counters["pairs"] = count;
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

// Prints the figures of paired benchmarks after the table: medians of their
// pairs; with --benchmark_repetitions, the medians of the repetitions'
// medians (a benchmark of one pair a repetition: the median of its pairs).
class PairedReporter : public FigureReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        FigureReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            for (const auto &[counter, value] : r.counters)
                counters[Plain(r.benchmark_name())][counter] = value.value;
            if (r.run_type == Run::RT_Iteration) {
                const auto pairs = r.counters.find("pairs");
                if (pairs != r.counters.end())
                    allPairs[Plain(r.benchmark_name())] += pairs->second.value;
            }
        }
    }

    // A counter of a paired benchmark (its repetitions' median when they
    // ran); -1 when it did not run.
    double Counter(const std::string &name, const char *counter) const {
        auto it = counters.find(name + "_median");
        if (it == counters.end())
            it = counters.find(name);
        if (it == counters.end())
            return -1;
        const auto c = it->second.find(counter);
        return c == it->second.end() ? 0.0 : c->second;
    }

protected:
    // "what: a ms against b ms bare, ratio r (median of n pairs); processor c
    // against d ms; pages p against q".
    void Paired(const char *what, const std::string &name) const {
        if (Counter(name, "ms") < 0)
            return;
        const auto pairs = allPairs.find(name);
        std::printf("%s: %.2f ms against %.2f ms bare, ratio %.2f (medians of %.0f pairs in turns); processor %.2f "
                    "against %.2f ms; pages written %.1f against %.1f\n",
                    what, Counter(name, "ms"), Counter(name, "bare_ms"), Counter(name, "ratio"),
                    pairs == allPairs.end() ? 0.0 : pairs->second, Counter(name, "cpu_ms"),
                    Counter(name, "bare_cpu_ms"), Counter(name, "pages"), Counter(name, "bare_pages"));
    }

    std::map<std::string, std::map<std::string, double>> counters;
    std::map<std::string, double> allPairs;  // pairs run, over all repetitions
};
