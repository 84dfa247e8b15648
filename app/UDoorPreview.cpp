#include "app/UDoorPreview.h"

#include "app/UQtCanvas.h"

#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <utility>

TDoorPreview::TDoorPreview(QWidget *parent) : QWidget(parent) { setAutoFillBackground(true); }

void TDoorPreview::Sketch(const std::function<void(TCanvas &canvas)> &draw) {
  const QSize size(std::max(1, width()), std::max(1, height()));
  if (FImage.size() != size) {
    // The area was resized since the last sketch: keep what it showed at its place.
    QImage resized(size, QImage::Format_RGB32);
    resized.fill(palette().color(QPalette::Window));
    if (!FImage.isNull()) {
      QPainter copy(&resized);
      copy.drawImage(0, 0, FImage);
    }
    FImage = std::move(resized);
  }
  // Drawn on a copy: a message box of draw repaints the area from the kept image.
  QImage work = FImage;
  {
    QPainter painter(&work);
    TQtCanvas canvas(painter, size.width(), size.height());
    draw(canvas);
  }
  FImage = std::move(work);
  update();
}

void TDoorPreview::paintEvent(QPaintEvent *) {
  if (FImage.isNull())
    return;
  QPainter painter(this);
  painter.drawImage(0, 0, FImage);
}
