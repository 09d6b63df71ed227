#pragma once
// The console table of Google Benchmark, keeping each benchmark's real time so
// that a program can print its figures after the table. With
// --benchmark_repetitions, a benchmark's figure is the median of its
// repetitions, never the last one. Benchmarks measured apart give times; a
// ratio rests on pairs run in turns (PairedBench.h).
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs) {
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians[Plain(r.run_name.str())] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The benchmark's figure in its time unit: the median of its repetitions
    // when they ran, else its one run; -1 when it did not run. `name` without
    // what Google Benchmark adds to it (Plain).
    double Figure(const std::string &name) const {
        if (const auto m = medians.find(name); m != medians.end())
            return m->second;
        for (const auto &[run, time] : times)
            if (Plain(run) == name)
                return time;
        return -1;
    }

    // The name without what Google Benchmark adds to it: "/manual_time",
    // and "/iterations:N" or "/repeats:N" when the benchmark was registered
    // with them.
    static std::string Plain(std::string name) {
        const auto manual = name.find("/manual_time");
        if (manual != std::string::npos)
            name.erase(manual, std::strlen("/manual_time"));
        for (const char *added : {"/iterations:", "/repeats:"}) {
            const auto at = name.find(added);
            if (at == std::string::npos)
                continue;
            auto end = at + std::strlen(added);
            while (end < name.size() && name[end] >= '0' && name[end] <= '9')
                ++end;
            name.erase(at, end - at);
        }
        return name;
    }

protected:
    // Prints "what: before ... ms, after ... ms" when both benchmarks ran:
    // two benchmarks run one after the other meet different loads, so
    // their figures are given as times, with no ratio. A routine against its
    // statements bare is measured in turns (PairedBench.h).
    void BeforeAfter(const std::string &what, const std::string &before, const std::string &after) const {
        const double b = Figure(before), a = Figure(after);
        if (b >= 0 && a >= 0)
            std::printf("%s: before %.3f ms, after %.3f ms (times measured one after the other)\n", what.c_str(), b,
                        a);
    }

    std::map<std::string, double> times;    // by benchmark name, in its time unit
    std::map<std::string, double> medians;  // by plain name: the median of the repetitions
};
