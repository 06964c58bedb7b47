// The display under X (run it under Xvfb): a terrain compilation, a bare frame, a camera
// command, a progress update and a lamp, and a whole create cycle: as the create command runs
// it, with its parts timed, and without any feedback or plotting. Then the same terrain drawn
// from a list of real triangle fans and from the list the program makes, in alternating
// rounds; and the program itself, started as a user starts it, timed from a click to the
// changed screen. Prints, last: the share of the feedback and the plotting in a create cycle,
// a camera command over a bare frame, and a frame of the program's list over one of fans.

#include <benchmark/benchmark.h>

#include "benchsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "clicktoscreen.h"
#include "commands.h"
#include "createfractal.h"
#include "displayoptions.h"
#include "frame.h"
#include "fveltrano.h"
#include "glsurface.h"
#include "overviewmap.h"
#include "terrain.h"

namespace {

fVeltrano* window = nullptr;

GlSurface& Surface()
{
    return *GlSurface::Of(window->windowHandle());
}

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
        GL_Render(Surface(), window->State(), quiet, [](const std::string&) {});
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

// The window's feedback and map, timed call by call, so that one run of the whole cycle
// tells how its time divides.
class TimedWindow : public StatusFeedback, public PixelSink {
public:
    using Clock = std::chrono::steady_clock;
    Clock::duration feedback{};
    Clock::duration map{};
    Clock::duration lamps{}; // of feedback: the lamps' repaints
    Clock::duration bars{};  // of feedback: the bars' repaints

    void SetBusyCursor(bool busy) override
    {
        Time(feedback, [&] { window->SetBusyCursor(busy); });
    }
    void SetLampVisible(Lamp lamp, bool visible) override
    {
        Time(feedback, [&] { window->SetLampVisible(lamp, visible); });
    }
    void RepaintLamp(Lamp lamp) override
    {
        Time(lamps, [&] { Time(feedback, [&] { window->RepaintLamp(lamp); }); });
    }
    void SetBarText(Bar bar, const std::string& text) override
    {
        Time(feedback, [&] { window->SetBarText(bar, text); });
    }
    void RepaintBar(Bar bar) override
    {
        Time(bars, [&] { Time(feedback, [&] { window->RepaintBar(bar); }); });
    }
    void PlotPixel(int x, int y, uint32_t colour) override
    {
        Time(map, [&] { window->PlotPixel(x, y, colour); });
    }

private:
    template <class F> static void Time(Clock::duration& total, F&& call)
    {
        const auto start = Clock::now();
        call();
        total += Clock::now() - start;
    }
};

// The create cycle of the window, its parts timed: field, surface, frame, and within them the
// feedback and the map.
void CreateCycleParts(benchmark::State& run)
{
    using Clock = TimedWindow::Clock;
    TimedWindow timed;
    Clock::duration field{}, surface{}, frame{};
    for (auto _ : run) {
        auto at = Clock::now();
        CreateFractal(window->State(), timed);
        auto now = Clock::now();
        field += now - at;
        at = now;
        CompileSurface(Surface(), window->State(), timed, [&](int16_t k, int16_t j) {
            PlotOverviewPoint(window->State(), timed, k, j);
        });
        now = Clock::now();
        surface += now - at;
        at = now;
        GL_Render(Surface(), window->State(), timed, [](const std::string&) {});
        frame += Clock::now() - at;
    }
    const auto perCycle = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() /
               static_cast<double>(run.iterations());
    };
    const double total = perCycle(field + surface + frame);
    run.counters["field_ms"] = perCycle(field);
    run.counters["surface_ms"] = perCycle(surface);
    run.counters["frame_ms"] = perCycle(frame);
    run.counters["feedback_ms"] = perCycle(timed.feedback);
    run.counters["map_ms"] = perCycle(timed.map);
    run.counters["lamps_ms"] = perCycle(timed.lamps);
    run.counters["bars_ms"] = perCycle(timed.bars);
    run.counters["feedback_map_pct"] =
        total > 0 ? 100.0 * perCycle(timed.feedback + timed.map) / total : 0.0;
}

void QuietCreateCycle(benchmark::State& run)
{
    NullFeedback quiet;
    for (auto _ : run) {
        CreateFractal(window->State(), quiet);
        CompileSurface(Surface(), window->State(), quiet, [](int16_t, int16_t) {});
        GL_Render(Surface(), window->State(), quiet, [](const std::string&) {});
    }
}

// One progress update of the real window: the text and its immediate repaint.
void ProgressUpdate(benchmark::State& run)
{
    int n = 0;
    for (auto _ : run) {
        window->ShowProgress(Bar::CreateProgress, n);
        n = (n + 1) % 26;
    }
    window->ClearProgress(Bar::CreateProgress);
}

