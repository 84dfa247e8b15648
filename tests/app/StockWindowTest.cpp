#include "app/UStockWindow.h"

#include "platform/UFiles.h"
#include "tests/store/TempFolder.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/WriteFaults.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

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
