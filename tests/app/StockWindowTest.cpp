/*
 * Tests drive the stock window and its leftovers page through their widgets and public hooks, then
 * read the saved files back with the loaders to check what OK wrote. Each fixture writes a fresh
 * materials file into a temporary folder and keeps its bytes, so a test can assert that Cancel, a
 * bad value or a failed write leaves the file byte for byte as it was. The fake dialogs collect
 * the messages the window shows. The fraction-helper hooks are replaced by lambdas, so a click can
 * be checked without a real helper dialog. Cells are set by key through the window's column list,
 * and clicks go to the table viewport as a user's would.
 */
#include "app/UStockWindow.h"

#include "platform/UFiles.h"
#include "tests/store/TempFolder.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/WriteFaults.h"

#include "app/ULeftoversPage.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {
// Turns a label's text into a std::string, so that HasSubstr and plain equality can compare it.
std::string Text(const QLabel *label) { return label->text().toStdString(); }
} // namespace

namespace {

// Fixture for the stock-window tests: each test starts from a materials file with a kerf, one
// material and one style, and Old keeps those bytes for the unchanged-file checks.
class StockWindowTest : public TempFolderTest {
protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    File = MaterialsFileName(FolderPath());
    // The style's name is never in the style list a test hands the window, so the first test can
    // check that a style the window was not given survives a save.
    WriteFileAtomic(File, "Kerf=1/8\r\n[Material]\r\nName=Maple\r\nPrice=12.5\r\n"
                          "[Style]\r\nName=Gone Style\r\nFrame=Maple\r\n");
    // Read back after writing, so later comparisons use exactly the bytes on disk, CRLF line
    // endings included.
    Old = ReadWholeFile(File);
  }
  // A cell of the materials table by its key.
  static void Set(TStockWindow &window, int row, const std::string &key, const std::string &text) {
    const auto &keys = TStockWindow::MaterialKeys();
    // The column is the key's index in MaterialKeys, so callers must pass a key from that list for
    // item() to find a cell.
    const int col = static_cast<int>(std::find(keys.begin(), keys.end(), key) - keys.begin());
    window.MaterialsTable->item(row, col)->setText(QString::fromStdString(text));
  }
  // Clicks a cell as the user does.
  static void Click(QTableWidget *table, int row, int col) {
    // The click lands at the centre of the cell's visual rectangle in viewport coordinates,
    // because mouse events for a table go to its viewport.
    const QRect cell = table->visualItemRect(table->item(row, col));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    // Processing events lets anything the click opens, such as a pick list or a helper call,
    // happen before the caller looks for it.
    QCoreApplication::processEvents();
  }
  // File is the materials file's path, and Old is its contents as first written.
  std::string File, Old;
  // Collects the messages the window shows, so a test reads the last one instead of meeting a real
  // message box.
  TFakeDialogs Dialogs;
};

} // namespace

// Two windows are opened on the same file in turn: edits followed by Cancel must leave the bytes
// unchanged, and OK must write what was typed while keeping what the window did not touch.
TEST_F(StockWindowTest, OkSavesWhatWasTypedAndCancelDiscardsIt) {
  {
    // The first window lives in a block so it is gone before the file is reread; its edits are all
    // valid, as the empty problem label shows, yet Cancel must write none of them.
    TStockWindow window(Dialogs, File, {"5 Piece Shaker"});
    EXPECT_THAT(window.FileLabel->text().toStdString(), HasSubstr(File));
    ASSERT_EQ(window.MaterialsTable->rowCount(), 1);
    window.AddBtn->click();
    Set(window, 1, "Name", "1/4 Ply");
    Set(window, 1, "Kind", "Sheet");
    Set(window, 1, "SheetSizes", "48 x 96; 49 x 97");
    Set(window, 1, "SheetPrices", "52; 55.5");
    Set(window, 0, "BoardLengths", "96, 144 1/2");
    window.StylesTable->item(0, 2)->setText("1/4 Ply");
    EXPECT_EQ(window.ProblemLabel->text(), "");
    window.Buttons->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(window.result(), QDialog::Rejected);
  }
  EXPECT_EQ(ReadWholeFile(File), Old);

  // The second window changes only the kerf and the listed style's frame; the rest of the loaded
  // file must match what was there before.
  TStockWindow window(Dialogs, File, {"5 Piece Shaker"});
  window.KerfEdit->setText("3/32");
  window.StylesTable->item(0, 1)->setText("Maple");
  window.Buttons->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(window.result(), QDialog::Accepted);
  std::vector<std::string> messages;
  const TMaterials saved = LoadMaterialsFile(File, messages);
  EXPECT_TRUE(messages.empty());
  // 3/32 is 0.09375, exact in binary floating point, so the parsed fraction can be compared with
  // ==.
  EXPECT_EQ(saved.Kerf, 3.0 / 32);
  EXPECT_EQ(saved.Find("Maple")->Price, 12.5);
  EXPECT_EQ(FrameMaterialOf(saved, "5 Piece Shaker"), "Maple");
  EXPECT_EQ(FrameMaterialOf(saved, "Gone Style"), "Maple"); // not in the folder: kept
}

