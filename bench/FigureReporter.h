#pragma once
// The console table of Google Benchmark, keeping each benchmark's real time so
// that a program can print its figures and ratios after the table.
#include <benchmark/benchmark.h>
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
    std::map<std::string, double> times;  // by benchmark name, in its time unit
};
