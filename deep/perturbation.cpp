#include "perturbation.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// The sample whose orbit every other sample's is a difference from, first.
constexpr int kReferenceSample = kSamples / 2;
// The references a field may try, each the sample that outlasted the one before.
constexpr int kReferenceTries = 4;
// The least time between two reports of progress.
constexpr auto kDeepProgressInterval = std::chrono::milliseconds(20);

WideComplex FromDouble(std::complex<double> value)
{
    return WideComplex::Of(value.real(), value.imag());
}

WideReal Magnitude(std::complex<double> value)
{
    return WideReal::Of(std::abs(value));
}

WideReal Magnitude(const WideComplex& value)
{
    return Sqrt(value.Norm());
}

// A difference in doubles, for fields whose differences stay within their range.
struct DoubleDelta {
    double re = 0.0;
    double im = 0.0;
};

DoubleDelta operator+(DoubleDelta a, DoubleDelta b)
{
    return {a.re + b.re, a.im + b.im};
}

DoubleDelta operator*(DoubleDelta a, DoubleDelta b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

double NormOf(DoubleDelta d)
{
    return d.re * d.re + d.im * d.im;
}

WideReal NormOf(const WideComplex& d)
{
    return d.Norm();
}

double DoubleOf(double norm)
{
    return norm;
}

double DoubleOf(WideReal norm)
{
    return norm.ToDouble();
}

template <typename Delta> Delta DeltaOf(std::complex<double> value);

template <> DoubleDelta DeltaOf<DoubleDelta>(std::complex<double> value)
{
    return {value.real(), value.imag()};
}

template <> WideComplex DeltaOf<WideComplex>(std::complex<double> value)
{
    return WideComplex::Of(value.real(), value.imag());
}

// A run's factors as the differences they multiply.
const WideComplex& AsDelta(const WideComplex& value)
{
    return value;
}

DoubleDelta AsDelta(std::complex<double> value)
{
    return {value.real(), value.imag()};
}

// Iterate()'s outcome for reference + dc, as PerturbedEscape() says, with differences of
// type Delta.
template <typename Delta>
Escape Perturb(const ReferenceOrbit& orbit, const BlaTable& table, Delta dc, int32_t limit,
               int64_t& skipped)
{
    const std::vector<std::complex<double>>& reference = orbit.z;
    const auto last = static_cast<int32_t>(reference.size()) - 1;
    Delta dz{};
    int32_t m = 0;
    int64_t n = 0;
    for (;;) {
        const Delta z = DeltaOf<Delta>(reference[static_cast<std::size_t>(m)]) + dz;
        const auto norm = NormOf(z);
        const double magnitude = DoubleOf(norm);
        if (magnitude >= kBailout || n >= limit) {
            return {static_cast<double>(n), magnitude};
        }
        // Rebase where the orbit comes nearer to 0 than the difference is small, or where the
        // reference ends.
        if (m == last || norm < NormOf(dz)) {
            dz = z;
            m = 0;
        }
        if (const auto* run = table.Find(m, NormOf(dz), limit - n)) {
            dz = AsDelta(run->a) * dz + AsDelta(run->b) * dc;
            m += run->length;
            n += run->length;
            skipped += run->length;
            continue;
        }
        const std::complex<double> zm = reference[static_cast<std::size_t>(m)];
        dz = (DeltaOf<Delta>(2.0 * zm) + dz) * dz + dc;
        ++m;
        ++n;
    }
}

WideReal WideOf(const BigReal& value)
{
    long exponent = 0;
    const double mantissa = std::fabs(mpfr_get_d_2exp(&exponent, value.get(), MPFR_RNDN));
    return WideReal::Of(mantissa, exponent);
}

} // namespace

std::optional<DeepWindow> CentredDeepWindow(const std::string& re, const std::string& im,
                                            const std::string& width)
{
    const std::optional<BigReal> extent = BigReal::FromDecimal(width, 64);
    if (!extent || mpfr_sgn(extent->get()) <= 0) {
        return std::nullopt;
    }
    const long bits = BitsForWidth(*extent);
    std::optional<BigReal> reMin = BigReal::FromDecimal(re, bits);
    std::optional<BigReal> imMin = BigReal::FromDecimal(im, bits);
    std::optional<BigReal> exact = BigReal::FromDecimal(width, bits);
    if (!reMin || !imMin || !exact) {
        return std::nullopt;
    }
    BigReal half(bits);
    mpfr_div_2ui(half.get(), exact->get(), 1, MPFR_RNDN);
    mpfr_sub(reMin->get(), reMin->get(), half.get(), MPFR_RNDN);
    mpfr_sub(imMin->get(), imMin->get(), half.get(), MPFR_RNDN);
    return DeepWindow{std::move(*reMin), std::move(*imMin), std::move(*exact)};
}

