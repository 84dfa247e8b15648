#include "app/UQtPrintJob.h"
#include "app/Unit1.h"
#include "doorlist/UDoorListGrid.h"
#include "platform/UFiles.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/FakeDialogs.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::string>;

class ImportAndLabelsTest : public ::testing::Test {
protected:
  void SetUp() override {
    QApplication::setQuitOnLastWindowClosed(false);
    ASSERT_TRUE(Temp.isValid());
    Form = std::make_unique<TRecordingForm>(Temp.path().toStdString() + "/data/", Dialogs);
    Form->show();
    Form->FormActivate();
    Form->DoorListGrid.SetRowTexts(1, 1, {"20", "30", "5 Piece Shaker", "", " ", "", ""});
    // Without the reset, the typed line would be an undo step, and the title check in the first
    // test would fail.
    Form->DoorListHistory.Reset(); // as after opening a list
  }
  // The file is written under the temporary folder, and its path is returned for the fake open
  // dialog.
  std::string File(const std::string &name, const std::string &text) {
    const std::string path = Temp.path().toStdString() + "/" + name;
    WriteFileAtomic(path, text);
    return path;
  }
  std::string Title() const { return Form->windowTitle().toStdString(); }

  QTemporaryDir Temp;
  TFakeDialogs Dialogs;
  std::unique_ptr<TRecordingForm> Form;
};

} // namespace

TEST_F(ImportAndLabelsTest, AnImportedOrderIsAppendedAsOneUndoStepAndMarksTheListModified) {
  const std::string order = File("order.csv", "Qty;W;H;Style\r\n3;15-3/4;30;5 piece shaker\r\n"
                                              "1;12;24;Arched\r\n");
  Dialogs.AnswerOpen(order);
  ASSERT_EQ(Title(), "Corvanta");
  MenuItem(Form->MenuFile, "Import Door List...")->trigger();

  const auto &open = Dialogs.Calls().front();
  EXPECT_EQ(open.Kind, "open");
  EXPECT_EQ(open.FileOptions.Filter, "Door Order (.csv)|*.csv|All Files|*");
  for (int r = 2; r <= 4; ++r)
    EXPECT_EQ(Form->DoorListGrid.RowTexts(r, 1, 7),
              (Texts{"15 3/4", "30", "5 Piece Shaker", "", " ", "", ""}));
  EXPECT_EQ(Form->DoorListGrid.Cell(3, 5), "Arched");
  EXPECT_EQ(Dialogs.Messages(), Texts{"The order was imported into lines 2 to 5, but these door "
                                      "styles and finishes are not known:\r\n"
                                      "Line 5: door style \"Arched\""});
  EXPECT_EQ(Title(), "Corvanta*");
  EXPECT_EQ(Form->DoorListGrid.Row(), 2);

  // One Undo takes the whole order back, the list's own line stays.
  ASSERT_TRUE(Form->MenuEditUndo->isEnabled());
  Form->MenuEditUndo->trigger();
  EXPECT_FALSE(LineHasContent(Form->DoorListGrid, 2));
  EXPECT_FALSE(LineHasContent(Form->DoorListGrid, 5));
  EXPECT_EQ(Form->DoorListGrid.Cell(1, 1), "20");
  EXPECT_FALSE(Form->MenuEditUndo->isEnabled());
}

TEST_F(ImportAndLabelsTest, AnOrderThatDoesNotFitChangesNothing) {
  Dialogs.AnswerOpen(File("long.csv", "W,H,Qty\r\n10,20,200\r\n"));
  MenuItem(Form->MenuFile, "Import Door List...")->trigger();
  EXPECT_EQ(Dialogs.Messages(), Texts{"The order needs 200 lines, but only 199 lines are free "
                                      "after the last door of the list. Nothing was imported."});
  EXPECT_FALSE(LineHasContent(Form->DoorListGrid, 2));
  EXPECT_FALSE(Form->MenuEditUndo->isEnabled());
  EXPECT_EQ(Title(), "Corvanta");

  // Cancelling the file dialog does nothing either.
  Dialogs.AnswerOpen(std::nullopt);
  MenuItem(Form->MenuFile, "Import Door List...")->trigger();
  EXPECT_EQ(Dialogs.Messages().size(), 1u);
  EXPECT_EQ(Title(), "Corvanta");
}