TEST_F(StockWindowTest, AValueThatCannotBeUsedIsNamedAndNothingIsSaved) {
  // Each case puts one bad value into the only material's row and gives part of the problem text,
  // which is expected both in the live label and in the message that OK shows.
  const struct {
    const char *Key, *Text, *Problem;
  } cases[] = {
      {"Thickness", "thick", "Material 1 \"Maple\": the value \"thick\" of \"Thickness\""},
      {"BoardLengths", "96,,120", "of \"BoardLengths\" is not a list of measurements"},
      {"Price", "$12", "of \"Price\" is not a price"},
      {"Name", "", "a material without a name is skipped"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Key);
    // A fresh window per case starts from the untouched file, so an earlier case's edit cannot
    // hide a later one.
    TStockWindow window(Dialogs, File, {});
    Set(window, 0, c.Key, c.Text);
    EXPECT_THAT(window.ProblemLabel->text().toStdString(), HasSubstr(c.Problem));
    // A refused OK must leave the dialog not accepted, report through the fake dialogs and keep
    // the file as it was.
    window.OkClick();
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_THAT(Dialogs.Messages().back(), HasSubstr(c.Problem));
    EXPECT_EQ(ReadWholeFile(File), Old);
  }
  TStockWindow window(Dialogs, File, {"Slab"});
  // A style whose material names no material is reported in the label as soon as the cell changes,
  // before any OK.
  window.StylesTable->item(0, 2)->setText("Walnut");
  EXPECT_THAT(window.ProblemLabel->text().toStdString(),
              HasSubstr("Style \"Slab\": no material is named \"Walnut\""));
}

TEST_F(StockWindowTest, AFailedSaveKeepsTheOldFileAndTheWindow) {
  // Every write fault from the support list is tried in turn against the materials file.
  for (const TWriteFault fault : AllWriteFaults) {
    SCOPED_TRACE(WriteFaultName(fault));
    // The folder and the file are put back before each round, so every round starts from the same
    // state whatever the previous fault left behind.
    std::filesystem::create_directories(Folder);
    WriteFileAtomic(File, Old);
    TStockWindow window(Dialogs, File, {});
    window.KerfEdit->setText("1/16");
    {
      // The scope installs the fault on this file only while it lives; inside it the last message
      // must report the fault and the old file must not be lost.
      TWriteFaultScope scope(fault, File);
      window.OkClick();
      ASSERT_FALSE(Dialogs.Messages().empty());
      scope.ExpectReported(Dialogs.Messages().back());
      scope.ExpectNothingLost();
    }
    // After the failure the window is not accepted and still holds the typed kerf, so the user can
    // try again.
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.KerfEdit->text(), "1/16");
  }
}

// Values with fixed choices are picked from lists, a click opening the cell's list; a
// style's materials are "default" or the materials of their kind.
TEST_F(StockWindowTest, FixedChoicesAndStyleMaterialsArePickedFromLists) {
  TStockWindow window(Dialogs, File, {"5 Piece Shaker"});
  // Shown so that cells have real visual rectangles for the clicks to hit.
  window.show();
  window.AddBtn->click();
  Set(window, 1, "Name", "1/4 Ply");
  Set(window, 1, "Kind", "Sheet");
  using Items = std::vector<std::string>;
  // Each case gives a cell and the list a click should offer, or nullopt where the cell is edited
  // as text; style columns 1 and 2 list "default" and then the materials of the matching kind.
  const struct {
    QTableWidget *Table;
    int Row, Col;
    std::optional<Items> Choices;
  } cases[] = {
      {window.MaterialsTable, 1, TStockWindow::MaterialColumn("Kind"), Items{"Lumber", "Sheet"}},
      {window.MaterialsTable, 0, TStockWindow::MaterialColumn("Lumber"),
       Items{"", "Strips", "Boards"}},
      {window.MaterialsTable, 0, TStockWindow::MaterialColumn("PriceUnit"),
       Items{"", "Board", "BoardFoot"}},
      {window.MaterialsTable, 1, TStockWindow::MaterialColumn("SheetGrain"),
       Items{"", "Length", "None"}},
      {window.MaterialsTable, 1, TStockWindow::MaterialColumn("SheetCuts"),
       Items{"", "Free", "Strips"}},
      {window.MaterialsTable, 0, TStockWindow::MaterialColumn("Thickness"), std::nullopt},
      {window.MaterialsTable, 0, TStockWindow::MaterialColumn("Price"), std::nullopt},
      {window.StylesTable, 0, 0, std::nullopt},
      {window.StylesTable, 0, 1, Items{"default", "Maple"}},
      {window.StylesTable, 0, 2, Items{"default", "1/4 Ply"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Table->horizontalHeaderItem(c.Col)->text().toStdString());
    // PickList is checked directly first; the click must then open a combo box named "PickList" in
    // the viewport exactly when PickList returns choices.
    EXPECT_EQ(window.PickList(c.Table, c.Row, c.Col), c.Choices);
    Click(c.Table, c.Row, c.Col);
    auto *box = c.Table->viewport()->findChild<QComboBox *>("PickList");
    if (!c.Choices) {
      EXPECT_EQ(box, nullptr);
      continue;
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), static_cast<int>(c.Choices->size()));
    // The list opens on the cell's current text.
    EXPECT_EQ(box->currentText(), c.Table->item(c.Row, c.Col)->text());
    // Picking the last choice is the edit.
    box->setCurrentIndex(box->count() - 1);
    // activated is emitted by hand because setCurrentIndex does not emit it, and activated is the
    // signal a user's pick sends.
    emit box->activated(box->count() - 1);
    // Flushing deferred deletes removes the closed box, so the next case's findChild cannot find
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed list
    QCoreApplication::processEvents();
    // Each cell now holds its last choice: row 1 becomes a sheet, and row 0 gets Boards and
    // BoardFoot; row 1 gets None and Strips, and the style gets Maple and 1/4 Ply.
    EXPECT_EQ(c.Table->item(c.Row, c.Col)->text().toStdString(), c.Choices->back());
  }
  // Every last choice is a usable value, so no problem remains and OK must save them all.
  EXPECT_EQ(Text(window.ProblemLabel), "");
  window.Buttons->button(QDialogButtonBox::Ok)->click();
  ASSERT_EQ(window.result(), QDialog::Accepted);
  std::vector<std::string> messages;
  const TMaterials saved = LoadMaterialsFile(File, messages);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(saved.Materials[1].Kind, TMaterialKind::Sheet);
  EXPECT_EQ(saved.Materials[1].SheetCuts, "Strips");
  EXPECT_EQ(FrameMaterialOf(saved, "5 Piece Shaker"), "Maple");
  EXPECT_EQ(PanelMaterialOf(saved, "5 Piece Shaker"), "1/4 Ply");

  // "default" is the stock of "Stock.txt", so no material may take that name.
  TStockWindow again(Dialogs, File, {"5 Piece Shaker", "Slab"});
  // Slab has no style in the file, so its frame shows "default".
  EXPECT_EQ(again.StylesTable->item(1, 1)->text(), "default");
  // Naming a material "default" would clash with the stock that word stands for.
  Set(again, 1, "Name", "default");
  EXPECT_THAT(Text(again.ProblemLabel), HasSubstr("the name \"default\" stands for"));
}

