#include "decimal.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr char16_t kMinusSign = u'\u2212'; // −, as the program's words write a negative number

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether `text` (ASCII, its sign already taken off) is digits with a point among them or
// none, and an exponent or none.
bool IsUnsignedDecimal(const std::string& text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    std::size_t digits = 0;
    while (i < n && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        const std::size_t exponent = i;
        while (i < n && IsDigit(text[i])) {
            ++i;
        }
        if (i == exponent) {
            return false;
        }
    }
    return i == n;
}

} // namespace

DecimalRead ReadDecimal(QStringView text)
{
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(text.size()));
    bool negative = false;
    qsizetype i = 0;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-' || text[0] == QChar(kMinusSign))) {
        negative = text[0] != u'+';
        i = 1;
    }
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            return {0.0, DecimalFault::NotDecimal};
        }
        ascii += static_cast<char>(c);
    }
    if (!IsUnsignedDecimal(ascii)) {
        return {0.0, DecimalFault::NotDecimal};
    }
    if (negative) {
        ascii.insert(ascii.begin(), '-');
    }
    // std::from_chars reads a decimal of any length to the nearest double, ties to even, and
    // tells a result beyond the doubles (too large, or a non-zero one that would be 0).
    double value = 0.0;
    const char* end = ascii.data() + ascii.size();
    const auto [ptr, ec] = std::from_chars(ascii.data(), end, value);
    if (ec == std::errc::result_out_of_range) {
        return {0.0, DecimalFault::OutOfRange};
    }
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return {0.0, DecimalFault::NotDecimal};
    }
    return {value, DecimalFault::None};
}

QString ShortestDecimal(double value)
{
    // std::to_chars writes the shortest form that reads back, in the C locale whatever the
    // program's, and keeps the sign of a negative zero.
    char text[64];
    const auto [ptr, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? QString::fromLatin1(text, ptr - text) : QString();
}
