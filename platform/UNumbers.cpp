#include "platform/UNumbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// 10^0 to 10^22: every one of them is a double exactly.
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Sizes and prices are nearly always plain decimals ("12", "-0.5", "2.25"). When such a
// text has at most 2^53 as its digits and at most 22 decimals, digits / 10^decimals is
// one division of two exact doubles, so it is correctly rounded: the very value the
// general conversion gives. Anything else (exponents, long digit runs) is left to that
// conversion: false.
bool TryParsePlainDecimal(std::string_view text, double &value) {
  const char *p = text.data();
  const char *const end = p + text.size();
  const bool negative = p != end && *p == '-';
  if (negative)
    ++p;
  std::uint64_t digits = 0;
  int digitCount = 0;
  int decimals = 0;
  for (; p != end && *p >= '0' && *p <= '9'; ++p, ++digitCount)
    digits = digits * 10 + static_cast<unsigned>(*p - '0');
  if (p != end) {
    if (*p != '.')
      return false;
    const char *const decimalStart = ++p;
    for (; p != end && *p >= '0' && *p <= '9'; ++p, ++digitCount)
      digits = digits * 10 + static_cast<unsigned>(*p - '0');
    decimals = static_cast<int>(p - decimalStart);
    if (p != end)
      return false;
  }
  // "5." and ".5" are numbers, as the general conversion reads them; "." and "" are not.
  if (digitCount == 0)
    return false;
  // 19 digits cannot overflow the integer; 2^53 and below are exact doubles.
  if (digitCount > 19 || digits > (std::uint64_t{1} << 53) || decimals > 22)
    return false;
  const double magnitude = static_cast<double>(digits) / ExactPowersOfTen[decimals];
  value = negative ? -magnitude : magnitude;
  return true;
}

} // namespace

std::optional<double> TryParseDouble(std::string_view text) {
  if (text.empty())
    return std::nullopt;
  // from_chars takes no leading "+"; accept it as the usual number readers do.
  if (text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-' || text.front() == '+')
      return std::nullopt;
  }
  double value = 0;
  if (TryParsePlainDecimal(text, value))
    return value;
  const char *first = text.data();
  const char *last = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec != std::errc() || ptr != last)
    return std::nullopt;
  if (!std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<long long> TryParseInt(std::string_view text) {
  if (text.empty())
    return std::nullopt;
  if (text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-' || text.front() == '+')
      return std::nullopt;
  }
  long long value = 0;
  const char *last = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), last, value, 10);
  if (ec != std::errc() || ptr != last)
    return std::nullopt;
  return value;
}

std::string IntToStr(long long value) { return std::to_string(value); }
