#include "app/UCutPlanView.h"
#include "app/UQtGrid.h"
#include "app/UQtPrintJob.h"
#include "app/UShopListsTab.h"
#include "app/Unit1.h"
#include "cutplan/UPlanDrawing.h"
#include "platform/UFiles.h"
#include "store/UDoorStyleFiles.h"
#include "store/UWindowState.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/FakeDialogs.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::string>;

class ShopListsTabTest : public ::testing::Test {
protected:
  void SetUp() override {
    QApplication::setQuitOnLastWindowClosed(false);
    ASSERT_TRUE(Temp.isValid());
    DataFolder = Temp.path().toStdString() + "/data/";
    Form = std::make_unique<TRecordingForm>(DataFolder, Dialogs);
    Form->show();
    Form->FormActivate();
    // Lines 1 and 3 alike, line 2 with glass, line 4 failing.
    const Texts doors[] = {{"20", "30", "5 Piece Shaker", "", " ", "", ""},
                           {"15", "30", "5 Piece Shaker", "", "Glass", "", ""},
                           {"20", "30", "5 Piece Shaker", "", " ", "", ""},
                           {"20", "30", "Nope", "", " ", "", ""}};
    for (int r = 0; r < 4; ++r)
      Form->DoorListGrid.SetRowTexts(r + 1, 1, doors[r]);
  }
  TStringGrid &Parts() { return Form->ShopListsTab->ShopPartListGrid; }
  TStringGrid &TakeOff() { return Form->ShopListsTab->TakeOffGrid; }

  QTemporaryDir Temp;
  std::string DataFolder;
  TFakeDialogs Dialogs;
  std::unique_ptr<TRecordingForm> Form;
};

} // namespace

TEST_F(ShopListsTabTest, ShowingTheTabBuildsBothListsAndListsTheFailedDoors) {
  EXPECT_EQ(Form->PageControl->tabText(3).toStdString(), "Shop Lists");
  EXPECT_EQ(Form->PageControl->tabText(2).toStdString(), "Price List");
  EXPECT_TRUE(FileExists(DataFolder + "Stock.txt"));

  Form->PageControl->setCurrentWidget(Form->ShopListsTab);
  ASSERT_EQ(Form->ErrorLists.size(), 1u);
  EXPECT_EQ(Form->ErrorLists[0].rfind("Door #4 Error: ", 0), 0u);
  ASSERT_EQ(Parts().RowCount(), 6);
  EXPECT_EQ(Parts().RowTexts(0, 0, 4), (Texts{"Part", "Width", "Length", "Count", "Doors"}));
  EXPECT_EQ(Parts().RowTexts(2, 0, 4), (Texts{"Rail", "2 1/4", "16 1/2", "4", "1, 3"}));
  EXPECT_EQ(Parts().RowTexts(5, 0, 4), (Texts{"Glass", "11 1/4", "26 1/4", "1", "2"}));
  EXPECT_EQ(TakeOff().RowTexts(1, 0, 6),
            (Texts{"Frame", "2 1/4", "12", "269", "270 1/2", "", "3 of 96 or 3 of 120"}));
  EXPECT_EQ(TakeOff().RowTexts(4, 0, 2), (Texts{"Doors left out", "", "1"}));
  // The cut list was rebuilt as its own tab rebuilds it.
  EXPECT_EQ(Form->CutListGrid.Cell(6, 2), "Order Glass");

  // Units changed while the tab is in view rebuild it at once; a damaged stock value is said.
  WriteFileAtomic(DataFolder + "Stock.txt", "Kerf=thin\r\n");
  Form->MenuUnitsDecimal->trigger();
  EXPECT_EQ(Parts().RowTexts(2, 0, 2), (Texts{"Rail", "2.25", "16.5"}));
  EXPECT_EQ(Form->CutListGrid.Cell(1, 1), "1- 2.25 x 16.5");
  EXPECT_EQ(Form->ErrorLists.size(), 2u);
  ASSERT_FALSE(Dialogs.Messages().empty());
  EXPECT_NE(Dialogs.Messages().back().find("\"thin\" of \"Kerf\""), std::string::npos);

  // A new door list empties them.
  Form->MenuFileNew->trigger();
  EXPECT_EQ(Parts().RowCount(), 1);
  EXPECT_EQ(TakeOff().RowCount(), 1);
}

