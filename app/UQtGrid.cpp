#include "app/UQtGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

QColor ToQColor(TColor color) {
  if (color == clDefault)
    return QColor();
  return QColor(ColorRed(color), ColorGreen(color), ColorBlue(color));
}

TColor FromQColor(const QColor &color) {
  if (!color.isValid())
    return clDefault;
  return RGBToColor(color.red(), color.green(), color.blue());
}

namespace {

QString ToQString(const std::string &text) { return QString::fromStdString(text); }

// Editors remember the grid cell they edit, so key filtering and commits can name it.
constexpr const char *EditorColProperty = "gridCol";
constexpr const char *EditorRowProperty = "gridRow";
constexpr const char *EditorPickedProperty = "gridPicked";

// A character the way the program's key handlers see one: printable text, Backspace,
// line feed and carriage return. Navigation and cancel keys are no characters.
bool IsTypedCharacter(const QKeyEvent *event, QChar &character) {
  const QString text = event->text();
  if (text.isEmpty())
    return false;
  switch (event->key()) {
  case Qt::Key_Delete:
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
  case Qt::Key_Escape:
    return false;
  default:
    break;
  }
  character = text.at(0);
  const char16_t code = character.unicode();
  if (code == 8 || code == 10 || code == 13)
    return true;
  return code >= 32 && code != 127;
}

// The pick-list editor: an editable combo box whose typed text completes to the first
// entry it begins, case aside. A choice in the open list is reported by Chosen; Up and
// Down outside the list only move the choice, as they do in any combo box.
class TPickListBox : public QComboBox {
public:
  explicit TPickListBox(QWidget *parent) : QComboBox(parent) {}

  void showPopup() override {
    FPopupOpen = true;
    QComboBox::showPopup();
  }
  void hidePopup() override {
    // The list closes just before it reports its choice: that choice is still the list's.
    FClosingPopup = FPopupOpen;
    FPopupOpen = false;
    QComboBox::hidePopup();
    QTimer::singleShot(0, this, [this] { FClosingPopup = false; });
  }
  bool ChoosingFromPopup() const { return FPopupOpen || FClosingPopup; }

protected:
  void keyPressEvent(QKeyEvent *event) override {
    // Up and Down step on from the entry the typed text names, not from the last one
    // chosen with the arrows.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
      const int typed = findText(currentText(), Qt::MatchFixedString);
      if (typed >= 0 && typed != currentIndex())
        setCurrentIndex(typed);
    }
    QComboBox::keyPressEvent(event);
  }

private:
  bool FPopupOpen = false;
  bool FClosingPopup = false;
};

// The list's own spelling of a typed name, or the name as typed when it is not listed.
QString ListedText(const QComboBox &combo, const QString &typed) {
  const int exact = combo.findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (exact >= 0)
    return combo.itemText(exact);
  const int anyCase = combo.findText(typed, Qt::MatchFixedString);
  return anyCase >= 0 ? combo.itemText(anyCase) : typed;
}

} // namespace

// ---------------------------------------------------------------- TStringGridModel

TStringGridModel::TStringGridModel(TStringGrid &grid, QObject *parent)
    : QAbstractTableModel(parent), FGrid(&grid) {
  FGrid->AddObserver(this);
}

TStringGridModel::~TStringGridModel() {
  if (FGrid)
    FGrid->RemoveObserver(this);
}

QModelIndex TStringGridModel::IndexOfCell(int col, int row) const {
  if (!FGrid)
    return QModelIndex();
  return index(row - FGrid->FixedRows(), col);
}

int TStringGridModel::GridRow(const QModelIndex &index) const {
  return index.row() + (FGrid ? FGrid->FixedRows() : 0);
}

bool TStringGridModel::IsFixedCol(int col) const { return FGrid && col < FGrid->FixedCols(); }

bool TStringGridModel::IsCellEditable(int col, int row) const {
  return FGrid && FGrid->Editable && FGrid->InRange(col, row) && !IsFixedCol(col) &&
         row >= FGrid->FixedRows() && !FGrid->Column(col).ReadOnly;
}

int TStringGridModel::rowCount(const QModelIndex &parent) const {
  if (parent.isValid() || !FGrid)
    return 0;
  return std::max(0, FGrid->RowCount() - FGrid->FixedRows());
}

int TStringGridModel::columnCount(const QModelIndex &parent) const {
  if (parent.isValid() || !FGrid)
    return 0;
  return FGrid->ColCount();
}

