#pragma once

#include "platform/UDialogs.h"
#include "platform/UStringGrid.h"

// The line operations of the door list. Each works on the grid's current row, R.
// The list never grows or shrinks: inserting and copying push the last line off,
// deleting brings an empty line in at the end. Every operation leaves the list either
// untouched or fully changed. They share one signature so the window binds them alike;
// the ones that never ask anything do not touch the dialogs.

// Empty lines after the last line with content; 199 when no line has content
// (the first line counts as in use).
int FreeLinesAtEnd(const TStringGrid &grid);
// True when the last line may be pushed off: it is empty, or the user agreed.
bool ConfirmPushOff(const TStringGrid &grid, TDialogs &dialogs);

void InsertLine(TStringGrid &grid, TDialogs &dialogs);
void ClearLine(TStringGrid &grid, TDialogs &dialogs);
void DeleteLine(TStringGrid &grid, TDialogs &dialogs);
void MoveLineUp(TStringGrid &grid, TDialogs &dialogs);
void MoveLineDown(TStringGrid &grid, TDialogs &dialogs);
void MoveLineTo(TStringGrid &grid, TDialogs &dialogs);
void CopyLine(TStringGrid &grid, TDialogs &dialogs);
void CopyLineTo(TStringGrid &grid, TDialogs &dialogs);
void MultipleCopy(TStringGrid &grid, TDialogs &dialogs);
