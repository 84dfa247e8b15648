#include "platform/UErrors.h"
#include "platform/UFiles.h"
#include "shop/UMaterials.h"
#include "tests/store/TempFolder.h"
#include "tests/support/WriteFaults.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

using MaterialsFileTest = TempFolderTest;

const std::string ShopText = "; two woods, two panel goods\r\n"
                             "Kerf=3/32\r\n"
                             "\r\n"
                             "[Material]\r\n"
                             "Name=Hard Maple 4/4\r\n"
                             "Kind=Lumber\r\n"
                             "Lumber=Boards\r\n"
                             "BoardWidth=5 1/2\r\n"
                             "Thickness=13/16\r\n"
                             "BoardLengths=96, 120\r\n"
                             "Price=4.25\r\n"
                             "PriceUnit=BoardFoot\r\n"
                             "[material]\r\n"
                             "name=3/4 MDF\r\n"
                             "KIND=sheet\r\n"
                             "SheetSizes=48 x 96; 60 1/2 x 120\r\n"
                             "SheetPrices=38; 61.5\r\n"
                             "SheetGrain=None\r\n"
                             "SheetCuts=strips\r\n"
                             "[Style]\r\n"
                             "Name=5 Piece Shaker\r\n"
                             "Frame=Hard Maple 4/4\r\n"
                             "Panel=3/4 MDF\r\n";

TMaterials Parse(const std::string &text, std::vector<std::string> &messages) {
  return ParseMaterialsText(text, "M.txt", messages);
}

} // namespace

TEST(MaterialsTest, AShopFileReadsEveryValueAndWritesBackTheSame) {
  std::vector<std::string> messages;
  const TMaterials m = Parse(ShopText, messages);
  EXPECT_THAT(messages, IsEmpty());
  ASSERT_EQ(m.Materials.size(), 2u);
  EXPECT_EQ(m.Kerf, 3.0 / 32);
  const TMaterial &maple = m.Materials[0];
  EXPECT_EQ(maple.Kind, TMaterialKind::Lumber);
  EXPECT_EQ(maple.Form, TLumberForm::Boards);
  EXPECT_EQ(maple.BoardWidth, 5.5);
  EXPECT_EQ(maple.Thickness, 13.0 / 16);
  EXPECT_EQ(maple.BoardLengths, (std::vector<double>{96, 120}));
  EXPECT_EQ(maple.BoardEndTrim, 0.5); // defaulted
  EXPECT_EQ(maple.Price, 4.25);
  EXPECT_EQ(maple.PriceUnit, TLumberPriceUnit::BoardFoot);
  const TMaterial &mdf = m.Materials[1];
  EXPECT_EQ(mdf.Name, "3/4 MDF");
  EXPECT_EQ(mdf.Kind, TMaterialKind::Sheet);
  ASSERT_EQ(mdf.SheetSizes.size(), 2u);
  EXPECT_EQ(mdf.SheetSizes[1].Width, 60.5);
  EXPECT_EQ(mdf.SheetSizes[1].Price, 61.5);
  EXPECT_FALSE(mdf.SheetGrainAlongLength);
  EXPECT_EQ(FrameMaterialOf(m, "5 Piece Shaker"), "Hard Maple 4/4");
  EXPECT_EQ(PanelMaterialOf(m, "5 Piece Shaker"), "3/4 MDF");
  EXPECT_EQ(FrameMaterialOf(m, "Other"), "");

  const std::string written = MaterialsText(m);
  const TMaterials again = Parse(written, messages);
  EXPECT_THAT(messages, IsEmpty());
  EXPECT_EQ(MaterialsText(again), written);

  // No file: nothing defined, no message, so the shop plans on "Stock.txt" alone.
  EXPECT_FALSE(LoadMaterialsFile("/no/such/folder/Materials.txt", messages).Any());
  EXPECT_THAT(messages, IsEmpty());
}

