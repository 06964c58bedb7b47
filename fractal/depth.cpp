#include "depth.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "field.h"

namespace {

constexpr std::size_t kFieldPoints = std::size_t{kSamples} * kSamples;

// Points a kernel reports finished at a time: about a row's worth, so that reporting costs
// nothing beside the passes, and a cancel is seen within a row's passes.
constexpr std::size_t kPointsPerReport = kSamples;
// The least time between two reports of progress: the waiting thread wakes no more often, and
// leaves the cores to the work.
constexpr auto kProgressInterval = std::chrono::milliseconds(20);

// Thrown from a kernel's report of finished points, to leave it when the work is cancelled.
struct Cancelled {};

// What the threads of one iteration share with the thread that waits for them.
struct Coordination {
    std::mutex mutex;
    std::condition_variable ended;
    std::atomic<int> rows{0}; // rows finished
    int running = 0;          // threads still iterating, under the mutex
    std::atomic<bool> stop{false};
    std::exception_ptr failure; // under the mutex
};

// The samples one thread iterates, whole rows, and where each stands. Only the samples that
// have not escaped are kept.
class Share final : public FinishedBlocks {
public:
    explicit Share(Coordination& coordination)
        : FinishedBlocks(kPointsPerReport), m_coordination(coordination)
    {
    }

    std::vector<std::size_t> index; // of the sample, x + 151 * y, ascending
    std::vector<double> re, im, passes, orbitX, orbitY, magnitude;
    std::vector<std::size_t> rowEnd; // one past the last point of each of its rows

    std::size_t Count() const { return index.size(); }

    void Reserve(std::size_t count)
    {
        index.reserve(count);
        re.reserve(count);
        im.reserve(count);
    }

    void Add(std::size_t at, double cr, double ci)
    {
        index.push_back(at);
        re.push_back(cr);
        im.push_back(ci);
    }

    // Sets the rows' ends and where each sample stands: before the first pass.
    void Begin()
    {
        const std::size_t count = Count();
        passes.assign(count, 0.0);
        orbitX.assign(count, 0.0);
        orbitY.assign(count, 0.0);
        magnitude.assign(count, 0.0);
        FindRows();
    }

    // Iterates every sample kept on to `limit` passes, with `kernel`.
    void Iterate(int32_t limit, const FieldKernel& kernel)
    {
        m_rowsFinished = 0;
        kernel.resume(re.data(), im.data(), Count(), limit, passes.data(), orbitX.data(),
                      orbitY.data(), magnitude.data(), *this);
    }

    void Finished(std::size_t block) override
    {
        const std::size_t end = BlockEnd(block, Count());
        int rows = 0;
        while (m_rowsFinished < rowEnd.size() && rowEnd[m_rowsFinished] <= end) {
            ++m_rowsFinished;
            ++rows;
        }
        m_coordination.rows += rows;
        if (m_coordination.stop.load(std::memory_order_relaxed)) {
            throw Cancelled{};
        }
    }

    // Writes the records of the samples that escaped and keeps only the others. Returns how
    // many escaped, and adds their passes to `escapedPasses`.
    std::size_t Harvest(std::vector<EscapeRecord>& records, int64_t& escapedPasses)
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < Count(); ++i) {
            if (magnitude[i] >= kBailout) {
                records[index[i]] = RecordOf({passes[i], magnitude[i]});
                escapedPasses += static_cast<int64_t>(passes[i]);
                continue;
            }
            index[kept] = index[i];
            re[kept] = re[i];
            im[kept] = im[i];
            passes[kept] = passes[i];
            orbitX[kept] = orbitX[i];
            orbitY[kept] = orbitY[i];
            magnitude[kept] = magnitude[i];
            ++kept;
        }
        const std::size_t escaped = Count() - kept;
        for (auto* array : {&re, &im, &passes, &orbitX, &orbitY, &magnitude}) {
            array->resize(kept);
        }
        index.resize(kept);
        FindRows();
        return escaped;
    }

    // Writes the records of the samples kept.
    void Record(std::vector<EscapeRecord>& records) const
    {
        for (std::size_t i = 0; i < Count(); ++i) {
            records[index[i]] = RecordOf({passes[i], magnitude[i]});
        }
    }

    int64_t Passes() const
    {
        int64_t sum = 0;
        for (const double n : passes) {
            sum += static_cast<int64_t>(n);
        }
        return sum;
    }

private:
    void FindRows()
    {
        rowEnd.clear();
        for (std::size_t i = 0; i < Count(); ++i) {
            if (i + 1 == Count() || index[i + 1] / kSamples != index[i] / kSamples) {
                rowEnd.push_back(i + 1);
            }
        }
    }

    Coordination& m_coordination;
    std::size_t m_rowsFinished = 0;
};

