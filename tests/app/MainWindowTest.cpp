#include "app/UDoorPreview.h"
#include "app/UDoorStyleEditorPage.h"
#include "app/UErrorForm.h"
#include "app/UFractionForm.h"
#include "app/UQtGrid.h"
#include "app/UShopListsTab.h"
#include "app/UUserGuide.h"
#include "app/Unit1.h"
#include "doorlist/UDoorListFile.h"
#include "doorlist/UDoorListGrid.h"
#include "doorlist/USave.h"
#include "platform/UFiles.h"
#include "shop/UMaterials.h"
#include "store/UDoorStyleFiles.h"
#include "store/UNameValueList.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/WriteFaults.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>

namespace {

// The real main window with its Qt forms answered by the test instead of a modal loop.
class TTestForm : public TForm1 {
public:
  using TForm1::TForm1;

  std::deque<bool> TermsAnswers;
  int TermsShown = 0;
  std::function<std::optional<TFractionHelperResult>(const std::string &)> FractionHelper;
  int HelperShown = 0;
  std::vector<std::string> ErrorLists;

  bool AskTermsAccepted() override {
    ++TermsShown;
    if (TermsAnswers.empty()) {
      ADD_FAILURE() << "terms dialog not expected";
      return false;
    }
    const bool answer = TermsAnswers.front();
    TermsAnswers.pop_front();
    return answer;
  }
  std::optional<TFractionHelperResult> RunFractionHelper(const std::string &current) override {
    ++HelperShown;
    if (!FractionHelper) {
      ADD_FAILURE() << "fraction helper not expected";
      return std::nullopt;
    }
    return FractionHelper(current);
  }
  void ShowErrorList(int, int, const std::string &text) override { ErrorLists.push_back(text); }
  void ShowAbout(const std::string &, const std::string &, const std::string &) override {}
};

// The real helper window opened on the cell's value, clicked as a user would: digits,
// a fraction cell (column 1, row 7 is "Clear"), then OK or Cancel; answered as the
// window's own helper answers.
std::function<std::optional<TFractionHelperResult>(const std::string &)>
UseHelper(std::initializer_list<int> digits, int fractionCol, int fractionRow, bool ok,
          std::string *shown = nullptr) {
  const std::vector<int> clicks(digits);
  return [=](const std::string &current) -> std::optional<TFractionHelperResult> {
    TFractionInput helper(nullptr, QString::fromStdString(current));
    helper.FormActivate();
    if (shown)
      *shown = helper.Display->text().toStdString();
    for (int digit : clicks)
      QTest::mouseClick(helper.DigitBtns[digit], Qt::LeftButton);
    helper.FractionSelect(fractionCol, fractionRow);
    if (!ok) {
      helper.reject();
      return std::nullopt;
    }
    helper.OkClick();
    if (!helper.Composed())
      return std::nullopt;
    return TFractionHelperResult{helper.FractionResult.toStdString(),
                                 helper.DecimalResult.toStdString()};
  };
}

std::string Title(const QWidget &window) { return window.windowTitle().toStdString(); }

class MainWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    QApplication::setQuitOnLastWindowClosed(false);
    ASSERT_TRUE(Temp.isValid());
    DataFolder = Temp.path().toStdString() + "/data/";
  }

  // A window on the temporary data folder, started with the terms accepted.
  std::unique_ptr<TTestForm> Start(std::optional<bool> termsAnswer = true) {
    auto form = std::make_unique<TTestForm>(DataFolder, Dialogs);
    if (termsAnswer && !FileExists(DataFolder + "Settings.txt"))
      form->TermsAnswers.push_back(*termsAnswer);
    form->show();
    form->FormActivate();
    return form;
  }

  // Clicks a cell of a view as the user does.
  static void ClickCell(TStringGridView &view, int col, int row) {
    const QModelIndex index = view.IndexOfCell(col, row);
    view.scrollTo(index);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
    QCoreApplication::processEvents();
  }

  std::string SettingsText() const { return ReadWholeFile(DataFolder + "Settings.txt"); }

  QTemporaryDir Temp;
  std::string DataFolder;
  TFakeDialogs Dialogs;
};

TEST_F(MainWindowTest, DecliningTheTermsClosesTheWindowAndCreatesNothing) {
  auto form = Start(false);
  EXPECT_EQ(form->TermsShown, 1);
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(DirectoryExists(DataFolder));
  EXPECT_TRUE(Dialogs.Calls().empty());
}

// The Print menu: the designed items as designed, ours in their manner.
TEST_F(MainWindowTest, ThePrintMenuItemsReadAlike) {
  auto form = Start();
  std::vector<std::string> captions;
  for (QAction *action : form->MenuFilePrint->actions())
    captions.push_back(action->text().toStdString());
  EXPECT_EQ(captions, (std::vector<std::string>{"Print Door List...", "Print Cut List...",
                                                "Price List...", "Print All Lists...",
                                                "Print Shop Lists...", "Print Part Labels...",
                                                "Print Cutting Plans...", "Print Settings..."}));
}

TEST_F(MainWindowTest, FirstStartSetsUpAndClosingRemembersTheConsent) {
  auto form = Start(true);
  ASSERT_EQ(form->TermsShown, 1);
  EXPECT_TRUE(Dialogs.Messages().empty());
  EXPECT_TRUE(FileExists(DataFolder + "Settings.txt"));
  EXPECT_EQ(ListFiles(DataFolder + "Door Styles", ".list").size(), 3u);

  // The first-run settings applied to the window and its menus.
  EXPECT_EQ(form->width(), 749);
  EXPECT_EQ(form->height(), 580);
  EXPECT_TRUE(form->MenuUnitsFractions->isChecked());
  EXPECT_FALSE(form->MenuSettingsFractionsHelper->isChecked());
  EXPECT_TRUE(form->MenuSmallestFraction32->isChecked());
  EXPECT_TRUE(form->MenuPrintFitWidth->isChecked());
  EXPECT_EQ(form->DoorListGrid.Column(5).Color, 16777215);
  EXPECT_EQ(Title(*form), "Corvanta");

  // The lists have their lines; the cut list is numbered from the start.
  EXPECT_EQ(form->DoorListGrid.RowCount(), 201);
  EXPECT_EQ(form->CutListGrid.Cell(0, 200), "200");
  EXPECT_EQ(form->PriceListGrid.RowCount(), 202);
  EXPECT_EQ(form->DoorListGrid.Column(3).PickList.size(), 3u);
  EXPECT_EQ(form->DoorListGrid.Column(6).PickList.size(), 11u);

  // The divider of the door list pane stands 300 pixels from its top.
  EXPECT_EQ(form->DoorListGridView->height(), 300);

  // Activating again runs nothing.
  form->FormActivate();
  EXPECT_EQ(form->TermsShown, 1);

  form->close();
  EXPECT_NE(SettingsText().find("\r\nUserAgrees=True\r\n"), std::string::npos);

  auto second = Start(std::nullopt);
  EXPECT_EQ(second->TermsShown, 0);
  EXPECT_TRUE(second->isVisible());
}

TEST_F(MainWindowTest, OnlyTheExactConsentLineSkipsTheTerms) {
  struct TCase {
    const char *Line;
    bool Asks;
  } cases[] = {{"UserAgrees=True", false}, {"useragrees=True", false}, {"UserAgrees=true", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Line);
    ForceDirectories(DataFolder);
    WriteFileAtomic(DataFolder + "Settings.txt", std::string(c.Line) + "\r\n");
    TTestForm form(DataFolder, Dialogs);
    if (c.Asks)
      form.TermsAnswers.push_back(false);
    form.FormActivate();
    EXPECT_EQ(form.TermsShown, c.Asks ? 1 : 0);
  }
}

