#include "measure/UMeasure.h"
#include "platform/UFiles.h"
#include "shop/ULeftovers.h"
#include "shop/UStock.h"
#include "store/UDoorStyleFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string Data = std::string(CORVANTA_TEST_DATA) + "/cli/";

struct TRun {
  int Status = -1;
  std::string Out, Err;
};

// Runs the built corvanta-cli on a fresh data folder of its own.
class CliTest : public ::testing::Test {
protected:
  void SetUp() override {
    Folder = fs::temp_directory_path() /
             ("corvanta-cli-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Folder);
    fs::create_directories(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }
  std::string Path(const std::string &name) const { return (Folder / name).string(); }

  static std::string Quote(const std::string &arg) {
    std::string quoted = "'";
    for (char c : arg)
      quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }
  TRun Run(const std::vector<std::string> &args, bool dataFolder = true) {
    std::string command = Quote(CORVANTA_CLI);
    if (dataFolder)
      command += " --data-folder " + Quote(Path("data"));
    for (const auto &arg : args)
      command += " " + Quote(arg);
    command += " >" + Quote(Path("out")) + " 2>" + Quote(Path("err"));
    const int status = std::system(command.c_str());
    TRun run;
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = ReadWholeFile(Path("out"));
    run.Err = ReadWholeFile(Path("err"));
    return run;
  }
  fs::path Folder;
};

// Lines first.. of a list with nothing in them: the number, then empty fields.
std::string EmptyLines(int first, int last, int fields, bool numbered = true) {
  std::string text;
  for (int r = first; r <= last; ++r)
    text += (numbered ? std::to_string(r) : std::string()) + std::string(fields, ',') + "\r\n";
  return text;
}

const std::string JobsCutList =
    "#,\"Top Rail\",\"Bottom Rail\",\"Added Rails\",Stiles,\"Added Stiles\",Panels\r\n"
    "1,\"1- 2 1/4 x 16 1/2\",\"1- 2 1/4 x 16 1/2\",,\"2- 2 1/4 x 30\",,\"1- 16 1/4 x 26 1/4\"\r\n"
    "2,,,,,,\"1- 11 1/2 x 25\"\r\n"
    "3,,,,\"2- 2 1/4 x 5\",,\"Order Glass\"\r\n" +
    EmptyLines(4, 200, 6);

// 600 at 0.144 with white paint at 0.055; 306 at 0.055; 80 at 0.096.
const std::string JobsPriceList =
    "#,Size\xC2\xB2,\"Raw Price\",\"Finishing Price\",\"Total Price\"\r\n"
    "1,600,$86.40,$33.00,$119.40\r\n"
    "2,306,$16.83,$0.00,$16.83\r\n"
    "3,80,$7.68,$0.00,$7.68\r\n"
    "Total,986,$110.91,$33.00,$143.91\r\n" +
    EmptyLines(5, 201, 4, false);

const std::string JobsDoorList =
    "#,Width,Height,\"Door Type\",\"Finish Type\",Glass,\"Add Rails\",\"Add Stiles\"\r\n"
    "1,20,30,\"5 Piece Shaker\",\"White Paint (per inch\xC2\xB2)\",\" \",,\r\n"
    "2,12,\"25 1/2\",\"Basic panel with solid edging\",,\" \",,\r\n"
    "3,16,5,\"3 Piece Drawer Front\",,Glass,,\r\n"
    "4,,,,,\" \",,\r\n"
    "5,9,,,\"Oak, \"\"natural\"\"\",\" \",,\r\n";

} // namespace

TEST_F(CliTest, WritesEachListAsItsExportWould) {
  const TRun cut = Run({Data + "jobs.doorlist"});
  EXPECT_EQ(cut.Status, 0);
  EXPECT_EQ(cut.Err, "");
  EXPECT_EQ(cut.Out, JobsCutList);

  const TRun price = Run({"--list", "price", Data + "jobs.doorlist"});
  EXPECT_EQ(price.Status, 0);
  EXPECT_EQ(price.Out, JobsPriceList);

  const TRun door = Run({"--list", "door", "-o", Path("doors.csv"), Data + "jobs.doorlist"});
  EXPECT_EQ(door.Status, 0);
  EXPECT_EQ(door.Out, "");
  const std::string doors = ReadWholeFile(Path("doors.csv"));
  EXPECT_EQ(doors.substr(0, JobsDoorList.size()), JobsDoorList);
  EXPECT_EQ(doors.substr(JobsDoorList.size(), 15), "6,,,,,\" \",,\r\n7,");
  EXPECT_EQ(SplitLines(doors).size(), 201u);
}

TEST_F(CliTest, FirstRunCreatesTheDefaultsButNeverTheConsent) {
  ASSERT_EQ(Run({Data + "jobs.doorlist"}).Status, 0);
  EXPECT_TRUE(
      fs::exists(Folder / "data" / "Door Styles" / "1537b30eed57b1d57ef5e167a34c4d98.list"));
  EXPECT_TRUE(fs::exists(Folder / "data" / "Finish List.txt")); // door 1 has a finish
  const std::string settings = ReadWholeFile(Path("data/Settings.txt"));
  EXPECT_EQ(settings.find("UserAgrees"), std::string::npos);

  // A job that names no finish sets up the whole folder too, as the window's first start does.
  fs::remove_all(Folder / "data");
  ASSERT_EQ(Run({"--parts", Data + "plan-parts.csv", "--list", "boards"}).Status,
            1); // a part too long
  EXPECT_EQ(ReadWholeFile(Path("data/Finish List.txt")).rfind("White Paint", 0), 0u);
  EXPECT_TRUE(fs::exists(Folder / "data" / "Stock.txt"));
}

TEST_F(CliTest, UnitsAndSmallestFractionComeFromTheSettingsUnlessGiven) {
  ASSERT_EQ(Run({Data + "jobs.doorlist"}).Status, 0); // makes the data folder
  std::string settings = ReadWholeFile(Path("data/Settings.txt"));
  settings.replace(settings.find("Units=Fractions"), 15, "Units=Decimal");
  WriteFileAtomic(Path("data/Settings.txt"), settings);

  const TRun decimal = Run({"--list", "price", Data + "jobs.doorlist"});
  EXPECT_EQ(SplitLines(decimal.Out)[1], "1,600.000,$86.40,$33.00,$119.40");
  EXPECT_EQ(SplitLines(Run({Data + "jobs.doorlist"}).Out)[2], "2,,,,,,\"1- 11.5 x 25\"");

  const TRun fractions = Run({"--units", "fractions", Data + "jobs.doorlist"});
  EXPECT_EQ(SplitLines(fractions.Out)[2], "2,,,,,,\"1- 11 1/2 x 25\"");

  // A top rail of 16 17/32: too fine for sixteenths.
  EXPECT_EQ(SplitLines(Run({"--units", "fractions", Data + "fine.doorlist"}).Out)[1].substr(0, 24),
            "1,\"1- 2 1/4 x 16 17/32\",");
  settings.replace(settings.find("SmallestFraction=32"), 19, "SmallestFraction=16");
  WriteFileAtomic(Path("data/Settings.txt"), settings);
  EXPECT_EQ(SplitLines(Run({"--units", "fractions", Data + "fine.doorlist"}).Out)[1].substr(0, 24),
            "1,\"1- 2 1/4 x 16.531\",\"1");
  const TRun given =
      Run({"--units", "fractions", "--smallest-fraction", "64", Data + "fine.doorlist"});
  EXPECT_EQ(SplitLines(given.Out)[1].substr(0, 24), "1,\"1- 2 1/4 x 16 17/32\",");
}

TEST_F(CliTest, AllListsGoToTheExportAllNames) {
  fs::create_directories(Folder / "jobs");
  WriteFileAtomic(Path("jobs/Smith Door List.csv"), "old\r\n");
  const TRun run = Run({"--all", Path("jobs/Smith.csv"), Data + "jobs.doorlist"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(ReadWholeFile(Path("jobs/Smith Cut List.csv")), JobsCutList);
  EXPECT_EQ(ReadWholeFile(Path("jobs/Smith Price List.csv")), JobsPriceList);
  EXPECT_EQ(ReadWholeFile(Path("jobs/Smith Door List.csv")).substr(0, JobsDoorList.size()),
            JobsDoorList);
}

TEST_F(CliTest, FailedDoorsGoToStandardErrorAndTheListIsStillWritten) {
  const TRun run = Run({Data + "failing.doorlist"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "Door #2 Error: Missing basic door type. \"Cabinet Door\" needs to be "
                     "designed and saved to be used.\r\nDoor width of \"12a\" is not a real "
                     "number.\r\n\r\n");
  EXPECT_EQ(SplitLines(run.Out)[1].substr(0, 22), "1,\"1- 2 1/4 x 16 1/2\",");
  EXPECT_EQ(SplitLines(run.Out)[2], "2,,,,,,");
}

// A list saved before a style was renamed in the window computes as before: its doors
// follow the rename the data folder remembers, and the tool says so.
TEST_F(CliTest, AListSavedBeforeARenameFollowsIt) {
  ASSERT_EQ(Run({Data + "jobs.doorlist"}).Out, JobsCutList); // makes the data folder
  const std::string styles = Path("data") + "/Door Styles/";
  // A style of the user's, "Wide Shaker", and a list that uses it.
  std::string style = ReadWholeFile(DoorStyleFileName(styles, "5 Piece Shaker"));
  style.erase(style.find("DoorStyleName="));
  std::string list = ReadWholeFile(Data + "jobs.doorlist");
  list.replace(list.find("5 Piece Shaker"), 14, "Wide Shaker");
  WriteFileAtomic(Path("wide.doorlist"), list);
  // Renamed to "Cherry Shaker" as the style editor renames it.
  WriteFileAtomic(DoorStyleFileName(styles, "Cherry Shaker"),
                  style + "DoorStyleName=Cherry|SPACE|Shaker\r\n");
  const TRun missing = Run({Path("wide.doorlist")});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_NE(missing.Err.find("\"Wide Shaker\" needs to be designed"), std::string::npos);
  WriteFileAtomic(Path("data") + "/Style Renames.txt", "Wide|SPACE|Shaker=Cherry|SPACE|Shaker\r\n");

  const TRun cut = Run({Path("wide.doorlist")});
  EXPECT_EQ(cut.Status, 0);
  EXPECT_EQ(cut.Out, JobsCutList);
  EXPECT_EQ(cut.Err, "corvanta-cli: Door styles of this list have been renamed since it was saved. "
                     "Its doors now use the new names:\ncorvanta-cli: \"Wide Shaker\" is now "
                     "\"Cherry Shaker\" (1 door)\n");
  const TRun doors = Run({"--list", "door", Path("wide.doorlist")});
  EXPECT_EQ(SplitLines(doors.Out)[1].substr(0, 23), "1,20,30,\"Cherry Shaker\"");
}

TEST_F(CliTest, NothingWrittenGivesStatusTwoAndOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string errorPart;
  } cases[] = {
      {{Data + "malformed.doorlist"}, "malformed.doorlist"},
      {{Data + "missing.doorlist"}, "Missing file: " + Data + "missing.doorlist"},
      {{"-o", Path("gone/cut.csv"), Data + "jobs.doorlist"}, Path("gone/cut.csv")},
      {{"--all", Path("gone/Smith.csv"), Data + "jobs.doorlist"}, "gone/Smith Door List.csv"},
      {{"--list", "plans", Data + "jobs.doorlist"}, "--list"},
      {{"--units", "metric", Data + "jobs.doorlist"}, "--units"},
      {{"--smallest-fraction", "8", Data + "jobs.doorlist"}, "--smallest-fraction"},
      {{"--all", Path("x.csv"), "--list", "cut", Data + "jobs.doorlist"}, "--all"},
      {{"--bogus", Data + "jobs.doorlist"}, "--bogus"},
      {{}, "no door list"},
      {{Data + "jobs.doorlist", Data + "failing.doorlist"}, "one door list"},
  };
  for (const auto &c : cases) {
    const TRun run = Run(c.args);
    EXPECT_EQ(run.Status, 2) << c.errorPart;
    EXPECT_EQ(run.Out, "") << c.errorPart;
    EXPECT_EQ(SplitLines(run.Err).size(), 1u) << run.Err;
    EXPECT_NE(run.Err.find(c.errorPart), std::string::npos) << run.Err;
  }
  EXPECT_FALSE(fs::exists(Folder / "gone"));
}

// The jobs list: a 20 x 30 shaker door, a 12 x 25 1/2 slab less 1/2 each way, and a
// 16 x 5 drawer front with glass (its stiles, and a 12 1/2 wide, 5 high pane).
TEST_F(CliTest, PartsAndMaterialsAreTheShopLists) {
  const TRun parts = Run({"--list", "parts", Data + "jobs.doorlist"});
  EXPECT_EQ(parts.Status, 0);
  EXPECT_EQ(parts.Err, "");
  EXPECT_EQ(parts.Out, "Part,Width,Length,Count,Doors\r\n"
                       "Stile,\"2 1/4\",30,2,1\r\n"
                       "Rail,\"2 1/4\",\"16 1/2\",2,1\r\n"
                       "Stile,\"2 1/4\",5,2,3\r\n"
                       "Panel,\"16 1/4\",\"26 1/4\",1,1\r\n"
                       "Panel,\"11 1/2\",25,1,2\r\n"
                       "Glass,5,\"12 1/2\",1,3\r\n"); // the drawer front's grain runs across
  EXPECT_TRUE(fs::exists(Folder / "data" / "Stock.txt"));

  // 6 pieces 103 long, 103 3/4 with a 1/8 kerf each; panels 426 9/16 + 287 1/2.
  const std::string materials =
      "Material,Size,Pieces,Length,\"Length with Kerf\",Area,\"Buy at Least\",\"Plan Buys\"\r\n"
      "Frame,\"2 1/4\",6,103,\"103 3/4\",,\"2 of 96 or 1 of 120\",\"1 of 120\"\r\n"
      "Panels,,2,,,\"714 1/16\",\"1 of 48 x 96\",\"1 of 48 x 96\"\r\n"
      "Glass,,1,,,\"62 1/2\",,\r\n";
  const TRun take = Run({"--list", "materials", "-o", Path("m.csv"), Data + "jobs.doorlist"});
  EXPECT_EQ(take.Status, 0);
  EXPECT_EQ(ReadWholeFile(Path("m.csv")), materials);

  // A damaged stock value is named on standard error and its default used.
  WriteFileAtomic(Path("data/Stock.txt"), "Kerf=1/8\r\nBoardLengths=long\r\n");
  const TRun damaged = Run({"--list", "materials", Data + "jobs.doorlist"});
  EXPECT_EQ(damaged.Status, 0);
  EXPECT_EQ(damaged.Out, materials);
  EXPECT_NE(damaged.Err.find("\"long\" of \"BoardLengths\""), std::string::npos) << damaged.Err;
  EXPECT_EQ(SplitLines(damaged.Err).size(), 6u) << damaged.Err; // and five keys missing

  // A failing door: status 1, the error list on standard error, the rest listed.
  const TRun failing = Run({"--list", "parts", Data + "failing.doorlist"});
  EXPECT_EQ(failing.Status, 1);
  EXPECT_EQ(failing.Err.rfind("Door #2 Error: ", 0), 0u);
  EXPECT_EQ(SplitLines(failing.Out).size(), 4u);
  const TRun left = Run({"--list", "materials", Data + "failing.doorlist"});
  EXPECT_EQ(left.Status, 1);
  EXPECT_EQ(SplitLines(left.Out).back(), "\"Doors left out\",,1,,,,,");
}

// The jobs list's frame parts (2 1/4 wide: 2 x 30, 2 x 16 1/2, 2 x 5) with 1/8 kerfs take
// 103 5/8: more than a 96 board holds once trimmed 1/2 at both ends, so one 120 board,
// longest parts first. Its two panels fit one 48 x 96 sheet side by side.
TEST_F(CliTest, BoardsAndSheetsAreTheCuttingPlans) {
  const TRun boards = Run({"--list", "boards", Data + "jobs.doorlist"});
  EXPECT_EQ(boards.Status, 0);
  EXPECT_EQ(boards.Err, "");
  EXPECT_EQ(boards.Out, "Board,\"Stock Width\",\"Stock Length\",Position,Length,Part,Doors\r\n"
                        "1,\"2 1/4\",120,1/2,30,Stile,1\r\n"
                        "1,\"2 1/4\",120,\"30 5/8\",30,Stile,1\r\n"
                        "1,\"2 1/4\",120,\"60 3/4\",\"16 1/2\",Rail,1\r\n"
                        "1,\"2 1/4\",120,\"77 3/8\",\"16 1/2\",Rail,1\r\n"
                        "1,\"2 1/4\",120,94,5,Stile,3\r\n"
                        "1,\"2 1/4\",120,\"99 1/8\",5,Stile,3\r\n");
  const TRun sheets =
      Run({"--list", "sheets", "--units", "decimal", "-o", Path("s.csv"), Data + "jobs.doorlist"});
  EXPECT_EQ(sheets.Status, 0);
  const std::vector<std::string> lines = SplitLines(ReadWholeFile(Path("s.csv")));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Sheet,\"Sheet Width\",\"Sheet Length\",X,Y,Width,Length,Part,Doors");
  EXPECT_EQ(lines[1], "1,48,96,0.25,0.25,16.25,26.25,Panel,1");
  EXPECT_EQ(lines[2], "1,48,96,16.625,0.25,11.5,25,Panel,2");
}

// A part list in place of the door list: a stile too long for any board and a panel too
// wide for the sheet are named on standard error, the rest is planned, status 1. The
// three 2 1/4 parts need 120 3/8 with kerfs: two 96 boards serve, 192 in all.
// The fields of one CSV line, quotes taken off.
std::vector<std::string> CsvFields(const std::string &line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (const char c : line) {
    if (c == '"')
      quoted = !quoted;
    else if (c == ',' && !quoted)
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

// The units choose how the plan is written, not the plan: the 200-door job's boards in
// fractions and in decimals are the same boards with each part in the same place, to
// 1/1000 of an inch.
TEST_F(CliTest, ThePlanIsTheSameInBothUnits) {
  const std::string job = std::string(CORVANTA_BENCH_DATA) + "/job200.doorlist";
  const TRun fractions = Run({"--units", "fractions", "--list", "boards", job});
  const TRun decimals = Run({"--units", "decimal", "--list", "boards", job});
  ASSERT_EQ(fractions.Status, 0) << fractions.Err;
  ASSERT_EQ(decimals.Status, 0) << decimals.Err;
  const std::vector<std::string> a = SplitLines(fractions.Out), b = SplitLines(decimals.Out);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_GT(a.size(), 100u);
  EXPECT_NE(fractions.Out, decimals.Out); // the texts do differ
  for (size_t i = 1; i < a.size(); ++i) {
    SCOPED_TRACE(a[i] + " | " + b[i]);
    const std::vector<std::string> x = CsvFields(a[i]), y = CsvFields(b[i]);
    ASSERT_EQ(x.size(), 7u);
    ASSERT_EQ(y.size(), 7u);
    EXPECT_EQ(x[0], y[0]);                 // the board
    for (const size_t size : {1, 2, 3, 4}) // stock width and length, position, length
      EXPECT_NEAR(*MeasurementToFloat(x[size]), *MeasurementToFloat(y[size]), 0.001);
    EXPECT_EQ(x[5], y[5]); // the part
    EXPECT_EQ(x[6], y[6]); // its doors
  }
}

TEST_F(CliTest, PartListsAndStockFilesArePlanned) {
  const TRun boards = Run({"--list", "boards", "--parts", Data + "plan-parts.csv"});
  EXPECT_EQ(boards.Status, 1);
  EXPECT_EQ(boards.Err, "corvanta-cli: Stile 2 1/4 x 130: no board long enough\n"
                        "corvanta-cli: Panel 60 x 20: no sheet large enough\n");
  const std::vector<std::string> lines = SplitLines(boards.Out);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "1,3,96,1/2,25,\"Added Rail\",");
  int board96 = 0;
  for (size_t i = 2; i < lines.size(); ++i)
    board96 += lines[i].rfind(",\"2 1/4\",96,1/2,", 1) != std::string::npos;
  EXPECT_EQ(board96, 2) << boards.Out; // each 96 board's first part, and no 120 board
  EXPECT_EQ(lines.size(), 6u) << boards.Out;

  // With no grain in the stock the wide panel turns; the other goes above it, which
  // leaves the largest offcut (27 7/8 x 96 beside both). A stock file of short boards.
  const TRun sheets = Run({"--list", "sheets", "--units", "decimal", "--stock",
                           Data + "short-boards-stock.txt", "--parts", Data + "plan-parts.csv"});
  EXPECT_EQ(sheets.Status, 1);
  EXPECT_EQ(sheets.Err, "corvanta-cli: Stile 2.25 x 130: no board long enough\n");
  EXPECT_EQ(sheets.Out, "Sheet,\"Sheet Width\",\"Sheet Length\",X,Y,Width,Length,Part,Doors\r\n"
                        "1,49,97,0.5,0.5,20,60,Panel,2\r\n"
                        "1,49,97,0.5,60.625,20,30,Panel,1\r\n");
  const TRun shortBoards = Run({"--list", "boards", "--stock", Data + "short-boards-stock.txt",
                                "--parts", Data + "plan-parts.csv"});
  EXPECT_NE(shortBoards.Out.find("\r\n1,3,48,1/2,25,"), std::string::npos) << shortBoards.Out;

  const TRun parts = Run({"--list", "parts", "--parts", Data + "plan-parts.csv"});
  EXPECT_EQ(parts.Status, 0);
  EXPECT_EQ(SplitLines(parts.Out).size(), 8u);
}

TEST_F(CliTest, PartListMistakesWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string errorPart;
  } cases[] = {
      {{"--list", "boards", "--parts", Data + "malformed-parts.csv"},
       "malformed-parts.csv, line 3: the length \"twenty\" is not a measurement."},
      {{"--list", "boards", "--parts", Data + "missing.csv"}, "Missing file"},
      {{"--list", "boards", "--stock", Data + "missing.txt", Data + "jobs.doorlist"},
       "Missing file: " + Data + "missing.txt"},
      {{"--list", "boards", "--parts", Data + "plan-parts.csv", Data + "jobs.doorlist"},
       "one or the other"},
      {{"--list", "cut", "--parts", Data + "plan-parts.csv"}, "--parts needs --list"},
      {{"--parts", Data + "plan-parts.csv"}, "--parts needs --list"},
      {{"--all", Path("x.csv"), "--parts", Data + "plan-parts.csv"}, "--all"},
  };
  for (const auto &c : cases) {
    const TRun run = Run(c.args);
    EXPECT_EQ(run.Status, 2) << c.errorPart;
    EXPECT_EQ(run.Out, "") << c.errorPart;
    EXPECT_EQ(SplitLines(run.Err).size(), 1u) << run.Err;
    EXPECT_NE(run.Err.find(c.errorPart), std::string::npos) << run.Err;
  }
}

TEST_F(CliTest, HelpAndVersion) {
  const TRun help = Run({"--help"}, false);
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("--all BASE DOORLIST"), std::string::npos);
  EXPECT_NE(help.Out.find("--plan-pdf FILE.pdf"), std::string::npos);
  const TRun version = Run({"--version"}, false);
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out.rfind("corvanta-cli ", 0), 0u);
}

