/*
 * Maps the program's canvas calls onto a caller's QPainter. The font, pen and brush are kept here
 * and set on the painter as they change. Text is drawn in its own colour by swapping the pen in
 * and back out. Colours convert between the settings file's 0x00BBGGRR form and QColor.
 */
#include "app/UQtCanvas.h"

#include <QFontMetrics>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <algorithm>

namespace {
QString ToQString(const std::string &text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

QColor QColorFromTColor(TColor color, const QColor &fallback) {
  // Any bit in the top byte marks a value that is no RGB colour: 0x000000FF gives red, while
  // 0x80000005 gives fallback.
  if ((static_cast<std::uint32_t>(color) & 0xFF000000u) != 0)
    return fallback;
  return QColor(ColorRed(color), ColorGreen(color), ColorBlue(color));
}

TColor TColorFromQColor(const QColor &color) {
  const QColor rgb = color.toRgb();
  return RGBToColor(rgb.red(), rgb.green(), rgb.blue());
}

TQtCanvas::TQtCanvas(QPainter &painter, int width, int height)
    : FPainter(painter), FWidth(width), FHeight(height), FFont(painter.font()), FPen(Qt::black, 1) {
  // pointSize is -1 for a font sized in pixels; setting 10 points keeps FontSize and SetFontSize
  // meaningful.
  if (FFont.pointSize() <= 0)
    FFont.setPointSize(10);
  FPainter.setFont(FFont);
  FPainter.setPen(FPen);
}

void TQtCanvas::SetFontSize(int points) {
  FFont.setPointSize(std::max(1, points));
  FPainter.setFont(FFont);
}

void TQtCanvas::SetFontColor(TColor color) { FFontColor = QColorFromTColor(color); }

int TQtCanvas::TextWidth(const std::string &text) {
  return FPainter.fontMetrics().horizontalAdvance(ToQString(text));
}

int TQtCanvas::TextHeight(const std::string &) { return FPainter.fontMetrics().height(); }

void TQtCanvas::TextOut(int x, int y, const std::string &text) {
  FPainter.setPen(FFontColor);
  // drawText places the baseline, so adding the ascent puts the text's top at y.
  FPainter.drawText(QPoint(x, y + FPainter.fontMetrics().ascent()), ToQString(text));
  // Restoring FPen keeps lines and rectangle borders in the pen's colour after coloured text.
  FPainter.setPen(FPen);
}

void TQtCanvas::SetPenColor(TColor color) {
  FPen.setColor(QColorFromTColor(color));
  FPainter.setPen(FPen);
}

void TQtCanvas::SetPenWidth(int width) {
  FPen.setWidth(std::max(1, width));
  FPainter.setPen(FPen);
}

void TQtCanvas::SetBrushColor(TColor color) {
  // A system colour for the brush falls back to the window colour, not to black.
  FBrushColor = QColorFromTColor(color, QColorFromTColor(DefaultWindowColor()));
}

TColor TQtCanvas::DefaultWindowColor() const {
  // Paper is white; a drawing area on screen takes the window colour of its theme.
  if (const auto *widget = dynamic_cast<const QWidget *>(FPainter.device()))
    return TColorFromQColor(widget->palette().color(QPalette::Window));
  return clWhite;
}

void TQtCanvas::Line(int x1, int y1, int x2, int y2) { FPainter.drawLine(x1, y1, x2, y2); }

void TQtCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  FillRect(x1, y1, x2, y2);
  FPainter.setBrush(Qt::NoBrush);
  // A QRect from two points includes both corners, so x2 - 1 and y2 - 1 keep the right and bottom
  // edges exclusive: (0, 0, 10, 10) covers 10 x 10 pixels.
  FPainter.drawRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)));
}

void TQtCanvas::FillRect(int x1, int y1, int x2, int y2) {
  FPainter.fillRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)), FBrushColor);
}
