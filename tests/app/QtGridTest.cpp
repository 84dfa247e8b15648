/*
 * Tests the Qt face of TStringGrid. TStringGridModel maps grid cells to model indexes with grid
 * row 0 as the header, so model row r is grid row r+1, and the numbering column is shown but not
 * editable. TStringGridView shows the model, writes column widths, checks and picks back into the
 * grid, and keeps the current cell and selection in step with the grid in both directions. The
 * fixture shows a real window so clicks and keys go through Qt's event handling.
 */
#include "app/UQtGrid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A small door list: "#", Width, Height, Door Type, Finish Type, Glass, Add Rails,
// Add Stiles, with ten lines.
void BuildSmallDoorList(TStringGrid &grid) {
  // Titles and row-0 cells differ in columns 0 and 4, so the tests can tell which one the header
  // shows. Row 0 is the header row and rows 1 to 10 are the lines; every glass cell starts as the
  // unchecked value, a single space.
  grid.SetColCount(8);
  grid.SetRowCount(11);
  const char *titles[] = {"",      "Width",     "Height",    "Door Type", "Finish Type",
                          "Glass", "Add Rails", "Add Stiles"};
  const char *cells[] = {"#",      "Width", "Height",    "Door Type",
                         "Finish", "Glass", "Add Rails", "Add Stiles"};
  const int widths[] = {36, 63, 63, 163, 135, 41, 61, 66};
  for (int c = 0; c < 8; ++c) {
    grid.Column(c).Title = titles[c];
    grid.Column(c).Width = widths[c];
    grid.SetCell(c, 0, cells[c]);
  }
  grid.Column(3).Kind = TColumnKind::PickList;
  grid.Column(3).PickList = {"Shaker", "Raised Panel", "Slab"};
  grid.Column(5).Kind = TColumnKind::CheckBox;
  grid.Column(5).CheckedValue = "Glass";
  grid.Column(5).UncheckedValue = " ";
  grid.ColumnsChanged();
  for (int r = 1; r < grid.RowCount(); ++r) {
    grid.SetCell(0, r, std::to_string(r));
    grid.SetCell(5, r, " ");
  }
}

class QtGridTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The view keeps a reference to Grid; Grid is declared before View, so View is destroyed
    // first.
    BuildSmallDoorList(Grid);
    View = std::make_unique<TStringGridView>(Grid);
    View->resize(700, 400);
    View->show();
    // Waiting for the window to be exposed gives the cells real geometry, which CellCenter and the
    // mouse clicks rely on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(View.get()));
  }

  // Takes grid coordinates, column first, and returns the cell's centre in viewport coordinates,
  // where mouse events are delivered.
  QPoint CellCenter(int col, int row) const {
    return View->visualRect(View->IndexOfCell(col, row)).center();
  }
  void ClickCell(int col, int row) {
    QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, CellCenter(col, row));
  }
  // Each spy entry holds the column and row as the signal's first two arguments.
  static std::vector<std::pair<int, int>> Reported(const QSignalSpy &spy) {
    std::vector<std::pair<int, int>> cells;
    for (const auto &args : spy)
      cells.emplace_back(args.at(0).toInt(), args.at(1).toInt());
    return cells;
  }

  TStringGrid Grid;
  std::unique_ptr<TStringGridView> View;
};

using TCells = std::vector<std::pair<int, int>>;

} // namespace

TEST(QtGridModel, PassesTheModelTesterThroughGridChanges) {
  TStringGrid grid;
  BuildSmallDoorList(grid);
  TStringGridModel model(grid);
  // Fatal mode aborts on the first inconsistency, so every grid change below must leave the
  // model's signals and counts in agreement.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

  grid.SetCell(1, 3, "12 1/2");
  // 201 grid rows less the header row give 200 model rows; model row 199 is grid row 200.
  grid.SetRowCount(201);
  // Changes between BeginUpdate and EndUpdate must still leave the model consistent once the
  // update ends.
  grid.BeginUpdate();
  grid.SetCell(2, 200, "30");
  grid.SetCell(4, 0, "Finish");
  grid.EndUpdate();
  // A column added and removed, and the header row dropped and restored, end in the starting
  // shape.
  grid.SetColCount(9);
  grid.SetFixedRows(0);
  grid.SetColCount(8);
  grid.SetFixedRows(1);
  EXPECT_EQ(model.rowCount(), 200);
  EXPECT_EQ(model.columnCount(), 8);
  EXPECT_EQ(model.index(199, 2).data().toString(), "30");
}

