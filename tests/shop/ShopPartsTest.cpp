/*
 * Checks how the shop part list merges equal parts of all doors into counted lines with their door
 * line numbers, how it orders those lines, and how failing doors are left out. Most tests fill the
 * fixture's door list and compare the listed texts. One test checks every cut list cell against
 * the combined list, in both units and at two smallest fractions. Others check SawsBefore, the
 * kind names and the calculation that takes only the door list.
 */
#include "tests/shop/ShopFixture.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

namespace {

using Lines = std::vector<std::vector<std::string>>;

} // namespace

TEST_F(ShopFixture, SharedPartsMergeAcrossDoorsWithTheirLineNumbers) {
  // Lines 1 and 3 are the same door; line 2 is narrower. Top and bottom rails of a door
  // are one size, so each door gives a rail line of count 2.
  Door(1, "20", "30", Shaker);
  // Worked: width 20 less two 2 1/4 stiles leaves 15 1/2, and the rail adds two 1/2 tenons for 16
  // 1/2; width 15 gives 11 1/2. Each panel adds 2 x (1/2 groove less 1/8 relief) = 3/4, so 15 1/2
  // + 3/4 = 16 1/4, and height 30 less 4 1/2 plus 3/4 = 26 1/4.
  Door(2, "15", "30", Shaker);
  Door(3, "20", "30", Shaker);
  const TShopPartList list = Calculate();
  EXPECT_EQ(list.Errors, "");
  EXPECT_EQ(list.DoorsLeftOut, 0);
  // Stiles come first, then rails, then panels, each larger size first; the doors of a line are
  // joined with ", " in line order.
  EXPECT_EQ(Listed(list), (Lines{
                              {"Stile", "2 1/4", "30", "6", "1, 2, 3"},
                              {"Rail", "2 1/4", "16 1/2", "4", "1, 3"},
                              {"Rail", "2 1/4", "11 1/2", "2", "2"},
                              {"Panel", "16 1/4", "26 1/4", "2", "1, 3"},
                              {"Panel", "11 1/4", "26 1/4", "1", "2"},
                          }));
  // The numbers behind the texts are the listed sizes.
  EXPECT_EQ(list.Parts[1].Kind, TShopPartKind::Rail);
  // Exact equality: the part holds 2.25 and 16.5 as numbers, not as texts read back.
  EXPECT_EQ(list.Parts[1].Width, 2.25);
  EXPECT_EQ(list.Parts[1].Length, 16.5);
  EXPECT_EQ(list.Parts[1].Doors, (std::vector<int>{1, 3}));
  // The cut list was rebuilt in the same pass.
  EXPECT_EQ(CutList.Cell(CutListPanelsCol, 2), "1- 11 1/4 x 26 1/4");
}

TEST_F(ShopFixture, GlassDoorsOrderGlassAtThePanelSizeInTheirGrainOrder) {
  Door(1, "20", "30", Shaker);
  Door(2, "15", "30", Shaker, "Glass");
  Door(3, "20", "30", "Across");
  Door(4, "20", "30", "Across", "Glass");
  const TShopPartList list = Calculate();
  ASSERT_EQ(list.Errors, "");
  // A glass door's panel cell says Order Glass in place of a size, and its glass appears in the
  // part list as Glass at the panel size.
  EXPECT_EQ(CutList.Cell(CutListPanelsCol, 2), "Order Glass");
  // The Across door's panel is written 26 1/4 x 16 1/4, across the grain, where the vertical-grain
  // Shaker's is 16 1/4 x 26 1/4.
  EXPECT_EQ(CutList.Cell(CutListPanelsCol, 3), "1- 26 1/4 x 16 1/4");
  // Panels sort by their first size, so the Across panel at 26 1/4 precedes the Shaker one at 16
  // 1/4; glass follows all panels in the same order.
  EXPECT_EQ(Listed(list), (Lines{
                              {"Stile", "2 1/4", "30", "8", "1, 2, 3, 4"},
                              {"Rail", "2 1/4", "16 1/2", "6", "1, 3, 4"},
                              {"Rail", "2 1/4", "11 1/2", "2", "2"},
                              {"Panel", "26 1/4", "16 1/4", "1", "3"},
                              {"Panel", "16 1/4", "26 1/4", "1", "1"},
                              {"Glass", "26 1/4", "16 1/4", "1", "4"},
                              {"Glass", "11 1/4", "26 1/4", "1", "2"},
                          }));
}

