#include "packing/UStagedFill.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <unordered_set>

namespace {

constexpr double Eps = CutPlanTolerance;

// One way of cutting a kind of panel: its sizes grown by a kerf, `Across` across the
// bands (the band's width) and `Along` along them.
struct TVariant {
  int Kind;
  bool Turned;
  double Across, Along;
};

enum class TStep { SameSegment, NewSegment, NewBand };

// A depth-first search over the staged patterns in one canonical order: bands by their
// first panel's variant, within a band the first segment the widest and the others by
// their first panel's variant, within a segment the panels by variant, the longest first.
// Each choice adds the waste it makes certain (behind a panel shorter than its segment,
// beside a segment narrower than its band, behind the last segment, beside the last
// band); a branch whose waste passes the sheet's spare area is dropped. Where a band or
// a segment begins, what is left to search depends only on the panels left and the room
// used (the waste follows from them), so a state searched through in vain is not searched
// again.
class TSearch {
public:
  TSearch(std::vector<TVariant> variants, std::vector<int> counts, double sheetAcross,
          double sheetAlong, double spare, int64_t maxNodes, bool noTrim)
      : Variants(std::move(variants)), Counts(std::move(counts)), SheetAcross(sheetAcross),
        SheetAlong(sheetAlong), Spare(spare), MaxNodes(maxNodes), NoTrim(noTrim) {
    for (const int count : Counts)
      Left += count;
  }

  bool Run() { return Open(-1, 0, 0); }

  int64_t Nodes = 0;
  std::vector<std::pair<TStep, int>> Steps;

private:
  std::vector<TVariant> Variants;
  std::vector<int> Counts;
  double SheetAcross, SheetAlong, Spare;
  int64_t MaxNodes;
  bool NoTrim; // a segment's panels all of its length
  int Left = 0;
  double Waste = 0;
  std::unordered_set<std::string> Failed;

  std::string Key(int from, double a, double b, double c) const {
    std::string key(Counts.size() * sizeof(int) + sizeof(int) + 3 * sizeof(double), '\0');
    char *at = key.data();
    std::memcpy(at, Counts.data(), Counts.size() * sizeof(int));
    at += Counts.size() * sizeof(int);
    std::memcpy(at, &from, sizeof(int));
    at += sizeof(int);
    for (const double x : {a, b, c}) {
      std::memcpy(at, &x, sizeof(double));
      at += sizeof(double);
    }
    return key;
  }

  // The band and segment being filled.
  double BandsUsed = 0;      // the widths of the bands closed
  double BandWidth = 0;      // 0 while its first segment is open
  double BandUsedAlong = 0;  // the lengths of its segments closed
  int BandFirst = -1;        // the variant of the band's first panel
  int SegmentFirst = -1;     // of the open segment's first panel
  double SegmentLength = 0;  // the open segment's length
  double SegmentUsed = 0;    // the widths of its panels
  int SegmentLast = -1;      // the variant of its last panel

  void Take(int v, TStep step) {
    --Counts[Variants[v].Kind];
    --Left;
    Steps.push_back({step, v});
  }
  void Give(int v) {
    ++Counts[Variants[v].Kind];
    ++Left;
    Steps.pop_back();
  }

  // From the state as it is: add to the open segment, start a segment, start a band.
  bool Next() {
    if (++Nodes > MaxNodes)
      return false;
    if (Left == 0)
      return true;
    if (Waste > Spare)
      return false;
    const double room = BandWidth > 0 ? BandWidth : SheetAcross - BandsUsed;
    for (int v = SegmentLast; v < static_cast<int>(Variants.size()); ++v) {
      const TVariant &p = Variants[v];
      if (Counts[p.Kind] == 0 || p.Along > SegmentLength + Eps ||
          SegmentUsed + p.Across > room + Eps || (NoTrim && p.Along < SegmentLength - Eps))
        continue;
      const double gap = p.Across * (SegmentLength - p.Along);
      const int last = SegmentLast;
      Take(v, TStep::SameSegment);
      SegmentUsed += p.Across;
      SegmentLast = v;
      Waste += gap;
      const bool found = Next();
      Waste -= gap;
      SegmentLast = last;
      SegmentUsed -= p.Across;
      if (found)
        return true;
      Give(v);
      if (Nodes > MaxNodes)
        return false;
    }
    // Close the segment: the band's width is its first segment's.
    const double bandWidth = BandWidth > 0 ? BandWidth : SegmentUsed;
    const double beside = (bandWidth - SegmentUsed) * SegmentLength;
    const double usedAlong = BandUsedAlong + SegmentLength;
    if (NewSegment(bandWidth, usedAlong, beside))
      return true;
    if (Nodes > MaxNodes)
      return false;
    // Close the band too.
    const double behind = bandWidth * (SheetAlong - usedAlong);
    return NewBand(BandsUsed + bandWidth, beside + behind);
  }

