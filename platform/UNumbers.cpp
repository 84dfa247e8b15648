#include "platform/UNumbers.h"

#include <charconv>
#include <cmath>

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
