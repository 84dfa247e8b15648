#include "tests/cutplan/CutPlanFixture.h"

#include <gtest/gtest.h>

#include <stop_token>

// A plan tells how far it is, from 0 to 1, never going back; a stop request (before it
// starts, or from within once it is under way) ends it before it is done, with nothing
// kept of it. No clock: "early" is told by the progress it never reached.
TEST(PlanControl, ProgressRunsToTheEndAndAStopEndsThePlanWithNothingKept) {
  const std::vector<TShopPart> parts = RandomJob(3, 60);
  const TStock stock;

  std::vector<double> reports;
  const TCutPlan whole =
      MakeCutPlan(parts, stock, {std::stop_token(), [&](double done) { reports.push_back(done); }});
  EXPECT_FALSE(whole.Stopped);
  EXPECT_THAT(ValidateCutPlan(whole, stock), ::testing::IsEmpty());
  ASSERT_GT(reports.size(), 2u);
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
  EXPECT_GE(reports.front(), 0);
  EXPECT_EQ(reports.back(), 1);

  const struct {
    const char *Name;
    double StopAt; // the progress at which the stop is requested; below 0: before the start
  } cases[] = {{"before the start", -1}, {"among the boards", 0.05}, {"among the sheets", 0.8}};
  for (const auto &c : cases) {
    std::stop_source source;
    if (c.StopAt < 0)
      source.request_stop();
    double last = 0;
    const TCutPlan plan = MakeCutPlan(parts, stock, {source.get_token(), [&](double done) {
                                                       last = done;
                                                       if (done >= c.StopAt)
                                                         source.request_stop();
                                                     }});
    EXPECT_TRUE(plan.Stopped) << c.Name;
    EXPECT_TRUE(plan.Boards.empty() && plan.Sheets.empty() && plan.Needs.empty()) << c.Name;
    EXPECT_FALSE(plan.FewestPossible) << c.Name;
    EXPECT_LT(last, 1) << c.Name;
  }
}
