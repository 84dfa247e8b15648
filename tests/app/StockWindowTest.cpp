#include "app/UStockWindow.h"

#include "platform/UFiles.h"
#include "tests/store/TempFolder.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/WriteFaults.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {
std::string Text(const QLabel *label) { return label->text().toStdString(); }
} // namespace

namespace {

class StockWindowTest : public TempFolderTest {
protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    File = MaterialsFileName(FolderPath());
    WriteFileAtomic(File, "Kerf=1/8\r\n[Material]\r\nName=Maple\r\nPrice=12.5\r\n"
                          "[Style]\r\nName=Gone Style\r\nFrame=Maple\r\n");
    Old = ReadWholeFile(File);
  }
  // A cell of the materials table by its key.
  static void Set(TStockWindow &window, int row, const std::string &key, const std::string &text) {
    const auto &keys = TStockWindow::MaterialKeys();
    const int col = static_cast<int>(std::find(keys.begin(), keys.end(), key) - keys.begin());
    window.MaterialsTable->item(row, col)->setText(QString::fromStdString(text));
  }
  // Clicks a cell as the user does.
  static void Click(QTableWidget *table, int row, int col) {
    const QRect cell = table->visualItemRect(table->item(row, col));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QCoreApplication::processEvents();
  }
  std::string File, Old;
  TFakeDialogs Dialogs;
};

} // namespace

TEST_F(StockWindowTest, OkSavesWhatWasTypedAndCancelDiscardsIt) {
  {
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

  TStockWindow window(Dialogs, File, {"5 Piece Shaker"});
  window.KerfEdit->setText("3/32");
  window.StylesTable->item(0, 1)->setText("Maple");
  window.Buttons->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(window.result(), QDialog::Accepted);
  std::vector<std::string> messages;
  const TMaterials saved = LoadMaterialsFile(File, messages);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(saved.Kerf, 3.0 / 32);
  EXPECT_EQ(saved.Find("Maple")->Price, 12.5);
  EXPECT_EQ(FrameMaterialOf(saved, "5 Piece Shaker"), "Maple");
  EXPECT_EQ(FrameMaterialOf(saved, "Gone Style"), "Maple"); // not in the folder: kept
}

TEST_F(StockWindowTest, AValueThatCannotBeUsedIsNamedAndNothingIsSaved) {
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
    TStockWindow window(Dialogs, File, {});
    Set(window, 0, c.Key, c.Text);
    EXPECT_THAT(window.ProblemLabel->text().toStdString(), HasSubstr(c.Problem));
    window.OkClick();
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_THAT(Dialogs.Messages().back(), HasSubstr(c.Problem));
    EXPECT_EQ(ReadWholeFile(File), Old);
  }
  TStockWindow window(Dialogs, File, {"Slab"});
  window.StylesTable->item(0, 2)->setText("Walnut");
  EXPECT_THAT(window.ProblemLabel->text().toStdString(),
              HasSubstr("Style \"Slab\": no material is named \"Walnut\""));
}

TEST_F(StockWindowTest, AFailedSaveKeepsTheOldFileAndTheWindow) {
  for (const TWriteFault fault : AllWriteFaults) {
    SCOPED_TRACE(WriteFaultName(fault));
    std::filesystem::create_directories(Folder);
    WriteFileAtomic(File, Old);
    TStockWindow window(Dialogs, File, {});
    window.KerfEdit->setText("1/16");
    {
      TWriteFaultScope scope(fault, File);
      window.OkClick();
      ASSERT_FALSE(Dialogs.Messages().empty());
      scope.ExpectReported(Dialogs.Messages().back());
      scope.ExpectNothingLost();
    }
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.KerfEdit->text(), "1/16");
  }
}

