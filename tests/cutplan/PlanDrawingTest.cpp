#include "cutplan/UCutPlanLists.h"
#include "cutplan/UPlanDrawing.h"

#include "tests/support/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

TShopPart Part(TShopPartKind kind, double width, double length, int count, std::vector<int> doors) {
  return TShopPart{kind, width, length, count, std::move(doors)};
}

// Two stiles and two rails on one 96 board (kerf 1/8, end trims 1/2), two panels on a
// 48 x 96 sheet (edge trims 1/4) cut off by a first cut across, then apart.
TCutPlan SmallPlan() {
  TCutPlan plan;
  plan.Parts = {Part(TShopPartKind::Stile, 2.25, 30, 2, {1, 3}),
                Part(TShopPartKind::Rail, 2.25, 16.5, 2, {1}),
                Part(TShopPartKind::Panel, 12, 26, 2, {1, 3})};
  plan.Boards.push_back(
      TBoardPlan{2.25, 96, {{0, 0.5, 30}, {0, 30.625, 30}, {1, 60.75, 16.5}, {1, 77.375, 16.5}}});
  TSheetPlan sheet;
  sheet.Width = 48;
  sheet.Length = 96;
  sheet.Cuts = {{2, {0.25, 0.25, 12, 26}}, {2, {12.375, 0.25, 12, 26}}};
  sheet.SawCuts = {{true, 26.25, 0, 48}, {false, 12.25, 0, 26.25}, {false, 24.375, 0, 26.25}};
  sheet.Offcuts = {{0.25, 26.375, 47.5, 69.375}, {24.5, 0.25, 23.25, 26}};
  plan.Sheets.push_back(sheet);
  plan.Needs = {{false, 2.25, 96, 1, 14.2}, {true, 48, 96, 1, 86.46}};
  return plan;
}

struct TBox {
  int X1, Y1, X2, Y2;
  bool Inside(const TBox &outer) const {
    return X1 >= outer.X1 && Y1 >= outer.Y1 && X2 <= outer.X2 && Y2 <= outer.Y2;
  }
};

// "rect 1,2-3,4" and "line 1,2-3,4": the two corners.
TBox ShapeBox(const std::string &op) {
  TBox box{};
  const size_t space = op.find(' ');
  std::sscanf(op.c_str() + space + 1, "%d,%d-%d,%d", &box.X1, &box.Y1, &box.X2, &box.Y2);
  return box;
}

std::string RectText(const TPlanBox &box) {
  return "rect " + std::to_string(box.X) + "," + std::to_string(box.Y) + "-" +
         std::to_string(box.Right()) + "," + std::to_string(box.Bottom());
}

// What a drawing holds, read back from the recorded calls.
struct TDrawn {
  int Stocks = 0, Parts = 0, Offcuts = 0, CutLines = 0;
  Texts Labels;   // part and offcut labels, cut numbers
  Texts Captions; // "Board 1: ...", "Sheet 1: ..."
  Texts Others;   // headings and footers
  std::vector<std::string> Faults;
};

// Walks the calls of one page: every piece and line must lie inside the board or sheet
// drawn last (one of stockRects), and every text of a drawing inside the rectangle drawn
// just before it, measured as the recording canvas measures text; nothing leaves the
// area of width x height.
TDrawn ReadDrawing(const Texts &ops, const std::set<std::string> &stockRects, int width,
                   int height) {
  TDrawn drawn;
  const TBox area{0, 0, width, height};
  std::optional<TBox> stock, last;
  int font = 10;
  TColor brush = clWhite;
  for (const std::string &op : ops) {
    if (op.rfind("font ", 0) == 0) {
      font = std::stoi(op.substr(5));
    } else if (op.rfind("brush ", 0) == 0) {
      brush = std::stoi(op.substr(6));
    } else if (op.rfind("rect ", 0) == 0 || op.rfind("line ", 0) == 0) {
      const TBox box = ShapeBox(op);
      if (!box.Inside(area))
        drawn.Faults.push_back(op + " leaves the area");
      if (op[0] == 'r' && stockRects.count(op)) {
        stock = last = box;
        ++drawn.Stocks;
        continue;
      }
      if (!stock || !box.Inside(*stock))
        drawn.Faults.push_back(op + " lies outside its board or sheet");
      if (op[0] == 'l') {
        ++drawn.CutLines;
        continue;
      }
      last = box;
      drawn.Parts += brush == PlanPartColor;
      drawn.Offcuts += brush == PlanOffcutColor;
    } else if (op.rfind("text ", 0) == 0) {
      int x = 0, y = 0;
      std::sscanf(op.c_str() + 5, "%d,%d", &x, &y);
      const std::string text = op.substr(op.find('"') + 1, op.size() - op.find('"') - 2);
      const int perChar = std::max(1, 6 * font / 10);
      const TBox box{x, y, x + perChar * static_cast<int>(text.size()), y + 2 * font};
      if (!box.Inside(area))
        drawn.Faults.push_back(op + " leaves the area");
      if (text.rfind("Board", 0) == 0 || text.rfind("Sheet", 0) == 0) {
        drawn.Captions.push_back(text);
        stock.reset();
      } else if (text == "Piece") { // the piece table below a drawing
        drawn.Others.push_back(text);
        stock.reset();
      } else if (stock) {
        drawn.Labels.push_back(text);
        if (!box.Inside(*last))
          drawn.Faults.push_back(op + " runs outside its piece");
      } else {
        drawn.Others.push_back(text);
      }
    }
  }
  return drawn;
}

