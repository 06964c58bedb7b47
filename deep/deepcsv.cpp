#include "deepcsv.h"

#include <algorithm>
#include <memory>

bool WideEnoughForDeep(const std::string& width)
{
    const std::optional<BigReal> value = BigReal::FromDecimal(width, 64);
    const std::optional<BigReal> least = BigReal::FromDecimal(kDeepWidthLeast, 64);
    return value && mpfr_cmp(value->get(), least->get()) >= 0;
}

std::string ExactDecimal(const BigReal& value)
{
    if (mpfr_zero_p(value.get())) {
        return "0";
    }
    // The fewest digits that read back at the value's bits: mpfr_get_str's own count (0) always
    // does; a search finds the shortest below it.
    const auto digitsOf = [&value](std::size_t count, mpfr_exp_t& exponent) {
        const std::unique_ptr<char, decltype(&mpfr_free_str)> digits(
            mpfr_get_str(nullptr, &exponent, 10, count, value.get(), MPFR_RNDN), &mpfr_free_str);
        return std::string(digits.get());
    };
    const auto readsBack = [&value](const std::string& digits, mpfr_exp_t exponent) {
        const std::string text = digits.front() == '-'
                                     ? "-0." + digits.substr(1) + "e" + std::to_string(exponent)
                                     : "0." + digits + "e" + std::to_string(exponent);
        const std::optional<BigReal> back = BigReal::FromDecimal(text, value.Bits());
        return back && mpfr_equal_p(back->get(), value.get());
    };
    mpfr_exp_t exponent = 0;
    std::string text = digitsOf(0, exponent);
    std::size_t low = 1, high = text.size() - (text.front() == '-' ? 1 : 0);
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        mpfr_exp_t shortExponent = 0;
        const std::string shorter = digitsOf(std::max<std::size_t>(middle, 2), shortExponent);
        if (readsBack(shorter, shortExponent)) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    text = digitsOf(std::max<std::size_t>(high, 2), exponent);
    std::string sign;
    if (text.front() == '-') {
        sign = "-";
        text.erase(0, 1);
    }
    while (text.size() > 1 && text.back() == '0') {
        text.pop_back();
    }
    std::string out = sign + text.substr(0, 1);
    if (text.size() > 1) {
        out += '.' + text.substr(1);
    }
    if (exponent - 1 != 0) {
        out += 'e' + std::to_string(exponent - 1);
    }
    return out;
}

std::string DeepCsv(const DeepWindow& window, const DepthField& field,
                    const std::vector<int32_t>& heights)
{
    const BigReal step = StepOf(window);
    std::vector<std::string> columns(kSamples), rows(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        columns[static_cast<std::size_t>(i)] = ExactDecimal(SampleAt(window.reMin, step, i));
        rows[static_cast<std::size_t>(i)] = ExactDecimal(SampleAt(window.imMin, step, i));
    }
    return DepthCsv(field, heights, [&](std::string& out, int x, int y) {
        out += columns[static_cast<std::size_t>(x)];
        out += ',';
        out += rows[static_cast<std::size_t>(y)];
    });
}
