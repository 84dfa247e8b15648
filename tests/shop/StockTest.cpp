#include "platform/UFiles.h"
#include "shop/UStock.h"
#include "tests/store/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using StockFileTest = TempFolderTest;

const TStock Defaults;

void ExpectDefaults(const TStock &stock) {
  EXPECT_EQ(stock.Kerf, 0.125);
  EXPECT_EQ(stock.BoardLengths, (std::vector<double>{96, 120}));
  EXPECT_EQ(stock.BoardEndTrim, 0.5);
  EXPECT_EQ(stock.SheetWidth, 48);
  EXPECT_EQ(stock.SheetLength, 96);
  EXPECT_EQ(stock.SheetEdgeTrim, 0.25);
  EXPECT_TRUE(stock.SheetGrainAlongLength);
}

} // namespace

TEST_F(StockFileTest, DefaultFileIsWrittenOnlyWhenMissingAndReadsAsTheDefaults) {
  const std::string file = StockFileName(FolderPath());
  EXPECT_EQ(ExtractFileName(file), "Stock.txt");
  EXPECT_TRUE(CreateStockFileIfMissing(file));
  EXPECT_EQ(ReadWholeFile(file), "Kerf=1/8\r\nBoardLengths=96,120\r\nBoardEndTrim=1/2\r\n"
                                 "SheetWidth=48\r\nSheetLength=96\r\nSheetEdgeTrim=1/4\r\n"
                                 "SheetGrain=Length\r\n");
  std::vector<std::string> messages;
  ExpectDefaults(LoadStockFile(file, messages));
  EXPECT_TRUE(messages.empty());

  WriteFileAtomic(file, "Kerf=3/32\n");
  EXPECT_FALSE(CreateStockFileIfMissing(file)); // a file of the user's is kept
  EXPECT_EQ(ReadWholeFile(file), "Kerf=3/32\n");
}

TEST_F(StockFileTest, ValuesOfTheUserAreReadInAnyMeasurementForm) {
  const std::string file = Path("Stock.txt");
  WriteFileAtomic(file, "kerf=3/32\rBoardLengths=72, 144 1/2,96.25\rBoardEndTrim=0\r"
                        "SheetWidth=49 1/4\rSheetLength=97.5\rSheetEdgeTrim= 1/2 \r"
                        "SheetGrain=None\rNotes=kept\r");
  std::vector<std::string> messages;
  const TStock stock = LoadStockFile(file, messages);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(stock.Kerf, 3.0 / 32);
  EXPECT_EQ(stock.BoardLengths, (std::vector<double>{72, 144.5, 96.25}));
  EXPECT_EQ(stock.BoardEndTrim, 0);
  EXPECT_EQ(stock.SheetWidth, 49.25);
  EXPECT_EQ(stock.SheetLength, 97.5);
  EXPECT_EQ(stock.SheetEdgeTrim, 0.5);
  EXPECT_FALSE(stock.SheetGrainAlongLength);
  EXPECT_EQ(stock.UsableBoardLength(72), 72);
  EXPECT_EQ(stock.UsableSheetWidth(), 48.25);
}

TEST_F(StockFileTest, EachDamagedOrMissingValueIsNamedAndKeepsItsDefault) {
  const std::string file = Path("Stock.txt");
  WriteFileAtomic(file, "Kerf=-1/8\r\nBoardLengths=96,,120\r\nBoardEndTrim=1/2\r\n"
                        "SheetWidth=0\r\nSheetEdgeTrim=wide\r\nSheetGrain=length\r\n");
  std::vector<std::string> messages;
  const TStock stock = LoadStockFile(file, messages);
  ExpectDefaults(stock);
  const std::string named = "Stock file \"" + file + "\": ";
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                named + "the value \"-1/8\" of \"Kerf\" is not a measurement of 0 or more. "
                        "The default \"1/8\" is used.",
                named + "the value \"96,,120\" of \"BoardLengths\" is not a list of measurements "
                        "above 0, separated by \",\". The default \"96,120\" is used.",
                named + "the value \"0\" of \"SheetWidth\" is not a measurement above 0. The "
                        "default \"48\" is used.",
                named + "\"SheetLength\" is missing. The default \"96\" is used.",
                named + "the value \"wide\" of \"SheetEdgeTrim\" is not a measurement of 0 or "
                        "more. The default \"1/4\" is used.",
                named + "the value \"length\" of \"SheetGrain\" is not \"Length\" or \"None\". "
                        "The default \"Length\" is used.",
            }));
}

TEST_F(StockFileTest, AMissingFileGivesOneMessageAndTheDefaults) {
  std::vector<std::string> messages;
  ExpectDefaults(LoadStockFile(Path("Stock.txt"), messages));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "Missing stock file \"" + Path("Stock.txt") + "\". The default stock is used.");
}
