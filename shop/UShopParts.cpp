/*
 * Turns each door's calculator result into keyed parts, merges parts of equal kind, size and
 * material across doors, and writes the merged list into a grid. CalculateShopPartList runs the
 * door cut list calculation with a callback that hands each door to a TShopPartCollector. It then
 * counts the complete door lines to report how many doors were left out. Sizes pass through
 * ExactShopSize before keying, so equal fractions compare equal, and the text functions write them
 * back as the cut list writes them. The collector's map orders keys by material, then sawing
 * order, so its output is already sorted. With materials, a stable sort reorders the materials but
 * keeps each material's sawing order.
 */
#include "shop/UShopParts.h"

#include "door/UCutList.h"
#include "doorlist/UDoorListGrid.h"
#include "measure/UMeasure.h"
#include "platform/UErrors.h"
#include "platform/UNumbers.h"
#include "shop/UMaterials.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Indexed by the enum value, so the order must stay Stile, Rail, AddedRail, AddedStile, Panel,
// Glass, as in TShopPartKind.
constexpr std::array<std::string_view, 6> KindTexts = {"Stile",       "Rail",  "Added Rail",
                                                       "Added Stile", "Panel", "Glass"};

// Frame parts, then panels, then glass.
int KindGroup(TShopPartKind kind) {
  // Every kind other than Panel and Glass falls into group 0. A new kind therefore counts as a
  // frame part unless it is added here.
  if (kind == TShopPartKind::Panel)
    return 1;
  if (kind == TShopPartKind::Glass)
    return 2;
  return 0;
}

// Tuples compare field by field: group, then negated width, then negated length, then enum value.
// Example: a Stile 2.25 x 30 and a Rail 2.25 x 20 share group and width, and -30 < -20, so the
// stile saws first.
bool SawsBefore(TShopPartKind aKind, double aWidth, double aLength, TShopPartKind bKind,
                double bWidth, double bLength) {
  // Larger sizes first: the widths and lengths compare reversed.
  return std::make_tuple(KindGroup(aKind), -aWidth, -aLength, static_cast<int>(aKind)) <
         std::make_tuple(KindGroup(bKind), -bWidth, -bLength, static_cast<int>(bKind));
}

} // namespace

std::string_view ShopPartKindText(TShopPartKind kind) {
  // The enum value is used directly as the array index, so kind must be one of the six
  // enumerators.
  return KindTexts[static_cast<size_t>(kind)];
}

// The match is exact and case-sensitive. Text with other spacing or capitals, or empty text, gives
// nullopt.
std::optional<TShopPartKind> ShopPartKindFromText(std::string_view text) {
  for (size_t i = 0; i < KindTexts.size(); ++i)
    if (KindTexts[i] == text)
      return static_cast<TShopPartKind>(i);
  return std::nullopt;
}

bool IsFramePart(TShopPartKind kind) { return KindGroup(kind) == 0; }

bool SawsBefore(const TShopPart &a, const TShopPart &b) {
  return SawsBefore(a.Kind, a.Width, a.Length, b.Kind, b.Width, b.Length);
}

// The tolerance of 1e-7 * 128 steps equals 1e-7 of the value itself. Example: 11.59375 * 128 =
// 1484, a whole number, so the result is true; 2.3 * 128 = 294.4, so it is false.
bool IsFineFraction(double value) {
  const double steps = value * FinestShopFraction;
  return std::abs(steps - std::round(steps)) <= 1e-7 * FinestShopFraction;
}

// Example: 2.2500000001 is within tolerance of 288/128, so it becomes exactly 2.25; 1.23456 is no
// fine fraction and becomes 1.235. NaN fails IsFineFraction and comes back as NaN, which AddDoor
// then refuses.
double ExactShopSize(double value) {
  if (IsFineFraction(value))
    return std::round(value * FinestShopFraction) / FinestShopFraction;
  return std::round(value * 1000) / 1000;
}

std::string ShopSizeText(double value, bool trimmed, std::optional<Units> units) {
  // A size that is a fine fraction is written in full where it is not a fraction: cut to
  // three decimals it would read back as another size.
  const bool fine = IsFineFraction(value);
  std::string text;
  // An empty optional compares unequal to Units::Decimal, so no units takes the fraction branch.
  if (units == Units::Decimal) {
    text = FormatGeneral(value);
  } else {
    try {
      text = FormatFraction(value);
      // A '.' in the fraction text means FormatFraction fell back to decimals. The general form
      // keeps every digit of a size that is an exact 1/128 fraction.
      if (fine && text.find('.') != std::string::npos)
        text = FormatGeneral(value); // finer than the smallest fraction
    } catch (const EConvertError &) {
      // A value in exponent form (a rounding residue) has no fraction text.
      text = FormatGeneral(value);
    }
  }
  // Trimming cuts plain decimals; an exponent form ("1.2E-6") cut there would lose its
  // exponent and name another value.
  return trimmed && !fine && text.find('E') == std::string::npos ? TrimDecimal(text) : text;
}

