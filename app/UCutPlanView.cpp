/*
 * Shows a cutting plan on screen with the same layout and drawing routines as printing, inside a
 * scroll area that scrolls only vertically. The area fixes the view's width to its viewport and
 * asks the view how tall its drawing is at that width. SetPlan only repaints, so Refit must follow
 * it for the height to change.
 */
#include "app/UCutPlanView.h"

#include "app/UQtCanvas.h"
#include "cutplan/UPlanDrawing.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {
// Blank paper around the drawing.
constexpr int Margin = 4;
} // namespace

TCutPlanView::TCutPlanView(QWidget *parent) : QWidget(parent) {
  setObjectName("CutPlanView");
  setAutoFillBackground(false);
}

void TCutPlanView::SetPlan(TCutPlan plan, const TStock &stock, std::optional<Units> units) {
  FPlan = std::move(plan);
  FStock = stock;
  FUnits = units;
  update();
}

int TCutPlanView::DrawingHeight(int width) const {
  // Text is measured as the view's own painter will measure it.
  QImage probe(1, 1, QImage::Format_RGB32);
  // The probe gets the widget's logical DPI, given per metre: 96 dpi gives 96 / 0.0254 = 3779 dots
  // per metre, so text measures as it will on screen.
  probe.setDotsPerMeterX(static_cast<int>(logicalDpiX() / 0.0254));
  probe.setDotsPerMeterY(static_cast<int>(logicalDpiY() / 0.0254));
  QPainter painter(&probe);
  painter.setFont(font());
  TQtCanvas canvas(painter, width - 2 * Margin, 0);
  return LayOutCutPlan(FPlan, canvas, width - 2 * Margin, 0, true, FUnits).Height + 2 * Margin;
}

void TCutPlanView::paintEvent(QPaintEvent *event) {
  QPainter painter(this);
  // The drawing is on paper white, as it prints.
  painter.fillRect(event->rect(), Qt::white);
  painter.translate(Margin, Margin);
  TQtCanvas canvas(painter, width() - 2 * Margin, height() - 2 * Margin);
  const TPlanLayout layout = LayOutCutPlan(FPlan, canvas, width() - 2 * Margin, 0, true, FUnits);
  DrawCutPlanPage(canvas, FPlan, FStock, layout, 0, FUnits);
}

TCutPlanScrollArea::TCutPlanScrollArea(QWidget *parent)
    : QScrollArea(parent), FView(new TCutPlanView) {
  setObjectName("CutPlanScrollArea");
  setWidgetResizable(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setWidget(FView);
  verticalScrollBar()->setSingleStep(20);
}

void TCutPlanScrollArea::Refit() {
  const int width = viewport()->width();
  // Kept at least 1 pixel high even when the drawing reports no height.
  FView->resize(width, std::max(1, FView->DrawingHeight(width)));
  FView->update();
}

void TCutPlanScrollArea::resizeEvent(QResizeEvent *event) {
  // The base class runs first so the viewport already has its new width.
  QScrollArea::resizeEvent(event);
  Refit();
}
