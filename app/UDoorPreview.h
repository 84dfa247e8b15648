#pragma once

#include "platform/UCanvas.h"

#include <QImage>
#include <QWidget>

#include <functional>

// The area under the door list where "Draw Door" sketches a door. The sketch is drawn
// into an image that the area shows, so it survives repaints, covering and tab
// changes until the next sketch replaces it. When the area changes size the sketch is
// drawn again to the new size by the routine SetRedraw gave.
class TDoorPreview : public QWidget {
public:
  explicit TDoorPreview(QWidget *parent = nullptr);

  // Runs draw on a canvas of the area's size over the kept image, then shows it. What
  // draw leaves untouched keeps the previous sketch. Forgets the redraw routine.
  void Sketch(const std::function<void(TCanvas &canvas)> &draw);
  // How the sketch now shown is drawn again on a canvas of a new size. Unset: the
  // picture stays at its place on the area's colour.
  void SetRedraw(std::function<void(TCanvas &canvas)> redraw);
  // Nothing sketched: the area shows its own colour until the next sketch.
  void Clear();
  const QImage &Image() const { return FImage; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  // The kept image at the area's size, what it showed kept at its place.
  void FitImage();

  QImage FImage;
  std::function<void(TCanvas &canvas)> FRedraw;
};
