#pragma once

#include "platform/UCanvas.h"

#include <QImage>
#include <QWidget>

#include <functional>

// The area under the door list where "Draw Door" sketches a door. The sketch is drawn
// into an image that the area shows, so it survives repaints, resizing, covering and
// tab changes until the next sketch replaces it.
class TDoorPreview : public QWidget {
public:
  explicit TDoorPreview(QWidget *parent = nullptr);

  // Runs draw on a canvas of the area's size over the kept image, then shows it. What
  // draw leaves untouched keeps the previous sketch.
  void Sketch(const std::function<void(TCanvas &canvas)> &draw);
  const QImage &Image() const { return FImage; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QImage FImage;
};