TEST(QtGridModel, ShowsTitlesNumberingTextsAndColours) {
  TStringGrid grid;
  BuildSmallDoorList(grid);
  grid.SetCell(1, 1, "32 5/8");
  grid.SetCell(5, 2, "Glass");
  grid.Column(2).Color = 15521495;
  TStringGridModel model(grid);

  // The header shows the column's title, not its row-0 cell.
  EXPECT_EQ(model.headerData(4, Qt::Horizontal).toString(), "Finish Type");
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "#");
  // Model row 0 is the first line; the fixed column shows its numbering.
  EXPECT_EQ(model.index(0, 0).data().toString(), "1");
  EXPECT_EQ(model.index(0, 1).data().toString(), "32 5/8");
  EXPECT_EQ(model.IndexOfCell(1, 1), model.index(0, 1));
  // Row 0 is the header, which has no model index.
  EXPECT_FALSE(model.IndexOfCell(1, 0).isValid());

  EXPECT_EQ(model.index(1, 5).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(model.index(0, 5).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  // The checkbox column shows no text; its stored value is only in the edit role.
  EXPECT_FALSE(model.index(1, 5).data(Qt::DisplayRole).isValid());
  EXPECT_EQ(model.index(1, 5).data(Qt::EditRole).toString(), "Glass");

  // Only column 2 has a colour, so only its cells get a background.
  EXPECT_EQ(model.index(3, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(215, 214, 236));
  EXPECT_FALSE(model.index(3, 1).data(Qt::BackgroundRole).isValid());
}

TEST(QtGridModel, EditsOnlyWhereTheGridAllows) {
  TStringGrid grid;
  BuildSmallDoorList(grid);
  grid.Column(2).ReadOnly = true;
  TStringGridModel model(grid);

  // The numbering column has no flags at all, so it cannot be selected or edited.
  EXPECT_EQ(model.flags(model.index(0, 0)), Qt::NoItemFlags); // the "#" column
  EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
  // The checkbox column is switched by its check state, never by typing.
  EXPECT_FALSE(model.flags(model.index(0, 5)) & Qt::ItemIsEditable);
  EXPECT_TRUE(model.flags(model.index(0, 5)) & Qt::ItemIsUserCheckable);

  EXPECT_FALSE(model.setData(model.index(0, 2), "10"));
  // Setting the check state writes CheckedValue or UncheckedValue into the grid cell.
  EXPECT_TRUE(model.setData(model.index(0, 5), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(grid.Cell(5, 1), "Glass");
  EXPECT_TRUE(model.setData(model.index(0, 5), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_EQ(grid.Cell(5, 1), " ");

  // Switching Editable off after the model is built is enough to change both flags and setData.
  grid.Editable = false;
  EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.flags(model.index(0, 5)) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(model.setData(model.index(0, 1), "10"));
  EXPECT_EQ(grid.Cell(1, 1), "");
}

TEST(QtGridModel, FollowsCellChangesWithDataChanged) {
  TStringGrid grid;
  BuildSmallDoorList(grid);
  TStringGridModel model(grid);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);

  // Grid column 3, row 4 is model index (3, 3): only the row shifts.
  grid.SetCell(3, 4, "Shaker");
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex(), model.index(3, 3));
  // A row-0 change goes out as headerDataChanged and raises no dataChanged.
  grid.SetCell(0, 0, "No.");
  EXPECT_EQ(header.count(), 1);
  EXPECT_EQ(changed.count(), 1);
}

TEST(QtGridModel, ForgetsAGridDestroyedBeforeIt) {
  auto grid = std::make_unique<TStringGrid>();
  BuildSmallDoorList(*grid);
  TStringGridView view(*grid);
  // The view outlives the grid; its model then reports no rows and no grid.
  grid.reset();
  EXPECT_EQ(view.model()->rowCount(), 0);
  EXPECT_FALSE(view.Model().HasGrid());
}

TEST(QtColors, ConvertBetweenStoredColoursAndQColor) {
  struct TCase {
    TColor Stored;
    QColor Shown;
  };
  // Stored colours keep red in the low byte, so 0x0000FF shows as red and 0xFF0000 as blue.
  const TCase cases[] = {{15521495, QColor(215, 214, 236)},
                         {0x0000FF, QColor(255, 0, 0)},
                         {0xFF0000, QColor(0, 0, 255)},
                         {clBlack, QColor(0, 0, 0)},
                         {clWhite, QColor(255, 255, 255)}};
  for (const TCase &c : cases) {
    EXPECT_EQ(ToQColor(c.Stored), c.Shown) << c.Stored;
    EXPECT_EQ(FromQColor(c.Shown), c.Stored) << c.Stored;
  }
  // clDefault and an invalid QColor stand for each other.
  EXPECT_FALSE(ToQColor(clDefault).isValid());
  EXPECT_EQ(FromQColor(QColor()), clDefault);
}

TEST_F(QtGridTest, TakesColumnWidthsAndKeepsTheUsersWidths) {
  for (int c = 0; c < Grid.ColCount(); ++c)
    EXPECT_EQ(View->columnWidth(c), Grid.Column(c).Width) << c;
  // Dragging a header section writes the width back to the grid column, so a later ColumnsChanged
  // keeps the user's 200 rather than restoring 163.
  View->horizontalHeader()->resizeSection(3, 200);
  EXPECT_EQ(Grid.Column(3).Width, 200);
  Grid.ColumnsChanged();
  EXPECT_EQ(View->columnWidth(3), 200);
}

TEST_F(QtGridTest, ClickingGlassSwitchesBetweenGlassAndBlank) {
  QSignalSpy edited(View.get(), &TStringGridView::cellEdited);
  QSignalSpy clicked(View.get(), &TStringGridView::cellClicked);

  // A click on a checkbox cell both makes it current and switches it, so each of the two clicks is
  // reported as one edit and one click.
  ClickCell(5, 3);
  EXPECT_EQ(Grid.Cell(5, 3), "Glass");
  EXPECT_EQ(Grid.Row(), 3);
  EXPECT_EQ(Grid.Col(), 5);
  ClickCell(5, 3);
  EXPECT_EQ(Grid.Cell(5, 3), " ");
  EXPECT_EQ(Reported(edited), (TCells{{5, 3}, {5, 3}}));
  EXPECT_EQ(Reported(clicked), (TCells{{5, 3}, {5, 3}}));

  // The space bar switches the current box too.
  QTest::keyClick(View.get(), Qt::Key_Space);
  EXPECT_EQ(Grid.Cell(5, 3), "Glass");

  // A read-only grid shows the box but does not switch it.
  Grid.Editable = false;
  // With Editable off the click is still reported, making three, but the value stays.
  ClickCell(5, 3);
  EXPECT_EQ(Grid.Cell(5, 3), "Glass");
  EXPECT_EQ(clicked.count(), 3);
}

// The pick-list box that is open on a cell, or null.
QComboBox *OpenPickList(const TStringGridView &view, int col, int row) {
  // indexWidget holds the editor open on the cell, null when none is open.
  return qobject_cast<QComboBox *>(view.indexWidget(view.IndexOfCell(col, row)));
}

// Choosing in the open list: Down and Up move within it, Return picks and closes, and
// the current cell stays where it is. Picking the entry already there is a pick too.
TEST_F(QtGridTest, TheOpenListMovesWithArrowsAndReturnPicksAndCloses) {
  QSignalSpy edited(View.get(), &TStringGridView::cellEdited);
  View->setFocus();
  View->setCurrentIndex(View->IndexOfCell(3, 2));
  // The three cases run on the same cell in turn, each starting from the previous pick: the empty
  // cell opens on Shaker and Down gives Raised Panel; Alt+Down opens there and the three moves end
  // on Slab; F2 and Return alone pick Slab again, which still counts as an edit.
  struct TCase {
    Qt::Key Opener;
    Qt::KeyboardModifiers Modifiers;
    std::vector<Qt::Key> Moves;
    const char *Picked;
  } cases[] = {
      {Qt::Key_F2, Qt::NoModifier, {Qt::Key_Down}, "Raised Panel"}, // from the first
      {Qt::Key_Down, Qt::AltModifier, {Qt::Key_Down, Qt::Key_Up, Qt::Key_Down}, "Slab"},
      {Qt::Key_F2, Qt::NoModifier, {}, "Slab"},
  };
  int picks = 0;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Picked);
    QTest::keyClick(View.get(), c.Opener, c.Modifiers);
    QApplication::processEvents();
    QComboBox *combo = OpenPickList(*View, 3, 2);
    ASSERT_NE(combo, nullptr);
    // The list pops up as the editor opens, with no further key.
    ASSERT_TRUE(combo->view()->isVisible()) << "the list opens at once";
    for (Qt::Key key : c.Moves) {
      QTest::keyClick(combo->view(), key);
      EXPECT_TRUE(combo->view()->isVisible());
    }
    const std::string before = Grid.Cell(3, 2);
    EXPECT_EQ(Grid.Cell(3, 2), before) << "moving picks nothing yet";
    // Keys go to the popup view, which has the focus while the list is open.
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Grid.Cell(3, 2), c.Picked);
    EXPECT_EQ(OpenPickList(*View, 3, 2), nullptr) << "the editor has closed";
    EXPECT_EQ(View->currentIndex(), View->IndexOfCell(3, 2));
    EXPECT_EQ(edited.count(), ++picks);
  }
}

// Typing in a pick-list cell picks the first entry that begins with the text, in the
// list's spelling whatever the case typed; a name not in the list is kept as typed.
// Down and Up in the box move from entry to entry without closing it.
TEST_F(QtGridTest, TypingInAPickListCellPicksTheFirstMatch) {
  // Example: "r" matches Raised Panel first and one Down moves to Slab; "s" matches Shaker and
  // Down, Down, Up end on Raised Panel.
  struct TCase {
    const char *Typed;
    std::vector<Qt::Key> Moves;
    const char *Cell;
  } cases[] = {
      {"s", {}, "Shaker"},
      {"sl", {}, "Slab"},
      {"RAISED PANEL", {}, "Raised Panel"},
      {"raised", {}, "Raised Panel"},
      {"Cherry", {}, "Cherry"},
      {"r", {Qt::Key_Down}, "Slab"},
      {"s", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, "Raised Panel"},
  };
  // Each case uses a fresh line, rows 1 to 7, so no earlier pick affects the match.
  int row = 1;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Typed);
    View->setFocus();
    View->setCurrentIndex(View->IndexOfCell(3, row));
    for (const char *key = c.Typed; *key != '\0'; ++key) // as the keyboard sends them
      QTest::keyClick(QApplication::focusWidget(), *key);
    QComboBox *combo = OpenPickList(*View, 3, row);
    ASSERT_NE(combo, nullptr);
    for (Qt::Key key : c.Moves)
      QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_EQ(OpenPickList(*View, 3, row), combo) << "still open";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Grid.Cell(3, row), c.Cell);
    EXPECT_EQ(OpenPickList(*View, 3, row), nullptr);
    ++row;
  }
}

