/*
 * Tests printing a grid: choosing the fit mode from menu checks, counting the rows worth printing,
 * picking the font size that fits width or height, the exact ops for the heading and ruled table,
 * page breaks that repeat the header row, the footer, and the dialog-and-job flow with its failure
 * messages. The recording canvas and job turn each drawing call into a string such as "font 9",
 * "text x,y \"...\"", "line ..." or "page". The local helpers cut these down to the laid-out part,
 * the chosen size, or each text with its y position. TJobHandle lets a test keep and steer a job
 * it owns after PrintGrid has finished with its handle.
 */
#include "output/UPrintGrid.h"

#include "doorlist/UDoorListGrid.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A grid with a "#" column and the given header texts in row 0, rows numbered.
void Shape(TStringGrid &grid, const std::vector<std::string> &headers, int rowCount) {
  // Only row 0 is filled, and all other cells start empty.
  grid.SetColCount(static_cast<int>(headers.size()));
  grid.SetRowCount(rowCount);
  for (size_t c = 0; c < headers.size(); ++c)
    grid.SetCell(static_cast<int>(c), 0, headers[c]);
}

void BuildCutGrid(TStringGrid &grid) {
  // One header row plus DoorListLength numbered lines; only the number column is filled.
  Shape(grid, {"#", "Top Rail", "Bottom Rail", "Added Rails", "Stiles", "Added Stiles", "Panels"},
        DoorListLength + 1);
  for (int r = 1; r <= DoorListLength; ++r)
    grid.SetCell(0, r, std::to_string(r));
}

void BuildPriceGrid(TStringGrid &grid) {
  // One row more than BuildCutGrid, so a total line can sit below the last door line. Tests fill
  // in the numbers and the total themselves.
  Shape(grid, {"#", "Size\xC2\xB2", "Raw Price", "Finishing Price", "Total Price"},
        DoorListLength + 2);
}

// The texts printed, in order, with their y positions; "page" marks a new page.
struct TPrinted {
  int Y;
  std::string Text;
};

std::vector<TPrinted> PrintedTexts(const std::vector<std::string> &ops) {
  std::vector<TPrinted> texts;
  for (const std::string &op : ops) {
    if (op == "page") {
      texts.push_back({-1, "page"});
    } else if (op.rfind("text ", 0) == 0) {
      // For an op like "text 36,22 \"Cut List\"", y is read between the first comma and the next
      // space (22). The text runs from the first quote up to, but not including, the last
      // character, so quotes inside the text survive. Page breaks get y -1, and all other ops are
      // skipped.
      const size_t comma = op.find(',');
      const size_t space = op.find(' ', comma);
      const size_t quote = op.find('"');
      texts.push_back({std::stoi(op.substr(comma + 1, space - comma - 1)),
                       op.substr(quote + 1, op.size() - quote - 2)});
    }
  }
  return texts;
}

// The ops from the heading's font on: what PrintGridPages draws once the size is chosen.
std::vector<std::string> LayoutOps(const std::vector<std::string> &ops) {
  // The heading's colour op directly follows the heading's font op, so the slice starts one op
  // earlier. All ops before it are left out.
  const auto colour = std::find(ops.begin(), ops.end(), "fontcolor 0");
  EXPECT_NE(colour, ops.end());
  return {colour - 1, ops.end()};
}

// The table font size PrintGridPages chose: the font set right after the heading.
int ChosenSize(const std::vector<std::string> &ops) {
  const std::vector<std::string> layout = LayoutOps(ops);
  // layout[0] is the heading's font, so the search starts after it. The first font op found is the
  // table's, and "font 9" yields 9.
  const auto font = std::find_if(layout.begin() + 1, layout.end(),
                                 [](const std::string &op) { return op.rfind("font ", 0) == 0; });
  EXPECT_NE(font, layout.end());
  return std::stoi(font->substr(5));
}

