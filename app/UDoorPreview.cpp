#include "app/UDoorPreview.h"

#include "app/UQtCanvas.h"

#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <utility>

TDoorPreview::TDoorPreview(QWidget *parent) : QWidget(parent) { setAutoFillBackground(true); }

void TDoorPreview::FitImage() {
  const QSize size(std::max(1, width()), std::max(1, height()));
  if (FImage.size() == size)
    return;
  QImage resized(size, QImage::Format_RGB32);
  resized.fill(palette().color(QPalette::Window));
  if (!FImage.isNull()) {
    QPainter copy(&resized);
    copy.drawImage(0, 0, FImage);
  }
  FImage = std::move(resized);
}

void TDoorPreview::Sketch(const std::function<void(TCanvas &canvas)> &draw) {
  FRedraw = nullptr;
  FitImage();
  // Drawn on a copy: a message box of draw repaints the area from the kept image.
  QImage work = FImage;
  {
    QPainter painter(&work);
    TQtCanvas canvas(painter, work.width(), work.height());
    draw(canvas);
  }
  FImage = std::move(work);
  update();
}

void TDoorPreview::Clear() {
  FRedraw = nullptr;
  FImage = QImage();
  update();
}

void TDoorPreview::SetRedraw(std::function<void(TCanvas &canvas)> redraw) {
  FRedraw = std::move(redraw);
}

void TDoorPreview::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (FImage.isNull())
    return; // nothing sketched yet
  if (!FRedraw) {
    FitImage();
    return;
  }
  // A sketch fitted to the old size would be cut off or leave a strip: draw it anew.
  QImage redrawn(QSize(std::max(1, width()), std::max(1, height())), QImage::Format_RGB32);
  redrawn.fill(palette().color(QPalette::Window));
  {
    QPainter painter(&redrawn);
    TQtCanvas canvas(painter, redrawn.width(), redrawn.height());
    FRedraw(canvas);
  }
  FImage = std::move(redrawn);
  update();
}

void TDoorPreview::paintEvent(QPaintEvent *) {
  if (FImage.isNull())
    return;
  QPainter painter(this);
  painter.drawImage(0, 0, FImage);
}
