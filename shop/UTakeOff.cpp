#include "shop/UTakeOff.h"

#include "measure/UMeasure.h"
#include "platform/UErrors.h"
#include "platform/UNumbers.h"

#include <algorithm>
#include <cmath>

namespace {

// The least whole number of pieces of size `each` that hold `total`. A ratio that is a
// whole number but for a floating-point residue counts as that whole number.
int AtLeast(double total, double each) {
  if (total <= 0)
    return 0;
  return static_cast<int>(std::ceil(total / each - 1e-9));
}

bool FitsSheet(const TShopPart &panel, const TStock &stock) {
  const double w = stock.UsableSheetWidth(), l = stock.UsableSheetLength();
  if (panel.Width <= w && panel.Length <= l)
    return true;
  // Without grain a panel may also lie across the sheet.
  return !stock.SheetGrainAlongLength && panel.Width <= l && panel.Length <= w;
}

std::string AreaText(double area, std::optional<Units> units) {
  if (!units)
    return "";
  if (*units == Units::Decimal)
    return RoundGeneral(area, 3);
  try {
    return FormatFraction(area);
  } catch (const EConvertError &) {
    return RoundGeneral(area, 3);
  }
}

} // namespace

TTakeOff MakeTakeOff(const std::vector<TShopPart> &parts, const TStock &stock, int doorsLeftOut) {
  TTakeOff takeOff;
  takeOff.DoorsLeftOut = doorsLeftOut;
  bool panelsFit = stock.UsableSheetWidth() > 0 && stock.UsableSheetLength() > 0;
  for (const TShopPart &part : parts) {
    const double area = part.Count * part.Width * part.Length;
    if (part.Kind == TShopPartKind::Panel) {
      takeOff.Panels += part.Count;
      takeOff.PanelArea += area;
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
      frame->Length += part.Count * part.Length;
      frame->LengthWithKerf += part.Count * (part.Length + stock.Kerf);
      frame->LongestPart = std::max(frame->LongestPart, part.Length);
    }
  }
  std::sort(takeOff.Frames.begin(), takeOff.Frames.end(),
            [](const TFrameStock &a, const TFrameStock &b) { return a.Width > b.Width; });
  for (TFrameStock &frame : takeOff.Frames)
    for (const double boardLength : stock.BoardLengths) {
      const double usable = stock.UsableBoardLength(boardLength);
      TBoardNeed need{boardLength, std::nullopt};
      if (usable > 0 && frame.LongestPart <= usable)
        need.Boards = AtLeast(frame.LengthWithKerf, usable);
      frame.Boards.push_back(need);
    }
  if (!panelsFit && takeOff.Panels > 0)
    takeOff.Sheets = std::nullopt;
  else
    takeOff.Sheets =
        AtLeast(takeOff.PanelArea, stock.UsableSheetWidth() * stock.UsableSheetLength());
  return takeOff;
}

void BuildTakeOffGrid(TStringGrid &grid) {
  SetUpReadOnlyGrid(grid,
                    {{"Material", 110},
                     {"Size", 70},
                     {"Pieces", 55},
                     {"Length", 85},
                     {"Length with Kerf", 110},
                     {"Area", 85},
                     {"Buy at Least", 220}},
                    1);
  grid.SetFixedCols(0);
}

void FillTakeOff(TStringGrid &grid, const TTakeOff &takeOff, const TStock &stock,
                 std::optional<Units> units) {
  auto length = [&](double value) { return ShopSizeText(value, true, units); };
  std::vector<std::vector<std::string>> lines;
  for (const TFrameStock &frame : takeOff.Frames) {
    std::string boards;
    for (const TBoardNeed &need : frame.Boards) {
      if (!need.Boards)
        continue;
      if (!boards.empty())
        boards += " or ";
      boards += IntToStr(*need.Boards) + " of " + length(need.BoardLength);
    }
    if (boards.empty())
      boards = "no board long enough";
    lines.push_back({"Frame", ShopSizeText(frame.Width, false, units), IntToStr(frame.Pieces),
                     length(frame.Length), length(frame.LengthWithKerf), "", boards});
  }
  const std::string sheets = takeOff.Sheets
                                 ? IntToStr(*takeOff.Sheets) + " of " + length(stock.SheetWidth) +
                                       " x " + length(stock.SheetLength)
                                 : "no sheet large enough";
  lines.push_back(
      {"Panels", "", IntToStr(takeOff.Panels), "", "", AreaText(takeOff.PanelArea, units), sheets});
  lines.push_back(
      {"Glass", "", IntToStr(takeOff.GlassPanes), "", "", AreaText(takeOff.GlassArea, units), ""});
  if (takeOff.DoorsLeftOut > 0)
    lines.push_back({"Doors left out", "", IntToStr(takeOff.DoorsLeftOut), "", "", "", ""});

  grid.BeginUpdate();
  grid.SetRowCount(1);
  grid.SetRowCount(1 + static_cast<int>(lines.size()));
  for (size_t i = 0; i < lines.size(); ++i)
    grid.SetRowTexts(static_cast<int>(i) + 1, 0, lines[i]);
  grid.EndUpdate();
}
