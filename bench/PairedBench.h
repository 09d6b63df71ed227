#pragma once
// A routine and its statements issued bare, measured in turns: each iteration
// runs one of each (in alternating order), so that on a shared machine both
// meet the same load of its processors and of its disk. The benchmark's time
// is the routine's; its counters give, for that run, the bare statements'
// time, the median of its pairs' ratios, the processor time of each (of the
// whole process: an embedded database's engine works in it) and the pages the
// database wrote for each, by its own count (every page of a commit is one
// synchronous disk write when the database's writes are forced). Every pair
// is also kept, so that PairedReporter prints its figures over all the pairs
// of all the repetitions.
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
#include <utility>
#include <vector>

// One of the database's own counts for this attachment since it was opened
// (isc_info_writes: pages written; isc_info_fetches: pages fetched from its
// cache); -1 when it does not say.
inline qint64 AttachmentCount(fb::Attachment &att, unsigned char item) {
    using namespace Firebird;
    IMaster *master = fb_get_master_interface();
    IStatus *st = master->getStatus();
    ThrowStatusWrapper w(st);
    const unsigned char items[] = {item, isc_info_end};
    unsigned char buf[64] = {};
    qint64 value = -1;
    try {
        att.raw()->getInfo(&w, sizeof items, items, sizeof buf, buf);
        if (buf[0] == item) {
            const short len = short(isc_portable_integer(buf + 1, 2));
            value = isc_portable_integer(buf + 3, len);
        }
    } catch (const FbException &) {
    }
    st->dispose();
    return value;
}

// The pages the database wrote since it was opened.
inline qint64 PageWrites(fb::Attachment &att) { return AttachmentCount(att, isc_info_writes); }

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

// A ratio stated from fewer pairs than this says little on a loaded machine
// (five pairs spread from 0.7 to 1.8): every paired benchmark registers
// with ->Iterations(kLeastPairs) or a multiple of it, and neither RunPaired
// nor PairedReporter states a ratio from fewer. A number of pairs left to
// Google Benchmark's half second falls under it when the machine is busy
// (a pair of 40 ms runs 12 times).
constexpr int kLeastPairs = 15;

// The paired benchmark running now, for the notes RunPaired prints while a
// long one runs; empty when it was registered without a name (BENCHMARK).
inline std::string &RunningPairedName() {
    static std::string name;
    return name;
}

// Registers `fn` under `name` as a paired benchmark of `pairs` pairs
// (UseManualTime, milliseconds), its notes of progress named.
inline benchmark::internal::Benchmark *RegisterPaired(const char *name, void (*fn)(benchmark::State &), int pairs) {
    return benchmark::RegisterBenchmark(name,
                                        [name = std::string(name), fn](benchmark::State &state) {
                                            RunningPairedName() = name;
                                            fn(state);
                                            RunningPairedName().clear();
                                        })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(pairs);
}

// How long the pairs of a benchmark have run and have left, on the standard
// error every `kProgressEvery` while they run, so that whoever waits on a
// long bench on a busy machine sees it move and when it ends.
constexpr std::chrono::seconds kProgressEvery{10};

class PairProgress {
public:
    explicit PairProgress(qint64 pairs) : pairs_(pairs) {}
    void PairDone() {
        ++done_;
        const auto now = Clock::now();
        if (now - lastNote_ < kProgressEvery || done_ >= pairs_)
            return;
        lastNote_ = now;
        const double spent = std::chrono::duration<double>(now - start_).count();
        const double each = spent / double(done_);
        const std::string &name = RunningPairedName();
        std::fprintf(stderr, "  %s%s%lld of %lld pairs in %.0f s, %.2f s a pair: about %.0f s left\n", name.c_str(),
                     name.empty() ? "" : ": ", static_cast<long long>(done_), static_cast<long long>(pairs_), spent,
                     each, each * double(pairs_ - done_));
    }

private:
    using Clock = std::chrono::steady_clock;
    const qint64 pairs_;
    qint64 done_ = 0;
    const Clock::time_point start_ = Clock::now();
    Clock::time_point lastNote_ = start_;
};

// One pair: the routine's and the bare statements' seconds, processor
// seconds and pages written.
struct PairFigures {
    double seconds = 0, bareSeconds = 0;
    double cpu = 0, bareCpu = 0;
    qint64 pages = 0, barePages = 0;
};

// The pairs of every run of RunPaired in this program, by the run's number
// (its counter "run"): Google Benchmark hands the reporter the runs it keeps
// (a first repetition's trial runs are dropped), and the reporter finds their
// pairs here.
inline std::map<int, std::vector<PairFigures>> &PairedRuns() {
    static std::map<int, std::vector<PairFigures>> runs;
    return runs;
}

