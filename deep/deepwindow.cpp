#include "deepwindow.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "deepcsv.h"

std::optional<DeepWindow> DeepWindowOf(const DeepText& text)
{
    const std::optional<BigReal> extent = BigReal::FromDecimal(text.width, 64);
    if (!extent || mpfr_sgn(extent->get()) <= 0) {
        return std::nullopt;
    }
    const long bits = BitsForWidth(*extent);
    std::optional<BigReal> reMin = BigReal::FromDecimal(text.reMin, bits);
    std::optional<BigReal> imMin = BigReal::FromDecimal(text.imMin, bits);
    std::optional<BigReal> width = BigReal::FromDecimal(text.width, bits);
    if (!reMin || !imMin || !width) {
        return std::nullopt;
    }
    return DeepWindow{std::move(*reMin), std::move(*imMin), std::move(*width)};
}

DeepText TextOf(const DeepWindow& window)
{
    return {ExactDecimal(window.reMin), ExactDecimal(window.imMin), ExactDecimal(window.width)};
}

std::pair<BigReal, BigReal> CentreOf(const DeepWindow& window)
{
    // Halving is exact, and one bit more than either holds keeps the sum exact too.
    const long bits = std::max(window.reMin.Bits(), window.width.Bits()) + 1;
    BigReal half(bits), re(bits), im(bits);
    mpfr_div_2ui(half.get(), window.width.get(), 1, MPFR_RNDN);
    mpfr_add(re.get(), window.reMin.get(), half.get(), MPFR_RNDN);
    mpfr_add(im.get(), window.imMin.get(), half.get(), MPFR_RNDN);
    return {std::move(re), std::move(im)};
}

PlaneWindow NearestDoubles(const DeepWindow& window)
{
    const long bits = std::max(window.reMin.Bits(), window.width.Bits());
    BigReal reMax(bits), imMax(bits);
    mpfr_add(reMax.get(), window.reMin.get(), window.width.get(), MPFR_RNDN);
    mpfr_add(imMax.get(), window.imMin.get(), window.width.get(), MPFR_RNDN);
    return {window.reMin.ToDouble(), window.imMin.ToDouble(), reMax.ToDouble(), imMax.ToDouble()};
}

DeepWindow DeepOfDoubles(const PlaneWindow& window, double scale)
{
    // The width of doubles is exact in 2 x 53 bits; the window it leads to sets the bits.
    BigReal width(128);
    mpfr_set_d(width.get(), window.reMax, MPFR_RNDN);
    mpfr_sub_d(width.get(), width.get(), window.reMin, MPFR_RNDN);
    BigReal scaled(128);
    mpfr_mul_d(scaled.get(), width.get(), scale, MPFR_RNDN);
    const long bits = std::max(BitsForWidth(width), BitsForWidth(scaled));
    DeepWindow deep{BigReal::FromDouble(window.reMin, bits),
                    BigReal::FromDouble(window.imMin, bits), BigReal(bits)};
    mpfr_set(deep.width.get(), width.get(), MPFR_RNDN);
    return deep;
}

DeepWindow ZoomedAround(const DeepWindow& window, double sx, double sy, double scale)
{
    BigReal width(128);
    mpfr_mul_d(width.get(), window.width.get(), scale, MPFR_RNDN);
    const long bits = std::max({BitsForWidth(width), window.reMin.Bits(), window.width.Bits()});
    BigReal step(bits), half(bits), offset(bits);
    mpfr_div_ui(step.get(), window.width.get(), kSamples, MPFR_RNDN);
    DeepWindow next{BigReal(bits), BigReal(bits), BigReal(bits)};
    mpfr_mul_d(next.width.get(), window.width.get(), scale, MPFR_RNDN);
    mpfr_div_2ui(half.get(), next.width.get(), 1, MPFR_RNDN);
    mpfr_mul_d(offset.get(), step.get(), sx, MPFR_RNDN);
    mpfr_add(next.reMin.get(), window.reMin.get(), offset.get(), MPFR_RNDN);
    mpfr_sub(next.reMin.get(), next.reMin.get(), half.get(), MPFR_RNDN);
    mpfr_mul_d(offset.get(), step.get(), sy, MPFR_RNDN);
    mpfr_add(next.imMin.get(), window.imMin.get(), offset.get(), MPFR_RNDN);
    mpfr_sub(next.imMin.get(), next.imMin.get(), half.get(), MPFR_RNDN);
    return next;
}

bool AtLeastDeepest(const DeepWindow& window)
{
    const std::optional<BigReal> least = BigReal::FromDecimal(kDeepWidthLeast, 64);
    return mpfr_cmp(window.width.get(), least->get()) >= 0;
}

bool WithinDeepReach(const DeepWindow& window)
{
    return std::fabs(window.reMin.ToDouble()) <= kDeepReach &&
           std::fabs(window.imMin.ToDouble()) <= kDeepReach;
}

namespace {

// The significant digits of |value| (no sign) and the power of ten of the first.
std::pair<std::string, long> DigitsOf(const BigReal& value, int digits)
{
    mpfr_exp_t exponent = 0;
    const std::unique_ptr<char, decltype(&mpfr_free_str)> text(
        mpfr_get_str(nullptr, &exponent, 10, static_cast<std::size_t>(std::max(digits, 2)),
                     value.get(), MPFR_RNDN),
        &mpfr_free_str);
    std::string all(text.get());
    if (!all.empty() && all.front() == '-') {
        all.erase(0, 1);
    }
    all.resize(std::min<std::size_t>(all.size(), static_cast<std::size_t>(digits)));
    return {all, static_cast<long>(exponent) - 1};
}

} // namespace

PowerOfTen PowerOfTenOf(const BigReal& value, int digits)
{
    auto [all, exponent] = DigitsOf(value, digits);
    while (all.size() > 1 && all.back() == '0') {
        all.pop_back();
    }
    std::string mantissa = all.substr(0, 1);
    if (all.size() > 1) {
        mantissa += '.' + all.substr(1);
    }
    return {mantissa, exponent};
}

std::string PositionalDecimal(const BigReal& value, int digits, long decimals)
{
    if (mpfr_zero_p(value.get())) {
        return "0";
    }
    // The digits kept: at most `digits`, and none past `decimals` after the point.
    const long lead = DigitsOf(value, 2).second; // the power of ten of the first digit
    const long kept = std::min<long>(digits, lead + 1 + decimals);
    if (kept < 1) {
        return "0";
    }
    auto [all, power] = DigitsOf(value, static_cast<int>(kept));
    while (all.size() > 1 && all.back() == '0' && power - static_cast<long>(all.size()) + 1 < 0) {
        all.pop_back(); // trailing zeros after the point
    }
    const std::string sign = mpfr_sgn(value.get()) < 0 ? "-" : "";
    std::string out;
    if (power < 0) {
        out = "0." + std::string(static_cast<std::size_t>(-power - 1), '0') + all;
    } else if (static_cast<long>(all.size()) <= power + 1) {
        out = all +
              std::string(static_cast<std::size_t>(power + 1 - static_cast<long>(all.size())), '0');
    } else {
        out = all.substr(0, static_cast<std::size_t>(power + 1)) + '.' +
              all.substr(static_cast<std::size_t>(power + 1));
    }
    return sign + out;
}
