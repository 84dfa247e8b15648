/*
 * Tests the import of a door order from delimited text into the door-list grid. ReadDoorOrder
 * parses the file's bytes into TImportedLine records, checking them against a TDoorListImportRules
 * that lists the known styles and finishes. Helpers handle header matching, text encoding, size
 * normalising and glass cells. ImportDoorList then writes the lines after the last used line of a
 * grid made by BuildDoorGrid. It returns whether anything was imported, the first line and the
 * line count, and a message. A refused import must leave every cell as it was, which the tests
 * prove by comparing AllCells snapshots taken before and after.
 */
#include "doorlist/UDoorListGrid.h"
#include "doorlist/UDoorListImport.h"
#include "measure/UMeasure.h"
#include "output/UCsvExport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Only these two styles and two finishes are known; other names are still imported but are listed
// in the result message.
const TDoorListImportRules Rules{true, {"Shaker", "Raised Panel"}, {"Oak Stain", "Paint, White"}};

// The defaults match an untouched line, empty texts and " " for an unticked Glass box, so each
// expectation spells out only the fields it sets.
TImportedLine Door(std::string width, std::string height, std::string style = "",
                   std::string finish = "", std::string glass = " ", std::string rails = "",
                   std::string stiles = "") {
  return {width, height, style, finish, glass, rails, stiles};
}

// Parses without a grid and fails the calling test if ReadDoorOrder reports any error, so callers
// can compare the lines directly.
std::vector<TImportedLine> LinesOf(const std::string &csv,
                                   const TDoorListImportRules &rules = Rules) {
  const TDoorOrder order = ReadDoorOrder(csv, rules, "order.csv");
  EXPECT_EQ(order.Error, "");
  return order.Lines;
}

// A snapshot of every cell, headers and line numbers included, used to show that a refused import
// changed nothing.
std::vector<std::vector<std::string>> AllCells(const TStringGrid &grid) {
  std::vector<std::vector<std::string>> cells;
  for (int r = 0; r < grid.RowCount(); ++r)
    cells.push_back(grid.RowTexts(r, 0, grid.ColCount() - 1));
  return cells;
}

// An order of n doors "10 x 20" under the short headers.
std::string OrderOf(int doors, const std::string &quantity = "1") {
  // Uses CRLF line ends and the short headers W and H; the quantity lets one row stand for many
  // copies without a long file.
  std::string csv = "W,H,Style,Qty\r\n";
  for (int i = 0; i < doors; ++i)
    csv += "10,20,Shaker," + quantity + "\r\n";
  return csv;
}

} // namespace

TEST(DoorListImport, EveryHeaderAliasFindsItsColumnWithCaseAndBlanksIgnored) {
  const struct {
    const char *Header;
    int Column;
  } cases[] = {
      {"Width", DoorListWidthCol},
      {"W", DoorListWidthCol},
      {" width ", DoorListWidthCol},
      {"Height", DoorListHeightCol},
      {"h", DoorListHeightCol},
      {"Door Type", DoorListDoorTypeCol},
      {"DOORTYPE", DoorListDoorTypeCol},
      {"Style", DoorListDoorTypeCol},
      {"Finish Type", DoorListFinishCol},
      {"finish", DoorListFinishCol},
      {"Glass", DoorListGlassCol},
      {"Add Rails", DoorListAddRailsCol},
      {"add  rails", DoorListAddRailsCol},
      {"Add Stiles", DoorListAddStilesCol},
      {"AddStiles", DoorListAddStilesCol},
  };
  // Matching ignores case and spaces, both inside and around the text, so " width ", "add  rails",
  // "DOORTYPE" and "AddStiles" all match.
  for (const auto &c : cases)
    EXPECT_EQ(DoorListColumnOfHeader(c.Header), c.Column) << c.Header;
  // Headers that name no door-list column give nullopt; "Qty" is no grid column and is recognised
  // only by IsQuantityHeader.
  for (const char *other : {"#", "Notes", "Wide", "Qty", ""})
    EXPECT_EQ(DoorListColumnOfHeader(other), std::nullopt) << other;
  for (const char *quantity : {"Qty", "QUANTITY", "Count", " q t y "})
    EXPECT_TRUE(IsQuantityHeader(quantity)) << quantity;
  EXPECT_FALSE(IsQuantityHeader("Number"));
}