// `prepare()` before each of the two runs (outside the times), then
// `routine()` and `bare()` in turns. Register with ->UseManualTime() and
// ->Iterations(kLeastPairs) or a multiple of it (or RegisterPaired): the
// number of pairs is then the same whatever the machine's load.
// The counters are those of this run, medians of its pairs: "ms" the
// routine's, "bare_ms" the bare statements', "ratio" the median of each
// pair's ratio (a pair meets one load, so its ratio is what the load moves
// least; left out under kLeastPairs pairs); "pairs" how many; processor
// time and pages, means a pair. PairedReporter prints the same over every
// pair of every repetition.
// With no attachment (`att` null) the pages written are not counted (0).
template <class Prepare, class Routine, class Bare>
void RunPairedOn(benchmark::State &state, fb::Attachment *att, Prepare &&prepare, Routine &&routine, Bare &&bare) {
    using Clock = std::chrono::steady_clock;
    std::vector<PairFigures> pairs;
    struct One {
        double seconds = 0, cpu = 0;
        qint64 pages = 0;
    };
    auto measure = [&](auto &&run) {
        prepare();
        One one;
        const qint64 pagesBefore = att ? PageWrites(*att) : 0;
        const double cpuBefore = ProcessSeconds();
        const auto start = Clock::now();
        run();
        one.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        one.cpu = ProcessSeconds() - cpuBefore;
        one.pages = att ? PageWrites(*att) - pagesBefore : 0;
        return one;
    };
    PairProgress progress(state.max_iterations);
    for (auto _ : state) {
        One r, b;
        if (NextPairTurn()++ % 2 == 0) {
            r = measure(routine);
            b = measure(bare);
        } else {
            b = measure(bare);
            r = measure(routine);
        }
        pairs.push_back({r.seconds, b.seconds, r.cpu, b.cpu, r.pages, b.pages});
        state.SetIterationTime(r.seconds);
        progress.PairDone();
    }
    if (pairs.empty())
        return;
    std::vector<double> seconds, bareSeconds, ratios;
    double cpu = 0, bareCpu = 0, pages = 0, barePages = 0;
    for (const PairFigures &p : pairs) {
        seconds.push_back(p.seconds);
        bareSeconds.push_back(p.bareSeconds);
        ratios.push_back(p.bareSeconds > 0 ? p.seconds / p.bareSeconds : 0);
        cpu += p.cpu;
        bareCpu += p.bareCpu;
        pages += double(p.pages);
        barePages += double(p.barePages);
    }
    const double count = double(pairs.size());
    state.counters["ms"] = Median(seconds) * 1000;
    state.counters["bare_ms"] = Median(bareSeconds) * 1000;
    if (pairs.size() >= size_t(kLeastPairs))
        state.counters["ratio"] = Median(ratios);
    state.counters["pairs"] = count;
    state.counters["cpu_ms"] = cpu * 1000 / count;
    state.counters["bare_cpu_ms"] = bareCpu * 1000 / count;
    state.counters["pages"] = pages / count;
    state.counters["bare_pages"] = barePages / count;
    const int run = int(PairedRuns().size()) + 1;
    PairedRuns()[run] = std::move(pairs);
    state.counters["run"] = run;
}

template <class Prepare, class Routine, class Bare>
void RunPaired(benchmark::State &state, fb::Attachment &att, Prepare &&prepare, Routine &&routine, Bare &&bare) {
    RunPairedOn(state, &att, std::forward<Prepare>(prepare), std::forward<Routine>(routine), std::forward<Bare>(bare));
}

// A routine against the statements recorded from it (RecordStatements),
// replayed bare, in turns.
template <class Routine>
void RunPairedBare(benchmark::State &state, fb::Attachment &att, const QVector<fb::RecordedStatement> &statements,
                   Routine &&routine) {
    RunPaired(state, att, [] {}, std::forward<Routine>(routine), [&] { ReplayBare(att, statements); });
}

