#include "shop/UTakeOff.h"

#include "packing/USheetBound.h"

#include "measure/UMeasure.h"
#include "platform/UErrors.h"
#include "platform/UNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

// The least whole number of pieces of size `each` that hold `total`. A ratio that is a
// whole number but for a floating-point residue counts as that whole number.
long long AtLeast(double total, double each) {
  if (total <= 0)
    return 0;
  return static_cast<long long>(std::ceil(total / each - 1e-9));
}

bool FitsSheet(const TShopPart &panel, const TStock &stock) {
  const double w = stock.UsableSheetWidth(), l = stock.UsableSheetLength();
  if (panel.Width <= w && panel.Length <= l)
    return true;
  // Without grain a panel may also lie across the sheet.
  return !stock.SheetGrainAlongLength && panel.Width <= l && panel.Length <= w;
}

std::string CountText(long long count) { return std::to_string(count); }

// "2 of 96 and 5 of 120" for one frame width, "15 of 48 x 96" for the sheets.
std::string BoughtText(const std::vector<TBoughtStock> &bought, bool sheet, double width,
                       std::optional<Units> units) {
  std::string text;
  for (const TBoughtStock &stock : bought) {
    if (stock.Sheet != sheet || (!sheet && stock.Width != width) || stock.Count <= 0)
      continue;
    if (!text.empty())
      text += " and ";
    text += CountText(stock.Count) + " of ";
    if (sheet)
      text += ShopSizeText(stock.Width, true, units) + " x ";
    text += ShopSizeText(stock.Length, true, units);
  }
  return text;
}

} // namespace

std::string ShopAreaText(double area, std::optional<Units> units) {
  if (!units)
    return "";
  if (*units == Units::Fractions) {
    const double steps = SmallestFraction();
    if (const auto text = FractionOfValue(std::round(area * steps) / steps))
      return *text;
  }
  return RoundGeneral(area, 3);
}

TTakeOff MakeTakeOff(const std::vector<TShopPart> &parts, const TStock &stock, int doorsLeftOut) {
  TTakeOff takeOff;
  takeOff.DoorsLeftOut = doorsLeftOut;
  bool panelsFit = stock.UsableSheetWidth() > 0 && stock.UsableSheetLength() > 0;
  std::vector<TBoundPanel> panels;
  for (const TShopPart &part : parts) {
    const double count = part.Count;
    const double area = count * part.Width * part.Length;
    if (part.Kind == TShopPartKind::Panel) {
      takeOff.Panels += part.Count;
      takeOff.PanelArea += area;
      panels.push_back({part.Width, part.Length, part.Count});
      panelsFit = panelsFit && FitsSheet(part, stock);
    } else if (part.Kind == TShopPartKind::Glass) {
      takeOff.GlassPanes += part.Count;
      takeOff.GlassArea += area;
    } else {
      auto frame = std::find_if(takeOff.Frames.begin(), takeOff.Frames.end(),
                                [&](const TFrameStock &f) { return f.Width == part.Width; });
      if (frame == takeOff.Frames.end())
        frame = takeOff.Frames.insert(takeOff.Frames.end(),
                                      TFrameStock{part.Width, 0, 0, 0, part.Length, {}});
      frame->Pieces += part.Count;
      frame->Length += count * part.Length;
      frame->LengthWithKerf += count * (part.Length + stock.Kerf);
      frame->LongestPart = std::max(frame->LongestPart, part.Length);
    }
  }
  std::sort(takeOff.Frames.begin(), takeOff.Frames.end(),
            [](const TFrameStock &a, const TFrameStock &b) { return a.Width > b.Width; });
  for (TFrameStock &frame : takeOff.Frames)
    for (const double boardLength : stock.BoardLengths) {
      const double usable = stock.UsableBoardLength(boardLength);
      TBoardNeed need{boardLength, std::nullopt};
      // The last part of a board needs no kerf after it: the board holds U + kerf of
      // parts counted with one kerf each.
      if (usable > 0 && frame.LongestPart <= usable)
        need.Boards = AtLeast(frame.LengthWithKerf, usable + stock.Kerf);
      frame.Boards.push_back(need);
    }
  if (!panelsFit && takeOff.Panels > 0)
    takeOff.Sheets = std::nullopt;
  else
    takeOff.Sheets = SheetLowerBound(panels, {stock.UsableSheetWidth(), stock.UsableSheetLength(),
                                              stock.Kerf, !stock.SheetGrainAlongLength});
  return takeOff;
}