namespace {
// Pages of a PDF written by cairo: each page object says "/Type /Page", the page tree
// "/Type /Pages".
int PdfPageCount(const std::string &pdf) {
  int pages = 0;
  for (size_t at = pdf.find("/Type /Page"); at != std::string::npos;
       at = pdf.find("/Type /Page", at + 1))
    if (at + 11 >= pdf.size() || pdf[at + 11] != 's')
      ++pages;
  return pages;
}
} // namespace

TEST_F(CliTest, ACsvDoorListIsReadAsAnImportedOrder) {
  // The door list's own export reads back to the same lists.
  ASSERT_EQ(Run({"--list", "door", "-o", Path("Jobs.csv"), Data + "jobs.doorlist"}).Status, 0);
  const TRun cut = Run({Path("Jobs.csv")});
  EXPECT_EQ(cut.Status, 0);
  EXPECT_EQ(cut.Out, JobsCutList);
  const TRun door = Run({"--list", "door", Path("Jobs.csv")});
  EXPECT_EQ(door.Out, ReadWholeFile(Path("Jobs.csv")));

  // A shop's sheet: short headers, semicolons, a quantity, sizes as the shop writes them.
  WriteFileAtomic(Path("order.CSV"), "Qty;W;H;Style\r\n2;20\";30.0;5 piece shaker\r\n");
  const TRun order = Run({Path("order.CSV")});
  EXPECT_EQ(order.Status, 0);
  EXPECT_EQ(order.Err, "");
  EXPECT_EQ(SplitLines(order.Out)[1], SplitLines(JobsCutList)[1]);
  EXPECT_EQ(SplitLines(order.Out)[2], "2" + SplitLines(JobsCutList)[1].substr(1));

  // Unknown styles are listed, line by line, and the doors then fail as typed ones do.
  WriteFileAtomic(Path("unknown.csv"), "W,H,Style\r\n20,30,Shakr\r\n");
  const TRun unknown = Run({Path("unknown.csv")});
  EXPECT_EQ(unknown.Status, 1);
  EXPECT_EQ(unknown.Err.rfind("corvanta-cli: The order was imported into line 1, but these door "
                              "styles and finishes are not known:\n"
                              "corvanta-cli: Line 1: door style \"Shakr\"\n"
                              "Door #1 Error: ",
                              0),
            0u)
      << unknown.Err;
}

