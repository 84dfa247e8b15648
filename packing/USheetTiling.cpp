#include "packing/USheetTiling.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <queue>
#include <unordered_set>

namespace {

constexpr double Eps = CutPlanTolerance;

// Sums of sides reachable from some of the panels: bit v set when a set of them adds up
// to v steps.
class TReach {
public:
  explicit TReach(int64_t most) : FMost(most), FBits(static_cast<size_t>(most / 64 + 1), 0) {
    FBits[0] = 1;
  }
  // Adds one panel that gives a or b (the same when it cannot turn).
  void Add(int64_t a, int64_t b) {
    std::vector<uint64_t> next = FBits;
    ShiftOr(next, a);
    if (b != a)
      ShiftOr(next, b);
    FBits = std::move(next);
  }
  bool Has(int64_t v) const {
    return v >= 0 && v <= FMost && ((FBits[static_cast<size_t>(v / 64)] >> (v % 64)) & 1U);
  }

private:
  void ShiftOr(std::vector<uint64_t> &into, int64_t by) const {
    const size_t words = by / 64, bits = by % 64;
    for (size_t i = FBits.size(); i-- > words;) {
      uint64_t v = FBits[i - words] << bits;
      if (bits && i > words)
        v |= FBits[i - words - 1] >> (64 - bits);
      into[i] |= v;
    }
    const size_t tail = static_cast<size_t>(FMost % 64) + 1;
    if (tail < 64)
      into.back() &= (uint64_t{1} << tail) - 1;
  }
  int64_t FMost;
  std::vector<uint64_t> FBits;
};

// A panel's size on the grid, grown by a kerf, one way it may lie.
struct TEntry {
  int Kind;
  bool Turned;
  int64_t W, L;
};

struct TPlaced {
  int Kind;
  bool Turned;
  int64_t X, Y, W, L;
};

// A stretch of the skyline: from X, W steps wide, filled up to Y.
struct TSegment {
  int64_t X, W, Y;
};

// The panels left of a problem on a grid in which every size is whole (grown by a kerf),
// the search that fills one sheet from them, and the layout of a filling as a sheet plan.
class TTiler {
public:
  explicit TTiler(const TSheetProblem &problem);
  bool Ready() const { return FReady; }
  int64_t SheetArea() const { return FGW * FGL; }
  int64_t PanelsArea() const;
  size_t PanelsLeft() const;
  // The filling of one sheet from the panels left that wastes least, at most allow, within
  // limit work; false when none is found. best: the panels placed.
  bool FillOne(int64_t allow, int64_t limit, std::vector<TPlaced> &best, int64_t &bestWaste);
  // A stop request ends the searches soon.
  void Watch(const TPlanControl *control) { FControl = control; }
  // The filling as a sheet plan; its panels are taken from those left, their items added
  // to items.
  TSheetPlan Layout(const std::vector<TPlaced> &placed, std::vector<int> &items);
  int64_t Work() const { return FWork; }
  bool Exact() const { return FExact; }
  int64_t GridWidth() const { return FGW; }
  int64_t GridLength() const { return FGL; }
  const std::vector<TEntry> &Entries() const { return FEntries; }
  int Left(size_t kind) const { return static_cast<int>(FItems[kind].size()); }
  size_t Kinds() const { return FItems.size(); }

private:
  void Search(std::vector<TSegment> &sky, int64_t waste, int64_t freeArea, int spare);
  void Complete(int64_t waste);
  bool Separable(std::vector<int> &which) const;
  bool Wells(const std::vector<TSegment> &sky) const;
  void Emit(std::vector<int> which, int64_t gx0, int64_t gy0, int64_t gx1, int64_t gy1,
            TSheetRect real, TSheetPlan &plan, std::vector<int> &items);