// The samples of a window, their rows dealt out in turn to the threads (neighbouring rows,
// which cost about the same, go to different threads), iterated try after try: each try takes
// the samples that have not escaped on from where they stand.
class DepthRun {
public:
    DepthRun(const PlaneWindow& window, int threads)
    {
        const auto count = static_cast<std::size_t>(std::clamp(threads, 1, kSamples));
        m_shares.reserve(count);
        for (std::size_t t = 0; t < count; ++t) {
            m_shares.emplace_back(m_coordination);
            m_shares.back().Reserve((kFieldPoints / count + kSamples));
        }
        const double step = SampleStep(window.reMin, window.reMax); // both axes
        for (int y = 0; y < kSamples; ++y) {
            Share& share = m_shares[static_cast<std::size_t>(y) % count];
            const double im = SampleAt(window.imMin, step, y);
            for (int x = 0; x < kSamples; ++x) {
                share.Add(static_cast<std::size_t>(x + kSamples * y),
                          SampleAt(window.reMin, step, x), im);
            }
        }
        for (Share& share : m_shares) {
            share.Begin();
        }
    }

    // Iterates every sample kept on to `limit` passes. Returns false when cancelled.
    bool Iterate(int32_t limit, const DepthProgress& progress, const FieldKernel& kernel)
    {
        Coordination& coordination = m_coordination;
        int rowsWithWork = 0;
        for (const Share& share : m_shares) {
            rowsWithWork += static_cast<int>(share.rowEnd.size());
        }
        coordination.rows = kSamples - rowsWithWork; // rows without work are finished
        coordination.stop = false;
        coordination.failure = nullptr;
        coordination.running = 0;
        // The rows finished before any work, told before it starts.
        int told = coordination.rows;
        if (progress && !progress(limit, told)) {
            return false;
        }
        std::vector<std::thread> workers;
        workers.reserve(m_shares.size());
        for (Share& share : m_shares) {
            if (share.Count() == 0) {
                continue;
            }
            {
                const std::lock_guard lock(coordination.mutex);
                ++coordination.running;
            }
            try {
                StartWorker(workers, share, limit, kernel);
            } catch (...) { // no thread to be had: stop those started, and pass the fault on
                coordination.stop = true;
                for (std::thread& worker : workers) {
                    worker.join();
                }
                throw;
            }
        }
        // This thread tells the progress now and then, and stops the others when told to.
        {
            std::unique_lock lock(coordination.mutex);
            for (;;) {
                const int rows = coordination.rows;
                if (progress && rows != told && !coordination.stop) {
                    told = rows;
                    lock.unlock();
                    const bool goOn = progress(limit, told);
                    lock.lock();
                    if (!goOn) {
                        coordination.stop = true;
                    }
                    continue;
                }
                if (coordination.running == 0) {
                    break; // every thread has ended, and its last rows were told
                }
                coordination.ended.wait_for(lock, kProgressInterval,
                                            [&] { return coordination.running == 0; });
            }
        }
        for (std::thread& worker : workers) {
            worker.join();
        }
        if (coordination.failure) {
            std::rethrow_exception(coordination.failure);
        }
        return !coordination.stop;
    }

    // Writes the records of the samples that escaped in the last try and keeps the others;
    // returns how many escaped.
    std::size_t Harvest(std::vector<EscapeRecord>& records)
    {
        std::size_t escaped = 0;
        for (Share& share : m_shares) {
            escaped += share.Harvest(records, m_escapedPasses);
        }
        return escaped;
    }

    // Writes the records of the samples that have not escaped.
    void Record(std::vector<EscapeRecord>& records) const
    {
        for (const Share& share : m_shares) {
            share.Record(records);
        }
    }

    std::size_t Inside() const
    {
        std::size_t count = 0;
        for (const Share& share : m_shares) {
            count += share.Count();
        }
        return count;
    }

    // The passes made so far, all tries together.
    int64_t Passes() const
    {
        int64_t sum = m_escapedPasses;
        for (const Share& share : m_shares) {
            sum += share.Passes();
        }
        return sum;
    }

private:
    // Starts a thread that iterates `share` on to `limit`.
    void StartWorker(std::vector<std::thread>& workers, Share& share, int32_t limit,
                     const FieldKernel& kernel)
    {
        Coordination& coordination = m_coordination;
        workers.emplace_back([&share, &coordination, &kernel, limit] {
            try {
                share.Iterate(limit, kernel);
            } catch (const Cancelled&) {
            } catch (...) {
                const std::lock_guard lock(coordination.mutex);
                coordination.failure = std::current_exception();
                coordination.stop = true;
            }
            {
                const std::lock_guard lock(coordination.mutex);
                --coordination.running;
            }
            coordination.ended.notify_one();
        });
    }

