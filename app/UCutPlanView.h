#pragma once

#include "cutplan/UCutPlan.h"

#include <QScrollArea>
#include <QWidget>

#include <optional>

// The drawing of a cutting plan on screen: the heading and every board and sheet, drawn
// by the same routines as on paper, laid out in the width of the view on one endless
// page. It keeps the plan it shows; the plan is worked out again with the shop lists.
class TCutPlanView : public QWidget {
  Q_OBJECT
public:
  explicit TCutPlanView(QWidget *parent = nullptr);

  void SetPlan(TCutPlan plan, const TStock &stock, std::optional<Units> units);
  const TCutPlan &Plan() const { return FPlan; }
  const TStock &Stock() const { return FStock; }
  std::optional<Units> PlanUnits() const { return FUnits; }

  // The height the drawing takes at the given width, its margins included.
  int DrawingHeight(int width) const;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  TCutPlan FPlan;
  TStock FStock;
  std::optional<Units> FUnits;
};

// The view in a scroll area that gives it the area's width, so only the height scrolls.
class TCutPlanScrollArea : public QScrollArea {
  Q_OBJECT
public:
  explicit TCutPlanScrollArea(QWidget *parent = nullptr);
  TCutPlanView *View() const { return FView; }
  // Fits the view again, after its plan changed.
  void Refit();

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  TCutPlanView *FView;
};