  const TSheetProblem &FProblem;
  bool FReady = false;
  bool FExact = false;
  double FScale = 1;
  int64_t FGW = 0, FGL = 0;
  std::vector<std::vector<int>> FItems; // each kind's items left, first taken last
  std::vector<int64_t> FArea;            // each kind's area on the grid
  std::vector<TEntry> FEntries;          // by width, then length
  std::vector<int> FLeft;                // each kind's panels left during a search
  int64_t FLeftArea = 0;
  size_t FLeftCount = 0;
  std::vector<TReach> FReach; // widths, lengths of the panels left
  std::vector<TPlaced> FPlaced, FBest;
  int64_t FBestWaste = 0;
  bool FFound = false, FDone = false;
  int64_t FWork = 0, FLimit = 0;
  bool FUsedSpare = false;
  const TPlanControl *FControl = nullptr;
  int64_t FNodes = 0;
};

TTiler::TTiler(const TSheetProblem &problem) : FProblem(problem) {
  const double kerf = problem.Kerf;
  const double usableW = problem.SheetWidth - 2 * problem.Trim;
  const double usableL = problem.SheetLength - 2 * problem.Trim;
  bool exact = false;
  FScale = SheetGridScale(problem, {1, 2, 4, 8, 10, 16, 32, 64, 100, 128}, 20000, 10000, exact);
  FExact = exact;
  auto up = [&](double v) { return static_cast<int64_t>(std::ceil(v * FScale - 1e-6)); };
  auto down = [&](double v) { return static_cast<int64_t>(std::floor(v * FScale + 1e-6)); };
  FGW = down(usableW + kerf);
  FGL = down(usableL + kerf);
  for (std::vector<int> &items : IdenticalPanels(problem)) {
    const TPanelItem &first = problem.Items[static_cast<size_t>(items.front())];
    const int kind = static_cast<int>(FItems.size());
    bool any = false;
    for (const bool turned : {false, true}) {
      if (turned && (!first.MayTurn || std::abs(first.Width - first.Length) <= Eps))
        continue;
      const double x = turned ? first.Length : first.Width, y = turned ? first.Width : first.Length;
      const int64_t gx = std::max<int64_t>(1, up(x + kerf)), gy = std::max<int64_t>(1, up(y + kerf));
      if (x > usableW + Eps || y > usableL + Eps || gx > FGW || gy > FGL)
        continue;
      FEntries.push_back({kind, turned, gx, gy});
      any = true;
    }
    if (!any)
      return;
    FArea.push_back(std::max<int64_t>(1, up(first.Width + kerf)) *
                    std::max<int64_t>(1, up(first.Length + kerf)));
    // Taken from the back: the first item of a kind first.
    std::reverse(items.begin(), items.end());
    FItems.push_back(std::move(items));
  }
  std::stable_sort(FEntries.begin(), FEntries.end(), [](const TEntry &a, const TEntry &b) {
    return a.W != b.W ? a.W < b.W : a.L < b.L;
  });
  FReady = true;
}

int64_t TTiler::PanelsArea() const {
  int64_t area = 0;
  for (size_t k = 0; k < FItems.size(); ++k)
    area += FArea[k] * static_cast<int64_t>(FItems[k].size());
  return area;
}

size_t TTiler::PanelsLeft() const {
  size_t n = 0;
  for (const std::vector<int> &items : FItems)
    n += items.size();
  return n;
}

bool TTiler::FillOne(int64_t allow, int64_t limit, std::vector<TPlaced> &best,
                     int64_t &bestWaste) {
  FLeft.assign(FItems.size(), 0);
  FLeftArea = 0;
  FLeftCount = 0;
  FReach.assign(2, TReach(std::max(FGW, FGL)));
  for (size_t k = 0; k < FItems.size(); ++k) {
    FLeft[k] = static_cast<int>(FItems[k].size());
    FLeftArea += FArea[k] * FLeft[k];
    FLeftCount += FItems[k].size();
  }
  // The sides each panel left may give across and along the sheet.
  std::vector<std::pair<int64_t, int64_t>> across(FItems.size(), {-1, -1}),
      along(FItems.size(), {-1, -1});
  for (const TEntry &e : FEntries) {
    auto &a = across[static_cast<size_t>(e.Kind)];
    auto &b = along[static_cast<size_t>(e.Kind)];
    (a.first < 0 ? a.first : a.second) = e.W;
    (b.first < 0 ? b.first : b.second) = e.L;
  }
  for (size_t k = 0; k < FItems.size(); ++k)
    for (int n = 0; n < FLeft[k]; ++n) {
      FReach[0].Add(across[k].first, across[k].second < 0 ? across[k].first : across[k].second);
      FReach[1].Add(along[k].first, along[k].second < 0 ? along[k].first : along[k].second);
    }
  FPlaced.clear();
  FBest.clear();
  FBestWaste = allow + 1;
  FFound = FDone = false;
  FWork = 0;
  FLimit = limit;
  // Limited discrepancy: the search follows its own ordering but for a few choices,
  // more of them each round.
  for (int spare = 0; !FDone && FWork < FLimit; ++spare) {
    FUsedSpare = false;
    std::vector<TSegment> sky{{0, FGW, 0}};
    Search(sky, 0, SheetArea(), spare);
    if (!FUsedSpare)
      break; // the whole tree was searched
  }
  if (!FFound)
    return false;
  best = FBest;
  bestWaste = FBestWaste;
  return true;
}

// Every gap with higher neighbours each side (or the sheet's edges) closes only when
// panels' widths add up to it, and every column only when lengths add up to its height.
bool TTiler::Wells(const std::vector<TSegment> &sky) const {
  for (size_t i = 0; i < sky.size(); ++i) {
    const TSegment &s = sky[i];
    if (s.Y < FGL && !FReach[1].Has(FGL - s.Y))
      return false;
    const int64_t left = i > 0 ? sky[i - 1].Y : FGL, right = i + 1 < sky.size() ? sky[i + 1].Y : FGL;
    if (s.Y < left && s.Y < right && !FReach[0].Has(s.W))
      return false;
  }
  return true;
}

void Merge(std::vector<TSegment> &sky) {
  size_t out = 0;
  for (size_t i = 0; i < sky.size(); ++i) {
    if (sky[i].W <= 0)
      continue;
    if (out > 0 && sky[out - 1].Y == sky[i].Y)
      sky[out - 1].W += sky[i].W;
    else
      sky[out++] = sky[i];
  }
  sky.resize(out);
}

void TTiler::Search(std::vector<TSegment> &sky, int64_t waste, int64_t freeArea, int spare) {
  ++FWork;
  if (++FNodes % 1024 == 0 && FControl && FControl->Stopped())
    FLimit = 0;
  if (FDone || FWork >= FLimit)
    return;
  if (FLeftCount == 0 || freeArea == 0) {
    Complete(waste + freeArea);
    return;
  }
  // The least the sheet can waste from here.
  if (waste + std::max<int64_t>(0, freeArea - FLeftArea) >= FBestWaste)
    return;
  // No waste to spare: every gap must close exactly.
  const bool exact = waste + 1 >= FBestWaste;
  struct TCandidate {
    size_t Entry;
    int Score;
    int64_t Area;
  };
  auto gather = [&](size_t at, std::vector<TCandidate> &into) {
    into.clear();
    const TSegment &gap = sky[at];
    const int64_t left = at > 0 ? sky[at - 1].Y : FGL;
    const int64_t right = at + 1 < sky.size() ? sky[at + 1].Y : FGL;
    for (size_t e = 0; e < FEntries.size() && FEntries[e].W <= gap.W; ++e) {
      const TEntry &entry = FEntries[e];
      ++FWork;
      if (FLeft[static_cast<size_t>(entry.Kind)] == 0 || gap.Y + entry.L > FGL)
        continue;
      const int64_t restW = gap.W - entry.W, top = gap.Y + entry.L;
      if (exact && ((restW > 0 && !FReach[0].Has(restW)) || !FReach[1].Has(FGL - top)))
        continue;
      const int score =
          (restW == 0 ? 4 : 0) + (top == left || top == right || top == FGL ? 2 : 0);
      into.push_back({e, score, entry.W * entry.L});
    }
  };
  size_t low = 0;
  for (size_t i = 1; i < sky.size(); ++i)
    if (sky[i].Y < sky[low].Y)
      low = i;
  std::vector<TCandidate> candidates;
  if (exact) {
    // A gap with higher neighbours each side must take a panel at its corner wherever it
    // lies: the gap with the fewest panels that may go there is filled first, and a gap
    // that none may fill ends the branch.
    std::vector<TCandidate> other;
    bool first = true;
    for (size_t i = 0; i < sky.size(); ++i) {
      const int64_t left = i > 0 ? sky[i - 1].Y : FGL;
      const int64_t right = i + 1 < sky.size() ? sky[i + 1].Y : FGL;
      if (sky[i].Y >= FGL || sky[i].Y >= left || sky[i].Y >= right)
        continue;
      gather(i, other);
      if (other.empty())
        return;
      if (first || other.size() < candidates.size()) {
        candidates.swap(other);
        low = i;
        first = false;
      }
    }
  } else {
    gather(low, candidates);
  }
  const TSegment gap = sky[low];
  const int64_t left = low > 0 ? sky[low - 1].Y : FGL;
  const int64_t right = low + 1 < sky.size() ? sky[low + 1].Y : FGL;
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const TCandidate &a, const TCandidate &b) {
                     return a.Score != b.Score ? a.Score > b.Score : a.Area > b.Area;
                   });
  int rank = -1;
  for (const TCandidate &c : candidates) {
    if (FDone || FWork >= FLimit)
      return;
    ++rank;
    if (rank > spare) {
      FUsedSpare = true;
      return;
    }
    const TEntry &entry = FEntries[c.Entry];
    std::vector<TSegment> next;
    next.reserve(sky.size() + 1);
    next.insert(next.end(), sky.begin(), sky.begin() + static_cast<long>(low));
    next.push_back({gap.X, entry.W, gap.Y + entry.L});
    next.push_back({gap.X + entry.W, gap.W - entry.W, gap.Y});
    next.insert(next.end(), sky.begin() + static_cast<long>(low) + 1, sky.end());
    Merge(next);
    if (exact && !Wells(next))
      continue;
    FPlaced.push_back({entry.Kind, entry.Turned, gap.X, gap.Y, entry.W, entry.L});
    // Panels that part by guillotine cuts still do without some of them: a filling that
    // no longer parts is given up at once.
    std::vector<int> which(FPlaced.size());
    std::iota(which.begin(), which.end(), 0);
    FWork += static_cast<int64_t>(which.size());
    if (!Separable(which)) {
      FPlaced.pop_back();
      continue;
    }
    const size_t kind = static_cast<size_t>(entry.Kind);
    --FLeft[kind];
    --FLeftCount;
    FLeftArea -= FArea[kind];
    Search(next, waste + (entry.W * entry.L - FArea[kind]), freeArea - entry.W * entry.L, spare - rank);
    FPlaced.pop_back();
    FLeftArea += FArea[kind];
    ++FLeftCount;
    ++FLeft[kind];
  }
  // The gap left empty up to its lower neighbour.
  const int64_t ceiling = std::min(left, right);
  const int64_t lost = gap.W * (ceiling - gap.Y);
  if (FDone || FWork >= FLimit || waste + lost >= FBestWaste)
    return;
  ++rank;
  if (rank > spare) {
    FUsedSpare = true;
    return;
  }
  std::vector<TSegment> next = sky;
  next[low].Y = ceiling;
  Merge(next);
  Search(next, waste + lost, freeArea - lost, spare - rank);
}

