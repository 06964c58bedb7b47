// Deep fields by perturbation, at the Seahorse Valley (to 33 digits), at a spiral (the
// Misiurewicz point of deeporacle.h, to 1,012 decimals) and at the tip c = i, at
// widths 1e-20, 1e-100, 1e-300 and 1e-1000: the limit automatic depth chooses, the time of the
// reference orbit, the time of the field at that limit and the share of its passes that
// bilinear approximation skipped, and the speed-up against brute force in MPFR (one row of the
// same field iterated in full, times 151). The closing lines hold the times against the targets:
// a field at 1e-100 within 0.5 s, at 1e-300 within 2 s, and at least 100 x brute force at 1e-100.
// First of all, the peak resident memory of a field at 1e-1000 with 1,000,000 passes at a point
// inside the set, where the reference orbit is longest (it never escapes).

#include <benchmark/benchmark.h>

#include "benchsupport.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>

#include "deeporacle.h"
#include "perturbation.h"

namespace {

struct Place {
    const char* name;
    const char* re;
    const char* im;
};

constexpr Place kPlaces[] = {
    {"seahorse", "-0.743643887037158704752191506114774", "0.131825904205311970493132056385139"},
    {"spiral", kSpiralRe, kSpiralIm},
    {"tip", "0", "1"},
};
constexpr const char* kWidths[] = {"1e-20", "1e-100", "1e-300", "1e-1000"};

struct Figures {
    int32_t limit = 0;
    double escaping = 0.0;
    DeepStatistics statistics;
    double bruteRow = 0.0; // seconds for one row in full
    int bruteSamples = 0;  // of the row, that were timed
};
constexpr double kBruteSeconds = 5.0;
std::map<std::string, Figures> figures;

void Field(benchmark::State& run, const Place& place, const char* width)
{
    const DeepWindow window = *CentredDeepWindow(place.re, place.im, width);
    const DepthChoice choice = *ChooseDeepDepth(window);
    const int32_t limit = choice.field.limit;
    Figures& kept = figures[std::string(place.name) + "/" + width];
    kept.limit = limit;
    kept.escaping = static_cast<double>(choice.field.Escaping()) / (kSamples * kSamples);
    for (auto _ : run) {
        std::optional<DepthField> field =
            SampleDeepField(window, limit, {}, kDepthThreads, &kept.statistics);
        benchmark::DoNotOptimize(field->records.data());
    }
    // Brute force on the middle row, sample by sample until kBruteSeconds have passed: a row
    // at a million passes in thousands of bits would take minutes.
    const auto started = std::chrono::steady_clock::now();
    double seconds = 0.0;
    int samples = 0;
    while (samples < kSamples && seconds < kBruteSeconds) {
        benchmark::DoNotOptimize(IterateInFull(window, samples++, kSamples / 2, limit));
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    kept.bruteRow = seconds * kSamples / samples;
    kept.bruteSamples = samples;
    run.counters["limit"] = limit;
}

// The peak resident memory of the process so far, in MiB.
double PeakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double peakBefore = 0.0, peakAfter = 0.0, memorySeconds = 0.0;
size_t memoryReference = 0;

void Memory(benchmark::State& run)
{
    peakBefore = PeakMiB();
    const DeepWindow window = *CentredDeepWindow("-0.1", "0.1", "1e-1000");
    for (auto _ : run) {
        const auto started = std::chrono::steady_clock::now();
        DeepStatistics statistics;
        std::optional<DepthField> field =
            SampleDeepField(window, kDepthLimitMax, {}, kDepthThreads, &statistics);
        benchmark::DoNotOptimize(field->records.data());
        memorySeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        memoryReference = static_cast<size_t>(statistics.referencePasses);
    }
    peakAfter = PeakMiB();
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("Memory/inside/1e-1000/1000000", Memory)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    for (const Place& place : kPlaces) {
        for (const char* width : kWidths) {
            const std::string name = std::string("Field/") + place.name + "/" + width;
            benchmark::RegisterBenchmark(name.c_str(), Field, place, width)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(3)
                ->ReportAggregatesOnly(true);
        }
    }
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\ndeep fields (medians of 3; brute force is one row in MPFR, times 151; a row is "
                "timed on its first samples, up to %.0f s, and scaled to 151):\n",
                kBruteSeconds);
    std::printf("  %-9s %-8s %8s %8s %6s %11s %10s %8s %10s\n", "place", "width", "limit", "escape",
                "bits", "reference", "field", "skipped", "speed-up");
    for (const Place& place : kPlaces) {
        for (const char* width : kWidths) {
            const std::string key = std::string(place.name) + "/" + width;
            const Figures& f = figures[key];
            const double field = reporter.seconds["Field/" + key];
            const DeepStatistics& s = f.statistics;
            if (field <= 0) {
                continue; // filtered out
            }
            std::printf("  %-9s %-8s %8d %7.1f%% %6ld %9.1f ms %7.1f ms %7.1f%% %9.0f x\n",
                        place.name, width, f.limit, 100.0 * f.escaping, s.bits,
                        s.referenceSeconds * 1e3, field * 1e3,
                        s.passes ? 100.0 * static_cast<double>(s.skipped) / s.passes : 0.0,
                        field > 0 ? f.bruteRow * kSamples / field : 0.0);
        }
    }
    const auto target = [&](const char* width, double seconds) {
        for (const Place& place : kPlaces) {
            const double field = reporter.seconds[std::string("Field/") + place.name + "/" + width];
            if (field <= 0) {
                std::printf("%s at %s: not run\n", place.name, width);
                continue;
            }
            std::printf("%s at %s within %.1f s: %.3f s, %s\n", place.name, width, seconds, field,
                        field <= seconds ? "met" : "NOT met");
        }
    };
    if (peakAfter > 0) {
        std::printf("peak resident memory, a field at 1e-1000 with %d passes inside the set "
                    "(reference of %zu passes, %.1f s): %.0f MiB (%.0f MiB before it)\n",
                    kDepthLimitMax, memoryReference, memorySeconds, peakAfter, peakBefore);
    } else {
        std::printf("peak resident memory at 1e-1000: not run\n");
    }
    target("1e-100", 0.5);
    target("1e-300", 2.0);
    for (const Place& place : kPlaces) {
        const std::string key = std::string(place.name) + "/1e-100";
        const double field = reporter.seconds["Field/" + key];
        if (field <= 0) {
            std::printf("%s at 1e-100: not run\n", place.name);
            continue;
        }
        const double speedUp = figures[key].bruteRow * kSamples / field;
        std::printf("%s at 1e-100 at least 100 x brute force: %.0f x, %s\n", place.name, speedUp,
                    speedUp >= 100 ? "met" : "NOT met");
    }
    benchmark::Shutdown();
    return 0;
}