TEST_F(MainWindowTest, ABadSettingsValueIsShownAndTheWindowStillSetsUp) {
  ForceDirectories(DataFolder + "Door Styles");
  WriteFileAtomic(DataFolder + "Settings.txt",
                  "UserAgrees=True\r\nUnits=Decimal\r\nFractionsHelper=False\r\n"
                  "SmallestFraction=64\r\nFormWidth=wide\r\n");
  auto form = Start(std::nullopt);
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Kind, "error");
  EXPECT_NE(Dialogs.Calls()[0].Text.find("wide"), std::string::npos) << Dialogs.Calls()[0].Text;
  // What came before the bad value is applied, what comes after keeps its design state.
  EXPECT_TRUE(form->MenuUnitsDecimal->isChecked());
  EXPECT_FALSE(form->MenuSettingsFractionsHelper->isChecked());
  EXPECT_TRUE(form->MenuSmallestFraction64->isChecked());
  EXPECT_TRUE(form->MenuPrintFitPage->isChecked());
  EXPECT_EQ(form->DoorListGrid.RowCount(), 201);
  EXPECT_EQ(form->CutListGrid.Cell(0, 1), "1");
}

TEST_F(MainWindowTest, TypingIsFilteredByColumnAndMarksTheListModified) {
  auto form = Start();
  form->DoorListGridView->setFocus();
  // Moving the current cell from here is no user click (which would mark "Glass").
  form->DoorListGridView->ClickOnCodeMove = false;
  auto type = [&](int col, int key) {
    form->DoorListGrid.SetRow(1);
    form->DoorListGrid.SetCol(col);
    QCoreApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
    QCoreApplication::processEvents();
  };
  struct TCase {
    int Col;
    int Key;
  } // Refused, or in the pick lists typed and called off with Escape: nothing changes.
  refused[] = {{1, 'A'}, {2, '*'}, {3, '7'}, {4, 'W'}, {5, 'G'}, {6, '1'}};
  for (const auto &c : refused) {
    SCOPED_TRACE("key " + std::to_string(c.Key) + " in column " + std::to_string(c.Col));
    const std::string before = form->DoorListGrid.Cell(c.Col, 1);
    type(c.Col, c.Key);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(form->DoorListGrid.Cell(c.Col, 1), before);
    EXPECT_EQ(Title(*form), "Corvanta");
  }
  type(1, '1');
  EXPECT_EQ(Title(*form), "Corvanta*");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCoreApplication::processEvents(); // the editor commits from the event loop
  EXPECT_EQ(form->DoorListGrid.Cell(1, 1), "1");
}

// The pick-list columns as a user types them: type-ahead in any case ("w" is the white
// paint), F2 and arrows in the open list, Return picks without moving on; each pick marks
// the list modified, and a name not in the list stays and is reported with its door.
TEST_F(MainWindowTest, PickListCellsTakeTypingAndArrowsAndMarkTheListModified) {
  auto form = Start();
  form->DoorListGridView->setFocus();
  form->DoorListGridView->ClickOnCodeMove = false;
  const auto &styles = form->DoorListGrid.Column(3).PickList;
  struct TCase {
    int Col;
    std::vector<int> Keys; // the first opens the cell, the rest go to the open box or list
    std::string Cell;
  } cases[] = {
      {4, {'w'}, "White Paint (per inch\xC2\xB2)"},
      {4, {'L', 'A', 'C', 'Q', 'U', 'E', 'R', ' ', 'A'}, "Lacquer and Stain (per inch\xC2\xB2)"},
      {3, {Qt::Key_F2, Qt::Key_Down}, styles[1]},
      {6, {'3'}, "3"},
      {7, {'1', '2'}, "12"},
      {3, {'Z', 'e', 'b', 'r', 'a'}, "Zebra"}, // no such style: kept as typed
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Cell);
    form->DoorListSave->MarkUnmodified();
    form->DoorListGrid.SetRow(2);
    form->DoorListGrid.SetCol(c.Col);
    QCoreApplication::processEvents();
    // Keys go where the keyboard sends them: to the open list, else to the focus.
    auto keyTarget = [] {
      QWidget *popup = QApplication::activePopupWidget();
      return popup ? popup->findChild<QAbstractItemView *>() : QApplication::focusWidget();
    };
    for (int key : c.Keys) {
      if (key < 128)
        QTest::keyClick(keyTarget(), static_cast<char>(key));
      else
        QTest::keyClick(keyTarget(), static_cast<Qt::Key>(key));
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(Title(*form), "Corvanta") << "nothing picked yet";
    QTest::keyClick(keyTarget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->DoorListGrid.Cell(c.Col, 2), c.Cell);
    EXPECT_EQ(form->DoorListGrid.Row(), 2);
    EXPECT_EQ(Title(*form), "Corvanta*");
  }
  // The door's line says what is wrong with it.
  form->DoorListGrid.SetCell(1, 2, "30");
  form->DoorListGrid.SetCell(2, 2, "20");
  form->PageControl->setCurrentWidget(form->DoorCutListTab);
  ASSERT_EQ(form->ErrorLists.size(), 1u);
  EXPECT_NE(form->ErrorLists[0].find("Door #2"), std::string::npos) << form->ErrorLists[0];
}

TEST_F(MainWindowTest, ClickingGlassSwitchesTheBoxAndMarksModified) {
  auto form = Start();
  ClickCell(*form->DoorListGridView, 5, 3);
  EXPECT_EQ(form->DoorListGrid.Cell(5, 3), "Glass");
  EXPECT_EQ(Title(*form), "Corvanta*");
  ClickCell(*form->DoorListGridView, 5, 3);
  EXPECT_EQ(form->DoorListGrid.Cell(5, 3), " ");
}

TEST_F(MainWindowTest, FractionHelperWritesTheFormOfTheChosenUnits) {
  auto form = Start();
  form->MenuSettingsFractionsHelper->setChecked(true);
  // Digits 3 and 2 and the fraction "5/8" (second column, fifth row).
  form->FractionHelper = UseHelper({3, 2}, 1, 4, true);

  ClickCell(*form->DoorListGridView, 2, 1);
  EXPECT_EQ(form->DoorListGrid.Cell(2, 1), "32 5/8");
  EXPECT_EQ(Title(*form), "Corvanta*");

  form->MenuUnitsDecimal->setChecked(true);
  ClickCell(*form->DoorListGridView, 1, 2);
  EXPECT_EQ(form->DoorListGrid.Cell(1, 2), "32.625");
  EXPECT_EQ(form->HelperShown, 2);
}

TEST_F(MainWindowTest, FractionHelperCancelledOrSwitchedOffWritesNothing) {
  auto form = Start();
  form->FractionHelper = UseHelper({7}, 0, 0, false);
  form->MenuSettingsFractionsHelper->setChecked(true);
  ClickCell(*form->DoorListGridView, 1, 1);
  EXPECT_EQ(form->HelperShown, 1);
  form->MenuSettingsFractionsHelper->setChecked(false);
  ClickCell(*form->DoorListGridView, 2, 1);
  EXPECT_EQ(form->HelperShown, 1);
  EXPECT_EQ(form->DoorListGrid.Cell(1, 1), "");
  EXPECT_EQ(Title(*form), "Corvanta");
}

