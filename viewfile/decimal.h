#pragma once

// Decimal numbers as text, as a view file's window, the command line and the Go to dialog hold
// them: of any length, read to the double nearest to them, and written in the fewest digits
// that read back to the very double.

#include <QString>
#include <QStringView>

// What keeps a text from being a double.
enum class DecimalFault {
    None,
    NotDecimal, // not a decimal number at all
    OutOfRange, // a decimal, but beyond the largest double or nearer to zero than the smallest
};

struct DecimalRead {
    double value = 0.0; // with DecimalFault::None
    DecimalFault fault = DecimalFault::None;
};

// Reads a decimal number: a sign (+, - or the minus sign −) or none, digits with a point
// somewhere among them or none ("12", "-0.5", ".5", "5."), and an exponent or none ("e-3",
// "E+12"), nothing before or after it. Any number of digits is read, to the nearest double
// (a tie to the even one), so that a long decimal and its shortest form give the same double;
// "-0" is the negative zero. A decimal whose double would be infinite, or that is not zero but
// nearer to zero than the smallest double (about 5e-324), is out of range.
DecimalRead ReadDecimal(QStringView text);

// The shortest decimal that ReadDecimal reads back to the very same `value` (finite): "0.1",
// "-0.743643887037151", "1e-05", "1e+300", and "-0" for the negative zero.
QString ShortestDecimal(double value);

// Shown where a decimal is asked for: "a decimal number such as -0.75 or 1.5e-3".
inline constexpr char kDecimalExample[] = "a decimal number such as -0.75 or 1.5e-3";

// Said of a number out of range: "every number must be finite, and no closer to zero than
// about 5e-324 unless it is 0".
inline constexpr char kFiniteNumbers[] =
    "every number must be finite, and no closer to zero than about 5e-324 unless it is 0";
