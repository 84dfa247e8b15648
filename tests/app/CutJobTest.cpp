#include "app/UShopListsTab.h"
#include "app/Unit1.h"
#include "cutplan/UCutPlan.h"
#include "doorlist/USave.h"
#include "platform/UFiles.h"
#include "shop/ULeftovers.h"
#include "shop/UMaterials.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/WriteFaults.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// "Cut this job..." on the Shop Lists tab, through the real window: a job of two shaker
// doors whose panels fit a part-sheet on the rack, with offcuts of 6 x 6 and more kept.
class CutJobTest : public ::testing::Test {
protected:
  void SetUp() override {
    QApplication::setQuitOnLastWindowClosed(false);
    ASSERT_TRUE(Temp.isValid());
    DataFolder = Temp.path().toStdString() + "/data/";
    Form = std::make_unique<TRecordingForm>(DataFolder, Dialogs);
    Form->show();
    Form->FormActivate();
    const std::string stock = DataFolder + "Stock.txt";
    WriteFileAtomic(stock, ReadWholeFile(stock) + "KeepSheetOffcuts=6 x 6\r\n");
    RackFile = LeftoversFileName(DataFolder);
    WriteFileAtomic(RackFile,
                    "; Corvanta leftovers: name, kind, material, size, count, from, date\r\n"
                    "L4\tSheet\t\t30 x 60\t1\tJones Bath\t2026-11-02\r\n"
                    "L6\tSheet\t\t10 x 10\t3\t\t\r\n"
                    "Cut\tJones Bath\t2026-11-02\r\n");
    OldRack = ReadWholeFile(RackFile);
    for (int r = 1; r <= 2; ++r)
      Form->DoorListGrid.SetRowTexts(r, 1, {"20", "30", "5 Piece Shaker", "", " ", "", ""});
    Document = Temp.path().toStdString() + "/Smith Kitchen.doorlist";
    Dialogs.AnswerSave(Document);
    Form->MenuFileSaveAs->trigger();
    ASSERT_EQ(Form->windowTitle().toStdString(), "Corvanta- Smith Kitchen");
    Form->PageControl->setCurrentWidget(Form->ShopListsTab);
    ASSERT_TRUE(Form->ShopListsTab->WaitForPlan());
    Steps = Form->DoorListHistory.StepCount();
  }
  TLeftoverRack RackNow() {
    std::vector<std::string> messages;
    TLeftoverRack rack = LoadLeftoversFile(RackFile, messages);
    EXPECT_TRUE(messages.empty());
    return rack;
  }
  // Clicks "Cut this job..." and gives the question's text, or none when none was asked.
  std::optional<std::string> Cut(std::optional<bool> answer) {
    if (answer)
      Dialogs.AnswerConfirm(*answer);
    const size_t calls = Dialogs.Calls().size();
    QTest::mouseClick(Form->ShopListsTab->CutJobBtn, Qt::LeftButton);
    for (size_t i = calls; i < Dialogs.Calls().size(); ++i)
      if (Dialogs.Calls()[i].Kind == "confirm") {
        EXPECT_EQ(Dialogs.Calls()[i].Caption, "Cut this job");
        return Dialogs.Calls()[i].Text;
      }
    return std::nullopt;
  }
  bool Modified() const { return Form->windowTitle().endsWith('*'); }

  QTemporaryDir Temp;
  std::string DataFolder, RackFile, OldRack, Document;
  TFakeDialogs Dialogs;
  std::unique_ptr<TRecordingForm> Form;
  size_t Steps = 0;
};

} // namespace

