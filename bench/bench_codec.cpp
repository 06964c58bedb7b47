// The view codec on the worst texts it can be given: the fuzz corpus's files named worst-*
// (deep nesting, many members, many numbers, long strings, escaped keys, a text cut short), each
// within the 64 KiB a view may take. For each it measures the time of one DecodeView and the
// peak memory it adds, in a child process of its own (its resident peak, VmHWM, reset before
// the decode). The last lines printed are one per text, against the target of at most 10 MB
// and 50 ms for any text a view may take.

#include <benchmark/benchmark.h>

#include "benchsupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "viewcodec.h"

namespace {

constexpr double kTargetMegabytes = 10.0;
constexpr double kTargetMilliseconds = 50.0;

struct Shape {
    std::string name;
    QByteArray text;
};

std::vector<Shape> WorstShapes()
{
    std::vector<Shape> shapes;
    const QDir corpus(QStringLiteral(VELTRANO_FUZZ_CORPUS));
    for (const QString& name :
         corpus.entryList({QStringLiteral("worst-*.veltrano")}, QDir::Files, QDir::Name)) {
        QFile file(corpus.filePath(name));
        if (file.open(QIODevice::ReadOnly)) {
            shapes.push_back(
                {name.chopped(int(sizeof ".veltrano") - 1).toStdString(), file.readAll()});
        }
    }
    return shapes;
}

void Decode(benchmark::State& run, const QByteArray& text)
{
    for (auto _ : run) {
        const Decoded decoded = DecodeView(text);
        benchmark::DoNotOptimize(decoded.view);
    }
    run.SetBytesProcessed(int64_t(run.iterations()) * text.size());
}

// A line of /proc/self/status in kB, e.g. "VmHWM".
long StatusKilobytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::stol(line.substr(prefix.size()));
        }
    }
    return -1;
}

// The resident memory one decode adds at its peak, in kB, measured in a child process whose
// peak is reset (clear_refs 5) just before it, after the free memory it inherited is given
// back, so that memory used again counts too; -1 if it cannot be measured.
long PeakKilobytes(const QByteArray& text)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        long added = -1;
        malloc_trim(0);
        std::ofstream clear("/proc/self/clear_refs");
        if (clear << "5" << std::flush) {
            const long before = StatusKilobytes("VmHWM");
            const Decoded decoded = DecodeView(text);
            benchmark::DoNotOptimize(decoded.view);
            added = StatusKilobytes("VmHWM") - before;
        }
        (void)!write(pipeFds[1], &added, sizeof added);
        _exit(0);
    }
    close(pipeFds[1]);
    long added = -1;
    if (child < 0 || read(pipeFds[0], &added, sizeof added) != sizeof added) {
        added = -1;
    }
    close(pipeFds[0]);
    if (child > 0) {
        waitpid(child, nullptr, 0);
    }
    return added;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<Shape> shapes = WorstShapes();
    std::vector<long> peaks; // measured first, while the heap is still small
    for (const Shape& shape : shapes) {
        peaks.push_back(PeakKilobytes(shape.text));
    }
    for (const Shape& shape : shapes) {
        benchmark::RegisterBenchmark(("Decode/" + shape.name).c_str(), Decode, shape.text)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("decoding the worst texts; target: at most %.0f MB and %.0f ms for any text of "
                "at most %lld KiB\n",
                kTargetMegabytes, kTargetMilliseconds,
                static_cast<long long>(kMaxViewBytes / 1024));
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const Shape& shape = shapes[i];
        const auto seconds = reporter.seconds.find("Decode/" + shape.name);
        if (seconds == reporter.seconds.end()) {
            continue; // left out by --benchmark_filter
        }
        const double ms = seconds->second * 1e3;
        const long kb = peaks[i];
        const double mb = kb / 1024.0;
        const bool within = kb >= 0 && mb <= kTargetMegabytes && ms <= kTargetMilliseconds;
        std::printf("%-30s %6lld bytes: %8.2f ms, peak %7.1f MB%s\n", shape.name.c_str(),
                    static_cast<long long>(shape.text.size()), ms, mb,
                    kb < 0   ? " (memory not measured)"
                    : within ? ""
                             : "  OVER THE TARGET");
    }
    benchmark::Shutdown();
    return 0;
}
