#pragma once

#include "platform/UColor.h"
#include "platform/UStringGrid.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;

// 0x00BBGGRR <-> QColor. clDefault maps to an invalid QColor (the view's own colour)
// and an invalid QColor back to clDefault.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor &color);

// The string grid as a Qt table. Model rows are the grid's rows below its fixed
// rows (model row 0 = grid row FixedRows); model columns are all grid columns, the
// fixed ones (grid column < FixedCols, the "#" numbering) shown as header-like,
// disabled cells. The horizontal header shows the column titles, not the row-0 cells.
class TStringGridModel : public QAbstractTableModel, public TGridObserver {
  Q_OBJECT
public:
  explicit TStringGridModel(TStringGrid &grid, QObject *parent = nullptr);
  ~TStringGridModel() override;

  TStringGrid &Grid() const { return *FGrid; }
  bool HasGrid() const { return FGrid != nullptr; }

  // Grid coordinates <-> model indexes; an invalid index for a fixed row.
  QModelIndex IndexOfCell(int col, int row) const;
  int GridRow(const QModelIndex &index) const;
  int GridCol(const QModelIndex &index) const { return index.column(); }
  bool IsFixedCol(int col) const;
  bool IsCellEditable(int col, int row) const;

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

  // TGridObserver
  void CellsChanged(int left, int top, int right, int bottom) override;
  void ShapeChanged() override;
  void GridDestroyed() override;

private:
  TStringGrid *FGrid;
};

class TStringGridView;

// Draws and edits a cell by its column's kind: a combo box of the pick list, a check
// box switched by one click or the space bar, a line edit for text; fixed cells are
// drawn like the header.
class TStringGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit TStringGridDelegate(TStringGridView &view);

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override;
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override;
  void setEditorData(QWidget *editor, const QModelIndex &index) const override;
  void setModelData(QWidget *editor, QAbstractItemModel *model,
                    const QModelIndex &index) const override;

signals:
  void checkToggled(const QModelIndex &index);

protected:
  bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
  bool eventFilter(QObject *object, QEvent *event) override;

private:
  void PickChosen(QWidget *editor);

  TStringGridView &FView;
};

// A table view over a TStringGrid, owning its model and delegate. The view's current
// cell and selection follow the grid's Row()/Col()/Selection() and the other way
// round; every coordinate it reports is a grid coordinate (row 1 = first line).
// The grid must outlive the view, or at least not be used by it after it is gone.
class TStringGridView : public QTableView {
  Q_OBJECT
public:
  explicit TStringGridView(TStringGrid &grid, QWidget *parent = nullptr);
  ~TStringGridView() override;

  using QTableView::edit; // the public edit(index) stays reachable beside the override

  TStringGrid &Grid() const { return FModel->Grid(); }
  TStringGridModel &Model() const { return *FModel; }
  QModelIndex IndexOfCell(int col, int row) const { return FModel->IndexOfCell(col, row); }

  // Asked for every character typed into the grid, also while a cell editor is open,
  // with the cell it would go to; false refuses the character. Keys that make no
  // character (arrows, Delete, Tab, Escape) are not asked about. Unset: all pass.
  std::function<bool(int col, int row, QChar key)> KeyFilter;

  // When the grid's current cell is moved by code (TStringGrid::SetRow/SetCol), the
  // grid control the program was designed on reports that as a click. The view does
  // the same: one cellClicked for the new current cell, delivered from the event loop
  // once the handler that moved it has returned. Off: no click for moves by code.
  bool ClickOnCodeMove = true;

  // Columns that share the room the view has beyond the columns' own widths, so a wide
  // window shows whole names instead of empty space. A column the user sizes keeps the
  // user's width and shares no more.
  void SetStretchColumns(std::vector<int> columns);
  // Each column as wide as its title and texts (within reason) rather than the grid's
  // width, followed as the texts change: for read-only lists whose texts the program
  // writes. A column the user sizes keeps the user's width.
  void SetFitColumnsToContents(bool fit);
  // Columns shown first, in this order, the others after them in the grid's order. Only
  // the view changes: the grid, and what is printed or exported from it, keep theirs.
  void SetLeadingColumns(std::vector<int> columns);

  // Sets a column's background colour (clDefault: the view's own) and repaints.
  void SetColumnColor(int col, TColor color);
  TColor ColumnColor(int col) const;

  // Called by the delegate: runs KeyFilter for a key event going to (col, row), once
  // per event even when the event is passed on to a newly opened editor.
  bool AcceptKey(int col, int row, QKeyEvent *event);

signals:
  // An edit of a cell was committed: text typed and accepted, an entry chosen from a
  // pick list (also the one already there) or a check box switched.
  void cellEdited(int col, int row);
  // A cell was clicked (press and release on it), or the current cell was moved by
  // code (see ClickOnCodeMove).
  void cellClicked(int col, int row);

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
  void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
  bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

protected slots:
  void commitData(QWidget *editor) override;

private:
  class TCurrentObserver;
  friend class TCurrentObserver;
  friend class TStringGridDelegate;

  void ApplyShape();
  void ShowGridCurrent();
  void StoreSelection();
  void ClickedIndex(const QModelIndex &index);
  bool IsPickListCell(const QModelIndex &index) const;
  // Opens the pick-list editor of index with its list shown.
  void OpenPickList(const QModelIndex &index);

  TStringGridModel *FModel;
  TStringGridDelegate *FDelegate;
  std::unique_ptr<TCurrentObserver> FObserver;
  bool FSyncing = false;                // copying between grid and view: no echo
  int FShownCol = -1, FShownRow = -1;   // the grid's current cell as last shown
  const QEvent *FPassedEvent = nullptr; // a key already let through, on its way to an editor
  std::vector<int> FStretchColumns;
  bool FFitToContents = false;
  bool FFitPending = false;    // a fit asked for, once the grid's changes are done
  std::vector<int> FUserSized; // columns the user sized, kept when fitting
  std::vector<int> FLeadingColumns;
  int ContentWidth(int col) const;
  void AskFit();
  bool FOpenList = false;       // the pick-list editor being opened shows its list at once
  bool FPressOnCurrent = false; // the mouse went down on the cell that was current
};
