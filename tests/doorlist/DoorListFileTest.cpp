/*
 * Tests writing a door list grid to its XML-style text and reading it back, against fixture files
 * in the test data folder and files in a per-test temporary folder. Writing is checked byte for
 * byte against a fixture and by round trips through a grid built with BuildDoorGrid. Reading is
 * checked for what it keeps, skips or refuses: cells out of range, duplicate entries, malformed or
 * badly encoded documents, entity loops, expansion growth and impossible cell counts. Each refused
 * read must throw EDocumentError naming the reason and leave every cell as it was. LoadDoorList
 * wraps the reader, shows a message for a missing file and returns whether it loaded.
 */
#include "doorlist/UDoorListFile.h"
#include "doorlist/UDoorListGrid.h"
#include "platform/UErrors.h"
#include "platform/UFiles.h"
#include "tests/support/FakeDialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Fixture(const std::string &name) {
  // CORVANTA_TEST_DATA is a string macro joined to the literal at compile time.
  return std::string(CORVANTA_TEST_DATA "/doorlist/") + name;
}

class DoorListFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Each test starts from a grid in the door list's shape.
    BuildDoorGrid(Grid);
    Folder = fs::temp_directory_path() /
             ("corvanta-doorlist-" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(Folder);
    fs::create_directories(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }
  std::string Path(const std::string &name) const { return (Folder / name).string(); }

  // Every cell of the grid, to see what a read changed.
  std::vector<std::string> AllCells(const TStringGrid &grid) const {
    std::vector<std::string> cells;
    for (int c = 0; c < grid.ColCount(); ++c)
      for (int r = 0; r < grid.RowCount(); ++r)
        cells.push_back(grid.Cell(c, r));
    return cells;
  }

  // The cells where two grids of the door list's shape differ, as "column,row: a | b".
  std::vector<std::string> Differences(const std::vector<std::string> &a,
                                       const std::vector<std::string> &b) const {
    std::vector<std::string> out;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
      if (a[i] != b[i])
        out.push_back(std::to_string(i / 201) + "," + std::to_string(i % 201) + ": " + a[i] +
                      " | " + b[i]);
    if (a.size() != b.size())
      out.push_back("sizes differ");
    return out;
  }

  TStringGrid Grid;
  fs::path Folder;
};

} // namespace

TEST_F(DoorListFileTest, EmptyListIsWrittenByteForByte) {
  // An empty grid must give exactly the fixture's bytes.
  SaveDoorListFile(Grid, Path("empty.doorlist"));
  EXPECT_EQ(ReadWholeFile(Path("empty.doorlist")), ReadWholeFile(Fixture("empty.doorlist")));
}

TEST_F(DoorListFileTest, OnlyQuoteAmpersandAndLessThanAreEscaped) {
  TStringGrid grid(2, 2);
  // Only '"', '&' and '<' are escaped; '>' and the tab are written raw. The expected block also
  // shows that only filled cells are written, counted in cellcount and numbered from cell1.
  grid.SetCell(1, 1, "1\"&<>\t2");
  const std::string text = DoorListFileText(grid);
  EXPECT_NE(text.find("      <cells cellcount=\"1\">\r\n"
                      "        <cell1 column=\"1\" row=\"1\" text=\"1&quot;&amp;&lt;>\t2\"/>\r\n"
                      "      </cells>\r\n"),
            std::string::npos)
      << text;
}

TEST_F(DoorListFileTest, TextsSurviveSaveAndReload) {
  // The texts cover escapes, non-ASCII UTF-8, tabs, each kind of line break and the header cell,
  // and every one must come back unchanged.
  const std::vector<std::pair<std::pair<int, int>, std::string>> texts = {
      {{1, 1}, "12 3/16"},
      {{3, 1}, "Tom & Jerry's \"best\" <door>"},
      {{4, 1}, "Eiche natur \xE2\x80\x93 \xC3\x84\xC3\xB6\xC3\xBC"},
      {{1, 7}, "tab\there"},
      {{2, 7}, "two\r\nlines\nand\rthree"},
      {{5, 7}, "Glass"},
      {{0, 0}, "No."},
  };
  for (const auto &[cell, text] : texts)
    Grid.SetCell(cell.first, cell.second, text);
  SaveDoorListFile(Grid, Path("round.doorlist"));

  TStringGrid reloaded;
  BuildDoorGrid(reloaded);
  LoadDoorListFile(reloaded, Path("round.doorlist"));
  EXPECT_EQ(Differences(AllCells(reloaded), AllCells(Grid)), std::vector<std::string>{});
}