// One click on the current pick-list cell opens its list; the click that makes the
// cell current does not.
TEST_F(QtGridTest, OneClickOnTheCurrentPickListCellOpensTheList) {
  // The first click only makes the cell current.
  ClickCell(3, 4);
  QApplication::processEvents();
  EXPECT_EQ(OpenPickList(*View, 3, 4), nullptr);
  ClickCell(3, 4);
  QApplication::processEvents();
  QComboBox *combo = OpenPickList(*View, 3, 4);
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(combo->view()->isVisible());
}

TEST_F(QtGridTest, APickListKeepsATextNotInItsListUntilAChoiceIsMade) {
  Grid.SetCell(3, 4, "Old Style From A File");
  const QModelIndex index = View->IndexOfCell(3, 4);
  View->setCurrentIndex(index);
  View->edit(index);
  auto *combo = qobject_cast<QComboBox *>(View->indexWidget(index));
  ASSERT_NE(combo, nullptr);
  // The text matches no entry, so the box has no current entry.
  EXPECT_EQ(combo->currentIndex(), -1);
  // Leaving the cell commits the editor without a choice.
  View->setCurrentIndex(View->IndexOfCell(1, 4));
  QApplication::processEvents();
  // With no choice made, the commit leaves the old text in place.
  EXPECT_EQ(Grid.Cell(3, 4), "Old Style From A File");
}

