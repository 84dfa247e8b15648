#pragma once

#include "packing/USheetPlanner.h"

#include <cstdint>
#include <optional>
#include <vector>

// Whether a few panels fit one sheet together, by a search over staged guillotine
// patterns: the sheet cut into bands (along its length, or across it), each band into
// segments, each segment into panels side by side, each panel trimmed to its size. The
// greedy fillings miss tight sheets that such a pattern holds; this search, bounded by
// the waste it may spend, finds them. It is complete for those patterns within its work
// limit, so a sheet it cannot fill may still be filled by a plan of another shape.

struct TStagedPanel {
  int Item;    // index into the problem's Items
  bool Turned; // cut turned: its Length across the sheet
  // Cut from what the panel before it leaves of its column, one behind the other along
  // the band: a fourth stage, for the free planner only.
  bool Behind = false;
};

// Panels side by side across a band (each with those behind it), as long as the longest
// column of them.
struct TStagedSegment {
  std::vector<TStagedPanel> Panels;
};

// One band of the sheet, its segments one after the other along it.
struct TStagedBand {
  std::vector<TStagedSegment> Segments;
};

struct TStagedSheet {
  bool BandsAcross = false; // false: bands run along the sheet's length, cut at constant X
  std::vector<TStagedBand> Bands;
};

// What a pattern may be. For a table saw's strips (three stages): the bands run along
// the sheet, and the panels side by side in a segment all have its length, so no panel
// is trimmed after the rip that frees it.
struct TStagedRules {
  bool BandsAlongOnly = false;
  bool NoTrim = false;
};

// Every item of problem on one sheet, or nothing when the search finds no pattern within
// maxNodes nodes (per direction of the bands, with the panels as given and then turned
// where they may turn). work grows by the nodes searched.
std::optional<TStagedSheet> FitOneSheetStaged(const TSheetProblem &problem, int64_t maxNodes,
                                              int64_t &work, TStagedRules rules = {});

// The pattern as a sheet plan, its saw cuts in cutting order; nothing when a piece the
// pattern needs is not left (the search's tolerance taken to its edge). Made with the
// guillotine trees of the sheet planner.
std::optional<TSheetPlan> StagedSheetPlan(const TSheetProblem &problem, const TStagedSheet &staged);

// Beyond this many panels the planners do not search one sheet's staged patterns.
constexpr size_t StagedPanelsAtMost = 60;

// The planners' use of the two above: every panel of a problem of at most
// StagedPanelsAtMost panels on one sheet by a staged pattern, laid out; or nothing.
std::optional<TSheetPlan> PlanOneSheetStaged(const TSheetProblem &problem, int64_t maxNodes,
                                             int64_t &work, TStagedRules rules = {});