std::optional<long long> SheetsOfAnySizeAtLeast(const std::vector<TShopPart> &parts,
                                                const TStock &stock,
                                                const std::vector<std::pair<double, double>> &sizes) {
  std::vector<TBoundPanel> panels;
  double grownArea = 0;
  for (const TShopPart &part : parts)
    if (part.Kind == TShopPartKind::Panel && part.Count > 0) {
      panels.push_back({part.Width, part.Length, part.Count});
      grownArea += static_cast<double>(part.Count) * (part.Width + stock.Kerf) *
                   (part.Length + stock.Kerf);
    }
  if (panels.empty())
    return 0;
  TStock envelope = stock;
  envelope.SheetWidth = envelope.SheetLength = 0;
  double largest = 0; // grown usable area
  for (const auto &[width, length] : sizes) {
    TStock one = stock;
    one.SheetWidth = width;
    one.SheetLength = length;
    if (one.UsableSheetWidth() <= 0 || one.UsableSheetLength() <= 0)
      continue;
    envelope.SheetWidth = std::max(envelope.SheetWidth, width);
    envelope.SheetLength = std::max(envelope.SheetLength, length);
    largest = std::max(largest, (one.UsableSheetWidth() + stock.Kerf) *
                                    (one.UsableSheetLength() + stock.Kerf));
  }
  for (const TShopPart &part : parts)
    if (part.Kind == TShopPartKind::Panel && part.Count > 0 &&
        std::none_of(sizes.begin(), sizes.end(), [&](const std::pair<double, double> &size) {
          TStock one = stock;
          one.SheetWidth = size.first;
          one.SheetLength = size.second;
          return one.UsableSheetWidth() > 0 && one.UsableSheetLength() > 0 &&
                 FitsSheet(part, one);
        }))
      return std::nullopt;
  const long long byShape =
      SheetLowerBound(panels, {envelope.UsableSheetWidth(), envelope.UsableSheetLength(),
                               stock.Kerf, !stock.SheetGrainAlongLength});
  return std::max(byShape, AtLeast(grownArea, largest));
}

namespace {

// Strips of one width and one usable length at least (the Martello-Toth bound L2): a strip
// holds parts whose lengths plus a kerf each add up to at most the usable length + kerf.
// For each threshold a, the parts longer than the strip less a each need a strip no part
// of length a or more can share, those longer than half a strip each one more, and the
// parts from a to half a strip fill what those leave, then strips of their own. Sizes are
// taken as the planner takes them: a strip overrun by the plans' tolerance still holds.
long long StripsAtLeast(const std::vector<std::pair<double, long long>> &parts, double usable,
                        double kerf) {
  const double room = usable + kerf + 1e-6;
  double total = 0;
  for (const auto &[length, count] : parts)
    total += static_cast<double>(count) * (length + kerf);
  long long best = AtLeast(total, room);
  std::vector<double> thresholds{0};
  for (const auto &[length, count] : parts)
    if (length + kerf <= room / 2)
      thresholds.push_back(length + kerf);
  for (const double a : thresholds) {
    long long alone = 0, halves = 0;
    double halvesSize = 0, small = 0;
    for (const auto &[length, count] : parts) {
      const double size = length + kerf;
      if (size > room - a)
        alone += count;
      else if (size > room / 2)
        halves += count, halvesSize += static_cast<double>(count) * size;
      else if (size >= a)
        small += static_cast<double>(count) * size;
    }
    const double left = small - (static_cast<double>(halves) * room - halvesSize);
    best = std::max(best, alone + halves + (left > 0 ? AtLeast(left, room) : 0));
  }
  return best;
}

// The rip patterns no further strip fits beside: strips per width (widths as given).
std::vector<std::vector<int>> FullRipPatterns(const std::vector<double> &widths, double usable,
                                              double kerf) {
  std::vector<std::vector<int>> patterns;
  std::vector<int> counts(widths.size(), 0);
  const double room = usable + kerf + 1e-6;
  const double narrowest = *std::min_element(widths.begin(), widths.end());
  auto grow = [&](auto &&self, size_t w, double used) -> void {
    if (patterns.size() >= 4000)
      return;
    if (w == widths.size()) {
      if (used > 0 && used + narrowest + kerf > room)
        patterns.push_back(counts);
      return;
    }
    const double step = widths[w] + kerf;
    int most = 0;
    while (used + (most + 1) * step <= room)
      ++most;
    for (int n = most; n >= 0; --n) {
      counts[w] = n;
      self(self, w + 1, used + n * step);
    }
    counts[w] = 0;
  };
  grow(grow, 0, 0);
  return patterns;
}

// The fewest boards whose rip patterns give the strips wanted of each width: a search
// over the patterns, each board taking one with the first width still wanted. None when
// it passes its states.
std::optional<long long> BoardsForStrips(const std::vector<std::vector<int>> &patterns,
                                         const std::vector<long long> &wanted) {
  std::map<std::vector<long long>, long long> known;
  bool off = false;
  auto fewest = [&](auto &&self, const std::vector<long long> &left) -> long long {
    const auto first = std::find_if(left.begin(), left.end(), [](long long n) { return n > 0; });
    if (first == left.end() || off)
      return 0;
    if (const auto found = known.find(left); found != known.end())
      return found->second;
    if (known.size() > 200000) {
      off = true;
      return 0;
    }
    const size_t w = static_cast<size_t>(first - left.begin());
    long long best = std::numeric_limits<long long>::max();
    std::vector<long long> rest(left.size());
    for (const std::vector<int> &pattern : patterns) {
      if (pattern[w] <= 0)
        continue;
      for (size_t v = 0; v < left.size(); ++v)
        rest[v] = std::max<long long>(0, left[v] - pattern[v]);
      best = std::min(best, 1 + self(self, rest));
    }
    known[left] = best;
    return best;
  };
  const long long boards = fewest(fewest, wanted);
  if (off)
    return std::nullopt;
  return boards;
}

} // namespace