// With "Fractions Helper on/off" checked a click on a size opens the helper, as in the
// door list: a single size is replaced, a list gains the composed size at its end.
TEST_F(StockWindowTest, SizesTakeTheFractionHelperOnAClick) {
  // Each case sets a size, clicks it with the helper on, and checks the text the helper was opened
  // on and the cell afterwards; a null OpenedOn means no helper. A single size opens on its value
  // and is replaced. A list opens on empty and gains the result: "96" plus "120 1/2" gives "96,120
  // 1/2", "48" plus "96" gives "48 x 96", and a full "12 x 24" plus "10" starts again at "10".
  const struct {
    const char *Key, *Before;
    std::optional<std::string> Composed;
    const char *OpenedOn, *After;
  } cases[] = {
      {"Thickness", "3/4", "13/16", "3/4", "13/16"},
      {"BoardWidth", "5 1/2", std::nullopt, "5 1/2", "5 1/2"}, // cancelled
      {"BoardLengths", "96", "120 1/2", "", "96,120 1/2"},
      {"SheetSizes", "", "48", "", "48"},
      {"SheetSizes", "48", "96", "", "48 x 96"},
      {"SheetSizes", "48 x 96", "60", "", "48 x 96; 60"},
      {"KeepSheetOffcuts", "12", "24", "", "12 x 24"},
      {"KeepSheetOffcuts", "12 x 24", "10", "", "10"},
      {"KeepBoardEnds", "18", "20", "18", "20"},
      {"Price", "12.5", "13", nullptr, "12.5"}, // no size: no helper
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Key) + " " + c.Before);
    TStockWindow window(Dialogs, File, {});
    window.show();
    std::vector<std::string> openedOn;
    bool on = true;
    // The hooks replace the setting and the helper dialog; the flag "on" is turned off later in
    // the same case.
    window.FractionsHelperOn = [&] { return on; };
    // The fake helper records what it was opened on and returns the case's composed size, where
    // nullopt stands for a cancel.
    window.RunFractionHelper = [&](const std::string &current) {
      openedOn.push_back(current);
      return c.Composed;
    };
    const int col = TStockWindow::MaterialColumn(c.Key);
    // The row must first become a sheet, because a lumber row's sheet cells are not editable.
    if (std::string(c.Key).find("Sheet") != std::string::npos)
      Set(window, 0, "Kind", "Sheet"); // a lumber material has no sheet sizes to click
    Set(window, 0, c.Key, c.Before);
    Click(window.MaterialsTable, 0, col);
    EXPECT_EQ(openedOn,
              c.OpenedOn ? std::vector<std::string>{c.OpenedOn} : std::vector<std::string>{});
    EXPECT_EQ(window.MaterialsTable->item(0, col)->text().toStdString(), c.After);
    // Switched off, a click is only a click.
    on = false;
    Click(window.MaterialsTable, 0, col);
    EXPECT_EQ(openedOn.size(), c.OpenedOn ? 1u : 0u);
  }
  // The kerf as the file gives it, on its own, and the helper on it.
  TStockWindow window(Dialogs, File, {});
  window.show();
  // The fixture's file has Kerf=1/8, so the edit shows it as typed.
  EXPECT_EQ(window.KerfEdit->text(), "1/8");
  window.FractionsHelperOn = [] { return true; };
  // The fake answers only when it is opened on "1/8", so the new text proves that the edit passed
  // its current value.
  window.RunFractionHelper = [](const std::string &current) -> std::optional<std::string> {
    return current == "1/8" ? std::optional<std::string>("3/32") : std::nullopt;
  };
  QTest::mouseClick(window.KerfEdit, Qt::LeftButton);
  EXPECT_EQ(window.KerfEdit->text(), "3/32");
}

