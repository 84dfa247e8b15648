#pragma once

#include "platform/UDialogs.h"
#include "platform/UStringGrid.h"

#include <string>

// The ".doorlist" file: the door list grid's cell texts as an XML configuration
// document. We write the text ourselves, byte for byte, and read it with a lenient
// XML parser.

// The file's text: every non-empty cell, column by column, headers included.
std::string DoorListFileText(const TStringGrid &grid);
// Writes the file (atomically: a failed write keeps the old file). Throws EFileError.
void SaveDoorListFile(const TStringGrid &grid, const std::string &path);

// Applies a file's cells to the grid; cells the file does not name keep their text.
// A malformed document, another root element than CONFIG or a bad grid version throws
// EDocumentError ("Not a valid grid file" for the version) before any cell changes.
// sourceName names the file in messages.
void ReadDoorListText(TStringGrid &grid, const std::string &text, const std::string &sourceName);
// Reads the file into the grid. Throws EFileError when it cannot be read and
// EDocumentError as ReadDoorListText.
void LoadDoorListFile(TStringGrid &grid, const std::string &path);

// The window's reading step: when the file exists, reads it and returns true (the
// caller then recomputes the cut list); otherwise shows "Missing file: " + path and
// returns false. Errors of LoadDoorListFile pass through.
bool LoadDoorList(TStringGrid &grid, const std::string &path, TDialogs &dialogs);
