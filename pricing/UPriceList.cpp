#include "pricing/UPriceList.h"

#include "measure/UMeasure.h"
#include "platform/UErrors.h"
#include "platform/UNumbers.h"

#include <array>
#include <cmath>

void BuildPriceListGrid(TStringGrid &grid, int doorListLength) {
  // One line more than the door list, for the "Total" line.
  SetUpReadOnlyGrid(grid,
                    {{"#", 45},
                     {"Size\xC2\xB2", 85},
                     {"Raw Price", 81},
                     {"Finishing Price", 103},
                     {"Total Price", 85}},
                    1 + doorListLength + 1);
}

bool IsRealNumber(const std::string &text) { return TryParseDouble(text).has_value(); }

namespace {

// The value of a size cell as the chosen units show it; nothing when it cannot be read.
std::optional<double> SizeValue(const std::string &text, Units units) {
  if (units == Units::Decimal)
    return TryParseDouble(text);
  // TryParseDouble(FractionToDecimal(text)), a refused text giving nothing.
  return MeasurementToFloat(text);
}

// RoundGeneral, or for a sum it cannot round (an overflow to infinity) the number as
// FormatGeneral writes it: a total line never stops the list.
std::string DecimalTotal(double sum, int decimals) {
  try {
    return RoundGeneral(sum, decimals);
  } catch (const EConvertError &) {
    return FormatGeneral(sum);
  }
}

// The fraction of a size total. The fraction form reads plain notation only: a sum
// that FormatGeneral writes with an exponent is shown as the cut list shows such
// values, a rounding residue as "0" and a huge value in its decimal form, so neither
// throws out of the list (the conversion error "#5109" once stopped every export).
std::string TotalFraction(double sum) {
  if (std::fabs(sum) < 0.00001)
    return "0";
  try {
    return FormatFraction(sum);
  } catch (const EConvertError &) {
    // Plain notation, as a whole number shows in fractions ("900000000000000").
    return TrimDecimal(DecimalTotal(sum, 3));
  }
}

} // namespace

void TotalPriceList(TStringGrid &priceListGrid, std::optional<Units> units) {
  TStringGrid &grid = priceListGrid;
  std::array<double, PriceListColCount> sums{};
  int lastUsed = 0;
  // The last line of the grid is kept for the "Total" line of a list used to its end.
  const int lastDoorLine = grid.RowCount() - 2;

  for (int r = 1; r <= lastDoorLine; ++r) {
    const std::string &text = grid.Cell(PriceListSizeCol, r);
    if (text.empty())
      continue;
    if (units)
      if (const auto value = SizeValue(text, *units))
        sums[PriceListSizeCol] += *value;
    lastUsed = std::max(lastUsed, r);
  }
  for (int c = PriceListRawPriceCol; c <= PriceListTotalPriceCol; ++c)
    for (int r = 1; r <= lastDoorLine; ++r)
      if (const auto value = TryParseDouble(grid.Cell(c, r))) {
        sums[static_cast<size_t>(c)] += *value;
        lastUsed = std::max(lastUsed, r);
      }

  grid.BeginUpdate();
  for (int r = 1; r <= lastUsed; ++r)
    grid.SetCell(PriceListNumberCol, r, IntToStr(r));
  const int totalLine = lastUsed + 1;
  grid.SetCell(PriceListNumberCol, totalLine, "Total");

  if (units && sums[PriceListSizeCol] > 0) {
    const double sum = sums[PriceListSizeCol];
    grid.SetCell(PriceListSizeCol, totalLine,
                 *units == Units::Fractions ? TotalFraction(sum) : DecimalTotal(sum, 3));
  }
  for (int c = PriceListRawPriceCol; c <= PriceListTotalPriceCol; ++c)
    if (sums[static_cast<size_t>(c)] > 0)
      grid.SetCell(c, totalLine, DecimalTotal(sums[static_cast<size_t>(c)], 2));

  for (int r = 1; r < grid.RowCount(); ++r)
    for (int c = PriceListRawPriceCol; c <= PriceListTotalPriceCol; ++c)
      if (const std::string &price = grid.Cell(c, r); !price.empty())
        grid.SetCell(c, r, "$" + price);
  grid.EndUpdate();
}