// Lets a test look at a job after PrintGrid has dropped its own handle to it.
class TJobHandle : public TPrintJob {
public:
  explicit TJobHandle(TRecordingPrintJob &job) : FJob(job) {}
  bool BeginDoc(const std::string &name) override { return FJob.BeginDoc(name); }
  TCanvas &Canvas() override { return FJob.Canvas(); }
  // Aborting before forwarding means the first page break already sees an aborted job.
  bool NewPage() override {
    if (AbortOnNewPage)
      FJob.Abort();
    return FJob.NewPage();
  }
  bool Aborted() const override { return FJob.Aborted(); }
  bool EndDoc() override { return FJob.EndDoc(); }
  void Abort() override { FJob.Abort(); }
  std::string ErrorText() const override { return FJob.ErrorText(); }
  bool AbortOnNewPage = false;

private:
  // Held by reference: the recording job belongs to the test and must outlive the handle.
  TRecordingPrintJob &FJob;
};

} // namespace

TEST(PrintFitFromChecks, TakesTheItemsInMenuOrderAndDefaultsToSinglePage) {
  struct TCase {
    bool Page, Width, Height;
    TPrintFit Expected;
  };
  const TCase cases[] = {
      {true, false, false, TPrintFit::FitToPage},   {false, true, false, TPrintFit::FitToWidth},
      {false, false, true, TPrintFit::FitToHeight}, {false, false, false, TPrintFit::FitToPage},
      {true, true, true, TPrintFit::FitToPage},     {false, true, true, TPrintFit::FitToWidth},
  };
  // The first checked item in menu order (page, width, height) wins. With nothing checked the fit
  // is FitToPage.
  for (const TCase &c : cases)
    EXPECT_EQ(PrintFitFromChecks(c.Page, c.Width, c.Height), c.Expected)
        << c.Page << c.Width << c.Height;
}

TEST(UsedRowCount, CountsDownToTheLastRowHoldingAValue) {
  struct TCase {
    const char *Name;
    int Col, Row;
    std::string Text;
    int Expected;
  };
  const TCase cases[] = {
      {"empty list still prints header and line 1", 0, 0, "", 2},
      {"a width on line 3", DoorListWidthCol, 3, "12", 4},
      {"just 0 counts as empty", DoorListAddRailsCol, 9, "0", 2},
      {"00 is a value", DoorListAddRailsCol, 9, "00", 10},
      {"an unticked glass box is empty", DoorListGlassCol, 9, " ", 2},
      {"a ticked glass box is a value", DoorListGlassCol, 9, "Glass", 10},
      {"0 in the glass column is not its unchecked value", DoorListGlassCol, 9, "0", 10},
      {"the number column never counts", DoorListNumberCol, 50, "x", 2},
      {"the last line", DoorListAddStilesCol, DoorListLength, "2", DoorListLength + 1},
  };
  for (const TCase &c : cases) {
    TStringGrid grid;
    BuildDoorGrid(grid);
    grid.SetCell(c.Col, c.Row, c.Text);
    EXPECT_EQ(UsedRowCount(grid), c.Expected) << c.Name;
  }
}

TEST(UsedRowCount, PriceListCountsItsTotalLineThroughTheSumsOnly) {
  TStringGrid grid;
  BuildPriceGrid(grid);
  grid.SetCell(0, 1, "Total");
  // "Total" sits in the number column, which never counts, so an unpriced list falls back to the
  // minimum of 2.
  EXPECT_EQ(UsedRowCount(grid), 2);

  for (int r : {1, 2, 3})
    grid.SetCell(0, r, std::to_string(r));
  grid.SetCell(0, 4, "Total");
  grid.SetCell(1, 1, "306");
  grid.SetCell(2, 3, "$40.60");
  grid.SetCell(2, 4, "$81.20");
  // The last value is $81.20 on the total line (row 4), so the count is 5. The empty row 2 in
  // between does not shorten it.
  EXPECT_EQ(UsedRowCount(grid), 5);
}