// The rack after a cut is what the question listed; Undo writes the old file back byte for
// byte and Redo the new one, without touching the door list or its saved state; a second
// cut says when the job was cut before.
TEST_F(CutJobTest, ACutLeavesTheRackAsListedAndUndoRestoresIt) {
  const TCutPlan &plan = Form->ShopListsTab->CutPlan();
  ASSERT_FALSE(plan.Sheets.empty());
  EXPECT_EQ(plan.Sheets[0].Leftover, "L4");
  ASSERT_FALSE(plan.Kept.empty());
  EXPECT_TRUE(MenuItem(Form->MenuEdit, "Cut this job...")->isEnabled());

  const std::optional<std::string> question = Cut(true);
  ASSERT_TRUE(question);
  EXPECT_THAT(*question, StartsWith("Take off the rack:\n  1 of L4: 30 x 60\nPut on the rack:\n"));
  EXPECT_THAT(*question, HasSubstr("\n\nChange the rack as listed and mark the job as cut?"));
  const std::string job = std::filesystem::weakly_canonical(Document).string();
  const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();

  const TLeftoverRack after = RackNow();
  EXPECT_EQ(after.Leftovers[0].Name, "L6"); // L4's one count is taken: it is off the rack
  EXPECT_EQ(after.Leftovers[0].Count, 3);
  ASSERT_EQ(after.Leftovers.size(), 1 + plan.Kept.size());
  // Every offcut put on the rack is a line of the question, and no other.
  const size_t putOn = question->find("Put on the rack:\n");
  size_t lines = 0;
  for (size_t at = question->find("\n  ", putOn); at != std::string::npos;
       at = question->find("\n  ", at + 1))
    ++lines;
  EXPECT_EQ(lines, plan.Kept.size());
  for (size_t i = 1; i < after.Leftovers.size(); ++i) {
    const TLeftover &added = after.Leftovers[i];
    SCOPED_TRACE(added.Name);
    EXPECT_THAT(question->substr(putOn),
                HasSubstr("\n  " + added.Name + ": " + StockSizeText(added.Width) + " x " +
                          StockSizeText(added.Length) + "\n"));
    EXPECT_EQ(added.From, job);
    EXPECT_EQ(added.Date, today);
  }
  EXPECT_EQ(after.Cuts.back(), (TCutMark{job, today}));
  const std::string cutBytes = ReadWholeFile(RackFile);

  // One step of the door list's history, which the list itself does not see.
  EXPECT_EQ(Form->DoorListHistory.StepCount(), Steps + 1);
  EXPECT_FALSE(Modified());
  ASSERT_TRUE(Form->MenuEditUndo->isEnabled());
  Form->MenuEditUndo->trigger();
  EXPECT_EQ(ReadWholeFile(RackFile), OldRack);
  EXPECT_FALSE(Modified());
  ASSERT_TRUE(Form->ShopListsTab->WaitForPlan());
  EXPECT_EQ(Form->ShopListsTab->CutPlan().Sheets[0].Leftover, "L4"); // planned on it again
  EXPECT_FALSE(Form->MenuEditUndo->isEnabled()); // the door edits are not undone out of sight
  ASSERT_TRUE(Form->MenuEditRedo->isEnabled());
  Form->MenuEditRedo->trigger();
  EXPECT_EQ(ReadWholeFile(RackFile), cutBytes);
  EXPECT_FALSE(Modified());

  // Cut again: the question says so first; No writes nothing.
  ASSERT_TRUE(Form->ShopListsTab->WaitForPlan());
  const std::optional<std::string> again = Cut(false);
  ASSERT_TRUE(again);
  EXPECT_THAT(*again, StartsWith("This job was cut on " + today + " already.\n\n"));
  EXPECT_EQ(ReadWholeFile(RackFile), cutBytes);
  EXPECT_EQ(Form->DoorListHistory.StepCount(), Steps + 1);
}

// No writes nothing and leaves no step; so does a plan still being made, and a write that
// fails (said, the old rack kept).
TEST_F(CutJobTest, NothingIsWrittenWithoutAYesAndACurrentPlan) {
  EXPECT_TRUE(Cut(false));
  EXPECT_EQ(ReadWholeFile(RackFile), OldRack);
  EXPECT_EQ(Form->DoorListHistory.StepCount(), Steps);

  // A changed stock makes the plan anew: the cut waits for it.
  const std::string stock = DataFolder + "Stock.txt";
  std::string text = ReadWholeFile(stock);
  const size_t kerf = text.find("Kerf=");
  ASSERT_NE(kerf, std::string::npos);
  text.replace(kerf, text.find('\r', kerf) - kerf, "Kerf=3/32");
  WriteFileAtomic(stock, text);
  EXPECT_FALSE(Cut(std::nullopt));
  EXPECT_EQ(Dialogs.Messages().back(),
            "The plan is still being made. Cut the job once it is shown.");
  EXPECT_EQ(ReadWholeFile(RackFile), OldRack);
  ASSERT_TRUE(Form->ShopListsTab->WaitForPlan());

  // The data folder itself going is another matter: its other files go with it.
  for (const TWriteFault fault : {TWriteFault::ReadOnlyFolder, TWriteFault::ReadOnlyFile,
                                  TWriteFault::FullDisk, TWriteFault::FileSizeLimit}) {
    SCOPED_TRACE(WriteFaultName(fault));
    TWriteFaultScope scope(fault, RackFile);
    EXPECT_TRUE(Cut(true));
    scope.ExpectNothingLost();
    scope.ExpectReported(Dialogs.Messages().back());
    EXPECT_EQ(Form->DoorListHistory.StepCount(), Steps);
  }
  EXPECT_TRUE(Dialogs.AllAnswersUsed());
}

// A rack changed after the cut (here by hand) is not written over by Undo unless the
// person says so.
TEST_F(CutJobTest, UndoAsksBeforeLosingALaterChangeOfTheRack) {
  ASSERT_TRUE(Cut(true));
  const std::string changed = ReadWholeFile(RackFile) + "L99\tSheet\t\t12 x 12\t1\t\t\r\n";
  WriteFileAtomic(RackFile, changed);
  Dialogs.AnswerConfirm(false);
  Form->MenuEditUndo->trigger();
  EXPECT_THAT(Dialogs.Calls().back().Text, HasSubstr("was changed after the job was cut"));
  EXPECT_EQ(ReadWholeFile(RackFile), changed);
  EXPECT_TRUE(Form->MenuEditUndo->isEnabled()); // still there to undo
  Dialogs.AnswerConfirm(true);
  Form->MenuEditUndo->trigger();
  EXPECT_EQ(ReadWholeFile(RackFile), OldRack);
  EXPECT_TRUE(Dialogs.AllAnswersUsed());
}
