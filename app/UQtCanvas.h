#pragma once

#include "platform/UCanvas.h"
#include "platform/UColor.h"

#include <QColor>
#include <QFont>
#include <QPainter>

// A colour of the settings file (0x00BBGGRR) as Qt sees it. The grid's "default"
// and other system colours (a non-zero high byte) give fallback.
QColor QColorFromTColor(TColor color, const QColor &fallback = Qt::black);
// And back, for a colour chosen in a Qt dialog.
TColor TColorFromQColor(const QColor &color);

// The canvas of a printer page, a PDF page or a drawing area on screen, over an
// active QPainter that stays owned by the caller. Lengths are the painter device's
// pixels; font sizes are points, so text keeps its size on paper whatever the
// device resolution.
class TQtCanvas : public TCanvas {
public:
  TQtCanvas(QPainter &painter, int width, int height);

  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }

  void SetFontSize(int points) override;
  int FontSize() const override { return FFont.pointSize(); }
  void SetFontColor(TColor color) override;
  int TextWidth(const std::string &text) override;
  int TextHeight(const std::string &text) override;
  // The text's top left corner at (x, y), as the lists and the sketch place it.
  void TextOut(int x, int y, const std::string &text) override;

  void SetPenColor(TColor color) override;
  void SetPenWidth(int width) override;
  void SetBrushColor(TColor color) override;
  TColor DefaultWindowColor() const override;

  void Line(int x1, int y1, int x2, int y2) override;
  void Rectangle(int x1, int y1, int x2, int y2) override;
  void FillRect(int x1, int y1, int x2, int y2) override;

private:
  QPainter &FPainter;
  int FWidth, FHeight;
  QFont FFont;
  QColor FFontColor = Qt::black;
  QPen FPen;
  QColor FBrushColor = Qt::white;
};