TEST_F(MainWindowTest, MovingALineIsNoClickButTheNextUserClickIs) {
  auto form = Start();
  form->MenuSettingsFractionsHelper->setChecked(true);
  form->FractionHelper = UseHelper({5}, 1, 7, true);
  form->DoorListGrid.SetCell(1, 2, "12");
  ClickCell(*form->DoorListGridView, 1, 2);
  ASSERT_EQ(form->HelperShown, 1);
  ASSERT_EQ(form->DoorListGrid.Cell(1, 2), "5");

  QTest::mouseClick(form->MoveUpBtn, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(form->HelperShown, 1);
  EXPECT_EQ(form->DoorListGrid.Row(), 1);
  EXPECT_EQ(form->DoorListGrid.Cell(1, 1), "5");

  // Move Up on line 1 moves nothing, yet marks the list and leaves no click ignored.
  QTest::mouseClick(form->MoveUpBtn, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(Title(*form), "Corvanta*");
  ClickCell(*form->DoorListGridView, 1, 1);
  EXPECT_EQ(form->HelperShown, 2);
}

TEST_F(MainWindowTest, AColourChosenForGlassColoursColumnFiveAndIsSaved) {
  auto form = Start();
  QAction *glass = MenuItem(form->MenuDoorListColors, "Glass");
  ASSERT_NE(glass, nullptr);
  Dialogs.AnswerColor(std::nullopt);
  glass->trigger();
  EXPECT_EQ(form->DoorListGrid.Column(5).Color, 16777215);

  Dialogs.AnswerColor(255);
  glass->trigger();
  Dialogs.AnswerColor(std::nullopt);
  MenuItem(form->MenuFinishListColors, "Price")->trigger();
  EXPECT_EQ(form->DoorListGrid.Column(5).Color, 255);
  EXPECT_EQ(form->DoorListGrid.Column(4).Color, 16777215);
  // The dialog starts at its own colour, then at the last one chosen.
  ASSERT_EQ(Dialogs.Calls().size(), 3u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, "15521495");
  EXPECT_EQ(Dialogs.Calls()[2].Text, "255");

  form->close();
  EXPECT_NE(SettingsText().find("\r\nDoorListGlassColumnColor=255\r\n"), std::string::npos);
}

TEST_F(MainWindowTest, SavingNamesTheListInTheTitle) {
  auto form = Start();
  form->DoorListGrid.SetRow(1);
  form->DoorListGrid.SetCol(1);
  form->DoorListGridView->setFocus();
  QCoreApplication::processEvents();
  QTest::keyClick(QApplication::focusWidget(), '1');
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(Title(*form), "Corvanta*");

  const std::string path = Temp.path().toStdString() + "/Kitchen.doorlist";
  Dialogs.AnswerSave(path);
  form->MenuFileSave->trigger();
  EXPECT_EQ(Title(*form), "Corvanta- Kitchen");
  EXPECT_NE(ReadWholeFile(path).find("text=\"1\""), std::string::npos);
  // Saved: closing asks nothing.
  form->close();
  EXPECT_TRUE(Dialogs.AllAnswersUsed());
}

TEST_F(MainWindowTest, AMalformedDocumentIsReportedAndTheWindowGoesOn) {
  auto form = Start();
  const std::string path = Temp.path().toStdString() + "/Broken.doorlist";
  WriteFileAtomic(path, "<CONFIG><grid");
  Dialogs.AnswerOpen(path);
  form->MenuFileOpen->trigger();
  ASSERT_EQ(Dialogs.Messages().size(), 1u);
  EXPECT_NE(Dialogs.Messages()[0].find("Broken.doorlist"), std::string::npos);
  EXPECT_TRUE(form->isVisible());
}

} // namespace

namespace {

void TypeDoor(TForm1 &form, int row, const char *width, const char *height, const char *style) {
  form.DoorListGrid.SetCell(1, row, width);
  form.DoorListGrid.SetCell(2, row, height);
  form.DoorListGrid.SetCell(3, row, style);
}

TEST_F(MainWindowTest, TheListTabsAreComputedFromTheTypedDoors) {
  auto form = Start();
  TypeDoor(*form, 1, "12", "25 1/2", "5 Piece Shaker");
  TypeDoor(*form, 3, "10", "20", "5 Piece Shaker");

  form->PageControl->setCurrentWidget(form->DoorCutListTab);
  EXPECT_EQ(form->CutListGrid.Cell(4, 1), "2- 2 1/4 x 25 1/2");
  EXPECT_EQ(form->CutListGrid.Cell(4, 2), "");
  EXPECT_NE(form->CutListGrid.Cell(4, 3), "");

  form->PageControl->setCurrentWidget(form->PriceTab);
  EXPECT_EQ(form->PriceListGrid.Cell(1, 1), "306");
  EXPECT_EQ(form->PriceListGrid.Cell(2, 1), "$44.06");
  EXPECT_EQ(form->PriceListGrid.Cell(0, 2), "2");
  EXPECT_EQ(form->PriceListGrid.Cell(0, 4), "Total");
  // The finish list is shown from its file, made with the defaults on first need.
  EXPECT_EQ(form->FinishListGrid.Cell(0, 1), "White Paint (per inch\xC2\xB2)");
  EXPECT_TRUE(form->ErrorLists.empty());

  // Saved finish prices reach the price list at once.
  form->DoorListGrid.SetCell(4, 1, "White Paint (per inch\xC2\xB2)");
  form->FinishListGrid.SetCell(1, 1, "0.1");
  QTest::mouseClick(form->SaveFinishBtn, Qt::LeftButton);
  EXPECT_EQ(form->PriceListGrid.Cell(3, 1), "$30.60");
}

TEST_F(MainWindowTest, FailingDoorsAreListedTogetherAndTheOthersComputed) {
  auto form = Start();
  TypeDoor(*form, 1, "12", "20", "5 Piece Shaker");
  TypeDoor(*form, 2, "12a", "20", "Nope");
  TypeDoor(*form, 4, "12", "20", "Gone");
  form->PageControl->setCurrentWidget(form->DoorCutListTab);
  ASSERT_EQ(form->ErrorLists.size(), 1u);
  EXPECT_EQ(form->ErrorLists[0],
            "Door #2 Error: Missing basic door type. \"Nope\" needs to be designed and saved to "
            "be used.\r\nDoor width of \"12a\" is not a real number.\r\n\r\n"
            "Door #4 Error: Missing basic door type. \"Gone\" needs to be designed and saved to "
            "be used.\r\n\r\n");
  EXPECT_NE(form->CutListGrid.Cell(4, 1), "");
}

// A finish that is not in the finish list fails its door with a price that is no number:
// the window names the finish in a note under the errors.
TEST_F(MainWindowTest, AFinishMissingFromTheFinishListIsNotedUnderTheErrors) {
  auto form = Start();
  TypeDoor(*form, 1, "12", "20", "5 Piece Shaker");
  form->DoorListGrid.SetCell(4, 1, "Walnut Oil");
  TypeDoor(*form, 2, "12", "20", "5 Piece Shaker");
  form->DoorListGrid.SetCell(4, 2, "Lacquer (per inch\xC2\xB2)");
  form->DoorListGrid.SetCell(4, 3, "Walnut Oil"); // no door on this line
  TypeDoor(*form, 4, "12", "20", "Gone");
  form->PageControl->setCurrentWidget(form->DoorCutListTab);
  ASSERT_EQ(form->ErrorLists.size(), 1u);
  EXPECT_EQ(form->ErrorLists[0],
            "Door #1 Error: Finish price of \"\" is not a real number.\r\n\r\n"
            "Door #4 Error: Missing basic door type. \"Gone\" needs to be designed and saved to "
            "be used.\r\n\r\n"
            "Door #1: the finish \"Walnut Oil\" is not in the finish list.\r\n");
  EXPECT_NE(form->CutListGrid.Cell(4, 2), "");
  // The Shop Lists tab lists the same, note included.
  form->PageControl->setCurrentWidget(form->ShopListsTab);
  ASSERT_EQ(form->ErrorLists.size(), 2u);
  EXPECT_EQ(form->ErrorLists[1], form->ErrorLists[0]);
}

// The real Error List: beside the window, not blocking it, sized to its text over the
// window; once closed it comes back only when the errors change.
TEST_F(MainWindowTest, TheErrorListComesBackOnlyWhenTheErrorsChange) {
  class TPlainForm : public TForm1 {
  public:
    using TForm1::TForm1;
    bool AskTermsAccepted() override { return true; }
  };
  TPlainForm form(DataFolder, Dialogs);
  form.show();
  form.FormActivate();
  auto showCutList = [&] {
    form.PageControl->setCurrentWidget(form.DoorListTab);
    form.PageControl->setCurrentWidget(form.DoorCutListTab);
    QCoreApplication::processEvents();
  };
  auto shown = [&] { return form.ErrorListForm != nullptr && form.ErrorListForm->isVisible(); };
  TypeDoor(form, 2, "12a", "20", "5 Piece Shaker");
  showCutList();
  ASSERT_TRUE(shown());
  TErrorForm &list = *form.ErrorListForm;
  EXPECT_FALSE(list.isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(list.ErrorMemo->toPlainText().trimmed(),
            "Door #2 Error: Door width of \"12a\" is not a real number.");
  EXPECT_LT(list.height(), form.height() / 2);
  EXPECT_TRUE(form.geometry().contains(list.geometry().center()));

  QTest::mouseClick(list.CloseBtn, Qt::LeftButton);
  EXPECT_FALSE(shown());
  showCutList();
  EXPECT_FALSE(shown()) << "the same errors, already read";

  TypeDoor(form, 5, "12", "20", "Gone");
  showCutList();
  ASSERT_TRUE(shown()) << "the errors changed";
  EXPECT_TRUE(list.ErrorMemo->toPlainText().contains("Door #5"));
  QTest::mouseClick(list.CloseBtn, Qt::LeftButton);

  // Mended, then the first mistake again: that is news.
  form.DoorListGrid.SetCell(1, 2, "12");
  form.DoorListGrid.SetCell(3, 5, "5 Piece Shaker");
  showCutList();
  EXPECT_FALSE(shown());
  form.DoorListGrid.SetCell(1, 2, "12a");
  form.DoorListGrid.SetCell(3, 5, "");
  showCutList();
  EXPECT_TRUE(shown());
  form.DoorListSave->MarkUnmodified();
}

TEST_F(MainWindowTest, UnitsAndSmallestFractionRebuildTheLists) {
  auto form = Start();
  TypeDoor(*form, 1, "12", "10 1/32", "5 Piece Shaker");
  form->PageControl->setCurrentWidget(form->PriceTab);
  ASSERT_EQ(form->CutListGrid.Cell(4, 1), "2- 2 1/4 x 10 1/32");

  form->MenuSmallestFraction16->trigger();
  EXPECT_EQ(form->CutListGrid.Cell(4, 1), "2- 2 1/4 x 10.031");

  form->MenuUnitsDecimal->trigger();
  EXPECT_EQ(form->CutListGrid.Cell(4, 1), "2- 2.25 x 10.031");
  EXPECT_EQ(form->PriceListGrid.Cell(1, 1), "120.375");
  EXPECT_EQ(form->PriceListGrid.Cell(0, 2), "Total");
}

TEST_F(MainWindowTest, ExportsAskWhereAndWriteTheListsBroughtUpToDate) {
  auto form = Start();
  TypeDoor(*form, 1, "12", "20", "5 Piece Shaker");
  const std::string folder = Temp.path().toStdString() + "/";

  Dialogs.AnswerSave(folder + "cut.csv");
  QTest::mouseClick(form->ExportCutListBtn, Qt::LeftButton);
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].FileOptions.FileName, "Cut List");
  EXPECT_EQ(Dialogs.Calls()[0].FileOptions.InitialDir, form->StartFolder);
  EXPECT_NE(ReadWholeFile(folder + "cut.csv").find("\r\n1,\"1- 2 1/4 x"), std::string::npos);

  Dialogs.AnswerSave(folder + "Smith.csv");
  form->MenuFileExportAllLists->trigger();
  EXPECT_TRUE(FileExists(folder + "Smith Door List.csv"));
  EXPECT_TRUE(FileExists(folder + "Smith Cut List.csv"));
  EXPECT_NE(ReadWholeFile(folder + "Smith Price List.csv").find("$"), std::string::npos);
}

TEST_F(MainWindowTest, PrintAllListsOffersThreePrintDialogs) {
  auto form = Start();
  for (int i = 0; i < 3; ++i)
    Dialogs.AnswerPrint(nullptr);
  form->MenuPrintAllLists->trigger();
  EXPECT_EQ(Dialogs.Calls().size(), 3u);
  EXPECT_TRUE(Dialogs.AllAnswersUsed());
}

} // namespace