// Values with fixed choices are picked from lists, a click opening the cell's list; a
// style's materials are "default" or the materials of their kind.
TEST_F(StockWindowTest, FixedChoicesAndStyleMaterialsArePickedFromLists) {
  TStockWindow window(Dialogs, File, {"5 Piece Shaker"});
  window.show();
  window.AddBtn->click();
  Set(window, 1, "Name", "1/4 Ply");
  Set(window, 1, "Kind", "Sheet");
  using Items = std::vector<std::string>;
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
    EXPECT_EQ(window.PickList(c.Table, c.Row, c.Col), c.Choices);
    Click(c.Table, c.Row, c.Col);
    auto *box = c.Table->viewport()->findChild<QComboBox *>("PickList");
    if (!c.Choices) {
      EXPECT_EQ(box, nullptr);
      continue;
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), static_cast<int>(c.Choices->size()));
    EXPECT_EQ(box->currentText(), c.Table->item(c.Row, c.Col)->text());
    // Picking the last choice is the edit.
    box->setCurrentIndex(box->count() - 1);
    emit box->activated(box->count() - 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed list
    QCoreApplication::processEvents();
    EXPECT_EQ(c.Table->item(c.Row, c.Col)->text().toStdString(), c.Choices->back());
  }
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
  EXPECT_EQ(again.StylesTable->item(1, 1)->text(), "default");
  Set(again, 1, "Name", "default");
  EXPECT_THAT(Text(again.ProblemLabel), HasSubstr("the name \"default\" stands for"));
}

// With "Fractions Helper on/off" checked a click on a size opens the helper, as in the
// door list: a single size is replaced, a list gains the composed size at its end.
TEST_F(StockWindowTest, SizesTakeTheFractionHelperOnAClick) {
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
      {"Price", "12.5", "13", nullptr, "12.5"}, // no size: no helper
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Key) + " " + c.Before);
    TStockWindow window(Dialogs, File, {});
    window.show();
    std::vector<std::string> openedOn;
    bool on = true;
    window.FractionsHelperOn = [&] { return on; };
    window.RunFractionHelper = [&](const std::string &current) {
      openedOn.push_back(current);
      return c.Composed;
    };
    const int col = TStockWindow::MaterialColumn(c.Key);
    if (std::string(c.Key).starts_with("Sheet"))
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
  EXPECT_EQ(window.KerfEdit->text(), "1/8");
  window.FractionsHelperOn = [] { return true; };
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
  WriteFileAtomic(File, "[Material]\r\nName=Maple\r\nKind=Lumber\r\n[Material]\r\nName=Ply\r\n"
                        "Kind=Sheet\r\n[Style]\r\nName=Slab\r\nFrame=Ply\r\nPanel=Ply\r\n");
  TStockWindow window(Dialogs, File, {"Slab"});
  EXPECT_THAT(window.ProblemLabel->text().toStdString(),
              HasSubstr("The style \"Slab\" has the sheet good \"Ply\" as its frame material, "
                        "where lumber belongs. The default stock is shown in its place."));
  ASSERT_EQ(window.StylesTable->rowCount(), 1);
  EXPECT_NE(window.StylesTable->item(0, 1)->text().toStdString(), "Ply");
  EXPECT_EQ(window.StylesTable->item(0, 2)->text().toStdString(), "Ply");
  window.OkClick();
  std::vector<std::string> messages;
  const TMaterials saved = LoadMaterialsFile(File, messages);
  EXPECT_EQ(FrameMaterialOf(saved, "Slab"), "");
  EXPECT_EQ(PanelMaterialOf(saved, "Slab"), "Ply");
}

