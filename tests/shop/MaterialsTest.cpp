/*
 * Tests the materials file. It has a top-level Kerf, plus [Material] and [Style] sections that
 * give Key=Value lines. Parsing turns the text into TMaterials and adds one message for each
 * value, line or section it cannot use. A refused value keeps its default, while a section without
 * a usable name is skipped whole. The tests also cover writing the text back, building a TStock
 * from a material over the default stock, rounding money to cents, limits on names, and checks on
 * style materials. Saving is checked under injected write faults, and the file is refused when it
 * is really a pipe or a folder.
 */
#include "platform/UErrors.h"
#include "platform/UFiles.h"
#include "shop/UMaterials.h"
#include "tests/store/TempFolder.h"
#include "tests/support/WriteFaults.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <sys/stat.h>

using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

using MaterialsFileTest = TempFolderTest;

// Section names and keys are matched without regard to case, as "[material]", "name=" and
// "KIND=sheet" show. BoardLengths separates its values with commas, while SheetSizes and
// SheetPrices use semicolons.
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

// Every message names the fixed file name "M.txt".
TMaterials Parse(const std::string &text, std::vector<std::string> &messages) {
  return ParseMaterialsText(text, "M.txt", messages);
}

} // namespace

TEST(MaterialsTest, AShopFileReadsEveryValueAndWritesBackTheSame) {
  std::vector<std::string> messages;
  const TMaterials m = Parse(ShopText, messages);
  EXPECT_THAT(messages, IsEmpty());
  ASSERT_EQ(m.Materials.size(), 2u);
  // 3/32 is an exact binary fraction, so comparing it with equality is sound.
  EXPECT_EQ(m.Kerf, 3.0 / 32);
  const TMaterial &maple = m.Materials[0];
  EXPECT_EQ(maple.Kind, TMaterialKind::Lumber);
  EXPECT_EQ(maple.Form, TLumberForm::Boards);
  EXPECT_EQ(maple.BoardWidth, 5.5);
  EXPECT_EQ(maple.Thickness, 13.0 / 16);
  EXPECT_EQ(maple.BoardLengths, (std::vector<double>{96, 120}));
  // BoardEndTrim is not in the text, so the material takes the default of 0.5.
  EXPECT_EQ(maple.BoardEndTrim, 0.5); // defaulted
  EXPECT_EQ(maple.Price, 4.25);
  EXPECT_EQ(maple.PriceUnit, TLumberPriceUnit::BoardFoot);
  const TMaterial &mdf = m.Materials[1];
  EXPECT_EQ(mdf.Name, "3/4 MDF");
  EXPECT_EQ(mdf.Kind, TMaterialKind::Sheet);
  ASSERT_EQ(mdf.SheetSizes.size(), 2u);
  EXPECT_EQ(mdf.SheetSizes[1].Width, 60.5);
  EXPECT_EQ(mdf.SheetSizes[1].Price, 61.5);
  // SheetGrain=None sets SheetGrainAlongLength to false.
  EXPECT_FALSE(mdf.SheetGrainAlongLength);
  EXPECT_EQ(FrameMaterialOf(m, "5 Piece Shaker"), "Hard Maple 4/4");
  EXPECT_EQ(PanelMaterialOf(m, "5 Piece Shaker"), "3/4 MDF");
  // A style that is not defined gives an empty material name.
  EXPECT_EQ(FrameMaterialOf(m, "Other"), "");

  // The written text is compared with a second writing of itself, not with ShopText. The source's
  // comment and lowercase keys are not expected to survive.
  const std::string written = MaterialsText(m);
  const TMaterials again = Parse(written, messages);
  EXPECT_THAT(messages, IsEmpty());
  EXPECT_EQ(MaterialsText(again), written);

  // No file: nothing defined, no message, so the shop plans on "Stock.txt" alone.
  EXPECT_FALSE(LoadMaterialsFile("/no/such/folder/Materials.txt", messages).Any());
  // A missing file is not a fault, so it adds no message.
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
      // Just past the limit, the message names it.
      {"BoardLengths=96,100001", "of \"BoardLengths\" is beyond the limit of 100000"},
      {"BoardWidth=100001", "of \"BoardWidth\" is beyond the limit of 100000"},
      {"Thickness=100000.5", "of \"Thickness\" is beyond the limit of 100000"},
      {"SheetSizes=48 x 96; 100001 x 96", "of \"SheetSizes\" is beyond the limit of 100000"},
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
    // A refused value leaves its material in place, and the material keeps its default values.
    ASSERT_EQ(m.Materials.size(), 1u); // the material stays, with its defaults
    const TMaterial defaults;
    EXPECT_EQ(m.Materials[0].Thickness, defaults.Thickness);
    EXPECT_EQ(m.Materials[0].BoardLengths, defaults.BoardLengths);
    EXPECT_EQ(m.Materials[0].Kind, defaults.Kind);
    EXPECT_EQ(m.Materials[0].Price, defaults.Price);
    // A default material has one sheet size, and that size has no price.
    EXPECT_EQ(m.Materials[0].SheetSizes.size(), 1u);
    EXPECT_FALSE(m.Materials[0].SheetSizes[0].Price);
  }

  // Sections that cannot be used are skipped whole, each with one message.
  std::vector<std::string> messages;
  // There are five faults here. Kerf=wide is refused. The first material has no name and is
  // skipped. The second "A" repeats the first and is skipped. The style has no name and is
  // skipped. [Doors] is not a known section.
  const TMaterials m = Parse("Kerf=wide\r\n[Material]\r\nKind=Sheet\r\n[Material]\r\nName=A\r\n"
                             "[Material]\r\nName=A\r\n[Style]\r\nFrame=A\r\n[Doors]\r\nX=1\r\n",
                             messages);
  // Only the first material "A" remains.
  EXPECT_EQ(m.Materials.size(), 1u);
  EXPECT_TRUE(m.Styles.empty());
  // A refused Kerf leaves the optional Kerf empty.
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
  // The material's values replace those of the default stock, and the shop's Kerf replaces the
  // default kerf.
  const TStock maple = StockOfMaterial(defaults, m, m.Find("Hard Maple 4/4"));
  EXPECT_EQ(maple.Kerf, 3.0 / 32);
  EXPECT_EQ(maple.BoardLengths, (std::vector<double>{96, 120}));
  // The last argument picks a sheet size by index. Index 1 is the second size, 60 1/2 x 120.
  const TStock mdf = StockOfMaterial(defaults, m, m.Find("3/4 MDF"), 1);
  EXPECT_EQ(mdf.SheetWidth, 60.5);
  EXPECT_EQ(mdf.SheetLength, 120);
  EXPECT_FALSE(mdf.SheetGrainAlongLength);
  EXPECT_EQ(mdf.BoardLengths, (std::vector<double>{144})); // not its business
  EXPECT_EQ(mdf.SheetCuts, TSheetCuts::Strips); // the material's own way of cutting
  EXPECT_EQ(StockOfMaterial(defaults, m, m.Find("Hard Maple 4/4")).SheetCuts, TSheetCuts::Free);
  // With no material the default stock stands, apart from the shop's Kerf.
  const TStock unknown = StockOfMaterial(defaults, m, nullptr);
  EXPECT_EQ(unknown.BoardLengths, (std::vector<double>{144}));
  EXPECT_EQ(unknown.Kerf, 3.0 / 32); // the shop's one saw
}

