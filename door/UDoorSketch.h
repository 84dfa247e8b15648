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

// Clears the whole canvas and sketches door on it, scaled to the canvas; a door the
// calculator refuses, or none, leaves the canvas cleared. Run again with the same door
// when the area changes size.
void DrawDoorSketch(const std::optional<DoorCalcInput> &door, TCanvas &canvas);

// Sketches door list line row on the whole canvas and gives the door drawn, to be drawn
// again at another size. A line that cannot be drawn clears the canvas, so an older
// sketch is never taken for this line: an incomplete line also gets the message
// "Width, Height and Door Type are required in order to draw a door preview.", a door
// the calculator refuses stays cleared. Conversion and file errors are let through,
// after the clearing.
std::optional<DoorCalcInput> DrawDoorThumbNail(const TStringGrid &doorListGrid, int row,
                                               const std::string &doorStyleFolder, TCanvas &canvas,
                                               TDialogs &dialogs,
                                               std::optional<Units> units = std::nullopt);

// The "Draw Door" button: DrawDoorThumbNail with every failure dropped silently, as the
// reasons show in the cut list's error list anyway. The door drawn, if any.
std::optional<DoorCalcInput> ViewDoorBtnClick(const TStringGrid &doorListGrid, int row,
                                              const std::string &doorStyleFolder, TCanvas &canvas,
                                              TDialogs &dialogs,
                                              std::optional<Units> units = std::nullopt);
