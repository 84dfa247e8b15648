/*
 * Prints a string grid as a ruled table through a TPrintJob, choosing one font size for the whole
 * table from the fit mode so the table's width, height or both fit the canvas. GridPrintLayout
 * fixes the size, the row height and the first row's position. PrintGridPages draws the heading,
 * the rows and the page breaks, repeating row 0 on each new page. CountPages replays the same
 * break rule so footers can say "Page N of M". With a footer, TTableArea reports a shorter height
 * while still drawing on the page itself, and RunPrintJob wraps begin, drawing and end, aborting
 * and reporting any failure through TDialogs.
 */
#include "output/UPrintGrid.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sizes above this are never chosen: a short list would otherwise print huge.
constexpr int MaxFontSize = 14;

// Every cell is measured and printed with a blank on each side, so neighbouring
// texts never touch the rules between them.
std::string CellText(const TStringGrid &grid, int col, int row) {
  return " " + grid.Cell(col, row) + " ";
}

// UsedRows prints from row 0 down through the last row UsedRowCount finds holding a value.
int PrintedRowCount(const TStringGrid &grid, TRowSelection rows) {
  return rows == TRowSelection::AllRows ? grid.RowCount() : UsedRowCount(grid);
}

// Widest cell text of each column over rows 0 to rowCount - 1, plus room for the rules.
std::vector<int> ColumnWidths(const TStringGrid &grid, int rowCount, TCanvas &canvas) {
  std::vector<int> widths(static_cast<size_t>(grid.ColCount()), 0);
  for (int c = 0; c < grid.ColCount(); ++c) {
    int widest = 0;
    for (int r = 0; r < rowCount; ++r)
      widest = std::max(widest, canvas.TextWidth(CellText(grid, c, r)));
    // The extra 10 keeps the text clear of the rule DrawRow draws at the end of each column.
    widths[static_cast<size_t>(c)] = widest + 10;
  }
  return widths;
}

int Sum(const std::vector<int> &values) {
  int total = 0;
  for (int v : values)
    total += v;
  return total;
}

// The largest size from 2 up whose measure still fits; 1 when even 2 does not.
template <typename TMeasure> int LargestFittingSize(int limit, TMeasure measure) {
  // A size is returned only once the next size up has failed. Example: measures 100, 150 and 210
  // for sizes 2, 3 and 4 against a limit of 200 give 3.
  for (int s = 2;; ++s) {
    if (measure(s) > limit)
      return s - 1;
    // The cap is checked after the measure, so sizes up to 15 are measured but the answer never
    // exceeds MaxFontSize.
    if (s > MaxFontSize)
      return MaxFontSize;
  }
}

// The left rule, then for each column its closing rule and its text; text at y,
// rules from 4 above it to the bottom of the row band.
void DrawRow(TCanvas &canvas, const TStringGrid &grid, const std::vector<int> &widths, int row,
             int y, int h) {
  // Example: with widths {30, 40} the left rule is at 1, the column rules are at 30 and 70, and
  // the texts start at 5 and 35.
  int x = 5;
  canvas.Line(1, y - 4, 1, y + h - 4);
  for (int c = 0; c < grid.ColCount(); ++c) {
    const int width = widths[static_cast<size_t>(c)];
    canvas.Line(x - 5 + width, y - 4, x - 5 + width, y + h - 4);
    canvas.TextOut(x, y, CellText(grid, c, row));
    x += width;
  }
}

std::string Failure(const std::string &heading, const std::string &reason,
                    const std::string &fallback) {
  // An empty reason falls back to the caller's fixed wording, so the message always ends in some
  // cause.
  return "The list \"" + heading + "\" was not printed: " + (reason.empty() ? fallback : reason);
}

const char *const PrintErrorCaption = "Print";

