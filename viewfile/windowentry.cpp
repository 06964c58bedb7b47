/*
 * WindowAround reads the three decimals in order and returns on the first that fails, then builds
 * the window with CentredWindow and checks in turn that its bounds and spans are finite, that
 * ShowableWindow accepts it and that WindowProblem finds nothing. A width refused only as too fine
 * for doubles sets tooNarrow and offers DeepEntry's exact window; a window ShowableWindow refuses
 * also gets a hint from NarrowestWidth. The text a person typed is quoted in messages through
 * Echoed.
 */
#include "windowentry.h"

#include <charconv>
#include <cmath>

#include "decimal.h"
#include "deepcsv.h"
#include "deepwindow.h"
#include "depth.h"
#include "field.h"
#include "outsidetext.h"
#include "viewcodec.h"

namespace {

QString Echoed(const QString& text)
{
    return QLatin1Char('\'') + OutsideValue(text) + QLatin1Char('\'');
}

bool AllFinite(const PlaneWindow& w)
{
    // The spans are checked as well as the bounds, since two finite bounds can be too far apart:
    // -1.7e308 to 1.7e308 spans infinity.
    return std::isfinite(w.reMin) && std::isfinite(w.imMin) && std::isfinite(w.reMax) &&
           std::isfinite(w.imMax) && std::isfinite(w.reMax - w.reMin) &&
           std::isfinite(w.imMax - w.imMin);
}

// About the narrowest width that can be shown at re + im i, rounded up to two digits; 0 where
// none can.
double NarrowestWidth(double re, double im, double tooNarrow)
{
    const auto showable = [&](double width) {
        const PlaneWindow window = CentredWindow(re, im, width);
        return AllFinite(window) && ShowableWindow(window);
    };
    // Starts at the refused width, or at the least positive double where that width is 0 or below.
    double wide = tooNarrow > 0.0 ? tooNarrow : std::numeric_limits<double>::denorm_min();
    int doublings = 0;
    while (!showable(wide)) {
        // From the least double (about 2^-1074) to the largest (about 2^1024) takes under 2200
        // doublings; the search also gives up, with 0, if doubling would overflow.
        if (++doublings > 2200 || !std::isfinite(wide * 2.0)) {
            return 0.0;
        }
        wide *= 2.0;
    }
    // In the call from WindowAround the first width was refused, so the loop ran at least once and
    // half of wide was the last refused width.
    double narrow = wide / 2.0;
    // Each step halves the gap while wide stays showable; 40 steps leave a gap of 2^-40 of the
    // first one.
    for (int step = 0; step < 40; ++step) {
        const double middle = narrow + (wide - narrow) / 2.0;
        (showable(middle) ? wide : narrow) = middle;
    }
    // Rounds up to two significant digits: wide 3.27e-13 gives floor(log10) -13, so the unit is
    // 1e-14, ceil(32.7) is 33 and the result is 3.3e-13.
    const double unit = std::pow(10.0, std::floor(std::log10(wide)) - 1.0);
    return std::ceil(wide / unit) * unit;
}

// A width whose decimal is positive but nearer to zero than the least double (as a long double,
// whose range reaches far below it).
bool NearerToZeroThanDoubles(const QString& width)
{
    const QByteArray ascii = width.toLatin1();
    long double value = 0.0L;
    // The whole text must parse as a long double; a trailing character makes this false.
    const auto [end, fault] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // Only reached for decimals that are out of range as doubles, where a value below 1 means tiny
    // rather than huge.
    return fault == std::errc() && end == ascii.data() + ascii.size() && value > 0.0L &&
           value < 1.0L;
}

QString TooNarrow(const QString& width)
{
    return QStringLiteral("the width %1 is too narrow for the precision of numbers at this "
                          "centre: the window's %2 samples along each axis would not all differ")
        .arg(Echoed(width))
        .arg(kSamples);
}

// The window exactly, where a view whose depth goes deep may show it: from kDeepWidthLeast up,
// its first sample within kDeepReach of 0.
std::optional<WindowEntry::Deep> DeepEntry(const QString& re, const QString& im,
                                           const QString& width)
{
    // A width below the deep least is refused before any exact window is built.
    if (!WideEnoughForDeep(width.trimmed().toStdString())) {
        return std::nullopt;
    }
    const std::optional<DeepWindow> window = CentredDeepWindow(
        re.trimmed().toStdString(), im.trimmed().toStdString(), width.trimmed().toStdString());
    if (!window || !WithinDeepReach(*window)) {
        return std::nullopt;
    }
    return WindowEntry::Deep{TextOf(*window), NearestDoubles(*window)};
}

} // namespace

WindowEntry WindowAround(const QString& re, const QString& im, const QString& width)
{
    // The names go into messages; the width is told apart by its address.
    const struct {
        const QString& text;
        const char* name;
    } parts[] = {
        {re, "the centre's real part"}, {im, "the centre's imaginary part"}, {width, "the width"}};
    double values[3] = {};
    for (int i = 0; i < 3; ++i) {
        const DecimalRead read = ReadDecimal(parts[i].text);
        const QString name = QLatin1String(parts[i].name);
        switch (read.fault) {
        case DecimalFault::None:
            values[i] = read.value;
            break;
        case DecimalFault::NotDecimal:
            return {std::nullopt,
                    QStringLiteral("%1 must be %2, not %3")
                        .arg(name, QLatin1String(kDecimalExample), Echoed(parts[i].text))};
        case DecimalFault::OutOfRange:
            // Only the width, and only when it is positive but below the least double, counts as
            // too narrow instead of out of range.
            if (&parts[i].text == &width && NearerToZeroThanDoubles(width)) {
                return {std::nullopt, TooNarrow(width), true, DeepEntry(re, im, width)};
            }
            return {std::nullopt,
                    QStringLiteral("%1 %2 is out of range: %3")
                        .arg(name, Echoed(parts[i].text), QLatin1String(kFiniteNumbers))};
        }
    }
    const auto [centreRe, centreIm, extent] = values;
    // Zero and negative widths are refused here, before any window is built.
    if (!(extent > 0.0)) {
        return {std::nullopt,
                QStringLiteral("the width must be greater than 0, not %1").arg(Echoed(width))};
    }
    const PlaneWindow window = CentredWindow(centreRe, centreIm, extent);
    if (!AllFinite(window)) {
        return {std::nullopt,
                QStringLiteral("the window reaches beyond the largest numbers: the centre ± half "
                               "the width must lie within ±%1")
                    .arg(ShortestDecimal(std::numeric_limits<double>::max()))};
    }
    if (!ShowableWindow(window)) {
        QString problem = TooNarrow(width);
        // The hint is added only where the search found a width that can be shown.
        if (const double narrowest = NarrowestWidth(centreRe, centreIm, extent); narrowest > 0.0) {
            problem += QStringLiteral("; here it must be at least about %1")
                           .arg(QString::number(narrowest, 'g', 2));
        }
        return {std::nullopt, problem, true, DeepEntry(re, im, width)};
    }
    // What a view file's window must be, which every window built so passes.
    if (const QString problem = WindowProblem(window); !problem.isEmpty()) {
        return {std::nullopt, problem};
    }
    // An empty problem marks success.
    return {window, {}};
}
