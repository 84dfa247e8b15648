#pragma once

#include "shop/UStock.h"

#include <optional>
#include <string>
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

// dataFolder (with or without its "/") + "Materials.txt".
std::string MaterialsFileName(const std::string &dataFolder);

// Reads the file. A missing file gives no materials and no message. Measurements above
// MaxStockMeasurement, lists longer than the limits and materials past MaxMaterials are
// refused as damaged values are; after MaxMaterialsMessages messages one more says so. Each value
// that cannot be used adds one message naming the file, the line and the key, and keeps its
// default; a second material of a name already given, a style section without a name and
// an unknown key or section are reported the same way and skipped. Throws EFileError only
// when the file is there but cannot be read.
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

// A price as the lists write it: two decimals ("12.50").
std::string MoneyText(double value);

// A size as the shop's own files write it: "5 1/2" when it is a whole number of 128ths,
// else in full, so that it reads back as the same number.
std::string StockSizeText(double value);