TEST_F(CliTest, ACsvOrderThatCannotBeImportedWritesNothing) {
  WriteFileAtomic(Path("sizes.csv"), "Style,Qty\r\nShaker,2\r\n");
  WriteFileAtomic(Path("long.csv"), "W,H,Qty\r\n10,20,150\r\n10,20,51\r\n");
  const struct {
    std::string File;
    std::string Message;
  } cases[] = {
      {Path("sizes.csv"),
       "corvanta-cli: The file \"" + Path("sizes.csv") +
           "\" has no \"Width\" and \"Height\" columns. Nothing was imported.\n"},
      {Path("long.csv"), "corvanta-cli: The order needs 201 lines, but only 200 lines are free "
                         "after the last door of the list. Nothing was imported.\n"},
  };
  for (const auto &c : cases) {
    const TRun run = Run({"--list", "door", c.File});
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, c.Message);
  }
}

TEST_F(CliTest, LabelsPdfHasALabelPerPartOnLabelSheets) {
  // 7 shaker doors: 2 stiles, 2 rails and a panel each, 35 labels: 30 on a Letter sheet.
  WriteFileAtomic(Path("order.csv"), "Qty,W,H,Style\r\n7,20,30,5 Piece Shaker\r\n");
  const TRun letter = Run({"--labels-pdf", Path("labels.pdf"), Path("order.csv")});
  EXPECT_EQ(letter.Status, 0) << letter.Err;
  EXPECT_EQ(letter.Out, "");
  const std::string pdf = ReadWholeFile(Path("labels.pdf"));
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(PdfPageCount(pdf), 2);
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 612 792 ]"), std::string::npos);

  // 24 to an A4 sheet.
  const TRun a4 = Run({"--labels-pdf", Path("a4.pdf"), "--label-sheet", "A4", Path("order.csv")});
  EXPECT_EQ(a4.Status, 0) << a4.Err;
  const std::string a4Pdf = ReadWholeFile(Path("a4.pdf"));
  EXPECT_EQ(PdfPageCount(a4Pdf), 2);
  EXPECT_NE(a4Pdf.find("/MediaBox [ 0 0 595.27"), std::string::npos);

  // A list without parts, or options that do not go together: nothing written.
  WriteFileAtomic(Path("none.csv"), "W,H,Style\r\n20,30,\r\n");
  const std::vector<std::vector<std::string>> refused = {
      {"--labels-pdf", Path("none.pdf"), Path("none.csv")},
      {"--labels-pdf", Path("none.pdf"), "--list", "cut", Path("order.csv")},
      {"--label-sheet", "a4", Path("order.csv")},
      {"--labels-pdf", Path("none.pdf"), "--label-sheet", "legal", Path("order.csv")},
  };
  for (const auto &args : refused) {
    const TRun run = Run(args);
    EXPECT_EQ(run.Status, 2) << run.Err;
    EXPECT_EQ(SplitLines(run.Err).size(), 1u) << run.Err;
  }
  EXPECT_FALSE(fs::exists(Path("none.pdf")));
}