TEST_F(ShopListsTabTest, ExportWritesThePartListThenTheTakeOff) {
  const std::string file = Temp.path().toStdString() + "/Smith Shop Lists.csv";
  Dialogs.AnswerSave(file);
  MenuItem(Form->MenuFileExportToCSV, "Shop Lists")->trigger();
  EXPECT_EQ(Form->ErrorLists.size(), 1u);
  const std::string text = ReadWholeFile(file);
  EXPECT_EQ(text.rfind("Part,Width,Length,Count,Doors\r\nStile,\"2 1/4\",30,6,\"1, 2, 3\"\r\n", 0),
            0u);
  EXPECT_NE(text.find("\r\n\r\nMaterial,Size,Pieces,"), std::string::npos);
  EXPECT_EQ(Dialogs.Calls().back().FileOptions.FileName, "Shop Lists");
  // Exports bring the price list up to date too.
  EXPECT_EQ(Form->PriceListGrid.Cell(0, 4), "Total");
}

TEST_F(ShopListsTabTest, PrintGivesThePartListAndTheTakeOffInOneJob) {
  const std::string pdf = Temp.path().toStdString() + "/shop.pdf";
  Dialogs.AnswerPrint([&] { return TQtPrintJob::ToPdfFile(pdf); });
  MenuItem(Form->MenuFilePrint, "Print Shop Lists...")->trigger();
  ASSERT_EQ(ReadWholeFile(pdf).rfind("%PDF-", 0), 0u);
  const QString tool = QStandardPaths::findExecutable("pdftotext");
  if (tool.isEmpty())
    GTEST_SKIP() << "pdftotext is not installed";
  QProcess process;
  process.start(tool, {"-layout", QString::fromStdString(pdf), "-"});
  ASSERT_TRUE(process.waitForFinished(60000));
  const std::string text = process.readAllStandardOutput().toStdString();
  // One page each, the part list first.
  const size_t parts = text.find("Part List"),
               takeOff = text.find("Material Take-O"); // "ff" may come as a ligature
  ASSERT_NE(parts, std::string::npos);
  ASSERT_NE(takeOff, std::string::npos);
  EXPECT_LT(parts, takeOff);
  EXPECT_NE(text.find('\f'), std::string::npos);
  EXPECT_NE(text.find("16 1/2"), std::string::npos);
  EXPECT_NE(text.find("3 of 96 or 3 of 120"), std::string::npos);
  // The pages are numbered across the job, not list by list.
  EXPECT_NE(text.find("Page 1 of 2"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 2 of 2"), std::string::npos) << text;
  EXPECT_EQ(text.find("Page 1 of 1"), std::string::npos) << text;
}

TEST_F(ShopListsTabTest, TheColorsMenuColoursThePartListColumns) {
  Dialogs.AnswerColor(0x00336699);
  MenuItem(Form->MenuShopListColors, "Doors")->trigger();
  EXPECT_EQ(Parts().Column(4).Color, 0x00336699);
  EXPECT_EQ(Form->MenuShopListColors->title().toStdString(), "Shop List Colors");
}

// How many pixels of the drawing show the colour.
static int PixelsOf(const QImage &image, TColor color) {
  const QRgb rgb = qRgb(ColorRed(color), ColorGreen(color), ColorBlue(color));
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      count += image.pixel(x, y) == rgb;
  return count;
}

TEST_F(ShopListsTabTest, TheTabDrawsThePlanAndNamesThePartsNoStockHolds) {
  // A door too tall for any board: its stiles cannot be planned, the rest is.
  Form->DoorListGrid.SetRowTexts(5, 1, {"20", "200", "5 Piece Shaker", "", " ", "", ""});
  Form->resize(1000, 800);
  Form->PageControl->setCurrentWidget(Form->ShopListsTab);
  QCoreApplication::processEvents();
  TShopListsTab &tab = *Form->ShopListsTab;
  ASSERT_TRUE(tab.WaitForPlan());
  const TCutPlan &plan = tab.CutPlan();
  EXPECT_FALSE(plan.Boards.empty());
  EXPECT_FALSE(plan.Sheets.empty());
  ASSERT_FALSE(plan.Unplaced.empty());
  EXPECT_TRUE(tab.UnplacedPartsLabel->isVisible());
  EXPECT_EQ(tab.UnplacedPartsLabel->text().toStdString().rfind("Not planned: Stile 2 1/4 x 200", 0),
            0u);

  // The drawing takes the area's width and scrolls down; parts and offcuts are painted.
  TCutPlanView &view = *tab.CutPlanArea->View();
  EXPECT_EQ(view.width(), tab.CutPlanArea->viewport()->width());
  EXPECT_GT(view.height(), tab.CutPlanArea->viewport()->height());
  const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_GT(PixelsOf(image, PlanPartColor), 1000);
  EXPECT_GT(PixelsOf(image, PlanOffcutColor), 100);

  // Units changed in view plan again in the new units; a new door list empties the plan.
  Form->MenuUnitsDecimal->trigger();
  EXPECT_EQ(tab.UnplacedPartsLabel->text().toStdString().rfind("Not planned: Stile 2.25 x 200", 0),
            0u);
  Form->MenuFileNew->trigger();
  EXPECT_TRUE(tab.CutPlan().Boards.empty());
  EXPECT_TRUE(tab.CutPlan().Sheets.empty());
  EXPECT_FALSE(tab.UnplacedPartsLabel->isVisible());
}

TEST_F(ShopListsTabTest, CuttingPlansPrintAsANamedAndFootedJob) {
  const std::string pdf = Temp.path().toStdString() + "/plans.pdf";
  Dialogs.AnswerPrint([&] { return TQtPrintJob::ToPdfFile(pdf); });
  MenuItem(Form->MenuFilePrint, "Print Cutting Plans...")->trigger();
  EXPECT_EQ(Dialogs.Calls().back().PrintRequest.JobName, "Cutting Plans");
  ASSERT_EQ(ReadWholeFile(pdf).rfind("%PDF-", 0), 0u);
  const auto pdfText = PdfText(QString::fromStdString(pdf));
  if (!pdfText)
    GTEST_SKIP() << "pdftotext is not installed";
  const std::string &text = *pdfText;
  EXPECT_NE(text.find("Cutting Plan"), std::string::npos);
  EXPECT_NE(text.find("Buy "), std::string::npos) << text;
  EXPECT_NE(text.find(", waste "), std::string::npos);
  EXPECT_NE(text.find("Board"), std::string::npos);
  EXPECT_NE(text.find(": 2 1/4 x "), std::string::npos);
  EXPECT_NE(text.find("Sheet 1: 48 x 96"), std::string::npos);
  EXPECT_NE(text.find("Page 1 of 1"), std::string::npos);

  // The tab's button prints the same; a cancelled dialog prints nothing and says nothing.
  const size_t calls = Dialogs.Calls().size();
  Dialogs.AnswerPrint([] { return std::unique_ptr<TPrintJob>(); });
  QTest::mouseClick(Form->ShopListsTab->PrintCutPlansBtn, Qt::LeftButton);
  ASSERT_EQ(Dialogs.Calls().size(), calls + 1);
  EXPECT_EQ(Dialogs.Calls().back().PrintRequest.JobName, "Cutting Plans");
  EXPECT_TRUE(Dialogs.AllAnswersUsed());
  EXPECT_TRUE(Dialogs.Messages().empty());
}

// The tab shows the lists at once and the plan when the worker has made it; a visit with
// nothing changed shows the kept plan without planning; an edit plans again.
TEST_F(ShopListsTabTest, ThePlanIsMadeOffTheWindowsThreadAndKept) {
  TShopListsTab &tab = *Form->ShopListsTab;
  Form->PageControl->setCurrentWidget(Form->ShopListsTab);
  EXPECT_EQ(Parts().RowCount(), 6); // the lists do not wait for the plan
  ASSERT_TRUE(tab.WaitForPlan());
  EXPECT_FALSE(tab.PlanningLabel->isVisible());
  const size_t boards = tab.CutPlan().Boards.size();
  ASSERT_GT(boards, 0u);
  EXPECT_EQ(TakeOff().Cell(TakeOffPlanBuysCol, 0), "Plan Buys");
  EXPECT_NE(TakeOff().Cell(TakeOffPlanBuysCol, 1), "");

  // Away and back, and the units changed: the kept plan, no planning.
  Form->PageControl->setCurrentWidget(Form->DoorListTab);
  Form->PageControl->setCurrentWidget(Form->ShopListsTab);
  EXPECT_FALSE(tab.Planning());
  Form->MenuUnitsDecimal->trigger();
  EXPECT_FALSE(tab.Planning());
  EXPECT_EQ(tab.CutPlan().Boards.size(), boards);

  // A door more: planned anew, "Planning…" in the plan's place meanwhile.
  Form->PageControl->setCurrentWidget(Form->DoorListTab);
  Form->DoorListGrid.SetRowTexts(5, 1, {"24", "36", "5 Piece Shaker", "", " ", "", ""});
  Form->PageControl->setCurrentWidget(Form->ShopListsTab);
  EXPECT_TRUE(tab.Planning());
  EXPECT_TRUE(tab.PlanningLabel->isVisible());
  ASSERT_TRUE(tab.WaitForPlan());
  EXPECT_FALSE(tab.PlanningLabel->isVisible());
  EXPECT_GT(tab.CutPlan().Boards.size() + tab.CutPlan().Sheets.size(), 0u);
}

// A stock value that cannot be used is said once for each content of the file, with the
// file's full path; a visit to the tab does not say it again.
TEST_F(ShopListsTabTest, AStockFileMistakeIsSaidOncePerChangeOfTheFile) {
  WriteFileAtomic(DataFolder + "Stock.txt", "Kerf=abc\r\n");
  const size_t before = Dialogs.Messages().size();
  Form->PageControl->setCurrentWidget(Form->ShopListsTab);
  ASSERT_EQ(Dialogs.Messages().size(), before + 1);
  const std::string message = Dialogs.Messages().back();
  EXPECT_NE(message.find("\"abc\" of \"Kerf\""), std::string::npos) << message;
  const std::string path = std::filesystem::absolute(DataFolder + "Stock.txt").lexically_normal();
  EXPECT_EQ(path.front(), '/');
  EXPECT_NE(message.find(path), std::string::npos) << message;
  for (int visit = 0; visit < 3; ++visit) {
    Form->PageControl->setCurrentWidget(Form->DoorListTab);
    Form->PageControl->setCurrentWidget(Form->ShopListsTab);
  }
  EXPECT_EQ(Dialogs.Messages().size(), before + 1);
  WriteFileAtomic(DataFolder + "Stock.txt", "Kerf=xyz\r\n");
  Form->PageControl->setCurrentWidget(Form->DoorListTab);
  Form->PageControl->setCurrentWidget(Form->ShopListsTab);
  ASSERT_EQ(Dialogs.Messages().size(), before + 2);
  EXPECT_NE(Dialogs.Messages().back().find("\"xyz\""), std::string::npos);
  ASSERT_TRUE(Form->ShopListsTab->WaitForPlan());
}

// With a materials file the tab's lists gain their material columns and the take-off its
// costs; without one they are as before.
TEST_F(ShopListsTabTest, MaterialsGiveTheListsTheirColumnsAndTheJobItsCost) {
  Form->PageControl->setCurrentWidget(Form->ShopListsTab);
  ASSERT_TRUE(Form->ShopListsTab->WaitForPlan());
  EXPECT_EQ(Parts().ColCount(), 5);
  EXPECT_EQ(TakeOff().ColCount(), 8);

  WriteFileAtomic(DataFolder + "Materials.txt",
                  "[Material]\r\nName=Maple\r\nBoardLengths=96\r\nPrice=10\r\n"
                  "[Style]\r\nName=5 Piece Shaker\r\nFrame=Maple\r\n");
  Form->PageControl->setCurrentWidget(Form->DoorListTab);
  Form->PageControl->setCurrentWidget(Form->ShopListsTab);
  ASSERT_TRUE(Form->ShopListsTab->WaitForPlan());
  ASSERT_EQ(Parts().ColCount(), 6);
  EXPECT_EQ(Parts().Cell(5, 0), "Material");
  // The default stock's parts first (the panels and the glass), then the maple.
  EXPECT_EQ(Parts().RowTexts(1, 0, 5), (Texts{"Panel", "16 1/4", "26 1/4", "2", "1, 3", ""}));
  EXPECT_EQ(Parts().RowTexts(3, 0, 5), (Texts{"Stile", "2 1/4", "30", "6", "1, 2, 3", "Maple"}));
  ASSERT_EQ(TakeOff().ColCount(), 10);
  // 6 stiles of 30, 4 rails of 16 1/2 and 2 of 11 1/2 on 96 boards: 3 boards at 10.00.
  // Under it the margin: the three doors at 0.144 a square inch (86.40, 64.80, 86.40)
  // come to 237.60, less 30.00.
  const int last = TakeOff().RowCount() - 1;
  EXPECT_EQ(TakeOff().Cell(0, last - 1), "Material cost");
  EXPECT_EQ(TakeOff().Cell(9, last - 1), "30.00");
  EXPECT_EQ(TakeOff().RowTexts(last, 0, 9),
            (Texts{"Margin", "", "", "", "", "", "", "", "", "207.60"}));
  EXPECT_EQ(Form->ShopListsTab->CutPlan().Boards.front().Material, "Maple");

  std::filesystem::remove(DataFolder + "Materials.txt");
  Form->PageControl->setCurrentWidget(Form->DoorListTab);
  Form->PageControl->setCurrentWidget(Form->ShopListsTab);
  ASSERT_TRUE(Form->ShopListsTab->WaitForPlan());
  EXPECT_EQ(Parts().ColCount(), 5);
  EXPECT_EQ(TakeOff().ColCount(), 8);
}

// The margin needs both sides: no line without a material price or without door prices;
// the specified price list is left as it is.
TEST_F(ShopListsTabTest, TheMarginComesOnlyWithACostAndDoorPrices) {
  const struct {
    const char *Materials;
    const char *PricePerSize; // of "5 Piece Shaker"
    const char *Margin;       // "" no line
  } cases[] = {
      {"[Material]\r\nName=Maple\r\nBoardLengths=96\r\n", "0.144", ""},
      {"[Material]\r\nName=Maple\r\nBoardLengths=96\r\nPrice=10\r\n", "0", ""},
      {"[Material]\r\nName=Maple\r\nBoardLengths=96\r\nPrice=100\r\n", "0.144", "-62.40"},
  };
  const std::string styleFile = DoorStyleFileName(Form->DoorStyleFolder, "5 Piece Shaker");
  const std::string style = ReadWholeFile(styleFile);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Materials);
    std::string priced = style;
    const std::string key = "DoorPricePerSize=0.144";
    priced.replace(priced.find(key), key.size(), std::string("DoorPricePerSize=") + c.PricePerSize);
    WriteFileAtomic(styleFile, priced);
    WriteFileAtomic(DataFolder + "Materials.txt",
                    std::string(c.Materials) + "[Style]\r\nName=5 Piece Shaker\r\nFrame=Maple\r\n");
    Form->PageControl->setCurrentWidget(Form->DoorListTab);
    Form->PageControl->setCurrentWidget(Form->ShopListsTab);
    ASSERT_TRUE(Form->ShopListsTab->WaitForPlan());
    const int last = TakeOff().RowCount() - 1;
    if (*c.Margin) {
      EXPECT_EQ(TakeOff().Cell(0, last), "Margin");
      EXPECT_EQ(TakeOff().Cell(9, last), c.Margin);
    } else {
      EXPECT_EQ(TakeOff().Cell(0, last), "Material cost");
    }
  }
  // The export ends in it as the tab does.
  const std::string file = Temp.path().toStdString() + "/Shop Lists.csv";
  Dialogs.AnswerSave(file);
  MenuItem(Form->MenuFileExportToCSV, "Shop Lists")->trigger();
  const std::string text = ReadWholeFile(file);
  EXPECT_NE(text.find("\r\n\"Material cost\",,,,,,,,,300.00\r\nMargin,,,,,,,,,-62.40\r\n"),
            std::string::npos)
      << text;
  // The price list keeps its own lines: no margin there.
  Form->PageControl->setCurrentWidget(Form->PriceTab);
  for (int r = 0; r < Form->PriceListGrid.RowCount(); ++r)
    EXPECT_NE(Form->PriceListGrid.Cell(0, r), "Margin");
}

