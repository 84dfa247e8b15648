/*
 * Canvas and print job that record every drawing call as a text line in Ops, with fixed text
 * metrics, so tests can compare drawing and page breaks as strings.
 */
#include "tests/support/RecordingCanvas.h"

#include <algorithm>

namespace {
// Formats a point as "x,y", as used in every recorded shape.
std::string Pair(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
}  // namespace

void TRecordingCanvas::SetFontSize(int points) {
  // Kept because TextWidth and TextHeight depend on the current size.
  FFontSize = points;
  Ops.push_back("font " + std::to_string(points));
}

void TRecordingCanvas::SetFontColor(TColor color) {
  Ops.push_back("fontcolor " + std::to_string(color));
}

int TRecordingCanvas::TextWidth(const std::string &text) {
  // With CharWidth 6 at size 10, each byte is 6 wide, so "Width" is 30. At size 1, 6*1/10 is 0,
  // which is raised to 1.
  const int perChar = std::max(1, CharWidth * FFontSize / 10);
  return perChar * static_cast<int>(text.size());
}

// Size 12 gives a height of 24, whatever the text.
int TRecordingCanvas::TextHeight(const std::string &) { return FFontSize * 2; }

void TRecordingCanvas::TextOut(int x, int y, const std::string &text) {
  Ops.push_back("text " + Pair(x, y) + " \"" + text + "\"");
}

void TRecordingCanvas::SetPenColor(TColor color) {
  Ops.push_back("pen " + std::to_string(color));
}

void TRecordingCanvas::SetPenWidth(int width) {
  Ops.push_back("penwidth " + std::to_string(width));
}

void TRecordingCanvas::SetBrushColor(TColor color) {
  Ops.push_back("brush " + std::to_string(color));
}

void TRecordingCanvas::Line(int x1, int y1, int x2, int y2) {
  Ops.push_back("line " + Pair(x1, y1) + "-" + Pair(x2, y2));
}

void TRecordingCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  Ops.push_back("rect " + Pair(x1, y1) + "-" + Pair(x2, y2));
}

void TRecordingCanvas::FillRect(int x1, int y1, int x2, int y2) {
  Ops.push_back("fill " + Pair(x1, y1) + "-" + Pair(x2, y2));
}

// rfind(prefix, 0) == 0 is a prefix test. Text, font, pen, brush and page records are dropped.
std::vector<std::string> TRecordingCanvas::Shapes() const {
  std::vector<std::string> shapes;
  std::copy_if(Ops.begin(), Ops.end(), std::back_inserter(shapes), [](const std::string &op) {
    return op.rfind("line ", 0) == 0 || op.rfind("rect ", 0) == 0 || op.rfind("fill ", 0) == 0;
  });
  return shapes;
}

// The name is recorded even when the start fails, and Begun then stays false.
bool TRecordingPrintJob::BeginDoc(const std::string &documentName) {
  DocumentName = documentName;
  if (FailBegin) {
    FError = "printer not available";
    return false;
  }
  Begun = true;
  return true;
}

// "page" goes into the same Ops as the drawing, so tests see where each page break falls.
bool TRecordingPrintJob::NewPage() {
  FCanvas.Ops.push_back("page");
  return true;
}

// A failed end leaves Ended false and sets the error text.
bool TRecordingPrintJob::EndDoc() {
  if (FailEnd) {
    FError = "printer stopped";
    return false;
  }
  Ended = true;
  return true;
}
