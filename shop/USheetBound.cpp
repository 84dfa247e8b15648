#include "shop/USheetBound.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

// Room given to a placement by the plans' tolerance: a bound computed on a sheet this
// much larger stays below what the planner and the validator accept.
constexpr double Slack = 1e-4;
// Sums within this of a whole number round down to it.
constexpr double RoundSlack = 1e-9;
// Thresholds tried per side; the widest spread of the part sizes is kept.
constexpr size_t MaxThresholds = 48;

long long CeilCount(double sum) {
  if (!(sum > 0))
    return 0;
  return static_cast<long long>(std::ceil(sum - RoundSlack * std::max(1.0, sum)));
}

// A dual feasible function on fractions of one side.
struct TDff {
  int Kind; // 0: identity; 1: Martello-Toth with Lambda; 2: Fekete-Schepers u(K)
  double Lambda = 0;
  int K = 1;

  double operator()(double x) const {
    switch (Kind) {
    case 1:
      if (x > 1 - Lambda)
        return 1;
      if (x < Lambda)
        return 0;
      return x;
    case 2: {
      const double scaled = (K + 1) * x;
      const double whole = std::round(scaled);
      if (std::abs(scaled - whole) <= 1e-12 * std::max(1.0, scaled))
        return x;
      return std::floor(scaled) / K;
    }
    default: return x;
    }
  }
};

// The functions of one side: identity, u(k) for small k, Martello-Toth at every size at
// most half of the side (as a fraction, nudged below it so the size itself counts).
std::vector<TDff> SideFunctions(std::vector<double> fractions) {
  std::vector<TDff> functions{{0}};
  for (int k = 1; k <= 4; ++k)
    functions.push_back({2, 0, k});
  std::sort(fractions.begin(), fractions.end());
  fractions.erase(std::unique(fractions.begin(), fractions.end()), fractions.end());
  std::vector<double> small;
  for (const double x : fractions)
    if (x <= 0.5)
      small.push_back(x);
  if (small.size() > MaxThresholds) {
    std::vector<double> picked;
    for (size_t i = 0; i < MaxThresholds; ++i)
      picked.push_back(small[i * (small.size() - 1) / (MaxThresholds - 1)]);
    small = std::move(picked);
  }
  for (const double x : small)
    functions.push_back({1, std::max(0.0, x * (1 - 1e-9))});
  // Every part over half counts whole; the rest not at all.
  functions.push_back({1, 0.5});
  return functions;
}

struct TGrown {
  double W, L; // fractions of the grown sheet, as cut along the grain
  bool Turns;  // may also be cut turned: L of the width, W of the length
  double TW, TL;
  long long Count;
};

} // namespace

long long SheetAreaBound(const std::vector<TBoundPanel> &panels, const TSheetBoundStock &stock) {
  const double sheet = (stock.UsableWidth + stock.Kerf) * (stock.UsableLength + stock.Kerf);
  if (!(sheet > 0))
    return 0;
  double area = 0;
  for (const TBoundPanel &panel : panels)
    if (panel.Count > 0)
      area += static_cast<double>(panel.Count) * (panel.Width + stock.Kerf) *
              (panel.Length + stock.Kerf);
  return CeilCount(area / sheet);
}

long long SheetLowerBound(const std::vector<TBoundPanel> &panels, const TSheetBoundStock &stock) {
  long long best = SheetAreaBound(panels, stock);
  const double sheetW = stock.UsableWidth + stock.Kerf + Slack;
  const double sheetL = stock.UsableLength + stock.Kerf + Slack;
  if (!(sheetW > 0) || !(sheetL > 0))
    return best;
  // Panels alike are one entry.
  std::map<std::pair<double, double>, long long> kinds;
  for (const TBoundPanel &panel : panels)
    if (panel.Count > 0)
      kinds[{panel.Width, panel.Length}] += panel.Count;
  if (kinds.empty())
    return 0;
  std::vector<TGrown> grown;
  std::vector<double> widths, lengths;
  for (const auto &[size, count] : kinds) {
    TGrown g{(size.first + stock.Kerf) / sheetW, (size.second + stock.Kerf) / sheetL, false,
             0, 0, count};
    if (stock.MayTurn) {
      g.TW = (size.second + stock.Kerf) / sheetW;
      g.TL = (size.first + stock.Kerf) / sheetL;
      g.Turns = g.TW <= 1 && g.TL <= 1;
      if (g.W > 1 || g.L > 1) {
        // Only turned does it fit: that is how it is cut.
        std::swap(g.W, g.TW);
        std::swap(g.L, g.TL);
        g.Turns = false;
      }
    }
    grown.push_back(g);
    widths.push_back(g.W);
    lengths.push_back(g.L);
    if (g.Turns) {
      widths.push_back(g.TW);
      lengths.push_back(g.TL);
    }
  }
  const std::vector<TDff> fs = SideFunctions(widths);
  const std::vector<TDff> gs = SideFunctions(lengths);
  // Each function's value of each part, straight and turned, once.
  const size_t n = grown.size();
  std::vector<double> gL(gs.size() * n), gTL(gs.size() * n);
  for (size_t j = 0; j < gs.size(); ++j)
    for (size_t i = 0; i < n; ++i) {
      gL[j * n + i] = gs[j](std::min(grown[i].L, 1.0));
      gTL[j * n + i] = grown[i].Turns ? gs[j](std::min(grown[i].TL, 1.0)) : 0;
    }
  std::vector<double> fW(n), fTW(n);
  for (const TDff &f : fs) {
    for (size_t i = 0; i < n; ++i) {
      fW[i] = f(std::min(grown[i].W, 1.0));
      fTW[i] = grown[i].Turns ? f(std::min(grown[i].TW, 1.0)) : 0;
    }
    for (size_t j = 0; j < gs.size(); ++j) {
      double sum = 0;
      for (size_t i = 0; i < n; ++i) {
        double value = fW[i] * gL[j * n + i];
        // Whichever way the plan cuts it, the part counts at least the lesser.
        if (grown[i].Turns)
          value = std::min(value, fTW[i] * gTL[j * n + i]);
        sum += value * static_cast<double>(grown[i].Count);
      }
      best = std::max(best, CeilCount(sum));
    }
  }
  return best;
}