TEST_F(ShopFixture, FailingDoorsAreLeftOutAndCounted) {
  Door(1, "20", "30", Shaker);
  Door(2, "20", "30", "No Such Style");
  Door(3, "12a", "30", Shaker);
  Door(4, "20", "", Shaker); // incomplete: no door, no error
  Door(5, "20", "30", Shaker);
  const TShopPartList list = Calculate();
  // Each failed door is named by its line number in Errors, and the calculation goes on with the
  // remaining doors.
  EXPECT_NE(list.Errors.find("Door #2 Error: "), std::string::npos);
  EXPECT_NE(list.Errors.find("Door #3 Error: "), std::string::npos);
  EXPECT_EQ(list.DoorsLeftOut, 2);
  ASSERT_EQ(list.Parts.size(), 3u);
  // Stile, rail and panel each merge doors 1 and 5, the only lines that gave parts.
  for (const TShopPart &part : list.Parts)
    EXPECT_EQ(part.Doors, (std::vector<int>{1, 5}));
}

TEST_F(ShopFixture, DecimalsAndUnevenFractionsReadAsTheCutListWritesThem) {
  // One added rail: the added rail has the rails' size and follows them (kind order).
  Door(1, "20.5", "30", Shaker, " ", "1");
  // Width 20.1 gives a rail of 16.6 and a panel of 16.35, sizes that no 1/32 fraction names.
  Door(2, "20.1", "30", Shaker);
  EXPECT_EQ(Listed(Calculate(Units::Decimal), Units::Decimal),
            (Lines{
                {"Stile", "2.25", "30", "4", "1, 2"},
                {"Rail", "2.25", "17", "2", "1"},
                {"Added Rail", "2.25", "17", "1", "1"},
                {"Rail", "2.25", "16.6", "2", "2"},
                {"Panel", "16.75", "12.375", "2", "1"},
                {"Panel", "16.35", "26.25", "1", "2"},
            }));
  // In fractions a size that is no fraction keeps the cut list's decimal text.
  const TShopPartList list = Calculate(Units::Fractions);
  // 16.6 is no multiple of 1/32, so the cut list keeps it as a decimal and the part list copies
  // that text.
  EXPECT_EQ(CutList.Cell(CutListTopRailCol, 2), "1- 2 1/4 x 16.6");
  EXPECT_EQ(Listed(list)[3], (std::vector<std::string>{"Rail", "2 1/4", "16.6", "2", "2"}));
  EXPECT_EQ(list.Parts[3].Length, 16.6);
  // 12.375 is exactly 12 3/8, so in fractions it is written as one.
  EXPECT_EQ(Listed(list)[4], (std::vector<std::string>{"Panel", "16 3/4", "12 3/8", "2", "1"}));
}