std::vector<TBoardNeed> RippedBoardsAtLeast(const std::vector<TShopPart> &parts,
                                            const TStock &stock, double boardWidth,
                                            double ripTrim) {
  const double usableWidth = boardWidth - 2 * ripTrim;
  const double kerf = stock.Kerf;
  // The parts by width, each length once with its count.
  std::map<double, std::map<double, long long>, std::greater<double>> byWidth;
  double longest = 0;
  bool fits = usableWidth > 0, anyPart = false;
  for (const TShopPart &part : parts)
    if (IsFramePart(part.Kind) && part.Count > 0) {
      anyPart = true;
      // A part wider than the board is left out of the plan, and out of its bound: the
      // bound is that of the parts that fit.
      if (part.Width > usableWidth)
        continue;
      byWidth[part.Width][part.Length] += part.Count;
      longest = std::max(longest, part.Length);
    }
  // Parts of which none fits: no count.
  fits = fits && (!anyPart || !byWidth.empty());
  std::vector<double> widths;
  for (const auto &[width, lengths] : byWidth)
    widths.push_back(width);
  const std::vector<std::vector<int>> patterns =
      fits && !widths.empty() ? FullRipPatterns(widths, usableWidth, kerf)
                              : std::vector<std::vector<int>>{};
  std::vector<TBoardNeed> needs;
  for (const double boardLength : stock.BoardLengths) {
    const double usable = stock.UsableBoardLength(boardLength);
    TBoardNeed need{boardLength, std::nullopt};
    if (fits && usable > 0 && longest <= usable) {
      if (widths.empty()) {
        need.Boards = 0;
        needs.push_back(need);
        continue;
      }
      // Whole strips of each width, then whole boards to rip them from.
      std::vector<long long> strips;
      for (const auto &[width, lengths] : byWidth)
        strips.push_back(StripsAtLeast({lengths.begin(), lengths.end()}, usable, kerf));
      // Without the search: the strips' widths over the board's, and each width's strips
      // over as many as a board gives of it alone.
      double across = 0;
      long long alone = 0;
      for (size_t w = 0; w < widths.size(); ++w) {
        across += static_cast<double>(strips[w]) * (widths[w] + kerf);
        const long long perBoard = static_cast<long long>(
            std::floor((usableWidth + kerf + 1e-6) / (widths[w] + kerf)));
        alone = std::max(alone, AtLeast(static_cast<double>(strips[w]),
                                        static_cast<double>(std::max<long long>(1, perBoard))));
      }
      long long boards = std::max(AtLeast(across, usableWidth + kerf + 1e-6), alone);
      // The search within a bounded amount of work: few patterns, few states.
      if (patterns.size() <= 200)
        if (const auto searched = BoardsForStrips(patterns, strips))
          boards = std::max(boards, *searched);
      need.Boards = boards;
    }
    needs.push_back(need);
  }
  return needs;
}