bool Has(const Texts &texts, const std::string &text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace

// 96 long in 960 pixels: ten to the inch, so every edge can be checked by hand.
TEST(PlanDrawing, ABoardIsDrawnToScaleWithItsCutsInOrder) {
  const TCutPlan plan = SmallPlan();
  TRecordingCanvas canvas(1000, 100);
  DrawBoard(canvas, plan, 0, TStock{}, TPlanBox{0, 10, 960, 40}, Units::Fractions);
  const Texts shapes = canvas.Shapes();
  const Texts expected = {"rect 0,10-960,50",   // the board
                          "rect 940,10-955,50", // offcut: 93.875 + 1/8 to 96 - 1/2
                          "rect 5,10-305,50", "rect 306,10-606,50", "rect 608,10-773,50",
                          "rect 774,10-939,50",
                          // Saw cuts mid-kerf: the end trim, then past each part.
                          "line 4,10-4,49", "line 306,10-306,49", "line 607,10-607,49",
                          "line 773,10-773,49", "line 939,10-939,49"};
  for (const std::string &shape : expected)
    EXPECT_TRUE(Has(shapes, shape)) << shape;

  const TDrawn drawn = ReadDrawing(canvas.Ops, {"rect 0,10-960,50"}, 1000, 100);
  EXPECT_TRUE(drawn.Faults.empty()) << drawn.Faults.front();
  EXPECT_EQ(drawn.Parts, 4);
  EXPECT_EQ(drawn.Offcuts, 1);
  EXPECT_EQ(drawn.CutLines, 5);
  EXPECT_TRUE(Has(drawn.Labels, "B1-1 Stile 2 1/4 x 30 #1, 3"))
      << ::testing::PrintToString(drawn.Labels);
  EXPECT_TRUE(Has(drawn.Labels, "B1-4 Rail 2 1/4 x 16 1/2 #1"))
      << ::testing::PrintToString(drawn.Labels);
  // The offcut is 15 pixels: too narrow for its label.
  for (const char *number : {"1", "2", "3", "4", "5"})
    EXPECT_TRUE(Has(drawn.Labels, number)) << number;
}

// At a quarter of the scale the board's labels shorten: the width, the board's own,
// goes first, then the kind and the doors; a piece too small for more shows its number
// alone; nothing leaves its part.
TEST(PlanDrawing, OnASmallBoardLabelsKeepTheKindAndLength) {
  const TCutPlan plan = SmallPlan();
  TRecordingCanvas canvas(300, 40);
  DrawBoard(canvas, plan, 0, TStock{}, TPlanBox{0, 0, 240, 20}, Units::Fractions);
  const TDrawn drawn = ReadDrawing(canvas.Ops, {"rect 0,0-240,20"}, 300, 40);
  EXPECT_TRUE(drawn.Faults.empty()) << drawn.Faults.front();
  EXPECT_EQ(drawn.Parts, 4);
  EXPECT_TRUE(Has(drawn.Labels, "B1-2 Stile 30 #1, 3")) << ::testing::PrintToString(drawn.Labels);
  EXPECT_TRUE(Has(drawn.Labels, "B1-3")) << ::testing::PrintToString(drawn.Labels);
}

TEST(PlanDrawing, ASheetShowsItsPartsOffcutsAndNumberedCuts) {
  const TCutPlan plan = SmallPlan();
  TRecordingCanvas canvas(1000, 500);
  // The length across: 96 in 960 pixels, the width 48 in 480.
  DrawSheet(canvas, plan, 0, TStock{}, TPlanBox{0, 0, 960, 480}, Units::Fractions);
  const Texts shapes = canvas.Shapes();
  for (const char *shape : {"rect 0,0-960,480", "rect 3,3-263,123", "rect 3,124-263,244",
                            "line 263,0-263,479", "line 0,123-262,123"})
    EXPECT_TRUE(Has(shapes, shape)) << shape;
  const TDrawn drawn = ReadDrawing(canvas.Ops, {"rect 0,0-960,480"}, 1000, 500);
  EXPECT_TRUE(drawn.Faults.empty()) << drawn.Faults.front();
  EXPECT_EQ(drawn.Parts, 2);
  EXPECT_EQ(drawn.Offcuts, 2);
  EXPECT_EQ(drawn.CutLines, 3);
  EXPECT_TRUE(Has(drawn.Labels, "S1-2 Panel 12 x 26 #1, 3"))
      << ::testing::PrintToString(drawn.Labels);
  EXPECT_TRUE(Has(drawn.Labels, "Offcut 47 1/2 x 69 3/8"))
      << ::testing::PrintToString(drawn.Labels);
  for (const char *number : {"1", "2", "3"})
    EXPECT_TRUE(Has(drawn.Labels, number)) << number;
}

// A label too long for its piece is set smaller, then broken into lines, then shortened,
// and left out when nothing fits; whatever is drawn lies inside the box.
TEST(PlanDrawing, LabelsAreFittedOrShortenedToStayInsideTheirPiece) {
  const std::vector<Texts> variants = {
      {"Stile 2 1/4 x 30 #1, 3"}, {"Stile 2 1/4 x 30", "#1, 3"}, {"30"}};
  struct Case {
    int Width, Height;
    Texts Drawn;
    int FontSize;
  };
  // The recording canvas: 4 pixels a character at 8 and 7 points, 3 at 6; lines 2 x size.
  const Case cases[] = {{100, 20, {"Stile 2 1/4 x 30 #1, 3"}, 8},
                        {80, 20, {"Stile 2 1/4 x 30 #1, 3"}, 6},
                        {60, 40, {"Stile 2 1/4 x 30", "#1, 3"}, 6},
                        {60, 20, {"30"}, 8},
                        {30, 12, {"30"}, 6},
                        {30, 10, {}, 0},
                        {0, 0, {}, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
    TRecordingCanvas canvas(200, 200);
    canvas.Rectangle(10, 10, 10 + c.Width, 10 + c.Height);
    EXPECT_EQ(DrawFittedLabel(canvas, TPlanBox{10, 10, c.Width, c.Height}, variants), c.Drawn);
    if (!c.Drawn.empty()) {
      EXPECT_EQ(canvas.FontSize(), c.FontSize);
    }
    // The box is the last rectangle drawn: every line of the label lies inside it.
    canvas.Ops.insert(canvas.Ops.begin(), "rect 0,0-200,200");
    const TDrawn drawn = ReadDrawing(canvas.Ops, {"rect 0,0-200,200"}, 200, 200);
    EXPECT_TRUE(drawn.Faults.empty()) << drawn.Faults.front();
    EXPECT_EQ(drawn.Labels, c.Drawn);
  }
}

TEST(PlanDrawing, BuyLinesTellHowManyAndTheWaste) {
  TCutPlan plan = SmallPlan();
  plan.Needs.push_back({false, 1.5, 120, 3, 7.26});
  EXPECT_EQ(CutPlanBuyLines(plan, Units::Fractions),
            (Texts{"Buy 1 board 2 1/4 x 96, waste 14.2 %", "Buy 1 sheet 48 x 96, waste 86.5 %",
                   "Buy 3 boards 1 1/2 x 120, waste 7.3 %"}));
  EXPECT_EQ(CutPlanBuyLines(plan, Units::Decimal)[0], "Buy 1 board 2.25 x 96, waste 14.2 %");
  EXPECT_EQ(BoardCaption(plan, 0, Units::Fractions), "Board 1: 2 1/4 x 96");
  EXPECT_EQ(SheetCaption(plan, 0, Units::Decimal), "Sheet 1: 48 x 96");

  // A material's long name is shortened, the size and the waste kept on the page.
  std::string name(80, 'M');
  for (int i = 0; i < 20; ++i)
    name += "\xE6\xBC\xA2"; // 100 characters, the longest a name may be
  for (TStockNeed &need : plan.Needs)
    need.Material = name;
  plan.Boards[0].Material = plan.Sheets[0].Material = name;
  const std::string shown = std::string(29, 'M') + "...";
  EXPECT_EQ(CutPlanBuyLines(plan, Units::Fractions)[0],
            "Buy 1 board 2 1/4 x 96 " + shown + ", waste 14.2 %");
  EXPECT_EQ(BoardCaption(plan, 0, Units::Fractions), "Board 1: 2 1/4 x 96, " + shown);
  EXPECT_EQ(SheetCaption(plan, 0, Units::Fractions), "Sheet 1: 48 x 96, " + shown);
  // A name of 32 characters is shown whole.
  plan.Sheets[0].Material = std::string(32, 'M');
  EXPECT_EQ(SheetCaption(plan, 0, Units::Fractions), "Sheet 1: 48 x 96, " + std::string(32, 'M'));
}

// Boards cut alike one after the other are drawn once under one caption; one part
// moved makes a board of its own.
TEST(PlanDrawing, BoardsCutAlikeAreDrawnOnce) {
  TCutPlan plan = SmallPlan();
  plan.Boards.resize(4, plan.Boards[0]);
  plan.Boards[3].Cuts[2].Position += 0.125;
  plan.Sheets.push_back(plan.Sheets[0]);
  TRecordingCanvas canvas(1000, 1000);
  const TPlanLayout layout = LayOutCutPlan(plan, canvas, 1000, 0, false, Units::Fractions);
  ASSERT_EQ(layout.Items.size(), 3u);
  EXPECT_EQ(layout.Items[0].Count, 3);
  EXPECT_EQ(layout.Items[1].Index, 3);
  EXPECT_EQ(layout.Items[1].Count, 1);
  EXPECT_EQ(layout.Items[2].Count, 2);
  canvas.Ops.clear();
  DrawCutPlanPage(canvas, plan, TStock{}, layout, 0, Units::Fractions);
  const TDrawn drawn =
      ReadDrawing(canvas.Ops,
                  {RectText(layout.Items[0].Drawing), RectText(layout.Items[1].Drawing),
                   RectText(layout.Items[2].Drawing)},
                  1000, layout.Height);
  EXPECT_EQ(drawn.Captions, (Texts{"Boards 1 to 3: 2 1/4 x 96, 3 alike", "Board 4: 2 1/4 x 96",
                                   "Sheets 1 to 2: 48 x 96, 2 alike, grain left to right"}));
  EXPECT_EQ(drawn.Parts, 10);

  // Stock without grain: the parts may turn, and the caption says nothing of grain.
  TStock grainless;
  grainless.SheetGrainAlongLength = false;
  canvas.Ops.clear();
  DrawCutPlanPage(canvas, plan, grainless, layout, 0, Units::Fractions);
  EXPECT_TRUE(Has(canvas.Ops, "text " + std::to_string(layout.Items[2].CaptionX) + "," +
                                  std::to_string(layout.Items[2].CaptionY) +
                                  " \"Sheets 1 to 2: 48 x 96, 2 alike\""));
}

// A real job's plan on small pages: every board and sheet whole on one page, below the
// heading on the first, every part drawn inside its stock and labelled inside itself,
// every offcut shaded, each page footed.
TEST(PlanDrawing, PagesHoldWholeBoardsAndSheetsAndEveryPart) {
  std::vector<TShopPart> parts;
  for (int i = 0; i < 12; ++i) {
    const double width = i % 3 == 0 ? 3 : 2.25;
    parts.push_back(Part(TShopPartKind::Stile, width, 20 + 3.5 * i, 2 + i % 3, {i + 1}));
    parts.push_back(Part(TShopPartKind::Rail, width, 9 + 1.25 * i, 2, {i + 1, i + 2}));
    parts.push_back(Part(TShopPartKind::Panel, 6 + 1.5 * i, 14 + 2 * i, 1 + i % 2, {i + 1}));
  }
  parts.push_back(Part(TShopPartKind::Stile, 2.25, 200, 1, {40})); // on no board
  std::sort(parts.begin(), parts.end(), SawsBefore);
  const TStock stock;
  const TCutPlan plan = MakeCutPlan(parts, stock);
  ASSERT_EQ(ValidateCutPlan(plan, stock), Texts{});
  ASSERT_GT(plan.Boards.size(), 3u);
  ASSERT_GT(plan.Sheets.size(), 1u);
  const int width = 600, height = 700;
  TRecordingPrintJob job(width, height);
  ASSERT_TRUE(job.BeginDoc("Plan"));
  ASSERT_TRUE(PrintCutPlanPages(job, plan, stock, Units::Fractions,
                                TPageFooter{"Smith Kitchen - Cutting Plans", "Dec 16, 2026"}));
  const int band = 2 * 2 * PageFooterFontSize;
  TRecordingCanvas measure(width, height);
  const TPlanLayout layout =
      LayOutCutPlan(plan, measure, width, height - band, true, Units::Fractions);
  ASSERT_GT(layout.PageCount, 1);
  // Every board and sheet once, in order, those alike drawn once.
  int partCount = 0, offcutCount = 0;
  size_t boards = 0, sheets = 0;
  for (const TPlanItem &item : layout.Items) {
    if (item.Sheet) {
      EXPECT_EQ(item.Index, static_cast<int>(sheets));
      sheets += static_cast<size_t>(item.Count);
      const TSheetPlan &sheet = plan.Sheets[static_cast<size_t>(item.Index)];
      partCount += static_cast<int>(sheet.Cuts.size());
      offcutCount += static_cast<int>(sheet.Offcuts.size());
    } else {
      EXPECT_EQ(boards + sheets, static_cast<size_t>(item.Index));
      boards += static_cast<size_t>(item.Count);
      partCount += static_cast<int>(plan.Boards[static_cast<size_t>(item.Index)].Cuts.size());
    }
  }
  EXPECT_EQ(boards, plan.Boards.size());
  EXPECT_EQ(sheets, plan.Sheets.size());

  // The recorded calls, page by page.
  std::vector<Texts> pages(1);
  for (const std::string &op : job.Recording().Ops) {
    if (op == "page")
      pages.emplace_back();
    else
      pages.back().push_back(op);
  }
  ASSERT_EQ(static_cast<int>(pages.size()), layout.PageCount);
  int parts_ = 0, offcuts = 0, stocks = 0;
  for (int p = 0; p < layout.PageCount; ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    std::set<std::string> stockRects;
    for (const TPlanItem &item : layout.Items)
      if (item.Page == p)
        stockRects.insert(RectText(item.Drawing));
    // The drawings keep above the footer's band.
    Texts drawing = pages[static_cast<size_t>(p)];
    const Texts footer(drawing.end() - 5, drawing.end());
    drawing.erase(drawing.end() - 5, drawing.end());
    const TDrawn drawn = ReadDrawing(drawing, stockRects, width, height - band);
    EXPECT_TRUE(drawn.Faults.empty()) << drawn.Faults.front();
    EXPECT_EQ(drawn.Stocks, static_cast<int>(stockRects.size()));
    EXPECT_EQ(drawn.Captions.size(), stockRects.size());
    parts_ += drawn.Parts;
    offcuts += drawn.Offcuts;
    stocks += drawn.Stocks;
    EXPECT_EQ(footer.back().find("Page " + std::to_string(p + 1) + " of " +
                                 std::to_string(layout.PageCount)),
              footer.back().find('"') + 1);
    if (p == 0) {
      ASSERT_GE(drawn.Others.size(), 2u);
      EXPECT_EQ(drawn.Others[0], "Cutting Plan");
      EXPECT_EQ(Texts(drawn.Others.begin() + 1, drawn.Others.begin() + 1 + plan.Needs.size()),
                CutPlanBuyLines(plan, Units::Fractions));
      EXPECT_TRUE(Has(drawn.Others, "Not planned: Stile 2 1/4 x 200: no board long enough"));
    }
  }
  EXPECT_EQ(stocks, static_cast<int>(layout.Items.size()));
  EXPECT_EQ(parts_, partCount);
  // Every sheet offcut, and the ends left on boards.
  EXPECT_GE(offcuts, offcutCount);
}

// A wide board is drawn once with its strips across it at their places, its pieces and
// cuts numbered as one board: the rips first, then each strip's crosscuts. The lists and
// labels number it alike, and the board after it goes on from there.
TEST(PlanDrawing, AWideBoardIsDrawnWithItsStrips) {
  // Two strips of a 5 1/2 x 96 board: 2 1/2 at 1/4 (two 30 stiles), 2 1/4 at 2 7/8 (a 40
  // rail); then a board bought at 2 1/4.
  TCutPlan plan;
  plan.Parts = {Part(TShopPartKind::Stile, 2.5, 30, 2, {1}),
                Part(TShopPartKind::Rail, 2.25, 40, 1, {2}),
                Part(TShopPartKind::Stile, 2.25, 20, 1, {3})};
  plan.Parts[0].Material = plan.Parts[1].Material = "Cherry";
  plan.Boards = {TBoardPlan{2.5, 96, {{0, 0.5, 30}, {0, 30.625, 30}}, "Cherry", 0, 5.5, 0.25},
                 TBoardPlan{2.25, 96, {{1, 0.5, 40}}, "Cherry", 0, 5.5, 2.875},
                 TBoardPlan{2.25, 96, {{2, 0.5, 20}}}};
  plan.Needs = {{false, 5.5, 96, 1, 0, "Cherry"}, {false, 2.25, 96, 1, 0}};
  EXPECT_EQ(PieceNumbers(plan), (Texts{"B1-1", "B1-2", "B1-3", "B2-1"}));
  Texts listed;
  for (const Texts &line : BoardListLines(plan, Units::Fractions))
    listed.push_back(line[0]);
  EXPECT_EQ(listed, (Texts{"1", "1", "1", "2"}));
  std::vector<TPartLabel> labels(3);
  for (size_t i = 0; i < labels.size(); ++i) {
    labels[i].Kind = plan.Parts[i].Kind;
    labels[i].Width = plan.Parts[i].Width;
    labels[i].Length = plan.Parts[i].Length;
    labels[i].Material = plan.Parts[i].Material;
  }
  NumberPartLabels(labels, plan);
  EXPECT_EQ(labels[1].Piece, "B1-3");
  EXPECT_EQ(labels[2].Piece, "B2-1");

  // Ten pixels to the inch both ways.
  TRecordingCanvas canvas(1000, 100);
  DrawBoard(canvas, plan, 0, TStock{}, TPlanBox{0, 10, 960, 55}, Units::Fractions);
  const Texts shapes = canvas.Shapes();
  const Texts expected = {
      "rect 0,10-960,65", // the wide board
                          // Its strips' pieces: 1/4 to 2 3/4 and 2 7/8 to 5 1/8 down.
      "rect 5,13-305,38", "rect 306,13-606,38", "rect 5,39-405,61",
      // Rips mid-kerf: the edge trim, then past each strip.
      "line 0,12-959,12", "line 0,38-959,38", "line 0,62-959,62",
      // Crosscuts within each strip.
      "line 4,13-4,37", "line 306,13-306,37", "line 4,39-4,60", "line 406,39-406,60"};
  for (const std::string &shape : expected)
    EXPECT_TRUE(Has(shapes, shape)) << shape << "\n" << ::testing::PrintToString(shapes);
  const TDrawn drawn = ReadDrawing(canvas.Ops, {"rect 0,10-960,65"}, 1000, 100);
  EXPECT_TRUE(drawn.Faults.empty()) << drawn.Faults.front();
  EXPECT_EQ(drawn.Parts, 3);
  for (const char *label : {"B1-1 Stile 2 1/2 x 30 #1", "B1-3 Rail 2 1/4 x 40 #2", "1", "8"})
    EXPECT_TRUE(Has(drawn.Labels, label)) << label << ::testing::PrintToString(drawn.Labels);

  TRecordingCanvas page(1202, 100000);
  const TPlanLayout layout = LayOutCutPlan(plan, page, 1202, 0, false, Units::Fractions);
  ASSERT_EQ(layout.Items.size(), 2u);
  EXPECT_EQ(layout.Items[1].Index, 2);
  // Drawn on the page: each strip of the wide board deep enough for its labels.
  page.Ops.clear();
  DrawCutPlanPage(page, plan, TStock(), layout, 0, Units::Fractions);
  const TDrawn onPage =
      ReadDrawing(page.Ops, {RectText(layout.Items[0].Drawing), RectText(layout.Items[1].Drawing)},
                  1202, 100000);
  EXPECT_TRUE(onPage.Faults.empty()) << onPage.Faults.front();
  EXPECT_EQ(onPage.Stocks, 2);
  EXPECT_EQ(onPage.Parts, 4);
  EXPECT_TRUE(Has(onPage.Labels, "B1-3 Rail 2 1/4 x 40 #2"))
      << ::testing::PrintToString(onPage.Labels);
  EXPECT_EQ(BoardCaption(plan, 0, Units::Fractions),
            "Board 1: 5 1/2 x 96, ripped into 2 1/2 at 1/4 and 2 1/4 at 2 7/8, Cherry");
  EXPECT_EQ(BoardCaption(plan, 2, Units::Fractions), "Board 2: 2 1/4 x 96");
  EXPECT_EQ(PieceTableLines(plan, layout.Items[0], Units::Fractions),
            (std::vector<Texts>{{"B1-1", "Stile", "2 1/2 x 30", "#1"},
                                {"B1-2", "Stile", "2 1/2 x 30", "#1"},
                                {"B1-3", "Rail", "2 1/4 x 40", "#2"}}));
  EXPECT_EQ(CutTableLines(plan, layout.Items[0], 0.125, Units::Fractions),
            (std::vector<Texts>{{"1", "Trim edge", "-", "96"},
                                {"2", "Rip", "2 1/2", "96"},
                                {"3", "Rip", "2 1/4", "96"},
                                {"4", "Trim end", "-", "2 1/2"},
                                {"5", "Crosscut", "30", "2 1/2"},
                                {"6", "Crosscut", "30", "2 1/2"},
                                {"7", "Trim end", "-", "2 1/4"},
                                {"8", "Crosscut", "40", "2 1/4"},
                                {"", "8 cuts", "", "300"}}));
}

namespace {

// The texts of a drawing with their boxes and sizes, measured as the recording canvas
// measures them; a cut number is the box drawn just before a text of digits.
struct TDrawnText {
  std::string Text;
  TBox Box;
  int Font;
};
struct TDrawnTexts {
  std::vector<TDrawnText> Labels;
  std::vector<TBox> Numbers;
};

TDrawnTexts DrawnTexts(const Texts &ops) {
  TDrawnTexts drawn;
  int font = 10;
  std::optional<TBox> lastRect;
  for (const std::string &op : ops) {
    if (op.rfind("font ", 0) == 0) {
      font = std::stoi(op.substr(5));
    } else if (op.rfind("rect ", 0) == 0) {
      lastRect = ShapeBox(op);
    } else if (op.rfind("text ", 0) == 0) {
      int x = 0, y = 0;
      std::sscanf(op.c_str() + 5, "%d,%d", &x, &y);
      const std::string text = op.substr(op.find('"') + 1, op.size() - op.find('"') - 2);
      if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos && lastRect)
        drawn.Numbers.push_back(*lastRect);
      else
        drawn.Labels.push_back(
            {text,
             {x, y, x + std::max(1, 6 * font / 10) * static_cast<int>(text.size()), y + 2 * font},
             font});
    }
  }
  return drawn;
}

bool Overlap(const TBox &a, const TBox &b) {
  return a.X1 < b.X2 && b.X1 < a.X2 && a.Y1 < b.Y2 && b.Y1 < a.Y2;
}

// Faults of a drawing read back: a label under a cut number, two numbers on each other,
// pieces of one part labelled at different sizes.
std::vector<std::string> LabelFaults(const TDrawnTexts &drawn) {
  std::vector<std::string> faults;
  for (const TDrawnText &label : drawn.Labels)
    for (const TBox &number : drawn.Numbers)
      if (Overlap(label.Box, number))
        faults.push_back("\"" + label.Text + "\" under a cut number");
  for (size_t i = 0; i < drawn.Numbers.size(); ++i)
    for (size_t j = i + 1; j < drawn.Numbers.size(); ++j)
      if (Overlap(drawn.Numbers[i], drawn.Numbers[j]))
        faults.push_back("cut numbers " + std::to_string(i) + " and " + std::to_string(j) +
                         " on each other");
  // "B1-2 Stile ...": the kind and what follows the piece number tell the part.
  std::map<std::string, int> sizeOfPart;
  for (const TDrawnText &label : drawn.Labels) {
    const size_t space = label.Text.find(' ');
    if (label.Text.rfind("B", 0) != 0 && label.Text.rfind("S", 0) != 0)
      continue;
    const std::string part = space == std::string::npos ? "" : label.Text.substr(space);
    if (part.empty())
      continue;
    const auto [at, fresh] = sizeOfPart.try_emplace(part, label.Font);
    if (!fresh && at->second != label.Font)
      faults.push_back("\"" + part + "\" at " + std::to_string(at->second) + " and " +
                       std::to_string(label.Font) + " points");
  }
  return faults;
}

} // namespace

// At every width a board is drawn, no label lies under a saw cut's number, no two
// numbers lie on each other (the rips' at the far end with the last crosscut's; one with
// no room left is only in the cut table), and pieces of one part are labelled at one size.
TEST(PlanDrawing, LabelsKeepClearOfCutNumbersAndIdenticalPiecesLookAlike) {
  TCutPlan plan;
  plan.Parts = {Part(TShopPartKind::Stile, 2.5, 22, 4, {1, 2}),
                Part(TShopPartKind::Rail, 2.25, 11.75, 3, {2})};
  // A wide board ripped into two strips, the second cut close to its far end.
  plan.Boards = {
      TBoardPlan{2.5,
                 96,
                 {{0, 0.5, 22}, {0, 22.625, 22}, {0, 44.75, 22}, {0, 66.875, 22}},
                 "",
                 0,
                 5.5,
                 0.25},
      TBoardPlan{
          2.25, 96, {{1, 0.5, 11.75}, {1, 12.375, 11.75}, {1, 24.25, 11.75}}, "", 0, 5.5, 2.875}};
  for (int width = 200; width <= 1000; width += 7)
    for (const int height : {24, 40, 70}) {
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
      TRecordingCanvas canvas(width + 10, height + 10);
      DrawBoard(canvas, plan, 0, TStock{}, TPlanBox{0, 0, width, height}, Units::Fractions);
      const auto faults = LabelFaults(DrawnTexts(canvas.Ops));
      ASSERT_TRUE(faults.empty()) << faults.front();
    }
  const TCutPlan small = SmallPlan();
  for (int width = 300; width <= 1000; width += 9) {
    SCOPED_TRACE(width);
    TRecordingCanvas canvas(width + 10, width + 10);
    DrawSheet(canvas, small, 0, TStock{}, TPlanBox{0, 0, width, width / 2}, Units::Fractions);
    DrawBoard(canvas, small, 0, TStock{}, TPlanBox{0, width / 2 + 5, width, 30}, Units::Fractions);
    const auto faults = LabelFaults(DrawnTexts(canvas.Ops));
    ASSERT_TRUE(faults.empty()) << faults.front();
  }
}

// On paper a sheet's height holds the common scale down; the boards then take the
// page's width at a scale of their own, both written in the heading.
TEST(PlanScale, OnPaperBoardsTakeThePageWidthWhenSheetsHoldTheScaleDown) {
  const TCutPlan plan = SmallPlan(); // a 96 board and a 48 x 96 sheet
  TRecordingCanvas canvas(540, 400); // 7.5 inches wide at 72 dots per inch
  const TPlanLayout page = LayOutCutPlan(plan, canvas, 540, 400, true, Units::Fractions, 72);
  ASSERT_EQ(page.Items.size(), 2u);
  EXPECT_GT(page.ScaleRatio, 0);
  EXPECT_GT(page.BoardScaleRatio, 0);
  EXPECT_LT(page.BoardScaleRatio, page.ScaleRatio);
  // The board spans the page's width (96 at 1:BoardScaleRatio), the sheet less.
  EXPECT_EQ(page.Items[0].Drawing.Width,
            static_cast<int>(std::lround(96.0 * 72 / page.BoardScaleRatio)));
  EXPECT_LE(page.Items[0].Drawing.Width, 538);
  EXPECT_LT(page.Items[1].Drawing.Width, page.Items[0].Drawing.Width);
  canvas.Ops.clear();
  DrawCutPlanPage(canvas, plan, TStock(), page, 0, Units::Fractions);
  const std::string scale = "\"Scale 1:" + std::to_string(page.ScaleRatio) +
                            " for sheets, 1:" + std::to_string(page.BoardScaleRatio) +
                            " for boards\"";
  EXPECT_TRUE(std::any_of(canvas.Ops.begin(), canvas.Ops.end(), [&](const std::string &op) {
    return op.find(scale) != std::string::npos;
  })) << scale;
}