// Every size of every door, in both units and at two smallest fractions, is in the
// combined list naming the same size as the cut list (to the cut list's 1/1000: its
// decimal record cuts where the exact form rounds), with the counts adding up; and the
// combined list is one and the same whatever the units and the smallest fraction.
TEST_F(ShopFixture, EveryCutListPartIsInTheCombinedListWithTheSameTexts) {
  const char *const widths[] = {"14 3/8", "20.1", "17 5/16", "11.333", "23 7/64", "9 1/2"};
  const char *const heights[] = {"30", "25 1/2", "12.2", "40 3/32"};
  // Frame widths that are no fractions: the cut list leaves them untrimmed.
  WriteFileAtomic(DoorStyleFileName(StyleFolder, "Odd"),
                  "BasicType=5_Piece\r\nTopRailWidth=2.3\r\nBottomRailWidth=2.7\r\n"
                  "TenonLength=0.4\r\nStileWidth=2.3\r\nAddedRailsWidth=1.9\r\n"
                  "AddedRailsTenonLength=0.4\r\nAddedStilesWidth=1.9\r\n"
                  "AddedStilesTenonLength=0.4\r\nPanelRelief=0.1\r\nGrooveDepth=0.35\r\n"
                  "GrainDirection=Vertical\r\nPriority=AdditionalStiles\r\n"
                  "DoorPricePerSize=0\r\nPricePerDoor=0\r\n");
  const char *const styles[] = {"5 Piece Shaker", "3 Piece Drawer Front",
                                "Basic panel with solid edging", "Across", "Odd"};
  // Widths by r % 6, heights by r % 4 and styles by r % 5 mix every style with many sizes; every
  // third line has an added rail, and every fifth line, always Shaker, has two added stiles.
  for (int r = 1; r <= 40; ++r)
    Door(r, widths[r % 6], heights[r % 4], styles[r % 5], " ", r % 3 == 0 ? "1" : "",
         r % 5 == 0 ? "2" : "");
  // Cut list columns 1 to 6 map to these kinds, so index 0 is unused; columns 1 and 2 are both
  // Rail, which merges top and bottom rails.
  const char *const kinds[] = {"", "Rail", "Rail", "Added Rail", "Stile", "Added Stile", "Panel"};
  using TSized = std::tuple<std::string, double, double, int>; // kind, width, length, count
  // Holds the first pass's parts; the three later passes must match them exactly.
  std::optional<std::vector<TShopPart>> first;
  for (const auto units : {Units::Fractions, Units::Decimal})
    for (const int smallest : {16, 32}) {
      SCOPED_TRACE(std::to_string(smallest) + (units == Units::Decimal ? " decimal" : ""));
      SetSmallestFraction(smallest);
      const TShopPartList list = Calculate(units);
      ASSERT_EQ(list.Errors, "");
      std::map<std::tuple<std::string, std::string, std::string>, int> cut;
      for (int r = 1; r <= 40; ++r)
        for (int c = 1; c <= 6; ++c) {
          const std::string cell = CutList.Cell(c, r);
          if (cell.empty())
            continue;
          // Each cell reads "count- width x length"; the counts of equal kind and texts are summed
          // over all doors.
          const size_t dash = cell.find("- "), times = cell.find(" x ");
          cut[{kinds[c], cell.substr(dash + 2, times - dash - 2), cell.substr(times + 3)}] +=
              std::stoi(cell.substr(0, dash));
        }
      std::vector<TSized> expected, listed;
      for (const auto &[key, count] : cut)
        expected.emplace_back(std::get<0>(key), *MeasurementToFloat(std::get<1>(key)),
                              *MeasurementToFloat(std::get<2>(key)), count);
      // What the list writes reads back as the size it holds.
      for (const auto &line : Listed(list, units)) {
        listed.emplace_back(line[0], *MeasurementToFloat(line[1]), *MeasurementToFloat(line[2]),
                            std::stoi(line[3]));
        const TShopPart &part = list.Parts[listed.size() - 1];
        // Each listed text must give back the stored size exactly once ExactShopSize is applied.
        EXPECT_EQ(ExactShopSize(std::get<1>(listed.back())), part.Width) << line[1];
        EXPECT_EQ(ExactShopSize(std::get<2>(listed.back())), part.Length) << line[2];
      }
      // Sorting both sides as tuples makes the comparison ignore the list's own order.
      std::sort(expected.begin(), expected.end());
      std::sort(listed.begin(), listed.end());
      ASSERT_EQ(listed.size(), expected.size());
      for (size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(std::get<0>(expected[i]) + " " + std::to_string(std::get<1>(expected[i])) +
                     " x " + std::to_string(std::get<2>(expected[i])));
        EXPECT_EQ(std::get<0>(listed[i]), std::get<0>(expected[i]));
        // The 0.00101 margin allows for the cut list's decimal record, which cuts at 1/1000 where
        // the exact size rounds.
        EXPECT_NEAR(std::get<1>(listed[i]), std::get<1>(expected[i]), 0.00101);
        EXPECT_NEAR(std::get<2>(listed[i]), std::get<2>(expected[i]), 0.00101);
        EXPECT_EQ(std::get<3>(listed[i]), std::get<3>(expected[i]));
      }
      EXPECT_TRUE(std::is_sorted(list.Parts.begin(), list.Parts.end(), SawsBefore));
      if (!first) {
        first = list.Parts;
        continue;
      }
      // The doubles must be identical across units and smallest fractions, since neither may
      // change the sizes themselves.
      ASSERT_EQ(list.Parts.size(), first->size());
      for (size_t i = 0; i < list.Parts.size(); ++i) {
        EXPECT_EQ(list.Parts[i].Kind, (*first)[i].Kind) << i;
        EXPECT_EQ(list.Parts[i].Width, (*first)[i].Width) << i;
        EXPECT_EQ(list.Parts[i].Length, (*first)[i].Length) << i;
        EXPECT_EQ(list.Parts[i].Count, (*first)[i].Count) << i;
        EXPECT_EQ(list.Parts[i].Doors, (*first)[i].Doors) << i;
      }
    }
}

