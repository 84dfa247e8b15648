#pragma once

#include "packing/USheetPlanner.h"
#include "packing/UStagedFill.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

// A whole sheet (its usable width x length) cut by hand the staged way: bands along the
// length, segments across each band, panels side by side in each segment, a kerf between
// them all; with trims, some panels are then cut shorter than their segment. Across: the
// bands run across the sheet instead. The same panels for the same seed, shuffled; each
// item's Part is its place in the cutting.
inline std::vector<TPanelItem> StagedSheetPanels(unsigned seed, double width, double length,
                                                 double kerf, bool across, bool trims = true) {
  std::mt19937 random(seed);
  auto pick = [&](double least, double most) {
    return least +
           static_cast<double>(random() % static_cast<unsigned>((most - least) * 8 + 1)) / 8;
  };
  const double sheetAcross = across ? length : width, sheetAlong = across ? width : length;
  std::vector<TPanelItem> items;
  for (double bandsLeft = sheetAcross; bandsLeft > 0;) {
    const double band = bandsLeft < 30 ? bandsLeft : pick(12, 24);
    bandsLeft -= band + kerf;
    for (double alongLeft = sheetAlong; alongLeft > 0;) {
      const double segment = alongLeft < 40 ? alongLeft : pick(16, 36);
      alongLeft -= segment + kerf;
      for (double acrossLeft = band; acrossLeft > 0;) {
        const double panel = acrossLeft < 14 ? acrossLeft : pick(6, acrossLeft - 6);
        acrossLeft -= panel + kerf;
        const double cut = trims && random() % 3 == 0 ? segment - pick(0, 3) : segment;
        // Sizes as the sheet sees them: across it, then along it.
        const double x = across ? cut : panel, y = across ? panel : cut;
        items.push_back({static_cast<int>(items.size()), x, y, false});
      }
    }
  }
  std::shuffle(items.begin(), items.end(), random);
  return items;
}

// The fewest sheets of staged patterns, exactly: every way of parting the panels into
// sheets, each sheet checked by the complete one-sheet search.
inline size_t ExactStagedSheets(const TSheetProblem &problem, bool strips) {
  const size_t n = problem.Items.size();
  const uint32_t all = (1U << n) - 1;
  std::vector<bool> fits(all + 1, false);
  for (uint32_t mask = 1; mask <= all; ++mask) {
    TSheetProblem sub = problem;
    sub.Items.clear();
    for (size_t i = 0; i < n; ++i)
      if (mask & (1U << i))
        sub.Items.push_back(problem.Items[i]);
    int64_t work = 0;
    fits[mask] = FitOneSheetStaged(sub, 50000000, work, {strips, strips}).has_value();
  }
  std::vector<size_t> fewest(all + 1, n + 1);
  fewest[0] = 0;
  for (uint32_t mask = 1; mask <= all; ++mask) {
    const uint32_t low = mask & (~mask + 1);
    for (uint32_t part = mask; part > 0; part = (part - 1) & mask)
      if ((part & low) && fits[part])
        fewest[mask] = std::min(fewest[mask], 1 + fewest[mask ^ part]);
  }
  return fewest[all];
}