TEST(DoorListImport, ColumnsAreTakenByHeaderInAnyOrderAndOtherColumnsAreLeftOut) {
  // A shop's sheet: its own columns, a title above the header, the short names.
  const std::string csv = "Smith Kitchen,,,,,,,\n"
                          "Room,Qty,Style,H,W,Finish,Add Stiles,Glass,Add Rails\n"
                          "Kitchen,1,Shaker,30,15,Oak Stain,1,yes,2\n";
  // The header row is found below a title row, and columns are mapped by header whatever their
  // order. Room and Qty do not reach the grid, and "yes" becomes the program's own "Glass" text.
  EXPECT_EQ(LinesOf(csv),
            std::vector<TImportedLine>{Door("15", "30", "Shaker", "Oak Stain", "Glass", "2", "1")});
  // The door list's own export headers.
  EXPECT_EQ(LinesOf("Width,Height,\"Door Type\",\"Finish Type\",Glass,\"Add Rails\",\"Add "
                    "Stiles\"\r\n12,24,Raised Panel,,Glass,,1\r\n"),
            std::vector<TImportedLine>{Door("12", "24", "Raised Panel", "", "Glass", "", "1")});
}

TEST(DoorListImport, CommaSemicolonAndTabSeparatedFilesReadAlike) {
  const std::vector<TImportedLine> expected = {
      Door("15 3/4", "30", "Shaker", "Paint, White", "Glass"),
      Door("12", "24 1/2", "Raised Panel", "", " ", "", "2")};
  // The same order with three separators and three kinds of line end: CRLF, LF, and a lone CR with
  // no final break. A quoted comma in the CSV, and an unquoted comma in the semicolon and tab
  // files, both stay inside the field. An empty Glass field gives " ".
  const char *files[] = {
      "W,H,Style,Finish,Glass,Add Stiles\r\n15 3/4,30,Shaker,\"Paint, White\",x,\r\n"
      "12,24 1/2,Raised Panel,,,2\r\n",
      "W;H;Style;Finish;Glass;Add Stiles\n15 3/4;30;Shaker;Paint, White;x;\n"
      "12;24 1/2;\"Raised Panel\";;;2\n",
      "W\tH\tStyle\tFinish\tGlass\tAdd Stiles\r15 3/4\t30\tShaker\tPaint, White\tx\t\r"
      "12\t24 1/2\tRaised Panel\t\t\t2",
  };
  for (const char *file : files)
    EXPECT_EQ(LinesOf(file), expected) << file;
}

TEST(DoorListImport, QuotedFieldsKeepSeparatorsQuotesAndLineBreaks) {
  TDoorListImportRules rules = Rules;
  rules.DoorStyles.push_back("Cathedral \"Arch\"");
  rules.DoorStyles.push_back("Two\nLines");
  // Inside quotes, a doubled quote becomes one quote and a line break stays in the field instead
  // of starting a row. Both styles are added to the rules so that neither is reported.
  EXPECT_EQ(LinesOf("W,H,Style\n10,20,\"Cathedral \"\"Arch\"\"\"\n10,20,\"Two\nLines\"\n", rules),
            (std::vector<TImportedLine>{Door("10", "20", "Cathedral \"Arch\""),
                                        Door("10", "20", "Two\nLines")}));
}

