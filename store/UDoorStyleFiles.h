#pragma once

#include "store/UNameValueList.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Door styles live one to a file in the style folder. A style's file is named by the
// lower-case hexadecimal MD5 digest of its name + ".list", and holds "Key=Value" lines
// with the style's name last ("DoorStyleName", blanks written as "|SPACE|").
// ".txt" files in the folder are style sources without a name line: each becomes a
// style named after the file at start-up, unless that style's file already exists.
// All folders are given with or without their trailing "/".

constexpr int DoorStyleKeyCount = 17;
// The value keys of a style in the order every writer writes them ("BasicType" ...
// "PricePerDoor"); "DoorStyleName" follows them.
const std::array<const char *, DoorStyleKeyCount> &DoorStyleKeys();

struct TDefaultDoorStyle {
  const char *Name;
  const char *Text; // the 17 value keys as comma text
};
// "5 Piece Shaker", "3 Piece Drawer Front", "Basic panel with solid edging".
const std::array<TDefaultDoorStyle, 3> &DefaultDoorStyles();

// Style folder + the MD5 digest of the name's bytes (exactly as given) + ".list".
std::string DoorStyleFileName(const std::string &doorStyleFolder, const std::string &styleName);
// False when the name holds "=" or "|" (it could not be stored); true otherwise.
bool DoorStyleNameValid(const std::string &styleName);
// Loads the style's file into style when it exists; otherwise style is left as it was,
// so with a new list every key reads as empty. Throws EFileError when it cannot be read.
void LoadDoorStyle(const std::string &doorStyleFolder, const std::string &styleName,
                   TEqualsSignList &style);

// The value keys by name, in the order of DoorStyleKeys().
enum class TDoorStyleKey {
  BasicType,
  WidthModifier,
  HeightModifier,
  TopRailWidth,
  BottomRailWidth,
  TenonLength,
  StileWidth,
  AddedRailsWidth,
  AddedRailsTenonLength,
  AddedStilesWidth,
  AddedStilesTenonLength,
  PanelRelief,
  GrooveDepth,
  GrainDirection,
  Priority,
  DoorPricePerSize,
  PricePerDoor
};

// The value keys of one style read from its file in a single pass, for a door that
// needs them all: each is what LoadDoorStyle followed by TEqualsSignList::Value would
// give (the first line of that name, letter case ignored; empty when there is none or
// the style has no file). The values are views into the file's text held here, so the
// object is neither copied nor moved.
class TDoorStyleValues {
public:
  TDoorStyleValues() = default;
  TDoorStyleValues(const TDoorStyleValues &) = delete;
  TDoorStyleValues &operator=(const TDoorStyleValues &) = delete;

  std::string_view operator[](TDoorStyleKey key) const { return FValues[static_cast<size_t>(key)]; }
  // Replaces the values by those of the style's file; all empty when it has none. A
  // style renamed since (store/UStyleRenames) is read under its new name.
  // Throws EFileError when the file is there but cannot be read.
  void Load(const std::string &doorStyleFolder, const std::string &styleName);

private:
  std::string FText;
  std::array<std::string_view, DoorStyleKeyCount> FValues{};
};

// Appends the names (without folder) of the folder's files matching mask ("*" and "?"
// wildcards, e.g. "*.list"), sorted by name. A missing folder adds nothing.
void FindFiles(const std::string &folder, const std::string &mask, std::vector<std::string> &names);

// First run: when the style folder is missing, creates it with the three default
// ".txt" sources and writes the first-run settings file (replacing one that is there).
// Does nothing when the folder exists. Throws EFileError when a file cannot be written.
void CreateDefaultFiles(const std::string &doorStyleFolder, const std::string &settingsFileName);
// Turns every ".txt" source whose style has no file yet into that style's file; an
// existing style file is never overwritten. Throws EFileError on a read or write failure.
void ImportDoorStyleTextFiles(const std::string &doorStyleFolder);

// The "DoorStyleName" of every style file, in file-name order, "|SPACE|" read as a
// blank; neither sorted nor freed of duplicates. A file without the line gives "".
std::vector<std::string> DoorStyleNames(const std::string &doorStyleFolder);

// The pick lists of the door list grid.
struct TDoorListCombos {
  std::vector<std::string> DoorTypes; // "Door Type": the style names
  std::vector<std::string> AddRails;  // "Add Rails": "", "1" ... "10"
  std::vector<std::string> AddStiles; // "Add Stiles": the same
  // "Finish Type": an empty entry, which takes a finish off a door, then the finish
  // names in file order; no value when the finish list file does not exist, and the
  // column then keeps the pick list it had.
  std::optional<std::vector<std::string>> FinishTypes;
};
TDoorListCombos LoadDoorListCombos(const std::string &doorStyleFolder,
                                   const std::string &finishListFileName);