    Coordination m_coordination;
    std::vector<Share> m_shares;
    int64_t m_escapedPasses = 0;
};

// Appends the shortest decimal that reads back to `value`.
void AppendNumber(std::string& out, double value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

void AppendNumber(std::string& out, int64_t value)
{
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

// The scale s of the logarithmic relief: s * ln(1 + range / s) = wanted, for range > wanted.
// The left side grows with s, from 0 towards `range`; the larger end of the bracket is taken,
// so that the slope at the bottom, span / (s ln(1 + range / s)), is at most the steepest.
double ReliefScale(double range, double wanted)
{
    auto reach = [&](double s) { return s * std::log1p(range / s); };
    double low = wanted * 1e-9;
    double high = wanted;
    while (reach(high) < wanted) {
        low = high;
        high *= 2.0;
    }
    for (int i = 0; i < 200 && low < high; ++i) {
        const double mid = low + (high - low) / 2.0;
        if (mid <= low || mid >= high) {
            break;
        }
        (reach(mid) < wanted ? low : high) = mid;
    }
    return high;
}

} // namespace

PlaneWindow CentredWindow(double re, double im, double width)
{
    return {re - width / 2.0, im - width / 2.0, re + width / 2.0, im + width / 2.0};
}

double SmoothEscape(Escape escape)
{
    static const double logBailout = std::log(kBailout);
    const double magnitude = std::isinf(escape.magnitude) ? DBL_MAX : escape.magnitude;
    // ln|z| / ln sqrt(kBailout) = ln |z|^2 / ln kBailout
    return escape.passes + 1.0 - std::log2(std::log(magnitude) / logBailout);
}

EscapeRecord RecordOf(Escape escape)
{
    EscapeRecord record;
    record.passes = escape.passes;
    record.magnitude = escape.magnitude;
    record.escaped = escape.magnitude >= kBailout;
    if (record.escaped) {
        record.smooth = SmoothEscape(escape);
    }
    return record;
}

int DepthField::Escaping() const
{
    return static_cast<int>(std::count_if(records.begin(), records.end(),
                                          [](const EscapeRecord& r) { return r.escaped; }));
}

std::optional<DepthField> SampleDepthField(const PlaneWindow& window, int32_t limit,
                                           const DepthProgress& progress, int threads,
                                           const FieldKernel& kernel)
{
    DepthRun run(window, threads);
    if (!run.Iterate(limit, progress, kernel)) {
        return std::nullopt;
    }
    DepthField field;
    field.window = window;
    field.limit = limit;
    field.records.resize(kFieldPoints);
    run.Harvest(field.records);
    run.Record(field.records);
    return field;
}

bool DepthSettled(std::size_t changed, std::size_t escaping)
{
    return static_cast<double>(changed) < kAutoDepthSettled * kFieldPoints &&
           static_cast<double>(changed) < kAutoDepthSettledEscaping * escaping;
}

std::optional<DepthChoice> ChooseDepth(const PlaneWindow& window, int64_t passBudget,
                                       int32_t maxLimit, const DepthProgress& progress, int threads,
                                       const FieldKernel& kernel)
{
    DepthChoice choice;
    DepthField& field = choice.field;
    field.window = window;
    field.records.resize(kFieldPoints);
    DepthRun run(window, threads);
    std::size_t escaping = 0;
    int32_t limit = std::min(kAutoDepthStart, maxLimit);
    for (bool first = true;; first = false) {
        if (!run.Iterate(limit, progress, kernel)) {
            return std::nullopt;
        }
        field.limit = limit;
        const std::size_t changed = run.Harvest(field.records);
        escaping += changed;
        if (run.Inside() == 0) {
            choice.settled = true; // no deeper limit can change anything
            break;
        }
        if (!first && DepthSettled(changed, escaping)) {
            choice.settled = true;
            break;
        }
        if (limit >= maxLimit) {
            break;
        }
        const int32_t next = limit > maxLimit / 2 ? maxLimit : limit * 2;
        const auto most = static_cast<int64_t>(run.Inside()) * (next - limit);
        if (most > passBudget - run.Passes()) {
            break;
        }
        limit = next;
    }
    run.Record(field.records);
    choice.passes = run.Passes();
    return choice;
}

std::vector<int32_t> ReliefHeights(const DepthField& field)
{
    std::vector<double> smooth;
    for (const EscapeRecord& record : field.records) {
        if (record.escaped) {
            smooth.push_back(record.smooth);
        }
    }
    double low = 0.0;
    double high = 0.0;
    if (!smooth.empty()) {
        // The outliers at each end are left out of the range.
        const auto last = static_cast<double>(smooth.size() - 1);
        const auto lowAt = smooth.begin() + static_cast<std::ptrdiff_t>(kReliefOutliers * last);
        const auto highAt =
            smooth.begin() + static_cast<std::ptrdiff_t>(std::ceil((1.0 - kReliefOutliers) * last));
        std::nth_element(smooth.begin(), lowAt, smooth.end());
        low = *lowAt;
        std::nth_element(smooth.begin(), highAt, smooth.end());
        high = *highAt;
    }
    const double range = high - low;
    const double span = kReliefHigh - kReliefLow;
    const bool logarithmic = range * kReliefSteepest > span;
    const double scale = logarithmic ? ReliefScale(range, span / kReliefSteepest) : 0.0;
    const double top = logarithmic ? std::log1p(range / scale) : 0.0;

    std::vector<int32_t> heights(field.records.size());
    for (std::size_t i = 0; i < field.records.size(); ++i) {
        const EscapeRecord& record = field.records[i];
        if (!record.escaped) {
            heights[i] = kReliefInside;
            continue;
        }
        const double d = std::max(record.smooth - low, 0.0);
        double h = logarithmic ? kReliefLow + span * (std::log1p(d / scale) / top)
                               : kReliefLow + kReliefSteepest * d;
        h = std::clamp(h, double{kReliefLow}, double{kReliefHigh});
        heights[i] = RoundHalfEven(h);
    }
    return heights;
}

void StoreRelief(const DepthField& field, HeightGrid& grid)
{
    StoreHeights(ReliefHeights(field), grid);
}

std::vector<int32_t> ModeHeights(const DepthField& field, int16_t linearMode)
{
    std::vector<int32_t> heights(field.records.size());
    for (std::size_t i = 0; i < field.records.size(); ++i) {
        const EscapeRecord& record = field.records[i];
        heights[i] =
            RoundHalfEven(MapHeight({record.passes, record.magnitude}, field.limit, linearMode));
    }
    return heights;
}

std::vector<int32_t> DepthHeights(const DepthField& field, bool relief, int16_t linearMode)
{
    return relief ? ReliefHeights(field) : ModeHeights(field, linearMode);
}

void StoreHeights(const std::vector<int32_t>& heights, HeightGrid& grid)
{
    for (int y = 0; y < kSamples; ++y) {
        for (int x = 0; x < kSamples; ++x) {
            grid(x, y) = heights[static_cast<std::size_t>(x + kSamples * y)];
        }
    }
}

void StoreAtLimit(const DepthField& field, LimitGrid& grid)
{
    for (std::size_t i = 0; i < grid.cells.size(); ++i) {
        grid.cells[i] = !field.records[i].escaped;
    }
}

void StorePasses(const DepthField& field, PassGrid& grid)
{
    for (std::size_t i = 0; i < grid.cells.size(); ++i) {
        grid.cells[i] = static_cast<int32_t>(field.records[i].passes);
    }
}

std::string DepthCsv(const DepthField& field, const std::vector<int32_t>& heights,
                     const SampleCoordinates& coordinates)
{
    std::string out;
    out.reserve(kFieldPoints * 80);
    out += "# limit ";
    AppendNumber(out, int64_t{field.limit});
    out += "\nrow,column,re,im,escape,smooth,height\n";
    for (int y = 0; y < kSamples; ++y) {
        for (int x = 0; x < kSamples; ++x) {
            const auto at = static_cast<std::size_t>(x + kSamples * y);
            const EscapeRecord& record = field.records[at];
            AppendNumber(out, int64_t{y});
            out += ',';
            AppendNumber(out, int64_t{x});
            out += ',';
            coordinates(out, x, y);
            out += ',';
            if (record.escaped) {
                AppendNumber(out, static_cast<int64_t>(record.passes));
            }
            out += ',';
            if (record.escaped) {
                AppendNumber(out, record.smooth);
            }
            out += ',';
            AppendNumber(out, int64_t{heights[at]});
            out += '\n';
        }
    }
    return out;
}

std::string DepthCsv(const DepthField& field, const std::vector<int32_t>& heights)
{
    const double step = SampleStep(field.window.reMin, field.window.reMax);
    return DepthCsv(field, heights, [&](std::string& out, int x, int y) {
        AppendNumber(out, SampleAt(field.window.reMin, step, x));
        out += ',';
        AppendNumber(out, SampleAt(field.window.imMin, step, y));
    });
}

std::string DepthCsv(const DepthField& field)
{
    return DepthCsv(field, ReliefHeights(field));
}