// A lamp switched on and off, each with its immediate repaint.
void LampPair(benchmark::State& run)
{
    for (auto _ : run) {
        window->BeginBusy(Lamp::Render);
        window->EndBusy(Lamp::Render);
    }
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The same terrain compiled as real triangle fans and in the program's own form, each drawn
// again and again, in alternating rounds so that a slow spell of the machine falls on both.
struct FanComparison {
    double fanFrame = 0.0; // ms, medians over the rounds of each round's median
    double shippedFrame = 0.0;
    double fanCompile = 0.0;
    double shippedCompile = 0.0;
};

FanComparison CompareWithFans(int rounds, int frames)
{
    using Clock = std::chrono::steady_clock;
    NullFeedback quiet;
    GlSurface& gl = Surface();
    ViewState& state = window->State();
    auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    auto compile = [&](GlSurface::FanForm form) {
        gl.SetFanForm(form);
        const auto start = Clock::now();
        CompileSurface(gl, state, quiet, [](int16_t, int16_t) {});
        const double took = ms(Clock::now() - start);
        gl.SetFanForm(GlSurface::FanForm::Triangles);
        return took;
    };
    auto frame = [&] {
        std::vector<double> each;
        for (int i = 0; i < frames; ++i) {
            const auto start = Clock::now();
            GL_Render(gl, state, quiet, [](const std::string&) {});
            each.push_back(ms(Clock::now() - start));
        }
        return Median(each);
    };
    std::vector<double> fanFrames, shippedFrames, fanCompiles, shippedCompiles;
    for (int round = 0; round < rounds; ++round) {
        fanCompiles.push_back(compile(GlSurface::FanForm::Fans));
        fanFrames.push_back(frame());
        shippedCompiles.push_back(compile(GlSurface::FanForm::Triangles));
        shippedFrames.push_back(frame());
    }
    return {Median(fanFrames), Median(shippedFrames), Median(fanCompiles), Median(shippedCompiles)};
}

} // namespace

BENCHMARK(ProgressUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(LampPair)->Unit(benchmark::kMicrosecond);
BENCHMARK(CompileSurfaceBench)->Unit(benchmark::kMillisecond);
BENCHMARK(BareFrame)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(CameraCommand)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(CreateCycle)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(CreateCycleParts)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(QuietCreateCycle)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    PreferSocketImageTransfer();
    QApplication app(argc, argv);
    auto main = std::make_unique<fVeltrano>(nullptr);
    window = main.get();
    main->show();
    QElapsedTimer clock;
    clock.start();
    while (main->State().HeightField(0, 0) == 0 && clock.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double cycle = reporter.seconds["CreateCycle"];
    const double quiet = reporter.seconds["QuietCreateCycle"];
    const double frame = reporter.seconds["BareFrame"];
    const double camera = reporter.seconds["CameraCommand"];
    auto& parts = reporter.counters["CreateCycleParts"];

    main->State().Elevated = kTrue16; // the more demanding mapping
    const FanComparison fans = CompareWithFans(15, 15);
    main->State().Elevated = kFalse16;
    main.reset();
    window = nullptr;
    QApplication::processEvents(); // the window leaves the screen
    const auto clicks = MeasureClickToScreen(QStringLiteral(VELTRANO_BINARY), 20);

    std::printf(
        "create cycle parts (ms): field %.2f, surface %.2f, frame %.2f; within them feedback %.2f "
        "(bar repaints %.2f, lamp repaints %.2f), map %.2f\n",
        parts["field_ms"], parts["surface_ms"], parts["frame_ms"], parts["feedback_ms"],
        parts["bars_ms"], parts["lamps_ms"], parts["map_ms"]);
    std::printf("create cycle: %.2f ms, without feedback and map: %.2f ms\n", cycle * 1e3,
                quiet * 1e3);
    std::printf("elevated terrain, medians of 15 alternating rounds: frame from a list of real "
                "fans %.2f ms, from the "
                "program's list %.2f ms; compilation %.2f ms and %.2f ms\n",
                fans.fanFrame, fans.shippedFrame, fans.fanCompile, fans.shippedCompile);
    if (clicks) {
        std::printf("click to changed screen, medians of 20: camera command %.1f ms (%.2fx the "
                    "bare frame of %.2f ms), "
                    "create %.1f ms (%.2fx the create cycle of %.2f ms), disc zoom %.1f ms (%.2fx "
                    "the create cycle); "
                    "one grab of the view %.2f ms\n",
                    clicks->camera, clicks->camera / (frame * 1e3), frame * 1e3, clicks->create,
                    clicks->create / (cycle * 1e3), cycle * 1e3, clicks->zoom,
                    clicks->zoom / (cycle * 1e3), clicks->grab);
    } else {
        std::printf("click to changed screen: NOT MEASURED (the program did not come up, or a "
                    "click changed nothing)\n");
    }
    std::printf(
        "feedback and map share of a create cycle: %.1f%%; camera command / bare frame: %.2fx; "
        "frame vs fan list: %.2fx\n",
        parts["feedback_map_pct"], frame > 0 ? camera / frame : 0.0,
        fans.fanFrame > 0 ? fans.shippedFrame / fans.fanFrame : 0.0);
    benchmark::Shutdown();
    return 0;
}
