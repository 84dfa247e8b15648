#pragma once

#include "shop/UStock.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The materials a shop cuts: the file "Materials.txt" in the data folder. Plain text a
// person can edit: "Key=Value" lines, keys matched ignoring letter case, blank lines and
// lines starting with ";" skipped, and sections opened by "[Material]" and "[Style]"
// lines. Every value has a default. Without the file (or with none of its sections) the
// shop plans with "Stock.txt" alone, exactly as before materials existed.
//
//   Kerf=1/8
//
//   [Material]
//   Name=Hard Maple 4/4
//   Kind=Lumber            ; Lumber (frame parts) or Sheet (panels)
//   Thickness=3/4
//   Lumber=Strips          ; Strips: boards at the frame width; Boards: ripped to width
//   BoardWidth=5 1/2       ; Boards only
//   RipTrim=1/4            ; Boards only: off each long edge before ripping
//   BoardLengths=96,120
//   BoardEndTrim=1/2
//   Price=4.25             ; optional
//   PriceUnit=Board        ; Board or BoardFoot
//   KeepBoardEnds=18       ; optional: board ends this long or longer go on the rack
//
//   [Material]
//   Name=1/4 Maple Ply
//   Kind=Sheet
//   Thickness=1/4
//   SheetSizes=48 x 96; 60 x 120
//   SheetPrices=52.00; 88.00   ; optional, one per size
//   SheetEdgeTrim=1/4
//   SheetGrain=Length      ; Length or None
//   SheetCuts=             ; "Free" (any guillotine plan) or "Strips" (rip, crosscut, trim);
//                          ; empty: as "Stock.txt" says
//   KeepSheetOffcuts=12 x 24   ; optional: offcuts this large (either way round) are kept
//
//   [Style]
//   Name=5 Piece Shaker
//   Frame=Hard Maple 4/4
//   Panel=1/4 Maple Ply
//
// Material names are matched exactly; a style with no "[Style]" section, or with an empty
// Frame or Panel, uses the default stock of "Stock.txt" for it.

// The reader's limits, beside those of "Stock.txt" (MaxStockMeasurement, MaxBoardLengths):
// each material is planned on its own and each sheet size tried, so both are bounded.
constexpr size_t MaxMaterials = 200;
constexpr size_t MaxSheetSizes = 12;
constexpr size_t MaxMaterialsMessages = 100;
// Names of materials (and a style's Frame and Panel) go on every list, plan and label.
constexpr size_t MaxMaterialNameLength = 100;

enum class TMaterialKind { Lumber, Sheet };
enum class TLumberForm { Strips, Boards };
enum class TLumberPriceUnit { Board, BoardFoot };

struct TSheetSize {
  double Width = 48;
  double Length = 96;
  std::optional<double> Price; // per sheet
};

struct TMaterial {
  std::string Name;
  TMaterialKind Kind = TMaterialKind::Lumber;
  double Thickness = 0.75;
  // Lumber.
  TLumberForm Form = TLumberForm::Strips;
  double BoardWidth = 5.5;
  double RipTrim = 0.25;
  std::vector<double> BoardLengths{96, 120};
  double BoardEndTrim = 0.5;
  std::optional<double> Price;
  TLumberPriceUnit PriceUnit = TLumberPriceUnit::Board;
  // Sheet goods.
  std::vector<TSheetSize> SheetSizes{TSheetSize{}};
  double SheetEdgeTrim = 0.25;
  bool SheetGrainAlongLength = true;
  std::string SheetCuts; // "Free", "Strips", or empty: as the default stock cuts
  // The least offcut worth keeping on the rack, as TStock's; the material's own, not the
  // default stock's. None: nothing of it is kept.
  std::optional<std::pair<double, double>> KeepSheetOffcuts = std::nullopt; // sheet goods
  std::optional<double> KeepBoardEnds = std::nullopt;                      // lumber
};

struct TStyleMaterials {
  std::string Style;
  std::string Frame; // empty: the default boards
  std::string Panel; // empty: the default sheets
};

struct TMaterials {
  std::optional<double> Kerf; // none: the kerf of "Stock.txt"
  std::vector<TMaterial> Materials;
  std::vector<TStyleMaterials> Styles;

  // True when the file defines anything; otherwise the shop lists are as without it.
  bool Any() const { return !Materials.empty() || !Styles.empty(); }
  const TMaterial *Find(const std::string &name) const;
  const TStyleMaterials *StyleEntry(const std::string &style) const;
};