BigReal StepOf(const DeepWindow& window)
{
    BigReal step(BitsForWidth(window.width));
    mpfr_div_ui(step.get(), window.width.get(), kSamples, MPFR_RNDN);
    return step;
}

BigReal SampleAt(const BigReal& first, const BigReal& step, long i)
{
    BigReal at(std::max(first.Bits(), step.Bits()));
    mpfr_mul_si(at.get(), step.get(), i, MPFR_RNDN);
    mpfr_add(at.get(), at.get(), first.get(), MPFR_RNDN);
    return at;
}

long BitsForWidth(const BigReal& width)
{
    const long exponent = mpfr_zero_p(width.get()) ? 0 : mpfr_get_exp(width.get());
    return std::max<long>(64, 2 - exponent + 8 + 64); // |c| < 4; 151 < 2^8; 64 bits of the step
}

ReferenceOrbit ComputeReference(const BigReal& re, const BigReal& im, int32_t limit)
{
    return *ComputeReference(re, im, limit, {});
}

std::optional<ReferenceOrbit> ComputeReference(const BigReal& re, const BigReal& im, int32_t limit,
                                               const std::function<bool()>& carryOn)
{
    constexpr int32_t kAskEvery = 1024;
    const long bits = std::max(re.Bits(), im.Bits());
    BigReal x(bits), y(bits), xx(bits), yy(bits), next(bits);
    ReferenceOrbit orbit;
    orbit.z.reserve(static_cast<std::size_t>(std::min<int32_t>(limit, 1 << 20)) + 1);
    orbit.z.emplace_back(0.0, 0.0);
    for (int32_t n = 0; n < limit; ++n) {
        if (carryOn && n % kAskEvery == kAskEvery - 1 && !carryOn()) {
            return std::nullopt;
        }
        mpfr_sqr(xx.get(), x.get(), MPFR_RNDN);
        mpfr_sqr(yy.get(), y.get(), MPFR_RNDN);
        mpfr_add(next.get(), xx.get(), yy.get(), MPFR_RNDN);
        if (mpfr_get_d(next.get(), MPFR_RNDN) >= kBailout) {
            break;
        }
        mpfr_mul(next.get(), x.get(), y.get(), MPFR_RNDN);
        mpfr_mul_2ui(next.get(), next.get(), 1, MPFR_RNDN);
        mpfr_add(y.get(), next.get(), im.get(), MPFR_RNDN);
        mpfr_sub(x.get(), xx.get(), yy.get(), MPFR_RNDN);
        mpfr_add(x.get(), x.get(), re.get(), MPFR_RNDN);
        orbit.z.emplace_back(x.ToDouble(), y.ToDouble());
    }
    return orbit;
}

BlaTable::BlaTable(const ReferenceOrbit& orbit, WideReal largestDc)
{
    // Level 0: the single passes from m = 1 to the last but one entry.
    const int32_t last = static_cast<int32_t>(orbit.z.size()) - 1;
    std::vector<BlaStep> singles;
    for (int32_t m = 1; m < last; ++m) {
        const std::complex<double> a = 2.0 * orbit.z[static_cast<std::size_t>(m)];
        const WideReal radius = Magnitude(a) * WideReal::Of(kBlaPrecision);
        singles.push_back({FromDouble(a), WideComplex::Of(1.0, 0.0), radius * radius, 1});
    }
    m_levels.push_back(std::move(singles));
    while (m_levels.back().size() >= 2) {
        const std::vector<BlaStep>& below = m_levels.back();
        std::vector<BlaStep> level;
        level.reserve(below.size() / 2);
        for (std::size_t j = 0; j + 1 < below.size(); j += 2) {
            const BlaStep& x = below[j];
            const BlaStep& y = below[j + 1];
            const WideReal reach =
                PositiveDifference(Sqrt(y.radiusSquared), Magnitude(x.b) * largestDc);
            const WideReal xRadius = Sqrt(x.radiusSquared);
            const WideReal xMagnitude = Magnitude(x.a);
            WideReal radius = xMagnitude.IsZero() ? xRadius : reach / xMagnitude;
            radius = std::min(radius, xRadius);
            level.push_back({y.a * x.a, y.a * x.b + y.b, radius * radius, 2 * x.length});
        }
        m_levels.push_back(std::move(level));
    }
    for (const std::vector<BlaStep>& level : m_levels) {
        std::vector<BlaStepDouble> doubles;
        doubles.reserve(level.size());
        for (const BlaStep& step : level) {
            const std::complex<double> a(step.a.Re(), step.a.Im());
            const std::complex<double> b(step.b.Re(), step.b.Im());
            const bool inRange = std::isfinite(std::norm(a)) && std::isfinite(std::norm(b));
            doubles.push_back({a, b, inRange ? step.radiusSquared.ToDouble() : 0.0, step.length});
        }
        m_doubleLevels.push_back(std::move(doubles));
    }
}

