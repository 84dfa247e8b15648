/*
 * Checks that the shop part list, written as CSV, reads back as the same parts, and that bad input
 * is refused with a message naming the file and the line. PartListCsv renders parts through the
 * grid the window shows and turns that grid into CSV. ExpectSameParts then compares the parsed
 * parts with the written ones, field by field. The round trip runs in fractions and in decimals,
 * alone and with the take-off grid appended. A hand-written file without a Doors column is also
 * read from disk.
 */
#include "output/UCsvExport.h"
#include "platform/UErrors.h"
#include "shop/UShopPartsCsv.h"
#include "shop/UTakeOff.h"
#include "tests/shop/ShopFixture.h"

namespace {

std::string PartListCsv(const std::vector<TShopPart> &parts, std::optional<Units> units) {
  // Going through the display grid means the CSV carries the texts as shown, fractions included,
  // not the raw numbers.
  TStringGrid grid;
  BuildShopPartListGrid(grid);
  FillShopPartList(grid, parts, units);
  return GridToCsv(grid);
}

void ExpectSameParts(const std::vector<TShopPart> &read, const std::vector<TShopPart> &written) {
  ASSERT_EQ(read.size(), written.size());
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].Kind, written[i].Kind) << i;
    // Width and Length are compared exactly: the texts of either units must parse back to the very
    // same doubles.
    EXPECT_EQ(read[i].Width, written[i].Width) << i;
    EXPECT_EQ(read[i].Length, written[i].Length) << i;
    EXPECT_EQ(read[i].Count, written[i].Count) << i;
    EXPECT_EQ(read[i].Doors, written[i].Doors) << i;
  }
}

} // namespace

TEST_F(ShopFixture, ThePartListReadsBackFromItsCsvInBothUnits) {
  Door(1, "20", "30", Shaker);
  // Mixes a fraction width, a decimal height, glass and one added rail, so sizes of both forms and
  // several part kinds pass through the text.
  Door(2, "15 5/16", "30.1", Shaker, "Glass", "1");
  Door(3, "20", "30", "Across");
  for (const auto units : {Units::Fractions, Units::Decimal}) {
    const TShopPartList list = Calculate(units);
    ASSERT_EQ(list.Errors, "");
    const std::string csv = PartListCsv(list.Parts, units);
    ExpectSameParts(ParseShopPartsCsv(csv, "parts.csv"), list.Parts);

    // The window's export: the take-off below the part list, after an empty line.
    TStringGrid takeOff;
    BuildTakeOffGrid(takeOff);
    FillTakeOff(takeOff, MakeTakeOff(list.Parts, TStock(), 0), TStock(), units);
    // The parts must read back unchanged, so the take-off rows after the blank line are not taken
    // as parts.
    ExpectSameParts(ParseShopPartsCsv(csv + "\r\n" + GridToCsv(takeOff), "shop.csv"), list.Parts);
  }
  const std::string file = (Folder / "parts.csv").string();
  // Four columns, bare \n line ends and a decimal length: the Doors column may be left out, and
  // the part then names no doors.
  WriteFileAtomic(file, "Part,Width,Length,Count\nRail,2 1/4,16.5,3\n");
  const auto read = ReadShopPartsCsv(file);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].Length, 16.5);
  EXPECT_TRUE(read[0].Doors.empty());
}

TEST(ShopPartsCsv, AMalformedLineIsRefusedWithItsLineNumber) {
  const std::string header = "Part,Width,Length,Count,Doors\r\n";
  const std::string good = "Stile,\"2 1/4\",30,2,\"1, 3\"\r\n";
  const struct {
    std::string Text;
    std::string Message;
  } cases[] = {
      {"", "f.csv, line 1: the header is not \"Part,Width,Length,Count,Doors\"."},
      {"#,Top Rail\r\n1,x\r\n",
       "f.csv, line 1: the header is not \"Part,Width,Length,Count,Doors\"."},
      {header + good + "Stile,2,30,2\r\n", "f.csv, line 3: the line has 4 fields, the header 5."},
      {header + good + good + "Shelf,2,30,2,\r\n",
       "f.csv, line 4: the part \"Shelf\" is none of Stile, Rail, Added Rail, Added Stile, "
       "Panel, Glass."},
      {header + "Rail,2a,30,2,\r\n", "f.csv, line 2: the width \"2a\" is not a measurement."},
      {header + "Rail,2,,2,\r\n", "f.csv, line 2: the length \"\" is not a measurement."},
      {header + "Rail,2,3/3,2,\r\n", "f.csv, line 2: the length \"3/3\" is not a measurement."},
      {header + "Rail,2,30,0,\r\n",
       "f.csv, line 2: the count \"0\" is not a whole number above 0."},
      {header + "Rail,2,30,2.5,\r\n",
       "f.csv, line 2: the count \"2.5\" is not a whole number above 0."},
      {header + "Rail,2,30,2,\"1, x\"\r\n",
       "f.csv, line 2: the door \"x\" is not a door list line number."},
      {header + "Rail,\"2,30,2,\r\n", "f.csv, line 2: a quoted field is not closed properly."},
      // A NUL is shown, and what follows it too.
      {header + "Stile,2,30" + std::string(1, '\0') + ",1,\r\n",
       "f.csv, line 2: the length \"30\\0\" is not a measurement."},
  };
  for (const auto &c : cases) {
    try {
      ParseShopPartsCsv(c.Text, "f.csv");
      ADD_FAILURE() << "accepted: " << c.Text;
    } catch (const EDocumentError &error) {
      EXPECT_EQ(std::string(error.what()), c.Message);
    }
  }
  // An unreadable path throws EFileError, a kind of error apart from the EDocumentError given for
  // bad content.
  EXPECT_THROW(ReadShopPartsCsv("/no/such/folder/parts.csv"), EFileError);
}
