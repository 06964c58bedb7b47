// Field creation at Quality 120 with the scalar reference (the plain loops, a logarithm per
// point) and with the shipped kernel, on the default window and on a window wholly inside the
// set; also the parts of a creation: the iteration alone per kernel, the height mapping per
// kernel, and the progress updates.
// The last line printed is: field speedup vs scalar: default N.Nx, inside N.Nx, each the median
// of 31 rounds that time the reference and the shipped kernel one after the other.

#include <benchmark/benchmark.h>

#include "benchsupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "createfractal.h"

namespace {

ViewState Window(bool inside)
{
    ViewState state;
    state.Quality = 120;
    if (inside) { // centred at -0.1 + 0.1i, width 0.01: every point runs all 120 passes
        state.ReMin = -0.105;
        state.ImMin = 0.095;
        state.ReMax = -0.095;
        state.ImMax = 0.105;
    }
    return state;
}

void Field(benchmark::State& run, bool inside, bool shipped)
{
    ViewState state = Window(inside);
    NullFeedback feedback;
    const FieldKernel& kernel = shipped ? BestKernel() : ScalarKernel();
    for (auto _ : run) {
        CreateFractal(state, feedback, kernel);
        benchmark::DoNotOptimize(state.HeightField.cells.data());
    }
}

// The iteration alone, per kernel, on the default window and on the inside window.
void Iteration(benchmark::State& run, FieldKernel kernel, bool inside)
{
    const ViewState state = Window(inside);
    const double step = (state.ReMax - state.ReMin) / 151;
    std::vector<double> re, im;
    for (int y = 0; y <= 150; ++y) {
        for (int x = 0; x <= 150; ++x) {
            re.push_back(state.ReMin + x * step);
            im.push_back(state.ImMin + y * step);
        }
    }
    std::vector<double> passes(re.size()), magnitude(re.size());
    AllAtOnce blocks;
    for (auto _ : run) {
        kernel.iterate(re.data(), im.data(), re.size(), 120, passes.data(), magnitude.data(),
                       blocks);
        benchmark::DoNotOptimize(passes.data());
    }
}

// The heights of 22,801 outcomes of the default window, per kernel and mapping.
void Heights(benchmark::State& run, FieldKernel kernel, int16_t linearMode)
{
    std::vector<double> passes(151 * 151), magnitude(151 * 151);
    for (std::size_t i = 0; i < passes.size(); ++i) {
        passes[i] = static_cast<double>(i % 120 + 1);
        magnitude[i] = 1e4 * (1.0 + static_cast<double>(i % 977));
    }
    std::vector<int32_t> heights(passes.size());
    for (auto _ : run) {
        kernel.heights(passes.data(), magnitude.data(), passes.size(), 120, linearMode,
                       heights.data());
        benchmark::DoNotOptimize(heights.data());
    }
}

// The 26 progress updates and the clear of one field, to a feedback that does nothing.
void Progress(benchmark::State& run)
{
    NullFeedback feedback;
    for (auto _ : run) {
        feedback.BeginBusy(Lamp::Create);
        for (int n = 0; n <= 25; ++n) {
            feedback.ShowProgress(Bar::CreateProgress, n);
        }
        feedback.EndBusy(Lamp::Create);
        feedback.ClearProgress(Bar::CreateProgress);
    }
}

// The speed-up of the shipped kernel over the scalar reference, from interleaved timings: each
// round times the reference and then the shipped kernel, so a slow spell of a shared machine
// falls on both; the median of the rounds' ratios is returned.
double PairedSpeedup(bool inside)
{
    using Clock = std::chrono::steady_clock;
    ViewState state = Window(inside);
    NullFeedback feedback;
    auto time = [&](const FieldKernel& kernel, int times) {
        const auto start = Clock::now();
        for (int i = 0; i < times; ++i) {
            CreateFractal(state, feedback, kernel);
            benchmark::DoNotOptimize(state.HeightField.cells.data());
        }
        return std::chrono::duration<double>(Clock::now() - start).count() / times;
    };
    time(BestKernel(), 20); // warm up
    std::vector<double> ratios;
    for (int round = 0; round < 31; ++round) {
        const double scalar = time(ScalarKernel(), inside ? 4 : 20);
        const double shipped = time(BestKernel(), inside ? 40 : 100);
        ratios.push_back(scalar / shipped);
    }
    std::nth_element(ratios.begin(), ratios.begin() + 15, ratios.end());
    return ratios[15];
}

} // namespace

BENCHMARK_CAPTURE(Field, default_scalar, false, false)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Field, default_shipped, false, true)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Field, inside_scalar, true, false)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Field, inside_shipped, true, true)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(Progress)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    for (const FieldKernel& kernel : SupportedKernels()) {
        for (bool inside : {false, true}) {
            const std::string name =
                std::string("Iteration/") + (inside ? "inside/" : "default/") + kernel.name;
            benchmark::RegisterBenchmark(name.c_str(), Iteration, kernel, inside)
                ->Unit(benchmark::kMicrosecond);
        }
        for (int16_t mode : {int16_t(0), int16_t(-1)}) {
            const std::string name =
                std::string("Heights/") + (mode ? "linear/" : "log/") + kernel.name;
            benchmark::RegisterBenchmark(name.c_str(), Heights, kernel, mode)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* name) {
        const std::string base = std::string("Field/") + name;
        const double scalar = reporter.seconds[base + "_scalar"];
        const double shipped = reporter.seconds[base + "_shipped"];
        return shipped > 0 ? scalar / shipped : 0.0;
    };
    std::printf("shipped kernel: %s\n", SupportedKernels().back().name);
    std::printf("medians of the runs above: default %.1fx, inside %.1fx\n", ratio("default"),
                ratio("inside"));
    const double defaultSpeedup = PairedSpeedup(false);
    const double insideSpeedup = PairedSpeedup(true);
    std::printf("field speedup vs scalar: default %.1fx, inside %.1fx\n", defaultSpeedup,
                insideSpeedup);
    benchmark::Shutdown();
    return 0;
}