// The recording canvas's text is 6 x size / 10 per character wide (at least 1) and
// 2 x size high. Three columns whose widest texts are " # ", " Width " and " Height ": 18
// characters plus 10 per column, so the table is PerChar(size) x 18 + 30 wide.
class FitSizeTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Ten rows exist, but only rows 0 to 2 hold values. This is what separates UsedRows from
    // AllRows below.
    Shape(Grid, {"#", "Width", "Height"}, 10);
    Grid.SetCell(0, 1, "1");
    Grid.SetCell(1, 1, "12");
    Grid.SetCell(0, 2, "2");
    Grid.SetCell(2, 2, "6"); // rows 0 to 2 are used
  }
  TStringGrid Grid;
};

TEST_F(FitSizeTest, WidthSizeIsTheLargestWhoseTableFits) {
  struct TCase {
    int PageWidth, Expected;
  };
  // At 9 the table is 5 x 18 + 30 = 120 wide, at 10 and 11 it is 138, at 12 156.
  for (const TCase &c : {TCase{120, 9}, TCase{137, 9}, TCase{138, 11}, TCase{47, 1}, TCase{48, 3},
                         TCase{100000, 14}}) {
    TRecordingCanvas canvas(c.PageWidth, 1000);
    EXPECT_EQ(FitWidthFontSize(Grid, canvas), c.Expected) << c.PageWidth;
  }
}

TEST_F(FitSizeTest, HeightSizeCountsTheSelectedRowsAndTheHeading) {
  struct TCase {
    TRowSelection Rows;
    int PageHeight, Expected;
  };
  // Used rows (3): (2s + 6) x 3 + 2 x (2s + 2) = 10s + 22; all rows (10): 24s + 64.
  for (const TCase &c :
       {TCase{TRowSelection::UsedRows, 112, 9}, TCase{TRowSelection::UsedRows, 121, 9},
        TCase{TRowSelection::UsedRows, 122, 10}, TCase{TRowSelection::UsedRows, 41, 1},
        TCase{TRowSelection::UsedRows, 100000, 14}, TCase{TRowSelection::AllRows, 135, 2},
        TCase{TRowSelection::AllRows, 136, 3}}) {
    // 121 still gives 9 because size 10 needs exactly 122. For all rows, 24 x 3 + 64 = 136 is the
    // first page height that fits size 3.
    TRecordingCanvas canvas(1000, c.PageHeight);
    EXPECT_EQ(FitHeightFontSize(Grid, c.Rows, canvas), c.Expected) << c.PageHeight;
  }
}

TEST_F(FitSizeTest, EachFitModePrintsAtItsOwnSize) {
  // 120 wide fits size 9 across; 92 high fits size 7 down (10s + 22).
  struct TCase {
    TPrintFit Fit;
    int PageWidth, PageHeight, Expected;
  };
  for (const TCase &c :
       {TCase{TPrintFit::FitToWidth, 120, 92, 9}, TCase{TPrintFit::FitToHeight, 120, 92, 7},
        TCase{TPrintFit::FitToPage, 120, 92, 7}, TCase{TPrintFit::FitToPage, 84, 1000, 6}}) {
    TRecordingPrintJob job(c.PageWidth, c.PageHeight);
    ASSERT_TRUE(PrintGridPages(job, Grid, "List", c.Fit, TRowSelection::UsedRows));
    EXPECT_EQ(ChosenSize(job.Recording().Ops), c.Expected) << static_cast<int>(c.Fit);
  }
}