void TTiler::Complete(int64_t waste) {
  if (waste >= FBestWaste || FPlaced.empty())
    return;
  std::vector<int> which(FPlaced.size());
  std::iota(which.begin(), which.end(), 0);
  if (!Separable(which))
    return;
  FBest = FPlaced;
  FBestWaste = waste;
  FFound = true;
  FDone = waste == 0;
}

// Whether the panels part by guillotine cuts: a line across or along that no panel
// crosses, with panels on both sides, and so on within each side.
bool TTiler::Separable(std::vector<int> &which) const {
  if (which.size() <= 1)
    return true;
  for (const bool across : {false, true}) {
    auto from = [&](int i) { return across ? FPlaced[i].Y : FPlaced[i].X; };
    auto to = [&](int i) { return across ? FPlaced[i].Y + FPlaced[i].L : FPlaced[i].X + FPlaced[i].W; };
    std::sort(which.begin(), which.end(), [&](int a, int b) { return from(a) < from(b); });
    int64_t reach = to(which.front());
    for (size_t i = 1; i < which.size(); ++i) {
      if (from(which[i]) >= reach) {
        std::vector<int> nearPart(which.begin(), which.begin() + static_cast<long>(i));
        std::vector<int> farPart(which.begin() + static_cast<long>(i), which.end());
        return Separable(nearPart) && Separable(farPart);
      }
      reach = std::max(reach, to(which[i]));
    }
  }
  return false;
}

