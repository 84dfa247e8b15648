#pragma once

#include "door/UDoorCalc.h"
#include "platform/UStringGrid.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

// The combined part list: the parts of every door that succeeds, merged across doors
// when they are of the same kind, width and length, in the order a sawyer works in.
// It is built from the door calculator's result records (the same records the cut list
// writes), so each size is rounded once, by the calculator, and reads here as it reads
// in the cut list.

// Top and bottom rails alike are rails. A door whose "Glass" cell orders glass gives a
// Glass part of its panels' size instead of its panels.
enum class TShopPartKind { Stile, Rail, AddedRail, AddedStile, Panel, Glass };

// Width and Length are the calculator's numbers in their exact form (ExactShopSize),
// whatever the units: what is planned never depends on how sizes are written. Panels and glass keep
// the cut list's grain order: Length is the second size listed, the panel's height for
// vertical grain and its width for horizontal grain, so it always runs along the grain.
// Doors: the door list line numbers of the doors the part belongs to, ascending, each once.
struct TShopPart {
  TShopPartKind Kind;
  double Width;
  double Length;
  int Count;
  std::vector<int> Doors;
  // The material it is cut from, by name; empty: the default stock. Glass has none.
  std::string Material = {};
};

// "Stile", "Rail", "Added Rail", "Added Stile", "Panel", "Glass"; the reader matches exactly.
std::string_view ShopPartKindText(TShopPartKind kind);
std::optional<TShopPartKind> ShopPartKindFromText(std::string_view text);
// Stile, Rail, Added Rail, Added Stile: the parts cut from boards.
bool IsFramePart(TShopPartKind kind);

// The one form every size of the part list, the take-off and the plans is held in,
// whatever the units: a size within a rounding residue of a whole number of
// 1/FinestShopFraction is that fraction exactly (so sums of fractions stay exact);
// any other is rounded to three decimals.
inline constexpr double FinestShopFraction = 128;
bool IsFineFraction(double value);
double ExactShopSize(double value);

// The sawing order: frame parts first, by width descending, then length descending, then
// kind in the order of TShopPartKind; then panels by width, then length, descending; then
// glass the same way.
bool SawsBefore(const TShopPart &a, const TShopPart &b);

// A size written as the cut list writes it: with Decimal units the general form, with
// Fractions (or no units, when the calculator works in fractions) a fraction down to the
// smallest fraction or three decimals. trimmed: cut to at most three decimals without
// trailing zeros, as lengths and panel sizes are; frame widths are not trimmed. A fine
// fraction (IsFineFraction) that is not written as a fraction is written in full
// ("11.59375"), so what is written reads back as the size planned.
std::string ShopSizeText(double value, bool trimmed, std::optional<Units> units);
std::string ShopPartWidthText(const TShopPart &part, std::optional<Units> units);
std::string ShopPartLengthText(const TShopPart &part, std::optional<Units> units);
// "1, 3, 12".
std::string ShopPartDoorsText(const TShopPart &part);

// Gathers doors into the combined list.
class TShopPartCollector {
public:
  // Adds the parts of the door on door list line row, from the record of the units;
  // glassCell is the line's "Glass" cell: anything but exactly " " orders glass for its
  // panels, as in the cut list. Doors must come in ascending line order. Parts with no
  // count or a count of 0 or less add nothing. Sizes come from the record's numbers
  // (PartValues), so the record of either units gives the same parts. Gives false, and
  // adds nothing, when a count cannot be read as a number, a size is no finite number, or
  // a merged count would pass the largest int.
  // frameMaterial and panelMaterial: the materials of the door's style (empty: the
  // default stock); parts of different materials are never merged.
  bool AddDoor(int row, const DoorParts &parts, const std::string &glassCell,
               const std::string &frameMaterial = {}, const std::string &panelMaterial = {});
  // The merged parts by material (the default stock first, then by name), each material's
  // in sawing order.
  std::vector<TShopPart> Parts() const;

private:
  // Ordered as SawsBefore orders the parts, so merging also sorts.
  struct TKey {
    TShopPartKind Kind;
    double Width;
    double Length;
    std::string Material;
    bool operator<(const TKey &other) const;
  };
  std::map<TKey, TShopPart> FParts;
};

struct TShopPartList {
  std::vector<TShopPart> Parts; // in sawing order
  std::string Errors;           // the error list of the cut list rebuild; empty when none failed
  int DoorsLeftOut = 0;         // complete door list lines whose door failed
};

struct TMaterials;

// Rebuilds the cut list and the door lines of the price list exactly as
// CalculateDoorCutList does, and the combined list from the same doors in the same pass.
// With materials, each door's parts take the frame and panel materials of its style, and
// the list goes by material in the order of MaterialBefore; nullptr: the shop has none.
TShopPartList CalculateShopPartList(const TStringGrid &doorListGrid, TStringGrid &cutListGrid,
                                    TStringGrid &priceListGrid, const std::string &doorStyleFolder,
                                    const std::string &finishListFileName,
                                    std::optional<Units> units,
                                    const TMaterials *materials);
// The same for a caller that has no cut list and price list of its own.
TShopPartList CalculateShopPartList(const TStringGrid &doorListGrid,
                                    const std::string &doorStyleFolder,
                                    const std::string &finishListFileName,
                                    std::optional<Units> units,
                                    const TMaterials *materials);

// Columns of the combined part list's grid: no numbering column.
inline constexpr int ShopPartCol = 0;
inline constexpr int ShopWidthCol = 1;
inline constexpr int ShopLengthCol = 2;
inline constexpr int ShopCountCol = 3;
inline constexpr int ShopDoorsCol = 4;
inline constexpr int ShopPartListColCount = 5;

// Gives the grid the part list's shape: columns "Part", "Width", "Length", "Count",
// "Doors" with their widths (and "Material" last when withMaterial), the titles also as
// row-0 texts, one title row, no fixed column, no lines yet, read-only.
void BuildShopPartListGrid(TStringGrid &grid, bool withMaterial = false);
// One line per part, below the title row; the grid gets exactly that many lines. A grid
// of six columns gets each part's material too.
void FillShopPartList(TStringGrid &grid, const std::vector<TShopPart> &parts,
                      std::optional<Units> units);