// Why a text cannot name a material or a style: "is longer than 100 characters" (counted
// in characters) or "holds a control character" (C0, DEL or C1: they would go raw into the
// lists and cut or garble the printed pages). Nothing when it can.
std::optional<std::string> MaterialNameFault(std::string_view name);

// dataFolder (with or without its "/") + "Materials.txt".
std::string MaterialsFileName(const std::string &dataFolder);

// Reads the file. A missing file gives no materials and no message. Measurements above
// MaxStockMeasurement (named as the limit), lists longer than the limits and materials past
// MaxMaterials are refused as damaged values are; after MaxMaterialsMessages messages one
// more says so. Each value that cannot be used adds one message naming the file, the line
// and the key (a long value quoted in part, control characters as "\x1B"), and keeps its
// default; a second material of a name already given, a style section without a name and
// an unknown key or section are reported the same way and skipped. A name with a
// MaterialNameFault is refused: the material or style section goes, a Frame or Panel is the
// default stock. SheetPrices belong to SheetSizes: sizes that cannot be used (or that list
// one size twice) take their prices along, with one message. Throws EFileError when the
// file is there but cannot be read, or is no regular file ("it is a named pipe, not a file").
TMaterials LoadMaterialsFile(const std::string &fileName, std::vector<std::string> &messages);
TMaterials ParseMaterialsText(const std::string &text, const std::string &fileName,
                              std::vector<std::string> &messages);
// The file's text for these materials, every value written, lines ending in CR LF; it
// reads back to the same materials without a message.
std::string MaterialsText(const TMaterials &materials);
// Writes the file atomically: on failure the old file stays. Throws EFileError.
void SaveMaterialsFile(const std::string &fileName, const TMaterials &materials);

// The order the lists and plans take materials in: the default stock ("") first, then the
// file's materials in its order, then undefined names by name. True when a comes first.
bool MaterialBefore(const TMaterials &materials, const std::string &a, const std::string &b);

// Lumber is what frame parts are cut from, a sheet good what panels are: true when a
// material of this kind fits parts of that kind.
bool MaterialKindFits(TMaterialKind kind, bool frameParts);
// "lumber", "sheet good", as the messages name a kind.
std::string MaterialKindText(TMaterialKind kind);
// "the style "5 Piece Shaker" has the sheet good "1/4 Maple Ply" as its frame material,
// where lumber belongs" (or "the lumber ... as its panel material, where a sheet good
// belongs").
std::string WrongKindStyleText(const std::string &style, const std::string &material,
                               TMaterialKind kind, bool frame);
// The style entries whose Frame names a sheet good or whose Panel names lumber lose that
// material (the default stock is theirs then), with one message per style: a file opened
// for editing offers only materials of the matching kind.
std::vector<std::string> DropWrongKindStyleMaterials(TMaterials &materials);

// The style's frame and panel materials, empty for the default stock.
std::string FrameMaterialOf(const TMaterials &materials, const std::string &style);
std::string PanelMaterialOf(const TMaterials &materials, const std::string &style);

// A style renamed or deleted in the style editor: its entry goes along, or goes.
void RenameStyleMaterials(TMaterials &materials, const std::string &from, const std::string &to);
void DropStyleMaterials(TMaterials &materials, const std::string &style);

// The stock the planners cut a material from: the default stock with the material's
// lengths, trims and first sheet size (sizeIndex picks another), and the shop's kerf.
// An unknown material (nullptr) is the default stock.
TStock StockOfMaterial(const TStock &defaults, const TMaterials &materials,
                       const TMaterial *material, size_t sizeIndex = 0);

// Money is counted in whole cents, so a total is exactly the sum of the lines it totals.
// An amount in dollars to cents, rounded once, half a cent up (away from zero when
// negative): first to the millionth of a dollar, so 26.325 held as 26.32499999... in
// floating point still goes to 26.33. Beyond 9e16 dollars it stays there.
long long MoneyCents(double amount);
// a + b, held at 9e18 either way rather than wrapping around.
long long AddCents(long long a, long long b);
// Cents as the lists write them: two decimals ("12.50", "-3.05").
std::string CentsText(long long cents);
// The cents of a text the lists wrote ("160.09", "$12.5", "-3.05", "7"); nothing for any
// other text, such as one of more than two decimals.
std::optional<long long> CentsOfText(std::string_view text);
// A price as the lists write it: two decimals ("12.50"), half a cent up (MoneyCents).
std::string MoneyText(double value);

// A size as the shop's own files write it: "5 1/2" when it is a whole number of 128ths,
// else in full, so that it reads back as the same number.
std::string StockSizeText(double value);
