/*
 * Turns a door list into one label per piece to cut and draws those labels on printed label
 * sheets. MakePartLabels runs the door cut-list calculation, collects each door's merged parts
 * through its callback, orders them by material and then sawing order, and copies each part into
 * as many labels as its count. PrintPartLabelPages checks that the printer reports where its page
 * lies, then calls DrawLabelSheet once per sheet of labels. DrawLabelSheet places each label with
 * LabelBox, which turns inches on the paper into canvas pixels, and fits the text by shrinking the
 * font and shortening lines with ShortenedText.
 */
#include "shop/UPartLabels.h"

#include "shop/UMaterials.h"

#include "door/UCutList.h"
#include "doorlist/UDoorListGrid.h"
#include "platform/UNumbers.h"
#include "shop/UShopParts.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

const std::string Dots = "...";

// Inside a label, clear of its edges: die-cut labels have rounded corners, and a
// printer's placement is good to a few hundredths of an inch.
constexpr double PaddingX = 0.1; // inches
constexpr double PaddingY = 0.06;
constexpr int LargestFontSize = 12;
constexpr int SmallestFontSize = 4;
constexpr int LinesPerLabel = 4;

// A tenth of an inch either way: A4's 8.27 inch width is 0.23 from Letter's 8.5, so the two papers
// never match each other.
bool SameSize(double a, double b) { return std::abs(a - b) <= 0.1; }

