/*
 * Tests CSV export: how single fields are quoted, how a whole grid becomes CRLF lines with a
 * header from the column titles, how the three export-all file names are derived, and the two
 * export flows driven through fake dialogs. Tests that touch disk share a fixture whose folder
 * SetUp empties and recreates and TearDown removes. Each flow test checks which dialogs were shown
 * and in what order, and whether each file on disk holds the new CSV or its old contents.
 */
#include "doorlist/UDoorListGrid.h"
#include "output/UCsvExport.h"
#include "platform/UErrors.h"
#include "platform/UFiles.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/WriteFaults.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class CsvFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test's name both go into the folder name, so separate processes and
    // separate tests get separate folders.
    Folder = fs::temp_directory_path() /
             ("corvanta-csv-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left from an earlier run with the same process id and test name, so each
    // test starts from an empty folder.
    fs::remove_all(Folder);
    fs::create_directories(Folder);
  }
  void TearDown() override {
    // Owner permissions are added back first so remove_all can still enter and delete the folder
    // if a test left it with fewer permissions.
    fs::permissions(Folder, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(Folder);
  }
  std::string Path(const std::string &name) const { return (Folder / name).string(); }
  fs::path Folder;
};

// A small list whose row-0 texts differ from its titles, as the door list's do.
void MakeSmallGrid(TStringGrid &grid) {
  grid.SetColCount(3);
  grid.SetRowCount(3);
  grid.SetCell(0, 0, "#");
  grid.SetCell(1, 0, "Finish");
  grid.SetCell(2, 0, "Size");
  // Titles differ from the row-0 texts, so the expected header shows which of the two GridToCsv
  // reads. Row 2 stays empty.
  grid.Column(1).Title = "Finish Type";
  grid.Column(2).Title = "Size\xC2\xB2";
  grid.SetCell(0, 1, "1");
  grid.SetCell(1, 1, "Oak, natural");
  grid.SetCell(2, 1, "12 1/2");
}

} // namespace