// The page as the table sees it: the footer's band at the bottom taken off.
class TTableArea : public TCanvas {
public:
  // Every call except Height goes straight to the page. Drawing therefore lands on the page, and
  // only fitting and page breaks see the shorter height.
  TTableArea(TCanvas &page, int height) : FPage(page), FHeight(height) {}
  int Width() const override { return FPage.Width(); }
  int Height() const override { return FHeight; }
  void SetFontSize(int points) override { FPage.SetFontSize(points); }
  int FontSize() const override { return FPage.FontSize(); }
  void SetFontColor(TColor color) override { FPage.SetFontColor(color); }
  int TextWidth(const std::string &text) override { return FPage.TextWidth(text); }
  int TextHeight(const std::string &text) override { return FPage.TextHeight(text); }
  void TextOut(int x, int y, const std::string &text) override { FPage.TextOut(x, y, text); }
  void SetPenColor(TColor color) override { FPage.SetPenColor(color); }
  void SetPenWidth(int width) override { FPage.SetPenWidth(width); }
  void SetBrushColor(TColor color) override { FPage.SetBrushColor(color); }
  TColor DefaultWindowColor() const override { return FPage.DefaultWindowColor(); }
  void Line(int x1, int y1, int x2, int y2) override { FPage.Line(x1, y1, x2, y2); }
  void Rectangle(int x1, int y1, int x2, int y2) override { FPage.Rectangle(x1, y1, x2, y2); }
  void FillRect(int x1, int y1, int x2, int y2) override { FPage.FillRect(x1, y1, x2, y2); }

private:
  TCanvas &FPage;
  int FHeight;
};

// The pages the table takes: the page breaks of PrintGridPages, counted.
int CountPages(int rowCount, int rowHeight, int firstRowY, int pageHeight) {
  // A break follows row r when another row comes after it and that row would end below pageHeight.
  // Example: firstRowY 28, rowHeight 16, pageHeight 100 and 6 rows put rows at 28, 44, 60 and 76;
  // then 76 + 32 > 100 breaks, giving 2 pages.
  int pages = 1;
  int y = firstRowY;
  for (int r = 0; r < rowCount; ++r) {
    if (r + 1 < rowCount && y + 2 * rowHeight > pageHeight) {
      ++pages;
      y = firstRowY;
    } else {
      y += rowHeight;
    }
  }
  return pages;
}

} // namespace

void DrawPageFooter(TCanvas &page, const TPageFooter &footer, int pageNumber, int pageCount) {
  page.SetFontSize(PageFooterFontSize);
  page.SetFontColor(clBlack);
  // All three texts share one line a text height above the page's bottom. The name sits at the
  // left edge, the date is centred, and the page text is right-aligned 1 unit from the edge.
  const int y = page.Height() - page.TextHeight("I");
  const std::string pageText =
      "Page " + std::to_string(pageNumber) + " of " + std::to_string(pageCount);
  page.TextOut(1, y, footer.Name);
  page.TextOut(page.Width() / 2 - page.TextWidth(footer.Date) / 2, y, footer.Date);
  page.TextOut(page.Width() - page.TextWidth(pageText) - 1, y, pageText);
}

TPrintFit PrintFitFromChecks(bool fitPageChecked, bool fitWidthChecked, bool fitHeightChecked) {
  // Fit to page is looked at first, so it wins when several items are checked.
  if (fitPageChecked)
    return TPrintFit::FitToPage;
  if (fitWidthChecked)
    return TPrintFit::FitToWidth;
  if (fitHeightChecked)
    return TPrintFit::FitToHeight;
  return TPrintFit::FitToPage;
}

int UsedRowCount(const TStringGrid &grid) {
  // The fixed rows and columns are skipped, and starting last at 1 makes the result at least 2, so
  // the header row and one row always print.
  int last = 1;
  for (int r = grid.FixedRows(); r < grid.RowCount(); ++r)
    for (int c = grid.FixedCols(); c < grid.ColCount(); ++c) {
      const TGridColumn &column = grid.Column(c);
      const std::string &unchecked =
          column.Kind == TColumnKind::CheckBox ? column.UncheckedValue : std::string("0");
      const std::string &text = grid.Cell(c, r);
      if (!text.empty() && text != unchecked) {
        last = r;
        // The break only leaves the column loop; the rows go on, so last ends at the lowest used
        // row.
        break;
      }
    }
  return last + 1;
}

int FitWidthFontSize(const TStringGrid &grid, TCanvas &canvas) {
  // The widths are measured over every grid row, whatever the row selection, so the size chosen
  // here does not depend on it.
  return LargestFittingSize(canvas.Width(), [&](int size) {
    canvas.SetFontSize(size);
    return Sum(ColumnWidths(grid, grid.RowCount(), canvas));
  });
}