TEST(PrintGridPages, DrawsTheHeadingAndTheRuledTable) {
  TStringGrid grid;
  Shape(grid, {"#", "Width", "Height"}, 5);
  grid.SetCell(0, 1, "1");
  grid.SetCell(1, 1, "12");
  grid.SetCell(2, 1, "24");
  // The heading is centred: "Cut List" is 8 characters of 6, so it starts at (120 - 48) / 2 = 36,
  // with its line at y 22. The table's top rule sits at 44, twice the heading's height. Each
  // cell's left rule is drawn before its text, which starts 4 below the row's top.
  TRecordingPrintJob job(120, 1000);
  ASSERT_TRUE(
      PrintGridPages(job, grid, "Cut List", TPrintFit::FitToWidth, TRowSelection::UsedRows));

  // Size 9 (see FitSizeTest); the heading at 11: "I" 22 high, 6 per character.
  // Table at 9: "I" 18 high, rows 24 high, columns 3x5+10, 7x5+10, 8x5+10 = 120.
  const std::vector<std::string> expected = {
      "font 11",
      "fontcolor 0",
      "penwidth 2",
      "text 36,22 \"Cut List\"",
      "font 9",
      "line 1,44-120,44",
      // row 0 at y 48
      "line 1,44-1,68",
      "line 25,44-25,68",
      "text 5,48 \" # \"",
      "line 70,44-70,68",
      "text 30,48 \" Width \"",
      "line 120,44-120,68",
      "text 75,48 \" Height \"",
      "line 1,68-120,68",
      // row 1 at y 72
      "line 1,68-1,92",
      "line 25,68-25,92",
      "text 5,72 \" 1 \"",
      "line 70,68-70,92",
      "text 30,72 \" 12 \"",
      "line 120,68-120,92",
      "text 75,72 \" 24 \"",
      "line 1,92-120,92",
  };
  // Only the layout is compared; ops before the heading's font are excluded.
  EXPECT_EQ(LayoutOps(job.Recording().Ops), expected);
}

TEST(PrintGridPages, EmptyDoorListPrintsItsHeaderRowAndLineOne) {
  TStringGrid grid;
  BuildDoorGrid(grid);
  TRecordingPrintJob job(2000, 3000);
  ASSERT_TRUE(
      PrintGridPages(job, grid, "Door List", TPrintFit::FitToPage, TRowSelection::UsedRows));

  std::vector<std::string> texts;
  for (const TPrinted &p : PrintedTexts(job.Recording().Ops))
    texts.push_back(p.Text);
  const std::vector<std::string> expected = {
      "Door List", " # ",         " Width ",      " Height ", " Door Type ", " Finish ",
      " Glass ",   " Add Rails ", " Add Stiles ", " 1 ",      "  ",          "  ",
      "  ",        "  ",          "   ",          "  ",       "  "};
  EXPECT_EQ(texts, expected);
}

TEST(PrintGridPages, PriceListPrintsDownToItsTotalLine) {
  struct TCase {
    const char *Name;
    int TotalRow;
    bool Priced;
    int ExpectedRows;
  };
  for (const TCase &c :
       {TCase{"no door priced", 1, false, 2}, TCase{"doors on lines 1 and 3", 4, true, 5},
        TCase{"a door on line 200", 201, true, 202}}) {
    TStringGrid grid;
    BuildPriceGrid(grid);
    // Line numbers run down to the total line, and the word "Total" goes on that line.
    for (int r = 1; r < c.TotalRow; ++r)
      grid.SetCell(0, r, std::to_string(r));
    grid.SetCell(0, c.TotalRow, "Total");
    if (c.Priced)
      for (int col = 1; col <= 4; ++col) {
        // When priced, only the first and last door lines get values, and the total line carries
        // the sums.
        grid.SetCell(col, 1, col == 1 ? "306" : "$40.60");
        grid.SetCell(col, c.TotalRow - 1, col == 1 ? "306" : "$40.60");
        grid.SetCell(col, c.TotalRow, col == 1 ? "612" : "$81.20");
      }
    TRecordingPrintJob job(1000, 100000);
    ASSERT_TRUE(
        PrintGridPages(job, grid, "Price List", TPrintFit::FitToWidth, TRowSelection::UsedRows));

    const std::vector<TPrinted> printed = PrintedTexts(job.Recording().Ops);
    // The heading, then five cells a row.
    ASSERT_EQ(printed.size(), 1u + 5u * c.ExpectedRows) << c.Name;
    EXPECT_EQ(printed.back().Text, c.Priced ? " $81.20 " : "  ") << c.Name;
    EXPECT_EQ(printed[printed.size() - 5].Text, " Total ") << c.Name;
  }
}

