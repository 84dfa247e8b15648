// The measurement texts. Input: one byte choosing the smallest fraction, then the text;
// its first 8 bytes are also read as a double for the number writers.
//
// Properties: each reader gives its result or a conversion error, nothing else;
// DecimalToFraction is stable from its second application on; a fraction stays within a thousandth of the
// decimal it was made from; FractionToDecimal is stable; the quick number writers give
// the texts of their general counterparts; FormatGeneral keeps 15 significant digits.

#include "tests/fuzz/FuzzSupport.h"

#include "measure/UMeasure.h"
#include "platform/UErrors.h"
#include "platform/UNumbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename F> std::optional<std::string> Try(F f) {
  try {
    return f();
  } catch (const EConvertError &) {
    return std::nullopt;
  }
}

void CheckText(const std::string &text) {
  const auto decimal = Try([&] { return FractionToDecimal(text); });
  // A value FormatGeneral writes with an exponent (below 0.00001, 10^15 and up) is
  // no measurement text.
  if (decimal && decimal->find('E') == std::string::npos) {
    const auto again = Try([&] { return FractionToDecimal(*decimal); });
    FuzzCheck(again == decimal, "FractionToDecimal is stable", text);
  }
  const auto value = MeasurementToFloat(text);
  FuzzCheck(value == (decimal ? TryParseDouble(*decimal) : std::nullopt),
            "MeasurementToFloat reads what FractionToDecimal gives", text);

  const auto fraction = Try([&] { return DecimalToFraction(text); });
  if (fraction) {
    // The cut list converts twice: a three-decimal text that is a fraction ("10.250")
    // becomes it then; from there on the text stays.
    const auto second = Try([&] { return DecimalToFraction(*fraction); });
    FuzzCheck(second.has_value(), "DecimalToFraction reads its own text", text);
    FuzzCheck(Try([&] { return DecimalToFraction(*second); }) == second,
              "DecimalToFraction is stable from the second time", text);
    const auto before = MeasurementToFloat(text);
    const auto after = MeasurementToFloat(*fraction);
    if (before && after && std::fabs(*before) < 1e9)
      FuzzCheck(std::fabs(*before - *after) <= 0.0011, "a fraction keeps its decimal's value",
                text + " -> " + *fraction);
  }

  // TrimDecimal is given decimal numbers.
  if (text.find('.') != std::string::npos && value) {
    const std::string trimmed = TrimDecimal(text);
    FuzzCheck(TrimDecimal(trimmed) == trimmed, "TrimDecimal is stable", text);
  }
  for (int decimals = 0; decimals <= 3; ++decimals)
    Try([&] { return RoundDecimal(text, decimals); });
}

void CheckNumber(double value) {
  const std::string general = FormatGeneral(value);
  if (std::isfinite(value)) {
    char reference[64];
    std::snprintf(reference, sizeof reference, "%.14e", value);
    FuzzCheck(std::strtod(general.c_str(), nullptr) == std::strtod(reference, nullptr),
              "FormatGeneral keeps 15 significant digits", general + " " + reference);
  }
  const auto viaText = Try([&] { return DecimalToFraction(general); });
  if (const auto quick = FractionOfValue(value))
    FuzzCheck(quick == viaText, "FractionOfValue writes DecimalToFraction's text",
              general + " -> " + *quick);
  FuzzCheck(Try([&] { return FormatFraction(value); }) == viaText,
            "FormatFraction writes DecimalToFraction's text", general);
  for (int decimals = 0; decimals <= 3; ++decimals) {
    const auto quick = Try([&] { return RoundGeneral(value, decimals); });
    const auto slow = Try([&] { return RoundDecimal(general, decimals); });
    FuzzCheck(quick == slow, "RoundGeneral rounds as RoundDecimal of its text", general);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  SetSmallestFraction(16 << (data[0] % 4));
  const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
  CheckText(text);
  if (text.size() >= sizeof(double)) {
    double value;
    std::memcpy(&value, text.data(), sizeof value);
    CheckNumber(value);
  }
  // Sizes mostly are binary fractions: the same bytes as a whole number of 1/128 parts.
  if (text.size() >= 4) {
    int32_t parts;
    std::memcpy(&parts, text.data(), sizeof parts);
    CheckNumber(parts / 128.0);
  }
  return 0;
}
