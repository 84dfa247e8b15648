/*
 * Unit tests of the measurement texts: the character check, fraction to decimal, decimal to
 * fraction under the process-wide smallest fraction, trimming and rounding of decimal texts,
 * 15-digit formatting, and the number-based shortcuts checked against their text-based
 * counterparts. Several tests change the smallest fraction, so the fixture puts it back to 32
 * after each one. ErrorOf turns a refused conversion into its message so that refusal texts can be
 * compared exactly.
 */
#include "measure/UMeasure.h"
#include "platform/UErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

namespace {

// Restores the process-wide smallest fraction after each test.
class MeasureTest : public ::testing::Test {
protected:
  void TearDown() override { SetSmallestFraction(32); }
};

// Success yields "(no error)" so no expected message matches by accident; only EConvertError is
// caught, so any other exception fails the test.
std::string ErrorOf(std::string (*convert)(const std::string &), const std::string &text) {
  try {
    convert(text);
  } catch (const EConvertError &error) {
    return error.what();
  }
  return "(no error)";
}

struct TextCase {
  std::string Text;
  std::string Expected;
};

} // namespace

TEST_F(MeasureTest, HasInvalidCharAllowsOnlyMeasurementCharacters) {
  EXPECT_FALSE(HasInvalidChar(""));
  EXPECT_FALSE(HasInvalidChar("-12 3/8.0"));
  // Each bad text holds a character outside the digits, space, minus, slash and point of the
  // allowed example: a letter, a comma, a plus, a tab or a multibyte character.
  for (const char *bad : {"12a", "12,5", "+1", "1e3", "\t1", "½"})
    EXPECT_TRUE(HasInvalidChar(bad)) << bad;
}

