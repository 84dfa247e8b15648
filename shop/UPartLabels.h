#pragma once

#include "door/UDoorCalc.h"
#include "platform/UCanvas.h"
#include "platform/UStringGrid.h"
#include "shop/UShopParts.h"

#include <optional>
#include <string>
#include <vector>

// Part labels: one sticky label for every part to cut, so that a few hundred pieces
// come back together as doors. The labels follow the combined part list's sawing order,
// so the sawyer labels each piece as it comes off the saw.

// A sheet of labels. Sizes in inches: the paper, each label, the first label's top-left
// corner on the paper, and the pitch from one label's corner to the next one's.
struct TLabelSheet {
  const char *Name;
  double PaperWidth, PaperHeight;
  int Columns, Rows;
  double LabelWidth, LabelHeight;
  double LeftMargin, TopMargin;
  double HorizontalPitch, VerticalPitch;

  int LabelsPerSheet() const { return Columns * Rows; }
};

// The common US Letter sheet of 30 address labels, 2 5/8 x 1 inch.
inline constexpr TLabelSheet LetterLabelSheet{"Letter", 8.5,    11.0, 3,    10, 2.625,
                                              1.0,      0.1875, 0.5,  2.75, 1.0};
// An A4 sheet of 24 labels, 63.5 x 33.9 mm.
inline constexpr TLabelSheet A4LabelSheet{"A4",        210.0 / 25.4, 297.0 / 25.4, 3,
                                          8,           63.5 / 25.4,  33.9 / 25.4,  6.4 / 25.4,
                                          12.9 / 25.4, 66.0 / 25.4,  33.9 / 25.4};
inline constexpr TLabelSheet LabelSheets[] = {LetterLabelSheet, A4LabelSheet};

// The sheet made for paper of this size (within a tenth of an inch either way round),
// or the Letter sheet.
const TLabelSheet &LabelSheetForPaper(double width, double height);
// The sheet of this name, case ignored ("letter", "a4").
const TLabelSheet *LabelSheetNamed(const std::string &name);

// What one label says.
struct TPartLabel {
  std::string Document; // the door list's name; empty for a list that has none
  int Line = 0;         // the door's line in the door list
  std::string Part;     // "Stile", "Rail", ...
  std::string Size;     // '2 1/4 x 30 1/2', as the cut list writes the sizes
  std::string Style;
  std::string Finish;
  // The number of the piece the cutting plan cuts for it ("B12-3"), so the label goes on
  // the piece the plan shows; empty before the plan has numbered it.
  std::string Piece = {};
  // The part it labels, in the combined part list's form, to find its pieces in a plan.
  TShopPartKind Kind = TShopPartKind::Stile;
  double Width = 0;
  double Length = 0;
  std::string Material = {}; // the part's material; empty for the default stock
};

// The most labels one print makes (a thousand Letter sheets and more); doors that need
// more are refused, with Refusal saying so, rather than drawn for minutes.
constexpr long long MaxPartLabels = 30000;

struct TPartLabelList {
  std::vector<TPartLabel> Labels;
  std::string Errors; // the cut list rebuild's error list; empty when every door succeeded
  std::string Refusal; // why there are no labels although there are parts; empty if none
};

// Works the doors out as the cut list does and gives a label for every piece to cut (a
// part counted 4 gives 4 labels), in the combined part list's order; pieces of the same
// kind and size come door by door. No labels, and a Refusal, beyond MaxPartLabels.
// With materials, each label carries its part's material, as the combined list does.
struct TMaterials;
TPartLabelList MakePartLabels(const TStringGrid &doorListGrid, const std::string &doorStyleFolder,
                              const std::string &finishListFileName, std::optional<Units> units,
                              const std::string &documentName,
                              const TMaterials *materials);

// The texts of one label, line by line: the document and the door's line, the piece
// number (when it has one), the part and its size, the style (with the material after a
// comma, when it has one), the finish.
std::vector<std::string> PartLabelLines(const TPartLabel &label);
// "Door 12", the right end of the first line.
std::string PartLabelDoorText(const TPartLabel &label);

// The text cut short with "..." so that it is no wider than width; empty when not
// even "..." fits. Multi-byte characters are never cut apart.
std::string ShortenedText(TCanvas &canvas, const std::string &text, int width);

// Canvas pixels of a label's rectangle (left, top, right, bottom) on the sheet.
struct TLabelBox {
  int Left, Top, Right, Bottom;
  bool operator==(const TLabelBox &) const = default;
};
TLabelBox LabelBox(const TLabelSheet &sheet, const TPaperPlacement &placement, int index);

// Draws the labels of one sheet (at most LabelsPerSheet, from first) on the canvas.
// outlines draws each label's edge, for a test print on plain paper.
void DrawLabelSheet(TCanvas &canvas, const TLabelSheet &sheet, const TPaperPlacement &placement,
                    const std::vector<TPartLabel> &labels, size_t first, bool outlines = false);

// Prints all labels on a job that has been begun, a sheet per page. False when the job
// could not start a new page or was aborted, or cannot tell where its canvas is on
// the paper (error then says so).
bool PrintPartLabelPages(TPrintJob &job, const TLabelSheet &sheet,
                         const std::vector<TPartLabel> &labels, bool outlines, std::string &error);
