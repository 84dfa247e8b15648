#include "measure/UMeasure.h"

#include "platform/UErrors.h"
#include "platform/UNumbers.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace {

int GSmallestFraction = 32;

// 10^0 to 10^22, every one a double exactly.
constexpr double PowersOfTen[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr unsigned long long PowersOfFive[17] = {
    1ULL,         5ULL,          25ULL,         125ULL,         625ULL,         3125ULL,
    15625ULL,     78125ULL,      390625ULL,     1953125ULL,     9765625ULL,     48828125ULL,
    244140625ULL, 1220703125ULL, 6103515625ULL, 30517578125ULL, 152587890625ULL};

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

// Digits of a whole number with a point before its last `decimals` digits, zeros put in
// front as needed ("5", 2 -> "0.05").
std::string WholeUnitsText(bool negative, unsigned long long units, int decimals) {
  char digits[24];
  char *const end = std::to_chars(digits, digits + sizeof digits, units).ptr;
  const int count = static_cast<int>(end - digits);
  char out[64];
  char *o = out;
  if (negative)
    *o++ = '-';
  if (count <= decimals) {
    *o++ = '0';
    *o++ = '.';
    o = std::fill_n(o, decimals - count, '0');
    o = std::copy(digits, end, o);
  } else {
    o = std::copy(digits, end - decimals, o);
    if (decimals > 0) {
      *o++ = '.';
      o = std::copy(end - decimals, end, o);
    }
  }
  return std::string(out, o);
}

// Fixed decimals of the value as FormatGeneral writes it, a half going away from zero,
// as on paper: 96.425 is 96.43 although the double nearest to it lies just below.
std::string FormatFixed(double value, int decimals) {
  decimals = std::clamp(decimals, 0, 30);
  if (!std::isfinite(value))
    return FormatGeneral(value);
  const std::string general = FormatGeneral(value);
  // The general text as its digits and the place of the point among them:
  // "12.5" is 125 with the point after 2 digits, "1.5E-6" 15 after -5.
  const bool negative = general.front() == '-';
  std::string digits;
  long point = -1;
  size_t i = negative ? 1 : 0;
  for (; i < general.size() && general[i] != 'E'; ++i) {
    if (general[i] == '.')
      point = static_cast<long>(digits.size());
    else
      digits += general[i];
  }
  if (point < 0)
    point = static_cast<long>(digits.size());
  if (i < general.size()) {
    int exponent = 0;
    std::from_chars(general.data() + i + 1, general.data() + general.size(), exponent);
    point += exponent;
  }
  // The digits of the value in units of the last decimal, then the first digit dropped
  // decides the rounding.
  const long keep = point + decimals;
  std::string units;
  bool up = false;
  if (keep >= static_cast<long>(digits.size())) {
    units = digits + std::string(static_cast<size_t>(keep) - digits.size(), '0');
  } else if (keep >= 0) {
    units = digits.substr(0, static_cast<size_t>(keep));
    up = digits[static_cast<size_t>(keep)] >= '5';
  }
  if (up) {
    long d = static_cast<long>(units.size()) - 1;
    for (; d >= 0 && units[static_cast<size_t>(d)] == '9'; --d)
      units[static_cast<size_t>(d)] = '0';
    if (d < 0)
      units.insert(units.begin(), '1');
    else
      ++units[static_cast<size_t>(d)];
  }
  const size_t first = std::min(units.find_first_not_of('0'), units.size());
  units.erase(0, first);
  std::string out;
  // "-0.00" is no amount anyone wants to read.
  if (negative && !units.empty())
    out += '-';
  const size_t count = static_cast<size_t>(decimals);
  if (units.size() <= count) {
    out += '0';
    if (count > 0)
      out += '.' + std::string(count - units.size(), '0') + units;
  } else {
    out.append(units, 0, units.size() - count);
    if (count > 0)
      out += '.' + units.substr(units.size() - count);
  }
  return out;
}

// A run of 1 to 15 digits at p, read as a whole number (exactly, also as a double).
bool ReadDigits(const char *&p, const char *end, long long &number) {
  const char *const start = p;
  number = 0;
  for (; p != end && *p >= '0' && *p <= '9'; ++p) {
    if (p - start == 15)
      return false;
    number = number * 10 + (*p - '0');
  }
  return p != start;
}

// "12 3/8" and "3/8" of plain digits, a proper fraction: the forms the door list mostly
// holds. The value is worked out with the very steps of the general reading below,
// without its searching and trimming; nothing for any other text, which takes that way.
std::optional<double> PlainMixedNumber(std::string_view text) {
  const char *p = text.data();
  const char *const end = p + text.size();
  long long whole = 0;
  long long numerator = 0;
  long long denominator = 0;
  if (!ReadDigits(p, end, numerator))
    return std::nullopt;
  const bool mixed = p != end && *p == ' ';
  if (mixed) {
    whole = numerator;
    ++p;
    if (!ReadDigits(p, end, numerator))
      return std::nullopt;
  }
  if (p == end || *p != '/')
    return std::nullopt;
  ++p;
  // Equal or greater numerators are refused there, with their own messages.
  if (!ReadDigits(p, end, denominator) || p != end || numerator >= denominator)
    return std::nullopt;
  const double fraction = static_cast<double>(numerator) / static_cast<double>(denominator);
  return mixed ? static_cast<double>(whole) + fraction : fraction;
}

} // namespace