// MoneyCents rounds half a cent away from zero. It also rounds up amounts whose binary form sits
// just below a half, such as 1.005. An amount a millionth of a dollar short of half a cent, like
// 0.004999, still rounds down.
TEST(MaterialsTest, MoneyIsRoundedOnceHalfACentUpWhateverFloatingPointHoldsOfIt) {
  const struct {
    double Amount;
    long long Cents;
    const char *Text;
  } cases[] = {
      {152.5, 15250, "152.50"},
      {0.125, 13, "0.13"},   // exactly half: up, not to the even cent
      {0.005, 1, "0.01"},    // held as 0.005000000000000000104
      {0.015, 2, "0.02"},    // held as 0.01499999999999999944
      {1.005, 101, "1.01"},  // held as 1.00499999999999989
      {2.675, 268, "2.68"},  // held as 2.67499999999999982
      {160.095, 16010, "160.10"},
      {3.2 * 6.75 * 0.8125 * 216 / 144, 2633, "26.33"}, // 26.325: one board foot price
      {0.0049, 0, "0.00"},
      {0.004999, 0, "0.00"}, // a millionth of a dollar short of half a cent
      {1234567.894999, 123456789, "1234567.89"},
      {-0.125, -13, "-0.13"}, // a margin below nothing rounds as it would above
      {-2.675, -268, "-2.68"},
      {0, 0, "0.00"},
  };
  // Four conversions must agree for every case: amount to cents, amount to text, cents to text,
  // and text back to cents.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Amount);
    EXPECT_EQ(MoneyCents(c.Amount), c.Cents);
    EXPECT_EQ(MoneyText(c.Amount), c.Text);
    EXPECT_EQ(CentsText(c.Cents), c.Text);
    EXPECT_EQ(CentsOfText(c.Text), c.Cents);
  }
  // CentsOfText accepts a leading "$", a whole number, one decimal digit, blanks around the value
  // and a minus sign.
  EXPECT_EQ(CentsOfText("$12.5"), 1250);
  EXPECT_EQ(CentsOfText("7"), 700);
  EXPECT_EQ(CentsOfText("  -3.05 "), -305);
  // It refuses an empty string, more than two decimals, a trailing point, an exponent, a doubled
  // sign, two points and a lone "$".
  for (const char *text : {"", "1.234", "12.", "abc", "1e3", "--1", "1.2.3", "$"})
    EXPECT_FALSE(CentsOfText(text)) << text;
  // Far beyond any shop, nothing wraps around.
  EXPECT_GT(MoneyCents(1e300), 0);
  // NaN gives 0 cents.
  EXPECT_EQ(MoneyCents(std::nan("")), 0);
  // AddCents holds the sum at 9'000'000'000'000'000'000 cents. Adding 5 leaves it unchanged, even
  // though the result would still fit in a long long.
  EXPECT_EQ(AddCents(9'000'000'000'000'000'000LL, 5), 9'000'000'000'000'000'000LL);
}

