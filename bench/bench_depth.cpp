// Automatic depth at the Seahorse Valley (centre -0.743643887037151 + 0.131825904205330 i) at
// widths 1e-3, 1e-6, 1e-9 and 1e-13: the limit chosen, the share of the samples that escape and
// the time of the choice, which computes the field at the chosen limit once; the start view's
// create (CreateFractal at -2..2, Quality 20) to hold it against; a window wholly inside the set,
// which spends the whole pass budget; and the relief and the CSV of a deep field.
// The closing lines give each width's figures, the rate of passes on both cores (what the pass
// budget means in seconds) and whether automatic depth at 1e-9 stays within 5 x the start
// view's create.

#include <benchmark/benchmark.h>

#include "benchsupport.h"

#include <cstdio>
#include <string>

#include "createfractal.h"
#include "depth.h"

namespace {

constexpr double kSeahorseRe = -0.743643887037151;
constexpr double kSeahorseIm = 0.131825904205330;
constexpr double kWidths[] = {1e-3, 1e-6, 1e-9, 1e-13};

std::string WidthName(double width)
{
    char text[16];
    std::snprintf(text, sizeof text, "%g", width);
    return text;
}

// Choosing the limit and computing the field at it, from nothing.
void Choose(benchmark::State& run, double width)
{
    const PlaneWindow window = CentredWindow(kSeahorseRe, kSeahorseIm, width);
    DepthChoice last;
    for (auto _ : run) {
        std::optional<DepthChoice> choice = ChooseDepth(window);
        benchmark::DoNotOptimize(choice->field.records.data());
        last = std::move(*choice);
    }
    run.counters["limit"] = last.field.limit;
    run.counters["escaping"] = static_cast<double>(last.field.Escaping()) / (kSamples * kSamples);
    run.counters["passes"] = static_cast<double>(last.passes);
    run.counters["settled"] = last.settled ? 1 : 0;
}

// The start view's create: -2..2 at Quality 20, as the Create button makes it.
void StartCreate(benchmark::State& run)
{
    ViewState state;
    NullFeedback feedback;
    for (auto _ : run) {
        CreateFractal(state, feedback);
        benchmark::DoNotOptimize(state.HeightField.cells.data());
    }
}

// A window in the main cardioid: nothing escapes, every doubling is taken until the next would
// not fit in the pass budget.
void AllInside(benchmark::State& run)
{
    const PlaneWindow window = CentredWindow(-0.1, 0.1, 0.01);
    int64_t passes = 0;
    for (auto _ : run) {
        std::optional<DepthChoice> choice = ChooseDepth(window);
        benchmark::DoNotOptimize(choice->field.records.data());
        passes = choice->passes;
        run.counters["limit"] = choice->field.limit;
    }
    run.counters["passes"] = static_cast<double>(passes);
}

// The relief and the CSV of the field at 1e-9.
void Relief(benchmark::State& run)
{
    const DepthField field = ChooseDepth(CentredWindow(kSeahorseRe, kSeahorseIm, 1e-9))->field;
    for (auto _ : run) {
        std::vector<int32_t> heights = ReliefHeights(field);
        benchmark::DoNotOptimize(heights.data());
    }
}

void Csv(benchmark::State& run)
{
    const DepthField field = ChooseDepth(CentredWindow(kSeahorseRe, kSeahorseIm, 1e-9))->field;
    for (auto _ : run) {
        std::string csv = DepthCsv(field);
        benchmark::DoNotOptimize(csv.data());
    }
}

} // namespace

BENCHMARK(StartCreate)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(AllInside)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(Relief)->Unit(benchmark::kMicrosecond);
BENCHMARK(Csv)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    for (const double width : kWidths) {
        const std::string name = "Choose/" + WidthName(width);
        benchmark::RegisterBenchmark(name.c_str(), Choose, width)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nautomatic depth at the Seahorse Valley (medians; the field is computed once, "
                "at the limit chosen):\n");
    for (const double width : kWidths) {
        const std::string name = "Choose/" + WidthName(width);
        auto& counters = reporter.counters[name];
        std::printf("  width %-6s limit %7.0f  %5.1f%% escape  %s  %9.2f ms  (%.3g passes)\n",
                    WidthName(width).c_str(), counters["limit"], 100.0 * counters["escaping"],
                    counters["settled"] != 0 ? "settled" : "budget ", reporter.seconds[name] * 1e3,
                    counters["passes"]);
    }
    const double create = reporter.seconds["StartCreate"];
    const double inside = reporter.seconds["AllInside"];
    const double insidePasses = reporter.counters["AllInside"]["passes"];
    if (inside > 0) {
        std::printf("a window inside the set spends the whole budget: %.3g passes (limit %.0f) in "
                    "%.2f s, %.3g passes/s on both cores; the budget of %.3g passes is %.2f s\n",
                    insidePasses, reporter.counters["AllInside"]["limit"], inside,
                    insidePasses / inside, static_cast<double>(kAutoDepthPasses),
                    static_cast<double>(kAutoDepthPasses) / (insidePasses / inside));
    }
    const double deep = reporter.seconds["Choose/1e-09"];
    if (create > 0 && deep > 0) {
        std::printf("start view's create (-2..2, Quality 20): %.3f ms\n", create * 1e3);
        std::printf("automatic depth at 1e-9 within 5 x the start view's create: %.2f ms vs "
                    "%.3f ms, %.0f x the create: %s\n",
                    deep * 1e3, 5 * create * 1e3, deep / create,
                    deep <= 5 * create ? "met" : "NOT met");
    }
    benchmark::Shutdown();
    return 0;
}