template <typename Step, typename Norm>
const Step* BlaTable::FindIn(const std::vector<std::vector<Step>>& levels, int32_t m, Norm dzNorm,
                             int64_t passes)
{
    if (m <= 0) {
        return nullptr;
    }
    const auto from = static_cast<std::size_t>(m - 1);
    // A run's radius is at most that of its first pass: where the single pass is not valid,
    // no run from m is.
    if (from >= levels[0].size() || !(dzNorm < levels[0][from].radiusSquared)) {
        return nullptr;
    }
    for (std::size_t k = levels.size(); k-- > 0;) {
        const std::size_t length = std::size_t{1} << k;
        if (from % length != 0 || static_cast<int64_t>(length) > passes) {
            continue;
        }
        const std::vector<Step>& level = levels[k];
        const std::size_t j = from >> k;
        if (j < level.size() && dzNorm < level[j].radiusSquared) {
            return &level[j];
        }
    }
    return nullptr;
}

const BlaStep* BlaTable::Find(int32_t m, WideReal dzNorm, int64_t passes) const
{
    return FindIn(m_levels, m, dzNorm, passes);
}

const BlaStepDouble* BlaTable::Find(int32_t m, double dzNorm, int64_t passes) const
{
    return FindIn(m_doubleLevels, m, dzNorm, passes);
}

Escape PerturbedEscape(const ReferenceOrbit& orbit, const BlaTable& table, WideComplex dc,
                       int32_t limit, int64_t& skipped, bool inDoubles)
{
    if (inDoubles) {
        return Perturb(orbit, table, DoubleDelta{dc.Re(), dc.Im()}, limit, skipped);
    }
    return Perturb(orbit, table, dc, limit, skipped);
}

