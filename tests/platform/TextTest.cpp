#include "platform/UText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(TextTest, CutsBetweenCharactersNeverInsideOne) {
  struct Case {
    std::string text;
    size_t characters;
    std::string kept;
  } cases[] = {
      {"abc", 2, "ab"},
      {"abc", 5, "abc"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9"}, // é: two bytes
      {"a\xE2\x82\xAC"
       "b",
       2, "a\xE2\x82\xAC"}, // €: three
      {"\xF0\x9F\x9A\xAA"
       "x",
       1, "\xF0\x9F\x9A\xAA"},     // 🚪: four
      {"\xFF\xC3\xA9", 1, "\xFF"}, // a stray byte is one
      {"\xC3", 1, "\xC3"},         // a sequence cut at the end
  };
  for (const auto &c : cases) {
    std::string text = c.text;
    CutToCharacters(text, c.characters);
    EXPECT_EQ(text, c.kept) << c.text;
  }
}

TEST(TextTest, FindsTheFirstByteThatIsNotUtf8) {
  struct Case {
    std::string text;
    std::optional<size_t> bad;
  } cases[] = {
      {"caf\xC3\xA9 \xF0\x9F\x9A\xAA", std::nullopt},
      {"caf\xE9", 3},          // Latin-1 é
      {"a\xC0\xAF", 1},        // overlong "/"
      {"ab\xED\xA0\x80", 2},   // a surrogate
      {"\xF4\x90\x80\x80", 0}, // past U+10FFFF
      {"x\xE2\x82", 1},        // cut short
      {std::string("\0ok", 3), std::nullopt},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FirstInvalidUtf8(c.text), c.bad) << c.text;
}