QVariant TStringGridModel::data(const QModelIndex &index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
      !FGrid)
    return QVariant();
  const int col = GridCol(index), row = GridRow(index);
  const TGridColumn &column = FGrid->Column(col);
  const std::string &text = FGrid->Cell(col, row);
  const bool checkBox = column.Kind == TColumnKind::CheckBox && !IsFixedCol(col);
  switch (role) {
  case Qt::DisplayRole:
    // The check box column shows its box, not the texts behind it.
    return checkBox ? QVariant() : QVariant(ToQString(text));
  case Qt::EditRole:
    return ToQString(text);
  case Qt::CheckStateRole:
    if (!checkBox)
      return QVariant();
    return text == column.CheckedValue ? Qt::Checked : Qt::Unchecked;
  case Qt::BackgroundRole: {
    const QColor color = IsFixedCol(col) ? QColor() : ToQColor(column.Color);
    return color.isValid() ? QVariant(color) : QVariant();
  }
  default:
    return QVariant();
  }
}

bool TStringGridModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return false;
  const int col = GridCol(index), row = GridRow(index);
  if (!IsCellEditable(col, row))
    return false;
  const TGridColumn &column = FGrid->Column(col);
  if (role == Qt::EditRole) {
    FGrid->SetCell(col, row, value.toString().toStdString());
    return true;
  }
  if (role == Qt::CheckStateRole && column.Kind == TColumnKind::CheckBox) {
    const bool checked = value.toInt() == Qt::Checked;
    FGrid->SetCell(col, row, checked ? column.CheckedValue : column.UncheckedValue);
    return true;
  }
  return false;
}

QVariant TStringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || !FGrid)
    return QVariant();
  if (orientation == Qt::Vertical)
    return section + FGrid->FixedRows();
  if (section < 0 || section >= FGrid->ColCount())
    return QVariant();
  const std::string &title = FGrid->Column(section).Title;
  // A column without a title (the "#" column, usually) shows its row-0 cell.
  if (title.empty() && FGrid->FixedRows() > 0)
    return ToQString(FGrid->Cell(section, 0));
  return ToQString(title);
}

Qt::ItemFlags TStringGridModel::flags(const QModelIndex &index) const {
  if (!index.isValid() || !FGrid)
    return Qt::NoItemFlags;
  const int col = GridCol(index), row = GridRow(index);
  // Fixed cells can be neither current nor selected, as in the header.
  if (IsFixedCol(col))
    return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (IsCellEditable(col, row))
    result |= FGrid->Column(col).Kind == TColumnKind::CheckBox ? Qt::ItemIsUserCheckable
                                                               : Qt::ItemIsEditable;
  return result;
}

void TStringGridModel::CellsChanged(int left, int top, int right, int bottom) {
  if (!FGrid)
    return;
  const int fixedRows = FGrid->FixedRows();
  left = std::max(left, 0);
  right = std::min(right, FGrid->ColCount() - 1);
  if (left > right)
    return;
  if (top < fixedRows)
    emit headerDataChanged(Qt::Horizontal, left, right);
  const int first = std::max(top, fixedRows) - fixedRows;
  const int last = std::min(bottom, FGrid->RowCount() - 1) - fixedRows;
  if (first <= last)
    emit dataChanged(index(first, left), index(last, right));
}

void TStringGridModel::ShapeChanged() {
  // The grid has already changed; a reset is the only honest notice after the fact.
  beginResetModel();
  endResetModel();
}

void TStringGridModel::GridDestroyed() {
  beginResetModel();
  FGrid = nullptr;
  endResetModel();
}

// ---------------------------------------------------------------- TStringGridView

class TStringGridView::TCurrentObserver : public TGridObserver {
public:
  explicit TCurrentObserver(TStringGridView &view) : FView(view) {}
  ~TCurrentObserver() override {
    if (FView.FModel->HasGrid())
      FView.Grid().RemoveObserver(this);
  }

  void CellsChanged(int, int, int, int) override { FView.AskFit(); }
  void ShapeChanged() override {
    FView.ApplyShape();
    FView.ShowGridCurrent();
  }
  void CurrentChanged() override {
    if (FView.FSyncing)
      return;
    const TStringGrid &grid = FView.Grid();
    const bool moved = grid.Col() != FView.FShownCol || grid.Row() != FView.FShownRow;
    FView.ShowGridCurrent();
    if (moved && FView.ClickOnCodeMove) {
      TStringGridView *view = &FView;
      QMetaObject::invokeMethod(
          view,
          [view] {
            if (view->FModel->HasGrid())
              emit view->cellClicked(view->Grid().Col(), view->Grid().Row());
          },
          Qt::QueuedConnection);
    }
  }
  void GridDestroyed() override {}

private:
  TStringGridView &FView;
};