TEST(CsvFieldTest, QuotesOnlyWhatASpreadsheetWouldMisread) {
  // Fields are quoted only when they hold a space, comma, quote, tab, CR/LF or another low control
  // byte such as 0x01. Embedded quotes are doubled. DEL (0x7F), non-ASCII bytes and the empty
  // field pass through unchanged.
  struct Case {
    std::string text, expected;
  } cases[] = {
      {"", ""},
      {"12", "12"},
      {"Glass", "Glass"},
      {"$40.60", "$40.60"},
      {"Size\xC2\xB2", "Size\xC2\xB2"}, // non-ASCII bytes are not control characters
      {" ", "\" \""},
      {"12 1/2", "\"12 1/2\""},
      {"a\tb", "\"a\tb\""},
      {"a\x01", "\"a\x01\""},
      {"a\r\nb", "\"a\r\nb\""},
      {"Oak, natural", "\"Oak, natural\""},
      {"6\" panel", "\"6\"\" panel\""},
      {"\"", "\"\"\"\""},
      {"a\x7F", "a\x7F"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CsvField(c.text), c.expected) << "field: " << c.text;
}

TEST(GridToCsvTest, HeaderFromTitlesThenEveryRowWithCrLf) {
  TStringGrid grid;
  MakeSmallGrid(grid);
  // The header comes from the titles, and "Finish Type" is quoted because of its space. The empty
  // last row still yields ",,", and every line, the last included, ends in CRLF.
  EXPECT_EQ(GridToCsv(grid), "#,\"Finish Type\",Size\xC2\xB2\r\n"
                             "1,\"Oak, natural\",\"12 1/2\"\r\n"
                             ",,\r\n");
}

TEST(GridToCsvTest, EmptyDoorListGivesTheHeaderAndTwoHundredBlankLines) {
  TStringGrid grid;
  BuildDoorGrid(grid);
  std::string expected =
      "#,Width,Height,\"Door Type\",\"Finish Type\",Glass,\"Add Rails\",\"Add Stiles\"\r\n";
  // Each blank door line keeps its number, and its glass cell holds a single space, which is
  // quoted on every line.
  for (int line = 1; line <= 200; ++line)
    expected += std::to_string(line) + ",,,,,\" \",,\r\n";
  EXPECT_EQ(GridToCsv(grid), expected);
}

TEST(ExportAllListsFileNamesTest, InsertsBeforeTheFourthLastCharacter) {
  struct Case {
    std::string base;
    std::array<std::string, 3> expected;
  } cases[] = {
      {"/jobs/Smith.csv",
       {"/jobs/Smith Door List.csv", "/jobs/Smith Cut List.csv", "/jobs/Smith Price List.csv"}},
      // Whatever the name ends with: only a three-letter extension gets it before the dot.
      {"/jobs/Smith", {"/jobs/S Door Listmith", "/jobs/S Cut Listmith", "/jobs/S Price Listmith"}},
      {"/jobs/a.x", {"/jobs Door List/a.x", "/jobs Cut List/a.x", "/jobs Price List/a.x"}},
      // Counted in characters, so a multi-byte letter is never split.
      {"/j/K\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC",
       {"/j/K Door List\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC",
        "/j/K Cut List\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC",
        "/j/K Price List\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC"}},
      {"abc", {" Door Listabc", " Cut Listabc", " Price Listabc"}},
  };
  // The suffix is inserted at character count minus 4, or at the start when the count is below 4.
  // For example, "/jobs/a.x" has 9 characters, so it splits after 5 into "/jobs" and "/a.x", while
  // "abc" gets the suffix in front.
  for (const auto &c : cases)
    EXPECT_EQ(ExportAllListsFileNames(c.base), c.expected) << "base: " << c.base;
}

TEST_F(CsvFolderTest, WriteReplacesAnExistingFile) {
  TStringGrid grid;
  MakeSmallGrid(grid);
  // The old contents are longer than the new CSV, so any leftover tail would show if the file were
  // not fully replaced.
  WriteFileAtomic(Path("list.csv"), "old contents that are longer than the new ones\r\n");
  WriteGridCsv(grid, Path("list.csv"));
  EXPECT_EQ(ReadWholeFile(Path("list.csv")), GridToCsv(grid));
}

TEST_F(CsvFolderTest, SingleExportAsksBeforeReplacingAFile) {
  TStringGrid grid;
  MakeSmallGrid(grid);
  WriteFileAtomic(Path("Cut List.csv"), "old\r\n");

  TFakeDialogs declined;
  declined.AnswerSave(Path("Cut List.csv"));
  declined.AnswerConfirm(false);
  // A declined overwrite returns an empty path and leaves the file as it was. The save dialog
  // comes first (call 0) and the overwrite question second (call 1).
  EXPECT_EQ(ExportGridFlow(grid, Folder.string(), CutListExportName, declined), "");
  EXPECT_EQ(ReadWholeFile(Path("Cut List.csv")), "old\r\n");
  const auto &options = declined.Calls()[0].FileOptions;
  EXPECT_EQ(options.Filter, ".csv|*.csv");
  EXPECT_EQ(options.FileName, "Cut List");
  EXPECT_EQ(options.InitialDir, Folder.string());
  EXPECT_EQ(declined.Calls()[1].Text, "File already exists. Do you wish to overwrite it?");

  TFakeDialogs accepted;
  accepted.AnswerSave(Path("Cut List.csv"));
  accepted.AnswerConfirm(true);
  EXPECT_EQ(ExportGridFlow(grid, Folder.string(), CutListExportName, accepted),
            Path("Cut List.csv"));
  // Once the overwrite is accepted, the flow returns the chosen path and the file holds exactly
  // the grid's CSV.
  EXPECT_EQ(ReadWholeFile(Path("Cut List.csv")), GridToCsv(grid));
}

TEST_F(CsvFolderTest, SingleExportIntoAMissingFolderThrowsNamingTheFile) {
  TStringGrid grid;
  TFakeDialogs dialogs;
  // The chosen path sits inside a subfolder that does not exist, so the write fails. The error
  // text must contain the path.
  dialogs.AnswerSave(Path("gone/list.csv"));
  try {
    ExportGridFlow(grid, Folder.string(), DoorListExportName, dialogs);
    FAIL() << "no error";
  } catch (const EFileError &error) {
    EXPECT_NE(std::string(error.what()).find("gone/list.csv"), std::string::npos);
  }
}

TEST_F(CsvFolderTest, ExportAllListsReplacesFilesWithoutAsking) {
  TStringGrid door, cut, price;
  MakeSmallGrid(door);
  MakeSmallGrid(cut);
  MakeSmallGrid(price);
  // The cut and price grids get distinct cells, so each file can be matched to its own grid.
  cut.SetCell(1, 1, "cut");
  price.SetCell(1, 1, "price");
  WriteFileAtomic(Path("Job Door List.csv"), "old\r\n");

  TFakeDialogs dialogs;
  // With "Job.csv" chosen, the insertion rule gives "Job Door List.csv", "Job Cut List.csv" and
  // "Job Price List.csv" beside it.
  dialogs.AnswerSave(Path("Job.csv"));
  ASSERT_TRUE(ExportAllListsFlow(door, cut, price, dialogs));

  // The existing door list file was replaced with no confirmation call.
  ASSERT_EQ(dialogs.Calls().size(), 1u); // the save dialog, and no question after it
  const auto &options = dialogs.Calls()[0].FileOptions;
  EXPECT_EQ(options.Filter, ".csv|*.csv");
  EXPECT_EQ(options.DefaultExt, ".csv");
  EXPECT_EQ(options.FileName, "");
  EXPECT_EQ(options.InitialDir, "");
  EXPECT_EQ(ReadWholeFile(Path("Job Door List.csv")), GridToCsv(door));
  EXPECT_EQ(ReadWholeFile(Path("Job Cut List.csv")), GridToCsv(cut));
  EXPECT_EQ(ReadWholeFile(Path("Job Price List.csv")), GridToCsv(price));
}

TEST_F(CsvFolderTest, ExportAllListsCancelledWritesNothing) {
  TStringGrid grid;
  TFakeDialogs dialogs;
  // No path from the save dialog means the user cancelled: the flow returns false and creates no
  // file.
  dialogs.AnswerSave(std::nullopt);
  EXPECT_FALSE(ExportAllListsFlow(grid, grid, grid, dialogs));
  EXPECT_TRUE(fs::is_empty(Folder));
}

TEST_F(CsvFolderTest, ExportAllListsStopsAtTheFirstFailingFile) {
  TStringGrid grid;
  MakeSmallGrid(grid);
  // A folder in the way of the cut list's file name: the door list is written, the
  // cut list fails, the price list is not attempted.
  fs::create_directories(Folder / "Job Cut List.csv" / "inner");
  TFakeDialogs dialogs;
  dialogs.AnswerSave(Path("Job.csv"));
  EXPECT_THROW(ExportAllListsFlow(grid, grid, grid, dialogs), EFileError);
  EXPECT_TRUE(fs::exists(Folder / "Job Door List.csv"));
  EXPECT_FALSE(fs::exists(Folder / "Job Price List.csv"));
}

// Every failed export keeps the old file, leaves no temporary file and throws an error
// naming the file and the reason (the window shows it): one list, or the first of all
// three, when nothing after it is written either.
TEST_F(CsvFolderTest, EveryFailedExportKeepsTheOldFileAndNamesIt) {
  TStringGrid grid;
  MakeSmallGrid(grid);
  // Every fault is tried against both flows. The all-lists flow guards the door list's file
  // because it is written first, and the single flow guards the chosen file itself.
  for (const TWriteFault fault : AllWriteFaults) {
    for (const bool all : {false, true}) {
      SCOPED_TRACE(WriteFaultName(fault) + (all ? " all lists" : " one list"));
      fs::create_directories(Folder / "jobs");
      const std::string file = Path(all ? "jobs/Job Door List.csv" : "jobs/Job.csv");
      WriteFileAtomic(file, "old\r\n");
      TFakeDialogs dialogs;
      dialogs.AnswerSave(Path("jobs/Job.csv"));
      // Overwrite is confirmed, so the single export goes on to the write despite the existing
      // file.
      dialogs.AnswerConfirm(true);
      TWriteFaultScope scope(fault, file);
      try {
        if (all)
          ExportAllListsFlow(grid, grid, grid, dialogs);
        else
          ExportGridFlow(grid, Folder.string(), CutListExportName, dialogs);
        ADD_FAILURE() << "no error";
      } catch (const EFileError &error) {
        scope.ExpectReported(error.what());
      }
      scope.ExpectNothingLost();
      // The jobs folder is removed so the next round starts again with only the fresh old file.
      fs::remove_all(Folder / "jobs");
    }
  }
}
