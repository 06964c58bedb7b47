// The display under X (run it under Xvfb): a terrain compilation, a bare frame, a camera
// command, a progress update and a lamp, and a whole create cycle: as the create command runs
// it, with its parts timed, and without any feedback or plotting. Then the same terrain drawn
// from a list of real triangle fans and from the list the program makes, in alternating
// rounds; and the program itself, started as a user starts it, timed from a click to the
// changed screen. Then views and pictures: a view opened from a file against a create cycle, a
// picture of the view as shown against a bare frame, larger pictures, and exports by the program
// itself, each in a process of its own, with their time and peak resident memory. Prints, last:
// the share of the feedback and the plotting in a create cycle, a camera command over a bare
// frame, and a frame of the program's list over one of fans; then the figures of views and
// pictures.

#include <benchmark/benchmark.h>

#include "benchsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "clicktoscreen.h"
#include "commands.h"
#include "createfractal.h"
#include "displayoptions.h"
#include "frame.h"
#include "fveltrano.h"
#include "glsurface.h"
#include "overviewdisc.h"
#include "overviewmap.h"
#include "picture.h"
#include "terrain.h"
#include "viewexchange.h"
#include "viewfileio.h"

namespace {

fVeltrano* window = nullptr;
QTemporaryDir* folder = nullptr; // the files the benchmarks write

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

// A view opened from a file, as Ctrl+O opens it without its dialog: read, checked, shown as
// CREATE builds it. The file holds the view on show, so that each opening does the same work.
void OpenView(benchmark::State& run)
{
    const QString path = folder->filePath(QStringLiteral("bench.veltrano"));
    if (!WriteView(path, ViewOf(window->State())).isEmpty() || !window->Exchange().OpenFile(path)) {
        run.SkipWithError("the view file cannot be written or opened");
        return;
    }
    for (auto _ : run) {
        window->Exchange().OpenFile(path);
    }
}

// A picture of the 3D view drawn off screen, without writing it.
void PictureOffScreen(benchmark::State& run, int side)
{
    for (auto _ : run) {
        const Picture picture = RenderPicture(Surface(), window->State(), side);
        if (picture.image.isNull()) {
            run.SkipWithError(qPrintable(picture.error));
            return;
        }
        benchmark::DoNotOptimize(picture.image.constBits());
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
        Time(feedback, [&] { window->Feedback().SetBusyCursor(busy); });
    }
    void SetLampVisible(Lamp lamp, bool visible) override
    {
        Time(feedback, [&] { window->Feedback().SetLampVisible(lamp, visible); });
    }
    void RepaintLamp(Lamp lamp) override
    {
        Time(lamps, [&] { Time(feedback, [&] { window->Feedback().RepaintLamp(lamp); }); });
    }
    void SetBarText(Bar bar, const std::string& text, int length) override
    {
        Time(feedback, [&] { window->Feedback().SetBarText(bar, text, length); });
    }
    void RepaintBar(Bar bar) override
    {
        Time(bars, [&] { Time(feedback, [&] { window->Feedback().RepaintBar(bar); }); });
    }
    void PlotPixel(int x, int y, uint32_t colour) override
    {
        Time(map, [&] { window->Map().PlotPixel(x, y, colour); });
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
        window->Feedback().ShowProgress(Bar::CreateProgress, n);
        n = (n + 1) % 26;
    }
    window->Feedback().ClearProgress(Bar::CreateProgress);
}

// A lamp switched on and off, each with its immediate repaint.
void LampPair(benchmark::State& run)
{
    for (auto _ : run) {
        window->Feedback().BeginBusy(Lamp::Render);
        window->Feedback().EndBusy(Lamp::Render);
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

// Two pieces of work timed in alternating rounds, so that a slow spell of the machine falls on
// both: the medians over the rounds of each round's median, in ms.
std::pair<double, double> Alternating(const std::function<void()>& first,
                                      const std::function<void()>& second, int rounds, int each)
{
    using Clock = std::chrono::steady_clock;
    auto median = [&](const std::function<void()>& work) {
        std::vector<double> times;
        for (int i = 0; i < each; ++i) {
            const auto start = Clock::now();
            work();
            times.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        return Median(times);
    };
    std::vector<double> firsts, seconds;
    for (int round = 0; round < rounds; ++round) {
        firsts.push_back(median(first));
        seconds.push_back(median(second));
    }
    return {Median(firsts), Median(seconds)};
}

// The program's own export, `veltrano --export OUT --size SIDE`, as a process of its own: from its
// start to its exit, with its peak resident memory as GNU time reports it. (A child of this
// process would report this process's peak: Linux keeps a peak across exec, and a spawned child
// begins in this process's memory. GNU time's own child begins in time's.)
struct ExportRun {
    double ms = 0.0;
    double peakMiB = 0.0;
    bool ok = false;
};

constexpr char kGnuTime[] = "/usr/bin/time";

ExportRun ExportInChild(int side)
{
    const std::string program = VELTRANO_BINARY;
    const std::string out =
        folder->filePath(QStringLiteral("export-%1.png").arg(side)).toStdString();
    const std::string report = folder->filePath(QStringLiteral("time.txt")).toStdString();
    const std::string size = std::to_string(side);
    std::vector<std::string> words{kGnuTime, "-f",       "%M", "-o",     report,
                                   program,  "--export", out,  "--size", size};
    std::vector<char*> arguments;
    for (std::string& word : words) {
        arguments.push_back(word.data());
    }
    arguments.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, kGnuTime, nullptr, nullptr, arguments.data(), environ) != 0) {
        return {};
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        return {};
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    QFile kib(QString::fromStdString(report));
    bool read = kib.open(QIODevice::ReadOnly);
    const double peak = read ? kib.readAll().trimmed().toDouble(&read) / 1024.0 : 0.0;
    return {ms, peak, read && WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// Medians of `runs` exports of each side.
std::map<int, ExportRun> ExportsInChildren(const std::vector<int>& sides, int runs)
{
    std::map<int, ExportRun> medians;
    for (const int side : sides) {
        std::vector<double> ms, peak;
        bool ok = true;
        for (int i = 0; i < runs; ++i) {
            const ExportRun run = ExportInChild(side);
            ok = ok && run.ok;
            ms.push_back(run.ms);
            peak.push_back(run.peakMiB);
        }
        medians[side] = {Median(ms), Median(peak), ok};
    }
    return medians;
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
BENCHMARK(OpenView)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(PictureOffScreen, 400, 400)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(PictureOffScreen, 2048, 2048)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(PictureOffScreen, 4096, 4096)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    PreferSocketImageTransfer();
    QApplication app(argc, argv);
    QTemporaryDir files;
    folder = &files;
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
    const double open = reporter.seconds["OpenView"];
    std::map<int, double> pictures;
    for (const int side : {400, 2048, 4096}) {
        pictures[side] = reporter.seconds["PictureOffScreen/" + std::to_string(side)];
    }
    auto& parts = reporter.counters["CreateCycleParts"];

    // Opening a view against a create cycle, a picture as shown against a bare frame.
    const QString view = files.filePath(QStringLiteral("alternating.veltrano"));
    WriteView(view, ViewOf(main->State()));
    const auto [opening, creating] = Alternating([&] { main->Exchange().OpenFile(view); },
                                                 [&] { lblCreate_Click(*main); }, 15, 5);
    GlSurface& gl = *GlSurface::Of(main->windowHandle());
    NullFeedback silent;
    const auto [exporting, framing] = Alternating(
        [&] { benchmark::DoNotOptimize(RenderPicture(gl, main->State(), 400)); },
        [&] { GL_Render(gl, main->State(), silent, [](const std::string&) {}); }, 15, 15);

    main->State().Elevated = kTrue16; // the more demanding mapping
    const FanComparison fans = CompareWithFans(15, 15);
    main->State().Elevated = kFalse16;
    main.reset();
    window = nullptr;
    QApplication::processEvents(); // the window leaves the screen
    const auto clicks = MeasureClickToScreen(QStringLiteral(VELTRANO_BINARY), 20);
    const auto exports = ExportsInChildren({400, 2048, 4096}, 3);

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
    std::printf("pictures drawn off screen, not written: 400 x 400 %.2f ms, 2048 x 2048 %.1f ms, "
                "4096 x 4096 %.1f ms\n",
                pictures[400] * 1e3, pictures[2048] * 1e3, pictures[4096] * 1e3);
    std::printf("veltrano --export --size N, a process each, from start to exit, medians of 3 "
                "(under %s):",
                kGnuTime);
    for (const auto& [side, run] : exports) {
        std::printf(" %d: %.0f ms, peak resident memory %.1f MiB%s;", side, run.ms, run.peakMiB,
                    run.ok ? "" : " (NOT MEASURED: the export or GNU time failed)");
    }
    std::printf("\n");
    std::printf("open view / create cycle: %.2fx (%.2f ms / %.2f ms; as benchmarked above %.2fx); "
                "export 400 x 400 / bare frame: %.2fx (%.2f ms / %.2f ms; above %.2fx); medians "
                "of 15 alternating rounds\n",
                opening / creating, opening, creating, cycle > 0 ? open / cycle : 0.0,
                exporting / framing, exporting, framing, frame > 0 ? pictures[400] / frame : 0.0);
    benchmark::Shutdown();
    return 0;
}