namespace {

TEST_F(MainWindowTest, TheEditorPageIsStartedAndAskedWhenLeft) {
  auto form = Start();
  TDoorStyleEditorPage &editor = *form->DoorStyleEditor;
  EXPECT_EQ(editor.StyleNameComboBox->count(), 3);
  EXPECT_EQ(editor.StyleNameComboBox->currentIndex(), 0);

  // The helper gives the editor's boxes decimals, also with units "Fractions".
  form->MenuSettingsFractionsHelper->setChecked(true);
  form->FractionHelper = UseHelper({2}, 1, 1, true);
  form->PageControl->setCurrentWidget(form->DoorStyleEditorTab);
  QTest::mouseClick(editor.StileWidthEdit, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(editor.StileWidthEdit->text(), "2.25");
  EXPECT_FALSE(editor.DoorStyleSaved());

  const std::string name = editor.StyleNameComboBox->currentText().toStdString();
  const std::string saved = editor.Editor.Edit(TStyleEdit::StileWidth);
  ASSERT_EQ(ReadLines(DoorStyleFileName(form->DoorStyleFolder, name))[6], "StileWidth=2.25");
  // Cancel: the tab stays on the editor, with the edit, and the cut list is not worked out.
  Dialogs.AnswerCancel();
  form->PageControl->setCurrentWidget(form->DoorCutListTab);
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, "Do you wish to save: " + name);
  EXPECT_TRUE(Dialogs.Calls()[0].OffersCancel);
  EXPECT_EQ(form->PageControl->currentWidget(), form->DoorStyleEditorTab);
  EXPECT_EQ(editor.StileWidthEdit->text(), "2.25");
  EXPECT_FALSE(editor.DoorStyleSaved());

  // Closing the window asks too; Cancel keeps it open.
  Dialogs.AnswerCancel();
  EXPECT_FALSE(form->FormClose());
  EXPECT_EQ(Dialogs.Calls().size(), 2u);

  editor.StileWidthEdit->setText("2.5");
  Dialogs.AnswerConfirm(false);
  form->PageControl->setCurrentWidget(form->DoorListTab);
  ASSERT_EQ(Dialogs.Calls().size(), 3u);
  EXPECT_EQ(form->PageControl->currentWidget(), form->DoorListTab);
  // No: back on the editor the saved style shows, and leaving again asks nothing.
  form->PageControl->setCurrentWidget(form->DoorStyleEditorTab);
  EXPECT_EQ(editor.StileWidthEdit->text(), "2.25");
  form->PageControl->setCurrentWidget(form->DoorListTab);
  EXPECT_EQ(Dialogs.Calls().size(), 3u);
  EXPECT_EQ(ReadLines(DoorStyleFileName(form->DoorStyleFolder, name))[6], "StileWidth=2.25");
}

TEST_F(MainWindowTest, TheWholeEditorPageShowsWithoutScrollingAtTheDefaultSize) {
  auto form = Start();
  form->resize(749, 580);
  form->PageControl->setCurrentWidget(form->DoorStyleEditorTab);
  QCoreApplication::processEvents();
  auto *scroll = form->DoorStyleEditorTab->findChild<QScrollArea *>();
  ASSERT_NE(scroll, nullptr);
  const QSize needed = form->DoorStyleEditor->minimumSizeHint();
  const QSize room = scroll->viewport()->size();
  EXPECT_LE(needed.width(), room.width());
  EXPECT_LE(needed.height(), room.height());
  EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
}

TEST_F(MainWindowTest, ButtonsStandWhereDesignedAndFollowTheRightEdge) {
  auto form = Start();
  struct TCase {
    QWidget *Tab;
    QPushButton *Button;
    int Left, Top; // at the design size; -1: at the bottom, not checked here
    bool FollowsRightEdge;
  } cases[] = {
      {form->DoorListTab, form->MoveUpBtn, 660, 8, true},
      {form->DoorListTab, form->DeleteBtn, 660, 328, true},
      {form->DoorListTab, form->ViewDoorBtn, 660, 400, true},
      {form->DoorListTab, form->ExportDoorListBtn, 660, 480, true},
      {form->DoorCutListTab, form->ExportCutListBtn, 120, -1, false},
      {form->PriceTab, form->PricingInfoBtn, 320, -1, false},
      {form->PriceTab, form->SaveFinishBtn, 454, -1, true},
  };
  for (const int growth : {0, 100}) {
    form->resize(769 + growth, 579);
    for (const auto &c : cases) {
      SCOPED_TRACE(c.Button->objectName().toStdString() + " growth " + std::to_string(growth));
      form->PageControl->setCurrentWidget(c.Tab);
      QCoreApplication::processEvents();
      EXPECT_EQ(c.Button->x(), c.Left + (c.FollowsRightEdge ? growth : 0));
      if (c.Top >= 0) {
        EXPECT_EQ(c.Button->y(), c.Top);
      }
    }
    // The door list pane ends 8 pixels before its buttons.
    form->PageControl->setCurrentWidget(form->DoorListTab);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->DoorListSplitter->width(), 652 + growth);
  }
}