namespace {
const std::string Cases = std::string(CORVANTA_TEST_DATA) + "/doorlist/cases/";
} // namespace

// Lines on standard error beside the error list, while the lists are still written and
// the status is 0, are marked as warnings, so a caller can tell them from the list.
TEST_F(CliTest, WarningsBesideTheListsArePrefixed) {
  ASSERT_EQ(Run({Data + "jobs.doorlist"}).Status, 0); // makes the data folder
  const std::string settings = ReadWholeFile(Path("data/Settings.txt"));
  fs::remove(Path("data/Settings.txt"));
  const TRun missing = Run({Data + "jobs.doorlist"});
  EXPECT_EQ(missing.Status, 0);
  EXPECT_EQ(missing.Out, JobsCutList);
  EXPECT_EQ(missing.Err, "corvanta-cli: warning: Missing settings file. Settings can not be "
                         "loaded. " +
                             Path("data") + "/Settings.txt\n");

  std::string damaged = settings;
  damaged.replace(damaged.find("FormWidth=749"), 13, "FormWidth=wide");
  WriteFileAtomic(Path("data/Settings.txt"), damaged);
  const TRun unreadable = Run({Data + "jobs.doorlist"});
  EXPECT_EQ(unreadable.Status, 0);
  ASSERT_EQ(SplitLines(unreadable.Err).size(), 1u) << unreadable.Err;
  EXPECT_EQ(unreadable.Err.rfind("corvanta-cli: warning: " + Path("data") + "/Settings.txt: ", 0),
            0u)
      << unreadable.Err;

  WriteFileAtomic(Path("data/Stock.txt"), "Kerf=1/8\r\nBoardLengths=long\r\n");
  const TRun stock = Run({"--list", "materials", Data + "jobs.doorlist"});
  for (const std::string &line : SplitLines(stock.Err))
    EXPECT_EQ(line.rfind("corvanta-cli: warning: ", 0), 0u) << line;
}

// A size total that is a rounding residue (0.1 + 0.2 - 0.3) or 10^15 and more once
// threw out of the price list and ended the tool with nothing written, whatever list
// was asked for. The door with two billion added rails is cut as any other.
TEST_F(CliTest, DocumentsThatOnceStoppedTheToolAreListed) {
  for (const char *list : {"cut", "price"}) {
    SCOPED_TRACE(list);
    const TRun sum = Run({"--list", list, Cases + "sum.doorlist"});
    EXPECT_EQ(sum.Status, 0) << sum.Err;
    const TRun huge = Run({"--list", list, Cases + "huge.doorlist"});
    EXPECT_EQ(huge.Status, 0) << huge.Err;
    if (std::string(list) == "price") {
      EXPECT_EQ(SplitLines(sum.Out)[4].substr(0, 8), "Total,0,") << sum.Out.substr(0, 300);
      EXPECT_EQ(SplitLines(huge.Out)[3].substr(0, 23), "Total,1800000000000000,")
          << huge.Out.substr(0, 300);
    }
  }
  const TRun rails = Run({Cases + "sketch-hang.doorlist"});
  EXPECT_LE(rails.Status, 1);
  EXPECT_EQ(SplitLines(rails.Out).size(), 201u);
}