TEST(PrintGridPages, LongListRepeatsTheHeaderRowOnEveryFurtherPage) {
  // Size 14 on a wide page: rows 34 high, band 64, first row at 68. A row at y is
  // followed on the same page while y + 68 <= 300: six rows a page.
  struct TCase {
    int DataRows, NewPages;
  };
  // The first page holds the heading, the header row and five data rows. Each further page holds
  // the header row at y 34 and six data rows starting at 68. So 11 rows need one new page, 12 need
  // two and 30 need five.
  for (const TCase &c : {TCase{5, 0}, TCase{11, 1}, TCase{12, 2}, TCase{30, 5}}) {
    TStringGrid grid;
    Shape(grid, {"#", "Door"}, 40);
    for (int r = 1; r <= c.DataRows; ++r) {
      grid.SetCell(0, r, std::to_string(r));
      grid.SetCell(1, r, "door " + std::to_string(r));
    }
    TRecordingPrintJob job(5000, 300);
    ASSERT_TRUE(
        PrintGridPages(job, grid, "Cut List", TPrintFit::FitToWidth, TRowSelection::UsedRows));

    const std::vector<TPrinted> printed = PrintedTexts(job.Recording().Ops);
    ASSERT_FALSE(printed.empty());
    EXPECT_NE(printed.back().Text, "page") << "no page after the last row";
    int pages = 0, nextRow = 1, headings = 0;
    for (size_t i = 0; i < printed.size(); ++i) {
      const TPrinted &p = printed[i];
      if (p.Text == "page") {
        ++pages;
        // The header row stands just above the first row position, under no heading.
        ASSERT_LT(i + 2, printed.size());
        EXPECT_EQ(printed[i + 1].Text, " # ");
        EXPECT_EQ(printed[i + 1].Y, 34);
        EXPECT_EQ(printed[i + 2].Text, " Door ");
        // printed[i + 3] is the first data row's number cell, at the usual first row position.
        EXPECT_EQ(printed[i + 3].Y, 68);
      } else if (p.Text == "Cut List") {
        ++headings;
      } else if (p.Text == " door " + std::to_string(nextRow) + " ") {
        // The row's text is 4 below its top, so its bottom rule (y - 4 + 34) must lie within the
        // 300-high page.
        EXPECT_LE(p.Y + 34 - 4, 300) << "row " << nextRow << " runs off the page";
        ++nextRow;
      }
    }
    EXPECT_EQ(pages, c.NewPages) << c.DataRows;
    EXPECT_EQ(headings, 1);
    EXPECT_EQ(nextRow, c.DataRows + 1) << "every row printed once, in order";
  }
}

