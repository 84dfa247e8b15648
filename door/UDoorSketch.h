#pragma once

#include "door/UDoorCalc.h"
#include "platform/UCanvas.h"
#include "platform/UDialogs.h"
#include "platform/UStringGrid.h"

#include <optional>
#include <string>

// The line sketch of one door under the door list: outline, rails and stiles, the
// mitre lines of a mitred door, and the added members in the order that shows which
// of them runs through. Everything is scaled to fit the area and drawn in whole pixels.

// Draws a door the calculator worked out, by its basic type; nothing unless it
// Succeeded().
void DrawDoor(const TDoorCalc &calc, int areaWidth, int areaHeight, TCanvas &canvas);
void DrawOnePiece(const TDoorCalc &calc, int areaWidth, int areaHeight, TCanvas &canvas);
void DrawThreePiece(const TDoorCalc &calc, int areaWidth, int areaHeight, TCanvas &canvas);
void DrawFivePiece(const TDoorCalc &calc, int areaWidth, int areaHeight, TCanvas &canvas);
void DrawFivePieceMitre(const TDoorCalc &calc, int areaWidth, int areaHeight, TCanvas &canvas);

// The calculator input of door list line row for the sketch: the line's style loaded
// from doorStyleFolder, width and height as decimals, no prices. Nothing when the style
// has no basic type we know, as no sketch is defined for it. Throws EConvertError for a
// width or height that is no measurement, EFileError when the style cannot be read.
std::optional<DoorCalcInput> DoorSketchInput(const TStringGrid &doorListGrid, int row,
                                             const std::string &doorStyleFolder,
                                             std::optional<Units> units = std::nullopt);

// Sketches door list line row on the whole canvas. An incomplete line gets the message
// "Width, Height and Door Type are required in order to draw a door preview." and the
// canvas is left as it was. A door the calculator refuses leaves the canvas cleared.
// Lets conversion and file errors through, before anything is drawn.
void DrawDoorThumbNail(const TStringGrid &doorListGrid, int row, const std::string &doorStyleFolder,
                       TCanvas &canvas, TDialogs &dialogs,
                       std::optional<Units> units = std::nullopt);

// The "Draw Door" button: DrawDoorThumbNail with every failure dropped silently, as the
// reasons show in the cut list's error list anyway.
void ViewDoorBtnClick(const TStringGrid &doorListGrid, int row, const std::string &doorStyleFolder,
                      TCanvas &canvas, TDialogs &dialogs,
                      std::optional<Units> units = std::nullopt);
