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

// Width and Length are the sizes as the cut list lists them (its fraction or decimal
// text read as a number), so what is listed is what is planned. Panels and glass keep
// the cut list's grain order: Length is the second size listed, the panel's height for
// vertical grain and its width for horizontal grain, so it always runs along the grain.
// Doors: the door list line numbers of the doors the part belongs to, ascending, each once.
struct TShopPart {
  TShopPartKind Kind;
  double Width;
  double Length;
  int Count;
  std::vector<int> Doors;
};

// "Stile", "Rail", "Added Rail", "Added Stile", "Panel", "Glass"; the reader matches exactly.
std::string_view ShopPartKindText(TShopPartKind kind);
std::optional<TShopPartKind> ShopPartKindFromText(std::string_view text);
// Stile, Rail, Added Rail, Added Stile: the parts cut from boards.
bool IsFramePart(TShopPartKind kind);

// The sawing order: frame parts first, by width descending, then length descending, then
// kind in the order of TShopPartKind; then panels by width, then length, descending; then
// glass the same way.
bool SawsBefore(const TShopPart &a, const TShopPart &b);

// A size written as the cut list writes it: with Decimal units the general form, with
// Fractions (or no units, when the calculator works in fractions) a fraction down to the
// smallest fraction or three decimals. trimmed: cut to at most three decimals without
// trailing zeros, as lengths and panel sizes are; frame widths are not trimmed.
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
  // count or a count of 0 or less add nothing. Gives false, and adds nothing, when a size
  // or count of the record cannot be read as a number.
  bool AddDoor(int row, const DoorParts &parts, const std::string &glassCell);
  // The merged parts in sawing order.
  std::vector<TShopPart> Parts() const;

private:
  // Ordered as SawsBefore orders the parts, so merging also sorts.
  struct TKey {
    TShopPartKind Kind;
    double Width;
    double Length;
    bool operator<(const TKey &other) const;
  };
  std::map<TKey, TShopPart> FParts;
};

struct TShopPartList {
  std::vector<TShopPart> Parts; // in sawing order
  std::string Errors;           // the error list of the cut list rebuild; empty when none failed
  int DoorsLeftOut = 0;         // complete door list lines whose door failed
};

// Rebuilds the cut list and the door lines of the price list exactly as
// CalculateDoorCutList does, and the combined list from the same doors in the same pass.
TShopPartList CalculateShopPartList(const TStringGrid &doorListGrid, TStringGrid &cutListGrid,
                                    TStringGrid &priceListGrid, const std::string &doorStyleFolder,
                                    const std::string &finishListFileName,
                                    std::optional<Units> units);
// The same for a caller that has no cut list and price list of its own.
TShopPartList CalculateShopPartList(const TStringGrid &doorListGrid,
                                    const std::string &doorStyleFolder,
                                    const std::string &finishListFileName,
                                    std::optional<Units> units);

// Columns of the combined part list's grid: no numbering column.
inline constexpr int ShopPartCol = 0;
inline constexpr int ShopWidthCol = 1;
inline constexpr int ShopLengthCol = 2;
inline constexpr int ShopCountCol = 3;
inline constexpr int ShopDoorsCol = 4;
inline constexpr int ShopPartListColCount = 5;

// Gives the grid the part list's shape: columns "Part", "Width", "Length", "Count",
// "Doors" with their widths, the titles also as row-0 texts, one title row, no fixed
// column, no lines yet, read-only.
void BuildShopPartListGrid(TStringGrid &grid);
// One line per part, below the title row; the grid gets exactly that many lines.
void FillShopPartList(TStringGrid &grid, const std::vector<TShopPart> &parts,
                      std::optional<Units> units);
