#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The stock a shop buys: the file "Stock.txt" in the data folder, "Key=Value" lines as in
// "Settings.txt", keys matched ignoring letter case, values measurement texts (fractions
// allowed). Every value has a default, used when the file or its value is missing or
// damaged; the shop lists never stop for it.

// The reader's limits: no measurement above MaxStockMeasurement (in either units: 100 m
// of millimetres, far more in inches), no more than MaxBoardLengths board lengths. A
// value beyond them is refused as a damaged one is; the planners refuse such stock too.
constexpr double MaxStockMeasurement = 100000;
constexpr size_t MaxBoardLengths = 100;

// How sheets are cut: Free, any guillotine plan (a panel saw); Strips, ripped along their
// length into strips first, the strips crosscut, the pieces trimmed to width: at most
// three stages, as a table saw or a track saw cuts them.
enum class TSheetCuts { Free, Strips };

struct TStock {
  double Kerf = 0.125;                       // the saw's cut, lost at every cut
  std::vector<double> BoardLengths{96, 120}; // the board lengths on sale, as listed
  double BoardEndTrim = 0.5;                 // cut off each end of a board before use
  double SheetWidth = 48;
  double SheetLength = 96;
  double SheetEdgeTrim = 0.25;       // cut off each edge of a sheet before use
  bool SheetGrainAlongLength = true; // "SheetGrain=Length"; false for "None"
  TSheetCuts SheetCuts = TSheetCuts::Free; // "SheetCuts=Free" or "Strips"
  // The least offcut worth keeping on the rack: a sheet offcut of at least this size either
  // way round ("KeepSheetOffcuts=12 x 24"), a board end at least this long
  // ("KeepBoardEnds=18"). None: nothing is kept.
  std::optional<std::pair<double, double>> KeepSheetOffcuts = std::nullopt;
  std::optional<double> KeepBoardEnds = std::nullopt;

  // What is left of a board of the given length, and of a sheet, once trimmed; 0 or less
  // when the trims take it all.
  double UsableBoardLength(double boardLength) const { return boardLength - 2 * BoardEndTrim; }
  double UsableSheetWidth() const { return SheetWidth - 2 * SheetEdgeTrim; }
  double UsableSheetLength() const { return SheetLength - 2 * SheetEdgeTrim; }
};

// The data folder's stock file: dataFolder (with or without its "/") + "Stock.txt".
std::string StockFileName(const std::string &dataFolder);

// The default file's text, every line followed by CR LF:
// Kerf=1/8, BoardLengths=96,120, BoardEndTrim=1/2, SheetWidth=48, SheetLength=96,
// SheetEdgeTrim=1/4, SheetGrain=Length, SheetCuts=Free.
std::string DefaultStockText();

// Writes the default file, replacing one that is there. Throws EFileError naming the
// file when it cannot be written.
void MakeDefaultStockFile(const std::string &fileName);
// Writes the default file only when there is none; true when it wrote one.
bool CreateStockFileIfMissing(const std::string &fileName);

// Reads the stock file. Each key that is missing or whose value cannot be used adds one
// message naming the file and the key, and that key keeps its default; a missing file
// adds one message and gives every default. Lengths, widths and BoardLengths' items
// must be above 0, the kerf and the trims 0 or more, none above MaxStockMeasurement, and
// BoardLengths at most MaxBoardLengths items; SheetGrain is "Length" or "None";
// SheetCuts is "Free" or "Strips", and only a damaged value of it has a message: files
// written before it was a key lack it and plan as before. KeepSheetOffcuts ("12 x 24") and
// KeepBoardEnds ("18") are optional the same way: a damaged value is said and nothing kept.
// Throws EFileError only when the file is there but cannot be read.
TStock LoadStockFile(const std::string &fileName, std::vector<std::string> &messages);
// The same for the file's text, split into lines as the file is; fileName names the
// file in the messages.
TStock ParseStockText(const std::string &text, const std::string &fileName,
                      std::vector<std::string> &messages);

// "12 x 24" (or "12x24", "12 X 24"): two measurements above 0 and within
// MaxStockMeasurement; nothing when the text is not such a size.
std::optional<std::pair<double, double>> ReadStockSize(const std::string &text);