TEST(MaterialsTest, EachValueThatCannotBeUsedGivesOneMessageAndKeepsItsDefault) {
  const struct {
    const char *Line;
    const char *Message;
  } cases[] = {
      {"Thickness=thick", "the value \"thick\" of \"Thickness\" is not a measurement above 0"},
      {"Thickness=0", "of \"Thickness\" is not a measurement above 0"},
      {"BoardEndTrim=-1", "of \"BoardEndTrim\" is not a measurement of 0 or more"},
      {"BoardLengths=96,,120", "of \"BoardLengths\" is not a list of measurements"},
      {"Kind=Plywood", "is not \"Lumber\" or \"Sheet\""},
      {"Lumber=Logs", "is not \"Strips\" or \"Boards\""},
      {"Price=$4", "of \"Price\" is not a price"},
      {"Price=-2", "of \"Price\" is not a price"},
      {"PriceUnit=Foot", "is not \"Board\" or \"BoardFoot\""},
      {"SheetSizes=48 by 96", "of \"SheetSizes\" is not a list of sizes"},
      {"SheetSizes=48 x 0", "of \"SheetSizes\" is not a list of sizes"},
      {"SheetPrices=38; 61", "gives 2 prices for 1 sheet sizes"},
      {"SheetGrain=Across", "is not \"Length\" or \"None\""},
      {"SheetCuts=Panel saw", "is not \"Free\" or \"Strips\""},
      {"Colour=Red", "the key \"Colour\" is unknown in a [Material] section"},
      {"no equals sign", "is no \"Key=Value\" line"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Line);
    std::vector<std::string> messages;
    const TMaterials m =
        Parse(std::string("[Material]\r\nName=Oak\r\n") + c.Line + "\r\n", messages);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0], HasSubstr("Materials file \"M.txt\", line 3: "));
    EXPECT_THAT(messages[0], HasSubstr(c.Message));
    ASSERT_EQ(m.Materials.size(), 1u); // the material stays, with its defaults
    const TMaterial defaults;
    EXPECT_EQ(m.Materials[0].Thickness, defaults.Thickness);
    EXPECT_EQ(m.Materials[0].BoardLengths, defaults.BoardLengths);
    EXPECT_EQ(m.Materials[0].Kind, defaults.Kind);
    EXPECT_EQ(m.Materials[0].Price, defaults.Price);
    EXPECT_EQ(m.Materials[0].SheetSizes.size(), 1u);
    EXPECT_FALSE(m.Materials[0].SheetSizes[0].Price);
  }

  // Sections that cannot be used are skipped whole, each with one message.
  std::vector<std::string> messages;
  const TMaterials m = Parse("Kerf=wide\r\n[Material]\r\nKind=Sheet\r\n[Material]\r\nName=A\r\n"
                             "[Material]\r\nName=A\r\n[Style]\r\nFrame=A\r\n[Doors]\r\nX=1\r\n",
                             messages);
  EXPECT_EQ(m.Materials.size(), 1u);
  EXPECT_TRUE(m.Styles.empty());
  EXPECT_FALSE(m.Kerf);
  ASSERT_EQ(messages.size(), 5u);
  EXPECT_THAT(messages[0], HasSubstr("of \"Kerf\" is not a measurement of 0 or more"));
  EXPECT_THAT(messages[1], HasSubstr("a material without a name is skipped"));
  EXPECT_THAT(messages[2], HasSubstr("a second material \"A\" is skipped"));
  EXPECT_THAT(messages[3], HasSubstr("a style section without a name is skipped"));
  EXPECT_THAT(messages[4], HasSubstr("the section \"[Doors]\" is none of"));
}

TEST(MaterialsTest, RenamingOrDeletingAStyleCarriesOrDropsItsEntry) {
  std::vector<std::string> messages;
  TMaterials m = Parse(ShopText + "[Style]\r\nName=Slab\r\nPanel=3/4 MDF\r\n", messages);
  RenameStyleMaterials(m, "5 Piece Shaker", "Shaker Wide");
  EXPECT_EQ(FrameMaterialOf(m, "Shaker Wide"), "Hard Maple 4/4");
  EXPECT_EQ(FrameMaterialOf(m, "5 Piece Shaker"), "");
  // Renamed onto a name that had an entry: the renamed style's entry wins.
  RenameStyleMaterials(m, "Shaker Wide", "Slab");
  EXPECT_EQ(FrameMaterialOf(m, "Slab"), "Hard Maple 4/4");
  EXPECT_EQ(m.Styles.size(), 1u);
  DropStyleMaterials(m, "Slab");
  EXPECT_TRUE(m.Styles.empty());
}

TEST(MaterialsTest, AMaterialsStockIsTheDefaultStockWithItsOwnValues) {
  std::vector<std::string> messages;
  const TMaterials m = Parse(ShopText, messages);
  TStock defaults;
  defaults.BoardLengths = {144};
  const TStock maple = StockOfMaterial(defaults, m, m.Find("Hard Maple 4/4"));
  EXPECT_EQ(maple.Kerf, 3.0 / 32);
  EXPECT_EQ(maple.BoardLengths, (std::vector<double>{96, 120}));
  const TStock mdf = StockOfMaterial(defaults, m, m.Find("3/4 MDF"), 1);
  EXPECT_EQ(mdf.SheetWidth, 60.5);
  EXPECT_EQ(mdf.SheetLength, 120);
  EXPECT_FALSE(mdf.SheetGrainAlongLength);
  EXPECT_EQ(mdf.BoardLengths, (std::vector<double>{144})); // not its business
  EXPECT_EQ(mdf.SheetCuts, TSheetCuts::Strips); // the material's own way of cutting
  EXPECT_EQ(StockOfMaterial(defaults, m, m.Find("Hard Maple 4/4")).SheetCuts, TSheetCuts::Free);
  const TStock unknown = StockOfMaterial(defaults, m, nullptr);
  EXPECT_EQ(unknown.BoardLengths, (std::vector<double>{144}));
  EXPECT_EQ(unknown.Kerf, 3.0 / 32); // the shop's one saw
  EXPECT_EQ(MoneyText(152.5), "152.50");
  EXPECT_EQ(MoneyText(0.125), "0.12");
}

TEST_F(MaterialsFileTest, ASaveIsAtomicAndAFailedOneKeepsTheOldFile) {
  const std::string file = MaterialsFileName(FolderPath());
  EXPECT_EQ(ExtractFileName(file), "Materials.txt");
  std::vector<std::string> messages;
  const TMaterials m = Parse(ShopText, messages);
  SaveMaterialsFile(file, m);
  EXPECT_EQ(ReadWholeFile(file), MaterialsText(m));

  TMaterials changed = m;
  changed.Materials.pop_back();
  for (const TWriteFault fault : AllWriteFaults) {
    SCOPED_TRACE(WriteFaultName(fault));
    std::filesystem::create_directories(Folder); // a vanished folder comes back
    SaveMaterialsFile(file, m);
    TWriteFaultScope scope(fault, file);
    try {
      SaveMaterialsFile(file, changed);
      ADD_FAILURE() << "no error";
    } catch (const EFileError &error) {
      scope.ExpectReported(error.what());
    }
    scope.ExpectNothingLost();
  }
}
