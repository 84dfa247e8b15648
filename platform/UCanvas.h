#pragma once

#include "platform/UColor.h"

#include <optional>
#include <string>

// A surface to draw on: the door sketch area on screen, a printer page, a PDF page,
// or a recording fake in tests. Coordinates are whole device pixels, origin top-left.
class TCanvas {
public:
  virtual ~TCanvas() = default;

  virtual int Width() const = 0;   // drawing area or printable page, in device pixels
  virtual int Height() const = 0;

  virtual void SetFontSize(int points) = 0;
  virtual int FontSize() const = 0;
  virtual void SetFontColor(TColor color) = 0;
  virtual int TextWidth(const std::string &text) = 0;
  virtual int TextHeight(const std::string &text) = 0;
  virtual void TextOut(int x, int y, const std::string &text) = 0;

  virtual void SetPenColor(TColor color) = 0;
  virtual void SetPenWidth(int width) = 0;
  virtual void SetBrushColor(TColor color) = 0;
  // The platform's window background colour, for clearing a drawing area.
  virtual TColor DefaultWindowColor() const { return clWhite; }

  virtual void Line(int x1, int y1, int x2, int y2) = 0;
  // Filled with the brush and outlined with the pen; covers what was drawn under it.
  virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
  // Filled with the brush, no outline.
  virtual void FillRect(int x1, int y1, int x2, int y2) = 0;
};

// Where a print job's canvas lies on its paper, for drawings that must land on given
// places of the paper itself, such as labels on a label sheet. The canvas covers the
// printable area only, which starts inside the paper's edges by the printer's margins.
struct TPaperPlacement {
  double DotsPerInchX = 0; // device pixels per inch
  double DotsPerInchY = 0;
  double PaperWidth = 0;    // the whole sheet, in inches
  double PaperHeight = 0;
  double PrintableLeft = 0; // where the canvas's (0, 0) is on the sheet, in inches
  double PrintableTop = 0;
};

// One print job on a printer chosen in the print dialog.
class TPrintJob {
public:
  virtual ~TPrintJob() = default;
  // Starts the job; false (with ErrorText) when the printer or file cannot be opened.
  virtual bool BeginDoc(const std::string &documentName) = 0;
  virtual TCanvas &Canvas() = 0;  // valid after BeginDoc
  virtual bool NewPage() = 0;
  virtual bool Aborted() const = 0;
  // Ends the job and sends the pages; false (with ErrorText) when that failed.
  virtual bool EndDoc() = 0;
  virtual void Abort() = 0;
  virtual std::string ErrorText() const = 0;
  // After BeginDoc: the paper and where the canvas lies on it; nothing from a job that
  // cannot tell.
  virtual std::optional<TPaperPlacement> PaperPlacement() const { return std::nullopt; }
};