// A file-size limit (ulimit -f) makes the write fail as an error, not end the tool by
// its signal: status 2, one line naming the reason, and no temporary file left, for
// --all too (-o and standard output are in the table below).
TEST_F(CliTest, AWritePastTheFileSizeLimitFailsAsAnError) {
  ASSERT_EQ(Run({Data + "jobs.doorlist"}).Status, 0); // the data folder, before the limit
  fs::create_directories(Folder / "lists");
  WriteFileAtomic(Path("lists/cut.csv"), "old\r\n");
  const auto limited = [&](const std::string &args, const std::string &out) {
    const std::string command = "ulimit -f 1; " + Quote(CORVANTA_CLI) + " --data-folder " +
                                Quote(Path("data")) + " " + args + " >" + Quote(out) + " 2>" +
                                Quote(Path("err"));
    const int status = std::system(("sh -c " + Quote(command)).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  };
  EXPECT_EQ(limited("--all " + Quote(Path("lists/Smith.csv")) + " " + Quote(Data + "jobs.doorlist"),
                    Path("out")),
            2);
  const std::string err = ReadWholeFile(Path("err"));
  EXPECT_EQ(SplitLines(err).size(), 1u) << err;
  EXPECT_NE(err.find(std::strerror(EFBIG)), std::string::npos) << err;
  EXPECT_NE(err.find("Smith Door List.csv"), std::string::npos) << err;
  EXPECT_EQ(ListFiles(Path("lists"), ""), std::vector<std::string>{"cut.csv"});
}

// Every failed write of a list, to -o or to standard output, ends with status 2 and one
// line naming the file and the reason, keeps the old file and leaves no temporary file.
// Run as an ordinary user where root would not be stopped by permissions; a full disk
// is /dev/full.
TEST_F(CliTest, EveryFailedWriteOfAListIsAnErrorAndKeepsTheOldFile) {
  ASSERT_EQ(Run({Data + "jobs.doorlist"}).Status, 0); // the data folder
  fs::copy_file(Data + "jobs.doorlist", Path("jobs.doorlist"));
  const bool root = ::geteuid() == 0;
  fs::permissions(Folder, fs::perms::all); // an ordinary user may write "err" there
  struct TCase {
    std::string Name;
    std::string Prefix; // shell commands before the tool
    bool Unprivileged;  // as nobody, when we are root
    std::string Target; // -o FILE, or empty for standard output
    std::string Out;    // standard output's redirection
    std::string Reason;
  };
  // nobody runs a copy of the tool from the scratch folder: the build folder may lie where
  // nobody cannot reach it (root's home folder is closed to others).
  std::string unprivilegedTool;
  if (root) {
    const fs::path copy = Folder / "corvanta-cli";
    fs::copy_file(CORVANTA_CLI, copy);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    const std::string probe =
        "setpriv --reuid=65534 --regid=65534 --clear-groups sh -c " +
        Quote("test -x " + Quote(copy.string()) + " && test -w " + Quote(Folder.string())) +
        " 2>/dev/null";
    const int reachable = std::system(probe.c_str());
    if (WIFEXITED(reachable) && WEXITSTATUS(reachable) == 0)
      unprivilegedTool = copy.string();
    else
      std::cout << "[ SKIPPED  ] the read-only cases: the user nobody cannot reach the scratch "
                   "folder "
                << Folder << " (set TMPDIR to a folder open to all users to run them)\n";
  }
  const std::string target = Path("lists/cut.csv");
  const TCase cases[] = {
      {"read-only folder", "chmod 555 " + Quote(Path("lists")) + "; ", true, target, Path("out"),
       std::strerror(EACCES)},
      {"read-only file", "chmod 444 " + Quote(target) + "; ", true, target, Path("out"),
       std::strerror(EACCES)},
      {"full disk", "", false, "/dev/full", Path("out"), std::strerror(ENOSPC)},
      {"file size limit", "ulimit -f 1; ", false, target, Path("out"), std::strerror(EFBIG)},
      {"vanished folder", "rm -r " + Quote(Path("lists")) + "; ", false, target, Path("out"),
       std::strerror(ENOENT)},
      {"full disk, standard output", "", false, "", "/dev/full", std::strerror(ENOSPC)},
      {"file size limit, standard output", "ulimit -f 1; ", false, "", Path("lists/stdout.csv"),
       std::strerror(EFBIG)},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Unprivileged && root && unprivilegedTool.empty())
      continue;
    fs::remove_all(Folder / "lists");
    fs::remove(Path("out")); // made anew, by whoever runs the tool
    fs::remove(Path("err"));
    fs::create_directories(Folder / "lists");
    WriteFileAtomic(target, "old\r\n");
    fs::permissions(Folder / "lists", fs::perms::all);
    fs::permissions(target, fs::perms::all);
    std::string tool = Quote(c.Unprivileged && root ? unprivilegedTool : CORVANTA_CLI) +
                       " --data-folder " + Quote(Path("data"));
    if (!c.Target.empty())
      tool += " -o " + Quote(c.Target);
    tool += " " + Quote(Path("jobs.doorlist")) + " >" + Quote(c.Out) + " 2>" + Quote(Path("err"));
    std::string command = c.Prefix + tool;
    if (c.Unprivileged && root)
      command =
          c.Prefix + "setpriv --reuid=65534 --regid=65534 --clear-groups sh -c " + Quote(tool);
    const int status = std::system(("sh -c " + Quote(command)).c_str());
    std::error_code ec;
    fs::permissions(Folder / "lists", fs::perms::all, ec);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    const std::string err = ReadWholeFile(Path("err"));
    EXPECT_EQ(SplitLines(err).size(), 1u) << err;
    EXPECT_NE(err.find(c.Target.empty() ? "standard output" : c.Target), std::string::npos) << err;
    EXPECT_NE(err.find(c.Reason), std::string::npos) << err;
    if (c.Name == "vanished folder") {
      EXPECT_FALSE(fs::exists(Folder / "lists"));
      continue;
    }
    EXPECT_EQ(ReadWholeFile(target), "old\r\n");
    std::vector<std::string> expected{"cut.csv"};
    if (c.Out == Path("lists/stdout.csv")) {
      expected.push_back("stdout.csv");
      EXPECT_EQ(ReadWholeFile(c.Out), ""); // the half list taken back
    }
    EXPECT_EQ(ListFiles(Path("lists"), ""), expected);
  }
  EXPECT_TRUE(fs::exists("/dev/full") && !fs::is_regular_file("/dev/full"));

  // The usage and the version say so too.
  const int status =
      std::system((Quote(CORVANTA_CLI) + " --version >/dev/full 2>" + Quote(Path("err"))).c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
  EXPECT_EQ(ReadWholeFile(Path("err")),
            "corvanta-cli: standard output: " + std::string(std::strerror(ENOSPC)) + "\n");
}

namespace {
// What a poppler tool prints about a file (and the arguments after it), or nothing when
// the tool is missing.
std::string ToolOutput(const std::string &tool, const std::string &file) {
  const std::string command = tool + " '" + file + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
  std::string text;
  char buffer[4096];
  size_t n;
  while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
    text.append(buffer, n);
  return text;
}
} // namespace

// The plans drawn to PDF pages without a window: alone they are all that is written; the
// pages are footed with the door list's name and counted as pdfinfo counts them.
TEST_F(CliTest, PlanPdfDrawsThePlansOnFootedPages) {
  const std::string pdf = Path("kitchen plans.pdf");
  const TRun run = Run({"--plan-pdf", pdf, Data + "kitchen.doorlist"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "");
  ASSERT_EQ(ReadWholeFile(pdf).rfind("%PDF-", 0), 0u);
  const std::string info = ToolOutput("pdfinfo", pdf);
  const std::string text = ToolOutput("pdftotext -layout", pdf + "' '-");
  if (info.empty() || text.empty())
    GTEST_SKIP() << "poppler-utils are not installed";
  const size_t pagesAt = info.find("Pages:");
  ASSERT_NE(pagesAt, std::string::npos) << info;
  const int pages = std::stoi(info.substr(pagesAt + 6));
  EXPECT_GE(pages, 2); // the boards, and the 48 x 96 sheets two to a letter page
  EXPECT_NE(info.find("kitchen - Cutting Plans"), std::string::npos) << info;
  for (const std::string &piece :
       {std::string("Cutting Plan"), std::string("Buy "), std::string(": 2 1/4 x "),
        std::string(": 48 x 96"), std::string("Stile 2 1/4 x 90 #16, 17"),
        std::string("kitchen - Cutting Plans"), "Page 1 of " + std::to_string(pages),
        "Page " + std::to_string(pages) + " of " + std::to_string(pages)})
    EXPECT_NE(text.find(piece), std::string::npos) << piece;
  // One form feed between pages, and one after the last.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), pages);

  // With a list asked for, both are written; a part list is drawn too.
  const TRun both = Run({"--plan-pdf", Path("b.pdf"), "--list", "boards", Data + "jobs.doorlist"});
  EXPECT_EQ(both.Status, 0);
  EXPECT_EQ(both.Out.rfind("Board,", 0), 0u);
  EXPECT_NE(ToolOutput("pdftotext", Path("b.pdf") + "' '-").find("jobs - Cutting Plans"),
            std::string::npos);
  const TRun parts = Run({"--plan-pdf", Path("p.pdf"), "--parts", Data + "plan-parts.csv"});
  EXPECT_EQ(parts.Status, 1); // two of its parts fit no stock: named, and the rest drawn
  EXPECT_EQ(parts.Out, "");
  const std::string partsText = ToolOutput("pdftotext", Path("p.pdf") + "' '-");
  EXPECT_NE(partsText.find("Not planned: Stile 2 1/4 x 130"), std::string::npos) << partsText;
}

// A PDF that cannot be written is an error naming it, and then no list is written either;
// an older file of that name is left as it was.
TEST_F(CliTest, APlanPdfThatCannotBeWrittenWritesNothing) {
  const TRun missingFolder = Run(
      {"--plan-pdf", Path("nowhere/plan.pdf"), "-o", Path("cut.csv"), Data + "kitchen.doorlist"});
  EXPECT_EQ(missingFolder.Status, 2);
  EXPECT_EQ(SplitLines(missingFolder.Err).size(), 1u) << missingFolder.Err;
  EXPECT_NE(missingFolder.Err.find(Path("nowhere/plan.pdf")), std::string::npos)
      << missingFolder.Err;
  EXPECT_FALSE(fs::exists(Path("cut.csv")));

  fs::create_directories(Path("locked"));
  WriteFileAtomic(Path("locked/plan.pdf"), "old");
  fs::permissions(Path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  const TRun locked = Run({"--plan-pdf", Path("locked/plan.pdf"), Data + "kitchen.doorlist"});
  fs::permissions(Path("locked"), fs::perms::owner_all);
  if (::geteuid() != 0) { // root writes anyway
    EXPECT_EQ(locked.Status, 2);
    EXPECT_EQ(ReadWholeFile(Path("locked/plan.pdf")), "old");
  }

  const TRun noName = Run({"--plan-pdf", "", Data + "kitchen.doorlist"});
  EXPECT_EQ(noName.Status, 2);
  EXPECT_NE(noName.Err.find("--plan-pdf needs a file name"), std::string::npos);
}

namespace {
// The piece numbers in a text: B or S, digits, a dash, digits ("B1-2", "S3-14"). Scanned
// by hand: <regex> costs the sanitizer build a page of GCC warnings about its insides.
std::vector<std::string> PieceNumbers(const std::string &text) {
  const auto digitsEnd = [&](std::size_t i) {
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
      ++i;
    return i;
  };
  std::vector<std::string> numbers;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != 'B' && text[i] != 'S')
      continue;
    const std::size_t dash = digitsEnd(i + 1);
    if (dash == i + 1 || dash == text.size() || text[dash] != '-')
      continue;
    const std::size_t end = digitsEnd(dash + 1);
    if (end == dash + 1)
      continue;
    numbers.push_back(text.substr(i, end - i));
    i = end - 1;
  }
  return numbers;
}
} // namespace

// Each part label carries the number of its piece in the plan, so a label goes on the piece
// the plan's drawings show: the same numbers on the labels as in the plan's tables.
TEST_F(CliTest, LabelsCarryThePieceNumbersOfThePlan) {
  WriteFileAtomic(Path("order.csv"), "Qty,W,H,Style\r\n2,20,30,5 Piece Shaker\r\n");
  ASSERT_EQ(Run({"--labels-pdf", Path("labels.pdf"), Path("order.csv")}).Status, 0);
  ASSERT_EQ(Run({"--plan-pdf", Path("plan.pdf"), Path("order.csv")}).Status, 0);
  const std::string labels = ToolOutput("pdftotext", Path("labels.pdf") + "' '-");
  const std::string plan = ToolOutput("pdftotext", Path("plan.pdf") + "' '-");
  if (labels.empty() || plan.empty())
    GTEST_SKIP() << "poppler-utils are not installed";
  // 2 doors: 4 stiles and 4 rails on boards, 2 panels on a sheet: 10 pieces, 10 labels.
  std::set<std::string> numbers;
  for (const std::string &number : PieceNumbers(labels)) {
    EXPECT_NE(plan.find(number), std::string::npos) << number;
    EXPECT_TRUE(numbers.insert(number).second) << number << " on two labels";
  }
  EXPECT_EQ(numbers.size(), 10u) << labels;
}

TEST_F(CliTest, WithoutMaterialsTheListsAreThoseOfStockTxtAlone) {
  // The fixtures were written by the batch tool before the shop had materials.
  const std::string fixtures = Data + "before-materials/";
  const struct {
    std::vector<std::string> Source;
    std::string Units;
    std::string Fixture;
  } jobs[] = {
      {{Data + "kitchen.doorlist"}, "fractions", "kitchen-"},
      {{Data + "kitchen.doorlist"}, "decimal", "kitchen-decimal-"},
      {{"--parts", Data + "plan-parts.csv"}, "fractions", "plan-parts-"},
  };
  // A materials file of nothing but notes defines nothing either.
  ASSERT_EQ(Run({"--list", "parts", Data + "kitchen.doorlist"}).Status, 0);
  WriteFileAtomic(Path("data/Materials.txt"), "; no materials yet\r\n");
  for (const auto &job : jobs)
    for (const std::string list : {"parts", "materials", "boards", "sheets"}) {
      SCOPED_TRACE(job.Fixture + list);
      std::vector<std::string> args = {"--units", job.Units, "--list", list};
      args.insert(args.end(), job.Source.begin(), job.Source.end());
      const TRun run = Run(args);
      EXPECT_EQ(run.Out, ReadWholeFile(fixtures + job.Fixture + list + ".csv"));
      EXPECT_EQ(run.Status, job.Fixture == "plan-parts-" && list != "parts" ? 1 : 0);
    }
}

TEST_F(CliTest, MaterialsKeepAMixedJobApartAndCostIt) {
  const std::vector<std::string> job = {"--materials", Data + "mixed-materials.txt",
                                        Data + "mixed-job.csv"};
  auto list = [&](const std::string &name) {
    std::vector<std::string> args = {"--list", name};
    args.insert(args.end(), job.begin(), job.end());
    const TRun run = Run(args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    return SplitLines(run.Out);
  };
  const auto parts = list("parts");
  EXPECT_EQ(parts[0], "Part,Width,Length,Count,Doors,Material");
  EXPECT_NE(std::find(parts.begin(), parts.end(),
                      "Panel,\"15 1/2\",\"21 1/2\",3,\"7, 8, 9\",\"3/4 MDF\""),
            parts.end());
  // By material in the order the plans take them: the default stock, then the file's.
  std::vector<std::string> order;
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string material = CsvFields(parts[i]).back();
    if (order.empty() || order.back() != material)
      order.push_back(material);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"", "Hard Maple 4/4", "1/4 Maple Ply", "3/4 MDF"}));

  const auto boards = list("boards");
  EXPECT_EQ(boards[0], "Board,\"Stock Width\",\"Stock Length\",Position,Length,Part,Doors,"
                       "Material,Thickness,Strip");
  const auto sheets = list("sheets");
  EXPECT_EQ(sheets[0], "Sheet,\"Sheet Width\",\"Sheet Length\",X,Y,Width,Length,Part,Doors,"
                       "Material,Thickness");
  // Every board and sheet holds one material; the 1/4" and 3/4" panels never share.
  for (const auto *plan : {&boards, &sheets}) {
    const size_t materialCol = plan == &boards ? 7 : 9;
    std::map<std::string, std::set<std::string>> materialsOf;
    for (size_t i = 1; i < plan->size(); ++i) {
      const std::vector<std::string> fields = CsvFields((*plan)[i]);
      if (fields.size() > materialCol)
        materialsOf[fields[0]].insert(fields[materialCol]);
    }
    EXPECT_GE(materialsOf.size(), 2u);
    for (const auto &[number, materials] : materialsOf)
      EXPECT_EQ(materials.size(), 1u) << number;
  }

  // Hand-counted: 5 maple boards at 12.50, one sheet of each panel good at 52.00 and 38.00.
  const auto takeOff = list("materials");
  EXPECT_EQ(takeOff[0], "Material,Size,Pieces,Length,\"Length with Kerf\",Area,\"Buy at Least\","
                        "\"Plan Buys\",\"Material Name\",Cost");
  std::map<std::string, std::string> costs;
  for (size_t i = 1; i < takeOff.size(); ++i) {
    const std::vector<std::string> fields = CsvFields(takeOff[i]);
    if (fields.size() == 10 && !fields[9].empty())
      costs[fields[0] == "Material cost" ? "total"
            : fields[0] == "Margin"      ? "margin"
                                         : fields[8]] = fields[9];
  }
  // The doors' prices (497.00) less the material, as the window's take-off ends.
  EXPECT_EQ(costs, (std::map<std::string, std::string>{{"Hard Maple 4/4", "62.50"},
                                                       {"1/4 Maple Ply", "52.00"},
                                                       {"3/4 MDF", "38.00"},
                                                       {"total", "152.50"},
                                                       {"margin", "344.50"}}));

  // The data folder's own file is read as --materials reads it.
  ASSERT_TRUE(fs::copy_file(Data + "mixed-materials.txt", Path("data/Materials.txt")));
  const TRun own = Run({"--list", "boards", Data + "mixed-job.csv"});
  EXPECT_EQ(SplitLines(own.Out), boards);
}

