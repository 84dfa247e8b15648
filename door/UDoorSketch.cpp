#include "door/UDoorSketch.h"

#include "door/UCutList.h"
#include "measure/UMeasure.h"
#include "store/UDoorStyleFiles.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Cut toward zero, held inside the pixel range so an absurd size cannot overflow.
int Trunc(double value) {
  if (std::isnan(value))
    return 0;
  constexpr double lowest = std::numeric_limits<int>::min();
  constexpr double highest = std::numeric_limits<int>::max();
  return static_cast<int>(std::trunc(std::clamp(value, lowest, highest)));
}

// The door's measures in pixels of the area, shared by the four routines.
struct TSketchScale {
  double s = 0;
  int WW = 0, HH = 0, t = 0, yb = 0, xl = 0, xr = 0;
  double ow = 0, oh = 0, aw = 0, xw = 0;
};

std::optional<TSketchScale> ScaleDoor(const TDoorCalc &calc, int areaWidth, int areaHeight) {
  const double W = calc.DoorWidth();
  const double H = calc.DoorHeight();
  // A door without a size has nothing to scale; dividing by it would draw nonsense.
  if (!(W > 0) || !(H > 0))
    return std::nullopt;
  TSketchScale k;
  k.s = std::min(areaWidth / W, areaHeight / H);
  k.WW = Trunc(k.s * W);
  k.HH = Trunc(k.s * H);
  k.t = Trunc(k.s * calc.TopRailWidthValue());
  k.yb = Trunc(k.s * (H - calc.BottomRailWidthValue()));
  k.xl = Trunc(k.s * calc.StileWidthValue());
  k.xr = Trunc(k.s * (W - calc.StileWidthValue()));
  k.ow = k.s * calc.OpeningWidth();
  k.oh = k.s * calc.OpeningHeight();
  k.aw = k.s * calc.AddedRailWidthValue();
  k.xw = k.s * calc.AddedStileWidthValue();
  return k;
}

void BlackOnWhite(TCanvas &canvas) {
  canvas.SetPenColor(clBlack);
  canvas.SetBrushColor(clWhite);
}

// The members to draw of `count`: all while they fit one to a pixel of the door's
// `pixels`, otherwise that many spread evenly from the first to the last, which shows
// the same picture. A damaged list may ask for two billion: drawing each would freeze the
// window, and counting to INT_MAX in an int would overflow.
template <typename Draw> void ForEachShownMember(int count, int pixels, Draw draw) {
  if (count <= 0)
    return;
  const long long shown = std::min<long long>(count, std::max(pixels, 1));
  for (long long j = 1; j <= shown; ++j)
    draw(static_cast<double>((j * count + shown - 1) / shown));
}

void DrawAddedRails(const TDoorCalc &calc, const TSketchScale &k, TCanvas &canvas) {
  ForEachShownMember(calc.AddedRailCountValue(), k.HH, [&](double i) {
    canvas.Rectangle(k.xl, Trunc(i * k.oh + k.t + (i - 1) * k.aw), k.xr + 1,
                     Trunc(i * k.oh + k.t + i * k.aw));
  });
}

void DrawAddedStiles(const TDoorCalc &calc, const TSketchScale &k, TCanvas &canvas) {
  ForEachShownMember(calc.AddedStileCountValue(), k.WW, [&](double i) {
    canvas.Rectangle(Trunc(i * k.ow + k.xl + (i - 1) * k.xw), k.t,
                     Trunc(i * k.ow + k.xl + i * k.xw), k.yb + 1);
  });
}

// The member drawn last covers the other where they cross, so it is the one that
// appears to run through.
void DrawAddedMembers(const TDoorCalc &calc, const TSketchScale &k, TCanvas &canvas) {
  if (calc.Priority() == Priority::AdditionalStiles) {
    DrawAddedRails(calc, k, canvas);
    DrawAddedStiles(calc, k, canvas);
  } else {
    DrawAddedStiles(calc, k, canvas);
    DrawAddedRails(calc, k, canvas);
  }
}

} // namespace

void DrawDoor(const TDoorCalc &calc, int areaWidth, int areaHeight, TCanvas &canvas) {
  if (!calc.Succeeded())
    return;
  switch (calc.BasicType()) {
  case BasicDoorType::OnePiece:
    DrawOnePiece(calc, areaWidth, areaHeight, canvas);
    break;
  case BasicDoorType::ThreePiece:
    DrawThreePiece(calc, areaWidth, areaHeight, canvas);
    break;
  case BasicDoorType::FivePiece:
    DrawFivePiece(calc, areaWidth, areaHeight, canvas);
    break;
  case BasicDoorType::FivePieceMitre:
    DrawFivePieceMitre(calc, areaWidth, areaHeight, canvas);
    break;
  }
}

void DrawOnePiece(const TDoorCalc &calc, int areaWidth, int areaHeight, TCanvas &canvas) {
  const auto k = ScaleDoor(calc, areaWidth, areaHeight);
  if (!k)
    return;
  BlackOnWhite(canvas);
  canvas.Rectangle(1, 1, k->WW - 1, k->HH - 1);
}

