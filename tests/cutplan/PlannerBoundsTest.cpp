#include "CutPlanFixture.h"

#include <algorithm>
#include <cmath>
#include <limits>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

double TotalBoardLength(const TCutPlan &plan) {
  double total = 0;
  for (const TBoardPlan &board : plan.Boards)
    total += board.Length;
  return total;
}

// The least total board length for a few pieces, by trying every way of grouping them:
// the best plan of a set is a board holding its first piece with some others, on the
// shortest length that holds them, plus the best plan of the rest.
double ExactLeastLength(const std::vector<double> &pieces, const TStock &stock) {
  const int n = static_cast<int>(pieces.size());
  const unsigned all = (1u << n) - 1;
  std::vector<double> board(all + 1, std::numeric_limits<double>::infinity());
  for (unsigned set = 1; set <= all; ++set) {
    double use = -stock.Kerf;
    for (int i = 0; i < n; ++i)
      if (set & (1u << i))
        use += pieces[i] + stock.Kerf;
    for (const double length : stock.BoardLengths)
      if (use <= stock.UsableBoardLength(length) + 1e-9)
        board[set] = std::min(board[set], length);
  }
  std::vector<double> best(all + 1, std::numeric_limits<double>::infinity());
  best[0] = 0;
  for (unsigned set = 1; set <= all; ++set) {
    const unsigned first = set & -set;
    const unsigned others = set ^ first;
    for (unsigned sub = others;; sub = (sub - 1) & others) {
      const unsigned group = sub | first;
      best[set] = std::min(best[set], board[group] + best[set ^ group]);
      if (sub == 0)
        break;
    }
  }
  return best[all];
}

// The board plan's promise is the least total length over the mix of lengths on sale,
// not the fewest boards each cut back afterwards.
TEST(BoardPlan, LeastTotalLengthOverTheMixOfLengths) {
  struct Case {
    std::vector<TShopPart> Parts;
    double Total;
  };
  const Case cases[] = {
      // Three fit a 120 and the fourth a 96 (216); two 96 boards hold two each.
      {{Frame(2.25, 37.25, 4)}, 192},
      {{Frame(2.25, 30, 4), Frame(2.25, 12, 4, TShopPartKind::Rail)}, 192},
      {{Frame(2.25, 50)}, 96},
      {{Frame(2.25, 100, 2), Frame(2.25, 10, 2)}, 240},
  };
  for (const Case &c : cases) {
    const TCutPlan plan = PlanChecked(c.Parts, TStock());
    EXPECT_EQ(TotalBoardLength(plan), c.Total) << c.Parts[0].Length;
  }
}

TEST(BoardPlan, MatchesAnExactSearchOnSmallLists) {
  std::mt19937 random(22);
  const double onSale[] = {48, 60, 72, 96, 120, 144};
  int worse = 0;
  for (int instance = 0; instance < 400; ++instance) {
    TStock stock;
    stock.Kerf = instance % 4 == 0 ? 0 : 0.125;
    stock.BoardLengths.clear();
    const int lengths = 1 + static_cast<int>(random() % 3);
    for (int k = 0; k < lengths; ++k)
      stock.BoardLengths.push_back(onSale[random() % 6]);
    const double longest =
        stock.UsableBoardLength(*std::max_element(stock.BoardLengths.begin(), stock.BoardLengths.end()));
    std::vector<TShopPart> parts;
    std::vector<double> pieces;
    const int kinds = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < kinds && pieces.size() < 9; ++k) {
      const double length =
          std::min(longest, 6 + static_cast<double>(random() % (90 * 8)) / 8);
      const int count = 1 + static_cast<int>(random() % 3);
      parts.push_back(Frame(2.25, length, count));
      pieces.insert(pieces.end(), static_cast<size_t>(count), length);
    }
    if (pieces.size() > 9)
      continue;
    const TCutPlan plan = PlanChecked(parts, stock);
    ASSERT_THAT(plan.Unplaced, IsEmpty());
    const double exact = ExactLeastLength(pieces, stock);
    if (TotalBoardLength(plan) > exact + 1e-9) {
      ++worse;
      ADD_FAILURE() << "instance " << instance << ": " << TotalBoardLength(plan) << " where "
                    << exact << " serve";
    }
  }
  EXPECT_EQ(worse, 0);
}