TEST(MaterialsTest, PricesBelongToTheirSizes) {
  // A refused SheetSizes takes its prices along, before or after it, with one message.
  for (const char *text : {"SheetSizes=60 \xC3\x97 120\r\nSheetPrices=88.00\r\n",
                           "SheetPrices=88.00\r\nSheetSizes=60 \xC3\x97 120\r\n"}) {
    // The size is refused whether SheetPrices comes before or after it. Either way the prices are
    // dropped when the section closes.
    SCOPED_TRACE(text);
    std::vector<std::string> messages;
    const TMaterials m =
        Parse(std::string("[Material]\r\nName=Ply\r\nKind=Sheet\r\n") + text, messages);
    ASSERT_EQ(m.Materials.size(), 1u);
    ASSERT_EQ(m.Materials[0].SheetSizes.size(), 1u);
    EXPECT_EQ(m.Materials[0].SheetSizes[0].Width, 48);
    EXPECT_FALSE(m.Materials[0].SheetSizes[0].Price) << "88.00 would price the default 48 x 96";
    // There are two messages: one refuses the size, and one says that the prices have nothing to
    // belong to.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_THAT(messages[0] + messages[1],
                HasSubstr("\"SheetPrices\" are the prices of the \"SheetSizes\" that cannot be "
                          "used. The sheets have no price."));
  }
  // A size listed twice is refused, named, and so are the prices.
  std::vector<std::string> messages;
  // A size listed twice refuses the whole list. The default single size stays, and it has no
  // price.
  const TMaterials m = Parse("[Material]\r\nName=Ply\r\nKind=Sheet\r\n"
                             "SheetSizes=48 x 96; 60 x 120; 48 x 96\r\nSheetPrices=10; 20; 50\r\n",
                             messages);
  ASSERT_EQ(m.Materials.size(), 1u);
  ASSERT_EQ(m.Materials[0].SheetSizes.size(), 1u);
  EXPECT_FALSE(m.Materials[0].SheetSizes[0].Price);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_THAT(messages[0], HasSubstr("line 4: the value \"48 x 96; 60 x 120; 48 x 96\" of "
                                     "\"SheetSizes\" lists the size \"48 x 96\" twice."));
  EXPECT_THAT(messages[1], HasSubstr("line 5: \"SheetPrices\" are the prices of"));
  // Sizes that can be used keep their prices; a later good list mends an earlier bad one.
  messages.clear();
  // The list "4 y 8" is refused, and the later list replaces it. 96 x 48 is not a duplicate of 48
  // x 96, because orientation counts. The two prices then match the two sizes.
  const TMaterials good = Parse("[Material]\r\nName=Ply\r\nKind=Sheet\r\nSheetSizes=4 y 8\r\n"
                                "SheetSizes=48 x 96; 96 x 48\r\nSheetPrices=10; 20\r\n",
                                messages);
  // The only message is about the refused "4 y 8".
  ASSERT_EQ(messages.size(), 1u);
  ASSERT_EQ(good.Materials[0].SheetSizes.size(), 2u);
  EXPECT_EQ(good.Materials[0].SheetSizes[1].Price, 20);
}