TEST(DoorListImport, Utf8WithOrWithoutByteOrderMarkUtf16AndWindows1252ReadAsUtf8) {
  const TDoorListImportRules rules{true, {"Café"}, {"Öl"}};
  const std::vector<TImportedLine> expected = {Door("15 3/4", "20", "Café", "Öl")};
  const std::string utf8 = "W;H;Style;Finish\n15 3/4;20;Café;Öl\n";
  // Builds UTF-16 by hand, low byte first for each code unit, behind a byte-order mark.
  std::string utf16 = "\xFF\xFE";
  for (const char16_t c : std::u16string(u"W;H;Style;Finish\n15 3/4;20;Café;Öl\n")) {
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  const struct {
    const char *Name;
    std::string Bytes;
  } cases[] = {
      {"UTF-8", utf8},
      {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + utf8},
      {"UTF-16 with byte-order mark", utf16},
      {"Windows-1252", "W;H;Style;Finish\n15 3/4;20;Caf\xE9;\xD6l\n"},
      {"Windows-1252 behind a UTF-8 mark",
       "\xEF\xBB\xBFW;H;Style;Finish\n15 3/4;20;Caf\xE9;\xD6l\n"},
  };
  // Every encoding, including Windows-1252 bytes behind a UTF-8 mark, must give the same lines as
  // the plain UTF-8 file.
  for (const auto &c : cases)
    EXPECT_EQ(LinesOf(c.Bytes, rules), expected) << c.Name;
  // Windows-1252's own characters between 0x80 and 0x9F, and its fraction characters.
  EXPECT_EQ(ImportTextToUtf8("\x93Oak\x94 \x80 15\xBE"),
            "\xE2\x80\x9COak\xE2\x80\x9D \xE2\x82\xAC 15\xC2\xBE");
  // A fraction character after a whole number is read as a size, so the cell gets "15 3/4".
  EXPECT_EQ(LinesOf("W;H\n15\xBE;20\n"), std::vector<TImportedLine>{Door("15 3/4", "20")});
}

TEST(DoorListImport, SizesAreWrittenInTheCurrentUnits) {
  // The smallest fraction is global state, so this test sets it itself; in the cases, 3/64 is
  // finer than 1/32 and still stays as typed.
  SetSmallestFraction(32);
  const struct {
    const char *Typed;
    const char *Fractions;
    const char *Decimal;
  } cases[] = {
      {"15 3/4", "15 3/4", "15.75"},
      {"15-3/4", "15 3/4", "15.75"},
      {"15 3/4\"", "15 3/4", "15.75"},
      {"15.75", "15 3/4", "15.75"},
      {"15 - 3/4 in", "15 3/4", "15.75"},
      {"15\xC2\xBE", "15 3/4", "15.75"},
      {" 15.750 ", "15 3/4", "15.75"},
      {"15", "15", "15"},
      {"15\"", "15", "15"},
      {".5", "1/2", "0.5"},
      {"3/4", "3/4", "0.75"},
      {"15 1/3", "15 1/3", "15.3333333333333"}, // no power of two: stays a fraction
      {"15 3/64", "15 3/64", "15.046875"},      // finer than the smallest fraction
      {"15 4/8", "15 1/2", "15.5"},
      {"10.2", "10.2", "10.2"},
      {"10.015625", "10.015625", "10.015625"}, // a decimal stays one, not rounded
  };
  for (const auto &c : cases) {
    // The second argument picks fraction output (true) or decimal output (false). For example,
    // "15.75" gives "15 3/4" and "15.75", while "10.2" is no power-of-two fraction and stays
    // "10.2" either way.
    EXPECT_EQ(NormaliseImportedSize(c.Typed, true), std::string(c.Fractions)) << c.Typed;
    EXPECT_EQ(NormaliseImportedSize(c.Typed, false), std::string(c.Decimal)) << c.Typed;
  }
  // Refused as sizes: fractions of one or more ("15 5/4", "7/4"), a missing space that makes one
  // fraction ("153/4"), negatives, a zero denominator, a decimal mixed with a fraction, and
  // trailing units or letters.
  for (const char *noSize : {"", "abc", "15 5/4", "153/4", "7/4", "-15", "15 3/0", "15.5 1/4",
                             "1/2/3", "15 3/4 ft", "12a"})
    EXPECT_EQ(NormaliseImportedSize(noSize, true), std::nullopt) << noSize;
}

TEST(DoorListImport, TextsThatAreNoSizeAreImportedAsTyped) {
  // A text that is no size is still imported unchanged, and ReadDoorOrder reports no error for it.
  EXPECT_EQ(LinesOf("W,H\n15 5/4,about 30\n"),
            std::vector<TImportedLine>{Door("15 5/4", "about 30")});
}

TEST(DoorListImport, GlassTakesYesNoAndTheProgramsOwnTexts) {
  for (const char *yes : {"yes", "Yes", "Y", "x", "X", "1", "true", "TRUE", "Glass"})
    EXPECT_EQ(ImportedGlassCell(yes), "Glass") << yes;
  for (const char *no : {"no", "N", "0", "false", "", " "})
    EXPECT_EQ(ImportedGlassCell(no), " ") << no;
  EXPECT_EQ(ImportedGlassCell("maybe"), std::nullopt);

  TStringGrid grid;
  BuildDoorGrid(grid);
  // An unreadable glass text does not refuse the order: the box stays unticked and the line is
  // named in the message.
  const TDoorListImport result =
      ImportDoorList(grid, "W,H,Glass\n10,20,maybe\n", Rules, "order.csv");
  EXPECT_TRUE(result.Imported);
  EXPECT_EQ(grid.Cell(DoorListGlassCol, 1), " ");
  EXPECT_EQ(result.Message, "The order was imported into line 1; please check these lines:\r\n"
                            "Line 1: glass \"maybe\" read as no glass");
}

TEST(DoorListImport, AQuantityGivesThatManyLines) {
  // A quantity of 3 gives three lines, an empty quantity gives one and 0 gives none, all in file
  // order.
  EXPECT_EQ(LinesOf("W,H,Qty\n10,20,3\n11,21,\n12,22,0\n13,23,1\n"),
            (std::vector<TImportedLine>{Door("10", "20"), Door("10", "20"), Door("10", "20"),
                                        Door("11", "21"), Door("13", "23")}));
  // Blank rows of a sheet are no doors.
  EXPECT_EQ(LinesOf("W,H,Count\n\n10,20,2\n,,\n"),
            (std::vector<TImportedLine>{Door("10", "20"), Door("10", "20")}));
}

TEST(DoorListImport, QuantitiesThatAreNoWholeNumbersRefuseTheOrder) {
  TStringGrid grid;
  BuildDoorGrid(grid);
  const auto before = AllCells(grid);
  const TDoorListImport result = ImportDoorList(
      grid, "Notes\nW,H,Qty\n10,20,two\n10,20,2\n10,20,-1\n", Rules, "/orders/smith.csv");
  EXPECT_FALSE(result.Imported);
  EXPECT_EQ(result.Message, "These quantities in the file \"/orders/smith.csv\" are not whole "
                            "numbers. Nothing was imported.\r\nLine 3: \"two\"\r\nLine 5: \"-1\"");
  EXPECT_EQ(AllCells(grid), before);
}

// A flood of bad quantities names the first ones and counts the rest; a NUL in a
// quantity is shown escaped and the message goes on past it.
TEST(DoorListImport, TheRefusalOfBadQuantitiesIsBoundedAndShowsANul) {
  // The NUL lies inside the first quantity, so the message shows it as "1\0x".
  std::string csv = "W,H,Qty\n10,20,1";
  csv += '\0';
  csv += "x\n";
  for (int i = 0; i < 200000; ++i)
    csv += "15,20,abc\n";
  TStringGrid grid;
  BuildDoorGrid(grid);
  const TDoorListImport result = ImportDoorList(grid, csv, Rules, "flood.csv");
  EXPECT_FALSE(result.Imported);
  std::string expected = "These quantities in the file \"flood.csv\" are not whole numbers. "
                         "Nothing was imported.\r\nLine 2: \"1\\0x\"";
  for (int line = 3; line <= MaxListedBadQuantities + 1; ++line)
    expected += "\r\nLine " + std::to_string(line) + ": \"abc\"";
  expected += "\r\nand " + std::to_string(200001 - MaxListedBadQuantities) + " more";
  EXPECT_EQ(result.Message, expected);
}

TEST(DoorListImport, FilesWithoutSizeColumnsOrDoorsAreRefused) {
  const struct {
    const char *Csv;
    const char *Message;
  } cases[] = {
      {"Style,Finish\nShaker,Oak Stain\n",
       "The file \"order.csv\" has no \"Width\" and \"Height\" columns. Nothing was imported."},
      {"W,Style\n10,Shaker\n",
       "The file \"order.csv\" has no \"Width\" and \"Height\" columns. Nothing was imported."},
      {"", "The file \"order.csv\" has no \"Width\" and \"Height\" columns. Nothing was imported."},
      {"W,H,Qty\n10,20,0\n,,\n", "The file \"order.csv\" holds no doors. Nothing was imported."},
  };
  for (const auto &c : cases) {
    TStringGrid grid;
    BuildDoorGrid(grid);
    const auto before = AllCells(grid);
    const TDoorListImport result = ImportDoorList(grid, c.Csv, Rules, "order.csv");
    EXPECT_FALSE(result.Imported) << c.Csv;
    EXPECT_EQ(result.Message, c.Message);
    EXPECT_EQ(AllCells(grid), before);
  }
}

TEST(DoorListImport, TheOrderIsAppendedAfterTheLastUsedLine) {
  TStringGrid grid;
  BuildDoorGrid(grid);
  grid.SetRowTexts(2, 1, {"1", "2", "Shaker", "", " ", "", ""});
  grid.SetRowTexts(5, 1, {"", "", "", "", "Glass", "", ""}); // a ticked box alone is content
  const TDoorListImport result = ImportDoorList(grid, OrderOf(2), Rules, "order.csv");
  ASSERT_TRUE(result.Imported);
  EXPECT_EQ(result.FirstLine, 6);
  EXPECT_EQ(result.LineCount, 2);
  // An import with no unknown names and no unread glass gives an empty message.
  EXPECT_EQ(result.Message, "");
  for (int r : {6, 7})
    EXPECT_EQ(grid.RowTexts(r, 1, 7),
              (std::vector<std::string>{"10", "20", "Shaker", "", " ", "", ""}));
  EXPECT_FALSE(LineHasContent(grid, 3));
  EXPECT_FALSE(LineHasContent(grid, 8));
}

TEST(DoorListImport, AnOrderThatDoesNotFitIsRefusedWithNothingChanged) {
  TStringGrid grid;
  BuildDoorGrid(grid);
  for (int r = 1; r <= 150; ++r)
    grid.SetRowTexts(r, 1, {"1", "2", "Shaker", "", " ", "", ""});
  const auto before = AllCells(grid);
  // The quantities are totalled and compared with the free lines at once. Ten rows of
  // 9223372036854775807 still report that same number as the total, so the count stops at the
  // largest value.
  const struct {
    std::string Csv;
    const char *Message;
  } refused[] = {
      {OrderOf(51), "The order needs 51 lines, but only 50 lines are free after the last door "
                    "of the list. Nothing was imported."},
      {OrderOf(3, "1000000"), "The order needs 3000000 lines, but only 50 lines are free after "
                              "the last door of the list. Nothing was imported."},
      // Counted at once, never line by line, and never past the largest count.
      {OrderOf(1, "1000000000000000000"),
       "The order needs 1000000000000000000 lines, but only 50 lines are free after the last "
       "door of the list. Nothing was imported."},
      {OrderOf(10, "9223372036854775807"),
       "The order needs 9223372036854775807 lines, but only 50 lines are free after the last "
       "door of the list. Nothing was imported."},
  };
  for (const auto &c : refused) {
    const TDoorListImport result = ImportDoorList(grid, c.Csv, Rules, "order.csv");
    EXPECT_FALSE(result.Imported);
    EXPECT_EQ(result.Message, c.Message);
    EXPECT_EQ(AllCells(grid), before);
  }
  // Exactly the room left is enough, up to line 200.
  const TDoorListImport fits = ImportDoorList(grid, OrderOf(25, "2"), Rules, "order.csv");
  EXPECT_TRUE(fits.Imported);
  EXPECT_EQ(grid.Cell(DoorListWidthCol, 200), "10");
  // Then one more line is one too many.
  EXPECT_EQ(ImportDoorList(grid, OrderOf(1), Rules, "order.csv").Message,
            "The order needs 1 line, but only 0 lines are free after the last door of the list. "
            "Nothing was imported.");
}

TEST(DoorListImport, UnknownStylesAndFinishesAreImportedAsTypedAndListedByLine) {
  TStringGrid grid;
  BuildDoorGrid(grid);
  grid.SetRowTexts(1, 1, {"1", "2", "Shaker", "", " ", "", ""});
  const std::string csv = "W,H,Style,Finish,Qty\n"
                          "10,20,Shakr,Oak Stain,1\n"
                          "10,20,shaker,Walnut,3\n" // a known style in other case: its spelling
                          "10,20,Raised Panel,,1\n"
                          "10,20,Arch,Walnut,1\n";
  const TDoorListImport result = ImportDoorList(grid, csv, Rules, "order.csv");
  ASSERT_TRUE(result.Imported);
  // Unknown names go in as typed, but a known style in another case takes the known spelling and
  // is not reported.
  EXPECT_EQ(grid.RowTexts(2, 3, 4), (std::vector<std::string>{"Shakr", "Oak Stain"}));
  EXPECT_EQ(grid.RowTexts(3, 3, 4), (std::vector<std::string>{"Shaker", "Walnut"}));
  EXPECT_EQ(result.Message, "The order was imported into lines 2 to 7, but these door styles and "
                            "finishes are not known:\r\n"
                            "Line 2: door style \"Shakr\"\r\n"
                            "Lines 3 to 5: finish \"Walnut\"\r\n"
                            "Line 7: door style \"Arch\"\r\n"
                            "Line 7: finish \"Walnut\"");
}

TEST(DoorListImport, AListExportedAndImportedIntoAnEmptyListIsTheSameList) {
  SetSmallestFraction(32);
  TStringGrid list;
  BuildDoorGrid(list);
  // Sizes in every form the list accepts (read back as written, not normalised), an
  // unknown style, a finish with a comma, a quote, an empty line between doors and a
  // line with only a ticked box.
  list.SetRowTexts(1, 1, {"15 3/4", "30.5", "Shaker", "Paint, White", "Glass", "1", ""});
  list.SetRowTexts(2, 1, {"12.75", "3/4", "Old \"Style\"", "", " ", "", "10"});
  list.SetRowTexts(4, 1, {"", "", "", "", "Glass", "", ""});
  list.SetRowTexts(5, 1, {"15-3/4", "abc", "Raised Panel", "Oak Stain", " ", "2", "2"});
  TStringGrid imported;
  BuildDoorGrid(imported);
  const TDoorListImport result = ImportDoorList(imported, GridToCsv(list), Rules, "Door List.csv");
  EXPECT_TRUE(result.Imported);
  EXPECT_EQ(AllCells(imported), AllCells(list));
  EXPECT_EQ(result.Message, "The order was imported into lines 1 to 5, but these door styles and "
                            "finishes are not known:\r\nLine 2: door style \"Old \"Style\"\"");
}