int FitHeightFontSize(const TStringGrid &grid, TRowSelection rows, TCanvas &canvas) {
  const int n = PrintedRowCount(grid, rows);
  return LargestFittingSize(canvas.Height(), [&](int size) {
    canvas.SetFontSize(size);
    const int textHeight = canvas.TextHeight("I");
    // Each row takes its text height plus 6, and the heading band takes twice the text height plus
    // 2. Example: with text height 10 and 20 rows, 16 × 20 + 2 × 12 = 344.
    return (textHeight + 6) * n + 2 * (textHeight + 2);
  });
}

int FitPageFontSize(const TStringGrid &grid, TRowSelection rows, TCanvas &canvas) {
  return std::min(FitWidthFontSize(grid, canvas), FitHeightFontSize(grid, rows, canvas));
}

namespace {

// The font size, row height and first row's position of a printed table; on a page with
// a footer the table's canvas is the page less the footer's band.
struct TGridPrintLayout {
  int Size;
  int RowHeight;
  int FirstRowY;
  int Rows;
};

TGridPrintLayout GridPrintLayout(const TStringGrid &grid, TPrintFit fit, TRowSelection rows,
                                 TCanvas &canvas) {
  int size = 0;
  switch (fit) {
  case TPrintFit::FitToWidth:
    size = FitWidthFontSize(grid, canvas);
    break;
  case TPrintFit::FitToHeight:
    size = FitHeightFontSize(grid, rows, canvas);
    break;
  case TPrintFit::FitToPage:
    size = FitPageFontSize(grid, rows, canvas);
    break;
  }
  // The heading band is measured at the heading's size, two points up, and the table size is then
  // set back before the row height is taken.
  canvas.SetFontSize(size + 2);
  const int band = 2 * canvas.TextHeight("I");
  canvas.SetFontSize(size);
  // Example: a heading text height of 12 gives a band of 24 and a first row at 28, and a body text
  // height of 10 gives a row height of 16.
  return {size, canvas.TextHeight("I") + 6, band + 4, PrintedRowCount(grid, rows)};
}

} // namespace

int CountGridPages(TCanvas &page, const TStringGrid &grid, TPrintFit fit, TRowSelection rows) {
  page.SetFontSize(PageFooterFontSize);
  // The footer band is twice the text height at the footer size, the same measure PrintGridPages
  // uses, so the count matches the pages printed.
  TTableArea area(page, page.Height() - 2 * page.TextHeight("I"));
  const TGridPrintLayout layout = GridPrintLayout(grid, fit, rows, area);
  return CountPages(layout.Rows, layout.RowHeight, layout.FirstRowY, area.Height());
}

bool PrintGridPages(TPrintJob &job, const TStringGrid &grid, const std::string &heading,
                    TPrintFit fit, TRowSelection rows, const std::optional<TPageFooter> &footer,
                    const std::optional<TJobPages> &jobPages) {
  TCanvas &page = job.Canvas();
  std::optional<TTableArea> tableArea;
  if (footer) {
    page.SetFontSize(PageFooterFontSize);
    // The footer size must be set before measuring, because the band is taken from its text
    // height.
    tableArea.emplace(page, page.Height() - 2 * page.TextHeight("I"));
  }
  TCanvas &canvas = tableArea ? static_cast<TCanvas &>(*tableArea) : page;
  const TGridPrintLayout layout = GridPrintLayout(grid, fit, rows, canvas);
  const int size = layout.Size;

  // The heading, centred on the first page in a band twice its height.
  canvas.SetFontSize(size + 2);
  canvas.SetFontColor(clBlack);
  canvas.SetPenWidth(2);
  const int band = 2 * canvas.TextHeight("I");
  // The heading is drawn one text height down, inside its band of twice that height.
  canvas.TextOut(canvas.Width() / 2 - canvas.TextWidth(heading) / 2, canvas.TextHeight("I"),
                 heading);

  canvas.SetFontSize(size);
  const int n = layout.Rows;
  const std::vector<int> widths = ColumnWidths(grid, n, canvas);
  const int tableWidth = Sum(widths);
  const int h = layout.RowHeight;
  int y = layout.FirstRowY;

  // Within a job of several tables the pages count on from those before.
  const int pageCount = jobPages ? jobPages->Total
                        : footer ? CountPages(n, h, y, canvas.Height())
                                 : 1;
  // The first page number comes from jobPages when given; without a footer neither number is ever
  // drawn.
  int pageNumber = jobPages ? jobPages->First : 1;
  auto finishPage = [&] {
    if (!footer)
      return;
    DrawPageFooter(page, *footer, pageNumber, pageCount);
    // DrawPageFooter changes the font of the page the table area shares, so the table's size is
    // set back before more rows are drawn.
    canvas.SetFontSize(size);
  };

  // This rule at the band's foot is also row 0's top rule, since DrawRow's rules start 4 above the
  // row's y of band + 4.
  canvas.Line(1, band, tableWidth, band);
  for (int r = 0; r < n; ++r) {
    if (job.Aborted())
      return false;
    DrawRow(canvas, grid, widths, r, y, h);
    canvas.Line(1, y + h - 4, tableWidth, y + h - 4);
    // This is the same test CountPages uses, so the footers' page count matches the breaks.
    if (r + 1 < n && y + 2 * h > canvas.Height()) {
      finishPage();
      if (!job.NewPage())
        return false;
      ++pageNumber;
      // The header row again, just above the first row position of the new page.
      y = band + 4 - h;
      // The repeated header row sits one row height above the first row position. Example: with
      // band 24 and h 16 its text is at 12 with rules at 8 and 24, and the next row starts at 28.
      canvas.Line(1, y - 4, tableWidth, y - 4);
      canvas.Line(1, y + h - 4, tableWidth, y + h - 4);
      DrawRow(canvas, grid, widths, 0, y, h);
      y = band + 4;
    } else {
      y += h;
    }
  }
  finishPage();
  // A job aborted while the last footer was drawn still counts as failed.
  return !job.Aborted();
}

