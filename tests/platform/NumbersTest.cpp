#include "platform/UNumbers.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(NumbersTest, ReadsOnlyWholeNumberTexts) {
  struct Case {
    const char *text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"12", 12},  {"12.375", 12.375}, {"-0.5", -0.5}, {".5", 0.5}, {"+3", 3},
      {"", {}},    {"-", {}},          {"1.2.3", {}},  {"12a", {}}, {"12,5", {}},
      {" 12", {}}, {"12 ", {}},        {"inf", {}},    {"nan", {}}, {"+-1", {}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TryParseDouble(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumbersTest, ReadsSignedIntegersOnly) {
  EXPECT_EQ(TryParseInt("200"), 200);
  EXPECT_EQ(TryParseInt("-3"), -3);
  EXPECT_EQ(TryParseInt("+4"), 4);
  for (const char *bad : {"", "1.5", "abc", "1e3", " 1", "-", "99999999999999999999"})
    EXPECT_FALSE(TryParseInt(bad).has_value()) << bad;
}

// Plain decimals take a shorter road than other number texts; both must give the
// correctly rounded double, bit for bit, also where the short road must not be taken.
TEST(NumbersTest, PlainDecimalsReadToTheCorrectlyRoundedDouble) {
  struct Case {
    const char *text;
    double value;
  };
  const Case cases[] = {
      {"0.1", 0.1},
      {"2.25", 2.25},
      {"-0.0", -0.0},
      {"-0", -0.0},
      {"0.144", 0.144},
      {"1234567.8901234", 1234567.8901234},
      {"9007199254740992", 9007199254740992.0},
      {"9007199254740993", 9007199254740992.0}, // past 2^53: rounds to even
      {"0.9007199254740993", 0.9007199254740993},
      {"0.0000000000000000000001", 1e-22},
      {"0.00000000000000000000001", 1e-23},               // 23 decimals
      {"12345678901234567890123", 1.2345678901234568e22}, // too many digits for one step
      {"1e3", 1000},
      {"5.", 5},
  };
  for (const auto &c : cases) {
    const auto value = TryParseDouble(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(*value, c.value) << c.text;
    EXPECT_EQ(std::signbit(*value), std::signbit(c.value)) << c.text;
  }
}
