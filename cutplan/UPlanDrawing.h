#pragma once

#include "cutplan/UCutPlan.h"
#include "output/UPrintGrid.h"
#include "platform/UCanvas.h"
#include "platform/UColor.h"

#include <optional>
#include <string>
#include <vector>

// The drawings of a cutting plan, on any canvas: the "Shop Lists" tab, the printer and
// the batch tool's PDF draw them alike. Boards and sheets are drawn to scale with their
// length running across, the parts as outlined rectangles labelled with their kind,
// size and door numbers, the offcuts shaded, and the saw cuts as numbered lines in the
// order they are made. Sizes read in the part list's units.

// A rectangle of device pixels; Right and Bottom lie just outside it, as the canvas's
// Rectangle takes them.
struct TPlanBox {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  int Right() const { return X + Width; }
  int Bottom() const { return Y + Height; }
  bool operator==(const TPlanBox &) const = default;
};

// The colours of the drawings: the stock itself shows only where the trims, kerfs and
// scraps are, an offcut is shaded lighter, the parts are pale, the saw cuts red.
inline constexpr TColor PlanWasteColor = RGBToColor(150, 150, 150);
inline constexpr TColor PlanOffcutColor = RGBToColor(218, 218, 218);
inline constexpr TColor PlanPartColor = RGBToColor(255, 241, 209);
inline constexpr TColor PlanSawCutColor = RGBToColor(204, 0, 0);

// Font sizes in points: a label is tried at the first size and made smaller down to the
// last before it is shortened.
inline constexpr int PlanHeadingFontSize = 12;
inline constexpr int PlanTextFontSize = 10;
inline constexpr int PlanCaptionFontSize = 9;
inline constexpr int PlanLabelFontSizes[] = {8, 7, 6};
inline constexpr int PlanCutNumberFontSize = 8;

// The heading's line when the plan buys no more than the take-off's bound.
inline constexpr const char *FewestPossibleText =
    "The plan buys the fewest possible: no plan can do with fewer boards or sheets.";
// "Scale 1:24": a drawn inch stands for 24.
inline std::string ScaleText(int ratio) { return "Scale 1:" + std::to_string(ratio); }

// Every piece of a plan has a number: "B12-3" is the third piece from the start of board
// 12, "S4-7" the seventh piece of sheet 4 in cutting order; boards and sheets, and the
// pieces on them, counted from 1. For count boards or sheets cut alike from index on:
// "B4-3 to B11-3". index and piece count from 0.
std::string PieceNumber(bool sheet, int index, int piece, int count = 1);
// The numbers of all pieces: each board's, then each sheet's, in the plan's order.
std::vector<std::string> PieceNumbers(const TCutPlan &plan);
// The number each of the plan's boards goes by: its place among the boards bought, from 0,
// the strips ripped from one wide board sharing that board's; and how many pieces of the
// board come before the strip's first (its strips in the plan's order, across the board).
// Without ripped boards: the board's index and 0. So "B3-5" is the fifth piece of the
// third board bought, whether bought at the frame width or ripped.
struct TBoardNumber {
  int Board = 0;
  int FirstPiece = 0;
};
std::vector<TBoardNumber> BoardNumbers(const TCutPlan &plan);
// The strips ripped from one wide board that follow each other from board on, it
// included; 1 for a board bought at the frame width.
int StripsOf(const TCutPlan &plan, int board);
// The width of a ripped wide board left past its last strip, when a strip of the narrowest
// frame width its material has in the plan would fit there (a kerf from the last strip,
// the rip trim, that of the first strip's edge, kept off the far edge): an unused strip,
// drawn and listed as an offcut of the board's length. board is the board's first strip.
struct TRipOffcut {
  double Offset; // across the board
  double Width;
};
std::optional<TRipOffcut> RippedBoardOffcut(const TCutPlan &plan, int board, double kerf);
// Doors a piece table lists before "+n more".
inline constexpr size_t PieceTableDoors = 12;

