#pragma once

#include <optional>
#include <string>
#include <string_view>

// Strict, locale-free reading of number texts: the whole text must be the number,
// "." is the only decimal separator, no thousands separator, no blanks.
// "1.2.3", "-", "12a" and "" are not numbers.
std::optional<double> TryParseDouble(std::string_view text);

// An optionally signed decimal integer ("12", "-3", "+4"); nothing else.
std::optional<long long> TryParseInt(std::string_view text);

// Decimal text of a whole number.
std::string IntToStr(long long value);