// Columns a person reads, with units and a tooltip naming the file's key; a kind shows
// and keeps only what it uses; money with its cents; the kerf that is in force.
TEST_F(StockWindowTest, ReadableColumnsAndOnlyWhatTheKindUses) {
  WriteFileAtomic(File, "[Material]\r\nName=Maple\r\nPrice=9.5\r\n[Material]\r\nName=Ply\r\n"
                        "Kind=Sheet\r\nSheetSizes=48 x 96; 60 x 120\r\nSheetPrices=52; 88\r\n");
  WriteFileAtomic(FolderPath() + "Stock.txt", "Kerf=3/32\r\n");
  QWidget main;
  main.resize(749, 580);
  TStockWindow window(Dialogs, File, {}, &main);
  EXPECT_LE(window.width(), main.width());

  const int endTrim = TStockWindow::MaterialColumn("BoardEndTrim");
  EXPECT_EQ(window.MaterialsTable->horizontalHeaderItem(endTrim)->text(), "End trim (in)");
  EXPECT_THAT(window.MaterialsTable->horizontalHeaderItem(endTrim)->toolTip().toStdString(),
              HasSubstr("BoardEndTrim="));
  for (const std::string &key : TStockWindow::MaterialKeys())
    EXPECT_FALSE(TStockWindow::MaterialToolTip(key).empty()) << key;

  auto cell = [&](int row, const char *key) {
    return window.MaterialsTable->item(row, TStockWindow::MaterialColumn(key));
  };
  EXPECT_EQ(cell(0, "Price")->text(), "9.50");
  EXPECT_EQ(cell(1, "SheetPrices")->text(), "52.00; 88.00");
  EXPECT_EQ(cell(1, "BoardLengths")->text(), "");
  EXPECT_FALSE(cell(1, "BoardLengths")->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(cell(0, "SheetSizes")->flags() & Qt::ItemIsEditable);

  // A new material is lumber; made a sheet, its lumber values go and a sheet's come.
  window.AddBtn->click();
  ASSERT_NE(cell(2, "BoardLengths")->text(), "");
  Set(window, 2, "Kind", "Sheet");
  for (const char *key : {"Lumber", "BoardWidth", "BoardLengths", "BoardEndTrim", "PriceUnit"}) {
    EXPECT_EQ(cell(2, key)->text(), "") << key;
    EXPECT_FALSE(cell(2, key)->flags() & Qt::ItemIsEditable) << key;
  }
  EXPECT_EQ(cell(2, "SheetSizes")->text(), "48 x 96");
  EXPECT_TRUE(cell(2, "SheetSizes")->flags() & Qt::ItemIsEditable);
  Set(window, 2, "Kind", "Lumber");
  EXPECT_NE(cell(2, "BoardLengths")->text(), "");
  EXPECT_EQ(cell(2, "SheetSizes")->text(), "");

  EXPECT_EQ(window.KerfEdit->text(), "");
  EXPECT_EQ(window.KerfEdit->placeholderText(), "3/32");
  EXPECT_THAT(Text(window.KerfInForceLabel), HasSubstr("3/32 (from \"Stock.txt\")"));
  window.KerfEdit->setText("1/8");
  EXPECT_THAT(Text(window.KerfInForceLabel), HasSubstr("1/8 (typed here"));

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
  WriteFileAtomic(File, "[Material]\r\nName=Ply\r\nKind=Sheet\r\nSheetSizes=48 x 96; 60 x 120\r\n"
                        "SheetPrices=52; 88\r\n");
  TStockWindow window(Dialogs, File, {"Slab"});
  const int sizes = TStockWindow::MaterialColumn("SheetSizes");
  Set(window, 0, "SheetSizes", "48 x 96; 60 x");
  ASSERT_EQ(window.BadCells().size(), 1u);
  EXPECT_EQ(window.BadCells()[0], (TStockWindow::TBadCell{window.MaterialsTable, 0, sizes}));
  QTableWidgetItem *item = window.MaterialsTable->item(0, sizes);
  EXPECT_TRUE(item->data(Qt::BackgroundRole).isValid());
  EXPECT_THAT(item->toolTip().toStdString(), HasSubstr("a list of sizes"));
  window.OkClick();
  EXPECT_THAT(Dialogs.Messages().back(), Not(HasSubstr("prices for")));

  Set(window, 0, "SheetSizes", "48 x 96; 60 x 120");
  EXPECT_TRUE(window.BadCells().empty());
  EXPECT_FALSE(item->data(Qt::BackgroundRole).isValid());
  Set(window, 0, "SheetSizes", "48 x 96");
  ASSERT_EQ(window.BadCells().size(), 1u); // now the prices are one too many
  EXPECT_EQ(window.BadCells()[0].Col, TStockWindow::MaterialColumn("SheetPrices"));

  window.StylesTable->item(0, 2)->setText("Walnut");
  ASSERT_EQ(window.BadCells().size(), 2u);
  EXPECT_EQ(window.BadCells()[1], (TStockWindow::TBadCell{window.StylesTable, 0, 2}));
}