// The panels of which, inside the grid's [gx0, gx1) x [gy0, gy1), laid out in the piece
// real of the sheet: a guillotine cut between two groups of them, each group in its own
// piece; a panel alone at its piece's corner, trimmed out of it.
void TTiler::Emit(std::vector<int> which, int64_t gx0, int64_t gy0, int64_t gx1, int64_t gy1,
                  TSheetRect real, TSheetPlan &plan, std::vector<int> &items) {
  const double kerf = FProblem.Kerf;
  const double minSide = std::max(2 * kerf, Eps);
  auto offcut = [&](const TSheetRect &r) {
    if (r.Width >= minSide && r.Length >= minSide)
      plan.Offcuts.push_back(r);
  };
  if (which.size() == 1) {
    const TPlaced &p = FPlaced[static_cast<size_t>(which.front())];
    std::vector<int> &left = FItems[static_cast<size_t>(p.Kind)];
    const int item = left.back();
    left.pop_back();
    items.push_back(item);
    const TPanelItem &panel = FProblem.Items[static_cast<size_t>(item)];
    const double w = p.Turned ? panel.Length : panel.Width;
    const double l = p.Turned ? panel.Width : panel.Length;
    TSheetRect piece = real;
    // The longer leftover kept whole: cut first across when the piece beyond the panel's
    // length is the larger one.
    const bool trimW = real.Width > w + Eps, trimL = real.Length > l + Eps;
    const bool acrossFirst =
        (real.Length - l) * real.Width >= (real.Width - w) * real.Length;
    for (const bool across : {acrossFirst, !acrossFirst}) {
      if (across && trimL) {
        plan.SawCuts.push_back({true, piece.Y + l, piece.X, piece.X + piece.Width});
        offcut({piece.X, piece.Y + l + kerf, piece.Width, piece.Length - l - kerf});
        piece.Length = l;
      } else if (!across && trimW) {
        plan.SawCuts.push_back({false, piece.X + w, piece.Y, piece.Y + piece.Length});
        offcut({piece.X + w + kerf, piece.Y, piece.Width - w - kerf, piece.Length});
        piece.Width = w;
      }
    }
    plan.Cuts.push_back({panel.Part, piece, p.Turned});
    return;
  }
  for (const bool across : {false, true}) {
    auto from = [&](int i) { return across ? FPlaced[i].Y : FPlaced[i].X; };
    auto to = [&](int i) { return across ? FPlaced[i].Y + FPlaced[i].L : FPlaced[i].X + FPlaced[i].W; };
    std::sort(which.begin(), which.end(), [&](int a, int b) {
      return from(a) != from(b) ? from(a) < from(b) : a < b;
    });
    int64_t reach = to(which.front());
    for (size_t i = 1; i < which.size(); ++i) {
      if (from(which[i]) >= reach) {
        const std::vector<int> nearPart(which.begin(), which.begin() + static_cast<long>(i));
        const std::vector<int> farPart(which.begin() + static_cast<long>(i), which.end());
        const int64_t g0 = across ? gy0 : gx0;
        const double start = across ? real.Y : real.X;
        const double position = start + static_cast<double>(reach - g0) / FScale - kerf;
        TSheetRect nearReal = real, farReal = real;
        if (across) {
          plan.SawCuts.push_back({true, position, real.X, real.X + real.Width});
          nearReal.Length = position - real.Y;
          farReal.Y = position + kerf;
          farReal.Length = real.Y + real.Length - farReal.Y;
          Emit(nearPart, gx0, gy0, gx1, reach, nearReal, plan, items);
          Emit(farPart, gx0, reach, gx1, gy1, farReal, plan, items);
        } else {
          plan.SawCuts.push_back({false, position, real.Y, real.Y + real.Length});
          nearReal.Width = position - real.X;
          farReal.X = position + kerf;
          farReal.Width = real.X + real.Width - farReal.X;
          Emit(nearPart, gx0, gy0, reach, gy1, nearReal, plan, items);
          Emit(farPart, reach, gy0, gx1, gy1, farReal, plan, items);
        }
        return;
      }
      reach = std::max(reach, to(which[i]));
    }
  }
}

