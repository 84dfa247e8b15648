/*
 * Turns each complete door list line into a cut list line and a price list line with the same
 * number. CalculateDoorCutList clears both grids and reads each complete line with ReadDoorRow. It
 * passes the line to CalculateDoorThen, which loads the line's style, checks the basic type and
 * sizes, fills a DoorCalcInput through FillDoorCalcInput and runs TDoorCalc. A door that
 * calculates is handed, while still inside the calculator, to AddPartsToList, AddPricesToList and
 * then the optional visitor; a door that fails adds its message to the returned error text.
 * CalculateDoor runs the same steps for one door and copies its parts out.
 */
#include "door/UCutList.h"

#include "doorlist/UDoorListGrid.h"
#include "measure/UMeasure.h"
#include "platform/UErrors.h"
#include "platform/UNumbers.h"
#include "platform/UText.h"
#include "store/UDoorStyleFiles.h"
#include "store/UFinishList.h"

#include <array>
#include <utility>

// Row 0 holds the titles, so the grid takes one line more than the door list, and cut list line r
// matches door list line r.
void BuildCutListGrid(TStringGrid &grid, int doorListLength) {
  SetUpReadOnlyGrid(grid,
                    {{"#", 40},
                     {"Top Rail", 113},
                     {"Bottom Rail", 117},
                     {"Added Rails", 115},
                     {"Stiles", 112},
                     {"Added Stiles", 108},
                     {"Panels", 107}},
                    1 + doorListLength);
  // The numbering is wrapped in BeginUpdate and EndUpdate, as the rebuild's writes are.
  grid.BeginUpdate();
  for (int r = 1; r <= doorListLength; ++r)
    grid.SetCell(CutListNumberCol, r, IntToStr(r));
  grid.EndUpdate();
}

// The braces fill DoorRow's fields in declaration order, so the cells must stay listed as width,
// height, door type, finish, added rails, added stiles.
DoorRow ReadDoorRow(const TStringGrid &doorListGrid, int row) {
  return {
      doorListGrid.Cell(DoorListWidthCol, row),    doorListGrid.Cell(DoorListHeightCol, row),
      doorListGrid.Cell(DoorListDoorTypeCol, row), doorListGrid.Cell(DoorListFinishCol, row),
      doorListGrid.Cell(DoorListAddRailsCol, row), doorListGrid.Cell(DoorListAddStilesCol, row)};
}

// Finish and the added counts may be empty: FillDoorCalcInput reads an empty count as "0", and
// CalculateDoorThen prices an empty finish at "0.0".
bool DoorRowComplete(const TStringGrid &doorListGrid, int row) {
  return !doorListGrid.Cell(DoorListWidthCol, row).empty() &&
         !doorListGrid.Cell(DoorListHeightCol, row).empty() &&
         !doorListGrid.Cell(DoorListDoorTypeCol, row).empty();
}

namespace {

// Ends every message line and each door's error entry.
const std::string LineEnd = "\r\n";

// A door list size as a decimal text; nothing when it is no measurement.
std::optional<std::string> SizeToDecimal(const std::string &text) {
  // On success the text is FractionToDecimal's, so the calculator receives the width or height
  // already in decimal form.
  try {
    return FractionToDecimal(text);
  } catch (const std::exception &) {
    // Every refusal, the conversion's own messages and a division by zero alike, is
    // reported in the cut list's own words.
    return std::nullopt;
  }
}

// count + "- " + first + " x " + second, built in one piece.
std::string PartText(const std::string &count, const std::string &first,
                     const std::string &second) {
  std::string text;
  // The 5 is the length of the separators "- " and " x ". For count "2", width "3" and length "24
  // 1/2" the text is "2- 3 x 24 1/2".
  text.reserve(count.size() + first.size() + second.size() + 5);
  text += count;
  text += "- ";
  text += first;
  text += " x ";
  text += second;
  return text;
}

std::string PartText(const PartSize &part) { return PartText(part.Count, part.Width, part.Length); }

} // namespace