TEST_F(MainWindowTest, StylesAddedMeanwhileReachThePickListWhenTheDoorListIsShown) {
  auto form = Start();
  const std::string file = DoorStyleFileName(form->DoorStyleFolder, "Oak");
  WriteFileAtomic(file, "BasicType=1_Piece\r\nDoorStyleName=Oak\r\n");
  form->PageControl->setCurrentWidget(form->DoorCutListTab);
  form->PageControl->setCurrentWidget(form->DoorListTab);
  const auto &styles = form->DoorListGrid.Column(3).PickList;
  EXPECT_NE(std::find(styles.begin(), styles.end(), "Oak"), styles.end());
}

TEST_F(MainWindowTest, DrawDoorSketchesTheCurrentLine) {
  auto form = Start();
  form->DoorListGrid.SetRow(2);
  QTest::mouseClick(form->ViewDoorBtn, Qt::LeftButton);
  EXPECT_EQ(Dialogs.Messages().size(), 1u); // the line is incomplete

  TypeDoor(*form, 2, "12", "20", "5 Piece Shaker");
  QTest::mouseClick(form->ViewDoorBtn, Qt::LeftButton);
  EXPECT_EQ(Dialogs.Messages().size(), 1u);
  const QImage &image = form->PaintBox1->Image();
  ASSERT_FALSE(image.isNull());
  const QRgb background = image.pixel(0, 0);
  bool drawn = false;
  for (int y = 0; y < image.height() && !drawn; ++y)
    for (int x = 0; x < image.width() && !drawn; ++x)
      drawn = image.pixel(x, y) != background;
  EXPECT_TRUE(drawn);
}

TEST_F(MainWindowTest, ClosingOffersToSaveTheListThenWritesTheSettings) {
  auto form = Start();
  TypeDoor(*form, 1, "12", "20", "5 Piece Shaker");
  QTest::mouseClick(form->CopyBtn, Qt::LeftButton);
  EXPECT_EQ(form->DoorListGrid.Cell(1, 2), "12");
  ASSERT_EQ(Title(*form), "Corvanta*");

  const std::string path = Temp.path().toStdString() + "/Closing.doorlist";
  Dialogs.AnswerConfirm(true);
  Dialogs.AnswerSave(path);
  form->resize(900, 640);
  form->close();
  EXPECT_EQ(Dialogs.Calls()[0].Text, "Do you wish to save?");
  EXPECT_TRUE(FileExists(path));
  EXPECT_NE(SettingsText().find("\r\nFormWidth=900\r\n"), std::string::npos);
}

} // namespace

namespace {

// The helper opens on the cell's value; OK with nothing composed leaves the cell, in
// either units, and marks nothing.
TEST_F(MainWindowTest, HelperShowsTheCellAndOkWithNothingComposedKeepsIt) {
  auto form = Start();
  form->MenuSettingsFractionsHelper->setChecked(true);
  form->DoorListGrid.SetCell(1, 2, "12 3/8");
  std::string shown;
  form->FractionHelper = UseHelper({}, 1, 7, true, &shown);
  for (QAction *units : {form->MenuUnitsFractions, form->MenuUnitsDecimal}) {
    units->setChecked(true);
    ClickCell(*form->DoorListGridView, 1, 2);
    EXPECT_EQ(shown, "12 3/8");
    EXPECT_EQ(form->DoorListGrid.Cell(1, 2), "12 3/8");
  }
  EXPECT_EQ(form->HelperShown, 2);
  EXPECT_EQ(Title(*form), "Corvanta");

  // The window's own helper: shown modally on the value, OK at once is no answer.
  std::string display;
  QTimer::singleShot(0, [&] {
    for (QWidget *widget : QApplication::topLevelWidgets())
      if (auto *helper = qobject_cast<TFractionInput *>(widget); helper && helper->isVisible()) {
        display = helper->Display->text().toStdString();
        helper->OkBtn->click();
      }
  });
  EXPECT_FALSE(form->TForm1::RunFractionHelper("10 1/2").has_value());
  EXPECT_EQ(display, "10 1/2");
}

// The editor starts on the chosen style's saved values; a value typed on the main
// keyboard counts as a change and leaving asks, and Yes writes it.
TEST_F(MainWindowTest, TheEditorStartsOnTheStylesValuesAndATypedChangeIsSavedOnLeaving) {
  auto form = Start();
  TDoorStyleEditorPage &editor = *form->DoorStyleEditor;
  const std::string name = editor.StyleNameComboBox->currentText().toStdString();
  TEqualsSignList saved;
  LoadDoorStyle(form->DoorStyleFolder, name, saved);
  EXPECT_EQ(editor.PricePerDoorEdit->text().toStdString(), saved.Value("PricePerDoor"));
  EXPECT_EQ(editor.GrooveDepthEdit->text().toStdString(), saved.Value("GrooveDepth"));
  EXPECT_FALSE(editor.BasicDoorTypeComboBox->currentText().isEmpty());

  form->PageControl->setCurrentWidget(form->DoorStyleEditorTab);
  editor.PricePerDoorEdit->setFocus();
  editor.PricePerDoorEdit->selectAll();
  QTest::keyClicks(editor.PricePerDoorEdit, "17");
  Dialogs.AnswerConfirm(true);
  form->PageControl->setCurrentWidget(form->DoorListTab);
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, "Do you wish to save: " + name);
  LoadDoorStyle(form->DoorStyleFolder, name, saved);
  EXPECT_EQ(saved.Value("PricePerDoor"), "17");
}

// Cancel on "Do you wish to save?" keeps the window open on the list, for closing and
// for New alike; No then closes.
TEST_F(MainWindowTest, CancelOnTheSaveQuestionKeepsTheWindowAndTheList) {
  auto form = Start();
  TypeDoor(*form, 1, "12", "20", "5 Piece Shaker");
  QTest::mouseClick(form->CopyBtn, Qt::LeftButton);
  ASSERT_EQ(Title(*form), "Corvanta*");
  const std::string settingsBefore = SettingsText();

  Dialogs.AnswerCancel();
  form->close();
  EXPECT_TRUE(form->isVisible());
  Dialogs.AnswerCancel();
  form->MenuFileNew->trigger();
  for (const auto &call : Dialogs.Calls()) {
    EXPECT_EQ(call.Text, "Do you wish to save?");
    EXPECT_TRUE(call.OffersCancel);
  }
  EXPECT_EQ(Dialogs.Calls().size(), 2u);
  EXPECT_EQ(form->DoorListGrid.Cell(1, 2), "12");
  EXPECT_EQ(Title(*form), "Corvanta*");
  EXPECT_EQ(SettingsText(), settingsBefore);

  Dialogs.AnswerConfirm(false);
  form->close();
  EXPECT_FALSE(form->isVisible());
}

// The finish list is there from the first start; its pick list begins with an empty
// entry, and Delete empties a pick-list cell (and only those) and marks the list.
TEST_F(MainWindowTest, FinishesAreOfferedAtOnceAndDeleteTakesOneOff) {
  auto form = Start();
  EXPECT_TRUE(FileExists(DataFolder + "Finish List.txt"));
  EXPECT_EQ(
      form->DoorListGrid.Column(4).PickList,
      (std::vector<std::string>{"", "White Paint (per inch\xC2\xB2)", "Lacquer (per inch\xC2\xB2)",
                                "Lacquer and Stain (per inch\xC2\xB2)"}));

  TypeDoor(*form, 1, "12", "20", "5 Piece Shaker");
  form->DoorListGrid.SetCell(4, 1, "Lacquer (per inch\xC2\xB2)");
  form->DoorListGridView->setFocus();
  form->DoorListGridView->ClickOnCodeMove = false;
  auto pressDelete = [&](int col) {
    form->DoorListGrid.SetRow(1);
    form->DoorListGrid.SetCol(col);
    QCoreApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QCoreApplication::processEvents();
  };
  pressDelete(1); // a text cell: Delete edits nothing there
  EXPECT_EQ(form->DoorListGrid.Cell(1, 1), "12");
  EXPECT_EQ(Title(*form), "Corvanta");
  pressDelete(4);
  EXPECT_EQ(form->DoorListGrid.Cell(4, 1), "");
  EXPECT_EQ(Title(*form), "Corvanta*");
  pressDelete(3);
  EXPECT_EQ(form->DoorListGrid.Cell(3, 1), "");
}