// With a footer every page ends with the list's name at the left, the date in the
// middle and "Page N of M" at the right, on the page's last text line; the table is
// fitted and broken above the footer's band, so the two never meet.
TEST(PrintGridPages, EveryPageCarriesTheFooterBelowTheTable) {
  for (const int dataRows : {3, 30}) {
    SCOPED_TRACE(dataRows);
    TStringGrid grid;
    Shape(grid, {"#", "Door"}, 40);
    for (int r = 1; r <= dataRows; ++r) {
      grid.SetCell(0, r, std::to_string(r));
      grid.SetCell(1, r, "door " + std::to_string(r));
    }
    // Footer at size 8: text 16 high, a band of 32 at the bottom of a page 300 high.
    TRecordingPrintJob job(5000, 300);
    ASSERT_TRUE(PrintGridPages(job, grid, "Cut List", TPrintFit::FitToWidth,
                               TRowSelection::UsedRows,
                               TPageFooter{"Smith Kitchen - Cut List", "2026-12-16"}));
    const std::vector<TPrinted> printed = PrintedTexts(job.Recording().Ops);
    const int pageCount =
        1 + static_cast<int>(std::count_if(printed.begin(), printed.end(),
                                           [](const TPrinted &p) { return p.Text == "page"; }));
    // Three data rows fit on one page, while 30 spill onto more pages.
    EXPECT_EQ(pageCount > 1, dataRows == 30);

    int page = 1;
    std::vector<std::string> footerTexts;
    for (const TPrinted &p : printed) {
      if (p.Text == "page") {
        EXPECT_EQ(footerTexts.size(), 3u) << "page " << page;
        footerTexts.clear();
        ++page;
      } else if (p.Y == 300 - 16) {
        footerTexts.push_back(p.Text);
      } else {
        // Any other text must end its row above the footer's 32-high band.
        EXPECT_LE(p.Y + 34 - 4, 300 - 32) << p.Text << " runs into the footer";
      }
    }
    // After the loop, footerTexts holds the last page's footer, whose page number equals the page
    // count.
    EXPECT_EQ(footerTexts, (std::vector<std::string>{"Smith Kitchen - Cut List", "2026-12-16",
                                                     "Page " + std::to_string(pageCount) + " of " +
                                                         std::to_string(pageCount)}));
    // Placed at the left, centred and at the right (6 x 8 / 10 = 4 per character).
    const auto &ops = job.Recording().Ops;
    auto has = [&](const std::string &op) {
      return std::find(ops.begin(), ops.end(), op) != ops.end();
    };
    EXPECT_TRUE(has("text 1,284 \"Smith Kitchen - Cut List\""));
    // The date text is 10 characters of 4 (40 wide), so centring it on 5000 puts it at 2500 - 20.
    // "Page 1 of M" is 11 characters (44 wide), set to end 1 before the right edge.
    EXPECT_TRUE(has("text " + std::to_string(2500 - 20) + ",284 \"2026-12-16\""));
    EXPECT_TRUE(has("text " + std::to_string(5000 - 4 * 11 - 1) + ",284 \"Page 1 of " +
                    std::to_string(pageCount) + "\""));
  }
}

// A named list: the dialog is asked with the job's name and its PDF beside the
// document, the job carries the name, and the pages the footer.
TEST(PrintGrid, ANamedListNamesItsDialogJobAndFooter) {
  TStringGrid grid;
  BuildDoorGrid(grid);
  grid.SetCell(DoorListWidthCol, 1, "12");
  TRecordingPrintJob job(2000, 3000);
  TFakeDialogs dialogs;
  dialogs.AnswerPrint([&] { return std::make_unique<TJobHandle>(job); });
  // The fields are the list's name, the folder proposed for the PDF and the date text for the
  // footer.
  const TPrintedList list{"Smith Kitchen", "/shop/jobs", "2026-12-16"};
  EXPECT_TRUE(
      PrintGrid(grid, "Door List", TPrintFit::FitToWidth, TRowSelection::UsedRows, dialogs, list));
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].PrintRequest.JobName, "Smith Kitchen - Door List");
  EXPECT_EQ(dialogs.Calls()[0].PrintRequest.PdfFileName,
            "/shop/jobs/Smith Kitchen - Door List.pdf");
  EXPECT_EQ(job.DocumentName, "Smith Kitchen - Door List");
  const auto &ops = job.Recording().Ops;
  // The page is 3000 high, so the footer line is at 2984, and it carries the joined job name.
  EXPECT_NE(std::find(ops.begin(), ops.end(), "text 1,2984 \"Smith Kitchen - Door List\""),
            ops.end());

  // A list never saved: the heading alone, proposed in the given folder.
  EXPECT_EQ(PrintRequestFor("Cut List", TPrintedList{"", "/home/me/", "x"}).PdfFileName,
            "/home/me/Cut List.pdf");
  EXPECT_EQ(PrintJobName("Price List", ""), "Price List");
}