TEST_F(ImportAndLabelsTest, PartLabelsPrintThroughThePrintDialog) {
  const std::string pdf = Temp.path().toStdString() + "/labels.pdf";
  // The print dialog is answered with a job writing a PDF, so the printed text can be read back.
  Dialogs.AnswerPrint([&] { return TQtPrintJob::ToPdfFile(pdf); });
  MenuItem(Form->MenuFilePrint, "Print Part Labels...")->trigger();
  ASSERT_FALSE(Dialogs.Calls().empty());
  const TPrintRequest &request = Dialogs.Calls().back().PrintRequest;
  EXPECT_EQ(request.JobName, "Part Labels");
  EXPECT_EQ(request.PaperWidth, 8.5);
  EXPECT_EQ(request.PaperHeight, 11.0);
  EXPECT_TRUE(Dialogs.Messages().empty());
  // The file must begin with the PDF header.
  ASSERT_EQ(ReadWholeFile(pdf).rfind("%PDF-", 0), 0u);
  const auto pdfText = PdfText(QString::fromStdString(pdf));
  // Without pdftotext the text cannot be checked, so the test is skipped instead of failing.
  if (!pdfText)
    GTEST_SKIP() << "pdftotext is not installed";
  const std::string &text = *pdfText;
  // 2 stiles, 2 rails and a panel: 5 labels of door 1.
  size_t doors = 0;
  for (size_t at = text.find("Door 1"); at != std::string::npos; at = text.find("Door 1", at + 1))
    ++doors;
  EXPECT_EQ(doors, 5u) << text;
  EXPECT_NE(text.find("2 1/4 x 30"), std::string::npos) << text;
  // Each label names the piece of the cutting plan it goes on.
  for (const char *piece : {"B1-1", "B1-4", "S1-1"})
    EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
}

TEST_F(ImportAndLabelsTest, AListWithoutPartsHasNoLabelsToPrint) {
  // A new, empty list has no doors and so no parts.
  Form->MenuFileNew->trigger();
  MenuItem(Form->MenuFilePrint, "Print Part Labels...")->trigger();
  EXPECT_EQ(Dialogs.Messages(), Texts{"There are no parts to label."});
  for (const auto &call : Dialogs.Calls())
    EXPECT_NE(call.Kind, "print");
}

// A door of a million added rails would need more labels than any print takes: the window
// says how many instead of drawing for minutes.
TEST_F(ImportAndLabelsTest, LabelsBeyondOnePrintAreRefusedWithTheirNumber) {
  Form->MenuFileNew->trigger();
  Form->DoorListGrid.SetCell(DoorListWidthCol, 1, "15");
  Form->DoorListGrid.SetCell(DoorListHeightCol, 1, "20");
  Form->DoorListGrid.SetCell(DoorListDoorTypeCol, 1, "5 Piece Shaker");
  Form->DoorListGrid.SetCell(DoorListAddRailsCol, 1, "1000000");
  MenuItem(Form->MenuFilePrint, "Print Part Labels...")->trigger();
  ASSERT_EQ(Dialogs.Messages().size(), 1u);
  // The expected 2000005 is the 5 labels of a plain door plus 2 for each of the 1000000 added
  // rails. rfind at 0 checks the message's beginning.
  EXPECT_EQ(Dialogs.Messages()[0].rfind("The doors need 2000005 labels, more than the 30000", 0),
            0u)
      << Dialogs.Messages()[0];
  // The refusal comes before any print dialog is opened.
  for (const auto &call : Dialogs.Calls())
    EXPECT_NE(call.Kind, "print");
}
