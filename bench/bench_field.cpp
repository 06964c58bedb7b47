// Field creation at Quality 120 with the scalar reference and with the shipped kernel, on the
// default window and on a window wholly inside the set; also the parts of a creation (the
// iteration alone, the height mapping with its logarithm, the progress updates).
// The last line printed is: field speedup vs scalar: default N.Nx, inside N.Nx

#include <benchmark/benchmark.h>

#include "benchsupport.h"

#include <cstdio>
#include <map>
#include <string>

#include "createfractal.h"

namespace {

ViewState Window(bool inside)
{
    ViewState state;
    state.Quality = 120;
    if (inside) {  // centred at -0.1 + 0.1i, width 0.01: every point runs all 120 passes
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
    const EscapeKernel kernel = shipped ? BestKernel() : ScalarKernel();
    for (auto _ : run) {
        CreateFractal(state, feedback, kernel);
        benchmark::DoNotOptimize(state.HeightField.cells.data());
    }
}

// The iteration alone, per kernel, on the inside window (every point runs 120 passes).
void Kernel(benchmark::State& run, EscapeKernel kernel)
{
    std::vector<double> re, im;
    for (int y = 0; y <= 150; ++y) {
        for (int x = 0; x <= 150; ++x) {
            re.push_back(-0.105 + x * (0.01 / 151));
            im.push_back(0.095 + y * (0.01 / 151));
        }
    }
    std::vector<Escape> out(re.size());
    for (auto _ : run) {
        kernel(re.data(), im.data(), re.size(), 120, out.data());
        benchmark::DoNotOptimize(out.data());
    }
}

void Mapping(benchmark::State& run, int16_t linearMode)
{
    std::vector<Escape> escapes(151 * 151);
    for (std::size_t i = 0; i < escapes.size(); ++i) {
        escapes[i] = {static_cast<double>(i % 120 + 1), 10000.0 + static_cast<double>(i)};
    }
    for (auto _ : run) {
        int32_t sum = 0;
        for (const Escape& e : escapes) {
            sum += RoundHalfEven(MapHeight(e, 120, linearMode));
        }
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

BENCHMARK_CAPTURE(Field, default_scalar, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Field, default_shipped, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Field, inside_scalar, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Field, inside_shipped, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Mapping, log_22801_points, int16_t(0))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Mapping, linear_22801_points, int16_t(-1))->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    for (const NamedKernel& kernel : SupportedKernels()) {
        benchmark::RegisterBenchmark((std::string("Iterate/inside/") + kernel.name).c_str(), Kernel, kernel.kernel)
            ->Unit(benchmark::kMillisecond);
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
    std::printf("field speedup vs scalar: default %.1fx, inside %.1fx\n", ratio("default"), ratio("inside"));
    benchmark::Shutdown();
    return 0;
}