// A file whose style takes a sheet good as its frame (or lumber as its panel) is refused
// where it is wrong when the window opens it: the default is shown, the reason named, and
// OK writes what is shown.
TEST_F(StockWindowTest, AStyleMaterialOfTheWrongKindIsRefusedOnOpening) {
  // Maple is lumber and Ply is a sheet good; Slab takes Ply for both, so only its frame is of the
  // wrong kind.
  WriteFileAtomic(File, "[Material]\r\nName=Maple\r\nKind=Lumber\r\n[Material]\r\nName=Ply\r\n"
                        "Kind=Sheet\r\n[Style]\r\nName=Slab\r\nFrame=Ply\r\nPanel=Ply\r\n");
  TStockWindow window(Dialogs, File, {"Slab"});
  EXPECT_THAT(window.ProblemLabel->text().toStdString(),
              HasSubstr("The style \"Slab\" has the sheet good \"Ply\" as its frame material, "
                        "where lumber belongs. The default stock is shown in its place."));
  ASSERT_EQ(window.StylesTable->rowCount(), 1);
  EXPECT_NE(window.StylesTable->item(0, 1)->text().toStdString(), "Ply");
  EXPECT_EQ(window.StylesTable->item(0, 2)->text().toStdString(), "Ply");
  // OK writes what is shown, so the frame is saved as the default, read back as empty, and the
  // panel stays Ply.
  window.OkClick();
  std::vector<std::string> messages;
  const TMaterials saved = LoadMaterialsFile(File, messages);
  EXPECT_EQ(FrameMaterialOf(saved, "Slab"), "");
  EXPECT_EQ(PanelMaterialOf(saved, "Slab"), "Ply");
}