bool HasInvalidChar(std::string_view text) {
  // A plain loop: find_first_not_of searches its set once per character.
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '.' || c == '/'))
      return true;
  return false;
}

std::string FractionToDecimal(const std::string &text) {
  if (const auto value = PlainMixedNumber(text))
    return FormatGeneral(*value);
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
  const std::string_view wholeText = std::string_view(text).substr(0, dot);
  const auto whole = TryParseInt(wholeText);
  if (!whole) {
    // A whole part beyond 64 bits (at least 2^63, as the three-decimal form of such a
    // value is written) is a whole number all the same; so large a double holds no
    // fraction, and the value keeps the three-decimal form, which reads back to itself.
    const std::string_view digits = wholeText.substr(wholeText.starts_with('-') ? 1 : 0);
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos)
      return FormatFixed(*value, 3);
    throw EConvertError("\"" + std::string(wholeText) + "\" is not a valid integer value");
  }
  double fraction = 0;
  if (dot + 1 < text.size()) {
    const auto digits = TryParseDouble(std::string_view(text).substr(dot));
    if (!digits)
      throw EConvertError("\"" + text + "\" is not a valid floating point value");
    fraction = *digits;
  }

  // The lowest terms n/d of the digits with d at most the smallest fraction, when they
  // are exactly such a fraction. A double is a sum of powers of two, so only a power
  // of two can be d: try those, smallest first, so n/d is in lowest terms. Zero and
  // digits that round up to a whole 1 are no fraction of it.
  const int limit = SmallestFraction();
  long long n = 0;
  long long d = 0;
  bool found = false;
  for (long long denominator = 1; denominator <= limit; denominator *= 2) {
    // Scaling by a power of two is exact, so this tests the value itself.
    const double scaled = fraction * static_cast<double>(denominator);
    if (scaled == std::floor(scaled)) {
      n = static_cast<long long>(scaled);
      d = denominator;
      found = n > 0 && n < d;
      break;
    }
  }
  if (!found)
    return FormatFixed(*value, 3);

  // Built in place: this runs for every size of every door.
  // Sign, two blanks or signs and three numbers of at most 20 digits fit.
  char out[64];
  char *o = out;
  auto append = [&o](unsigned long long number) {
    char digits[20];
    char *first = std::end(digits);
    auto rest = number;
    do {
      *--first = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0 && first != digits);
    o = std::copy(first, std::end(digits), o);
  };
  if (*value < 0) {
    // Keep the sign and the whole part, so the text reads back to the same value.
    *o++ = '-';
    // Negated as unsigned: the smallest whole number has no positive counterpart.
    const unsigned long long magnitude =
        *whole < 0 ? 0ULL - static_cast<unsigned long long>(*whole) : 0ULL;
    if (magnitude != 0) {
      append(magnitude);
      *o++ = ' ';
    }
  } else if (*whole > 0) {
    append(static_cast<unsigned long long>(*whole));
    *o++ = ' ';
  }
  append(n);
  *o++ = '/';
  append(d);
  return std::string(out, o);
}