TEST_F(CliTest, APartsListPlansByItsMaterialColumn) {
  WriteFileAtomic(Path("parts.csv"), "Part,Width,Length,Count,Doors,Material\r\n"
                                     "Stile,\"2 1/4\",30,4,1,\"Cherry 4/4\"\r\n"
                                     "Stile,\"2 1/4\",30,2,1,Walnut\r\n"
                                     "Stile,\"2 1/4\",30,2,1,\r\n");
  const TRun run = Run({"--materials", Data + "mixed-materials.txt", "--list", "boards", "--parts",
                        Path("parts.csv")});
  // Walnut is defined nowhere: planned on the default boards, apart, and said once.
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "corvanta-cli: the material \"Walnut\" is not in the materials file; its "
                     "parts are planned on the default stock\n");
  const auto lines = SplitLines(run.Out);
  std::map<std::string, std::set<std::string>> boardsOf;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> fields = CsvFields(lines[i]);
    if (fields.size() == 10)
      boardsOf[fields[7]].insert(fields[0]);
  }
  ASSERT_EQ(boardsOf.size(), 3u);
  EXPECT_EQ(boardsOf[""].size(), 1u);
  EXPECT_EQ(boardsOf["Walnut"].size(), 1u);
  // Cherry is ripped from 5 1/2 boards: both its strips on one, side by side.
  EXPECT_EQ(boardsOf["Cherry 4/4"].size(), 1u);
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> fields = CsvFields(lines[i]);
    if (fields.size() == 10 && fields[7] == "Cherry 4/4") {
      EXPECT_EQ(fields[1], "5 1/2");
      EXPECT_EQ(fields[8], "13/16");
      EXPECT_TRUE(fields[9] == "1/4" || fields[9] == "2 5/8") << fields[9];
    }
  }

  const TRun missing =
      Run({"--materials", Path("none.txt"), "--list", "boards", "--parts", Path("parts.csv")});
  EXPECT_EQ(missing.Status, 2);
  EXPECT_EQ(missing.Out, "");
}

