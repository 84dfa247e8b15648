#include "measure/UMeasure.h"

#include "platform/UErrors.h"
#include "platform/UNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

int GSmallestFraction = 32;

std::string NotRealNumber(std::string_view value, const char *code) {
  return "The value \"" + std::string(value) + "\" is not a real number (" + code + ").";
}

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return text;
}

// One piece of a fraction or mixed number; blanks around it do not count.
double ReadPiece(std::string_view piece, const char *code) {
  if (auto value = TryParseDouble(TrimSpaces(piece)))
    return *value;
  throw EConvertError(NotRealNumber(piece, code));
}

struct TFractionCodes {
  const char *Denominator, *Numerator, *Equal, *Greater;
};

double ReadFraction(std::string_view text, const TFractionCodes &codes) {
  const auto slash = text.find('/');
  const std::string_view numeratorText = text.substr(0, slash);
  const std::string_view denominatorText = text.substr(slash + 1);
  const double denominator = ReadPiece(denominatorText, codes.Denominator);
  const double numerator = ReadPiece(numeratorText, codes.Numerator);
  if (numerator == denominator)
    throw EConvertError(std::string("The numerator is the same value as the denominator (") +
                        codes.Equal + ").");
  if (numerator > denominator)
    throw EConvertError(std::string("The numerator is greater than the denominator (") +
                        codes.Greater + ").");
  // Only a negative numerator over zero gets here ("-1/0").
  if (denominator == 0)
    throw EConvertError("Division by zero");
  return numerator / denominator;
}

// Fixed decimals; a value exactly halfway goes away from zero, as on paper.
std::string FormatFixed(double value, int decimals) {
  decimals = std::clamp(decimals, 0, 30);
  if (!std::isfinite(value))
    return FormatGeneral(value);
  const double scale = std::pow(10.0, decimals);
  const double scaled = value * scale;
  if (std::fabs(scaled) < 0x1p52) {
    // fma gives the exact sign of value * scale - half, so this finds true ties only.
    const double half = std::floor(scaled) + 0.5;
    if (std::fma(value, scale, -half) == 0)
      value = std::nextafter(value, value < 0 ? -std::numeric_limits<double>::infinity()
                                              : std::numeric_limits<double>::infinity());
  }
  std::string buffer(340 + decimals, '\0');
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                              std::chars_format::fixed, decimals);
  buffer.resize(result.ptr - buffer.data());
  // "-0.00" is no amount anyone wants to read.
  if (buffer.front() == '-' && buffer.find_first_not_of("-0.") == std::string::npos)
    buffer.erase(0, 1);
  return buffer;
}

// n/d equals fraction exactly: the fused multiply-add keeps the sign of
// fraction * d - n exact, where a plain product would round 0.2 * 5 to 1.
int CompareScaled(double fraction, int d, int n) {
  const double difference = std::fma(fraction, static_cast<double>(d), -static_cast<double>(n));
  return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

} // namespace

bool HasInvalidChar(std::string_view text) {
  return text.find_first_not_of(" -./0123456789") != std::string_view::npos;
}

std::string FractionToDecimal(const std::string &text) {
  if (HasInvalidChar(text))
    throw EConvertError(NotRealNumber(text, "#5000"));
  if (text.find('.') != std::string::npos)
    return text;
  if (text.empty())
    return "0";
  const auto space = text.find(' ');
  const bool hasSlash = text.find('/') != std::string::npos;
  if (space != std::string::npos && hasSlash) {
    const std::string_view all(text);
    const double whole = ReadPiece(all.substr(0, space), "#5001");
    const double fraction =
        ReadFraction(all.substr(space + 1), {"#5002", "#5003", "#5004", "#5005"});
    // The whole part's sign belongs to the whole value: "-3 1/2" is -3.5, as it is shown.
    return FormatGeneral(std::signbit(whole) ? whole - fraction : whole + fraction);
  }
  if (hasSlash)
    return FormatGeneral(ReadFraction(text, {"#5006", "#5007", "#5008", "#5009"}));
  if (space == std::string::npos)
    return text;
  return "0";
}