TSheetPlan TTiler::Layout(const std::vector<TPlaced> &placed, std::vector<int> &items) {
  FPlaced = placed;
  TSheetPlan plan{FProblem.SheetWidth, FProblem.SheetLength, {}, {}, {}};
  std::vector<int> which(placed.size());
  std::iota(which.begin(), which.end(), 0);
  const TSheetRect usable{FProblem.Trim, FProblem.Trim, FProblem.SheetWidth - 2 * FProblem.Trim,
                          FProblem.SheetLength - 2 * FProblem.Trim};
  if (!which.empty())
    Emit(which, 0, 0, FGW, FGL, usable, plan, items);
  else
    plan.Offcuts.push_back(usable);
  std::stable_sort(plan.Offcuts.begin(), plan.Offcuts.end(),
                   [](const TSheetRect &a, const TSheetRect &b) {
                     return a.Width * a.Length > b.Width * b.Length + Eps;
                   });
  return plan;
}


// Whole sheets put together from the panels as they were cut apart: two pieces of one
// width joined one behind the other, or of one length side by side, again and again,
// every piece kept once for its size and its panels. Where the panels were cut from
// whole sheets, the sheets come back among the pieces. Exact sizes only: a joint is
// where a saw cut ran.
class TJoiner {
public:
  TJoiner(const TTiler &tiler, const TPlanControl &control);
  // Joins pieces within work; the whole sheets found are kept.
  void Run(int64_t work);
  // The most whole sheets found that share no panel, within work; each as its panels
  // placed on the grid.
  std::vector<std::vector<TPlaced>> Sheets(int64_t work, size_t most);
  int64_t Work() const { return FWork; }
  // Whether every two pieces were tried together.
  bool Complete() const { return FComplete; }

private:
  struct TPiece {
    int64_t W, L;
    bool Turnable;
    std::vector<std::pair<int, int>> Use; // kinds and how many of each, by kind
    int Kind = -1;                         // a panel: its kind
    bool KindTurned = false;
    int A = -1, B = -1;
    bool TA = false, TB = false, Across = false; // B behind A (across) or beside it
  };
  bool Fits(int64_t w, int64_t l, bool turnable) const;
  void Add(TPiece piece);
  void Join(int a, bool ta, int b, bool tb, bool across);
  void Place(int piece, bool turned, int64_t x, int64_t y, std::vector<TPlaced> &into) const;
  int64_t Width(int p, bool t) const { return t ? FPieces[p].L : FPieces[p].W; }
  int64_t Length(int p, bool t) const { return t ? FPieces[p].W : FPieces[p].L; }

  const TPlanControl &FControl;
  int64_t FGW, FGL;
  std::vector<int> FCount;
  std::vector<int64_t> FKindArea;
  std::vector<TPiece> FPieces;
  std::vector<std::vector<std::pair<int, bool>>> FByW, FByL;
  std::unordered_set<uint64_t> FSeen;
  std::vector<int> FWhole;
  // Pieces as wide as the sheet (0) and as long (1), each as it lies.
  std::vector<std::pair<int, bool>> FFull[2];
  TReach FReachW, FReachL;
  int64_t FWork = 0;
  size_t FUses = 0;
  bool FComplete = false;
};

TJoiner::TJoiner(const TTiler &tiler, const TPlanControl &control)
    : FControl(control), FGW(tiler.GridWidth()), FGL(tiler.GridLength()),
      FReachW(std::max(FGW, FGL)), FReachL(std::max(FGW, FGL)) {
  const int64_t most = std::max(FGW, FGL);
  FByW.assign(static_cast<size_t>(most) + 1, {});
  FByL.assign(static_cast<size_t>(most) + 1, {});
  FCount.resize(tiler.Kinds());
  FKindArea.assign(tiler.Kinds(), 0);
  for (size_t k = 0; k < tiler.Kinds(); ++k)
    FCount[k] = tiler.Left(k);
  std::vector<std::vector<TEntry>> byKind(tiler.Kinds());
  for (const TEntry &e : tiler.Entries())
    byKind[static_cast<size_t>(e.Kind)].push_back(e);
  for (size_t k = 0; k < byKind.size(); ++k) {
    if (FCount[k] == 0 || byKind[k].empty())
      continue;
    const TEntry &e = byKind[k].front();
    const bool turnable = byKind[k].size() > 1;
    FKindArea[k] = e.W * e.L;
    for (int n = 0; n < FCount[k]; ++n) {
      FReachW.Add(e.W, turnable ? e.L : e.W);
      FReachL.Add(e.L, turnable ? e.W : e.L);
    }
    TPiece piece{e.W, e.L, turnable, {{static_cast<int>(k), 1}}};
    piece.Kind = static_cast<int>(k);
    piece.KindTurned = e.Turned;
    Add(std::move(piece));
  }
}

// Whether a piece of w x l may still become part of a whole sheet: the sheet's rest beside
// and behind it made of panels' sides.
bool TJoiner::Fits(int64_t w, int64_t l, bool turnable) const {
  for (const bool t : {false, true}) {
    if (t && !turnable)
      break;
    const int64_t x = t ? l : w, y = t ? w : l;
    if (x <= FGW && y <= FGL && (x == FGW || FReachW.Has(FGW - x)) &&
        (y == FGL || FReachL.Has(FGL - y)))
      return true;
  }
  return false;
}