TEST(PrintGrid, PrintsOnTheChosenJobAndEndsIt) {
  TStringGrid grid;
  BuildDoorGrid(grid);
  grid.SetCell(DoorListWidthCol, 1, "12");
  TRecordingPrintJob job(2000, 3000);
  TFakeDialogs dialogs;
  dialogs.AnswerPrint([&] { return std::make_unique<TJobHandle>(job); });

  EXPECT_TRUE(
      PrintGrid(grid, "Door List", TPrintFit::FitToWidth, TRowSelection::UsedRows, dialogs));
  EXPECT_TRUE(job.Begun);
  EXPECT_TRUE(job.Ended);
  EXPECT_NE(job.DocumentName.find("Door List"), std::string::npos);
  // A successful print shows no message.
  EXPECT_TRUE(dialogs.Messages().empty());
  const auto &ops = job.Recording().Ops;
  EXPECT_EQ(std::count_if(ops.begin(), ops.end(),
                          [](const std::string &op) { return op.ends_with("\" 12 \""); }),
            1);
}

TEST(PrintGrid, CancelledDialogPrintsAndReportsNothing) {
  TStringGrid grid;
  BuildDoorGrid(grid);
  TFakeDialogs dialogs;
  // A null job means the print dialog was cancelled. PrintGrid still returns true, and the dialog
  // is the only call made.
  dialogs.AnswerPrint([] { return std::unique_ptr<TPrintJob>(); });

  EXPECT_TRUE(PrintGrid(grid, "Door List", TPrintFit::FitToPage, TRowSelection::UsedRows, dialogs));
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].Kind, "print");
}

TEST(PrintGrid, FailedOrAbortedJobIsReportedAndNotEnded) {
  struct TCase {
    const char *Name;
    bool FailBegin, AbortOnNewPage, FailEnd;
    std::string Message;
  };
  const TCase cases[] = {
      {"printer does not start", true, false, false,
       "The list \"Cut List\" was not printed: printer not available"},
      {"aborted on the second page", false, true, false,
       "The list \"Cut List\" was not printed: the print job was aborted."},
      {"pages not sent", false, false, true,
       "The list \"Cut List\" was not printed: printer stopped"},
  };
  for (const TCase &c : cases) {
    TStringGrid grid;
    BuildCutGrid(grid);
    for (int r = 1; r <= DoorListLength; ++r)
      grid.SetCell(6, r, "1- 16 1/4 x 26 1/4");
    TRecordingPrintJob job(2000, 600);
    job.FailBegin = c.FailBegin;
    job.FailEnd = c.FailEnd;
    TFakeDialogs dialogs;
    dialogs.AnswerPrint([&] {
      auto handle = std::make_unique<TJobHandle>(job);
      handle->AbortOnNewPage = c.AbortOnNewPage;
      return handle;
    });

    EXPECT_FALSE(
        PrintGrid(grid, "Cut List", TPrintFit::FitToWidth, TRowSelection::UsedRows, dialogs))
        << c.Name;
    EXPECT_FALSE(job.Ended) << c.Name;
    // Each failure is reported once, as "The list \"Cut List\" was not printed: " followed by the
    // reason.
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{c.Message}) << c.Name;
    if (c.AbortOnNewPage) {
      const auto &ops = job.Recording().Ops;
      // Exactly one page break is recorded: printing stops after the page break that aborted the
      // job.
      EXPECT_EQ(std::count(ops.begin(), ops.end(), "page"), 1) << "stops at the abort";
    }
  }
}
