#pragma once

#include "cutplan/UCutPlan.h"
#include "packing/USheetPlanner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

inline TShopPart Frame(double width, double length, int count = 1,
                       TShopPartKind kind = TShopPartKind::Stile) {
  return {kind, width, length, count, {1}};
}

inline TShopPart Panel(double width, double length, int count = 1) {
  return {TShopPartKind::Panel, width, length, count, {1}};
}

// Plans and checks the plan with the validator; a test that plans goes through here.
// A planner's sheets for a problem as a whole cut plan, checked by the validator with the
// stock's strips or free cuts.
inline void ExpectValidSheets(const TSheetProblem &problem, const std::vector<TSheetPlan> &sheets,
                              bool strips = false) {
  TCutPlan plan;
  for (const TPanelItem &item : problem.Items)
    plan.Parts.push_back(Panel(item.Width, item.Length));
  plan.Sheets = sheets;
  plan.Needs.push_back(
      {true, problem.SheetWidth, problem.SheetLength, static_cast<int>(sheets.size()), 0});
  TStock stock;
  stock.SheetWidth = problem.SheetWidth;
  stock.SheetLength = problem.SheetLength;
  stock.SheetEdgeTrim = problem.Trim;
  stock.Kerf = problem.Kerf;
  stock.SheetGrainAlongLength = std::none_of(problem.Items.begin(), problem.Items.end(),
                                             [](const TPanelItem &item) { return item.MayTurn; });
  stock.SheetCuts = strips ? TSheetCuts::Strips : TSheetCuts::Free;
  EXPECT_THAT(ValidateCutPlan(plan, stock), ::testing::IsEmpty());
}

inline TCutPlan PlanChecked(const std::vector<TShopPart> &parts, const TStock &stock) {
  TCutPlan plan = MakeCutPlan(parts, stock);
  EXPECT_THAT(ValidateCutPlan(plan, stock), ::testing::IsEmpty());
  return plan;
}

// A job of random frame parts and panels, the same for the same seed.
inline std::vector<TShopPart> RandomJob(unsigned seed, int kinds) {
  std::mt19937 random(seed);
  std::vector<TShopPart> parts;
  const double widths[] = {2.25, 2.5, 3};
  for (int i = 0; i < kinds; ++i) {
    const int count = 1 + static_cast<int>(random() % 6);
    const double length = 8 + static_cast<double>(random() % (80 * 16)) / 16;
    parts.push_back(Frame(widths[random() % 3], length, count,
                          i % 2 ? TShopPartKind::Rail : TShopPartKind::Stile));
    const double w = 6 + static_cast<double>(random() % (36 * 8)) / 8;
    const double l = 6 + static_cast<double>(random() % (60 * 8)) / 8;
    parts.push_back(Panel(w, l, 1 + static_cast<int>(random() % 4)));
  }
  return parts;
}