  bool NewSegment(double bandWidth, double usedAlong, double waste) {
    if (Waste + waste > Spare)
      return false;
    const int first = BandWidth > 0 ? SegmentFirst : -1; // later segments in order
    // The band's first panel orders the bands after it.
    const std::string key = Key(first * 1000003 + BandFirst, BandsUsed, bandWidth, usedAlong);
    if (Failed.count(key))
      return false;
    const auto saved = std::tuple(BandWidth, BandUsedAlong, SegmentFirst, SegmentLength,
                                  SegmentUsed, SegmentLast);
    for (int v = std::max(first, 0); v < static_cast<int>(Variants.size()); ++v) {
      const TVariant &p = Variants[v];
      if (Counts[p.Kind] == 0 || p.Across > bandWidth + Eps ||
          usedAlong + p.Along > SheetAlong + Eps)
        continue;
      Take(v, TStep::NewSegment);
      BandWidth = bandWidth;
      BandUsedAlong = usedAlong;
      SegmentFirst = v;
      SegmentLength = p.Along;
      SegmentUsed = p.Across;
      SegmentLast = v;
      Waste += waste;
      const bool found = Next();
      Waste -= waste;
      std::tie(BandWidth, BandUsedAlong, SegmentFirst, SegmentLength, SegmentUsed, SegmentLast) =
          saved;
      if (found)
        return true;
      Give(v);
      if (Nodes > MaxNodes)
        return false;
    }
    Failed.insert(key);
    return false;
  }

  bool NewBand(double bandsUsed, double waste) {
    if (Waste + waste > Spare)
      return false;
    return Open(BandFirst, bandsUsed, waste);
  }

  // Starts a band with a panel of variant `from` or later.
  bool Open(int from, double bandsUsed, double waste) {
    const std::string key = Key(from, bandsUsed, -1, -1);
    if (Failed.count(key))
      return false;
    const auto saved = std::tuple(BandsUsed, BandWidth, BandUsedAlong, BandFirst, SegmentFirst,
                                  SegmentLength, SegmentUsed, SegmentLast);
    for (int v = std::max(from, 0); v < static_cast<int>(Variants.size()); ++v) {
      const TVariant &p = Variants[v];
      if (Counts[p.Kind] == 0 || bandsUsed + p.Across > SheetAcross + Eps ||
          p.Along > SheetAlong + Eps)
        continue;
      Take(v, TStep::NewBand);
      BandsUsed = bandsUsed;
      BandWidth = 0;
      BandUsedAlong = 0;
      BandFirst = v;
      SegmentFirst = v;
      SegmentLength = p.Along;
      SegmentUsed = p.Across;
      SegmentLast = v;
      Waste += waste;
      const bool found = Next();
      Waste -= waste;
      std::tie(BandsUsed, BandWidth, BandUsedAlong, BandFirst, SegmentFirst, SegmentLength,
               SegmentUsed, SegmentLast) = saved;
      if (found)
        return true;
      Give(v);
      if (Nodes > MaxNodes)
        return false;
    }
    Failed.insert(key);
    return false;
  }
};

} // namespace