// Lowers byte by byte, so only ASCII letters change case.
std::string Lowered(std::string text) {
  for (char &c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

} // namespace

const TLabelSheet &LabelSheetForPaper(double width, double height) {
  // Both orientations are tried, so landscape paper of 11 x 8.5 still finds the Letter sheet.
  for (const TLabelSheet &sheet : LabelSheets)
    if ((SameSize(width, sheet.PaperWidth) && SameSize(height, sheet.PaperHeight)) ||
        (SameSize(height, sheet.PaperWidth) && SameSize(width, sheet.PaperHeight)))
      return sheet;
  return LetterLabelSheet;
}

const TLabelSheet *LabelSheetNamed(const std::string &name) {
  for (const TLabelSheet &sheet : LabelSheets)
    if (Lowered(sheet.Name) == Lowered(name))
      return &sheet;
  return nullptr;
}

TPartLabelList MakePartLabels(const TStringGrid &doorListGrid, const std::string &doorStyleFolder,
                              const std::string &finishListFileName, std::optional<Units> units,
                              const std::string &documentName, const TMaterials *materials) {
  // Each door's parts, merged within the door as the combined list merges them (its two
  // rails of one size are one part counted 2), then put in the combined list's order.
  struct TDoorPart {
    int Row;
    TShopPart Part;
  };
  std::vector<TDoorPart> parts;
  TStringGrid cutListGrid, priceListGrid;
  // Scratch grids the cut-list calculation writes into; the labels use only the parts the callback
  // collects.
  BuildCutListGrid(cutListGrid, DoorListLength);
  priceListGrid.SetRowCount(DoorListLength + 2);
  TPartLabelList result;
  result.Errors = CalculateDoorCutList(
      doorListGrid, cutListGrid, priceListGrid, doorStyleFolder, finishListFileName, units,
      [&](int row, const DoorParts &doorParts) {
        TShopPartCollector door;
        const std::string style = doorListGrid.Cell(DoorListDoorTypeCol, row);
        // A door that AddDoor refuses gets no labels. Without materials, the empty names put every
        // part on the default stock.
        if (!door.AddDoor(row, doorParts, doorListGrid.Cell(DoorListGlassCol, row),
                          materials ? FrameMaterialOf(*materials, style) : std::string(),
                          materials ? PanelMaterialOf(*materials, style) : std::string()))
          return; // left out of the combined list too
        for (TShopPart &part : door.Parts())
          parts.push_back({row, std::move(part)});
      });
  // Doors come in line order, so a stable sort keeps the doors of one part in that order.
  const TMaterials none;
  const TMaterials &order = materials ? *materials : none;
  std::stable_sort(parts.begin(), parts.end(), [&](const TDoorPart &a, const TDoorPart &b) {
    if (a.Part.Material != b.Part.Material)
      return MaterialBefore(order, a.Part.Material, b.Part.Material);
    return SawsBefore(a.Part, b.Part);
  });
  // The total is counted in long long and ignores negative counts, so it is checked against
  // MaxPartLabels before any label is built.
  long long count = 0;
  for (const TDoorPart &entry : parts)
    count += std::max(entry.Part.Count, 0);
  if (count > MaxPartLabels) {
    result.Refusal = "The doors need " + IntToStr(count) + " labels, more than the " +
                     IntToStr(MaxPartLabels) + " one print takes; no labels were made.";
    return result;
  }
  for (const TDoorPart &entry : parts) {
    const TPartLabel label{documentName,
                           entry.Row,
                           std::string(ShopPartKindText(entry.Part.Kind)),
                           ShopPartWidthText(entry.Part, units) + " x " +
                               ShopPartLengthText(entry.Part, units),
                           doorListGrid.Cell(DoorListDoorTypeCol, entry.Row),
                           doorListGrid.Cell(DoorListFinishCol, entry.Row),
                           "",
                           entry.Part.Kind,
                           entry.Part.Width,
                           entry.Part.Length,
                           entry.Part.Material};
    // A part with a count of zero or less gives no label.
    for (int k = 0; k < entry.Part.Count; ++k)
      result.Labels.push_back(label);
  }
  return result;
}

std::string PartLabelDoorText(const TPartLabel &label) { return "Door " + IntToStr(label.Line); }

std::vector<std::string> PartLabelLines(const TPartLabel &label) {
  const std::string part = label.Part + "  " + label.Size;
  return {label.Document, label.Piece.empty() ? part : label.Piece + "  " + part,
          label.Material.empty() ? label.Style : label.Style + ", " + label.Material, label.Finish};
}

std::string ShortenedText(TCanvas &canvas, const std::string &text, int width) {
  if (canvas.TextWidth(text) <= width)
    return text;
  std::string kept = text;
  while (!kept.empty()) {
    // Back to the start of the last character, then off with it.
    size_t end = kept.size() - 1;
    // UTF-8 continuation bytes are 10xxxxxx. For "é" (C3 A9), end steps back from A9 to C3, and
    // erasing from there removes the whole character.
    while (end > 0 && (static_cast<unsigned char>(kept[end]) & 0xC0) == 0x80)
      --end;
    kept.erase(end);
    // Trailing spaces go too, so "..." never follows a blank.
    while (!kept.empty() && kept.back() == ' ')
      kept.pop_back();
    if (canvas.TextWidth(kept + Dots) <= width)
      return kept + Dots;
  }
  // Reached when every character is gone: "..." alone if it fits, otherwise nothing.
  return canvas.TextWidth(Dots) <= width ? Dots : std::string();
}

TLabelBox LabelBox(const TLabelSheet &sheet, const TPaperPlacement &placement, int index) {
  // The index wraps per sheet and fills rows left to right. On Letter (3 columns), index 4 is
  // column 1, row 1: left 0.1875 + 2.75 = 2.9375 inches, top 0.5 + 1.0 = 1.5.
  const int onSheet = index % sheet.LabelsPerSheet();
  const int column = onSheet % sheet.Columns;
  const int row = onSheet / sheet.Columns;
  const double left = sheet.LeftMargin + column * sheet.HorizontalPitch;
  const double top = sheet.TopMargin + row * sheet.VerticalPitch;
  // Measures from the printable area's corner, because the canvas starts there and not at the
  // paper's edge.
  auto x = [&](double inches) {
    return static_cast<int>(
        std::lround((inches - placement.PrintableLeft) * placement.DotsPerInchX));
  };
  auto y = [&](double inches) {
    return static_cast<int>(
        std::lround((inches - placement.PrintableTop) * placement.DotsPerInchY));
  };
  return {x(left), y(top), x(left + sheet.LabelWidth), y(top + sheet.LabelHeight)};
}

void DrawLabelSheet(TCanvas &canvas, const TLabelSheet &sheet, const TPaperPlacement &placement,
                    const std::vector<TPartLabel> &labels, size_t first, bool outlines) {
  const int padX = static_cast<int>(std::lround(PaddingX * placement.DotsPerInchX));
  const int padY = static_cast<int>(std::lround(PaddingY * placement.DotsPerInchY));
  // Every label on a sheet has the same height, so the first box sets one font size for the whole
  // sheet.
  const TLabelBox box0 = LabelBox(sheet, placement, 0);
  const int innerHeight = box0.Bottom - box0.Top - 2 * padY;
  // The largest font size at which the four lines fit a label's height.
  int sheetFontSize = LargestFontSize;
  // Stops at SmallestFontSize even when four lines still do not fit. For example, a 1 inch label
  // at 600 dpi leaves 600 - 2 × 36 = 528 pixels.
  for (; sheetFontSize > SmallestFontSize; --sheetFontSize) {
    canvas.SetFontSize(sheetFontSize);
    if (LinesPerLabel * canvas.TextHeight("Ag") <= innerHeight)
      break;
  }
  canvas.SetFontColor(clBlack);
  canvas.SetPenColor(0xC0C0C0); // a light grey edge
  canvas.SetPenWidth(1);
  canvas.SetBrushColor(clWhite);

  // The last sheet may be partly filled; end clamps to the labels there are.
  const size_t end = std::min(labels.size(), first + sheet.LabelsPerSheet());
  for (size_t i = first; i < end; ++i) {
    const TPartLabel &label = labels[i];
    const TLabelBox box = LabelBox(sheet, placement, static_cast<int>(i - first));
    if (outlines)
      canvas.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
    const int left = box.Left + padX;
    const int width = box.Right - padX - left;
    std::vector<std::string> lines = PartLabelLines(label);
    // The part and its size are what the label is for: a smaller font rather than a
    // size cut short. Names may be shortened.
    int fontSize = sheetFontSize;
    // Each label starts again from the sheet's size, so shrinking one label does not carry over to
    // the next.
    canvas.SetFontSize(fontSize);
    while (fontSize > SmallestFontSize && canvas.TextWidth(lines[1]) > width)
      canvas.SetFontSize(--fontSize);
    const int lineHeight = canvas.TextHeight("Ag");
    int y = box.Top + padY;
    // The door's line stays whole at the right of the first line; the name gives way.
    const std::string door = PartLabelDoorText(label);
    const int doorWidth = canvas.TextWidth(door);
    const int gap = canvas.TextWidth("  ");
    // The door text is right-aligned and the document name is shortened to the width left beside
    // it. When the door text alone is too wide, it replaces the name, shortened.
    if (doorWidth <= width) {
      canvas.TextOut(left + width - doorWidth, y, door);
      lines[0] = ShortenedText(canvas, lines[0], width - doorWidth - gap);
    } else {
      lines[0] = ShortenedText(canvas, door, width);
    }
    // y advances even for an empty line, so each text keeps its own row.
    for (std::string &text : lines) {
      const std::string shown = ShortenedText(canvas, text, width);
      if (!shown.empty())
        canvas.TextOut(left, y, shown);
      y += lineHeight;
    }
  }
}

bool PrintPartLabelPages(TPrintJob &job, const TLabelSheet &sheet,
                         const std::vector<TPartLabel> &labels, bool outlines, std::string &error) {
  const std::optional<TPaperPlacement> placement = job.PaperPlacement();
  // A zero resolution would map every label to the page's corner.
  if (!placement || placement->DotsPerInchX <= 0 || placement->DotsPerInchY <= 0) {
    error = "the printer does not tell where its page lies on the paper.";
    return false;
  }
  for (size_t first = 0; first < labels.size(); first += sheet.LabelsPerSheet()) {
    // Abort is checked before each sheet, and a new page is started only from the second sheet on,
    // because the begun job already holds the first.
    if (job.Aborted() || (first > 0 && !job.NewPage()))
      return false;
    DrawLabelSheet(job.Canvas(), sheet, *placement, labels, first, outlines);
  }
  // An abort during the last sheet still reports failure.
  return !job.Aborted();
}