TStringGridView::TStringGridView(TStringGrid &grid, QWidget *parent)
    : QTableView(parent), FModel(new TStringGridModel(grid, this)),
      FDelegate(new TStringGridDelegate(*this)),
      FObserver(std::make_unique<TCurrentObserver>(*this)) {
  setModel(FModel);
  setItemDelegate(FDelegate);
  grid.AddObserver(FObserver.get());

  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setShowGrid(true);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  setWordWrap(false);

  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setSectionsMovable(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // A width the user drags (or fits by a double click on the border) is the column's
  // width from then on, so a later repaint of the grid keeps it.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int section, int, int newSize) {
            if (FSyncing || !FModel->HasGrid() || section >= Grid().ColCount())
              return;
            Grid().Column(section).Width = newSize;
            std::erase(FStretchColumns, section);
            if (std::find(FUserSized.begin(), FUserSized.end(), section) == FUserSized.end())
              FUserSized.push_back(section);
          });

  connect(this, &QAbstractItemView::clicked, this, &TStringGridView::ClickedIndex);
  connect(FDelegate, &TStringGridDelegate::checkToggled, this, [this](const QModelIndex &index) {
    emit cellEdited(FModel->GridCol(index), FModel->GridRow(index));
  });

  ApplyShape();
  ShowGridCurrent();
}

TStringGridView::~TStringGridView() = default;

void TStringGridView::ApplyShape() {
  if (!FModel->HasGrid())
    return;
  const TStringGrid &grid = Grid();
  std::vector<int> widths(static_cast<size_t>(grid.ColCount()));
  int total = 0;
  for (int c = 0; c < grid.ColCount(); ++c) {
    const bool userSized = std::find(FUserSized.begin(), FUserSized.end(), c) != FUserSized.end();
    total += widths[static_cast<size_t>(c)] =
        FFitToContents && !userSized ? ContentWidth(c) : grid.Column(c).Width;
  }
  // The room beyond the widths, shared alike by the stretching columns.
  std::vector<int> stretching;
  for (int c : FStretchColumns)
    if (c >= 0 && c < grid.ColCount())
      stretching.push_back(c);
  const int room = viewport()->width() - total;
  if (room > 0 && !stretching.empty()) {
    const int count = static_cast<int>(stretching.size());
    for (int i = 0; i < count; ++i)
      widths[static_cast<size_t>(stretching[static_cast<size_t>(i)])] +=
          room / count + (i < room % count ? 1 : 0);
  }
  FSyncing = true;
  for (int c = 0; c < grid.ColCount(); ++c)
    setColumnWidth(c, widths[static_cast<size_t>(c)]);
  QHeaderView *header = horizontalHeader();
  int place = 0;
  for (const int col : FLeadingColumns)
    if (col >= 0 && col < header->count()) {
      if (header->visualIndex(col) != place)
        header->moveSection(header->visualIndex(col), place);
      ++place;
    }
  FSyncing = false;
}

int TStringGridView::ContentWidth(int col) const {
  const TStringGrid &grid = Grid();
  const QFontMetrics metrics = fontMetrics();
  const QFontMetrics titleMetrics = horizontalHeader()->fontMetrics();
  int widest = titleMetrics.horizontalAdvance(QString::fromStdString(grid.Column(col).Title)) + 24;
  // A long list is measured by its first lines; its texts are alike.
  const int last = std::min(grid.RowCount(), grid.FixedRows() + 400);
  for (int row = grid.FixedRows(); row < last; ++row)
    widest = std::max(widest,
                      metrics.horizontalAdvance(QString::fromStdString(grid.Cell(col, row))) + 14);
  return std::clamp(widest, 40, 420);
}

void TStringGridView::AskFit() {
  if (!FFitToContents || FFitPending)
    return;
  FFitPending = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        FFitPending = false;
        if (FModel->HasGrid())
          ApplyShape();
      },
      Qt::QueuedConnection);
}

void TStringGridView::SetFitColumnsToContents(bool fit) {
  FFitToContents = fit;
  ApplyShape();
}

void TStringGridView::SetLeadingColumns(std::vector<int> columns) {
  FLeadingColumns = std::move(columns);
  ApplyShape();
}

void TStringGridView::SetStretchColumns(std::vector<int> columns) {
  FStretchColumns = std::move(columns);
  ApplyShape();
}

