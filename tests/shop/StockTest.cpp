/*
 * Checks the stock file: its default text, values read in any measurement form, and the messages
 * for a missing file or missing, damaged or out-of-range values, each of which keeps its default.
 * ExpectDefaults compares a stock with the default values field by field. The last test runs the
 * optional keep-offcut keys through the stock reader, the materials reader and writer, and
 * StockOfMaterial.
 */
#include "platform/UFiles.h"
#include "shop/UMaterials.h"
#include "shop/UStock.h"
#include "tests/store/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using StockFileTest = TempFolderTest;

const TStock Defaults;

// The default values as numbers, matching the default file text written below: 1/8 kerf, boards of
// 96 and 120 trimmed 1/2 at each end, 48 x 96 sheets trimmed 1/4 at each edge.
void ExpectDefaults(const TStock &stock) {
  EXPECT_EQ(stock.Kerf, 0.125);
  EXPECT_EQ(stock.BoardLengths, (std::vector<double>{96, 120}));
  EXPECT_EQ(stock.BoardEndTrim, 0.5);
  EXPECT_EQ(stock.SheetWidth, 48);
  EXPECT_EQ(stock.SheetLength, 96);
  EXPECT_EQ(stock.SheetEdgeTrim, 0.25);
  EXPECT_TRUE(stock.SheetGrainAlongLength);
  EXPECT_EQ(stock.SheetCuts, TSheetCuts::Free);
}

} // namespace

TEST_F(StockFileTest, DefaultFileIsWrittenOnlyWhenMissingAndReadsAsTheDefaults) {
  const std::string file = StockFileName(FolderPath());
  EXPECT_EQ(ExtractFileName(file), "Stock.txt");
  // True means the file was written; sizes in it are fractions and lines end in \r\n.
  EXPECT_TRUE(CreateStockFileIfMissing(file));
  EXPECT_EQ(ReadWholeFile(file), "Kerf=1/8\r\nBoardLengths=96,120\r\nBoardEndTrim=1/2\r\n"
                                 "SheetWidth=48\r\nSheetLength=96\r\nSheetEdgeTrim=1/4\r\n"
                                 "SheetGrain=Length\r\nSheetCuts=Free\r\n");
  std::vector<std::string> messages;
  ExpectDefaults(LoadStockFile(file, messages));
  EXPECT_TRUE(messages.empty());

  WriteFileAtomic(file, "Kerf=3/32\n");
  EXPECT_FALSE(CreateStockFileIfMissing(file)); // a file of the user's is kept
  EXPECT_EQ(ReadWholeFile(file), "Kerf=3/32\n");
}

TEST_F(StockFileTest, ValuesOfTheUserAreReadInAnyMeasurementForm) {
  const std::string file = Path("Stock.txt");
  // Lines end in a bare \r, the key kerf is lower case, spaces surround some values and an unknown
  // key Notes sits among them; all of it must read with no message.
  WriteFileAtomic(file, "kerf=3/32\rBoardLengths=72, 144 1/2,96.25\rBoardEndTrim=0\r"
                        "SheetWidth=49 1/4\rSheetLength=97.5\rSheetEdgeTrim= 1/2 \r"
                        "SheetGrain=None\rNotes=kept\rSheetCuts= Strips\r");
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
  EXPECT_EQ(stock.SheetCuts, TSheetCuts::Strips);
  // Usable lengths lose the end trim at both ends: 72 less 2 x 0 is 72, and the sheet width 49 1/4
  // less 2 x 1/2 is 48 1/4.
  EXPECT_EQ(stock.UsableBoardLength(72), 72);
  EXPECT_EQ(stock.UsableSheetWidth(), 48.25);
}

TEST_F(StockFileTest, EachDamagedOrMissingValueIsNamedAndKeepsItsDefault) {
  const std::string file = Path("Stock.txt");
  // The messages follow the key order Kerf, BoardLengths, SheetWidth, SheetLength, SheetEdgeTrim,
  // SheetGrain, SheetCuts, with the missing SheetLength in its place; the good BoardEndTrim adds
  // none, and the SheetGrain text is case-sensitive.
  WriteFileAtomic(file, "Kerf=-1/8\r\nBoardLengths=96,,120\r\nBoardEndTrim=1/2\r\n"
                        "SheetWidth=0\r\nSheetEdgeTrim=wide\r\nSheetGrain=length\r\n"
                        "SheetCuts=Rips\r\n");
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
                named + "the value \"Rips\" of \"SheetCuts\" is not \"Free\" or \"Strips\". "
                        "The default \"Free\" is used.",
            }));
}

TEST_F(StockFileTest, AMissingFileGivesOneMessageAndTheDefaults) {
  std::vector<std::string> messages;
  // A missing file gives one message in all, not one per key.
  ExpectDefaults(LoadStockFile(Path("Stock.txt"), messages));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "Missing stock file \"" + Path("Stock.txt") + "\". The default stock is used.");
}