// Every control of the pages lies inside its page at the smallest window, and no two
// of them, nor the two lists of the price page, cover each other.
TEST_F(MainWindowTest, AtTheSmallestWindowEveryControlIsReachable) {
  auto form = Start();
  const QSize smallest = form->minimumSize();
  ASSERT_GT(smallest.width(), 0);
  EXPECT_LE(smallest.width(), 749); // the first-run size fits
  EXPECT_LE(smallest.height(), 580);
  form->resize(300, 200);
  QCoreApplication::processEvents();
  EXPECT_EQ(form->size(), smallest);

  for (QWidget *page : {form->DoorListTab, form->DoorCutListTab, form->PriceTab,
                        static_cast<QWidget *>(form->ShopListsTab)}) {
    form->PageControl->setCurrentWidget(page);
    QCoreApplication::processEvents();
    const QList<QWidget *> controls =
        page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *control : controls) {
      SCOPED_TRACE(control->objectName().toStdString());
      EXPECT_TRUE(page->rect().contains(control->geometry())) << page->objectName().toStdString();
      for (QWidget *other : controls) {
        if (other != control) {
          EXPECT_FALSE(control->geometry().intersects(other->geometry()))
              << other->objectName().toStdString();
        }
      }
    }
  }
  // The buttons keep their captions whole.
  for (QPushButton *button : form->findChildren<QPushButton *>()) {
    if (button->isVisibleTo(form.get())) {
      EXPECT_GE(button->width(),
                button->fontMetrics().horizontalAdvance(button->text().remove('&')))
          << button->objectName().toStdString();
    }
  }
}

// In a larger window the lists grow: the door list takes most of the height and the
// sketch the rest, the price and finish lists share the width, the text columns take the
// room beside them; the buttons follow the right edge and the style editor spreads.
TEST_F(MainWindowTest, InALargeWindowTheListsGrow) {
  auto form = Start();
  form->resize(769, 579);
  QCoreApplication::processEvents();
  const int listHeight = form->DoorListGridView->height();
  const int sketchHeight = form->PaintBox1->height();
  EXPECT_EQ(listHeight, 300);
  EXPECT_EQ(form->DoorListGridView->columnWidth(1), 63);
  EXPECT_GE(form->DoorListGridView->columnWidth(3), 163);
  form->PageControl->setCurrentWidget(form->DoorStyleEditorTab);
  QCoreApplication::processEvents();
  const int railsWidth = form->DoorStyleEditor->RailsGroupBox->width();
  form->PageControl->setCurrentWidget(form->PriceTab);
  QCoreApplication::processEvents();
  EXPECT_EQ(form->PriceListGridView->width(), 424);
  EXPECT_EQ(form->FinishListGridView->width(), 312);

  form->resize(1600, 1000);
  QCoreApplication::processEvents();
  const int growth = 1600 - 769;
  EXPECT_GT(form->PriceListGridView->width(), 424 + growth / 2);
  EXPECT_GT(form->FinishListGridView->width(), 312 + growth / 4);
  EXPECT_LE(form->PriceListGridView->geometry().right(), form->FinishListGridView->x());
  EXPECT_EQ(form->FinishListGridView->geometry().right(), form->PriceTab->width() - 1);
  EXPECT_EQ(form->SaveFinishBtn->x(), 454 + growth);

  form->PageControl->setCurrentWidget(form->DoorListTab);
  QCoreApplication::processEvents();
  const int heightGrowth = 1000 - 579;
  EXPECT_GE(form->DoorListGridView->height(), listHeight + heightGrowth * 3 / 4 - 2);
  EXPECT_GT(form->PaintBox1->height(), sketchHeight + heightGrowth / 5);
  EXPECT_EQ(form->MoveUpBtn->x(), 660 + growth);
  EXPECT_EQ(form->DoorListSplitter->width(), 652 + growth);
  // The room goes to "Door Type" and "Finish Type"; the short columns keep their widths.
  TStringGridView &list = *form->DoorListGridView;
  EXPECT_EQ(list.columnWidth(1), 63);
  EXPECT_EQ(list.columnWidth(5), 41);
  EXPECT_GT(list.columnWidth(3), 163 + growth / 3);
  EXPECT_GT(list.columnWidth(4), 135 + growth / 3);
  int columns = 0;
  for (int c = 0; c < 8; ++c)
    columns += list.columnWidth(c);
  EXPECT_LE(columns, list.viewport()->width());
  EXPECT_GE(columns, list.viewport()->width() - 8);
  form->PageControl->setCurrentWidget(form->DoorCutListTab);
  QCoreApplication::processEvents();
  for (int c = 1; c <= 6; ++c)
    EXPECT_GT(form->CutListGridView->columnWidth(c), 117 + growth / 8) << c;
  form->PageControl->setCurrentWidget(form->DoorStyleEditorTab);
  QCoreApplication::processEvents();
  EXPECT_GT(form->DoorStyleEditor->RailsGroupBox->width(), railsWidth + growth / 4);

  // A column the user sizes, and a divider the user drags, stay as the user left them.
  form->PageControl->setCurrentWidget(form->DoorListTab);
  QCoreApplication::processEvents();
  list.horizontalHeader()->resizeSection(4, 150);
  const QList<int> split = form->DoorListSplitter->sizes();
  form->DoorListSplitter->setSizes({200, split[0] + split[1] - 200});
  emit form->DoorListSplitter->splitterMoved(200, 1);
  const int sketchDragged = form->PaintBox1->height();
  form->resize(1500, 940);
  QCoreApplication::processEvents();
  form->PageControl->setCurrentWidget(form->PriceTab);
  form->PageControl->setCurrentWidget(form->DoorListTab);
  QCoreApplication::processEvents();
  EXPECT_EQ(list.columnWidth(4), 150);
  EXPECT_LT(form->DoorListGridView->height(), 200);
  EXPECT_LT(form->PaintBox1->height(), sketchDragged);
  EXPECT_GT(form->PaintBox1->height(), sketchDragged - 60);
}

// The sketch is drawn anew at the area's new size; a line that cannot be drawn clears
// the area.
TEST_F(MainWindowTest, TheSketchFollowsTheAreasSizeAndAnUndrawableLineClearsIt) {
  auto form = Start();
  TypeDoor(*form, 2, "12", "20", "5 Piece Shaker");
  form->DoorListGrid.SetRow(2);
  QTest::mouseClick(form->ViewDoorBtn, Qt::LeftButton);
  // The lowest drawn row of the image: the door's bottom edge, which the height decides.
  auto lowestDrawn = [&] {
    const QImage &image = form->PaintBox1->Image();
    const QRgb background = image.pixel(image.width() - 1, 0);
    for (int y = image.height() - 1; y >= 0; --y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != background)
          return y;
    return -1;
  };
  ASSERT_GT(lowestDrawn(), 0);
  EXPECT_GE(lowestDrawn(), form->PaintBox1->height() - 3);

  form->resize(1600, 1000);
  QCoreApplication::processEvents();
  EXPECT_EQ(form->PaintBox1->Image().size(), form->PaintBox1->size());
  EXPECT_GE(lowestDrawn(), form->PaintBox1->height() - 3);

  form->DoorListGrid.SetRow(5);
  QTest::mouseClick(form->ViewDoorBtn, Qt::LeftButton);
  EXPECT_EQ(Dialogs.Messages().size(), 1u);
  EXPECT_EQ(lowestDrawn(), -1);
}