// Columns a person reads, with units and a tooltip naming the file's key; a kind shows
// and keeps only what it uses; money with its cents; the kerf that is in force.
TEST_F(StockWindowTest, ReadableColumnsAndOnlyWhatTheKindUses) {
  // Maple has no kind line and a price of 9.5; Ply is a sheet with two sizes and two prices, to
  // check that money is shown with cents.
  WriteFileAtomic(File, "[Material]\r\nName=Maple\r\nPrice=9.5\r\n[Material]\r\nName=Ply\r\n"
                        "Kind=Sheet\r\nSheetSizes=48 x 96; 60 x 120\r\nSheetPrices=52; 88\r\n");
  // A Stock.txt in the same folder supplies the kerf in force, since this materials file sets
  // none.
  WriteFileAtomic(FolderPath() + "Stock.txt", "Kerf=3/32\r\n");
  QWidget main;
  main.resize(749, 580);
  // The window gets a parent of fixed size to check that it is not made wider than its main
  // window.
  TStockWindow window(Dialogs, File, {}, &main);
  EXPECT_LE(window.width(), main.width());

  const int endTrim = TStockWindow::MaterialColumn("BoardEndTrim");
  EXPECT_EQ(window.MaterialsTable->horizontalHeaderItem(endTrim)->text(), "End trim (in)");
  EXPECT_THAT(window.MaterialsTable->horizontalHeaderItem(endTrim)->toolTip().toStdString(),
              HasSubstr("BoardEndTrim="));
  // Every key, not only BoardEndTrim, must have a tooltip.
  for (const std::string &key : TStockWindow::MaterialKeys())
    EXPECT_FALSE(TStockWindow::MaterialToolTip(key).empty()) << key;

  auto cell = [&](int row, const char *key) {
    return window.MaterialsTable->item(row, TStockWindow::MaterialColumn(key));
  };
  EXPECT_EQ(cell(0, "Price")->text(), "9.50");
  EXPECT_EQ(cell(1, "SheetPrices")->text(), "52.00; 88.00");
  // Cells that a kind does not use are empty and read-only, for example a sheet's board lengths
  // and a lumber's sheet sizes.
  EXPECT_EQ(cell(1, "BoardLengths")->text(), "");
  EXPECT_FALSE(cell(1, "BoardLengths")->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(cell(0, "SheetSizes")->flags() & Qt::ItemIsEditable);

  // A new material is lumber; made a sheet, its lumber values go and a sheet's come.
  window.AddBtn->click();
  // A new row starts as lumber with its board lengths already filled.
  ASSERT_NE(cell(2, "BoardLengths")->text(), "");
  Set(window, 2, "Kind", "Sheet");
  for (const char *key : {"Lumber", "BoardWidth", "BoardLengths", "BoardEndTrim", "PriceUnit"}) {
    EXPECT_EQ(cell(2, key)->text(), "") << key;
    EXPECT_FALSE(cell(2, key)->flags() & Qt::ItemIsEditable) << key;
  }
  // Becoming a sheet clears the lumber cells and fills a starting size of 48 x 96.
  EXPECT_EQ(cell(2, "SheetSizes")->text(), "48 x 96");
  EXPECT_TRUE(cell(2, "SheetSizes")->flags() & Qt::ItemIsEditable);
  // Switching back brings lumber values again and empties the sheet ones.
  Set(window, 2, "Kind", "Lumber");
  EXPECT_NE(cell(2, "BoardLengths")->text(), "");
  EXPECT_EQ(cell(2, "SheetSizes")->text(), "");

  // The materials file has no kerf, so the edit is empty and its placeholder shows the kerf from
  // Stock.txt.
  EXPECT_EQ(window.KerfEdit->text(), "");
  EXPECT_EQ(window.KerfEdit->placeholderText(), "3/32");
  EXPECT_THAT(Text(window.KerfInForceLabel), HasSubstr("3/32 (from \"Stock.txt\")"));
  // A typed kerf takes over from the Stock.txt one in the in-force label.
  window.KerfEdit->setText("1/8");
  EXPECT_THAT(Text(window.KerfInForceLabel), HasSubstr("1/8 (typed here"));

  // The added row is named before OK; the save must keep Maple's price and Ply's second sheet
  // price.
  Set(window, 2, "Name", "Oak");
  window.OkClick();
  ASSERT_EQ(window.result(), QDialog::Accepted);
  std::vector<std::string> messages;
  const TMaterials saved = LoadMaterialsFile(File, messages);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(saved.Find("Maple")->Price, 9.5);
  EXPECT_EQ(saved.Find("Ply")->SheetSizes[1].Price, 88);
}

// A bad value is marked in its own cell, and one bad value is one problem: sizes that
// cannot be read do not also make their prices "2 prices for 1 sheet sizes".
TEST_F(StockWindowTest, ABadCellIsMarkedWhereItIsAndDoesNotCascade) {
  // Two sizes and two prices match, so the material starts with no bad cell.
  WriteFileAtomic(File, "[Material]\r\nName=Ply\r\nKind=Sheet\r\nSheetSizes=48 x 96; 60 x 120\r\n"
                        "SheetPrices=52; 88\r\n");
  TStockWindow window(Dialogs, File, {"Slab"});
  const int sizes = TStockWindow::MaterialColumn("SheetSizes");
  // The second size lacks its length, so only the sizes cell is marked; the prices are not counted
  // against sizes that could not be read.
  Set(window, 0, "SheetSizes", "48 x 96; 60 x");
  ASSERT_EQ(window.BadCells().size(), 1u);
  EXPECT_EQ(window.BadCells()[0], (TStockWindow::TBadCell{window.MaterialsTable, 0, sizes}));
  QTableWidgetItem *item = window.MaterialsTable->item(0, sizes);
  // A marked cell has a background set and its reason as the tooltip.
  EXPECT_TRUE(item->data(Qt::BackgroundRole).isValid());
  EXPECT_THAT(item->toolTip().toStdString(), HasSubstr("a list of sizes"));
  window.OkClick();
  EXPECT_THAT(Dialogs.Messages().back(), Not(HasSubstr("prices for")));

  // Put right, the cell loses its background role again.
  Set(window, 0, "SheetSizes", "48 x 96; 60 x 120");
  EXPECT_TRUE(window.BadCells().empty());
  EXPECT_FALSE(item->data(Qt::BackgroundRole).isValid());
  // One size with two prices is a real mismatch, and it is the prices cell that is marked.
  Set(window, 0, "SheetSizes", "48 x 96");
  ASSERT_EQ(window.BadCells().size(), 1u); // now the prices are one too many
  EXPECT_EQ(window.BadCells()[0].Col, TStockWindow::MaterialColumn("SheetPrices"));

  // Bad cells from both tables are listed together; here the materials cell comes first and the
  // style's panel second.
  window.StylesTable->item(0, 2)->setText("Walnut");
  ASSERT_EQ(window.BadCells().size(), 2u);
  EXPECT_EQ(window.BadCells()[1], (TStockWindow::TBadCell{window.StylesTable, 0, 2}));
}

// ---------------------------------------------------------------------------
// The "Leftovers" page: the rack of "Leftovers.txt" beside "Materials.txt".

namespace {

// Builds on the stock fixture with one lumber and one sheet material, and with a leftovers rack
// beside them; OldRack keeps the rack's bytes.
class LeftoversPageTest : public StockWindowTest {
protected:
  void SetUp() override {
    StockWindowTest::SetUp();
    // The materials file is replaced, which drops the base fixture's kerf and style.
    WriteFileAtomic(File, "[Material]\r\nName=Maple\r\nKind=Lumber\r\n"
                          "[Material]\r\nName=3/4 MDF\r\nKind=Sheet\r\n");
    Rack = LeftoversFileName(FolderPath());
    // Fields are tab separated: name, kind, material, size, count, source job and date. The
    // board's empty material is the default stock, and the short last line records a job cut from
    // the rack.
    WriteFileAtomic(Rack, "; Corvanta leftovers: name, kind, material, size, count, from, date\r\n"
                          "L4\tSheet\t3/4 MDF\t23 1/2 x 47 3/4\t1\tSmith Kitchen\t2026-12-01\r\n"
                          "L7\tBoard\t\t2 1/4 x 30\t2\tSmith Kitchen\t2026-12-01\r\n"
                          "Cut\tSmith Kitchen\t2026-12-01\r\n");
    OldRack = ReadWholeFile(Rack);
  }
  static QTableWidget *Table(TStockWindow &window) { return window.LeftoversPage->Table; }
  static std::string Cell(TStockWindow &window, int row, int col) {
    return Table(window)->item(row, col)->text().toStdString();
  }
  static void SetCell(TStockWindow &window, int row, int col, const std::string &text) {
    Table(window)->item(row, col)->setText(QString::fromStdString(text));
  }
  // Loads the rack as written and fails the test if the loader reports anything.
  TLeftoverRack Saved() {
    std::vector<std::string> messages;
    const TLeftoverRack rack = LoadLeftoversFile(Rack, messages);
    EXPECT_TRUE(messages.empty());
    return rack;
  }
  std::string Rack, OldRack;
};

using P = TLeftoversPage;

} // namespace

// The rack as the file holds it; a leftover added by hand, a count changed, one removed;
// OK writes them and keeps the jobs cut from the rack.
TEST_F(LeftoversPageTest, AddChangeAndRemoveLeftovers) {
  TStockWindow window(Dialogs, File, {});
  window.show();
  // The window has two pages, and the second holds the leftovers.
  ASSERT_EQ(window.Pages->count(), 2);
  EXPECT_EQ(window.Pages->tabText(1), "Leftovers");
  ASSERT_EQ(Table(window)->rowCount(), 2);
  const std::vector<std::string> first{"L4", "Sheet",         "3/4 MDF",   "23 1/2 x 47 3/4",
                                       "1",  "Smith Kitchen", "2026-12-01"};
  for (int c = 0; c < P::ColCount; ++c)
    EXPECT_EQ(Cell(window, 0, c), first[static_cast<size_t>(c)]);
  // The board's empty material shows as "(default stock)".
  EXPECT_EQ(Cell(window, 1, P::MaterialCol), "(default stock)");
  EXPECT_EQ(Table(window)->horizontalHeaderItem(P::SizeCol)->text(), "Size (in, W x L)");

  // Added: the next name, today, by hand; its size is still to be typed, so nothing saves.
  window.LeftoversPage->AddBtn->click();
  // The new row is named L8, following L4 and L7, with today's date, a count of 1 and an empty
  // source.
  ASSERT_EQ(Table(window)->rowCount(), 3);
  EXPECT_EQ(Cell(window, 2, P::NameCol), "L8");
  EXPECT_EQ(Cell(window, 2, P::DateCol), QDate::currentDate().toString(Qt::ISODate).toStdString());
  EXPECT_EQ(Cell(window, 2, P::FromCol), "");
  EXPECT_EQ(Cell(window, 2, P::CountCol), "1");
  // An empty size is a problem, so OK refuses and the rack keeps its bytes.
  EXPECT_THAT(Text(window.ProblemLabel), HasSubstr("Leftover 3 \"L8\": the size \"\" is not"));
  window.OkClick();
  EXPECT_NE(window.result(), QDialog::Accepted);
  EXPECT_EQ(ReadWholeFile(Rack), OldRack);

  SetCell(window, 2, P::SizeCol, "11 x 30 1/2");
  SetCell(window, 2, P::MaterialCol, "3/4 MDF");
  SetCell(window, 0, P::CountCol, "3");
  // RemoveBtn acts on the current row, here the L7 board.
  Table(window)->setCurrentCell(1, 0);
  window.LeftoversPage->RemoveBtn->click();
  EXPECT_EQ(Text(window.ProblemLabel), "");
  window.OkClick();
  ASSERT_EQ(window.result(), QDialog::Accepted);

  const TLeftoverRack saved = Saved();
  ASSERT_EQ(saved.Leftovers.size(), 2u);
  EXPECT_EQ(saved.Leftovers[0].Name, "L4");
  EXPECT_EQ(saved.Leftovers[0].Count, 3);
  EXPECT_EQ(saved.Leftovers[0].From, "Smith Kitchen");
  const TLeftover &added = saved.Leftovers[1];
  EXPECT_EQ(added.Name, "L8");
  EXPECT_EQ(added.Kind, TLeftoverKind::Sheet);
  EXPECT_EQ(added.Material, "3/4 MDF");
  // The size "11 x 30 1/2" is read as a width of 11 and a length of 30.5.
  EXPECT_EQ(added.Width, 11);
  EXPECT_EQ(added.Length, 30.5);
  // The cut line is carried through the save.
  EXPECT_EQ(saved.Cuts, (std::vector<TCutMark>{{"Smith Kitchen", "2026-12-01"}}));

  // The default stock is the file's empty material.
  TStockWindow again(Dialogs, File, {});
  // In this window row 1 is L8, and choosing "(default stock)" for it writes an empty material.
  SetCell(again, 1, P::MaterialCol, "(default stock)");
  again.OkClick();
  ASSERT_EQ(again.result(), QDialog::Accepted);
  EXPECT_EQ(Saved().Leftovers[1].Material, "");
}

// Each value that cannot be used is shaded in its own cell with the reason, and keeps OK
// from writing either file.
TEST_F(LeftoversPageTest, AValueThatCannotBeUsedIsShadedAndNothingIsWritten) {
  // The materials file is checked too, because a bad leftover must block both writes.
  const std::string oldMaterials = ReadWholeFile(File);
  // Each case sets one cell and names the cell to be shaded and part of the reason; a BadCol of -1
  // with a null Problem is a value that is accepted. Counts must be whole numbers from 1 to 10000,
  // so 0, 2.5 and 10001 all fail.
  const struct {
    int Row, Col;
    const char *Text;
    int BadCol;
    const char *Problem;
  } cases[] = {
      {0, P::CountCol, "0", P::CountCol,
       "Leftover 1 \"L4\": the count \"0\" is not a whole number from 1 to 10000."},
      {0, P::CountCol, "2.5", P::CountCol, "the count \"2.5\" is not a whole number"},
      {0, P::CountCol, "10001", P::CountCol, "the count \"10001\" is not a whole number"},
      {0, P::SizeCol, "23 1/2", P::SizeCol, "the size \"23 1/2\" is not two measurements"},
      {0, P::SizeCol, "0 x 48", P::SizeCol, "the size \"0 x 48\" is not two measurements"},
      {0, P::NameCol, "", P::NameCol, "Leftover 1: the name \"\" is empty"},
      {1, P::NameCol, "L4", P::NameCol, "Leftover 2 \"L4\": the name is given twice."},
      {0, P::NameCol, "L\t4", P::NameCol, "has control characters"},
      {0, P::FromCol, "Smith\nKitchen", P::FromCol, "has control characters"},
      {0, P::MaterialCol, "Walnut", P::MaterialCol, "no material is named \"Walnut\"."},
      {0, P::MaterialCol, "Maple", P::MaterialCol,
       "\"Maple\" is lumber; a sheet is of sheet goods."},
      {1, P::KindCol, "Sheet", -1, nullptr}, // the default stock is either
      {0, P::KindCol, "Board", P::MaterialCol, "\"3/4 MDF\" is sheet goods; a board is of lumber."},
      {0, P::KindCol, "Slab", P::KindCol, "the kind \"Slab\" is not \"Sheet\" or \"Board\""},
  };
  // The first two rows' cells as loaded, used to put each changed cell back.
  const std::vector<std::string> original[] = {
      {"L4", "Sheet", "3/4 MDF", "23 1/2 x 47 3/4", "1", "Smith Kitchen", "2026-12-01"},
      {"L7", "Board", "(default stock)", "2 1/4 x 30", "2", "Smith Kitchen", "2026-12-01"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Text);
    TStockWindow window(Dialogs, File, {});
    SetCell(window, c.Row, c.Col, c.Text);
    if (!c.Problem) {
      EXPECT_TRUE(window.BadCells().empty());
      continue;
    }
    ASSERT_EQ(window.BadCells().size(), 1u);
    // A kind change can mark another column: turning the sheet L4 into a board marks its material,
    // since 3/4 MDF is sheet goods.
    EXPECT_EQ(window.BadCells()[0], (TStockWindow::TBadCell{Table(window), c.Row, c.BadCol}));
    QTableWidgetItem *item = Table(window)->item(c.Row, c.BadCol);
    EXPECT_TRUE(item->data(Qt::BackgroundRole).isValid());
    EXPECT_THAT(item->toolTip().toStdString(), HasSubstr(c.Problem));
    EXPECT_THAT(Text(window.ProblemLabel), HasSubstr(c.Problem));
    window.OkClick();
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_THAT(Dialogs.Messages().back(), HasSubstr(c.Problem));
    EXPECT_EQ(ReadWholeFile(Rack), OldRack);
    EXPECT_EQ(ReadWholeFile(File), oldMaterials);
    // Put right, the shade goes.
    SetCell(window, c.Row, c.Col, original[c.Row][static_cast<size_t>(c.Col)]);
    EXPECT_TRUE(window.BadCells().empty());
    EXPECT_FALSE(item->data(Qt::BackgroundRole).isValid());
  }
}

// A rack is written only when its leftovers were changed: a file with lines the reader
// cannot use keeps them through an OK of the materials.
TEST_F(LeftoversPageTest, ARackIsWrittenOnlyWhenChanged) {
  const std::string damaged = OldRack + "L9\tSheet\t\tbig\t1\t\t\r\n";
  WriteFileAtomic(Rack, damaged);
  {
    TStockWindow window(Dialogs, File, {});
    EXPECT_EQ(Table(window)->rowCount(), 2);
    EXPECT_THAT(Text(window.ProblemLabel), HasSubstr(", line 5: the size \"big\""));
    EXPECT_THAT(Text(window.ProblemLabel), HasSubstr("a change of the rack writes it without"));
    // Only the kerf changes, so OK writes the materials, while the unchanged rack keeps its
    // damaged line.
    window.KerfEdit->setText("1/8");
    window.OkClick();
    ASSERT_EQ(window.result(), QDialog::Accepted);
  }
  EXPECT_EQ(ReadWholeFile(Rack), damaged);
}

TEST_F(LeftoversPageTest, AFailedSaveKeepsTheOldRackAndTheWindow) {
  // The same rounds as the materials test, with the fault on the rack; a changed count makes OK
  // write it.
  for (const TWriteFault fault : AllWriteFaults) {
    SCOPED_TRACE(WriteFaultName(fault));
    std::filesystem::create_directories(Folder);
    WriteFileAtomic(Rack, OldRack);
    TStockWindow window(Dialogs, File, {});
    SetCell(window, 1, P::CountCol, "5");
    {
      TWriteFaultScope scope(fault, Rack);
      window.OkClick();
      ASSERT_FALSE(Dialogs.Messages().empty());
      scope.ExpectReported(Dialogs.Messages().back());
      scope.ExpectNothingLost();
    }
    EXPECT_NE(window.result(), QDialog::Accepted);
    // After the failure the typed count is still in the table.
    EXPECT_EQ(Cell(window, 1, P::CountCol), "5");
  }
}

// The kind and the material are picked, the material from the default stock and the
// materials of the leftover's kind as the materials page holds them now; the size takes
// the Fractions Helper a measurement at a time.
TEST_F(LeftoversPageTest, PickListsAndTheFractionHelper) {
  TStockWindow window(Dialogs, File, {});
  window.show();
  // The leftovers page is made current so that its cells can be clicked.
  window.Pages->setCurrentIndex(1);
  using Items = std::vector<std::string>;
  // Kind offers Sheet and Board; material offers the default stock and the materials of the
  // leftover's kind, 3/4 MDF for the sheet L4 and Maple for the board L7.
  EXPECT_EQ(window.LeftoversPage->PickList(0, P::KindCol), (Items{"Sheet", "Board"}));
  EXPECT_EQ(window.LeftoversPage->PickList(0, P::MaterialCol),
            (Items{"(default stock)", "3/4 MDF"}));
  EXPECT_EQ(window.LeftoversPage->PickList(1, P::MaterialCol), (Items{"(default stock)", "Maple"}));
  // Renaming the sheet material on the materials page changes the leftover's list at once and
  // leaves L4 naming a material that no longer exists.
  Set(window, 1, "Name", "MDF 3/4");
  EXPECT_EQ(window.LeftoversPage->PickList(0, P::MaterialCol),
            (Items{"(default stock)", "MDF 3/4"}));
  EXPECT_THAT(Text(window.ProblemLabel), HasSubstr("no material is named \"3/4 MDF\""));
  Click(Table(window), 0, P::MaterialCol);
  auto *box = Table(window)->viewport()->findChild<QComboBox *>("PickList");
  ASSERT_NE(box, nullptr);
  box->setCurrentIndex(box->findText("MDF 3/4"));
  emit box->activated(box->currentIndex());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  EXPECT_EQ(Cell(window, 0, P::MaterialCol), "MDF 3/4");
  // Picking the new name clears the problem.
  EXPECT_EQ(Text(window.ProblemLabel), "");

  // The fake helper hands these out in order, one per opening.
  std::vector<std::string> composed{"47 3/4", "23 1/2", "12"};
  std::vector<std::string> openedOn;
  bool on = true;
  window.FractionsHelperOn = [&] { return on; };
  window.RunFractionHelper = [&](const std::string &current) -> std::optional<std::string> {
    openedOn.push_back(current);
    const std::string next = composed.front();
    composed.erase(composed.begin());
    return next;
  };
  // The size starts empty: the first click sets the width, the second adds " x " and the length,
  // and the third, on a full size, starts again.
  SetCell(window, 0, P::SizeCol, "");
  for (const char *after : {"47 3/4", "47 3/4 x 23 1/2", "12"}) {
    Click(Table(window), 0, P::SizeCol);
    EXPECT_EQ(Cell(window, 0, P::SizeCol), after);
  }
  // For a size the helper opens on empty each time, because each click composes one measurement.
  EXPECT_EQ(openedOn, (std::vector<std::string>{"", "", ""}));
  on = false;
  Click(Table(window), 0, P::SizeCol);
  // With the setting off, neither the size nor the count opens the helper.
  Click(Table(window), 0, P::CountCol);
  EXPECT_EQ(openedOn.size(), 3u);
}

// The least offcut worth keeping, per material: a sheet good's "12 x 24", a lumber's
// "18"; empty keeps nothing; a value that cannot be used is shaded in its own column.
TEST_F(LeftoversPageTest, TheLeastOffcutWorthKeepingPerMaterial) {
  TStockWindow window(Dialogs, File, {});
  const int ends = TStockWindow::MaterialColumn("KeepBoardEnds");
  const int offcuts = TStockWindow::MaterialColumn("KeepSheetOffcuts");
  EXPECT_EQ(window.MaterialsTable->horizontalHeaderItem(offcuts)->text(),
            "Keep offcuts (in, W x L)");
  // Row 0 is Maple (lumber) and row 1 is 3/4 MDF (sheet); each row's keep column for the other
  // kind is read-only.
  EXPECT_FALSE(window.MaterialsTable->item(0, offcuts)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(window.MaterialsTable->item(1, ends)->flags() & Qt::ItemIsEditable);
  // A single measurement is not a sheet offcut size, and the message must not also say that
  // nothing is kept.
  Set(window, 1, "KeepSheetOffcuts", "12");
  ASSERT_EQ(window.BadCells().size(), 1u);
  EXPECT_EQ(window.BadCells()[0], (TStockWindow::TBadCell{window.MaterialsTable, 1, offcuts}));
  EXPECT_THAT(Text(window.ProblemLabel), HasSubstr("is not a size such as \"12 x 24\"."));
  EXPECT_THAT(Text(window.ProblemLabel), Not(HasSubstr("Nothing is kept")));
  Set(window, 1, "KeepSheetOffcuts", "12 x 24");
  Set(window, 0, "KeepBoardEnds", "18");
  window.OkClick();
  ASSERT_EQ(window.result(), QDialog::Accepted);
  std::vector<std::string> messages;
  TMaterials saved = LoadMaterialsFile(File, messages);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(saved.Find("Maple")->KeepBoardEnds, 18);
  // The pair holds the width and the length as typed, 12 and 24.
  EXPECT_EQ(saved.Find("3/4 MDF")->KeepSheetOffcuts, (std::pair<double, double>{12, 24}));
  EXPECT_THAT(ReadWholeFile(File), HasSubstr("KeepSheetOffcuts=12 x 24\r\n"));

  TStockWindow again(Dialogs, File, {});
  EXPECT_EQ(again.MaterialsTable->item(1, offcuts)->text(), "12 x 24");
  // Clearing the cell keeps nothing: the key is left out of the file and the loaded value is
  // empty.
  Set(again, 1, "KeepSheetOffcuts", "");
  again.OkClick();
  saved = LoadMaterialsFile(File, messages);
  EXPECT_FALSE(saved.Find("3/4 MDF")->KeepSheetOffcuts);
  EXPECT_THAT(ReadWholeFile(File), Not(HasSubstr("KeepSheetOffcuts")));
}