TEST_F(DoorListFileTest, ReaderFollowsTheReadingRules) {
  struct TCase {
    const char *File;
    std::map<std::pair<int, int>, std::string> Changed; // (column, row) -> text
  };
  const std::vector<TCase> cases = {
      // Row 250, column 9, column -1 and a column that is no number are skipped.
      {"out_of_range.doorlist", {{{1, 1}, "10"}, {{2, 1}, "20 1/2"}, {{7, 200}, "3"}}},
      {"content_upper.doorlist", {{{1, 3}, "5"}}},
      {"content_yes.doorlist", {}},
      // The lower number wins; an entry beyond cellcount is not read.
      {"duplicates.doorlist", {{{3, 1}, "First"}}},
      {"lenient.doorlist",
       {{{0, 0}, "No."},
        {{0, 1}, "One"},
        {{3, 1}, "A<B"},
        {{4, 1}, "a\tb"},
        {{1, 2}, "x\r\ny"},
        {{2, 2},
         "c\x01"
         "d"},
        {{3, 2}, "<&\"\t"}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.File);
    TStringGrid grid;
    BuildDoorGrid(grid);
    // The marker cell must still be there after each read.
    grid.SetCell(6, 5, "kept"); // reading never empties a cell it does not name
    auto expected = AllCells(grid);
    for (const auto &[cell, text] : c.Changed)
      expected[static_cast<size_t>(cell.first * grid.RowCount() + cell.second)] = text;
    LoadDoorListFile(grid, Fixture(c.File));
    EXPECT_EQ(Differences(AllCells(grid), expected), std::vector<std::string>{});
  }
}

TEST_F(DoorListFileTest, MalformedFilesAreRefusedWithoutChangingACell) {
  const std::vector<std::pair<const char *, const char *>> cases = {
      {"version_minus_one.doorlist", "Not a valid grid file"},
      {"version_abc.doorlist", "Not a valid grid file"},
      {"version_missing.doorlist", "Not a valid grid file"},
      {"wrong_root.doorlist", "CONFIG"},
      {"truncated.doorlist", "truncated.doorlist"},
  };
  for (const auto &[file, message] : cases) {
    SCOPED_TRACE(file);
    // Cell (1,1) is filled first, so a refusal that cleared it would show up as a difference.
    Grid.SetCell(1, 1, "10");
    const auto before = AllCells(Grid);
    try {
      LoadDoorListFile(Grid, Fixture(file));
      ADD_FAILURE() << "no error";
    } catch (const EDocumentError &e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
    EXPECT_EQ(Differences(AllCells(Grid), before), std::vector<std::string>{});
  }
  // A missing file throws EFileError, not EDocumentError.
  EXPECT_THROW(LoadDoorListFile(Grid, Path("missing.doorlist")), EFileError);
}

// What XML does not allow is refused, naming the line where it can; what is well-formed
// in another encoding, or with an internal entity, is read as XML reads it.
TEST_F(DoorListFileTest, OnlyWellFormedDocumentsAreReadAndInAnyDeclaredEncoding) {
  const std::vector<std::pair<const char *, const char *>> refused = {
      {"amp-unescaped", "\"&\" begins no reference (write \"&amp;\" for it) on line 10"},
      {"charref-nul", "\"&#0;\" names no character on line 10"},
      {"undefined-entity", "\"&nbsp;\" is not declared on line 10"},
      {"invalid-utf8", "not UTF-8 text on line 10"},
      {"declaration-not-first", "declaration is not at the very start"},
      {"duplicate-attribute", "\"column\" is given twice on line 10"},
      {"text-after-root", "text follows the root element on line 13"},
      {"two-roots", "more than one root element"},
  };
  for (const auto &[name, message] : refused) {
    SCOPED_TRACE(name);
    Grid.SetCell(1, 1, "10");
    const auto before = AllCells(Grid);
    try {
      LoadDoorListFile(Grid, Fixture(std::string("cases/") + name + ".doorlist"));
      ADD_FAILURE() << "no error";
    } catch (const EDocumentError &e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
      // Each refusal message also carries the fixture name, which is passed as the document's
      // name.
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
    EXPECT_EQ(Differences(AllCells(Grid), before), std::vector<std::string>{});
  }

  const std::vector<std::pair<const char *, const char *>> read = {
      {"latin1-declared-wellformed", "caf\xC3\xA9"}, // converted, not passed through raw
      {"internal-entity-wellformed", "Wax"},
  };
  for (const auto &[name, finish] : read) {
    SCOPED_TRACE(name);
    TStringGrid grid;
    BuildDoorGrid(grid);
    LoadDoorListFile(grid, Fixture(std::string("cases/") + name + ".doorlist"));
    EXPECT_EQ(grid.Cell(4, 1), finish);
    EXPECT_EQ(grid.Cell(3, 1), "S");
  }
  TStringGrid utf16;
  BuildDoorGrid(utf16);
  LoadDoorListFile(utf16, Fixture("cases/utf16-wellformed.doorlist"));
  EXPECT_EQ(utf16.RowTexts(1, 1, 3), (std::vector<std::string>{"20", "30", "S"}));

  // The program's own bytes stay readable: "<", tabs, line breaks and control
  // characters in its attribute texts, and an entity that expands into another.
  TStringGrid own;
  BuildDoorGrid(own);
  own.SetCell(4, 1, "<a>\t\r\n\x01 & \"b\" \xC3\xA9");
  TStringGrid back;
  BuildDoorGrid(back);
  // The third argument names the text in any error message. The program's own output must read
  // back into the same cells.
  ReadDoorListText(back, DoorListFileText(own), "own");
  EXPECT_EQ(Differences(AllCells(back), AllCells(own)), std::vector<std::string>{});

  // An entity that names itself, or grows without end, is refused, not followed.
  const std::string loop = "<?xml version=\"1.0\"?><!DOCTYPE CONFIG [<!ENTITY a \"&a;\">]>"
                           "<CONFIG><grid version=\"3\"><x t=\"&a;\"/></grid></CONFIG>";
  EXPECT_THROW(ReadDoorListText(Grid, loop, "loop"), EDocumentError);
  // l0 has 10 characters and each of l1 to l7 holds ten references to the level below, so l7 would
  // expand to 10^8 characters. It is refused instead.
  std::string laughs = "<!DOCTYPE CONFIG [<!ENTITY l0 \"0123456789\">";
  for (int i = 1; i < 8; ++i) {
    laughs += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k)
      laughs += "&l" + std::to_string(i - 1) + ";";
    laughs += "\">";
  }
  laughs += "]><CONFIG><grid version=\"3\"><x t=\"&l7;\"/></grid></CONFIG>";
  EXPECT_THROW(ReadDoorListText(Grid, laughs, "laughs"), EDocumentError);
}

// A cell count too large to read is refused like a bad version, not read as no cells.
TEST_F(DoorListFileTest, ACellCountTooLargeToReadIsRefused) {
  // Both counts lie outside the 64-bit range. They give the same message as a bad version, and no
  // cell is filled.
  for (const char *count : {"18446744073709551616", "-99999999999999999999"}) {
    const std::string text =
        std::string("<CONFIG><grid version=\"3\"><saveoptions content=\"true\"/><content>"
                    "<cells cellcount=\"") +
        count + "\"><cell1 column=\"1\" row=\"1\" text=\"a\"/></cells></content></grid></CONFIG>";
    try {
      ReadDoorListText(Grid, text, "count");
      ADD_FAILURE() << count;
    } catch (const EDocumentError &e) {
      EXPECT_EQ(std::string(e.what()), "Not a valid grid file");
    }
    EXPECT_EQ(Grid.Cell(1, 1), "");
  }
}

TEST_F(DoorListFileTest, WildCellCountReadsOnlyTheEntriesThere) {
  // The count is the largest signed 64-bit value. Only the entry named cell1 is read; "cell01" is
  // not read as a numbered entry, so row 2 stays empty.
  const std::string text = "<CONFIG><grid version=\"3\"><saveoptions content=\"true\"/><content>"
                           "<cells cellcount=\"9223372036854775807\">"
                           "<cell1 column=\"1\" row=\"1\" text=\"a\"/>"
                           "<cell01 column=\"1\" row=\"2\" text=\"b\"/>"
                           "</cells></content></grid></CONFIG>";
  ReadDoorListText(Grid, text, "wild");
  EXPECT_EQ(Grid.Cell(1, 1), "a");
  EXPECT_EQ(Grid.Cell(1, 2), "");
}

TEST_F(DoorListFileTest, LoadDoorListReportsAMissingFile) {
  TFakeDialogs dialogs;
  const std::string missing = Path("gone.doorlist");
  // A missing file gives false and one message with its full path, and throws nothing.
  EXPECT_FALSE(LoadDoorList(Grid, missing, dialogs));
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"Missing file: " + missing});

  Grid.SetCell(1, 4, "33");
  // The save, the clearing of the cell and the reload show LoadDoorList reading the value back and
  // returning true.
  SaveDoorListFile(Grid, Path("there.doorlist"));
  Grid.SetCell(1, 4, "");
  EXPECT_TRUE(LoadDoorList(Grid, Path("there.doorlist"), dialogs));
  EXPECT_EQ(Grid.Cell(1, 4), "33");
}