// What to buy of each stock, one line each: "Buy 5 boards 2 1/4 x 96, waste 8.2 %",
// "Buy 1 sheet 48 x 96, waste 31.4 %"; with materials the material follows the size
// ("Buy 1 sheet 48 x 96 3/4 MDF, waste 31.4 %"). Then what comes from the rack, one line
// per leftover: "Take 2 of leftover L4: 23 1/2 x 47 3/4 3/4 MDF".
std::vector<std::string> CutPlanBuyLines(const TCutPlan &plan, std::optional<Units> units);
// "Board 3: 2 1/4 x 96", "Sheet 1: 48 x 96"; boards and sheets numbered from 1. For
// count alike ones from there on: "Boards 4 to 11: 2 1/4 x 120, 8 alike". A board or
// sheet of a material names it ("Sheet 2: 48 x 96, 3/4 MDF"); a wide board, given by its
// first strip, says what it is ripped into and where ("Board 5: 5 1/2 x 96, ripped into
// 2 1/2 at 1/4 and 2 1/4 at 2 7/8, Cherry 4/4").
std::string BoardCaption(const TCutPlan &plan, int board, std::optional<Units> units,
                         int count = 1);
std::string SheetCaption(const TCutPlan &plan, int sheet, std::optional<Units> units,
                         int count = 1);
// Boards, or sheets, cut alike: the same stock, the same parts at the same places (and
// for sheets the same saw cuts and offcuts).
bool BoardsAlike(const TBoardPlan &a, const TBoardPlan &b);
bool SheetsAlike(const TSheetPlan &a, const TSheetPlan &b);

// The first of the label variants (each a few lines, the most telling first) whose every
// line fits into box at one of PlanLabelFontSizes, drawn centred there; nothing when none
// fits. Gives the lines drawn. The canvas keeps the font size of the label.
std::vector<std::string> DrawFittedLabel(TCanvas &canvas, const TPlanBox &box,
                                         const std::vector<std::vector<std::string>> &variants);

// Board `board` of the plan drawn into box: its length across box's width, its width
// down box's height. stock gives the kerf and the trims.
// Every piece is labelled with its number first (PieceNumber, for count boards alike),
// the number alone on a piece too small for more. A strip ripped from a wide board draws
// the whole wide board (StripsOf): its strips across it at their places, the rips
// numbered before the crosscuts of each strip in turn, as its cut table lists them.
void DrawBoard(TCanvas &canvas, const TCutPlan &plan, int board, const TStock &stock,
               const TPlanBox &box, std::optional<Units> units, int count = 1);
// Sheet `sheet` drawn into box: its length (Y) across box's width, its width (X) down
// box's height, so the grain runs across.
void DrawSheet(TCanvas &canvas, const TCutPlan &plan, int sheet, const TStock &stock,
               const TPlanBox &box, std::optional<Units> units, int count = 1);

// Where each board and sheet goes: its caption's top left corner and its drawing, on
// which page. Boards first, in the plan's order, then sheets, each whole on one page;
// boards or sheets alike that follow each other are drawn once, under one caption. The
// strips of a wide board are one item, its Index their first.
struct TPlanItem {
  bool Sheet = false;
  int Index = 0; // into the plan's Boards or Sheets
  int Count = 1; // boards or sheets alike from Index on, drawn once
  int Page = 0;  // from 0
  int CaptionX = 0;
  int CaptionY = 0;
  TPlanBox Drawing;
  int TableY = 0;       // the top of the table of its pieces, below the drawing
  int TableRows = 0;    // its pieces; the table has a title line above them
  int CutTableX = 0;    // the table of its cuts: from the drawing's left, beside the
  int CutTableY = 0;    // table of its pieces where the width holds both, else below it
  int CutTableRows = 0; // its cuts and their sum; with a title line above
};

// The titles of a piece table: "Piece", "Part", "Size", "Doors".
inline const std::vector<std::string> PieceTableTitles{"Piece", "Part", "Size", "Doors"};
// The table's lines of one drawn item: the piece number, the part's kind, its size
// ("2 1/4 x 11 5/8") and its doors ("#1, 3, 12").
std::vector<std::vector<std::string>> PieceTableLines(const TCutPlan &plan, const TPlanItem &item,
                                                      std::optional<Units> units);

