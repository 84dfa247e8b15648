#include "packing/USheetBound.h"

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

// The bar relaxation: slice every part along one side into bars as long as that side;
// any line across a sheet meets bars whose lengths fit the sheet's side together, so
// the bars of a plan are cut from "columns" (one-dimensional patterns), as many column
// widths a sheet as the sheet's other side. The columns' linear program is bounded by
// its dual: prices of the bar lengths that keep every column's price within 1, a
// price per unit of the other side. Those prices come from a small simplex with
// columns priced by an exact knapsack; whatever prices it ends with are scaled to keep
// every column within 1, so the bound holds even when the search stops early.
struct TBar {
  double Slice, Measure;   // the side along the bars, the side across them
  bool Turns;              // may also lie turned
  double TSlice, TMeasure; // turned
  long long Count;
};

// Up to this many kinds of part the bar bound is tried; its columns and pivots are
// limited too.
constexpr size_t MaxBarKinds = 60;
constexpr int MaxBarRounds = 80;
constexpr int MaxPivots = 4000;
constexpr long long MaxKnapsackNodes = 200000;

// max c.z with G z <= h, z >= 0, h >= 0, as a dense tableau from the origin (always
// feasible). Rows added later are brought back to feasibility by the dual simplex, so
// each new column of the bar bound costs a few pivots, not a new solve. Its pivots are
// limited; a solve that runs past them reports failure.
class TTableau {
public:
  TTableau(const std::vector<std::vector<double>> &g, const std::vector<double> &h,
           const std::vector<double> &c)
      : N(c.size()) {
    const size_t m = g.size();
    for (size_t i = 0; i < m; ++i) {
      std::vector<double> row(N + m + 1, 0);
      std::copy(g[i].begin(), g[i].end(), row.begin());
      row[N + i] = 1;
      row.back() = h[i];
      T.push_back(std::move(row));
      Basis.push_back(N + i);
    }
    Reduced.assign(N + m + 1, 0);
    for (size_t j = 0; j < N; ++j)
      Reduced[j] = -c[j];
  }

  // The primal simplex: steepest reduced cost, Bland's rule once pivots stall.
  bool Solve() {
    for (int start = Pivots;; ++Pivots) {
      if (Pivots > MaxPivots)
        return false;
      const bool bland = Pivots - start > MaxPivots / 4;
      const size_t cols = Reduced.size() - 1;
      size_t enter = cols;
      for (size_t j = 0; j < cols; ++j)
        if (Reduced[j] < -Tol && (enter == cols || (!bland && Reduced[j] < Reduced[enter]))) {
          enter = j;
          if (bland)
            break;
        }
      if (enter == cols)
        return true;
      size_t leave = T.size();
      double ratio = 0;
      for (size_t i = 0; i < T.size(); ++i)
        if (T[i][enter] > Tol) {
          const double r = T[i].back() / T[i][enter];
          if (leave == T.size() || r < ratio - Tol ||
              (r <= ratio + Tol && Basis[i] < Basis[leave])) {
            leave = i;
            ratio = r;
          }
        }
      if (leave == T.size())
        return false; // unbounded: not with the rows given, but stay safe
      Pivot(leave, enter);
    }
  }

  // Adds the row g z <= h and restores feasibility by the dual simplex.
  bool AddRow(const std::vector<double> &g, double h) {
    for (std::vector<double> &row : T)
      row.insert(row.end() - 1, 0);
    Reduced.insert(Reduced.end() - 1, 0);
    std::vector<double> row(Reduced.size(), 0);
    std::copy(g.begin(), g.end(), row.begin());
    row[row.size() - 2] = 1;
    row.back() = h;
    for (size_t i = 0; i < T.size(); ++i)
      if (const double f = row[Basis[i]]; f != 0)
        for (size_t j = 0; j < row.size(); ++j)
          row[j] -= f * T[i][j];
    T.push_back(std::move(row));
    Basis.push_back(Reduced.size() - 2);
    for (;; ++Pivots) {
      if (Pivots > MaxPivots)
        return false;
      size_t leave = T.size();
      for (size_t i = 0; i < T.size(); ++i)
        if (T[i].back() < -Tol && (leave == T.size() || T[i].back() < T[leave].back()))
          leave = i;
      if (leave == T.size())
        return Solve(); // drift may leave a reduced cost to mend
      const size_t cols = Reduced.size() - 1;
      size_t enter = cols;
      double ratio = 0;
      for (size_t j = 0; j < cols; ++j)
        if (T[leave][j] < -Tol) {
          const double r = std::max(0.0, Reduced[j]) / -T[leave][j];
          if (enter == cols || r < ratio - Tol) {
            enter = j;
            ratio = r;
          }
        }
      if (enter == cols)
        return false;
      Pivot(leave, enter);
    }
  }