// The limit counts characters, not bytes. A name of 100 two-byte characters, 200 bytes in all, is
// still accepted.
TEST(MaterialsTest, NamesHaveALimitAndNoControlCharacters) {
  const std::string hundred(100, 'M');
  std::string wide; // 100 characters of two bytes each
  for (int i = 0; i < 100; ++i)
    wide += "\xC3\xA9";
  const struct {
    std::string Name;
    const char *Fault; // nullptr: a name that can be used
  } cases[] = {
      {hundred, nullptr},
      {wide, nullptr},
      {"Maple 4/4 \xE6\xBC\xA2", nullptr},
      {hundred + "M", "is longer than 100 characters"},
      {wide + "\xC3\xA9", "is longer than 100 characters"},
      {std::string("Ma\0ple", 6), "holds a control character"},
      {"Ma\x07ple", "holds a control character"},
      {"Maple\x1B[31m", "holds a control character"},
      {"Maple\x7F", "holds a control character"},
      {"Maple\xC2\x85", "holds a control character"}, // U+0085, next line
      {"Maple\tPly", "holds a control character"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(MaterialNameFault(c.Name), c.Fault ? std::optional<std::string>(c.Fault)
                                                 : std::nullopt);
    std::vector<std::string> messages;
    // The same name is used as the material's Name and as the style's Frame and Panel. A name
    // fault therefore drops the material and clears both of the style's entries.
    const TMaterials m = Parse("[Material]\r\nName=" + c.Name + "\r\nKind=Lumber\r\n[Style]\r\n"
                               "Name=Shaker\r\nFrame=" + c.Name + "\r\nPanel=" + c.Name + "\r\n",
                               messages);
    if (!c.Fault) {
      EXPECT_THAT(messages, IsEmpty());
      EXPECT_EQ(m.Materials.size(), 1u);
      continue;
    }
    // One message for the material's name (the material goes) and one for each of the
    // style's: the default stock is the style's then.
    EXPECT_TRUE(m.Materials.empty());
    ASSERT_EQ(m.Styles.size(), 1u);
    EXPECT_EQ(m.Styles[0].Frame, "");
    EXPECT_EQ(m.Styles[0].Panel, "");
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_THAT(messages[0], HasSubstr("line 2: the value"));
    EXPECT_THAT(messages[0], HasSubstr(std::string(c.Fault) + ". The material is skipped."));
    EXPECT_THAT(messages[1], HasSubstr("of \"Frame\" " + std::string(c.Fault) +
                                       ". The default stock is used."));
  }
}

TEST(MaterialsTest, AHugeNameIsRefusedInAShortMessage) {
  // The file text here uses LF line endings alone, which the parser accepts like CRLF.
  const std::string name(24'000'000, 'Q');
  std::vector<std::string> messages;
  const TMaterials m = Parse("[Material]\nName=" + name + "\nKind=Lumber\nPrice=1\n\n[Style]\n"
                             "Name=5 Piece Shaker\nFrame=" + name + "\n",
                             messages);
  EXPECT_TRUE(m.Materials.empty());
  ASSERT_EQ(m.Styles.size(), 1u);
  EXPECT_EQ(m.Styles[0].Frame, "");
  // There are two messages, one for the material's name and one for Frame. The style gives no
  // Panel. Each message cuts the value short and marks it with "...", so it stays under 300 bytes.
  ASSERT_EQ(messages.size(), 2u);
  for (const std::string &message : messages)
    EXPECT_LT(message.size(), 300u);
  EXPECT_THAT(messages[0], HasSubstr("QQQ...\" of \"Name\" is longer than 100 characters"));
}

TEST(MaterialsTest, AFileOpenedForEditingLosesMaterialsOfTheWrongKind) {
  std::vector<std::string> messages;
  TMaterials m = Parse(ShopText + "[Style]\r\nName=Swapped\r\nFrame=3/4 MDF\r\n"
                                  "Panel=Hard Maple 4/4\r\n[Style]\r\nName=Slab\r\n"
                                  "Panel=Hard Maple 4/4\r\n",
                       messages);
  ASSERT_THAT(messages, IsEmpty());
  // This returns one sentence for each faulty style, covering all of that style's wrong entries.
  // It clears those entries in place.
  const std::vector<std::string> refused = DropWrongKindStyleMaterials(m);
  ASSERT_EQ(refused.size(), 2u); // one per style
  EXPECT_EQ(refused[0], "The style \"Swapped\" has the sheet good \"3/4 MDF\" as its frame "
                        "material, where lumber belongs; and the lumber \"Hard Maple 4/4\" as its "
                        "panel material. The default stock is shown in its place.");
  EXPECT_EQ(refused[1], "The style \"Slab\" has the lumber \"Hard Maple 4/4\" as its panel "
                        "material, where a sheet good belongs. The default stock is shown in its "
                        "place.");
  EXPECT_EQ(FrameMaterialOf(m, "Swapped"), "");
  EXPECT_EQ(PanelMaterialOf(m, "Swapped"), "");
  EXPECT_EQ(PanelMaterialOf(m, "Slab"), "");
  // The style that was right keeps its materials.
  EXPECT_EQ(FrameMaterialOf(m, "5 Piece Shaker"), "Hard Maple 4/4");
  EXPECT_EQ(PanelMaterialOf(m, "5 Piece Shaker"), "3/4 MDF");
  // A second call finds nothing to clear.
  EXPECT_THAT(DropWrongKindStyleMaterials(m), IsEmpty());
}

TEST_F(MaterialsFileTest, ASaveIsAtomicAndAFailedOneKeepsTheOldFile) {
  // MaterialsFileName gives "Materials.txt" inside the given folder.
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
    // Each round starts from the old contents saved in full, so the check that nothing is lost
    // compares against m.
    SaveMaterialsFile(file, m);
    TWriteFaultScope scope(fault, file);
    try {
      // Under each fault the save must throw EFileError. Whatever it reports must match the fault,
      // and the old file must be left whole.
      SaveMaterialsFile(file, changed);
      ADD_FAILURE() << "no error";
    } catch (const EFileError &error) {
      scope.ExpectReported(error.what());
    }
    scope.ExpectNothingLost();
  }
}

