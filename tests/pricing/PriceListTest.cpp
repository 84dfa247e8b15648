#include "measure/UMeasure.h"
#include "pricing/UPriceList.h"

#include <gtest/gtest.h>

namespace {

constexpr int Lines = 200;

// A price list as the cut list assembly leaves it: door lines written, nothing else.
class PriceListTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetSmallestFraction(32);
    BuildPriceListGrid(Grid, Lines);
  }
  void Door(int line, const std::string &size, const std::string &raw, const std::string &finish,
            const std::string &total) {
    Grid.SetRowTexts(line, 1, {size, raw, finish, total});
  }
  std::vector<std::string> Line(int line) const { return Grid.RowTexts(line, 0, 4); }
  // Every cell of the lines from first to the end of the grid is empty.
  void ExpectEmptyFrom(int first) const {
    for (int r = first; r < Grid.RowCount(); ++r)
      for (int c = 0; c < PriceListColCount; ++c)
        ASSERT_EQ(Grid.Cell(c, r), "") << "column " << c << ", line " << r;
  }
  TStringGrid Grid;
};

} // namespace

TEST_F(PriceListTest, ShapeHasATitleRowAndOneLineMoreThanTheDoorList) {
  EXPECT_EQ(Grid.RowCount(), Lines + 2);
  EXPECT_EQ(Grid.RowTexts(0, 0, 4), (std::vector<std::string>{"#", "Size\xC2\xB2", "Raw Price",
                                                              "Finishing Price", "Total Price"}));
  EXPECT_EQ(Grid.Column(3).Title, "Finishing Price");
  EXPECT_EQ(Grid.Column(3).Width, 103);
  EXPECT_FALSE(Grid.Editable);
  ExpectEmptyFrom(1);
}

TEST_F(PriceListTest, NoDoorPricedGivesOnlyTheTotalWord) {
  TotalPriceList(Grid, Units::Fractions);
  EXPECT_EQ(Line(1), (std::vector<std::string>{"Total", "", "", "", ""}));
  ExpectEmptyFrom(2);
}

TEST_F(PriceListTest, NumbersEveryLineDownToTheLastPricedAndTotalsBelowIt) {
  Door(1, "306", "40.60", "15.30", "55.90");
  Door(3, "310 1/2", "10.00", "0.00", "10.00"); // line 2's door failed
  TotalPriceList(Grid, Units::Fractions);
  EXPECT_EQ(Line(1), (std::vector<std::string>{"1", "306", "$40.60", "$15.30", "$55.90"}));
  EXPECT_EQ(Line(2), (std::vector<std::string>{"2", "", "", "", ""}));
  EXPECT_EQ(Line(3), (std::vector<std::string>{"3", "310 1/2", "$10.00", "$0.00", "$10.00"}));
  EXPECT_EQ(Line(4), (std::vector<std::string>{"Total", "616 1/2", "$50.60", "$15.30", "$65.90"}));
  ExpectEmptyFrom(5);
}

TEST_F(PriceListTest, SumsTheShownTextsInDecimals) {
  Door(1, "306.000", "40.60", "15.30", "55.90");
  Door(2, "12.333", "0.01", "0.00", "0.01");
  TotalPriceList(Grid, Units::Decimal);
  EXPECT_EQ(Line(3), (std::vector<std::string>{"Total", "318.333", "$40.61", "$15.30", "$55.91"}));
}

TEST_F(PriceListTest, ZeroAndNegativeSumsAreLeftEmpty) {
  Door(1, "600", "0.00", "0.00", "0.00");
  Door(2, "100", "-5.00", "0.00", "-5.00");
  TotalPriceList(Grid, Units::Fractions);
  EXPECT_EQ(Line(1), (std::vector<std::string>{"1", "600", "$0.00", "$0.00", "$0.00"}));
  EXPECT_EQ(Line(2), (std::vector<std::string>{"2", "100", "$-5.00", "$0.00", "$-5.00"}));
  EXPECT_EQ(Line(3), (std::vector<std::string>{"Total", "700", "", "", ""}));
}

TEST_F(PriceListTest, DoorOnTheLastLineGetsTheTotalOnTheExtraLine) {
  Door(Lines, "306", "40.60", "15.30", "55.90");
  TotalPriceList(Grid, Units::Fractions);
  EXPECT_EQ(Grid.Cell(0, 1), "1");
  EXPECT_EQ(Grid.Cell(0, Lines), "200");
  EXPECT_EQ(Line(Lines + 1),
            (std::vector<std::string>{"Total", "306", "$40.60", "$15.30", "$55.90"}));
}

TEST_F(PriceListTest, WithoutUnitsTheSizeIsNeitherSummedNorTotalled) {
  // The door line still counts as used through its prices.
  Door(2, "", "40.60", "15.30", "55.90");
  TotalPriceList(Grid, std::nullopt);
  EXPECT_EQ(Line(3), (std::vector<std::string>{"Total", "", "$40.60", "$15.30", "$55.90"}));
}

TEST_F(PriceListTest, PriceTextsThatAreNoNumberAreLeftOutOfTheSums) {
  Door(1, "10", "abc", "1.00", "2.00");
  TotalPriceList(Grid, Units::Fractions);
  EXPECT_EQ(Line(2), (std::vector<std::string>{"Total", "10", "", "$1.00", "$2.00"}));
  EXPECT_EQ(Grid.Cell(2, 1), "$abc");
}

TEST(IsRealNumberTest, OnlyWholeDecimalTextsWithAPoint) {
  for (const char *yes : {"0", "12", "-5.00", "40.60", ".5", "1E3"})
    EXPECT_TRUE(IsRealNumber(yes)) << yes;
  for (const char *no : {"", "$40.60", "1,5", "1/2", "12 1/2", "1.2.3", " 1", "abc"})
    EXPECT_FALSE(IsRealNumber(no)) << no;
}

// In fractions the size total reads plain notation only: a sum that is a rounding
// residue (0.1 + 0.2 - 0.3, a mistyped minus) or 10^15 and more used to throw "#5109"
// out of every export and print. Both are written as the cut list writes such values.
TEST_F(PriceListTest, ASizeTotalOfAResidueOrAHugeValueIsWrittenNotThrown) {
  struct Case {
    Units UnitsChoice;
    std::vector<std::string> Sizes;
    std::string Total; // "" when only some text is asked for
  } cases[] = {
      {Units::Fractions, {"0.100", "0.200", "-0.300"}, "0"},
      {Units::Fractions, {"900000000000000", "900000000000000"}, "1800000000000000"},
      // Past the largest number: some text, not an error.
      {Units::Decimal, {"1E308", "1E308"}, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Sizes[0]);
    TStringGrid grid;
    BuildPriceListGrid(grid, Lines);
    for (size_t i = 0; i < c.Sizes.size(); ++i)
      grid.SetRowTexts(static_cast<int>(i) + 1, 1, {c.Sizes[i], c.Sizes[i], "0.00", c.Sizes[i]});
    ASSERT_NO_THROW(TotalPriceList(grid, c.UnitsChoice));
    const int total = static_cast<int>(c.Sizes.size()) + 1;
    EXPECT_EQ(grid.Cell(0, total), "Total");
    if (c.Total.empty())
      EXPECT_NE(grid.Cell(1, total), "");
    else
      EXPECT_EQ(grid.Cell(1, total), c.Total);
  }
}
