#include "store/UFinishList.h"

#include "platform/UErrors.h"
#include "platform/UFiles.h"
#include "store/UNameValueList.h"
#include "tests/store/TempFolder.h"
#include "tests/support/WriteFaults.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace {

const std::string DefaultFinishes = "White Paint (per inch\xC2\xB2)|=|0.055\r\n"
                                    "Lacquer (per inch\xC2\xB2)|=|0.034\r\n"
                                    "Lacquer and Stain (per inch\xC2\xB2)|=|0.049\r\n";

class FinishListTest : public TempFolderTest {
protected:
  std::string FinishFile() const { return Path("Finish List.txt"); }
  // The finish grid as the window has it: two columns, one title row, 99 finish rows.
  TStringGrid Grid{2, 100, 0, 1};
};

TEST_F(FinishListTest, MissingFileIsCreatedWithTheDefaultsOnFirstUse) {
  EXPECT_EQ(GetFinishCost(FinishFile(), "Lacquer (per inch\xC2\xB2)"), "0.034");
  EXPECT_EQ(ReadWholeFile(FinishFile()), DefaultFinishes);
  EXPECT_EQ(GetFinishCost(FinishFile(), "lacquer (per inch\xC2\xB2)"), "");
  EXPECT_EQ(GetFinishCost(FinishFile(), "Lacquer"), "");

  DeleteFileIfExists(FinishFile());
  Grid.SetCell(0, 4, "untouched");
  LoadFinishList(FinishFile(), Grid);
  EXPECT_EQ(ReadWholeFile(FinishFile()), DefaultFinishes);
  EXPECT_EQ(Grid.RowTexts(1, 0, 1),
            (std::vector<std::string>{"White Paint (per inch\xC2\xB2)", "0.055"}));
  EXPECT_EQ(Grid.RowTexts(3, 0, 1),
            (std::vector<std::string>{"Lacquer and Stain (per inch\xC2\xB2)", "0.049"}));
  EXPECT_EQ(Grid.Cell(0, 4), "untouched");
  EXPECT_EQ(Grid.Cell(0, 0), "");
}

TEST_F(FinishListTest, SavesCompleteRowsAsTypedAndReloadsThem) {
  const std::vector<std::vector<std::string>> rows = {
      {"Oil ", "0.01"},  // trailing blank kept
      {"Name only", ""}, // left out
      {"", "0.5"},       // left out
      {"Wax", "cheap"},  // no number, saved as typed
      {"Wax", "0.02"},   // second of a name
      {"A|=|B", "0.03"}, // separator inside a name, not escaped
  };
  for (size_t i = 0; i < rows.size(); ++i)
    Grid.SetRowTexts(static_cast<int>(i) + 2, 0, rows[i]);
  Grid.SetRowTexts(99, 0, {"Last", "9"});
  SaveFinishList(Grid, FinishFile());
  EXPECT_EQ(ReadWholeFile(FinishFile()),
            "Oil |=|0.01\r\nWax|=|cheap\r\nWax|=|0.02\r\nA|=|B|=|0.03\r\nLast|=|9\r\n");

  EXPECT_EQ(GetFinishCost(FinishFile(), "Oil "), "0.01");
  EXPECT_EQ(GetFinishCost(FinishFile(), "Oil"), "");
  EXPECT_EQ(GetFinishCost(FinishFile(), "Wax"), "cheap");
  TStringGrid reloaded(2, 100, 0, 1);
  LoadFinishList(FinishFile(), reloaded);
  EXPECT_EQ(reloaded.RowTexts(4, 0, 1), (std::vector<std::string>{"A", "B|=|0.03"}));
}

TEST_F(FinishListTest, StartUpCreatesOnlyAMissingFile) {
  CreateDefaultFinishListFile(FinishFile());
  EXPECT_EQ(ReadWholeFile(FinishFile()), DefaultFinishes);
  WriteFileAtomic(FinishFile(), "Oil|=|0.01\r\n");
  CreateDefaultFinishListFile(FinishFile());
  EXPECT_EQ(ReadWholeFile(FinishFile()), "Oil|=|0.01\r\n");
}

TEST_F(FinishListTest, EmptiedListStaysEmpty) {
  SaveFinishList(Grid, FinishFile());
  EXPECT_EQ(ReadWholeFile(FinishFile()), "");
  CreateDefaultFinishListFile(FinishFile());
  EXPECT_EQ(ReadWholeFile(FinishFile()), "");
  EXPECT_EQ(GetFinishCost(FinishFile(), "White Paint (per inch\xC2\xB2)"), "");
  EXPECT_EQ(ReadWholeFile(FinishFile()), "");
  EXPECT_TRUE(FinishNames(FinishFile()).empty());
}

TEST_F(FinishListTest, LongFileGrowsTheGridSoNothingIsLostOnSave) {
  std::string text;
  for (int i = 1; i <= 120; ++i)
    text += "Finish " + std::to_string(i) + "|=|0." + std::to_string(i) + "\r\n";
  WriteFileAtomic(FinishFile(), text);
  LoadFinishList(FinishFile(), Grid);
  EXPECT_EQ(Grid.RowCount(), 121);
  EXPECT_EQ(Grid.Cell(0, 120), "Finish 120");
  SaveFinishList(Grid, FinishFile());
  EXPECT_EQ(ReadWholeFile(FinishFile()), text);
}