  std::vector<double> Solution() const {
    std::vector<double> z(N, 0);
    for (size_t i = 0; i < T.size(); ++i)
      if (Basis[i] < N)
        z[Basis[i]] = std::max(0.0, T[i].back());
    return z;
  }

private:
  static constexpr double Tol = 1e-10;
  size_t N;
  std::vector<std::vector<double>> T; // the rows, the right-hand side last
  std::vector<size_t> Basis;
  std::vector<double> Reduced;
  int Pivots = 0;

  void Pivot(size_t leave, size_t enter) {
    std::vector<double> &pivotRow = T[leave];
    const double p = pivotRow[enter];
    for (double &x : pivotRow)
      x /= p;
    for (size_t i = 0; i < T.size(); ++i)
      if (i != leave && T[i][enter] != 0) {
        const double f = T[i][enter];
        for (size_t j = 0; j < pivotRow.size(); ++j)
          T[i][j] -= f * pivotRow[j];
      }
    const double f = Reduced[enter];
    for (size_t j = 0; j < pivotRow.size(); ++j)
      Reduced[j] -= f * pivotRow[j];
    Basis[leave] = enter;
  }
};

// The column of bar lengths (at most bounds[v] of length v, within capacity) of the
// highest price, found exactly by branch and bound; -1 when it takes too long.
double BestColumn(const std::vector<double> &lengths, const std::vector<long long> &bounds,
                  const std::vector<double> &prices, double capacity, std::vector<long long> *best) {
  std::vector<size_t> order;
  for (size_t v = 0; v < lengths.size(); ++v)
    if (prices[v] > 0)
      order.push_back(v);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return prices[a] / lengths[a] > prices[b] / lengths[b];
  });
  double bestValue = 0;
  std::vector<long long> take(lengths.size(), 0);
  if (best)
    best->assign(lengths.size(), 0);
  long long nodes = 0;
  std::function<bool(size_t, double, double)> search = [&](size_t k, double room, double value) {
    if (++nodes > MaxKnapsackNodes)
      return false;
    if (value > bestValue) {
      bestValue = value;
      if (best)
        *best = take;
    }
    if (k == order.size())
      return true;
    // The fractional bound of the rest.
    double bound = value, left = room;
    for (size_t q = k; q < order.size() && left > 0; ++q) {
      const size_t v = order[q];
      const double n = std::min(static_cast<double>(bounds[v]), left / lengths[v]);
      bound += n * prices[v];
      left -= n * lengths[v];
    }
    if (bound <= bestValue * (1 + 1e-12))
      return true;
    const size_t v = order[k];
    const long long most =
        std::min(bounds[v], static_cast<long long>(std::floor(room / lengths[v])));
    for (long long n = most; n >= 0; --n) {
      take[v] = n;
      if (!search(k + 1, room - static_cast<double>(n) * lengths[v],
                   value + static_cast<double>(n) * prices[v]))
        return false;
    }
    take[v] = 0;
    return true;
  };
  return search(0, capacity, 0) ? bestValue : -1;
}