void FillDoorCalcInput(DoorCalcInput &input, const TDoorStyleValues &style, const DoorRow &row) {
  using Key = TDoorStyleKey;
  input.WidthModifier = style[Key::WidthModifier];
  input.HeightModifier = style[Key::HeightModifier];
  input.TopRailWidth = style[Key::TopRailWidth];
  input.TopRailTenonLength = style[Key::TenonLength];
  input.BottomRailWidth = style[Key::BottomRailWidth];
  input.BottomRailTenonLength = style[Key::TenonLength];
  input.AddedRailsWidth = style[Key::AddedRailsWidth];
  input.AddedRailsTenonLength = style[Key::AddedRailsTenonLength];
  // An empty count becomes "0", so the calculator's required-field check passes for a door without
  // added rails.
  input.AddedRailsCount = row.AddRails.empty() ? "0" : row.AddRails;
  input.StileWidth = style[Key::StileWidth];
  input.AddedStilesWidth = style[Key::AddedStilesWidth];
  input.AddedStilesTenonLength = style[Key::AddedStilesTenonLength];
  input.AddedStilesCount = row.AddStiles.empty() ? "0" : row.AddStiles;
  input.GrooveDepth = style[Key::GrooveDepth];
  input.PanelRelief = style[Key::PanelRelief];
  input.Priority = PriorityFromText(style[Key::Priority]).value_or(Priority::AdditionalRails);
  input.GrainDirection =
      GrainDirectionFromText(style[Key::GrainDirection]).value_or(GrainDirection::Vertical);
}

namespace {

// The work of CalculateDoor. A door that succeeds is handed to use while it is still in
// the calculator, so the rebuild writes its lines without copying the parts out.
template <typename Use>
void CalculateDoorThen(const DoorRow &row, const std::string &doorStyleFolder,
                       const std::string &finishListFileName, std::optional<Units> units,
                       std::string &message, Use use) {
  // Cleared first, because the checks below append to it, and whether it is empty decides if the
  // calculator runs.
  message.clear();
  TDoorStyleValues style;
  style.Load(doorStyleFolder, row.DoorType);

  DoorCalcInput input;
  // An empty basic type is reported as a style that still has to be designed and saved.
  const std::string_view basicType = style[TDoorStyleKey::BasicType];
  if (basicType.empty()) {
    message += "Missing basic door type. " + Quoted(row.DoorType) +
               " needs to be designed and saved to be used." + LineEnd;
  } else if (const auto type = BasicDoorTypeFromText(basicType)) {
    input.BasicType = *type;
  } else {
    // A hand-made style with a type we do not know must not be cut as some other type.
    message += "Basic door type of " + Quoted(std::string(basicType)) +
               " is not a known door type." + LineEnd;
  }
  // Checked here so a bad size is reported in the door list's own text; on success the decimal
  // text replaces that text in the input.
  if (auto width = SizeToDecimal(row.Width))
    input.Width = std::move(*width);
  else
    message += "Door width of " + Quoted(row.Width) + " is not a real number." + LineEnd;
  if (auto height = SizeToDecimal(row.Height))
    input.Height = std::move(*height);
  else
    message += "Door Height of " + Quoted(row.Height) + " is not a real number." + LineEnd;

  input.Units = units.value_or(Units::Fractions);
  FillDoorCalcInput(input, style, row);
  input.PricePerDoor = style[TDoorStyleKey::PricePerDoor];
  input.DoorPricePerSize = style[TDoorStyleKey::DoorPricePerSize];
  // An empty finish costs "0.0", and the finish list is not read for it.
  input.FinishPrice = row.Finish.empty() ? "0.0" : GetFinishCost(finishListFileName, row.Finish);

  // The basic type, width and height checks all run before this return, so a door reports each of
  // these faults at once, and the calculator only sees inputs that passed them.
  if (!message.empty())
    return;
  // The input is moved into the calculator and is not used again.
  const TDoorCalc calc(std::move(input));
  if (!calc.Succeeded()) {
    // Assigning is enough here, since message is still empty at this point.
    message = calc.ErrorText();
    return;
  }
  // The record follows the calculator's units, which default to fractions above. The reference
  // given to use lives only as long as calc, so use must copy anything it keeps.
  use(calc.Units() == Units::Decimal ? calc.DecimalResult() : calc.FractionResult());
}

} // namespace

std::optional<DoorParts> CalculateDoor(const DoorRow &row, const std::string &doorStyleFolder,
                                       const std::string &finishListFileName,
                                       std::optional<Units> units, std::string &message) {
  std::optional<DoorParts> result;
  // The parts are copied out because they live in the calculator, which is destroyed when
  // CalculateDoorThen returns.
  CalculateDoorThen(row, doorStyleFolder, finishListFileName, units, message,
                    [&result](const DoorParts &parts) { result = parts; });
  return result;
}