// Each print dialog is named after its list and the document, and proposes its PDF
// beside the document, or in the start folder before the list has a file.
TEST_F(MainWindowTest, PrintDialogsAreNamedAfterTheirListAndDocument) {
  auto form = Start();
  for (int i = 0; i < 3; ++i)
    Dialogs.AnswerPrint(nullptr);
  form->MenuPrintAllLists->trigger();
  const std::string start = IncludeTrailingPathDelimiter(form->StartFolder);
  const char *const lists[] = {"Cut List", "Door List", "Price List"};
  ASSERT_EQ(Dialogs.Calls().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Dialogs.Calls()[i].PrintRequest.JobName, lists[i]);
    EXPECT_EQ(Dialogs.Calls()[i].PrintRequest.PdfFileName, start + lists[i] + ".pdf");
  }

  const std::string folder = Temp.path().toStdString() + "/";
  TypeDoor(*form, 1, "12", "20", "5 Piece Shaker");
  form->DoorListSave->MarkModified();
  Dialogs.AnswerSave(folder + "Smith Kitchen.doorlist");
  form->MenuFileSave->trigger();
  Dialogs.AnswerPrint(nullptr);
  QTest::mouseClick(form->PrintCutListBtn, Qt::LeftButton);
  EXPECT_EQ(Dialogs.Calls().back().PrintRequest.JobName, "Smith Kitchen - Cut List");
  EXPECT_EQ(Dialogs.Calls().back().PrintRequest.PdfFileName,
            folder + "Smith Kitchen - Cut List.pdf");
}

} // namespace

namespace {

// "Save" that fails in any of the ways a disk fails is shown, keeps the file saved
// before and leaves no temporary file, and the list stays marked modified.
TEST_F(MainWindowTest, AFailedSaveIsShownAndTheListStaysModified) {
  for (const TWriteFault fault : AllWriteFaults) {
    SCOPED_TRACE(WriteFaultName(fault));
    const std::string folder = Temp.path().toStdString() + "/docs";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/Kitchen.doorlist";
    DataFolder = Temp.path().toStdString() + "/data-" + WriteFaultName(fault) + "/";
    auto form = Start();
    TypeDoor(*form, 1, "12", "20", "5 Piece Shaker");
    QTest::mouseClick(form->CopyBtn, Qt::LeftButton);
    Dialogs.AnswerSave(path);
    form->MenuFileSave->trigger();
    ASSERT_EQ(Title(*form), "Corvanta- Kitchen");
    QTest::mouseClick(form->CopyBtn, Qt::LeftButton);
    ASSERT_EQ(Title(*form), "Corvanta- Kitchen*");

    const size_t shown = Dialogs.Messages().size();
    TWriteFaultScope scope(fault, path);
    form->MenuFileSave->trigger();
    scope.ExpectNothingLost();
    ASSERT_EQ(Dialogs.Messages().size(), shown + 1);
    scope.ExpectReported(Dialogs.Messages().back());
    EXPECT_EQ(Title(*form), "Corvanta- Kitchen*");
    std::filesystem::remove_all(folder);
  }
}

} // namespace