// A routine on a fresh input each run (`f.Input()`, made outside the times)
// against the statements `f.Record()` recorded from one (`f.recorded`),
// replayed bare, in turns; the counter "statements" says how many.
template <class Fixture, class Routine>
void RunPairedOnFreshInput(benchmark::State &state, Fixture &f, Routine &&routine) {
    if (f.recorded.isEmpty())
        f.Record();
    decltype(f.Input()) in;
    fb::Attachment &att = f.logon->Connection();
    RunPaired(
        state, att, [&] { in = f.Input(); }, [&] { benchmark::DoNotOptimize(routine(*f.logon, in)); },
        [&] { ReplayBare(att, f.recorded); });
    state.counters["statements"] = double(f.recorded.size());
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

// Prints the figures of paired benchmarks after the table, over every pair
// the benchmark ran in the runs Google Benchmark kept (all its repetitions):
// the median of the routine's times, the median of the bare statements'
// times, the median of the pairs' ratios, and the processor time and pages a
// pair (means).
class PairedReporter : public FigureReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        std::vector<Run> shown = runs;
        for (Run &r : shown) {
            const std::string name = Plain(r.benchmark_name());
            const auto run = r.counters.find("run");
            if (run != r.counters.end()) {
                if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
                    const auto pairs = PairedRuns().find(int(run->second.value));
                    if (pairs != PairedRuns().end()) {
                        std::vector<PairFigures> &all = allPairs[name];
                        all.insert(all.end(), pairs->second.begin(), pairs->second.end());
                        ++repetitions[name];
                    }
                }
                r.counters.erase(run);  // a number of this program's own, not a figure
            }
            for (const auto &[counter, value] : r.counters)
                counters[name][counter] = value.value;
        }
        FigureReporter::ReportRuns(shown);
    }

    // A figure of a paired benchmark over all its pairs: "ms", "bare_ms"
    // and "ratio" medians, "pairs" their number, "cpu_ms", "bare_cpu_ms",
    // "pages" and "bare_pages" means a pair; another counter, its
    // repetitions' median when they ran. -1 when it did not run.
    double Counter(const std::string &name, const char *counter) const {
        const auto all = allPairs.find(name);
        if (all != allPairs.end() && !all->second.empty()) {
            const std::vector<PairFigures> &pairs = all->second;
            std::vector<double> values;
            const std::string c = counter;
            for (const PairFigures &p : pairs) {
                if (c == "ms")
                    values.push_back(p.seconds * 1000);
                else if (c == "bare_ms")
                    values.push_back(p.bareSeconds * 1000);
                else if (c == "ratio")
                    values.push_back(p.bareSeconds > 0 ? p.seconds / p.bareSeconds : 0);
                else if (c == "cpu_ms")
                    values.push_back(p.cpu * 1000);
                else if (c == "bare_cpu_ms")
                    values.push_back(p.bareCpu * 1000);
                else if (c == "pages")
                    values.push_back(double(p.pages));
                else if (c == "bare_pages")
                    values.push_back(double(p.barePages));
            }
            if (c == "pairs")
                return double(pairs.size());
            if (c == "ms" || c == "bare_ms" || c == "ratio")
                return Median(values);
            if (!values.empty()) {
                double sum = 0;
                for (double v : values)
                    sum += v;
                return sum / double(values.size());
            }
        }
        auto it = counters.find(name + "_median");
        if (it == counters.end())
            it = counters.find(name);
        if (it == counters.end())
            return -1;
        const auto c = it->second.find(counter);
        return c == it->second.end() ? 0.0 : c->second;
    }

protected:
    // "what: a ms against b ms bare (medians of their times), ratio r (median
    // of the pairs' ratios; the middle half of them from r1 to r3), n pairs
    // in turns over k repetitions; a pair's means: processor c against d ms,
    // pages written p against q"; under kLeastPairs pairs the times alone,
    // with no ratio.
    void Paired(const char *what, const std::string &name) const {
        const auto all = allPairs.find(name);
        if (all == allPairs.end() || all->second.empty())
            return;
        const int pairs = int(all->second.size());
        const int runs = repetitions.at(name);
        std::vector<double> ratios;
        for (const PairFigures &p : all->second)
            ratios.push_back(p.bareSeconds > 0 ? p.seconds / p.bareSeconds : 0);
        std::sort(ratios.begin(), ratios.end());
        // A quarter of the pairs at or below the first, a quarter at or above the second.
        const double low = ratios[size_t(pairs - 1) / 4], high = ratios[size_t(pairs - 1) - size_t(pairs - 1) / 4];
        char ratio[160];
        if (pairs >= kLeastPairs)
            std::snprintf(ratio, sizeof ratio,
                          "ratio %.2f (median of the pairs' ratios; the middle half of them %.2f to %.2f)",
                          Counter(name, "ratio"), low, high);
        else
            std::snprintf(ratio, sizeof ratio, "too few pairs to state a ratio (%d wanted)", kLeastPairs);
        std::printf("%s: %.2f ms against %.2f ms bare (medians of their times), %s; %d pairs in turns over %d "
                    "repetition%s; a pair's means: processor %.2f against %.2f ms, pages written %.1f against %.1f\n",
                    what, Counter(name, "ms"), Counter(name, "bare_ms"), ratio, pairs, runs, runs == 1 ? "" : "s",
                    Counter(name, "cpu_ms"), Counter(name, "bare_cpu_ms"), Counter(name, "pages"),
                    Counter(name, "bare_pages"));
    }

    // "what: server a ms, embedded b ms": the routine's times of two paired
    // benchmarks, which ran apart, so with no ratio.
    void ServerAndEmbedded(const char *what, const std::string &server, const std::string &embedded) const {
        const double s = Counter(server, "ms"), e = Counter(embedded, "ms");
        if (s > 0 && e > 0)
            std::printf("%s: server %.2f ms, embedded %.2f ms (measured apart: times only)\n", what, s, e);
    }

    std::map<std::string, std::map<std::string, double>> counters;
    std::map<std::string, std::vector<PairFigures>> allPairs;  // every pair of the runs kept
    std::map<std::string, int> repetitions;                    // runs kept
};