std::string ShopPartWidthText(const TShopPart &part, std::optional<Units> units) {
  // The cut list trims a panel's two sizes but leaves a frame part's width as it is.
  return ShopSizeText(part.Width, !IsFramePart(part.Kind), units);
}

std::string ShopPartLengthText(const TShopPart &part, std::optional<Units> units) {
  return ShopSizeText(part.Length, true, units);
}

// An empty Doors list gives empty text.
std::string ShopPartDoorsText(const TShopPart &part) {
  std::string text;
  for (const int door : part.Doors) {
    if (!text.empty())
      text += ", ";
    text += IntToStr(door);
  }
  return text;
}

// ---- TShopPartCollector ------------------------------------------------------------

bool TShopPartCollector::TKey::operator<(const TKey &other) const {
  // Material compares first, so parts of different materials never fall on one key. The empty name
  // of the default stock sorts before every other name. Two keys are equal only when material,
  // kind and both exact sizes are all equal.
  if (Material != other.Material)
    return Material < other.Material;
  return SawsBefore(Kind, Width, Length, other.Kind, other.Width, other.Length);
}

// The door is read in three passes over the same six members: parse and key, check the merged
// counts, then commit. FParts changes only in the last pass, which runs only when the first two
// passes found nothing wrong.
bool TShopPartCollector::AddDoor(int row, const DoorParts &parts, const std::string &glassCell,
                                 const std::string &frameMaterial,
                                 const std::string &panelMaterial) {
  // Only a cell of exactly one space keeps panels; any other text, an empty one included, turns
  // the panels into glass.
  const bool glass = glassCell != " ";
  const bool acrossGrain = parts.GrainDirection == GrainDirection::Horizontal;
  // Part supplies the count text, and Values supplies the calculator's numeric width and length.
  struct TMember {
    TShopPartKind Kind;
    const PartSize *Part;
    const PartValues *Values;
  };
  // Top and bottom rails are separate entries of the same kind. When their sizes match they land
  // on one key and their counts add up.
  const std::array<TMember, 6> members{{
      {TShopPartKind::Rail, &parts.TopRail, &parts.TopRailValues},
      {TShopPartKind::Rail, &parts.BottomRail, &parts.BottomRailValues},
      {TShopPartKind::AddedRail, &parts.AddedRails, &parts.AddedRailsValues},
      {TShopPartKind::Stile, &parts.Stiles, &parts.StilesValues},
      {TShopPartKind::AddedStile, &parts.AddedStiles, &parts.AddedStilesValues},
      {glass ? TShopPartKind::Glass : TShopPartKind::Panel, &parts.Panels, &parts.PanelsValues},
  }};

  // Read the whole door first, so a door that cannot be read adds nothing.
  std::array<TKey, 6> keys{};
  // Zero-initialised: a member skipped for an empty count keeps 0, so the later passes skip it
  // too.
  std::array<long long, 6> counts{};
  for (size_t i = 0; i < members.size(); ++i) {
    const TMember &member = members[i];
    if (member.Part->Count.empty())
      continue;
    // An unreadable count returns before anything is stored, so the door adds nothing.
    const auto count = TryParseInt(member.Part->Count);
    if (!count)
      return false;
    counts[i] = *count;
    // A count of 0 or less is kept in counts but skipped by both later passes.
    if (*count <= 0)
      continue;
    // The calculator's numbers, not the texts of the units' record: a plan must not
    // change with the units the sizes are shown in.
    const double width = ExactShopSize(member.Values->Width);
    const double length = ExactShopSize(member.Values->Length);
    // ExactShopSize passes NaN and infinities through, so they are caught here.
    if (!std::isfinite(width) || !std::isfinite(length))
      return false;
    // Glass is ordered, not cut: it has no material.
    const std::string &material = IsFramePart(member.Kind)              ? frameMaterial
                                  : member.Kind == TShopPartKind::Panel ? panelMaterial
                                                                        : std::string();
    keys[i] = {member.Kind, width, length, material};
    // Panels and glass as the cut list lists them: height first across the grain.
    if (!IsFramePart(member.Kind) && acrossGrain)
      keys[i] = {member.Kind, length, width, material};
  }
  // A count the part list cannot hold leaves the door out rather than wrapping round.
  std::map<TKey, long long> added;
  // added starts each key from the count already in FParts and sums this door's counts for it in
  // long long. Example: a stored 2147483640 plus 10 exceeds the int maximum, so the door is
  // refused and FParts is unchanged.
  for (size_t i = 0; i < members.size(); ++i) {
    if (counts[i] <= 0)
      continue;
    const auto found = FParts.find(keys[i]);
    long long &total = added[keys[i]];
    // The stored count is read only on the first touch of a key, so two members sharing a key are
    // not both seeded with it.
    if (total == 0 && found != FParts.end())
      total = found->second.Count;
    total += counts[i];
    if (total > std::numeric_limits<int>::max())
      return false;
  }
  // A new key is inserted with a count of 0. Count is then set to the summed total rather than
  // incremented, so a key met twice in one door is set twice to the same value.
  for (size_t i = 0; i < members.size(); ++i) {
    if (counts[i] <= 0)
      continue;
    const TKey &key = keys[i];
    auto [entry, inserted] =
        FParts.try_emplace(key, TShopPart{key.Kind, key.Width, key.Length, 0, {}, key.Material});
    TShopPart &part = entry->second;
    part.Count = static_cast<int>(added[key]);
    // Two members sharing a key still record the row once. Because rows arrive in ascending order,
    // checking the last entry is enough to keep Doors free of repeats.
    if (part.Doors.empty() || part.Doors.back() != row)
      part.Doors.push_back(row);
  }
  return true;
}