std::optional<std::string> FractionOfValue(double value) {
  const int limit = SmallestFraction();
  const double magnitude = std::fabs(value);
  // Below 10^8 with at most 7 binary places: at most 15 digits, written exactly.
  if (!(magnitude < 1e8) || magnitude * limit != std::floor(magnitude * limit))
    return std::nullopt;
  const double whole = std::floor(magnitude);
  const double fraction = magnitude - whole; // exact: both are binary fractions
  if (fraction == 0)
    return FormatGeneral(value); // no "." in it: DecimalToFraction gives it back
  // fraction is parts / limit exactly; in lowest terms, as DecimalToFraction finds the
  // smallest power of two that makes it whole, the common factors of two go.
  const auto parts = static_cast<unsigned long long>(fraction * limit);
  const int common = std::countr_zero(parts);
  const long long n = static_cast<long long>(parts >> common);
  const long long d = static_cast<long long>(limit) >> common;
  char out[40];
  char *o = out;
  if (value < 0)
    *o++ = '-';
  if (whole > 0) {
    o = std::to_chars(o, out + 20, static_cast<long long>(whole)).ptr;
    *o++ = ' ';
  }
  o = std::to_chars(o, out + 30, n).ptr;
  *o++ = '/';
  o = std::to_chars(o, out + sizeof out, d).ptr;
  return std::string(out, o);
}

