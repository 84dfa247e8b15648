#include "platform/UNumbers.h"

#include <gtest/gtest.h>

TEST(NumbersTest, ReadsOnlyWholeNumberTexts) {
  struct Case {
    const char *text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"12", 12},     {"12.375", 12.375}, {"-0.5", -0.5}, {".5", 0.5},       {"+3", 3},
      {"", {}},       {"-", {}},          {"1.2.3", {}},  {"12a", {}},       {"12,5", {}},
      {" 12", {}},    {"12 ", {}},        {"inf", {}},    {"nan", {}},       {"+-1", {}},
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