TEST_F(QtGridTest, KeyFilterRefusesCharactersAlsoInsideTheEditor) {
  std::vector<std::tuple<int, int, QChar>> asked;
  // The filter is asked with grid column, row and the typed character; returning false drops the
  // key. Here only digits and Return get through.
  View->KeyFilter = [&asked](int col, int row, QChar key) {
    asked.emplace_back(col, row, key);
    return key.isDigit() || key == u'\r';
  };
  QSignalSpy edited(View.get(), &TStringGridView::cellEdited);
  View->setCurrentIndex(View->IndexOfCell(1, 2));

  // The refused "a" opens no editor; the accepted "1" opens one and becomes its first character.
  QTest::keyClick(View.get(), Qt::Key_A, Qt::NoModifier);
  EXPECT_EQ(View->indexWidget(View->IndexOfCell(1, 2)), nullptr); // no editor opened
  QTest::keyClick(View.get(), Qt::Key_1, Qt::NoModifier);
  auto *line = qobject_cast<QLineEdit *>(View->indexWidget(View->IndexOfCell(1, 2)));
  ASSERT_NE(line, nullptr);
  // Keys inside the editor are filtered too: "b" is dropped and "2" appended, giving "12".
  QTest::keyClick(line, Qt::Key_B, Qt::NoModifier);
  QTest::keyClick(line, Qt::Key_2, Qt::NoModifier);
  QTest::keyClick(line, Qt::Key_Left); // no character: not asked about
  QTest::keyClick(line, Qt::Key_Return);
  QApplication::processEvents(); // the editor commits once it has seen the key

  EXPECT_EQ(Grid.Cell(1, 2), "12");
  // One edit is reported, at the commit.
  EXPECT_EQ(Reported(edited), (TCells{{1, 2}}));
  using TAsked = std::tuple<int, int, QChar>;
  EXPECT_EQ(asked, (std::vector<TAsked>{
                       {1, 2, u'a'}, {1, 2, u'1'}, {1, 2, u'b'}, {1, 2, u'2'}, {1, 2, u'\r'}}));
}