void TJoiner::Add(TPiece piece) {
  const int64_t a = piece.Turnable ? std::min(piece.W, piece.L) : piece.W;
  const int64_t b = piece.Turnable ? std::max(piece.W, piece.L) : piece.L;
  uint64_t hash = 1469598103934665603ULL;
  auto mix = [&](uint64_t v) {
    hash ^= v + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    hash *= 1099511628211ULL;
  };
  mix(static_cast<uint64_t>(a));
  mix(static_cast<uint64_t>(b));
  mix(piece.Turnable ? 1 : 2);
  for (const auto &[kind, n] : piece.Use) {
    mix(static_cast<uint64_t>(kind));
    mix(static_cast<uint64_t>(n));
  }
  if (!FSeen.insert(hash).second)
    return;
  const int id = static_cast<int>(FPieces.size());
  const bool whole = (piece.W == FGW && piece.L == FGL) ||
                     (piece.Turnable && piece.W == FGL && piece.L == FGW);
  FPieces.push_back(std::move(piece));
  if (whole) {
    FWhole.push_back(id);
    return;
  }
  for (const bool t : {false, true}) {
    if (t && !FPieces.back().Turnable)
      break;
    if (Width(id, t) == FGW)
      FFull[0].push_back({id, t});
    else if (Length(id, t) == FGL)
      FFull[1].push_back({id, t});
  }
}

void TJoiner::Join(int a, bool ta, int b, bool tb, bool across) {
  const TPiece &pa = FPieces[static_cast<size_t>(a)];
  const TPiece &pb = FPieces[static_cast<size_t>(b)];
  ++FWork;
  const int64_t w = across ? Width(a, ta) : Width(a, ta) + Width(b, tb);
  const int64_t l = across ? Length(a, ta) + Length(b, tb) : Length(a, ta);
  const bool turnable = pa.Turnable && pb.Turnable;
  if (!Fits(w, l, turnable))
    return;
  // Pieces as wide as the sheet (or as long) are stacked into whole sheets apart, by a
  // search over their lengths: joined two at a time, their stacks would grow without end.
  const bool whole = (w == FGW && l == FGL) || (turnable && w == FGL && l == FGW);
  if (!whole && (across ? w == FGW || (turnable && w == FGL) : l == FGL || (turnable && l == FGW)))
    return;
  std::vector<std::pair<int, int>> use;
  use.reserve(pa.Use.size() + pb.Use.size());
  size_t i = 0, j = 0;
  while (i < pa.Use.size() || j < pb.Use.size()) {
    if (j == pb.Use.size() || (i < pa.Use.size() && pa.Use[i].first < pb.Use[j].first))
      use.push_back(pa.Use[i++]);
    else if (i == pa.Use.size() || pb.Use[j].first < pa.Use[i].first)
      use.push_back(pb.Use[j++]);
    else {
      use.push_back({pa.Use[i].first, pa.Use[i].second + pb.Use[j].second});
      ++i;
      ++j;
    }
    if (use.back().second > FCount[static_cast<size_t>(use.back().first)])
      return;
  }
  FWork += static_cast<int64_t>(use.size());
  FUses += use.size();
  TPiece piece{w, l, turnable, std::move(use)};
  piece.A = a;
  piece.B = b;
  piece.TA = ta;
  piece.TB = tb;
  piece.Across = across;
  Add(std::move(piece));
}

void TJoiner::Run(int64_t work) {
  // Memory: the pieces and the panels they name.
  const size_t mostPieces = 200000, mostUses = 4000000;
  // The smallest pieces joined on first, as the saw cut them last; every two pieces are
  // still tried together, when the later of them is taken.
  std::priority_queue<std::pair<int64_t, int>> queue;
  size_t queued = 0;
  auto enqueue = [&]() {
    for (; queued < FPieces.size(); ++queued) {
      const TPiece &piece = FPieces[queued];
      const bool whole = (piece.W == FGW && piece.L == FGL) ||
                         (piece.Turnable && piece.W == FGL && piece.L == FGW);
      if (!whole)
        queue.push({-piece.W * piece.L, -static_cast<int>(queued)});
    }
  };
  enqueue();
  while (!queue.empty() && FWork < work && FPieces.size() < mostPieces && FUses < mostUses &&
         !FControl.Stopped()) {
    const int p = -queue.top().second;
    queue.pop();
    // Indexed first, so that a piece may join a copy of itself.
    for (const bool t : {false, true}) {
      if (t && !FPieces[static_cast<size_t>(p)].Turnable)
        break;
      FByW[static_cast<size_t>(Width(p, t))].push_back({p, t});
      FByL[static_cast<size_t>(Length(p, t))].push_back({p, t});
    }
    for (const bool t : {false, true}) {
      if (t && !FPieces[static_cast<size_t>(p)].Turnable)
        break;
      // Joining adds pieces, never to the lists.
      const auto &sameW = FByW[static_cast<size_t>(Width(p, t))];
      for (const auto &[q, tq] : sameW)
        if (FWork < work)
          Join(q, tq, p, t, true);
      const auto &sameL = FByL[static_cast<size_t>(Length(p, t))];
      for (const auto &[q, tq] : sameL)
        if (FWork < work)
          Join(q, tq, p, t, false);
    }
    enqueue();
  }
  FComplete = queue.empty();
}