std::string FormatFraction(double value) {
  if (auto fraction = FractionOfValue(value))
    return std::move(*fraction);
  return DecimalToFraction(FormatGeneral(value));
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

std::string RoundGeneral(double value, int decimals) {
  if (value == 0 && decimals >= 0 && decimals <= 30)
    return WholeUnitsText(false, 0, decimals); // as "0" rounds
  // The text in between holds value to 15 significant digits: it is off by at most
  // 5.2E-15 of value, read back included. Unless value lies about that close to a bound
  // between two roundings, both round alike, and value is rounded as it is.
  const double magnitude = std::fabs(value);
  if (decimals >= 0 && decimals <= 22 && magnitude >= 0.00001 && magnitude < 1e15) {
    const double scale = PowersOfTen[decimals];
    const double scaled = magnitude * scale;
    if (scaled < 0x1p52) {
      double K = std::floor(scaled + 0.5);
      if (std::fma(magnitude, scale, -(K - 0.5)) < 0)
        K -= 1;
      else if (std::fma(magnitude, scale, -(K + 0.5)) >= 0)
        K += 1;
      // Distances to the two bounds, of magnitude * scale as it is.
      const double fromLower = std::fma(magnitude, scale, -(K - 0.5));
      const double toUpper = -std::fma(magnitude, scale, -(K + 0.5));
      const double margin = scaled * 1e-13;
      if (fromLower > margin && toUpper > margin) {
        const auto units = static_cast<unsigned long long>(K);
        return WholeUnitsText(value < 0 && units != 0, units, decimals);
      }
    }
  }
  return RoundDecimal(FormatGeneral(value), decimals);
}

std::string FormatGeneral(double value) {
  if (std::isnan(value))
    return "NAN";
  if (std::isinf(value))
    return value < 0 ? "-INF" : "INF";
  if (value == 0)
    return "0";
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);

  // Sizes are mostly whole numbers and binary fractions (12.375, 0.0625): those with
  // at most 16 binary places are written exactly by integer arithmetic, and when that
  // takes 15 significant digits or fewer it is the correctly rounded text already.
  if (magnitude < 0x1p47) {           // so the scaled value fits the integer
    constexpr double Scale = 65536.0; // 2^16: scaling by it is exact
    const double scaled = magnitude * Scale;
    if (scaled == std::floor(scaled)) {
      const auto units = static_cast<unsigned long long>(scaled);
      const unsigned long long whole = units >> 16;
      // rem / 2^16 == odd / 2^k with k = 16 - (trailing zero bits of rem), and
      // odd / 2^k == odd * 5^k / 10^k: exactly k decimal places, the last one not 0.
      const unsigned rem = static_cast<unsigned>(units & 0xFFFF);
      unsigned long long decimals = 0;
      int decimalCount = 0;
      if (rem != 0) {
        const int zeroBits = std::countr_zero(rem);
        decimalCount = 16 - zeroBits;
        decimals = (rem >> zeroBits) * PowersOfFive[decimalCount];
      }
      // Significant digits: the whole part's and every decimal, or for a value below
      // one the decimals from the first that is not 0.
      char decimalDigits[20];
      char *const decimalsEnd = std::end(decimalDigits);
      char *decimalsStart = decimalsEnd;
      for (unsigned long long rest = decimals; rest != 0; rest /= 10)
        *--decimalsStart = static_cast<char>('0' + rest % 10);
      char out[48];
      char *o = out;
      if (negative)
        *o++ = '-';
      char *const wholeStart = o;
      o = std::to_chars(o, out + 20, whole).ptr;
      const int significant = whole == 0 ? static_cast<int>(decimalsEnd - decimalsStart)
                                         : static_cast<int>(o - wholeStart) + decimalCount;
      if (significant <= 15) {
        if (decimalCount > 0) {
          *o++ = '.';
          o = std::fill_n(o, decimalCount - (decimalsEnd - decimalsStart), '0');
          o = std::copy(decimalsStart, decimalsEnd, o);
        }
        return std::string(out, o);
      }
    }
  }

  // 15 significant digits, correctly rounded. For a normal double the shortest digits
  // that read back as it are those same digits whenever there are 15 or fewer of them:
  // doubles lie more than four times closer together than 15-digit decimals, so no
  // other 15-digit decimal rounds to it. Only longer ones need the slower conversion.
  char scientific[64];
  auto converted = std::to_chars(scientific, scientific + sizeof scientific, magnitude,
                                 std::chars_format::scientific);
  const auto exponentMark = [&] {
    return static_cast<const char *>(std::memchr(scientific, 'e', converted.ptr - scientific));
  };
  const char *mark = exponentMark();
  // "d" or "d.ddd": the count of digits is one, or the length less the point.
  const ptrdiff_t shortestDigits = mark - scientific == 1 ? 1 : mark - scientific - 1;
  if (shortestDigits > 15 || magnitude < std::numeric_limits<double>::min()) {
    converted = std::to_chars(scientific, scientific + sizeof scientific, magnitude,
                              std::chars_format::scientific, 14);
    mark = exponentMark();
  }

  char digits[17];
  size_t digitCount = 0;
  for (const char *p = scientific; p != mark; ++p)
    if (*p != '.')
      digits[digitCount++] = *p;
  while (digitCount > 1 && digits[digitCount - 1] == '0')
    --digitCount;
  int exponent = 0;
  const char *exponentText = mark + 1;
  const bool negativeExponent = *exponentText == '-';
  ++exponentText;
  std::from_chars(exponentText, static_cast<const char *>(converted.ptr), exponent);
  if (negativeExponent)
    exponent = -exponent;

  // Sign, up to 20 leading or trailing zeros, 15 digits, point, "E" and exponent fit.
  char out[48];
  char *o = out;
  if (negative)
    *o++ = '-';
  if (exponent < -5 || exponent >= 15) {
    *o++ = digits[0];
    if (digitCount > 1) {
      *o++ = '.';
      o = std::copy(digits + 1, digits + digitCount, o);
    }
    *o++ = 'E';
    o = std::to_chars(o, out + sizeof out, exponent).ptr;
  } else if (exponent < 0) {
    *o++ = '0';
    *o++ = '.';
    o = std::fill_n(o, -exponent - 1, '0');
    o = std::copy(digits, digits + digitCount, o);
  } else {
    const size_t wholeDigits = static_cast<size_t>(exponent) + 1;
    if (digitCount <= wholeDigits) {
      o = std::copy(digits, digits + digitCount, o);
      o = std::fill_n(o, wholeDigits - digitCount, '0');
    } else {
      o = std::copy(digits, digits + wholeDigits, o);
      *o++ = '.';
      o = std::copy(digits + wholeDigits, digits + digitCount, o);
    }
  }
  return std::string(out, o);
}

int SmallestFraction() { return GSmallestFraction; }

void SetSmallestFraction(int denominator) {
  const bool offered =
      denominator == 16 || denominator == 32 || denominator == 64 || denominator == 128;
  GSmallestFraction = offered ? denominator : 32;
}

std::optional<double> MeasurementToFloat(const std::string &text) {
  // A decimal or whole number (digits, "-" and "." only) comes back from
  // FractionToDecimal as it is: read it straight away, without the copy.
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '-';
  });
  if (plain)
    return TryParseDouble(text);
  // A mixed number in whole 128ths below 10^8 has an exact text of at most 15 digits,
  // which reads back as the number itself.
  if (const auto value = PlainMixedNumber(text))
    if (*value < 1e8 && *value * 128 == std::floor(*value * 128))
      return *value;
  try {
    return TryParseDouble(FractionToDecimal(text));
  } catch (const EConvertError &) {
    return std::nullopt;
  }
}