TEST_F(FinishListTest, FailedSaveIsReportedAndKeepsTheOldFile) {
  WriteFileAtomic(FinishFile(), DefaultFinishes);
  Grid.SetRowTexts(1, 0, {"New", "1"});

  // Into a read-only folder; run apart, as an ordinary user, since root may write anywhere.
  std::filesystem::permissions(Folder, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
          std::_Exit(2);
        try {
          SaveFinishList(Grid, FinishFile());
        } catch (const EFileError &e) {
          std::_Exit(std::string(e.what()).find(FinishFile()) != std::string::npos ? 0 : 3);
        }
        std::_Exit(1);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadWholeFile(FinishFile()), DefaultFinishes);

  // Into a folder that has vanished.
  const std::string gone = Path("gone/Finish List.txt");
  EXPECT_THROW(SaveFinishList(Grid, gone), EFileError);
  EXPECT_FALSE(FileExists(gone));
}

} // namespace

namespace {
// A hand-edited file: byte-order mark, mixed line breaks, a line without separator,
// two lines of one name, a separator inside a price.
TEST_F(FinishListTest, PriceOfAHandEditedFileIsThatOfItsFirstLineOfTheName) {
  WriteFileAtomic(FinishFile(), "\xEF\xBB\xBFOil|=|0.01\rWax\nWax|=|0.02\r\nWax|=|9\n"
                                "Odd|=|1|=|2\r\n|=|0.5\nLast|=|7");
  const std::pair<const char *, const char *> cases[] = {
      {"Oil", "0.01"}, {"Wax", "0.02"}, {"Odd", "1|=|2"}, {"", "0.5"},
      {"Last", "7"},   {"oil", ""},     {"Wax|", ""},
  };
  for (const auto &[name, price] : cases)
    EXPECT_EQ(GetFinishCost(FinishFile(), name), price) << name;
}
} // namespace

namespace {
// A finish whose name begins with a byte-order mark (a hand-edited line, moved to the
// top): the file is written without a leading mark, and every reader sees the same
// name as the writer wrote, so a save and reload changes nothing more.
TEST_F(FinishListTest, NoFileBeginsWithAByteOrderMarkAndTheNamesReadBackAlike) {
  const std::string mark = "\xEF\xBB\xBF";
  Grid.SetRowTexts(1, 0, {mark + "Wax", "0.02"});
  Grid.SetRowTexts(2, 0, {mark + "Oil", "0.03"});
  SaveFinishList(Grid, FinishFile());
  const std::string written = ReadWholeFile(FinishFile());
  EXPECT_EQ(written, "Wax|=|0.02\r\n" + mark + "Oil|=|0.03\r\n");

  EXPECT_EQ(FinishNames(FinishFile()), (std::vector<std::string>{"Wax", mark + "Oil"}));
  EXPECT_EQ(GetFinishCost(FinishFile(), "Wax"), "0.02");
  EXPECT_EQ(GetFinishCost(FinishFile(), mark + "Oil"), "0.03");
  TStringGrid reloaded{2, 100, 0, 1};
  LoadFinishList(FinishFile(), reloaded);
  EXPECT_EQ(reloaded.RowTexts(1, 0, 1), (std::vector<std::string>{"Wax", "0.02"}));
  SaveFinishList(reloaded, FinishFile());
  EXPECT_EQ(ReadWholeFile(FinishFile()), written);

  // The equals-sign files (style files, settings) alike, two marks or one.
  TEqualsSignList style;
  style.Append(mark + mark + "BasicType=1_Piece");
  style.SaveToFile(Path("style.list"));
  EXPECT_EQ(ReadWholeFile(Path("style.list")), "BasicType=1_Piece\r\n");
  TEqualsSignList read;
  read.LoadFromFile(Path("style.list"));
  EXPECT_EQ(read.Value("BasicType"), "1_Piece");

  // A hand-edited file that begins with several marks reads as its saved copy reads.
  WriteFileAtomic(FinishFile(), mark + mark + "Wax|=|0.02\r\n");
  EXPECT_EQ(FinishNames(FinishFile()), std::vector<std::string>{"Wax"});
  WriteFileAtomic(Path("style.list"), mark + mark + "BasicType=1_Piece\r\n");
  TEqualsSignList marked;
  marked.LoadFromFile(Path("style.list"));
  EXPECT_EQ(marked.Value("BasicType"), "1_Piece");
}
} // namespace

namespace {
// Every failed save of the finish list keeps the old file, leaves no temporary file
// and throws an error naming the file and the reason, which the window shows.
TEST_F(FinishListTest, EveryFailedSaveKeepsTheOldFileAndNamesIt) {
  Grid.SetRowTexts(1, 0, {"New", "1"});
  for (const TWriteFault fault : AllWriteFaults) {
    SCOPED_TRACE(WriteFaultName(fault));
    std::filesystem::create_directories(Folder / "data");
    const std::string file = Path("data/Finish List.txt");
    WriteFileAtomic(file, DefaultFinishes);
    TWriteFaultScope scope(fault, file);
    try {
      SaveFinishList(Grid, file);
      ADD_FAILURE() << "no error";
    } catch (const EFileError &error) {
      scope.ExpectReported(error.what());
    }
    scope.ExpectNothingLost();
    std::filesystem::remove_all(Folder / "data");
  }
}
} // namespace
