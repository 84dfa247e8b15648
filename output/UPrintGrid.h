#pragma once

#include "platform/UCanvas.h"
#include "platform/UDialogs.h"
#include "platform/UStringGrid.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// How a printed list is fitted to the paper: one font size is chosen for the whole
// table, the layout itself never changes.
enum class TPrintFit { FitToPage, FitToWidth, FitToHeight };

// Which rows are printed: every row of the grid, or the header row down to the last
// row that holds something.
enum class TRowSelection { AllRows, UsedRows };

// The fit mode from the three radio items of "Print Settings...", looked at in this
// order; with none checked the list is fitted to a single page.
TPrintFit PrintFitFromChecks(bool fitPageChecked, bool fitWidthChecked, bool fitHeightChecked);

// 1 + the last row holding a value, at least 2. The "#" column does not count, and
// neither does a cell holding only the column's unchecked value (the check-box
// column's own, "0" for every other column).
int UsedRowCount(const TStringGrid &grid);

// The largest font size (1 to 14) at which the table over all grid rows is no
// wider than the canvas. Leaves the canvas at the last size tried.
int FitWidthFontSize(const TStringGrid &grid, TCanvas &canvas);
// The largest font size (1 to 14) at which the heading and the selected rows are
// no taller than the canvas.
int FitHeightFontSize(const TStringGrid &grid, TRowSelection rows, TCanvas &canvas);
// The smaller of the two above.
int FitPageFontSize(const TStringGrid &grid, TRowSelection rows, TCanvas &canvas);

// What the foot of every printed page says, so loose pages can be told apart: the
// job's name at the left, the date in the middle, "Page N of M" at the right.
struct TPageFooter {
  std::string Name; // 'Smith Kitchen - Cut List'
  std::string Date; // as it is to be printed
};
// The footer's font size; its band at the page's bottom is twice its text height.
inline constexpr int PageFooterFontSize = 8;
// Draws the footer in its band at the bottom of the page.
void DrawPageFooter(TCanvas &page, const TPageFooter &footer, int pageNumber, int pageCount);

// Lays the table out on a job that has been begun: the heading on the first page,
// then the ruled rows, with the header row repeated on every further page.
// With a footer, the table is fitted and broken into pages on the page less the
// footer's band, and every page gets the footer. False when the job could not start a
// new page or was aborted on the way.
// Where a table's pages stand in a job of several: its first page's number and the
// job's page count, for the footers.
struct TJobPages {
  int First = 1;
  int Total = 1;
};
// jobPages numbers the footers across a job of several tables (with a footer only).
bool PrintGridPages(TPrintJob &job, const TStringGrid &grid, const std::string &heading,
                    TPrintFit fit, TRowSelection rows,
                    const std::optional<TPageFooter> &footer = std::nullopt,
                    const std::optional<TJobPages> &jobPages = std::nullopt);
// The pages PrintGridPages with a footer takes for the table on this page canvas.
int CountGridPages(TCanvas &page, const TStringGrid &grid, TPrintFit fit, TRowSelection rows);

// Which printed list this is: the document the lists belong to and where to propose
// its PDF.
struct TPrintedList {
  std::string DocumentName; // the door list's name ('Smith Kitchen'); "" before it has one
  std::string Folder;       // the document's folder, or the start folder without one
  std::string Date;         // the day, as the footer prints it
  bool LetterPaper = false; // propose Letter paper (see TPrintRequest)
};
// 'Smith Kitchen - Cut List'; the heading alone for a list without a document name.
std::string PrintJobName(const std::string &heading, const std::string &documentName);
// The print dialog's request for a list: its job name and, in the list's folder, the
// PDF file of that name ('Smith Kitchen - Cut List.pdf').
TPrintRequest PrintRequestFor(const std::string &heading, const TPrintedList &list);

// Draws a job's pages on a job that has been begun; false when it could not, with the
// reason when it knows one better than the job's own error text.
using TPrintPages = std::function<bool(TPrintJob &job, std::string &reason)>;
// Begins the job under jobName, prints its pages and ends it, each failure shown as
// "The list "<heading>" was not printed: <reason>"; a job that fails on the way is
// aborted, so half a list never reaches the printer. No job (the dialog cancelled)
// prints and says nothing. True unless something failed.
bool RunPrintJob(std::unique_ptr<TPrintJob> job, const std::string &jobName,
                 const std::string &heading, TDialogs &dialogs, const TPrintPages &pages);

// Asks for a printer through dialogs.PrintDialog() and prints the table there.
// Cancelling prints and reports nothing (true). A job that cannot begin, is aborted
// or cannot be ended is reported through dialogs.ShowError and gives false.
bool PrintGrid(const TStringGrid &grid, const std::string &heading, TPrintFit fit,
               TRowSelection rows, TDialogs &dialogs);
// The same for a named list: the dialog is asked for PrintRequestFor(heading, list),
// the job carries its name, and every page the footer of that name and list.Date.
bool PrintGrid(const TStringGrid &grid, const std::string &heading, TPrintFit fit,
               TRowSelection rows, TDialogs &dialogs, const TPrintedList &list);