// The data folder's files as a named pipe or a folder: said at once, never waited on, and
// no default stock file written into the pipe.
TEST_F(MaterialsFileTest, APipeOrAFolderInPlaceOfTheFilesIsSaidAndNeverWaitedOn) {
  // Both files are replaced at once. This checks that the stock file is refused as well, not only
  // the materials file.
  const std::string materials = MaterialsFileName(FolderPath());
  const std::string stock = StockFileName(FolderPath());
  for (const bool pipe : {true, false}) {
    SCOPED_TRACE(pipe ? "pipe" : "folder");
    for (const std::string &file : {materials, stock}) {
      std::filesystem::remove_all(file);
      if (pipe)
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
      else
        std::filesystem::create_directory(file);
    }
    const std::string what = pipe ? "it is a named pipe, not a file" : "it is a folder, not a file";
    std::vector<std::string> messages;
    try {
      // For a FIFO the load must report the fault at once, without opening it to read. Opening a
      // pipe to read would block until a writer appears.
      LoadMaterialsFile(materials, messages);
      ADD_FAILURE() << "read";
    } catch (const EFileError &error) {
      EXPECT_EQ(std::string(error.what()), "Unable to read file \"" + materials + "\": " + what);
    }
    // No default stock is created in place of a pipe or a folder.
    EXPECT_FALSE(CreateStockFileIfMissing(stock));
    try {
      LoadStockFile(stock, messages);
      ADD_FAILURE() << "read";
    } catch (const EFileError &error) {
      EXPECT_EQ(std::string(error.what()), "Unable to read file \"" + stock + "\": " + what);
    }
    // A file that is refused is reported by throwing, not through messages.
    EXPECT_THAT(messages, IsEmpty());
  }
}

// A message about a section's prices, said when the section closes, names the prices'
// line; the messages after it still name their own lines.
TEST(MaterialsTest, MessagesAfterAClosedSectionNameTheirOwnLines) {
  std::vector<std::string> messages;
  Parse("[Material]\r\nName=Ply\r\nKind=Sheet\r\nSheetPrices=1; 2\r\n\r\n[Material]\r\n"
        "Name=Oak\r\nThickness=thick\r\n",
        messages);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_THAT(messages[0], HasSubstr("line 4: \"SheetPrices\" gives 2 prices for 1 sheet sizes"));
  EXPECT_THAT(messages[1], HasSubstr("line 8: the value \"thick\""));
}
