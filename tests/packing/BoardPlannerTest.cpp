#include "packing/UBoardPlanner.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

// "166x2 172x2 ...": lengths in 32nds of an inch, each with its count.
TBoardProblem Problem(std::string_view items, std::vector<double> boards, double trim,
                      double kerf) {
  TBoardProblem problem;
  problem.BoardLengths = std::move(boards);
  problem.Trim = trim;
  problem.Kerf = kerf;
  while (!items.empty()) {
    int length = 0, count = 0;
    auto [x, e1] = std::from_chars(items.data(), items.data() + items.size(), length);
    auto [end, e2] = std::from_chars(x + 1, items.data() + items.size(), count);
    problem.ItemLengths.push_back(length / 32.0);
    problem.ItemCounts.push_back(count);
    items.remove_prefix(static_cast<size_t>(end - items.data()));
    while (!items.empty() && items.front() == ' ')
      items.remove_prefix(1);
  }
  return problem;
}

// Every copy of every item on exactly one board, each board within its trimmed length.
void ExpectSound(const TBoardProblem &problem, const std::vector<TBoardPattern> &plan) {
  std::vector<int> placed(problem.ItemLengths.size(), 0);
  for (const TBoardPattern &pattern : plan) {
    EXPECT_LE(BoardPatternUse(problem, pattern.Items),
              problem.BoardLengths[pattern.Board] - 2 * problem.Trim + 1e-6);
    for (const int item : pattern.Items)
      ++placed[item];
  }
  EXPECT_EQ(placed, problem.ItemCounts);
}

// The frame parts of a 200-door job (one width, 602 pieces of 219 lengths). The pieces with
// their kerfs need 102.93 boards of 120, so 103 of them (12,360 inches) is the least any plan
// can buy, with under 9 inches to spare in all: the greedy plans take a 96 besides.
TEST(BoardPlanner, TwoHundredDoorJobReachesTheBound) {
  const TBoardProblem problem =
      Problem("166x2 172x2 180x4 188x2 190x2 194x2 202x4 204x2 206x2 208x2 210x2 216x4 218x4 224x2 "
              "226x6 228x5 230x2 232x4 238x2 240x2 246x2 248x3 250x2 252x8 260x5 264x8 266x2 270x4 "
              "274x4 276x2 278x7 280x2 286x4 288x2 290x4 298x3 300x4 306x4 310x2 314x4 318x4 326x2 "
              "328x2 340x2 342x2 346x4 350x2 356x2 360x3 362x2 364x3 366x2 376x2 382x2 386x2 392x2 "
              "394x2 396x2 398x4 406x2 410x3 422x2 434x2 436x3 444x4 446x2 448x2 452x6 456x4 460x3 "
              "464x6 472x2 478x2 482x4 484x2 486x2 488x2 492x2 494x3 502x2 504x2 508x3 526x2 528x8 "
              "530x2 532x2 538x2 542x2 546x2 556x2 564x2 568x6 570x2 574x4 578x8 582x2 586x5 588x3 "
              "590x3 594x7 596x2 598x4 602x3 608x4 614x2 618x2 622x2 626x3 628x2 630x2 632x2 640x2 "
              "642x4 644x3 646x8 650x3 652x2 654x3 658x2 660x4 662x2 664x2 670x2 678x5 682x2 690x2 "
              "700x2 702x2 704x2 708x2 722x2 728x2 732x4 742x2 748x2 770x2 786x4 794x2 808x2 820x2 "
              "824x2 826x2 828x2 830x2 832x2 840x2 842x2 856x4 876x4 880x2 882x2 884x2 896x2 898x2 "
              "902x2 904x2 908x4 910x2 912x2 922x2 924x2 936x4 944x2 950x2 954x2 960x2 962x2 968x2 "
              "988x2 992x2 1006x2 1010x2 1014x2 1022x2 1026x2 1036x2 1048x4 1052x2 1062x2 1064x2 "
              "1074x2 1084x2 1086x4 1094x2 1100x4 1106x2 1112x2 1136x2 1138x2 1150x2 1154x2 1158x4 "
              "1160x2 1172x2 1174x2 1182x2 1186x4 1200x2 1208x2 1216x2 1230x6 1236x2 1240x2 1246x2 "
              "1250x2 1256x4 1272x2 1276x2 1278x2 1280x4 1288x2 1290x2 1296x4 1300x2 1306x4 1314x2 "
              "1320x2 1322x2 1330x2 ",
              {96, 120}, 0.5, 0.125);
  const std::vector<TBoardPattern> plan = PlanBoards(problem);
  ExpectSound(problem, plan);
  EXPECT_LE(BoardPlanLength(problem, plan), 12360);
}

} // namespace

// With a price per board every board costs the same whatever its length: the fewest
// boards, then the least length; the exact search and the column generation alike.
TEST(BoardPlanner, APricePerBoardBuysTheFewestBoards) {
  // Parts of 35: a 72 holds two, a 120 three.
  TBoardProblem problem = Problem("1120x6", {72, 120}, 0.5, 0.125);
  std::vector<TBoardPattern> plan = PlanBoards(problem);
  ExpectSound(problem, plan);
  EXPECT_EQ(BoardPlanLength(problem, plan), 216); // three of 72
  problem.BoardCosts = {20, 20};
  plan = PlanBoards(problem);
  ExpectSound(problem, plan);
  EXPECT_EQ(plan.size(), 2u);
  EXPECT_EQ(BoardPlanLength(problem, plan), 240);
  EXPECT_EQ(BoardPlanCost(problem, plan), 40);
  // Five of them: two boards either way (a 120 and a 72 hold five), the shorter mix.
  problem.ItemCounts = {5};
  plan = PlanBoards(problem);
  EXPECT_EQ(plan.size(), 2u);
  EXPECT_EQ(BoardPlanLength(problem, plan), 192);
  // Past the exact search: 60 parts, 20 boards of 120 rather than 30 of 72.
  problem.ItemCounts = {60};
  plan = PlanBoards(problem);
  ExpectSound(problem, plan);
  EXPECT_EQ(plan.size(), 20u);
  problem.BoardCosts.clear();
  EXPECT_EQ(BoardPlanLength(problem, PlanBoards(problem)), 30 * 72);
}