// Values beyond the reader's limits are refused as damaged ones are, naming the key; a
// NUL in a value is shown escaped and the message goes on past it.
TEST_F(StockFileTest, ValuesBeyondTheLimitsAndNulsAreNamedAndKeepTheirDefault) {
  // Three hundred nines are refused as beyond the limit, while 1E300 is refused as no measurement
  // at all.
  const std::string huge(300, '9');
  std::string manyLengths = "96";
  // 101 lengths, one more than the limit of 100.
  for (int i = 0; i < 100; ++i)
    manyLengths += ",96";
  std::string text = "Kerf=1/8";
  // The NUL sits inside the Kerf value, so the value and the message must go on past it.
  text += '\0';
  text += "junk\r\nBoardLengths=" + manyLengths + "\r\nBoardEndTrim=100001\r\nSheetWidth=" +
          huge + "\r\nSheetLength=1E300\r\nSheetEdgeTrim=1/4\r\nSheetGrain=Length\r\n";
  std::vector<std::string> messages;
  ExpectDefaults(ParseStockText(text, "Stock.txt", messages));
  const std::string named = "Stock file \"Stock.txt\": the value ";
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                named + "\"1/8\\0junk\" of \"Kerf\" is not a measurement of 0 or more. The "
                        "default \"1/8\" is used.",
                named + "\"" + manyLengths + "\" of \"BoardLengths\" is beyond the limit of 100 "
                        "lengths of at most 100000. The default \"96,120\" is used.",
                named + "\"100001\" of \"BoardEndTrim\" is beyond the limit of 100000. The "
                        "default \"1/2\" is used.",
                named + "\"" + huge + "\" of \"SheetWidth\" is beyond the limit of 100000. The "
                        "default \"48\" is used.",
                named + "\"1E300\" of \"SheetLength\" is not a measurement above 0. The "
                        "default \"96\" is used.",
            }));
  // At the limits the values are taken.
  messages.clear();
  // substr(3) drops the leading "96," to leave exactly 100 lengths; together with a width of
  // 100000 and a kerf of 0, these values at the limits are taken as given.
  const TStock stock = ParseStockText("SheetWidth=100000\nBoardLengths=" + manyLengths.substr(3) +
                                          "\nKerf=0\n",
                                      "Stock.txt", messages);
  EXPECT_EQ(stock.SheetWidth, 100000);
  EXPECT_EQ(stock.BoardLengths.size(), 100u);
}

namespace {

// The least offcuts worth keeping: optional keys of both files, read as sizes; a value
// that cannot be used is said and keeps nothing; written back only when given.
TEST(KeepKeysTest, StockAndMaterialsSayTheLeastOffcutWorthKeeping) {
  struct TCase {
    const char *Sheet, *Board;
    std::optional<std::pair<double, double>> KeepSheet;
    std::optional<double> KeepBoard;
    // Said is how many messages each reader must give for the pair of values.
    size_t Said;
  };
  // Sheet offcuts read as width x length with the x in either case; a single size, a zero or a
  // word is refused and keeps nothing, and empty values give no key and no message.
  const TCase cases[] = {
      {"12 x 24", "18", std::pair{12.0, 24.0}, 18.0, 0},
      {"24X12 1/2", "1 1/2", std::pair{24.0, 12.5}, 1.5, 0},
      {"12", "0", std::nullopt, std::nullopt, 2},
      {"0 x 24", "long", std::nullopt, std::nullopt, 2},
      {"", "", std::nullopt, std::nullopt, 0},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string(c.Sheet) + " / " + c.Board);
    std::vector<std::string> messages;
    // DefaultStockText gives every other key, so only the two keep keys can add messages.
    const TStock stock = ParseStockText(DefaultStockText() + "KeepSheetOffcuts=" + c.Sheet +
                                            "\r\nKeepBoardEnds=" + c.Board + "\r\n",
                                        "Stock.txt", messages);
    EXPECT_EQ(stock.KeepSheetOffcuts, c.KeepSheet);
    EXPECT_EQ(stock.KeepBoardEnds, c.KeepBoard);
    EXPECT_EQ(messages.size(), c.Said);

    messages.clear();
    // The first material is a sheet with a sheet offcut, and the second, with no Kind, has a board
    // end.
    const TMaterials materials = ParseMaterialsText(
        std::string("[Material]\r\nName=Ply\r\nKind=Sheet\r\nKeepSheetOffcuts=") + c.Sheet +
            "\r\n[Material]\r\nName=Oak\r\nKeepBoardEnds=" + c.Board + "\r\n",
        "Materials.txt", messages);
    ASSERT_EQ(materials.Materials.size(), 2u);
    EXPECT_EQ(materials.Materials[0].KeepSheetOffcuts, c.KeepSheet);
    EXPECT_EQ(materials.Materials[1].KeepBoardEnds, c.KeepBoard);
    EXPECT_EQ(messages.size(), c.Said);
    const std::string written = MaterialsText(materials);
    // In every case the sheet and board values are both given or both absent, so the sheet's value
    // decides whether any Keep key is written.
    EXPECT_EQ(written.find("Keep") != std::string::npos, c.KeepSheet.has_value());
    messages.clear();
    // Writing, reading and writing again must give the same text.
    EXPECT_EQ(MaterialsText(ParseMaterialsText(written, "Materials.txt", messages)), written);
    // A material's stock keeps what it says, not the default stock's.
    const TStock own = StockOfMaterial(stock, materials, &materials.Materials[0]);
    EXPECT_EQ(own.KeepSheetOffcuts, c.KeepSheet);
    EXPECT_EQ(own.KeepBoardEnds, std::nullopt);
  }
}

} // namespace
