/*
 * Tests TNameValueList, which splits lines into name and value at a separator (here '|=|'), and
 * TEqualsSignList, keyed at '=' with lookup that ignores case. ListOf builds a list straight from
 * lines, while the file tests load and save through a temporary folder. The last test covers the
 * |SPACE| escape and the basic type label and value conversions.
 */
#include "store/UNameValueList.h"

#include "platform/UErrors.h"
#include "tests/store/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Builds a '|=|' list from literal lines, in order, without touching a file.
TNameValueList ListOf(std::initializer_list<const char *> lines) {
  TNameValueList list("|=|");
  for (const char *line : lines)
    list.Add(line);
  return list;
}

// Only the first separator splits a line, so the rest stays in the value. A line without a
// separator, or an index out of range, gives an empty name and value.
TEST(NameValueListTest, SplitsAtTheFirstSeparator) {
  const TNameValueList list = ListOf({"a|=|b|=|c", "|=|0.5", "", "no separator", "x|=|"});
  ASSERT_EQ(list.Count(), 5);
  EXPECT_EQ(list.NameAt(0), "a");
  EXPECT_EQ(list.ValueAt(0), "b|=|c");
  EXPECT_EQ(list.NameAt(1), "");
  EXPECT_EQ(list.ValueAt(1), "0.5");
  EXPECT_EQ(list.NameAt(2), "");
  EXPECT_EQ(list.ValueAt(2), "");
  EXPECT_EQ(list.NameAt(3), "");
  EXPECT_EQ(list.ValueAt(3), "");
  EXPECT_EQ(list.NameAt(4), "x");
  EXPECT_EQ(list.ValueAt(4), "");
  EXPECT_EQ(list.NameAt(5), "");
  EXPECT_EQ(list.ValueAt(-1), "");
  EXPECT_FALSE(list.IsValidIndex(5));
  EXPECT_TRUE(list.IsValidIndex(4));
}

// ValueOf compares names byte for byte, case and trailing blanks included, and returns the first
// of duplicate names. The empty name matches the line that starts with the separator.
TEST(NameValueListTest, ValueOfMatchesExactlyAndTakesTheFirst) {
  const TNameValueList list = ListOf(
      {"White Paint (per inch\xC2\xB2)|=|0.055", "Oak|=|1", "Oak|=|2", "Oak |=|3", "|=|0.5"});
  EXPECT_EQ(list.ValueOf("White Paint (per inch\xC2\xB2)"), "0.055");
  EXPECT_EQ(list.ValueOf("white paint (per inch\xC2\xB2)"), "");
  EXPECT_EQ(list.ValueOf("Oak"), "1");
  EXPECT_EQ(list.ValueOf("Oak "), "3");
  EXPECT_EQ(list.ValueOf("Oa"), "");
  EXPECT_EQ(list.ValueOf(""), "0.5");
}

TEST(NameValueListTest, TextEndsEveryLineWithCrLf) {
  EXPECT_EQ(ListOf({"a", "b", "c"}).Text(), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(ListOf({}).Text(), "");
}

class NameValueListFileTest : public TempFolderTest {};

// '\r\n', '\n' and a lone '\r' each end a line, blank lines are kept, and a last line without a
// break still counts; saving writes CRLF after every line.
TEST_F(NameValueListFileTest, LoadsEveryLineBreakAndSavesCrLf) {
  for (const std::string text :
       {"a|=|1\r\n\r\nb|=|2\r\n", "a|=|1\n\nb|=|2\n", "a|=|1\r\rb|=|2\r", "a|=|1\r\n\nb|=|2"}) {
    SCOPED_TRACE(testing::PrintToString(text));
    WriteFileAtomic(Path("in.txt"), text);
    TNameValueList list("|=|");
    list.LoadFromFile(Path("in.txt"));
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"a|=|1", "", "b|=|2"}));
    list.SaveToFile(Path("out.txt"));
    EXPECT_EQ(ReadWholeFile(Path("out.txt")), "a|=|1\r\n\r\nb|=|2\r\n");
  }
}

// Loading a file that is missing does not clear the list.
TEST_F(NameValueListFileTest, MissingFileKeepsTheLines) {
  TNameValueList list = ListOf({"kept|=|1"});
  list.LoadFromFile(Path("missing.txt"));
  EXPECT_EQ(list.Lines(), std::vector<std::string>{"kept|=|1"});
}

TEST_F(NameValueListFileTest, SaveFailureIsReportedNamingTheFile) {
  const std::string target = Path("gone/list.txt");
  try {
    ListOf({"a|=|1"}).SaveToFile(target);
    FAIL() << "a save into a missing folder reported success";
  } catch (const EFileError &e) {
    EXPECT_NE(std::string(e.what()).find(target), std::string::npos);
  }
}

// Value ignores key case and takes the first match. SetValue rewrites that first line using the
// key spelling it was given, leaves the later duplicate alone, and appends an unknown key at the
// end.
TEST(EqualsSignListTest, LooksUpIgnoringCaseAndSetsTheFirstMatch) {
  TEqualsSignList list;
  list.Append("Units=Decimal");
  list.Append("units=Fractions");
  list.Append("no equals sign");
  list.Append("Name=a=b");
  EXPECT_EQ(list.Value("UNITS"), "Decimal");
  EXPECT_EQ(list.Value("Name"), "a=b");
  EXPECT_EQ(list.Value("no equals sign"), "");
  EXPECT_EQ(list.Value("Missing"), "");

  list.SetValue("Units", "x");
  list.SetValue("NewKey", "");
  list.SetValue("NAME", "c");
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"Units=x", "units=Fractions", "no equals sign",
                                                    "NAME=c", "NewKey="}));
}

// SetCommaText replaces all lines. Commas and unquoted blanks split fields and outer blanks are
// trimmed. Double quotes keep commas and blanks, with a doubled quote giving one quote, and an
// empty field between commas becomes an empty line.
TEST(EqualsSignListTest, CommaText) {
  struct Case {
    const char *Text;
    std::vector<std::string> Lines;
  };
  const Case cases[] = {
      {"A=1,B=2", {"A=1", "B=2"}},
      {"", {}},
      {"  A=1 , B=2  ", {"A=1", "B=2"}},
      {"A=1 B=2", {"A=1", "B=2"}},
      {"\"A=one, two\",\"B=say \"\"hi\"\"\"", {"A=one, two", "B=say \"hi\""}},
      {"A=1,,B=2", {"A=1", "", "B=2"}},
      {"Name=Lacquer\xC2\xB2,B=2", {"Name=Lacquer\xC2\xB2", "B=2"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Text);
    TEqualsSignList list;
    list.Append("dropped");
    list.SetCommaText(c.Text);
    EXPECT_EQ(list.Lines(), c.Lines);
  }
}

// UnescapeSpaces matches |SPACE| only in upper case.
TEST(EscapesTest, SpacesAndUnderscores) {
  EXPECT_EQ(EscapeSpaces("5 Piece  Shaker "), "5|SPACE|Piece|SPACE||SPACE|Shaker|SPACE|");
  EXPECT_EQ(UnescapeSpaces("5|SPACE|Piece|SPACE||SPACE|Shaker|SPACE|"), "5 Piece  Shaker ");
  EXPECT_EQ(UnescapeSpaces("a|space|b"), "a|space|b");
  EXPECT_EQ(BasicTypeToValue("5 Piece Mitre"), "5_Piece_Mitre");
  EXPECT_EQ(BasicTypeToLabel("5_Piece_Mitre"), "5 Piece Mitre");
}

} // namespace