std::optional<TStagedSheet> FitOneSheetStaged(const TSheetProblem &problem, int64_t maxNodes,
                                              int64_t &work, TStagedRules rules) {
  const double kerf = problem.Kerf;
  const double usableWidth = problem.SheetWidth - 2 * problem.Trim;
  const double usableLength = problem.SheetLength - 2 * problem.Trim;
  if (problem.Items.empty() || usableWidth <= Eps || usableLength <= Eps)
    return std::nullopt;
  // Panels alike are one kind with a count; their items are handed out in order.
  std::map<std::tuple<double, double, bool>, int> kindOf;
  std::vector<std::vector<int>> itemsOf;
  std::vector<std::tuple<double, double, bool>> kinds;
  double area = 0;
  for (size_t i = 0; i < problem.Items.size(); ++i) {
    const TPanelItem &item = problem.Items[i];
    const auto key = std::tuple(item.Width, item.Length, item.MayTurn);
    const auto [it, added] = kindOf.emplace(key, static_cast<int>(kinds.size()));
    if (added) {
      kinds.push_back(key);
      itemsOf.emplace_back();
    }
    itemsOf[it->second].push_back(static_cast<int>(i));
    area += (item.Width + kerf) * (item.Length + kerf);
  }
  const double grownWidth = usableWidth + kerf, grownLength = usableLength + kerf;
  const double spare = grownWidth * grownLength - area;
  if (spare < -Eps * (grownWidth + grownLength))
    return std::nullopt;

  // Panels as given first, a smaller search; then turned too, where they may turn.
  const bool anyTurns = std::any_of(kinds.begin(), kinds.end(),
                                    [](const auto &kind) { return std::get<2>(kind); });
  for (const auto &[turns, across] : {std::pair(false, false), std::pair(false, true),
                                      std::pair(true, false), std::pair(true, true)}) {
    if ((across && rules.BandsAlongOnly) || (turns && !anyTurns))
      continue;
    // Sizes as the bands see them: across the bands, then along them.
    const double sheetAcross = across ? grownLength : grownWidth;
    const double sheetAlong = across ? grownWidth : grownLength;
    std::vector<TVariant> variants;
    std::vector<int> counts;
    for (size_t k = 0; k < kinds.size(); ++k) {
      const auto [width, length, mayTurn] = kinds[k];
      counts.push_back(static_cast<int>(itemsOf[k].size()));
      for (const bool turned : {false, true}) {
        if (turned && (!turns || !mayTurn || width == length))
          continue;
        const double x = (turned ? length : width) + kerf; // across the sheet
        const double y = (turned ? width : length) + kerf; // along it
        variants.push_back({static_cast<int>(k), turned, across ? y : x, across ? x : y});
      }
    }
    std::stable_sort(variants.begin(), variants.end(), [](const TVariant &a, const TVariant &b) {
      return a.Along > b.Along + Eps || (a.Along > b.Along - Eps && a.Across > b.Across + Eps);
    });
    TSearch search(variants, counts, sheetAcross, sheetAlong,
                   spare + 1e-9 * grownWidth * grownLength + Eps * (grownWidth + grownLength),
                   maxNodes, rules.NoTrim);
    const bool found = search.Run();
    work += search.Nodes;
    if (!found)
      continue;
    TStagedSheet sheet;
    sheet.BandsAcross = across;
    std::vector<size_t> next(kinds.size(), 0);
    for (const auto &[step, v] : search.Steps) {
      if (step == TStep::NewBand)
        sheet.Bands.emplace_back();
      if (step != TStep::SameSegment)
        sheet.Bands.back().Segments.emplace_back();
      const TVariant &p = variants[v];
      sheet.Bands.back().Segments.back().Panels.push_back(
          {itemsOf[p.Kind][next[p.Kind]++], p.Turned});
    }
    return sheet;
  }
  return std::nullopt;
}

std::optional<TSheetPlan> PlanOneSheetStaged(const TSheetProblem &problem, int64_t maxNodes,
                                             int64_t &work, TStagedRules rules) {
  if (problem.Items.size() > StagedPanelsAtMost)
    return std::nullopt;
  const auto staged = FitOneSheetStaged(problem, maxNodes, work, rules);
  return staged ? StagedSheetPlan(problem, *staged) : std::nullopt;
}