void TStringGridView::resizeEvent(QResizeEvent *event) {
  QTableView::resizeEvent(event);
  if (!FStretchColumns.empty())
    ApplyShape();
}

void TStringGridView::ShowGridCurrent() {
  if (!FModel->HasGrid() || !selectionModel())
    return;
  const TStringGrid &grid = Grid();
  FShownCol = grid.Col();
  FShownRow = grid.Row();
  const QModelIndex current = IndexOfCell(grid.Col(), grid.Row());
  FSyncing = true;
  const TGridRect &rect = grid.Selection();
  const QModelIndex topLeft =
      IndexOfCell(std::min(rect.Left, rect.Right), std::min(rect.Top, rect.Bottom));
  const QModelIndex bottomRight =
      IndexOfCell(std::max(rect.Left, rect.Right), std::max(rect.Top, rect.Bottom));
  if (topLeft.isValid() && bottomRight.isValid())
    selectionModel()->select(QItemSelection(topLeft, bottomRight),
                             QItemSelectionModel::ClearAndSelect);
  else if (current.isValid())
    selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
  else
    selectionModel()->clearSelection();
  if (current.isValid()) {
    selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    scrollTo(current);
  }
  FSyncing = false;
}

void TStringGridView::StoreSelection() {
  const QItemSelection selection = selectionModel()->selection();
  TStringGrid &grid = Grid();
  if (selection.isEmpty()) {
    grid.SetSelection({grid.Col(), grid.Row(), grid.Col(), grid.Row()});
    return;
  }
  // The grid keeps one rectangle: the bounds of what is selected.
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  for (const QItemSelectionRange &range : selection) {
    left = std::min(left, range.left());
    right = std::max(right, range.right());
    top = std::min(top, range.top());
    bottom = std::max(bottom, range.bottom());
  }
  const int fixedRows = grid.FixedRows();
  grid.SetSelection({left, top + fixedRows, right, bottom + fixedRows});
}

void TStringGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
  QTableView::currentChanged(current, previous);
  if (FSyncing || !FModel->HasGrid() || !current.isValid())
    return;
  FSyncing = true;
  TStringGrid &grid = Grid();
  grid.SetCol(FModel->GridCol(current));
  grid.SetRow(FModel->GridRow(current));
  // Moving the grid's current cell collapsed its selection; the view's stays.
  StoreSelection();
  FShownCol = grid.Col();
  FShownRow = grid.Row();
  FSyncing = false;
}

void TStringGridView::selectionChanged(const QItemSelection &selected,
                                       const QItemSelection &deselected) {
  QTableView::selectionChanged(selected, deselected);
  if (FSyncing || !FModel->HasGrid())
    return;
  FSyncing = true;
  StoreSelection();
  FSyncing = false;
}

bool TStringGridView::AcceptKey(int col, int row, QKeyEvent *event) {
  if (event == FPassedEvent)
    return true;
  QChar character;
  if (!KeyFilter || !IsTypedCharacter(event, character))
    return true;
  return KeyFilter(col, row, character);
}

void TStringGridView::keyPressEvent(QKeyEvent *event) {
  const QModelIndex current = currentIndex();
  // While a cell editor is open the keys reach it first and were asked about there;
  // what it leaves (Enter, say) comes on to the view and is not asked about twice.
  if (state() != QAbstractItemView::EditingState && current.isValid() && FModel->HasGrid() &&
      !AcceptKey(FModel->GridCol(current), FModel->GridRow(current), event)) {
    event->accept();
    return;
  }
  // Delete empties a pick-list cell: its list offers no way back to nothing.
  if (state() != QAbstractItemView::EditingState && current.isValid() && FModel->HasGrid() &&
      event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
    const int col = FModel->GridCol(current), row = FModel->GridRow(current);
    if (FModel->IsCellEditable(col, row) && Grid().Column(col).Kind == TColumnKind::PickList) {
      event->accept();
      if (!Grid().Cell(col, row).empty()) {
        Grid().SetCell(col, row, "");
        emit cellEdited(col, row);
      }
      return;
    }
  }
  // Alt+Down (or Alt+Up) opens a pick list as F2 does, as in any combo box.
  if (state() != QAbstractItemView::EditingState && IsPickListCell(current) &&
      (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) &&
      event->modifiers() == Qt::AltModifier) {
    event->accept();
    OpenPickList(current);
    return;
  }
  // A key that opens an editor is passed on to it; it has been asked about already.
  FPassedEvent = event;
  QTableView::keyPressEvent(event);
  FPassedEvent = nullptr;
}