// At the window's first size the take-off shows what the plan buys, of which material
// and at what cost without scrolling; in a wide window the lists fill its width; the
// dividers come back where the user left them.
TEST_F(ShopListsTabTest, TheListsFitTheWindowAndTheDividersAreKept) {
  WriteFileAtomic(DataFolder + "Materials.txt",
                  "[Material]\r\nName=Hard Maple 4/4\r\nBoardLengths=96,120\r\nPrice=12.50\r\n"
                  "[Style]\r\nName=5 Piece Shaker\r\nFrame=Hard Maple 4/4\r\n");
  Form->resize(749, 580);
  Form->PageControl->setCurrentWidget(Form->ShopListsTab);
  ASSERT_TRUE(Form->ShopListsTab->WaitForPlan());
  QCoreApplication::processEvents();
  TStringGridView *view = Form->ShopListsTab->TakeOffGridView;
  ASSERT_EQ(TakeOff().ColCount(), 10);
  const int room = view->viewport()->width();
  for (const int col : {0, TakeOffPlanBuysCol, 8, 9}) {
    SCOPED_TRACE(TakeOff().Cell(col, 0));
    EXPECT_LE(view->columnViewportPosition(col) + view->columnWidth(col), room);
    EXPECT_GE(view->columnWidth(col), view->fontMetrics().horizontalAdvance(
                                          QString::fromStdString(TakeOff().Cell(col, 1))));
  }
  // The grid keeps its order for printing and export.
  EXPECT_EQ(TakeOff().Cell(TakeOffPlanBuysCol, 0), "Plan Buys");

  Form->resize(1600, 1000);
  QCoreApplication::processEvents();
  for (TStringGridView *list :
       {Form->ShopListsTab->ShopPartListGridView, Form->ShopListsTab->TakeOffGridView}) {
    int used = 0;
    for (int c = 0; c < list->model()->columnCount(); ++c)
      used += list->columnWidth(c);
    EXPECT_GE(used, list->viewport()->width() - 2);
  }

  Form->resize(749, 580);
  QCoreApplication::processEvents();
  Form->ShopListsTab->ShopListsSplitter->setSizes({100, 200, 150});
  const QList<int> placed = Form->ShopListsTab->ShopListsSplitter->sizes();
  ASSERT_TRUE(Form->FormClose());
  TWindowState state;
  state.Load(TWindowState::FileName(DataFolder));
  EXPECT_EQ(state.Numbers("ShopListsSplitter"), std::vector<int>(placed.begin(), placed.end()));
  TRecordingForm again(DataFolder, Dialogs);
  again.show();
  again.FormActivate();
  ASSERT_EQ(again.size(), QSize(749, 580));
  again.PageControl->setCurrentWidget(again.ShopListsTab);
  QCoreApplication::processEvents();
  EXPECT_EQ(again.ShopListsTab->ShopListsSplitter->sizes(), placed);
}
