/*
 * Carries out the door list's line commands on a grid whose row count never changes. Each command
 * takes the current row and checks that it is a line rather than a fixed row. It asks through
 * TDialogs when needed, then moves whole lines by copying the texts of the line columns from row
 * to row. All questions come before the first write, so a cancel or a refusal leaves the grid as
 * it was. Shifting copies lines one row over, and the row at the far end is either overwritten or
 * blanked.
 */
#include "doorlist/ULineOperations.h"

#include "doorlist/UDoorListGrid.h"
#include "platform/UNumbers.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

const char *const NotANumberText = "Input value was not a number.";
const char *const OutOfRangeText = "Line number was out of range.";

using TLine = std::vector<std::string>;

TLine LineTexts(const TStringGrid &grid, int row) {
  // Only the line columns are read and written, so any other column of a row stays with its row
  // when lines move.
  return grid.RowTexts(row, DoorListFirstLineCol, DoorListLastLineCol);
}

void SetLineTexts(TStringGrid &grid, int row, const TLine &texts) {
  grid.SetRowTexts(row, DoorListFirstLineCol, texts);
}

void CopyRow(TStringGrid &grid, int from, int to) { SetLineTexts(grid, to, LineTexts(grid, from)); }

// Fixed rows are headers, never lines. A row past the end, such as one with no selection, is not a
// line either.
bool IsLine(const TStringGrid &grid, int row) {
  return row >= grid.FixedRows() && row < grid.RowCount();
}

// The current row may only land on a line; a range selection reaching the first line
// would otherwise put it on the header row.
void SetCurrentLine(TStringGrid &grid, int row) {
  grid.SetRow(std::clamp(row, grid.FixedRows(), grid.RowCount() - 1));
}

// Asks for a whole number; nothing when cancelled or not a number (then said so).
std::optional<long long> AskNumber(TDialogs &dialogs, const std::string &caption,
                                   const std::string &prompt) {
  std::string text;
  if (!dialogs.InputQuery(caption, prompt, text))
    return std::nullopt;
  // The parse failure is reported here, so callers only have to stop on an empty result.
  const auto number = TryParseInt(text);
  if (!number)
    dialogs.ShowMessage(NotANumberText);
  return number;
}

void SwapRows(TStringGrid &grid, int a, int b) {
  // Row a must be kept first, because CopyRow overwrites it before row b receives it.
  const TLine kept = LineTexts(grid, a);
  CopyRow(grid, b, a);
  SetLineTexts(grid, b, kept);
}

// Duplicates line R below itself, pushing the last line off; no question asked.
void CopyLineDown(TStringGrid &grid, int row) {
  // This runs from the bottom up so that each row is read before it is overwritten. The old last
  // line is lost, and rows R and R+1 end up equal.
  for (int r = grid.RowCount() - 1; r >= row + 1; --r)
    CopyRow(grid, r - 1, r);
}

} // namespace

int FreeLinesAtEnd(const TStringGrid &grid) {
  const int last = grid.RowCount() - 1;
  int k = last;
  while (k > grid.FixedRows() && !LineHasContent(grid, k))
    --k;
  return last - k;
}

bool ConfirmPushOff(const TStringGrid &grid, TDialogs &dialogs) {
  const int last = grid.RowCount() - 1;
  // Only the last line matters here, because it is the one an insert or a copy pushes off.
  if (!LineHasContent(grid, last))
    return true;
  return dialogs.Confirm("Warning!",
                         "Line #" + IntToStr(last) + " will be pushed off the list. Continue?");
}

void InsertLine(TStringGrid &grid, TDialogs &dialogs) {
  const int row = grid.Row();
  if (!IsLine(grid, row) || !ConfirmPushOff(grid, dialogs))
    return;
  grid.BeginUpdate();
  CopyLineDown(grid, row);
  // After the shift, R and R+1 hold the same line. Blanking R makes it the new empty line.
  BlankRow(grid, row);
  grid.EndUpdate();
}

void ClearLine(TStringGrid &grid, TDialogs &) {
  const int row = grid.Row();
  if (IsLine(grid, row))
    BlankRow(grid, row);
}