// The bar bound in sheets (the measures being fractions of the sheet), bars along the
// side of the given capacity; 0 once it is seen not to pass `beat`: each column added
// can only lower the program's value, so a value at most `beat` ends the search.
double BarBound(const std::vector<TBar> &kinds, double capacity, long long beat) {
  std::map<double, size_t> index;
  for (const TBar &k : kinds) {
    index.emplace(k.Slice, 0);
    if (k.Turns)
      index.emplace(k.TSlice, 0);
  }
  std::vector<double> lengths;
  for (auto &[length, i] : index) {
    i = lengths.size();
    lengths.push_back(length);
  }
  const size_t nv = lengths.size(), nk = kinds.size();
  std::vector<long long> bounds(nv, 0);
  for (const TBar &k : kinds) {
    bounds[index[k.Slice]] += k.Count;
    if (k.Turns && k.TSlice != k.Slice)
      bounds[index[k.TSlice]] += k.Count;
  }
  // Variables: a price per bar length, then the value of each kind of part.
  std::vector<std::vector<double>> g;
  std::vector<double> h;
  for (size_t k = 0; k < nk; ++k) {
    std::vector<double> row(nv + nk, 0);
    row[nv + k] = 1;
    row[index[kinds[k].Slice]] -= kinds[k].Measure;
    g.push_back(row);
    h.push_back(0);
    if (kinds[k].Turns) {
      row.assign(nv + nk, 0);
      row[nv + k] = 1;
      row[index[kinds[k].TSlice]] -= kinds[k].TMeasure;
      g.push_back(row);
      h.push_back(0);
    }
  }
  for (size_t v = 0; v < nv; ++v) {
    std::vector<double> row(nv + nk, 0);
    row[v] = static_cast<double>(
        std::min(bounds[v], static_cast<long long>(std::floor(capacity / lengths[v]))));
    g.push_back(row);
    h.push_back(1);
  }
  std::vector<double> c(nv + nk, 0);
  for (size_t k = 0; k < nk; ++k)
    c[nv + k] = static_cast<double>(kinds[k].Count);
  std::vector<double> prices(nv, 0);
  TTableau tableau(g, h, c);
  bool solved = tableau.Solve();
  for (int round = 0; solved && round < MaxBarRounds; ++round) {
    const std::vector<double> z = tableau.Solution();
    double value = 0;
    for (size_t k = 0; k < nk; ++k)
      value += c[nv + k] * z[nv + k];
    if (value <= static_cast<double>(beat) + 1e-9)
      return 0;
    std::copy(z.begin(), z.begin() + static_cast<long>(nv), prices.begin());
    std::vector<long long> column;
    const double price = BestColumn(lengths, bounds, prices, capacity, &column);
    if (price < 0 || price <= 1 + 1e-9)
      break;
    std::vector<double> row(nv + nk, 0);
    for (size_t v = 0; v < nv; ++v)
      row[v] = static_cast<double>(column[v]);
    solved = tableau.AddRow(row, 1);
  }
  // The prices scaled so that no column is priced above 1.
  const double most = BestColumn(lengths, bounds, prices, capacity, nullptr);
  if (!(most > 0))
    return 0;
  double total = 0;
  for (const TBar &k : kinds) {
    double value = k.Measure * prices[index[k.Slice]];
    if (k.Turns)
      value = std::min(value, k.TMeasure * prices[index[k.TSlice]]);
    total += value * static_cast<double>(k.Count);
  }
  return total / std::max(1.0, most);
}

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
  if (grown.size() <= MaxBarKinds) {
    // Bars along the length, then across, in inches; the side across the bars as a
    // fraction of the sheet, through a dual feasible function: the parts so narrowed
    // still fit together, so their bars still make columns.
    for (const bool along : {true, false})
      for (const TDff &f : {(along ? fs : gs).front(), (along ? fs : gs).back()}) {
        std::vector<TBar> bars;
        for (const TGrown &g : grown)
          bars.push_back({along ? g.L * sheetL : g.W * sheetW, f(std::min(1.0, along ? g.W : g.L)),
                          g.Turns, along ? g.TL * sheetL : g.TW * sheetW,
                          g.Turns ? f(std::min(1.0, along ? g.TW : g.TL)) : 0, g.Count});
        best = std::max(best, CeilCount(BarBound(bars, along ? sheetL : sheetW, best)));
      }
  }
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