TEST_F(MeasureTest, FractionToDecimalReadsEveryTextForm) {
  // A whole part followed by a space but no fraction ("12 ", "1 2") reads as 0; texts without a
  // space that are not numbers ("1.2.3", "-", "1 1.5/2") come back unchanged; thirds show the 15
  // significant digits.
  const TextCase cases[] = {
      {"12", "12"},
      {"12.5", "12.5"},
      {"", "0"},
      {"3/8", "0.375"},
      {"12 3/8", "12.375"},
      {"1 1/2", "1.5"},
      {"1  1/2", "1.5"},
      {"12 ", "0"},
      {"1 2", "0"},
      {"-1/2", "-0.5"},
      {"-3 1/2", "-3.5"},
      {"-0 1/4", "-0.25"},
      {"1.2.3", "1.2.3"},
      {"-", "-"},
      {"1 1/3", "1.33333333333333"},
      {"1 1.5/2", "1 1.5/2"},
      {"0012 3/08", "12.375"},
      {"12 0/8", "12"},
      {"0 1/2", "0.5"},
      {"2/3", "0.666666666666667"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FractionToDecimal(c.Text), c.Expected) << '"' << c.Text << '"';
}

TEST_F(MeasureTest, FractionToDecimalNamesTheFirstBadPiece) {
  // Each message names the first piece that fails, e.g. the empty whole part of " 1/2"; "-1/0"
  // ends in a plain division by zero.
  const TextCase cases[] = {
      {"12a", "The value \"12a\" is not a real number (#5000)."},
      {"12,5", "The value \"12,5\" is not a real number (#5000)."},
      {" 1/2", "The value \"\" is not a real number (#5001)."},
      {"- 1/2", "The value \"-\" is not a real number (#5001)."},
      {"1 1/-", "The value \"-\" is not a real number (#5002)."},
      {"1 -/-", "The value \"-\" is not a real number (#5002)."},
      {"1 /2", "The value \"\" is not a real number (#5003)."},
      {"1 2/2", "The numerator is the same value as the denominator (#5004)."},
      {"1 3/2", "The numerator is greater than the denominator (#5005)."},
      {"1/2/3", "The value \"2/3\" is not a real number (#5006)."},
      {"/2", "The value \"\" is not a real number (#5007)."},
      {"0/0", "The numerator is the same value as the denominator (#5008)."},
      {"1/0", "The numerator is greater than the denominator (#5009)."},
      {"1/-2", "The numerator is greater than the denominator (#5009)."},
      {"-1/0", "Division by zero"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ErrorOf(FractionToDecimal, c.Text), c.Expected) << '"' << c.Text << '"';
}

TEST_F(MeasureTest, DecimalToFractionFindsOnlyExactFractionsWithinTheSmallest) {
  // 10.015625 is 10 1/64, finer than the default 1/32, so it stays in three decimals; a value with
  // no exact fraction is padded to three decimals; "-0.0" loses its sign; a text beyond 15 digits
  // is read at 15, so 10.99999999999999999 is 11.
  const TextCase cases[] = {
      {"10.5", "10 1/2"},
      {"0.375", "3/8"},
      {"10.03125", "10 1/32"},
      {"10.015625", "10.016"},
      {"10.2", "10.200"},
      {"0.2", "0.200"},
      {"12.333", "12.333"},
      {"12.0", "12.000"},
      {"12", "12"},
      {"10 1/2", "10 1/2"},
      {"10.250", "10 1/4"},
      {"10.33", "10.330"},
      {"-3.5", "-3 1/2"},
      {"-0.25", "-1/4"},
      {"-9223372036854775808.5", "-9223372036854775808 1/2"},
      {"-0.0", "0.000"},
      {"12.", "12.000"},
      {"10.99999999999999999", "11.000"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(DecimalToFraction(c.Text), c.Expected) << '"' << c.Text << '"';
}

TEST_F(MeasureTest, DecimalToFractionFollowsTheSmallestFraction) {
  // 10.03125 is 10 1/32, finer than 1/16, so it stays a decimal.
  SetSmallestFraction(16);
  EXPECT_EQ(DecimalToFraction("10.03125"), "10.031");
  SetSmallestFraction(128);
  EXPECT_EQ(DecimalToFraction("10.0078125"), "10 1/128");
  SetSmallestFraction(20); // no such menu item: the default
  EXPECT_EQ(SmallestFraction(), 32);
  // 0.05 is no multiple of 1/32, so it becomes three decimals.
  EXPECT_EQ(DecimalToFraction("0.05"), "0.050");
}

TEST_F(MeasureTest, DecimalToFractionRefusesWhatIsNoNumber) {
  // A text with an exponent is refused, and the message names it.
  EXPECT_EQ(ErrorOf(DecimalToFraction, "1.5E-17"),
            "The value \"1.5E-17\" is not a real number (#5109).");
  for (const char *bad : {".5", "1.2.3", "1.5 ", "-.5"})
    EXPECT_THROW(DecimalToFraction(bad), EConvertError) << bad;
}

// The cut list converts every size twice: the second pass must read what the first wrote,
// also for a whole part too large for 64 bits (2^63 and up).
TEST_F(MeasureTest, DecimalToFractionReadsItsOwnText) {
  // At 15 digits the .5 is lost, so no fraction part remains and the whole part is written out
  // plainly.
  EXPECT_EQ(DecimalToFraction("99999999999999999999.5"), "100000000000000000000.000");
  for (const char *text : {"9223372036854775807.", "-9223372036854775809.25",
                           "000000000000000000000009223372036854775807.", "10.250", "12.0"}) {
    // Two applications reach the form that a third leaves unchanged, as the cut list relies on.
    const std::string once = DecimalToFraction(text);
    const std::string twice = DecimalToFraction(once);
    EXPECT_EQ(DecimalToFraction(twice), twice) << text;
  }
}

TEST_F(MeasureTest, NegativeValuesRoundTripThroughFractions) {
  // Converting to a fraction and back gives the 15-digit text of the value itself.
  for (const char *text : {"-3.5", "-0.25", "-10.03125", "2.75"})
    EXPECT_EQ(FractionToDecimal(DecimalToFraction(text)), FormatGeneral(std::stod(text))) << text;
}

TEST_F(MeasureTest, TrimDecimalCutsWithoutRounding) {
  // At most three decimals are kept, cut and not rounded (10.4999 gives 10.499), then trailing
  // zeros and a bare point go; texts without a point, fractions included, pass unchanged.
  const TextCase cases[] = {
      {"10.4999", "10.499"}, {"12.500", "12.5"},   {"12.000", "12"},      {"7.8125", "7.812"},
      {"10.000", "10"},      {"0.000", "0"},       {"10.0625", "10.062"}, {"10", "10"},
      {"120", "120"},        {"10 1/2", "10 1/2"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TrimDecimal(c.Text), c.Expected) << '"' << c.Text << '"';
}

TEST_F(MeasureTest, RoundDecimalWritesFixedDecimals) {
  EXPECT_EQ(RoundDecimal("12.5", 2), "12.50");
  EXPECT_EQ(RoundDecimal("1250", 3), "1250.000");
  EXPECT_EQ(RoundDecimal("12", 2), "12.00");
  EXPECT_EQ(RoundDecimal("0.004", 2), "0.00");
  // A result that rounds to zero carries no minus sign.
  EXPECT_EQ(RoundDecimal("-0.001", 2), "0.00");
  // A half of the last decimal goes away from zero, judged on the decimal digits of the
  // value's 15-digit text, not on the binary value: 2.675 and 1.005 lie a little below
  // their halves as doubles, yet they are halves as written.
  const std::tuple<const char *, int, const char *> halves[] = {
      {"12.125", 2, "12.13"},
      {"-12.125", 2, "-12.13"},
      {"2.675", 2, "2.68"},
      {"96.425", 2, "96.43"},
      {"0.105", 2, "0.11"},
      {"0.115", 2, "0.12"},
      {"-0.105", 2, "-0.11"},
      {"1.005", 2, "1.01"},
      {"1.0049", 2, "1.00"},
      {"9.995", 2, "10.00"},
      {"-99.995", 2, "-100.00"},
      {"2.5", 0, "3"},
      {"-2.5", 0, "-3"},
      {"0.5", 0, "1"},
      // Areas: three decimals.
      {"120.3755", 3, "120.376"},
      {"571.40625", 3, "571.406"},
      {"1.0005", 3, "1.001"},
      {"-0.0004", 3, "0.000"},
      {"0.0005", 3, "0.001"},
      {"0.0625", 3, "0.063"},
      // Beyond 15 digits the value is the 15-digit text, as everywhere.
      {"4503599627370.4951", 3, "4503599627370.500"},
      {"0.000005", 5, "0.00001"},
      {"1E20", 2, "100000000000000000000.00"},
  };
  for (const auto &[text, decimals, expected] : halves)
    EXPECT_EQ(RoundDecimal(text, decimals), expected) << text;
  // Unlike FractionToDecimal, rounding refuses the empty text, and it refuses fractions.
  for (const char *bad : {"", "12a", "1/2", "1.2.3"})
    EXPECT_THROW(RoundDecimal(bad, 2), EConvertError) << bad;
}

TEST_F(MeasureTest, FormatGeneralWritesFifteenDigitsPlainOrWithExponent) {
  // Fifteen significant digits, written plainly from 0.00001 up to below 1E15 and otherwise with a
  // capital E and no plus sign or leading exponent zeros; -0 is written as 0, and 0.1 + 0.2 is 0.3
  // because its excess lies past the 15th digit.
  const struct {
    double Value;
    const char *Expected;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {12, "12"},
      {1250, "1250"},
      {0.4375, "0.4375"},
      {-7.75, "-7.75"},
      {10.0 / 3, "3.33333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {0.1 + 0.2, "0.3"},
      {0.00001, "0.00001"},
      {0.000001, "1E-6"},
      {5.551115123125783e-17, "5.55111512312578E-17"},
      {999999999999999, "999999999999999"},
      {1e15, "1E15"},
      {-1.5e20, "-1.5E20"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FormatGeneral(c.Value), c.Expected) << c.Expected;
}

TEST_F(MeasureTest, MeasurementToFloatReadsAnyFormOrNothing) {
  // The empty text reads as 0; every refused text gives an empty optional instead of an exception.
  EXPECT_EQ(MeasurementToFloat(""), 0.0);
  EXPECT_EQ(MeasurementToFloat("1/2"), 0.5);
  EXPECT_EQ(MeasurementToFloat("-1/2"), -0.5);
  EXPECT_EQ(MeasurementToFloat("12 3/8"), 12.375);
  // The value of the decimal text, not of the fraction itself.
  EXPECT_EQ(MeasurementToFloat("1 1/3"), 1.33333333333333);
  EXPECT_EQ(MeasurementToFloat("1/10"), 0.1);
  EXPECT_EQ(MeasurementToFloat("12.375"), 12.375);
  // "3/2" is refused because its numerator is greater than its denominator.
  for (const char *bad : {"1.2.3", "-", "12a", "3/2", "-1/0", "12 x"})
    EXPECT_FALSE(MeasurementToFloat(bad).has_value()) << bad;
}

namespace {
// A price worked out as a number is shown as its 15-digit text rounded: a value just
// below a half whose text is that half rounds up, as the text does.
TEST(RoundGeneralTest, GivesTheTextOfRoundingTheFifteenDigitText) {
  // The double just below 0.125 has 0.125 as its 15-digit text, which rounds up to 0.13, just as
  // the text would.
  const std::tuple<double, int, const char *> cases[] = {
      {std::nextafter(0.125, 0.0), 2, "0.13"},
      {-std::nextafter(0.125, 0.0), 2, "-0.13"},
      {0.144 * 425.8125, 2, "61.32"},
      // A price per size and a price per door: 96.425 as written, a hair below as a double.
      {0.16 * 571.40625 + 5, 2, "96.43"},
      {std::nextafter(96.425, 0.0), 2, "96.43"},
      {1.0005 + 1e-16, 3, "1.001"},
      {40.6, 2, "40.60"},
      {306, 3, "306.000"},
      {-0.0, 2, "0.00"},
      {-0.001, 2, "0.00"},
      {1e-7, 2, "0.00"},
      {1e20, 2, "100000000000000000000.00"},
  };
  // The case that once showed a cent low: its double lies below the half cent.
  ASSERT_LT(std::fma(0.16 * 571.40625 + 5, 100, -9642.5), 0);
  for (const auto &[value, decimals, expected] : cases) {
    // Each case is also checked against RoundDecimal of the FormatGeneral text, the slower path
    // the shortcut must match.
    EXPECT_EQ(RoundGeneral(value, decimals), expected) << value;
    EXPECT_EQ(RoundGeneral(value, decimals), RoundDecimal(FormatGeneral(value), decimals)) << value;
  }
}
} // namespace

namespace {
// A size worked out as a number becomes the fraction its text would become.
TEST_F(MeasureTest, FormatFractionGivesTheFractionOfTheNumbersText) {
  // Each case gives the smallest fraction, the value and the text; 1/256 is finer than 1/128, so
  // it is written as 0.004.
  const std::tuple<int, double, const char *> cases[] = {
      {32, 10.25, "10 1/4"},
      {32, -0.5, "-1/2"},
      {32, -3.5, "-3 1/2"},
      {32, 12, "12"},
      {32, -0.0, "0"},
      {16, 0.03125, "0.031"},
      {128, 0.0078125, "1/128"},
      {128, 1.0 / 256, "0.004"},
      {64, 1e8 + 0.5, "100000000 1/2"},
      {32, 0.1, "0.100"},
  };
  for (const auto &[smallest, value, expected] : cases) {
    // The smallest fraction is set per case; the fixture restores the default afterwards.
    SetSmallestFraction(smallest);
    EXPECT_EQ(FormatFraction(value), expected) << value;
    EXPECT_EQ(FormatFraction(value), DecimalToFraction(FormatGeneral(value))) << value;
  }
  SetSmallestFraction(128);
  // FractionOfValue gives no answer for these two values, although FormatFraction still answers
  // them through the text.
  EXPECT_FALSE(FractionOfValue(1.0 / 256).has_value());
  EXPECT_FALSE(FractionOfValue(1e8 + 0.5).has_value());
}
} // namespace