// Sizes no saw can cut, or stock beyond the stock file's limits: the plan still comes,
// the part is named with its reason, and the rest is planned and passes the validator.
TEST(CutPlan, HostileSizesGetAPlanOrAReason) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char *Name;
    TShopPart Hostile;
    double Kerf, Board, Trim, Sheet;
    std::vector<std::string> Messages;
  };
  const Case cases[] = {
      {"a stile of 1E-10 with no kerf", Frame(2, 1e-10), 0, 96, 0.5, 48,
       {"Stile 2 x 1E-10: a size too small to cut"}},
      {"a stile of 1E-300 with no kerf", Frame(2, 1e-300), 0, 96, 0.5, 48,
       {"Stile 2 x 1E-300: a size too small to cut"}},
      {"a panel 1E-300 wide", Panel(1e-300, 30), 0.125, 96, 0.5, 48,
       {"Panel 1E-300 x 30: a size too small to cut"}},
      {"a stile a hair long on a board the trims eat", Frame(2, 1e-8), 0.125, 1, 1, 48,
       {"Stile 2 x 50: no board long enough", "Stile 2 x 1E-8: a size too small to cut"}},
      {"a stile longer than any board", Frame(2, 1e300), 0.125, 96, 0.5, 48,
       {"Stile 2 x 1E300: no board long enough"}},
      {"a stile of no length", Frame(2, nan), 0.125, 96, 0.5, 48, {}},
      {"a panel of endless width", Panel(inf, 30), 0.125, 96, 0.5, 48,
       {"Panel INF x 30: no sheet large enough"}},
      {"boards of 1E15", Frame(2, 6e14), 0.125, 1e15, 0.5, 48,
       {"The frame parts were not planned: the stock is beyond the stock file's limits.",
        "The panels were not planned: the stock is beyond the stock file's limits."}},
      {"boards of 1E9", Frame(2, 5e8), 0.125, 1e9, 0.5, 48,
       {"The frame parts were not planned: the stock is beyond the stock file's limits.",
        "The panels were not planned: the stock is beyond the stock file's limits."}},
      {"a sheet of 1E300", Panel(10, 20), 0.125, 96, 0.5, 1e300,
       {"The frame parts were not planned: the stock is beyond the stock file's limits.",
        "The panels were not planned: the stock is beyond the stock file's limits."}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TStock stock;
    stock.Kerf = c.Kerf;
    stock.BoardLengths = {c.Board};
    stock.BoardEndTrim = c.Trim;
    stock.SheetWidth = c.Sheet;
    const std::vector<TShopPart> parts = {Frame(2, 50, 3), c.Hostile, Panel(10, 20, 2)};
    const TCutPlan plan = PlanChecked(parts, stock);
    std::vector<std::string> messages = UnplacedPartMessages(plan, Units::Decimal);
    if (c.Messages.empty()) { // a size not above 0, however it is shown
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find(": a size not above 0"), std::string::npos) << messages[0];
    } else {
      EXPECT_EQ(messages, c.Messages);
    }
    // Whatever was not refused as a whole is planned.
    if (plan.Refusals.empty()) {
      EXPECT_FALSE(plan.Sheets.empty());
    }
  }
}

// Counts beyond what one plan takes are refused as a whole, their sum counted without
// wrapping; counts up to the limit are planned, copies alike handled once.
TEST(CutPlan, CountsBeyondTheLimitAreRefusedAndCountsWithinArePlanned) {
  struct Case {
    const char *Name;
    std::vector<TShopPart> Parts;
    std::vector<std::string> Messages;
    size_t Boards, Sheets;
  };
  const int most = 2147483647;
  const Case cases[] = {
      {"a million stiles",
       {Frame(2.25, 30, 1000000), Panel(10, 20)},
       {"The frame parts were not planned: 1000000 of them, more than the 100000 one plan "
        "takes."},
       0, 1},
      {"two panels of the largest count",
       {Panel(10, 10, most), Panel(10, 11, most), Frame(2.25, 30)},
       {"The panels were not planned: 4294967294 of them, more than the 10000 one plan takes."},
       1, 0},
      {"stiles at the limit, three to a 96", {Frame(2.25, 30, 100000)}, {}, 33334, 0},
      {"full-sheet panels at the limit", {Panel(47.5, 95.5, 10000)}, {}, 0, 10000},
      // Two across and two along a trimmed 48 x 96.
      {"sheets alike", {Panel(20, 40, 100)}, {}, 0, 25},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TStock stock;
    stock.BoardLengths = {96};
    const TCutPlan plan = PlanChecked(c.Parts, stock);
    EXPECT_EQ(UnplacedPartMessages(plan, Units::Decimal), c.Messages);
    EXPECT_EQ(plan.Boards.size(), c.Boards);
    EXPECT_EQ(plan.Sheets.size(), c.Sheets);
  }
}

TEST(CutPlan, UnplacedMessagesEndWithHowManyMore) {
  std::vector<TShopPart> parts;
  for (int i = 0; i < 60; ++i)
    parts.push_back(Frame(2, 200 + i));
  const std::vector<std::string> messages =
      UnplacedPartMessages(MakeCutPlan(parts, TStock()), Units::Decimal);
  ASSERT_EQ(messages.size(), MaxPlanMessageLines);
  EXPECT_EQ(messages.front(), "Stile 2 x 200: no board long enough");
  EXPECT_EQ(messages.back(), "and 11 more");
}

} // namespace
