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

    std::map<std::string, double> times;  // by benchmark name, in its time unit
};
