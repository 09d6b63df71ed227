#pragma once
// The body shared by the benchmark programs that need widgets: Qt offscreen
// unless QT_QPA_PLATFORM says otherwise, the application object, the
// benchmarks `add` registers (run in that order), the figures through the
// program's reporter, and `drop` to free the fixtures before the application
// object goes.
//
//     int main(int argc, char **argv) {
//         return RunBenchProgram<RatioReporter>(
//             argc, argv, [] { BENCHMARK(BM_Pay)->Unit(benchmark::kMillisecond); },
//             [] { DropBenchFixture<Fixture>(); });
//     }
#include "BenchDatabase.h"
#include "platform/MemoryTuning.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

template <class Reporter>
int RunBenchProgram(int argc, char **argv, const std::function<void()> &add, const std::function<void()> &drop) {
    // The heap as the program sets it at start-up.
    platform::KeepFreedMemory();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (add)
        add();
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (drop)
        drop();
    return 0;
}

// A measured routine on a fresh input each time: `input()` makes it outside
// the timing, `run(input)` is timed.
template <class Input, class Run> void RunOnFreshInput(benchmark::State &state, Input &&input, Run &&run) {
    for (auto _ : state) {
        state.PauseTiming();
        const auto in = input();
        state.ResumeTiming();
        benchmark::DoNotOptimize(run(in));
    }
}

// The statements a fixture recorded from its routine, issued bare: `f.Record()`
// fills `f.recorded` at the first iteration, outside the timing.
template <class Fixture> void RunRecordedBare(benchmark::State &state, Fixture &f) {
    for (auto _ : state) {
        state.PauseTiming();
        if (f.recorded.isEmpty())
            f.Record();
        state.ResumeTiming();
        ReplayBare(f.logon->Connection(), f.recorded);
    }
}