bool TStringGridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
  // A typed key opens the box to type into; a click, a double click or F2 opens the list.
  FOpenList = trigger == QAbstractItemView::SelectedClicked ||
              trigger == QAbstractItemView::DoubleClicked ||
              trigger == QAbstractItemView::EditKeyPressed;
  const bool opened = QTableView::edit(index, trigger, event);
  FOpenList = false;
  return opened;
}

bool TStringGridView::IsPickListCell(const QModelIndex &index) const {
  if (!index.isValid() || !FModel->HasGrid())
    return false;
  const int col = FModel->GridCol(index), row = FModel->GridRow(index);
  return FModel->IsCellEditable(col, row) && Grid().Column(col).Kind == TColumnKind::PickList;
}

void TStringGridView::OpenPickList(const QModelIndex &index) {
  // Without the key or click that asked for it: it would reach the new box as typing.
  edit(index, QAbstractItemView::EditKeyPressed, nullptr);
}

void TStringGridView::mousePressEvent(QMouseEvent *event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  FPressOnCurrent = event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier &&
                    state() != QAbstractItemView::EditingState && index.isValid() &&
                    index == currentIndex();
  QTableView::mousePressEvent(event);
}

void TStringGridView::mouseReleaseEvent(QMouseEvent *event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  const bool openList = FPressOnCurrent && index == currentIndex() && IsPickListCell(index);
  FPressOnCurrent = false;
  if (!openList) {
    QTableView::mouseReleaseEvent(event);
    return;
  }
  // One click on the current pick-list cell opens its list at once, not after the wait
  // for a second click that a table view makes before editing.
  const EditTriggers triggers = editTriggers();
  setEditTriggers(triggers & ~QAbstractItemView::SelectedClicked);
  QTableView::mouseReleaseEvent(event);
  setEditTriggers(triggers);
  if (state() != QAbstractItemView::EditingState)
    OpenPickList(index);
}

void TStringGridView::commitData(QWidget *editor) {
  if (!FModel->HasGrid() || !editor->property(EditorColProperty).isValid()) {
    QTableView::commitData(editor);
    return;
  }
  const int col = editor->property(EditorColProperty).toInt();
  const int row = editor->property(EditorRowProperty).toInt();
  const std::string before = Grid().Cell(col, row);
  QTableView::commitData(editor);
  const bool picked = editor->property(EditorPickedProperty).toBool();
  editor->setProperty(EditorPickedProperty, false);
  if (picked || Grid().Cell(col, row) != before)
    emit cellEdited(col, row);
}

void TStringGridView::ClickedIndex(const QModelIndex &index) {
  if (index.isValid() && FModel->HasGrid())
    emit cellClicked(FModel->GridCol(index), FModel->GridRow(index));
}

void TStringGridView::SetColumnColor(int col, TColor color) {
  if (!FModel->HasGrid() || col < 0 || col >= Grid().ColCount())
    return;
  Grid().Column(col).Color = color;
  FModel->CellsChanged(col, Grid().FixedRows(), col, Grid().RowCount() - 1);
}

TColor TStringGridView::ColumnColor(int col) const {
  if (!FModel->HasGrid() || col < 0 || col >= Grid().ColCount())
    return clDefault;
  return Grid().Column(col).Color;
}

// ---------------------------------------------------------------- TStringGridDelegate

TStringGridDelegate::TStringGridDelegate(TStringGridView &view)
    : QStyledItemDelegate(&view), FView(view) {}

void TStringGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const {
  const TStringGridModel &model = FView.Model();
  const int col = model.GridCol(index);
  QStyle *style = option.widget ? option.widget->style() : QApplication::style();
  if (model.IsFixedCol(col)) {
    QStyleOptionHeader header;
    header.rect = option.rect;
    header.palette = option.palette;
    // Fixed cells are disabled items so they cannot become current; they read as a
    // header all the same, not greyed out.
    header.palette.setCurrentColorGroup(QPalette::Active);
    header.fontMetrics = option.fontMetrics;
    header.state = QStyle::State_Enabled | QStyle::State_Raised;
    header.text = index.data(Qt::DisplayRole).toString();
    header.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    painter->save(); // the header style leaves its clip and pen behind
    style->drawControl(QStyle::CE_Header, &header, painter, option.widget);
    painter->restore();
    return;
  }
  if (model.HasGrid() && model.Grid().Column(col).Kind == TColumnKind::CheckBox) {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const bool checked = item.checkState == Qt::Checked;
    item.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    item.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, option.widget);
    // The box centred in its cell.
    QStyleOptionViewItem box = item;
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &item, option.widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &item, option.widget);
    box.rect = QRect(option.rect.center().x() - w / 2, option.rect.center().y() - h / 2, w, h);
    box.state = option.state & ~QStyle::State_HasFocus;
    box.state |= checked ? QStyle::State_On : QStyle::State_Off;
    if (!(index.flags() & Qt::ItemIsUserCheckable))
      box.state &= ~QStyle::State_Enabled;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, option.widget);
    return;
  }
  QStyledItemDelegate::paint(painter, option, index);
}