std::optional<long long> FewestBoards(const TFrameStock &frame) {
  std::optional<long long> fewest;
  for (const TBoardNeed &need : frame.Boards)
    if (need.Boards && (!fewest || *need.Boards < *fewest))
      fewest = need.Boards;
  return fewest;
}

bool PlanBuysFewestPossible(const TTakeOff &takeOff, const std::vector<TBoughtStock> &bought) {
  if (bought.empty())
    return false;
  for (const TFrameStock &frame : takeOff.Frames) {
    long long boards = 0;
    for (const TBoughtStock &stock : bought)
      if (!stock.Sheet && stock.Width == frame.Width)
        boards += stock.Count;
    if (boards > 0 && boards != FewestBoards(frame))
      return false;
  }
  long long sheets = 0;
  for (const TBoughtStock &stock : bought)
    if (stock.Sheet)
      sheets += stock.Count;
  return sheets == 0 || sheets == takeOff.Sheets;
}

void BuildTakeOffGrid(TStringGrid &grid) {
  SetUpReadOnlyGrid(grid,
                    {{"Material", 110},
                     {"Size", 70},
                     {"Pieces", 55},
                     {"Length", 85},
                     {"Length with Kerf", 110},
                     {"Area", 85},
                     {"Buy at Least", 200},
                     {"Plan Buys", 200}},
                    1);
  grid.SetFixedCols(0);
}

void FillTakeOff(TStringGrid &grid, const TTakeOff &takeOff, const TStock &stock,
                 std::optional<Units> units,
                 const std::optional<std::vector<TBoughtStock>> &bought) {
  auto length = [&](double value) { return ShopSizeText(value, true, units); };
  std::vector<std::vector<std::string>> lines;
  for (const TFrameStock &frame : takeOff.Frames) {
    std::string boards;
    for (const TBoardNeed &need : frame.Boards) {
      if (!need.Boards)
        continue;
      if (!boards.empty())
        boards += " or ";
      boards += CountText(*need.Boards) + " of " + length(need.BoardLength);
    }
    if (boards.empty())
      boards = "no board long enough";
    lines.push_back({"Frame", ShopSizeText(frame.Width, false, units), CountText(frame.Pieces),
                     length(frame.Length), length(frame.LengthWithKerf), "", boards, ""});
  }
  const std::string sheets = takeOff.Sheets
                                 ? CountText(*takeOff.Sheets) + " of " + length(stock.SheetWidth) +
                                       " x " + length(stock.SheetLength)
                                 : "no sheet large enough";
  lines.push_back({"Panels", "", CountText(takeOff.Panels), "", "",
                   ShopAreaText(takeOff.PanelArea, units), sheets, ""});
  lines.push_back({"Glass", "", CountText(takeOff.GlassPanes), "", "",
                   ShopAreaText(takeOff.GlassArea, units), "", ""});
  if (takeOff.DoorsLeftOut > 0)
    lines.push_back({"Doors left out", "", IntToStr(takeOff.DoorsLeftOut), "", "", "", "", ""});

  grid.BeginUpdate();
  grid.SetRowCount(1);
  grid.SetRowCount(1 + static_cast<int>(lines.size()));
  for (size_t i = 0; i < lines.size(); ++i)
    grid.SetRowTexts(static_cast<int>(i) + 1, 0, lines[i]);
  if (bought)
    FillTakeOffPlanBuys(grid, takeOff, stock, units, *bought);
  grid.EndUpdate();
}

void FillTakeOffPlanBuys(TStringGrid &grid, const TTakeOff &takeOff, const TStock &,
                         std::optional<Units> units, const std::vector<TBoughtStock> &bought) {
  grid.BeginUpdate();
  int row = 1;
  for (const TFrameStock &frame : takeOff.Frames)
    if (row < grid.RowCount())
      grid.SetCell(TakeOffPlanBuysCol, row++, BoughtText(bought, false, frame.Width, units));
  if (row < grid.RowCount())
    grid.SetCell(TakeOffPlanBuysCol, row, BoughtText(bought, true, 0, units));
  grid.EndUpdate();
}
