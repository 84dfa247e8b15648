/*
 * Tests CheckPlan, which takes the parts, a plan of boards, sheets, stock needs, per-board and
 * per-sheet stock and left-out counts, plus the stock on sale, and returns one fault message per
 * problem it finds. TPlainJob builds a job that checks clean. Each case changes one fresh copy and
 * compares the faults it gets with the ones it wants.
 */
#include "packing/UPlanCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using ::testing::IsEmpty;

namespace {

// Two stiles and a rail on one 96 board, two panels side by side on one 48 x 96 sheet cut
// free by three saw cuts, a part cut from neither. Kerf 1/8, trims 1/2 and 1/4.
struct TPlainJob {
  std::vector<TCheckPart> Parts{{TCheckPartKind::Frame, 2.25, 30, 2, "Stile 2.25 x 30"},
                                {TCheckPartKind::Frame, 2.25, 20, 1, "Rail 2.25 x 20"},
                                {TCheckPartKind::Panel, 20, 30, 1, "Panel 20 x 30"},
                                {TCheckPartKind::Panel, 10, 30, 1, "Panel 10 x 30"},
                                {TCheckPartKind::Other, 5, 5, 0, "Glass 5 x 5"}};
  // Each cut starts one length plus the 1/8 kerf after the one before it, from the 1/2 trim: 0.5 +
  // 30 + 0.125 = 30.625, then 30.625 + 30.125 = 60.75. The rail ends at 80.75, inside 96 - 0.5.
  std::vector<TBoardPlan> Boards{{2.25, 96, {{0, 0.5, 30}, {0, 30.625, 30}, {1, 60.75, 20}}}};
  // The second panel starts at 0.25 + 20 + 0.125 = 20.375, one kerf past the first panel.
  std::vector<TSheetPlan> Sheets{
      {48,
       96,
       {{2, {0.25, 0.25, 20, 30}}, {3, {20.375, 0.25, 10, 30}}},
       {{true, 30.25, 0.25, 47.75}, {false, 20.25, 0.25, 30.25}, {false, 30.375, 0.25, 30.25}},
       {{0.25, 30.375, 47.5, 65.375}, {30.5, 0.25, 17.25, 30}}}};
  // One board of 2.25 x 96 and one sheet of 48 x 96, the same as the board and the sheet planned
  // above.
  std::vector<TStockNeed> Needs{{false, 2.25, 96, 1, 0}, {true, 48, 96, 1, 0}};
  TCheckStock Stock{0.125, {96, 120}, 0.5, {{48, 96}}, 0.25, true, false};
  // Left empty, these give no fault. Setting one to a stock other than that of its parts faults
  // every part on it, as the cases show.
  std::vector<int> BoardStock, SheetStock;
  // Entries pair a part index with a count left out of the plan.
  std::vector<TLeftOut> LeftOut;

  std::vector<std::string> Check() const {
    return CheckPlan(Parts, {Boards, Sheets, Needs, BoardStock, SheetStock, LeftOut}, Stock);
  }
};

TEST(PlanCheck, SoundPlanPassesWhateverItsLabels) {
  TPlainJob job;
  EXPECT_THAT(job.Check(), IsEmpty());
  // The caller's labels are not the check's business: the stock numbers are.
  job.Boards[0].Material = "Maple";
  job.Sheets[0].Leftover = "L1";
  EXPECT_THAT(job.Check(), IsEmpty());
}

TEST(PlanCheck, FaultsOnPlainInputs) {
  struct TCase {
    const char *Name;
    std::function<void(TPlainJob &)> Change;
    std::vector<std::string> Faults;
  };
  const TCase cases[] = {
      {"a part of another stock than its board",
       [](TPlainJob &j) { j.Parts[1].Stock = 1; },
       {"Board 1: Rail 2.25 x 20 is of another material than the board"}},
      {"the board's stock given to match",
       [](TPlainJob &j) {
         // The board and both of its frame parts now share stock 1, so nothing disagrees.
         j.Parts[0].Stock = j.Parts[1].Stock = 1;
         j.BoardStock = {1};
       },
       {}},
      {"a panel of another stock than its sheet",
       [](TPlainJob &j) { j.SheetStock = {2}; },
       {"Sheet 1: Panel 20 x 30 at 0.25, 0.25 is of another material than the sheet",
        "Sheet 1: Panel 10 x 30 at 20.375, 0.25 is of another material than the sheet"}},
      {"a part cut from neither, on a board",
       [](TPlainJob &j) { j.Boards[0].Cuts[2].Part = 4; },
       {"Board 1: Glass 5 x 5 is not of the board's width 2.25",
        "Board 1: Glass 5 x 5 is cut 20 long", "Board 1: Glass 5 x 5 is not cut from boards",
        "Glass 5 x 5: 1 planned of 0", "Rail 2.25 x 20: 0 planned of 1"}},
      {"the count left out",
       [](TPlainJob &j) {
         j.Boards[0].Cuts.pop_back();
         // Dropping the rail's only cut and leaving out its one copy keeps the counts even.
         j.LeftOut = {{1, 1}};
       },
       {}},
      {"left out as well as placed",
       [](TPlainJob &j) {
         // A left-out copy still counts as planned, so part 3 comes to 2 of 1. Part 7 does not
         // exist.
         j.LeftOut = {{3, 1}, {7, 1}};
       },
       {"No part 7 to leave out", "Panel 10 x 30: 2 planned of 1"}},
      {"no sheet on sale",
       [](TPlainJob &j) { j.Stock.SheetSizes.clear(); },
       {"Sheet 1: there is no stock sheet", "Panel 20 x 30: 0 planned of 1",
        "Panel 10 x 30: 0 planned of 1"}},
      {"a second sheet size on sale",
       [](TPlainJob &j) {
         // The 48 x 96 sheet still finds its size even though that size is no longer listed first.
         j.Stock.SheetSizes.insert(j.Stock.SheetSizes.begin(), {49, 97});
       },
       {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TPlainJob job;
    c.Change(job);
    std::vector<std::string> faults = job.Check();
    std::vector<std::string> wanted = c.Faults;
    // Both lists are sorted, so the order in which CheckPlan reports faults does not matter.
    std::sort(faults.begin(), faults.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(faults, wanted);
  }
}

} // namespace