// Copies the parts in map key order: by material, then in sawing order.
std::vector<TShopPart> TShopPartCollector::Parts() const {
  std::vector<TShopPart> parts;
  parts.reserve(FParts.size());
  for (const auto &[key, part] : FParts)
    parts.push_back(part);
  return parts;
}

// ---- the rebuild -----------------------------------------------------------------------

TShopPartList CalculateShopPartList(const TStringGrid &doorListGrid, TStringGrid &cutListGrid,
                                    TStringGrid &priceListGrid, const std::string &doorStyleFolder,
                                    const std::string &finishListFileName,
                                    std::optional<Units> units, const TMaterials *materials) {
  TShopPartList result;
  TShopPartCollector collector;
  // Counts the doors that AddDoor accepted. It is compared below with the number of complete door
  // lines.
  int doorsTaken = 0;
  result.Errors = CalculateDoorCutList(
      doorListGrid, cutListGrid, priceListGrid, doorStyleFolder, finishListFileName, units,
      [&](int row, const DoorParts &parts) {
        const std::string style = doorListGrid.Cell(DoorListDoorTypeCol, row);
        // Without materials both names stay empty, which is the default stock.
        const std::string frame = materials ? FrameMaterialOf(*materials, style) : std::string();
        const std::string panel = materials ? PanelMaterialOf(*materials, style) : std::string();
        if (collector.AddDoor(row, parts, doorListGrid.Cell(DoorListGlassCol, row), frame, panel))
          ++doorsTaken;
      });
  // Every complete line that did not end in an accepted AddDoor counts as left out.
  int doors = 0;
  for (int r = 1; r <= DoorListLength; ++r)
    if (DoorRowComplete(doorListGrid, r))
      ++doors;
  result.DoorsLeftOut = doors - doorsTaken;
  result.Parts = collector.Parts();
  // Materials in the order the plans take them; each keeps its sawing order.
  if (materials)
    std::stable_sort(result.Parts.begin(), result.Parts.end(),
                     [&](const TShopPart &a, const TShopPart &b) {
                       // MaterialBefore compares materials only, so the stable sort keeps each
                       // material's parts in the order the collector's map gave them.
                       return MaterialBefore(*materials, a.Material, b.Material);
                     });
  return result;
}

TShopPartList CalculateShopPartList(const TStringGrid &doorListGrid,
                                    const std::string &doorStyleFolder,
                                    const std::string &finishListFileName,
                                    std::optional<Units> units, const TMaterials *materials) {
  // These grids exist only for this call and are discarded with it; only the combined list is
  // returned.
  TStringGrid cutListGrid, priceListGrid;
  BuildCutListGrid(cutListGrid, DoorListLength);
  priceListGrid.SetRowCount(DoorListLength + 2);
  return CalculateShopPartList(doorListGrid, cutListGrid, priceListGrid, doorStyleFolder,
                               finishListFileName, units, materials);
}

// ---- the grid ----------------------------------------------------------------------------

void BuildShopPartListGrid(TStringGrid &grid, bool withMaterial) {
  // Adding the Material column narrows the Doors column from 420 to 300.
  if (withMaterial)
    SetUpReadOnlyGrid(grid,
                      {{"Part", 90},
                       {"Width", 80},
                       {"Length", 80},
                       {"Count", 55},
                       {"Doors", 300},
                       {"Material", 160}},
                      1);
  else
    SetUpReadOnlyGrid(
        grid, {{"Part", 90}, {"Width", 80}, {"Length", 80}, {"Count", 55}, {"Doors", 420}}, 1);
  grid.SetFixedCols(0);
}

void FillShopPartList(TStringGrid &grid, const std::vector<TShopPart> &parts,
                      std::optional<Units> units) {
  grid.BeginUpdate();
  // The grid is first cut to its title row, then sized to one line per part.
  grid.SetRowCount(1);
  grid.SetRowCount(1 + static_cast<int>(parts.size()));
  int r = 1;
  for (const TShopPart &part : parts) {
    grid.SetRowTexts(r++, 0,
                     {std::string(ShopPartKindText(part.Kind)), ShopPartWidthText(part, units),
                      ShopPartLengthText(part, units), IntToStr(part.Count),
                      ShopPartDoorsText(part)});
    // Only a grid built with the Material column has more columns than ShopPartListColCount, so
    // only that grid gets the material text.
    if (grid.ColCount() > ShopPartListColCount)
      grid.SetCell(ShopPartListColCount, r - 1, part.Material);
  }
  grid.EndUpdate();
}
