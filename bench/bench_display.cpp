// The display under X (run it under Xvfb): a terrain compilation, a bare frame, a camera
// command, and a whole create cycle, with and without the status feedback and the overview
// plotting. Prints, last: the share of feedback and plotting in a create cycle, and a camera
// command over a bare frame.

#include <benchmark/benchmark.h>

#include "benchsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <map>

#include "commands.h"
#include "createfractal.h"
#include "frame.h"
#include "fveltrano.h"
#include "glsurface.h"
#include "terrain.h"

namespace {

fVeltrano* window = nullptr;

void CompileSurfaceBench(benchmark::State& run)
{
    for (auto _ : run) {
        window->CompileSurface();
    }
}

void BareFrame(benchmark::State& run)
{
    NullFeedback quiet;
    for (auto _ : run) {
        GL_Render(window->Surface(), window->State(), quiet, [](const std::string&) {});
    }
}

void CameraCommand(benchmark::State& run)
{
    for (auto _ : run) {
        lblRotateRight_Click(*window);
    }
}

void CreateCycle(benchmark::State& run)
{
    for (auto _ : run) {
        lblCreate_Click(*window);
    }
}

void QuietCreateCycle(benchmark::State& run)
{
    NullFeedback quiet;
    for (auto _ : run) {
        CreateFractal(window->State(), quiet);
        CompileSurface(window->Surface(), window->State(), quiet, [](int16_t, int16_t) {});
        GL_Render(window->Surface(), window->State(), quiet, [](const std::string&) {});
    }
}

} // namespace

BENCHMARK(CompileSurfaceBench)->Unit(benchmark::kMillisecond);
BENCHMARK(BareFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(CameraCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(CreateCycle)->Unit(benchmark::kMillisecond);
BENCHMARK(QuietCreateCycle)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    fVeltrano main(nullptr);
    window = &main;
    main.show();
    QElapsedTimer clock;
    clock.start();
    while (main.State().HeightField(0, 0) == 0 && clock.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double cycle = reporter.seconds["CreateCycle"];
    const double quiet = reporter.seconds["QuietCreateCycle"];
    const double frame = reporter.seconds["BareFrame"];
    const double camera = reporter.seconds["CameraCommand"];
    std::printf("feedback and map share of a create cycle: %.1f%%; camera command / bare frame: %.2fx\n",
                cycle > 0 ? 100.0 * (cycle - quiet) / cycle : 0.0, frame > 0 ? camera / frame : 0.0);
    benchmark::Shutdown();
    return 0;
}