void DrawThreePiece(const TDoorCalc &calc, int areaWidth, int areaHeight, TCanvas &canvas) {
  const auto k = ScaleDoor(calc, areaWidth, areaHeight);
  if (!k)
    return;
  BlackOnWhite(canvas);
  canvas.Rectangle(1, 1, k->WW - 1, k->HH - 1);
  canvas.Line(k->xl, 1, k->xl, k->HH - 1);
  canvas.Line(k->xr, 1, k->xr, k->HH - 1);
}

void DrawFivePiece(const TDoorCalc &calc, int areaWidth, int areaHeight, TCanvas &canvas) {
  const auto k = ScaleDoor(calc, areaWidth, areaHeight);
  if (!k)
    return;
  BlackOnWhite(canvas);
  canvas.Rectangle(1, 1, k->WW - 1, k->HH - 1);
  canvas.Line(k->xl, k->t, k->xr, k->t);
  canvas.Line(k->xl, k->yb, k->xr, k->yb);
  canvas.Line(k->xl, 1, k->xl, k->HH - 1);
  canvas.Line(k->xr, 1, k->xr, k->HH - 1);
  DrawAddedMembers(calc, *k, canvas);
}

void DrawFivePieceMitre(const TDoorCalc &calc, int areaWidth, int areaHeight, TCanvas &canvas) {
  const auto k = ScaleDoor(calc, areaWidth, areaHeight);
  if (!k)
    return;
  BlackOnWhite(canvas);
  canvas.Rectangle(1, 1, k->WW, k->HH);
  canvas.Line(k->xl, k->t, k->xr, k->t);
  canvas.Line(k->xl, k->yb, k->xr + 1, k->yb);
  canvas.Line(k->xl, k->t, k->xl, k->yb);
  canvas.Line(k->xr, k->t, k->xr, k->yb);
  canvas.Line(1, 1, k->xl, k->t);
  canvas.Line(k->WW - 1, 1, k->xr, k->t);
  canvas.Line(1, k->HH - 1, k->xl, k->yb);
  canvas.Line(k->WW - 1, k->HH - 1, k->xr, k->yb);
  DrawAddedMembers(calc, *k, canvas);
}

std::optional<DoorCalcInput> DoorSketchInput(const TStringGrid &doorListGrid, int row,
                                             const std::string &doorStyleFolder,
                                             std::optional<Units> units) {
  const DoorRow line = ReadDoorRow(doorListGrid, row);
  TDoorStyleValues style;
  style.Load(doorStyleFolder, line.DoorType);

  DoorCalcInput input;
  input.Units = units.value_or(Units::Fractions);
  input.Width = FractionToDecimal(line.Width);
  input.Height = FractionToDecimal(line.Height);
  const auto type = BasicDoorTypeFromText(style[TDoorStyleKey::BasicType]);
  if (!type)
    return std::nullopt;
  input.BasicType = *type;
  FillDoorCalcInput(input, style, line);
  // The sketch needs no prices.
  input.PricePerDoor = "0.0";
  input.DoorPricePerSize = "0.0";
  input.FinishPrice = "0.0";
  return input;
}

namespace {
// Fill with the current brush, then pen black and brush the window colour, fill again.
void ClearSketchArea(TCanvas &canvas) {
  const int width = canvas.Width();
  const int height = canvas.Height();
  canvas.FillRect(0, 0, width, height);
  canvas.SetPenColor(clBlack);
  canvas.SetBrushColor(canvas.DefaultWindowColor());
  canvas.FillRect(0, 0, width, height);
}
} // namespace

void DrawDoorSketch(const std::optional<DoorCalcInput> &door, TCanvas &canvas) {
  ClearSketchArea(canvas);
  if (!door)
    return;
  const TDoorCalc calc(*door);
  if (calc.Succeeded())
    DrawDoor(calc, canvas.Width(), canvas.Height(), canvas);
}

std::optional<DoorCalcInput> DrawDoorThumbNail(const TStringGrid &doorListGrid, int row,
                                               const std::string &doorStyleFolder, TCanvas &canvas,
                                               TDialogs &dialogs, std::optional<Units> units) {
  // The title row holds "Width", "Height" and "Door Type" too; it is never a door.
  if (row < doorListGrid.FixedRows() || row >= doorListGrid.RowCount() ||
      !DoorRowComplete(doorListGrid, row)) {
    ClearSketchArea(canvas);
    dialogs.ShowMessage(
        "Width, Height and Door Type are required in order to draw a door preview.");
    return std::nullopt;
  }
  std::optional<DoorCalcInput> input;
  try {
    input = DoorSketchInput(doorListGrid, row, doorStyleFolder, units);
  } catch (...) {
    ClearSketchArea(canvas);
    throw;
  }
  DrawDoorSketch(input, canvas);
  return input;
}

std::optional<DoorCalcInput> ViewDoorBtnClick(const TStringGrid &doorListGrid, int row,
                                              const std::string &doorStyleFolder, TCanvas &canvas,
                                              TDialogs &dialogs, std::optional<Units> units) {
  try {
    return DrawDoorThumbNail(doorListGrid, row, doorStyleFolder, canvas, dialogs, units);
  } catch (const std::exception &) {
    // A line that cannot be sketched is reported in the cut list's error list.
    return std::nullopt;
  }
}
