#pragma once

#include "platform/UCanvas.h"

#include <optional>
#include <string>
#include <vector>

// A canvas with fixed metrics that records every drawing call as a line of text,
// e.g. "line 1,1-20,1", "rect 1,1-133,200", "text 5,20 \" Width \"", "font 12", "page".
// Text width is CharWidth per byte x font size / 10 (at least 1 per character),
// text height is font size x 2, so tests can work the layout out by hand.
class TRecordingCanvas : public TCanvas {
public:
  TRecordingCanvas(int width, int height) : FWidth(width), FHeight(height) {}

  std::vector<std::string> Ops;
  int CharWidth = 6;

  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  void SetFontSize(int points) override;
  int FontSize() const override { return FFontSize; }
  void SetFontColor(TColor color) override;
  int TextWidth(const std::string &text) override;
  int TextHeight(const std::string &text) override;
  void TextOut(int x, int y, const std::string &text) override;
  void SetPenColor(TColor color) override;
  void SetPenWidth(int width) override;
  void SetBrushColor(TColor color) override;
  void Line(int x1, int y1, int x2, int y2) override;
  void Rectangle(int x1, int y1, int x2, int y2) override;
  void FillRect(int x1, int y1, int x2, int y2) override;

  // Only the shape-drawing calls ("line", "rect", "fill"), for sketch tests.
  std::vector<std::string> Shapes() const;

private:
  int FWidth, FHeight;
  int FFontSize = 10;
};

// A print job over a recording canvas; "page" is recorded for every new page.
class TRecordingPrintJob : public TPrintJob {
public:
  TRecordingPrintJob(int pageWidth, int pageHeight) : FCanvas(pageWidth, pageHeight) {}

  bool BeginDoc(const std::string &documentName) override;
  TCanvas &Canvas() override { return FCanvas; }
  bool NewPage() override;
  bool Aborted() const override { return FAborted; }
  bool EndDoc() override;
  void Abort() override { FAborted = true; }
  std::string ErrorText() const override { return FError; }
  std::optional<TPaperPlacement> PaperPlacement() const override { return Placement; }

  TRecordingCanvas &Recording() { return FCanvas; }
  bool Begun = false, Ended = false;
  std::string DocumentName;
  bool FailBegin = false, FailEnd = false;
  std::optional<TPaperPlacement> Placement; // none unless the test gives one

private:
  TRecordingCanvas FCanvas;
  bool FAborted = false;
  std::string FError;
};