void AddPartsToList(TStringGrid &cutListGrid, const DoorParts &parts, int row,
                    const std::string &glassCell) {
  // Panels are left out here, because their text depends on the glass cell and the grain.
  const std::array<std::pair<int, const PartSize *>, 5> members{{
      {CutListTopRailCol, &parts.TopRail},
      {CutListBottomRailCol, &parts.BottomRail},
      {CutListAddedRailsCol, &parts.AddedRails},
      {CutListStilesCol, &parts.Stiles},
      {CutListAddedStilesCol, &parts.AddedStiles},
  }};
  // A member with an empty count is not written, so its cell keeps what it held; in the rebuild,
  // that is the empty text left by the clear.
  for (const auto &[col, part] : members)
    if (!part->Count.empty())
      cutListGrid.SetCell(col, row, PartText(*part));

  std::string panels;
  // An empty cell is not " " either, so it too orders glass.
  if (glassCell != " ")
    panels = "Order Glass";
  else if (parts.GrainDirection == GrainDirection::Horizontal)
    panels = PartText(parts.Panels.Count, parts.Panels.Length, parts.Panels.Width);
  else
    panels = PartText(parts.Panels);
  cutListGrid.SetCell(CutListPanelsCol, row, panels);
}

void AddPricesToList(TStringGrid &priceListGrid, const DoorParts &parts, int row,
                     std::optional<Units> units) {
  // Work every text out first, so a value that cannot be shown leaves the line empty.
  std::string size;
  // Decimal units round the area to three places; fractions give it as a fraction text.
  if (units)
    size = *units == Units::Fractions ? FormatFraction(parts.Area) : RoundGeneral(parts.Area, 3);
  const std::string raw = RoundGeneral(parts.Price, 2);
  const std::string finish = RoundGeneral(parts.FinishCost, 2);
  // The total is rounded once from the exact sum, not added up from the two rounded texts.
  const std::string total = RoundGeneral(parts.Price + parts.FinishCost, 2);
  if (units)
    priceListGrid.SetCell(1, row, size);
  // Columns 1 to 4 hold the size, price, finish and total; column 0 is not touched here.
  priceListGrid.SetCell(2, row, raw);
  priceListGrid.SetCell(3, row, finish);
  priceListGrid.SetCell(4, row, total);
}

std::string CalculateDoorCutList(const TStringGrid &doorListGrid, TStringGrid &cutListGrid,
                                 TStringGrid &priceListGrid, const std::string &doorStyleFolder,
                                 const std::string &finishListFileName,
                                 std::optional<Units> units) {
  // The visitor passed here is empty, and the rebuild tests it before each call.
  return CalculateDoorCutList(doorListGrid, cutListGrid, priceListGrid, doorStyleFolder,
                              finishListFileName, units, TDoorPartsVisitor());
}

std::string CalculateDoorCutList(const TStringGrid &doorListGrid, TStringGrid &cutListGrid,
                                 TStringGrid &priceListGrid, const std::string &doorStyleFolder,
                                 const std::string &finishListFileName, std::optional<Units> units,
                                 const TDoorPartsVisitor &eachDoor) {
  std::string errors;
  // Both grids stay in update mode for the whole rebuild and leave it in reverse order at the end.
  cutListGrid.BeginUpdate();
  priceListGrid.BeginUpdate();
  // The flags differ: the cut list keeps its line numbers, while the price list's door lines are
  // emptied whole.
  ClearGridCells(cutListGrid, false);
  ClearGridCells(priceListGrid, true);
  // Lines run from 1 to DoorListLength; an incomplete line is skipped and adds no error.
  for (int r = 1; r <= DoorListLength; ++r) {
    if (!DoorRowComplete(doorListGrid, r))
      continue;
    std::string message;
    // Exceptions from the style or finish files, from the price texts, or from the callbacks are
    // caught per door, so one bad door does not stop the rest.
    try {
      CalculateDoorThen(ReadDoorRow(doorListGrid, r), doorStyleFolder, finishListFileName, units,
                        message, [&](const DoorParts &parts) {
                          AddPartsToList(cutListGrid, parts, r,
                                         doorListGrid.Cell(DoorListGlassCol, r));
                          AddPricesToList(priceListGrid, parts, r, units);
                          if (eachDoor)
                            eachDoor(r, parts);
                        });
    } catch (const std::exception &error) {
      // As the calculator's own messages, the failure's line ends with a line break, so
      // every entry ends alike.
      message = std::string(error.what()) + LineEnd;
      // A door that fails leaves both of its lines empty.
      for (int c = 1; c < cutListGrid.ColCount(); ++c)
        cutListGrid.SetCell(c, r, "");
    }
    if (!message.empty())
      errors += "Door #" + IntToStr(r) + " Error: " + message + LineEnd;
  }
  priceListGrid.EndUpdate();
  cutListGrid.EndUpdate();
  return errors;
}