void TJoiner::Place(int piece, bool turned, int64_t x, int64_t y,
                    std::vector<TPlaced> &into) const {
  const TPiece &p = FPieces[static_cast<size_t>(piece)];
  if (p.Kind >= 0) {
    into.push_back({p.Kind, p.KindTurned != turned, x, y, turned ? p.L : p.W, turned ? p.W : p.L});
    return;
  }
  Place(p.A, p.TA != turned, x, y, into);
  // B's corner in the piece's own frame, then as the piece lies.
  int64_t dx = p.Across ? 0 : Width(p.A, p.TA);
  int64_t dy = p.Across ? Length(p.A, p.TA) : 0;
  if (turned)
    std::swap(dx, dy);
  Place(p.B, p.TB != turned, x + dx, y + dy, into);
}

std::vector<std::vector<TPlaced>> TJoiner::Sheets(int64_t work, size_t most) {
  // A whole sheet is a whole piece, or pieces as wide as the sheet stacked along it, their
  // lengths adding up to its length (or as long, side by side): these stacks are found
  // as the search goes, among the pieces whose panels are left.
  struct TFull {
    int Piece;
    bool Turned;
    int64_t Size;
  };
  std::vector<TFull> full[2];
  std::vector<int64_t> rest[2]; // what the pieces from each on add up to at most
  for (const int along : {0, 1}) {
    for (const auto &[piece, t] : FFull[along])
      full[along].push_back({piece, t, along ? Width(piece, t) : Length(piece, t)});
    std::stable_sort(full[along].begin(), full[along].end(),
                     [](const TFull &a, const TFull &b) { return a.Size > b.Size; });
    rest[along].assign(full[along].size() + 1, 0);
    for (size_t i = full[along].size(); i-- > 0;)
      rest[along][i] = rest[along][i + 1] + full[along][i].Size;
  }
  struct TSheet {
    bool Along;
    std::vector<std::pair<int, bool>> Pieces;
  };
  std::vector<int> left = FCount;
  std::vector<bool> skipped(left.size(), false);
  std::vector<TSheet> chosen, best;
  std::vector<int> takers(left.size(), 0);
  int64_t nodes = 0;
  bool cover = true;
  auto fits = [&](int piece) {
    const auto &use = FPieces[static_cast<size_t>(piece)].Use;
    ++nodes;
    for (const auto &[kind, n] : use)
      if (left[static_cast<size_t>(kind)] < n || skipped[static_cast<size_t>(kind)])
        return false;
    return true;
  };
  auto take = [&](int piece, int sign) {
    for (const auto &[kind, n] : FPieces[static_cast<size_t>(piece)].Use)
      left[static_cast<size_t>(kind)] -= sign * n;
  };
  auto has = [&](int piece, int kind) {
    const auto &use = FPieces[static_cast<size_t>(piece)].Use;
    return std::any_of(use.begin(), use.end(), [&](const auto &u) { return u.first == kind; });
  };
  const int64_t sheetArea = FGW * FGL;
  std::function<void()> search;
  // Stacks that complete sheet.Pieces, need more along the sheet, from full[along][from].
  std::function<void(TSheet &, int, size_t, int64_t)> stack = [&](TSheet &sheet, int along,
                                                                    size_t from, int64_t need) {
    if (need == 0) {
      chosen.push_back(sheet);
      search();
      chosen.pop_back();
      return;
    }
    const std::vector<TFull> &pieces = full[along];
    for (size_t i = from; i < pieces.size() && nodes <= work && best.size() < most; ++i) {
      if (rest[along][i] < need)
        return;
      if (pieces[i].Size > need || !fits(pieces[i].Piece))
        continue;
      take(pieces[i].Piece, 1);
      sheet.Pieces.push_back({pieces[i].Piece, pieces[i].Turned});
      stack(sheet, along, i + 1, need - pieces[i].Size);
      sheet.Pieces.pop_back();
      take(pieces[i].Piece, -1);
    }
  };
  search = [&]() {
    if (++nodes > work || best.size() >= most || FControl.Stopped())
      return;
    if (chosen.size() > best.size())
      best = chosen;
    // The sheets the panels left could fill at most.
    int64_t area = 0;
    for (size_t k = 0; k < left.size(); ++k)
      if (!skipped[k])
        area += left[k] * FKindArea[k];
    if (best.size() >= most || chosen.size() + static_cast<size_t>(area / sheetArea) <= best.size())
      return;
    std::fill(takers.begin(), takers.end(), 0);
    auto count = [&](int piece) {
      if (fits(piece))
        for (const auto &[kind, n] : FPieces[static_cast<size_t>(piece)].Use)
          ++takers[static_cast<size_t>(kind)];
    };
    for (const int piece : FWhole)
      count(piece);
    for (const int along : {0, 1})
      for (const TFull &f : full[along])
        count(f.Piece);
    // The panel kind the fewest pieces can take; every panel covered: a panel none can
    // take ends the branch.
    int kind = -1;
    for (size_t k = 0; k < left.size(); ++k) {
      if (cover && left[k] > 0 && takers[k] == 0)
        return;
      if (takers[k] > 0 && (kind < 0 || takers[k] < takers[static_cast<size_t>(kind)]))
        kind = static_cast<int>(k);
    }
    if (kind < 0)
      return;
    for (const int piece : FWhole) {
      if (nodes > work || best.size() >= most)
        return;
      if (!has(piece, kind) || !fits(piece))
        continue;
      take(piece, 1);
      chosen.push_back({false, {{piece, FPieces[static_cast<size_t>(piece)].W != FGW}}});
      search();
      chosen.pop_back();
      take(piece, -1);
    }
    for (const int along : {0, 1}) {
      const int64_t goal = along ? FGW : FGL;
      for (const TFull &f : full[along]) {
        if (nodes > work || best.size() >= most)
          return;
        if (!has(f.Piece, kind) || !fits(f.Piece))
          continue;
        take(f.Piece, 1);
        TSheet sheet{along == 1, {{f.Piece, f.Turned}}};
        stack(sheet, along, 0, goal - f.Size);
        take(f.Piece, -1);
      }
    }
    if (cover)
      return;
    skipped[static_cast<size_t>(kind)] = true;
    search();
    skipped[static_cast<size_t>(kind)] = false;
  };
  // Every panel covered first; else the most sheets, the rest left to the search.
  search();
  if (best.size() < most) {
    cover = false;
    nodes = 0;
    search();
  }
  FWork += nodes;
  std::vector<std::vector<TPlaced>> sheets;
  for (const TSheet &sheet : best) {
    sheets.emplace_back();
    int64_t at = 0;
    for (const auto &[piece, t] : sheet.Pieces) {
      if (sheet.Along) {
        Place(piece, t, at, 0, sheets.back());
        at += Width(piece, t);
      } else {
        Place(piece, t, 0, at, sheets.back());
        at += Length(piece, t);
      }
    }
  }
  return sheets;
}

} // namespace