TEST(ShopPartOrder, FramePartsThenPanelsThenGlassLargestFirst) {
  using K = TShopPartKind;
  // Each part saws before the next.
  const TShopPart inOrder[] = {
      {K::AddedStile, 3, 10, 1, {}}, // the widest frame part first, whatever its kind
      {K::Stile, 2.25, 30, 1, {}},     {K::Rail, 2.25, 30, 1, {}},
      {K::AddedRail, 2.25, 30, 1, {}}, {K::AddedStile, 2.25, 30, 1, {}},
      {K::Rail, 2.25, 16.5, 1, {}},    {K::Panel, 20, 5, 1, {}},
      {K::Panel, 16.25, 26.25, 1, {}}, {K::Panel, 16.25, 12, 1, {}},
      {K::Glass, 30, 30, 1, {}},       {K::Glass, 11.25, 26.25, 1, {}},
  };
  // Checked in both directions for each neighbour pair: frame parts go wider first whatever their
  // kind, then longer first, then Stile, Rail, Added Rail, Added Stile; panels go wider then
  // longer first; glass comes last in the same way.
  for (size_t i = 0; i + 1 < std::size(inOrder); ++i) {
    EXPECT_TRUE(SawsBefore(inOrder[i], inOrder[i + 1])) << i;
    EXPECT_FALSE(SawsBefore(inOrder[i + 1], inOrder[i])) << i;
  }
}

TEST(ShopPartKinds, NamesReadBackAndOnlyExactly) {
  for (const auto kind : {TShopPartKind::Stile, TShopPartKind::Rail, TShopPartKind::AddedRail,
                          TShopPartKind::AddedStile, TShopPartKind::Panel, TShopPartKind::Glass})
    EXPECT_EQ(ShopPartKindFromText(ShopPartKindText(kind)), kind);
  // Names use a space between words, and reading back is case-sensitive and takes no plurals.
  EXPECT_EQ(ShopPartKindText(TShopPartKind::AddedStile), "Added Stile");
  EXPECT_FALSE(ShopPartKindFromText("stile"));
  EXPECT_FALSE(ShopPartKindFromText("Panels"));
}

TEST_F(ShopFixture, TheListWithoutGridsOfItsOwnMatchesTheOnePass) {
  Door(1, "20", "30", Shaker);
  Door(2, "15", "30", Shaker, "Glass");
  Door(3, "20", "30", "Nope");
  const TShopPartList alone =
      CalculateShopPartList(DoorList, StyleFolder, FinishFile, Units::Fractions, nullptr);
  const TShopPartList onePass = Calculate();
  EXPECT_EQ(Listed(alone), Listed(onePass));
  EXPECT_EQ(alone.Errors, onePass.Errors);
  EXPECT_EQ(alone.DoorsLeftOut, 1);
}