QWidget *TStringGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const {
  const TStringGridModel &model = FView.Model();
  if (!model.HasGrid())
    return nullptr;
  const int col = model.GridCol(index), row = model.GridRow(index);
  const TGridColumn &column = model.Grid().Column(col);
  QWidget *editor = nullptr;
  switch (column.Kind) {
  case TColumnKind::CheckBox:
    return nullptr; // switched by a click, never edited as text
  case TColumnKind::PickList: {
    auto *combo = new TPickListBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string &choice : column.PickList)
      combo->addItem(QString::fromStdString(choice));
    // The open list as wide as its longest name, also from a narrow column.
    combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0) +
                                   combo->view()->verticalScrollBar()->sizeHint().width() + 8);
    // Type-ahead: the first entry that begins with what was typed, whatever its case.
    combo->completer()->setCompletionMode(QCompleter::InlineCompletion);
    combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    combo->completer()->setFilterMode(Qt::MatchStartsWith);
    connect(combo, &QComboBox::activated, this, [this, combo](int) {
      if (combo->ChoosingFromPopup())
        const_cast<TStringGridDelegate *>(this)->PickChosen(combo);
    });
    if (FView.FOpenList)
      QTimer::singleShot(0, combo, [combo] {
        if (combo->isVisible())
          combo->showPopup();
      });
    editor = combo;
    break;
  }
  case TColumnKind::Text:
    editor = QStyledItemDelegate::createEditor(parent, option, index);
    break;
  }
  if (editor) {
    editor->setProperty(EditorColProperty, col);
    editor->setProperty(EditorRowProperty, row);
  }
  return editor;
}

void TStringGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
  if (auto *combo = qobject_cast<QComboBox *>(editor)) {
    const QString text = index.data(Qt::EditRole).toString();
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // A text that is not in the list (typed, or from an opened file) shows as it is.
    combo->setEditText(text);
    // Typing replaces the text, as in a text cell.
    if (combo->lineEdit() != nullptr)
      combo->lineEdit()->selectAll();
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void TStringGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                       const QModelIndex &index) const {
  if (auto *combo = qobject_cast<QComboBox *>(editor)) {
    // A listed name in the list's spelling; another text as typed, so the door's line
    // tells what is wrong with it.
    model->setData(index, ListedText(*combo, combo->currentText()), Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

void TStringGridDelegate::PickChosen(QWidget *editor) {
  editor->setProperty(EditorPickedProperty, true);
  emit commitData(editor);
  emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool TStringGridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option,
                                      const QModelIndex &index) {
  if (!(index.flags() & Qt::ItemIsUserCheckable))
    return QStyledItemDelegate::editorEvent(event, model, option, index);
  bool toggle = false;
  switch (event->type()) {
  case QEvent::MouseButtonRelease: {
    const auto *mouse = static_cast<QMouseEvent *>(event);
    toggle = mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
    break;
  }
  case QEvent::MouseButtonDblClick:
    return true; // the two clicks have each switched the box already
  case QEvent::KeyPress: {
    const int key = static_cast<QKeyEvent *>(event)->key();
    toggle = key == Qt::Key_Space || key == Qt::Key_Select;
    break;
  }
  default:
    return false;
  }
  if (!toggle)
    return false;
  const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
  model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  emit checkToggled(index);
  return true;
}

bool TStringGridDelegate::eventFilter(QObject *object, QEvent *event) {
  if (event->type() == QEvent::KeyPress) {
    auto *editor = qobject_cast<QWidget *>(object);
    if (editor && editor->property(EditorColProperty).isValid() &&
        !FView.AcceptKey(editor->property(EditorColProperty).toInt(),
                         editor->property(EditorRowProperty).toInt(),
                         static_cast<QKeyEvent *>(event)))
      return true;
  }
  return QStyledItemDelegate::eventFilter(object, event);
}