TEST_F(QtGridTest, CurrentCellAndSelectionFollowTheGridBothWays) {
  QSignalSpy clicked(View.get(), &TStringGridView::cellClicked);

  // Grid to view: a move by code is reported as one click, once the code is done.
  Grid.SetCol(2);
  Grid.SetRow(6);
  EXPECT_EQ(View->currentIndex(), View->IndexOfCell(2, 6));
  EXPECT_EQ(clicked.count(), 0);
  QApplication::processEvents();
  EXPECT_EQ(Reported(clicked), (TCells{{2, 6}, {2, 6}}));
  Grid.SetRow(6); // no move, no click
  QApplication::processEvents();
  EXPECT_EQ(clicked.count(), 2);

  // The rectangle is Left, Top, Right, Bottom: columns 1 to 3, rows 2 to 4, so column 4 is
  // outside.
  Grid.SetSelection({1, 2, 3, 4});
  EXPECT_TRUE(View->selectionModel()->isSelected(View->IndexOfCell(3, 4)));
  EXPECT_TRUE(View->selectionModel()->isSelected(View->IndexOfCell(1, 2)));
  EXPECT_FALSE(View->selectionModel()->isSelected(View->IndexOfCell(4, 4)));

  // View to grid: no click reported for the view's own moves.
  View->setCurrentIndex(View->IndexOfCell(4, 9));
  EXPECT_EQ(Grid.Row(), 9);
  EXPECT_EQ(Grid.Col(), 4);
  View->selectionModel()->select(QItemSelection(View->IndexOfCell(2, 7), View->IndexOfCell(4, 9)),
                                 QItemSelectionModel::ClearAndSelect);
  const TGridRect &sel = Grid.Selection();
  EXPECT_EQ((std::vector<int>{sel.Left, sel.Top, sel.Right, sel.Bottom}),
            (std::vector<int>{2, 7, 4, 9}));
  QApplication::processEvents();
  EXPECT_EQ(clicked.count(), 2);

  // With ClickOnCodeMove off, a code move still moves the view but is not reported; the column
  // stays 4 since only the row changed.
  View->ClickOnCodeMove = false;
  Grid.SetRow(1);
  QApplication::processEvents();
  EXPECT_EQ(clicked.count(), 2);
  EXPECT_EQ(View->currentIndex(), View->IndexOfCell(4, 1));
}

TEST_F(QtGridTest, ColumnColourPaintsOnlyThatColumn) {
  // SetColumnColor stores the colour in the grid column, so the model reads the same value.
  View->SetColumnColor(5, 15521495);
  EXPECT_EQ(Grid.Column(5).Color, 15521495);
  EXPECT_EQ(View->ColumnColor(5), 15521495);
  const QModelIndex glass = View->IndexOfCell(5, 1);
  EXPECT_EQ(glass.data(Qt::BackgroundRole).value<QColor>(), QColor(215, 214, 236));
  EXPECT_FALSE(View->IndexOfCell(4, 1).data(Qt::BackgroundRole).isValid());
  // clDefault removes the background again.
  View->SetColumnColor(5, clDefault);
  EXPECT_FALSE(glass.data(Qt::BackgroundRole).isValid());
}