std::vector<TSheetPlan> PlanSheetsByTiling(const TSheetProblem &problem,
                                           const TTilingOptions &options,
                                           const TPlanControl &control) {
  if (problem.Items.empty() || options.Than <= 1)
    return {};
  TTiler probe(problem);
  if (!probe.Ready())
    return {};
  const int64_t sheetArea = probe.SheetArea();
  const int64_t area = probe.PanelsArea();
  const auto least = static_cast<size_t>(
      std::max<long long>({options.Bound, 1, static_cast<long long>((area + sheetArea - 1) / sheetArea)}));
  int64_t work = 0;
  // Fewest sheets first: the less the plan may waste, the more the search prunes.
  for (size_t sheets = least; sheets < options.Than && work < options.Work; ++sheets) {
    TTiler tiler(problem);
    tiler.Watch(&control);
    int64_t spare = static_cast<int64_t>(sheets) * sheetArea - area;
    // Only where the sheets must be nearly whole: with waste to spare the fillings are
    // many and the greedy plans find them.
    if (static_cast<double>(spare) > options.MostWaste * static_cast<double>(sheetArea))
      break;
    const int64_t budget = options.Work - work;
    std::vector<TSheetPlan> plan;
    bool failed = false;
    // Every sheet tiled exactly: the panels joined back into whole sheets first, again
    // on the panels left while the joining was cut short by its work.
    bool join = spare == 0 && tiler.Exact();
    while (tiler.PanelsLeft() > 0) {
      if (control.Stopped())
        return {};
      control.Report(static_cast<double>(work) / static_cast<double>(options.Work));
      if (plan.size() >= sheets) {
        failed = true;
        break;
      }
      if (join) {
        TJoiner joiner(tiler, control);
        const int64_t share = (options.Work - work) / 2;
        joiner.Run(share);
        join = !joiner.Complete();
        size_t joined = 0;
        for (const std::vector<TPlaced> &sheet : joiner.Sheets(std::max(share / 10, share - joiner.Work()), sheets - plan.size())) {
          std::vector<int> items;
          plan.push_back(tiler.Layout(sheet, items));
          ++joined;
        }
        work += joiner.Work();
        if (joined > 0)
          continue;
      }
      // The work left shared among the sheets left, the first ones given more.
      const int64_t left = options.Work - work;
      const int64_t limit = std::max<int64_t>(
          left / static_cast<int64_t>(std::max<size_t>(1, sheets - plan.size())) * 2, budget / 64);
      std::vector<TPlaced> best;
      int64_t waste = 0;
      const bool found = tiler.FillOne(spare, std::min(limit, left), best, waste);
      work += tiler.Work();
      if (!found) {
        failed = true;
        break;
      }
      spare -= waste;
      std::vector<int> items;
      plan.push_back(tiler.Layout(best, items));
    }
    if (!failed && plan.size() < options.Than)
      return plan;
  }
  return {};
}

TSheetPlan FillSheetByTiling(const TSheetProblem &problem, int64_t work, std::vector<int> &placed) {
  TTiler tiler(problem);
  placed.clear();
  if (!tiler.Ready())
    return {problem.SheetWidth, problem.SheetLength, {}, {}, {}};
  std::vector<TPlaced> best;
  int64_t waste = 0;
  if (!tiler.FillOne(tiler.SheetArea(), work, best, waste))
    best.clear();
  return tiler.Layout(best, placed);
}