std::string DecimalToFraction(const std::string &text) {
  if (HasInvalidChar(text))
    throw EConvertError(NotRealNumber(text, "#5109"));
  const auto dot = text.find('.');
  if (dot == std::string::npos)
    return text;
  const auto value = TryParseDouble(text);
  if (!value)
    throw EConvertError("\"" + text + "\" is not a valid floating point value");
  const std::string wholeText = text.substr(0, dot);
  const auto whole = TryParseInt(wholeText);
  if (!whole)
    throw EConvertError("\"" + wholeText + "\" is not a valid integer value");
  double fraction = 0;
  if (dot + 1 < text.size()) {
    const auto digits = TryParseDouble(std::string_view(text).substr(dot));
    if (!digits)
      throw EConvertError("\"" + text + "\" is not a valid floating point value");
    fraction = *digits;
  }

  const int limit = SmallestFraction();
  int n = 0;
  int d = 0;
  bool found = false;
  for (;;) {
    ++n;
    bool reached = false;
    while (!reached) {
      if (++d > limit)
        break;
      reached = CompareScaled(fraction, d, n) >= 0;
    }
    if (!reached)
      break;
    if (CompareScaled(fraction, d, n) == 0) {
      // Digits that round up to a whole 1 are no fraction of it.
      found = n < d;
      break;
    }
  }
  if (!found)
    return FormatFixed(*value, 3);

  const std::string fractionText = std::to_string(n) + "/" + std::to_string(d);
  if (*value < 0) {
    // Keep the sign and the whole part, so the text reads back to the same value.
    const long long magnitude = std::llabs(*whole);
    return "-" + (magnitude != 0 ? std::to_string(magnitude) + " " : std::string()) + fractionText;
  }
  if (*whole > 0)
    return std::to_string(*whole) + " " + fractionText;
  return fractionText;
}

std::string TrimDecimal(const std::string &text) {
  const auto dot = text.find('.');
  if (dot == std::string::npos)
    return text;
  std::string result = text.substr(0, std::min(text.size(), dot + 4));
  while (!result.empty() && result.back() == '0')
    result.pop_back();
  if (!result.empty() && result.back() == '.')
    result.pop_back();
  return result;
}

std::string RoundDecimal(const std::string &text, int decimals) {
  const auto value = TryParseDouble(text);
  if (!value)
    throw EConvertError("\"" + text + "\" is not a valid floating point value");
  return FormatFixed(*value, decimals);
}

std::string FormatGeneral(double value) {
  if (std::isnan(value))
    return "NAN";
  if (std::isinf(value))
    return value < 0 ? "-INF" : "INF";
  if (value == 0)
    return "0";
  // 15 significant digits, correctly rounded: d.dddddddddddddde[+-]xx
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  std::string_view text(buffer, result.ptr - buffer);
  std::string sign;
  if (text.front() == '-') {
    sign = "-";
    text.remove_prefix(1);
  }
  const auto e = text.find('e');
  std::string digits;
  digits += text[0];
  digits += text.substr(2, e - 2);
  while (digits.size() > 1 && digits.back() == '0')
    digits.pop_back();
  std::string_view exponentText = text.substr(e + 1);
  const bool negativeExponent = exponentText.front() == '-';
  exponentText.remove_prefix(1);
  int exponent = 0;
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  if (negativeExponent)
    exponent = -exponent;

  if (exponent < -5 || exponent >= 15) {
    std::string mantissa = digits.substr(0, 1);
    if (digits.size() > 1)
      mantissa += "." + digits.substr(1);
    return sign + mantissa + "E" + std::to_string(exponent);
  }
  if (exponent < 0)
    return sign + "0." + std::string(-exponent - 1, '0') + digits;
  const size_t wholeDigits = static_cast<size_t>(exponent) + 1;
  if (digits.size() <= wholeDigits)
    return sign + digits + std::string(wholeDigits - digits.size(), '0');
  return sign + digits.substr(0, wholeDigits) + "." + digits.substr(wholeDigits);
}

int SmallestFraction() { return GSmallestFraction; }

void SetSmallestFraction(int denominator) {
  const bool offered =
      denominator == 16 || denominator == 32 || denominator == 64 || denominator == 128;
  GSmallestFraction = offered ? denominator : 32;
}

std::optional<double> MeasurementToFloat(const std::string &text) {
  try {
    return TryParseDouble(FractionToDecimal(text));
  } catch (const EConvertError &) {
    return std::nullopt;
  }
}