// An output that is an input's very file, by name or through a link, would replace it:
// refused in one line, and the input is as it was.
TEST_F(CliTest, AnOutputThatIsAnInputIsRefused) {
  WriteFileAtomic(Path("p.csv"), ReadWholeFile(Data + "plan-parts.csv"));
  WriteFileAtomic(Path("k.csv"), "Qty,W,H,Style\r\n2,20,30,5 Piece Shaker\r\n");
  fs::create_symlink(Path("k.csv"), Path("k-link.csv"));
  WriteFileAtomic(Path("m.txt"), ReadWholeFile(Data + "mixed-materials.txt"));
  fs::create_symlink(Path("m.txt"), Path("m-link.txt"));
  ASSERT_EQ(Run({"--list", "door", Path("k.csv")}).Status, 0); // the data folder, made
  WriteFileAtomic(Path("data/Materials.txt"), ReadWholeFile(Data + "mixed-materials.txt"));
  const struct {
    std::vector<std::string> Args;
    std::string Input;
  } cases[] = {
      {{"--plan-pdf", Path("p.csv"), "--parts", Path("p.csv")}, "p.csv"},
      {{"--list", "boards", "-o", Path("p.csv"), "--parts", Path("p.csv")}, "p.csv"},
      {{"--labels-pdf", Path("k.csv"), Path("k.csv")}, "k.csv"},
      {{"-o", Path("k-link.csv"), Path("k.csv")}, "k.csv"},
      {{"--plan-pdf", Path("k-link.csv"), Path("k.csv")}, "k.csv"},
      // The materials file, given or the data folder's own, by any name.
      {{"--materials", Path("m.txt"), "-o", Path("m.txt"), "--list", "materials", Path("k.csv")},
       "m.txt"},
      {{"--materials", Path("m.txt"), "--plan-pdf", Path("data/../m.txt"), Path("k.csv")},
       "m.txt"},
      {{"--materials", Path("m.txt"), "--labels-pdf", Path("m-link.txt"), Path("k.csv")},
       "m.txt"},
      {{"--list", "boards", "-o", Path("data/./Materials.txt"), Path("k.csv")},
       "data/Materials.txt"},
      {{"--labels-pdf", Path("data/Finish List.txt"), Path("k.csv")}, "data/Finish List.txt"},
  };
  for (const auto &c : cases) {
    const std::string before = ReadWholeFile(Path(c.Input));
    const TRun run = Run(c.Args);
    std::string args;
    for (const std::string &arg : c.Args)
      args += " " + arg;
    SCOPED_TRACE(args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(SplitLines(run.Err).size(), 1u) << run.Err;
    EXPECT_NE(run.Err.find("is the same file as the input"), std::string::npos) << run.Err;
    EXPECT_EQ(ReadWholeFile(Path(c.Input)), before);
  }
  EXPECT_TRUE(fs::is_symlink(Path("k-link.csv")));
}

// A link whose file is not there yet is written through, as a link to an existing file
// is: the link stays, and the file it names is made.
TEST_F(CliTest, ALinkToAFileNotThereYetIsWrittenThrough) {
  fs::create_directories(Path("made"));
  fs::create_symlink("made/plan.pdf", Path("plan.pdf"));
  fs::create_symlink("made/boards.csv", Path("boards.csv"));
  const TRun run = Run({"--plan-pdf", Path("plan.pdf"), "--list", "boards", "-o",
                        Path("boards.csv"), Data + "kitchen.doorlist"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(fs::is_symlink(Path("plan.pdf")));
  EXPECT_TRUE(fs::is_symlink(Path("boards.csv")));
  EXPECT_EQ(ReadWholeFile(Path("made/plan.pdf")).rfind("%PDF-", 0), 0u);
  EXPECT_EQ(ReadWholeFile(Path("made/boards.csv")).rfind("Board,", 0), 0u);
}

// A file name that is not UTF-8 (from a file system in another encoding) is shown with
// its odd bytes replaced, and the PDF is written.
TEST_F(CliTest, NamesThatAreNotUtf8AreDrawn) {
  const std::string odd = Path("caf\xE9");
  WriteFileAtomic(odd + ".csv", "Qty,W,H,Style\r\n2,20,30,5 Piece Shaker\r\n");
  const TRun labels = Run({"--labels-pdf", Path("labels.pdf"), odd + ".csv"});
  EXPECT_EQ(labels.Status, 0) << labels.Err;
  EXPECT_EQ(ReadWholeFile(Path("labels.pdf")).rfind("%PDF-", 0), 0u);
  fs::copy_file(Data + "kitchen.doorlist", odd + ".doorlist");
  const TRun doorList = Run({"--labels-pdf", Path("labels2.pdf"), odd + ".doorlist"});
  EXPECT_EQ(doorList.Status, 0) << doorList.Err;
  WriteFileAtomic(odd + " parts.csv", ReadWholeFile(Data + "plan-parts.csv"));
  const TRun plan = Run({"--plan-pdf", Path("plan.pdf"), "--parts", odd + " parts.csv"});
  EXPECT_EQ(plan.Status, 1) << plan.Err; // two parts fit no stock, as ever
  EXPECT_EQ(ReadWholeFile(Path("plan.pdf")).rfind("%PDF-", 0), 0u);
  EXPECT_EQ(plan.Err.find("could not be drawn"), std::string::npos) << plan.Err;
}

// A door with a million added rails: the labels are refused in one line saying how many
// it would take, and the plans refuse its frame parts; both at once.
TEST_F(CliTest, AbsurdCountsEndInARefusal) {
  const TRun labels = Run({"--labels-pdf", Path("labels.pdf"), Data + "addrails.csv"});
  EXPECT_EQ(labels.Status, 2);
  EXPECT_NE(labels.Err.find("The doors need 2000005 labels, more than the 30000 one print "
                            "takes; no labels were made."),
            std::string::npos)
      << labels.Err;
  EXPECT_FALSE(fs::exists(Path("labels.pdf")));
  const TRun boards = Run({"--list", "boards", Data + "addrails.csv"});
  EXPECT_EQ(boards.Status, 1);
  EXPECT_NE(boards.Err.find("The frame parts were not planned: 1000004 of them"), std::string::npos)
      << boards.Err;
  EXPECT_NE(boards.Err.find("Panel 11 1/4 x -1 1/2: a size not above 0"), std::string::npos)
      << boards.Err;
}

// A style (or a part list) naming a material of the wrong kind: said once per style, its
// parts planned apart on the default stock, and the costs that are known kept.
TEST_F(CliTest, AMaterialOfTheWrongKindIsSaidAndItsKnownCostsKept) {
  WriteFileAtomic(Path("m.txt"), "Kerf=1/8\r\n\r\n[Material]\r\nName=Hard Maple 4/4\r\n"
                                 "Kind=Lumber\r\nThickness=3/4\r\nBoardLengths=96,120\r\n"
                                 "Price=12.50\r\nPriceUnit=Board\r\n\r\n[Material]\r\n"
                                 "Name=1/4 Maple Ply\r\nKind=Sheet\r\nThickness=1/4\r\n"
                                 "SheetSizes=48 x 96\r\nSheetPrices=52.00\r\n\r\n[Style]\r\n"
                                 "Name=5 Piece Shaker\r\nFrame=1/4 Maple Ply\r\n"
                                 "Panel=Hard Maple 4/4\r\n");
  WriteFileAtomic(Path("parts.csv"), "Part,Width,Length,Count,Doors,Material\r\n"
                                     "Rail,\"2 1/4\",20,2,1,\"Hard Maple 4/4\"\r\n"
                                     "Stile,\"2 1/4\",30,2,1,\"1/4 Maple Ply\"\r\n"
                                     "Panel,20,30,1,1,\"Hard Maple 4/4\"\r\n");
  const TRun job = Run({"--materials", Path("m.txt"), "--list", "materials",
                        Data + "mixed-job.csv"});
  EXPECT_EQ(job.Status, 1);
  EXPECT_EQ(job.Err, "corvanta-cli: the style \"5 Piece Shaker\" has the lumber \"Hard Maple 4/4\" "
                     "as its panel material, where a sheet good belongs; its panels are planned "
                     "apart on the default stock\n"
                     "corvanta-cli: the style \"5 Piece Shaker\" has the sheet good \"1/4 Maple "
                     "Ply\" as its frame material, where lumber belongs; its frame parts are "
                     "planned apart on the default stock\n");

  // A part list names no style: one message for the material.
  const std::string text = ReadWholeFile(Path("m.txt"));
  WriteFileAtomic(Path("m.txt"), text.substr(0, text.find("[Style]")));
  const TRun parts = Run({"--materials", Path("m.txt"), "--list", "materials", "--parts",
                          Path("parts.csv")});
  EXPECT_EQ(parts.Status, 1);
  EXPECT_NE(parts.Err.find("the material \"Hard Maple 4/4\" is lumber, not a sheet good, yet "
                           "panels name it"),
            std::string::npos)
      << parts.Err;
  // The rails of maple keep their board's cost; the rest, on the default stock, has none.
  const std::vector<std::string> lines = SplitLines(parts.Out);
  ASSERT_EQ(lines.size(), 5u) << parts.Out;
  EXPECT_EQ(lines[1], "Frame,\"2 1/4\",2,40,\"40 1/4\",,\"1 of 96 or 1 of 120\",\"1 of 96\","
                      "\"Hard Maple 4/4\",12.50");
  EXPECT_EQ(CsvFields(lines[2])[0], "Panels");
  EXPECT_EQ(CsvFields(lines[2])[9], "");
  EXPECT_EQ(CsvFields(lines[3])[8], "1/4 Maple Ply");
  EXPECT_EQ(CsvFields(lines[3])[0], "Frame");
  EXPECT_EQ(CsvFields(lines[3])[9], "");
  EXPECT_EQ(lines.back(), "\"Material cost\",,,,,,,,,12.50");
  // The boards list names the material asked for, but no thickness of a sheet good.
  const TRun boards = Run({"--materials", Path("m.txt"), "--list", "boards", "--parts",
                           Path("parts.csv")});
  for (const std::string &line : SplitLines(boards.Out)) {
    if (line.find("1/4 Maple Ply") != std::string::npos) {
      EXPECT_EQ(CsvFields(line)[8], "") << line;
    }
  }
}

namespace {

// "160.09" as 16009.
long long Cents(const std::string &text) {
  const size_t point = text.find('.');
  EXPECT_EQ(point + 3, text.size()) << text;
  return std::stoll(text.substr(0, point)) * 100 + std::stoll(text.substr(point + 1));
}

} // namespace

// Every cost line is rounded once, half a cent up, and the total is their sum: 26.325 is
// 26.33, and the lines' 160.10 is the "Material cost".
TEST_F(CliTest, TheMaterialCostIsTheSumOfItsLinesToTheCent) {
  for (const char *units : {"decimal", "fractions"}) {
    const TRun run = Run({"--stock", Data + "half-cents-stock.txt", "--materials",
                          Data + "half-cents-materials.txt", "--units", units, "--list",
                          "materials", "--parts", Data + "half-cents-parts.csv"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    long long sum = 0;
    std::string total;
    std::map<std::string, std::string> firstCost;
    for (const std::string &line : SplitLines(run.Out)) {
      const std::vector<std::string> fields = CsvFields(line);
      if (fields.size() != 10 || fields[9].empty() || fields[9] == "Cost")
        continue;
      if (fields[0] == "Material cost") {
        total = fields[9];
        continue;
      }
      sum += Cents(fields[9]);
      firstCost.emplace(fields[8], fields[9]);
    }
    EXPECT_EQ(firstCost.at("Wood 0"), "26.33");
    EXPECT_EQ(Cents(total), sum);
    EXPECT_EQ(total, "160.10");
  }
}

// A named pipe or a folder in place of the data folder's files is said, never waited on.
TEST_F(CliTest, APipeOrAFolderInPlaceOfTheDataFilesIsSaid) {
  ASSERT_EQ(Run({"--list", "door", Data + "mixed-job.csv"}).Status, 0);
  for (const bool pipe : {true, false})
    for (const char *name : {"Materials.txt", "Stock.txt"}) {
      SCOPED_TRACE(std::string(name) + (pipe ? " pipe" : " folder"));
      fs::remove_all(Path("data/Materials.txt"));
      fs::remove_all(Path("data/Stock.txt"));
      if (pipe)
        ASSERT_EQ(::mkfifo(Path(std::string("data/") + name).c_str(), 0600), 0);
      else
        fs::create_directory(Path(std::string("data/") + name));
      const TRun run = Run({"--list", "materials", Data + "mixed-job.csv"});
      EXPECT_EQ(run.Status, 0);
      EXPECT_NE(run.Err.find(std::string(name) + "\": it is a " +
                             (pipe ? "named pipe" : "folder") + ", not a file"),
                std::string::npos)
          << run.Err;
      EXPECT_NE(run.Out.find("Frame"), std::string::npos);
    }
}

namespace {

using ::testing::HasSubstr;

// The rack through the batch tool: another rack than the data folder's, the rack after the
// plan, and the cut: taken and kept as listed, refused a second time, nothing written over
// an input.
TEST_F(CliTest, TheRackIsPlannedListedAndCut) {
  WriteFileAtomic(Path("parts.csv"), "Part,Width,Length,Count,Doors\r\n"
                                     "Panel,20,30,3,\r\nStile,2 1/4,30,4,\r\n");
  ASSERT_EQ(Run({"--list", "parts", "--parts", Path("parts.csv")}).Status, 0);
  WriteFileAtomic(Path("data/Stock.txt"), DefaultStockText() + "KeepSheetOffcuts=12 x 24\r\n");
  WriteFileAtomic(Path("rack.txt"), "L1\tSheet\t\t24 x 70\t3\t\t\r\nbad line\r\n");

  const TRun listed = Run({"--leftovers", Path("rack.txt"), "--list", "leftovers", "--parts",
                           Path("parts.csv")});
  EXPECT_EQ(listed.Status, 0);
  EXPECT_THAT(listed.Err, HasSubstr("line 2: a leftover has 7 fields"));
  // An L1 holds two panels: two of them hold the three, and the second's offcut is kept.
  const std::vector<std::string> lines = SplitLines(listed.Out);
  ASSERT_EQ(lines.size(), 3u) << listed.Out;
  EXPECT_EQ(lines[0], "Name,Kind,Material,Width,Length,Count,From,Date");
  EXPECT_EQ(lines[1], "L1,Sheet,,24,70,1,,");
  EXPECT_THAT(lines[2], HasSubstr("L2,Sheet,,20,\"39 3/8\",1," + Path("parts.csv")));

  const TRun materials = Run({"--leftovers", Path("rack.txt"), "--list", "materials",
                              "--parts", Path("parts.csv")});
  EXPECT_THAT(materials.Out, HasSubstr(",\"From Leftovers\"\r\n"));
  EXPECT_THAT(materials.Out, HasSubstr("\"0 of 48 x 96\",,\"2 of 24 x 70\""));

  const std::string before = ReadWholeFile(Path("rack.txt"));
  EXPECT_EQ(Run({"--leftovers", Path("rack.txt"), "-o", Path("rack.txt"), "--list", "cut",
                 "--cut-job", "--parts", Path("parts.csv")})
                .Status,
            2);
  const TRun cut = Run({"--leftovers", Path("rack.txt"), "--cut-job", "--parts", Path("parts.csv")});
  EXPECT_EQ(cut.Status, 0) << cut.Err;
  EXPECT_EQ(cut.Out, "");
  EXPECT_THAT(cut.Err, HasSubstr("Take off the rack:\ncorvanta-cli:   2 of L1: 24 x 70\n"));
  std::vector<std::string> messages;
  const TLeftoverRack after = LoadLeftoversFile(Path("rack.txt"), messages);
  ASSERT_EQ(after.Leftovers.size(), 2u);
  EXPECT_EQ(after.Leftovers[0].Count, 1);
  EXPECT_EQ(after.Leftovers[1].Name, "L2");
  ASSERT_EQ(after.Cuts.size(), 1u);
  EXPECT_EQ(after.Cuts[0].From, Path("parts.csv"));

  const std::string cutOnce = ReadWholeFile(Path("rack.txt"));
  const TRun again = Run({"--leftovers", Path("rack.txt"), "--cut-job", "--parts", Path("parts.csv")});
  EXPECT_EQ(again.Status, 2);
  EXPECT_THAT(again.Err, HasSubstr("already; the rack is as it was"));
  EXPECT_EQ(ReadWholeFile(Path("rack.txt")), cutOnce);
  EXPECT_NE(cutOnce, before);
  EXPECT_EQ(Run({"--leftovers", Path("rack.txt"), "--cut-again", "--parts", Path("parts.csv")})
                .Status,
            0);
}

} // namespace