void DeleteLine(TStringGrid &grid, TDialogs &) {
  const int row = grid.Row();
  if (!IsLine(grid, row))
    return;
  const int last = grid.RowCount() - 1;
  grid.BeginUpdate();
  BlankRow(grid, row);
  // Each line below R moves up one. The last row is blanked afterwards, because its text now also
  // sits one row above.
  for (int r = row; r <= last - 1; ++r)
    CopyRow(grid, r + 1, r);
  BlankRow(grid, last);
  grid.EndUpdate();
}

void MoveLineUp(TStringGrid &grid, TDialogs &) {
  const int row = grid.Row();
  // The first line has no line above it to swap with, so it cannot move up.
  if (row < grid.FixedRows() + 1 || row > grid.RowCount() - 1)
    return;
  SwapRows(grid, row, row - 1);
  SetCurrentLine(grid, grid.Selection().Top - 1);
}

void MoveLineDown(TStringGrid &grid, TDialogs &) {
  const int row = grid.Row();
  // RowCount - 2 is the last row that has a row below it, so the last line cannot move down.
  if (row < grid.FixedRows() || row > grid.RowCount() - 2)
    return;
  SwapRows(grid, row, row + 1);
  SetCurrentLine(grid, grid.Selection().Top + 1);
}

void MoveLineTo(TStringGrid &grid, TDialogs &dialogs) {
  const int row = grid.Row();
  if (!IsLine(grid, row))
    return;
  const auto n = AskNumber(dialogs, "Move Line To.",
                           "Enter the line number to move line #" + IntToStr(row) + " to:");
  if (!n)
    return;
  // The number is checked while still a long long, so a huge entry is refused rather than wrapped
  // into an int.
  if (*n < grid.FixedRows() || *n >= grid.RowCount()) {
    dialogs.ShowMessage(OutOfRangeText);
    return;
  }
  const int target = static_cast<int>(*n);
  const int last = grid.RowCount() - 1;
  grid.BeginUpdate();
  const TLine kept = LineTexts(grid, row);
  // Close the gap the line leaves, then open one where it goes: the lines between
  // shift by one towards its old place and none is lost.
  for (int r = row; r <= last - 1; ++r)
    CopyRow(grid, r + 1, r);
  for (int r = last - 1; r >= target; --r)
    CopyRow(grid, r, r + 1);
  SetLineTexts(grid, target, kept);
  grid.EndUpdate();
  SetCurrentLine(grid, target);
}

void CopyLine(TStringGrid &grid, TDialogs &dialogs) {
  const int row = grid.Row();
  // The last line is refused: its copy would land past the end.
  if (row < grid.FixedRows() || row > grid.RowCount() - 2 || !ConfirmPushOff(grid, dialogs))
    return;
  grid.BeginUpdate();
  CopyLineDown(grid, row);
  grid.EndUpdate();
}

void CopyLineTo(TStringGrid &grid, TDialogs &dialogs) {
  const int row = grid.Row();
  if (!IsLine(grid, row))
    return;
  const auto n = AskNumber(dialogs, "Copy Line To.",
                           "Enter the line number to copy line #" + IntToStr(row) + " to:");
  if (!n)
    return;
  if (*n < grid.FixedRows() || *n >= grid.RowCount()) {
    dialogs.ShowMessage(OutOfRangeText);
    return;
  }
  if (!ConfirmPushOff(grid, dialogs))
    return;
  const int target = static_cast<int>(*n);
  grid.BeginUpdate();
  // The source is read before the shift, because a target at or above R moves the source down one
  // row.
  const TLine kept = LineTexts(grid, row);
  CopyLineDown(grid, target);
  SetLineTexts(grid, target, kept);
  grid.EndUpdate();
}

void MultipleCopy(TStringGrid &grid, TDialogs &dialogs) {
  const int row = grid.Row();
  if (!IsLine(grid, row))
    return;
  const auto n = AskNumber(dialogs, "Multiple Copy.", "Enter the number of copies:");
  if (!n)
    return;
  // Zero or a negative count passes this check, and then the loop makes no copies.
  if (FreeLinesAtEnd(grid) < *n) {
    dialogs.ShowMessage("There is not enough room in the list.\r\n"
                        "Lines will be lost near the end of the list.");
    return;
  }
  // Only empty lines are pushed off, so the copies never ask.
  grid.BeginUpdate();
  // The current row does not change, so every copy is made directly below R and pushes the earlier
  // copies down.
  for (long long i = 0; i < *n; ++i)
    CopyLine(grid, dialogs);
  grid.EndUpdate();
}