// One saw cut as the saw is set for it: a rip (along a sheet's length) or a crosscut, the
// fence (or stop) that far from the blade, which is the piece cut off on the fence's side,
// and the length of the cut.
struct TCutStep {
  bool Rip;
  double Fence;
  double Length;
};
// A sheet's saw cuts in order. The fence of each is the width (a rip) or length (a
// crosscut) of the near piece of the piece it divides; kerf tells where far pieces begin.
std::vector<TCutStep> SheetCutSteps(const TSheetPlan &sheet, double kerf);
// A board's crosscuts in order: its near end trimmed (a fence of 0) when its first part
// does not start at the end, then one at the far end of each part not at the board's
// end, the stop at the part's length; each cut the board's width.
std::vector<TCutStep> BoardCutSteps(const TBoardPlan &board);
// The same for the plan's board `board`; a wide board (given by its first strip) ripped
// first: its near edge trimmed (a fence of 0) when its first strip does not start at the
// edge, then one rip at the far edge of each strip not at the board's edge, the fence at
// the strip's width, each rip the board's length; then each strip's crosscuts in turn.
std::vector<TCutStep> BoardCutSteps(const TCutPlan &plan, int board);

// The titles of a cut table: "Cut", "Saw", "Fence", "Length of Cut" (the saw's travel,
// not a piece's length).
inline const std::vector<std::string> CutTableTitles{"Cut", "Saw", "Fence", "Length of Cut"};
// The cut table's lines of one drawn item: its cuts ("3", "Rip", "20 1/4", "95 1/2"), then
// the count and the total length of the cuts ("", "10 cuts", "", "426 1/2"). A cut that
// only trims an end or an edge straight has no fence to set: "Trim end" or "Trim edge"
// and "-". None for an item without cuts.
std::vector<std::vector<std::string>> CutTableLines(const TCutPlan &plan, const TPlanItem &item,
                                                    double kerf, std::optional<Units> units);

struct TPlanLayout {
  bool Heading = false;  // the first page begins with the heading
  int HeadingHeight = 0; // its height there
  int PageCount = 1;
  int Height = 0;     // the lowest pixel used on the last page, plus a small margin
  int ScaleRatio = 0; // 1:ScaleRatio when the dots per inch were given; else 0
  // Boards drawn larger than the sheets, when a sheet's height holds the common scale
  // down: 1:BoardScaleRatio; 0 when boards and sheets share ScaleRatio.
  int BoardScaleRatio = 0;
  std::vector<TPlanItem> Items;
};

// Lays the plan out in the given width on pages of pageHeight (0 or less: one endless
// page, as on screen). Boards and sheets share one scale, chosen so the longest spans the
// width and each fits on a page below its caption; with dotsPerInch (above 0) that scale
// is rounded down to a whole ratio 1:ScaleRatio, written in the heading. On such a page,
// when a sheet's height holds that scale below what the boards could take, the boards
// are drawn across the page's width at a ratio of their own (BoardScaleRatio), also
// written in the heading. A board is
// drawn at least one label line high, so its parts can be named. Below each drawing the
// table of its pieces, and beside it (or below, when the width is short) the table of its
// cuts. With heading, the first page begins with "Cutting Plan", the buy
// lines, FewestPossibleText when the plan is, the scale, and one line per part that could
// not be planned.
TPlanLayout LayOutCutPlan(const TCutPlan &plan, TCanvas &canvas, int width, int pageHeight,
                          bool heading, std::optional<Units> units, double dotsPerInch = 0);
// Draws the heading (if the layout has one) and the boards and sheets of page `page`,
// each under its caption; a sheet's caption tells that its grain runs left to right
// when the stock has grain.
void DrawCutPlanPage(TCanvas &canvas, const TCutPlan &plan, const TStock &stock,
                     const TPlanLayout &layout, int page, std::optional<Units> units);

// Prints the plan on a job that has been begun: laid out on the page less the footer's
// band, every page with the footer. False when a new page could not be started or the
// job was aborted on the way.
bool PrintCutPlanPages(TPrintJob &job, const TCutPlan &plan, const TStock &stock,
                       std::optional<Units> units, const std::optional<TPageFooter> &footer);
