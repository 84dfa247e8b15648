#pragma once

#include <optional>
#include <string>
#include <string_view>

// Measurements are held and shown as text: decimals ("12.375"), whole numbers ("12"),
// fractions ("3/8") and mixed numbers ("12 3/8"). These routines turn them into
// numbers and back. Every number text uses "." whatever the locale.
//
// Conversions that refuse their input throw EConvertError (platform/UErrors.h) whose
// message is the one the user sees.

// True when a character is outside " -./0123456789"; false for the empty text.
bool HasInvalidChar(std::string_view text);

// Any accepted measurement text to a decimal text. A text with a "." comes back
// unchanged (it is checked where it is read as a number); "" gives "0".
// Throws EConvertError with the "#5000" to "#5009" messages.
std::string FractionToDecimal(const std::string &text);

// A decimal text to a fraction or mixed number down to SmallestFraction ("10 1/2",
// "3/8", "-3 1/2"); a value that is no such fraction gets three decimals ("10.333").
// A text without "." comes back unchanged, so it can be applied twice.
// Throws EConvertError ("#5109" for a character outside the allowed set).
std::string DecimalToFraction(const std::string &text);

// DecimalToFraction(FormatGeneral(value)), the same text, worked out from the number:
// for a value that is a whole number of 1/SmallestFraction() parts and below 10^8 in
// size, whose text is then exact. Nothing for any other value.
std::optional<std::string> FractionOfValue(double value);
// DecimalToFraction(FormatGeneral(value)): the same text, from the number where it can.
// Throws as DecimalToFraction does.
std::string FormatFraction(double value);

// Cuts (never rounds) to at most three decimals and drops trailing zeros and a
// trailing point: "10.4999" -> "10.499", "12.000" -> "12".
std::string TrimDecimal(const std::string &text);

// The number text with exactly `decimals` decimals ("12.5", 2 -> "12.50"). Rounds the
// decimal digits FormatGeneral writes for the number, a half away from zero, so
// "96.425" gives "96.43" although its double lies just below the half. Throws
// EConvertError when text is no number.
std::string RoundDecimal(const std::string &text, int decimals);

// RoundDecimal(FormatGeneral(value), decimals), the same text, mostly without writing
// and reading the text in between: for prices and areas worked out as numbers.
std::string RoundGeneral(double value, int decimals);

// At most 15 significant digits, no trailing zeros; plain notation from 0.00001 up
// to below 1E15, otherwise mantissa, "E" and exponent ("1E-6", "1.5E20").
std::string FormatGeneral(double value);

// The largest denominator DecimalToFraction may produce: 16, 32, 64 or 128.
// Any other value given to the setter means 32, the default.
int SmallestFraction();
void SetSmallestFraction(int denominator);

// A measurement text read as a number: FractionToDecimal, then the result read as a
// decimal number. Empty means 0. No value when either step refuses the text.
std::optional<double> MeasurementToFloat(const std::string &text);