namespace {

// Iterates every sample of `field` by perturbation of the orbit of sample (rx, ry), the rows
// shared among `threads` threads. False when cancelled.
bool IterateAround(const DeepWindow& window, const BigReal& step, int rx, int ry,
                   const DepthProgress& progress, int threads, DepthField& field,
                   DeepStatistics& statistics)
{
    const BigReal referenceRe = SampleAt(window.reMin, step, rx);
    const BigReal referenceIm = SampleAt(window.imMin, step, ry);

    const int32_t limit = field.limit;
    const auto started = std::chrono::steady_clock::now();
    // A long orbit in many bits takes seconds: progress is told meanwhile (no rows done yet),
    // and may cancel it.
    auto lastReport = started;
    const auto carryOn = [&] {
        const auto now = std::chrono::steady_clock::now();
        if (!progress || now - lastReport < kDeepProgressInterval) {
            return true;
        }
        lastReport = now;
        return progress(limit, 0);
    };
    const std::optional<ReferenceOrbit> computed =
        ComputeReference(referenceRe, referenceIm, limit, carryOn);
    if (!computed) {
        return false;
    }
    const ReferenceOrbit& orbit = *computed;
    statistics.referenceSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    statistics.referencePasses = static_cast<int64_t>(orbit.z.size()) - 1;

    const WideReal wideStep = WideOf(step);
    // The farthest sample from the reference, a little over, for the runs' radii.
    const int farX = std::max(rx, kSamples - 1 - rx);
    const int farY = std::max(ry, kSamples - 1 - ry);
    const WideReal largestDc = wideStep * WideReal::Of(std::hypot(farX, farY) * (1.0 + 1e-9));
    const BlaTable table(orbit, largestDc);
    const bool inDoubles = kDoubleStepLeast < wideStep.ToDouble();
    std::atomic<int> nextRow{0};
    std::atomic<int> rowsDone{0};
    std::atomic<bool> stop{false};
    std::atomic<int64_t> skippedAll{0};
    std::mutex mutex;
    std::condition_variable ended;
    const int workerCount = std::max(1, threads);
    int running = workerCount;
    std::exception_ptr failure;
    const auto work = [&] {
        try {
            int64_t skipped = 0;
            for (int y = nextRow++; y < kSamples && !stop; y = nextRow++) {
                for (int x = 0; x < kSamples; ++x) {
                    const WideComplex dc =
                        WideComplex::Of(wideStep.m * (x - rx), wideStep.m * (y - ry), wideStep.e);
                    field.records[static_cast<std::size_t>(x + kSamples * y)] =
                        RecordOf(PerturbedEscape(orbit, table, dc, limit, skipped, inDoubles));
                }
                ++rowsDone;
            }
            skippedAll += skipped;
        } catch (...) {
            const std::lock_guard lock(mutex);
            failure = std::current_exception();
            stop = true;
        }
        const std::lock_guard lock(mutex);
        --running;
        ended.notify_all();
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < workerCount; ++i) {
        workers.emplace_back(work);
    }
    {
        std::unique_lock lock(mutex);
        while (running > 0) {
            ended.wait_for(lock, kDeepProgressInterval);
            if (progress && !stop) {
                lock.unlock();
                const bool goOn = progress(limit, rowsDone);
                lock.lock();
                if (!goOn) {
                    stop = true;
                }
            }
        }
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (stop) {
        return false;
    }
    int64_t passes = 0;
    for (const EscapeRecord& record : field.records) {
        passes += static_cast<int64_t>(record.passes);
    }
    statistics.passes = passes;
    statistics.skipped = skippedAll;
    return true;
}

} // namespace

std::optional<DepthField> SampleDeepField(const DeepWindow& window, int32_t limit,
                                          const DepthProgress& progress, int threads,
                                          DeepStatistics* statistics)
{
    const long bits = BitsForWidth(window.width);
    const BigReal step = StepOf(window);
    DepthField field;
    field.window = {window.reMin.ToDouble(), window.imMin.ToDouble(), 0.0, 0.0};
    field.window.reMax = field.window.reMin + window.width.ToDouble();
    field.window.imMax = field.window.imMin + window.width.ToDouble();
    field.limit = limit;
    field.records.resize(std::size_t{kSamples} * kSamples);

    DeepStatistics made;
    made.bits = bits;
    int rx = kReferenceSample;
    int ry = kReferenceSample;
    for (int tries = 1;; ++tries) {
        if (!IterateAround(window, step, rx, ry, progress, threads, field, made)) {
            return std::nullopt;
        }
        // A sample that outlasts the reference went on from the reference's start with its
        // whole z as the difference, where dc is below z's last bit: its passes are not to be
        // trusted. The one that lasted longest becomes the reference, and all go again.
        std::size_t longest = 0;
        for (std::size_t i = 1; i < field.records.size(); ++i) {
            if (field.records[i].passes > field.records[longest].passes) {
                longest = i;
            }
        }
        if (field.records[longest].passes <= static_cast<double>(made.referencePasses) ||
            tries == kReferenceTries) {
            break;
        }
        rx = static_cast<int>(longest % kSamples);
        ry = static_cast<int>(longest / kSamples);
        ++made.referenceChanges;
    }
    if (statistics) {
        *statistics = made;
    }
    return field;
}

std::optional<DepthChoice> ChooseDeepDepth(const DeepWindow& window, int64_t passBudget,
                                           int32_t maxLimit, const DepthProgress& progress,
                                           int threads, DeepStatistics* statistics)
{
    DepthChoice choice;
    int64_t made = 0;
    std::size_t escapingBefore = 0;
    int32_t limit = std::min(kAutoDepthStart, maxLimit);
    for (bool first = true;; first = false) {
        DeepStatistics tried;
        std::optional<DepthField> field = SampleDeepField(window, limit, progress, threads, &tried);
        if (!field) {
            return std::nullopt;
        }
        made += tried.Made();
        if (statistics) {
            *statistics = tried;
        }
        choice.field = std::move(*field);
        const auto escaping = static_cast<std::size_t>(choice.field.Escaping());
        const std::size_t changed = escaping - escapingBefore;
        escapingBefore = escaping;
        if (escaping == choice.field.records.size() ||
            (!first && DepthSettled(changed, escaping))) {
            choice.settled = true;
            break;
        }
        if (limit >= maxLimit || 2 * tried.Made() > passBudget - made) {
            break;
        }
        limit = limit > maxLimit / 2 ? maxLimit : limit * 2;
    }
    choice.passes = made;
    return choice;
}
