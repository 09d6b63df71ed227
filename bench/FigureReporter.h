#pragma once
// The console table of Google Benchmark, keeping each benchmark's real time so
// that a program can print its figures and ratios after the table.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs)
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

protected:
    // Prints "what: measured ms, bare statements ... ms, ratio r" when both
    // benchmarks ran.
    void Ratio(const char *what, const char *measured, const char *bareName) const {
        const auto m = times.find(measured), bare = times.find(bareName);
        if (m != times.end() && bare != times.end() && bare->second > 0)
            std::printf("%s: %.2f ms, bare statements %.2f ms, ratio %.2f\n", what, m->second, bare->second,
                        m->second / bare->second);
    }

    // Prints "what: before ... ms, after ... ms, n times faster" when both
    // benchmarks ran.
    void Speedup(const std::string &what, const std::string &before, const std::string &after) const {
        const auto b = times.find(before), a = times.find(after);
        if (b != times.end() && a != times.end() && a->second > 0)
            std::printf("%s: before %.3f ms, after %.3f ms, %.0f times faster\n", what.c_str(), b->second,
                        a->second, b->second / a->second);
    }

    std::map<std::string, double> times;  // by benchmark name, in its time unit
};