namespace {

// The materials file of a job whose two styles have their own frame material.
const char *const MaterialsOfTwoStyles =
    "[Material]\r\nName=Cherry 4/4\r\n"
    "[Style]\r\nName=5 Piece Shaker\r\nFrame=Cherry 4/4\r\n"
    "[Style]\r\nName=3 Piece Drawer Front\r\nFrame=Cherry 4/4\r\n";

std::vector<std::string> StyleEntries(const std::string &dataFolder) {
  std::vector<std::string> messages;
  std::vector<std::string> names;
  for (const TStyleMaterials &entry :
       LoadMaterialsFile(MaterialsFileName(dataFolder), messages).Styles)
    names.push_back(entry.Style + ":" + entry.Frame);
  return names;
}

// "Rename..." beside "Delete": another style's name is refused; a rename takes the
// style's materials along and, when asked, the doors of the list.
TEST_F(MainWindowTest, RenamingAStyleTakesItsMaterialsAndTheDoorsAlong) {
  auto form = Start();
  WriteFileAtomic(MaterialsFileName(DataFolder), MaterialsOfTwoStyles);
  TypeDoor(*form, 1, "12", "20", "5 Piece Shaker");
  TypeDoor(*form, 2, "12", "20", "3 Piece Drawer Front");
  TypeDoor(*form, 3, "14", "20", "5 Piece Shaker");
  TDoorStyleEditorPage &editor = *form->DoorStyleEditor;
  form->PageControl->setCurrentWidget(form->DoorStyleEditorTab);
  const int shaker = editor.StyleNameComboBox->findText("5 Piece Shaker");
  editor.StyleNameComboBox->setCurrentIndex(shaker);
  emit editor.StyleNameComboBox->activated(shaker);
  // Right of "Delete", on the same row.
  EXPECT_EQ(editor.RenameButton->text(), "Rename...");
  EXPECT_EQ(editor.RenameButton->y(), editor.DeleteButton->y());
  EXPECT_GT(editor.RenameButton->x(), editor.DeleteButton->x());

  const std::string materials = ReadWholeFile(MaterialsFileName(DataFolder));
  Dialogs.AnswerInput("3 Piece Drawer Front");
  QTest::mouseClick(editor.RenameButton, Qt::LeftButton);
  EXPECT_EQ(Dialogs.Messages().back(), "3 Piece Drawer Front is already used.");
  EXPECT_EQ(ReadWholeFile(MaterialsFileName(DataFolder)), materials);
  EXPECT_TRUE(FileExists(DoorStyleFileName(form->DoorStyleFolder, "5 Piece Shaker")));

  Dialogs.AnswerInput("Shaker Cherry");
  Dialogs.AnswerConfirm(true);
  QTest::mouseClick(editor.RenameButton, Qt::LeftButton);
  EXPECT_EQ(Dialogs.Calls().back().Text,
            "Change the doors of the list that use 5 Piece Shaker to Shaker Cherry?");
  EXPECT_FALSE(FileExists(DoorStyleFileName(form->DoorStyleFolder, "5 Piece Shaker")));
  EXPECT_TRUE(FileExists(DoorStyleFileName(form->DoorStyleFolder, "Shaker Cherry")));
  EXPECT_EQ(
      StyleEntries(DataFolder),
      (std::vector<std::string>{"Shaker Cherry:Cherry 4/4", "3 Piece Drawer Front:Cherry 4/4"}));
  EXPECT_EQ(editor.StyleNameComboBox->currentText(), "Shaker Cherry");
  for (const auto &[row, style] :
       {std::pair{1, "Shaker Cherry"}, {2, "3 Piece Drawer Front"}, {3, "Shaker Cherry"}})
    EXPECT_EQ(form->DoorListGrid.Cell(DoorListDoorTypeCol, row), style) << row;
  // One step: Undo gives the doors their old style name back, and the list computes
  // as it did, the old name leading to the renamed style.
  form->PageControl->setCurrentWidget(form->DoorListTab);
  const std::string cutBefore = form->CutListGrid.Cell(1, 1);
  form->MenuEditUndoClick();
  EXPECT_EQ(form->DoorListGrid.Cell(DoorListDoorTypeCol, 3), "5 Piece Shaker");
  EXPECT_EQ(form->DoorListGrid.Cell(DoorListDoorTypeCol, 1), "5 Piece Shaker");
  form->ErrorLists.clear();
  form->PageControl->setCurrentWidget(form->DoorCutListTab);
  EXPECT_TRUE(form->ErrorLists.empty()) << form->ErrorLists.front();
  EXPECT_NE(form->CutListGrid.Cell(1, 1), "");
  if (!cutBefore.empty()) {
    EXPECT_EQ(form->CutListGrid.Cell(1, 1), cutBefore);
  }
  // The shop lists too: the doors' frames still come from the style's material.
  form->PageControl->setCurrentWidget(form->ShopListsTab);
  ASSERT_TRUE(form->ShopListsTab->WaitForPlan());
  const TStringGrid &parts = form->ShopListsTab->ShopPartListGrid;
  ASSERT_EQ(parts.Cell(5, 0), "Material");
  int cherry = 0;
  for (int row = 1; row < parts.RowCount(); ++row)
    if (parts.Cell(0, row) == "Stile" || parts.Cell(0, row) == "Rail") {
      EXPECT_EQ(parts.Cell(5, row), "Cherry 4/4") << row;
      ++cherry;
    }
  EXPECT_GT(cherry, 0);
  EXPECT_TRUE(form->ErrorLists.empty()) << form->ErrorLists.front();
}

// A list saved before a rename opens with its doors following the rename: said once,
// one step for Undo, and the list computes without a missing style.
TEST_F(MainWindowTest, AListSavedBeforeARenameFollowsIt) {
  auto form = Start();
  TypeDoor(*form, 1, "12", "20", "5 Piece Shaker");
  TypeDoor(*form, 2, "14", "20", "5 Piece Shaker");
  const std::string list = DataFolder + "kitchen.doorlist";
  SaveDoorListFile(form->DoorListGrid, list);

  TDoorStyleEditorPage &editor = *form->DoorStyleEditor;
  form->PageControl->setCurrentWidget(form->DoorStyleEditorTab);
  const int shaker = editor.StyleNameComboBox->findText("5 Piece Shaker");
  editor.StyleNameComboBox->setCurrentIndex(shaker);
  emit editor.StyleNameComboBox->activated(shaker);
  Dialogs.AnswerInput("Cherry Shaker");
  Dialogs.AnswerConfirm(false); // the doors of the list in the window keep the old name
  QTest::mouseClick(editor.RenameButton, Qt::LeftButton);
  form->PageControl->setCurrentWidget(form->DoorListTab);

  Dialogs.AnswerConfirm(false); // do not save the typed list
  Dialogs.AnswerOpen(list);
  form->ErrorLists.clear();
  const std::size_t messagesBefore = Dialogs.Messages().size();
  form->MenuFileOpenClick();
  ASSERT_EQ(Dialogs.Messages().size(), messagesBefore + 1);
  EXPECT_EQ(Dialogs.Messages().back(),
            "Door styles of this list have been renamed since it was saved. Its doors now use the "
            "new names:\n\"5 Piece Shaker\" is now \"Cherry Shaker\" (2 doors)");
  EXPECT_EQ(form->DoorListGrid.Cell(DoorListDoorTypeCol, 1), "Cherry Shaker");
  EXPECT_EQ(form->DoorListGrid.Cell(DoorListDoorTypeCol, 2), "Cherry Shaker");
  EXPECT_TRUE(form->ErrorLists.empty()) << form->ErrorLists.front();
  EXPECT_NE(form->CutListGrid.Cell(1, 1), "");
  EXPECT_EQ(Title(*form), "Corvanta- kitchen*");
  form->PageControl->setCurrentWidget(form->DoorListTab);
  ASSERT_TRUE(form->MenuEditUndo->isEnabled());
  form->MenuEditUndoClick();
  EXPECT_EQ(form->DoorListGrid.Cell(DoorListDoorTypeCol, 1), "5 Piece Shaker");
  EXPECT_EQ(Title(*form), "Corvanta- kitchen");
  EXPECT_FALSE(form->MenuEditUndo->isEnabled());
}

// Fails the writes of one file only, as a full disk would, so the style file beside
// it is written as usual.
std::string FullDiskFor;
int FullDiskHook(TWriteStep step, const std::string &path) {
  return step == TWriteStep::Write && path == FullDiskFor ? ENOSPC : 0;
}

// A materials file that cannot be written undoes the rename: the style keeps its old
// name, its file and its entry, and the user is told why.
TEST_F(MainWindowTest, AFailedMaterialsWriteLeavesTheStyleAsItWas) {
  auto form = Start();
  const std::string file = MaterialsFileName(DataFolder);
  WriteFileAtomic(file, MaterialsOfTwoStyles);
  TDoorStyleEditorPage &editor = *form->DoorStyleEditor;
  form->PageControl->setCurrentWidget(form->DoorStyleEditorTab);
  const int shaker = editor.StyleNameComboBox->findText("5 Piece Shaker");
  editor.StyleNameComboBox->setCurrentIndex(shaker);
  emit editor.StyleNameComboBox->activated(shaker);
  const std::string styleFile = DoorStyleFileName(form->DoorStyleFolder, "5 Piece Shaker");
  const std::string style = ReadWholeFile(styleFile);
  const auto styleFiles = ListFiles(form->DoorStyleFolder, "");
  const auto dataFiles = ListFiles(DataFolder, "");

  FullDiskFor = file;
  SetWriteFaultHook(&FullDiskHook);
  Dialogs.AnswerInput("Shaker Cherry");
  QTest::mouseClick(editor.RenameButton, Qt::LeftButton);
  SetWriteFaultHook(nullptr);

  ASSERT_EQ(Dialogs.Messages().size(), 1u);
  const std::string message = Dialogs.Messages().back();
  EXPECT_NE(message.find(file), std::string::npos) << message;
  EXPECT_NE(message.find(std::strerror(ENOSPC)), std::string::npos) << message;
  EXPECT_NE(message.find("5 Piece Shaker was not renamed."), std::string::npos) << message;
  EXPECT_EQ(ReadWholeFile(file), MaterialsOfTwoStyles);
  EXPECT_EQ(ReadWholeFile(styleFile), style);
  EXPECT_EQ(ListFiles(form->DoorStyleFolder, ""), styleFiles);
  EXPECT_EQ(ListFiles(DataFolder, ""), dataFiles);
  EXPECT_EQ(editor.StyleNameComboBox->currentText(), "5 Piece Shaker");
  EXPECT_EQ(editor.StyleNameComboBox->count(), 3);

  // A file with a value it cannot use is not written over with the default: the rename
  // is refused the same way, naming the value.
  const std::string damaged =
      std::string(MaterialsOfTwoStyles) + "[Material]\r\nName=Oak\r\nPrice=$9\r\n";
  WriteFileAtomic(file, damaged);
  Dialogs.AnswerInput("Shaker Cherry");
  QTest::mouseClick(editor.RenameButton, Qt::LeftButton);
  ASSERT_EQ(Dialogs.Messages().size(), 2u);
  EXPECT_NE(Dialogs.Messages().back().find("\"Price\""), std::string::npos)
      << Dialogs.Messages().back();
  EXPECT_EQ(ReadWholeFile(file), damaged);
  EXPECT_EQ(ReadWholeFile(styleFile), style);
  EXPECT_EQ(ListFiles(form->DoorStyleFolder, ""), styleFiles);
}

} // namespace

namespace {

// Help > "User Guide" opens the guide beside the window, every picture of it found.
TEST_F(MainWindowTest, HelpOpensTheUserGuideWithItsPictures) {
  auto form = Start();
  ASSERT_NE(form->MenuHelp, nullptr);
  EXPECT_EQ(form->menuBar()->actions().back()->text(), "Help");
  ASSERT_FALSE(UserGuideFile().isEmpty()) << UserGuidePlaces().join(", ").toStdString();
  QAction *guide = MenuItem(form->MenuHelp, "User Guide");
  ASSERT_NE(guide, nullptr);
  guide->trigger();
  auto *window = form->findChild<TUserGuideWindow *>();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isModal());
  EXPECT_EQ(window->Browser->documentTitle(), "Corvanta User Guide");
  const QString html = QString::fromStdString(ReadWholeFile(UserGuideFile().toStdString()));
  const QRegularExpression picture("src=\"([^\"]+)\"");
  int pictures = 0;
  for (auto match = picture.globalMatch(html); match.hasNext();) {
    const QString name = match.next().captured(1);
    ++pictures;
    EXPECT_FALSE(window->Browser->loadResource(QTextDocument::ImageResource, QUrl(name)).isNull())
        << name.toStdString();
  }
  EXPECT_GE(pictures, 5);
  // Each step of a first job has its part.
  for (const char *heading :
       {"Typing the doors", "Door styles", "Finishes and prices", "The cut list and the price list",
        "Materials, stock and costs", "The shop lists and the cutting plan",
        "Printing, exporting and labels"})
    EXPECT_TRUE(window->Browser->toPlainText().contains(heading)) << heading;
  // Asked again, the same window comes to the front.
  guide->trigger();
  EXPECT_EQ(form->findChildren<TUserGuideWindow *>().size(), 1);
  EXPECT_TRUE(Dialogs.Calls().empty());
}

} // namespace