std::string PrintJobName(const std::string &heading, const std::string &documentName) {
  return documentName.empty() ? heading : documentName + " - " + heading;
}

TPrintRequest PrintRequestFor(const std::string &heading, const TPrintedList &list) {
  const std::string name = PrintJobName(heading, list.DocumentName);
  std::string folder = list.Folder;
  // Example: folder "/jobs" gives "/jobs/Kitchen - Cut List.pdf", while an empty folder leaves the
  // bare file name.
  if (!folder.empty() && folder.back() != '/')
    folder += '/';
  TPrintRequest request{name, folder + name + ".pdf"};
  request.LetterPaper = list.LetterPaper;
  return request;
}

bool RunPrintJob(std::unique_ptr<TPrintJob> job, const std::string &jobName,
                 const std::string &heading, TDialogs &dialogs, const TPrintPages &pages) {
  // No job means the dialog was cancelled, which prints nothing, reports nothing and is not a
  // failure.
  if (!job)
    return true;
  std::string reason;
  auto fail = [&](const char *fallback) {
    // A reason set by the pages callback wins, then the job's own error text, and only then the
    // caller's fallback.
    if (reason.empty())
      reason = job->ErrorText();
    dialogs.ShowError(PrintErrorCaption, Failure(heading, reason, fallback));
    return false;
  };
  if (!job->BeginDoc(jobName))
    return fail("the printer could not be started.");
  if (!pages(*job, reason)) {
    // Half a list must not reach the printer as if it were the whole one.
    if (!job->Aborted())
      job->Abort();
    return fail("the print job was aborted.");
  }
  if (!job->EndDoc())
    return fail("the pages could not be sent to the printer.");
  return true;
}

bool PrintGrid(const TStringGrid &grid, const std::string &heading, TPrintFit fit,
               TRowSelection rows, TDialogs &dialogs) {
  // The job name here is a fixed prefix plus the heading, and the pages carry no footer.
  return RunPrintJob(
      dialogs.PrintDialog(), "Corvanta - " + heading, heading, dialogs,
      [&](TPrintJob &job, std::string &) { return PrintGridPages(job, grid, heading, fit, rows); });
}

bool PrintGrid(const TStringGrid &grid, const std::string &heading, TPrintFit fit,
               TRowSelection rows, TDialogs &dialogs, const TPrintedList &list) {
  const TPrintRequest request = PrintRequestFor(heading, list);
  // The footer names the page with the job name itself, so the printed pages match the job.
  const TPageFooter footer{request.JobName, list.Date};
  return RunPrintJob(dialogs.PrintDialogFor(request), request.JobName, heading, dialogs,
                     [&](TPrintJob &job, std::string &) {
                       return PrintGridPages(job, grid, heading, fit, rows, footer);
                     });
}
