#include "app/UDoorPreview.h"
#include "app/UDoorStyleEditor.h"

#include "platform/UFiles.h"
#include "store/UDoorStyleFiles.h"
#include "tests/support/FakeDialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The page over a style folder holding the three default styles.
class DoorStyleEditorPageTest : public ::testing::Test {
protected:
  void SetUp() override {
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    Root = fs::temp_directory_path() / (std::string("corvanta-page-") + info->name());
    fs::remove_all(Root);
    Styles = (Root / "Door Styles").string() + "/";
    CreateDefaultFiles(Styles, (Root / "Settings.txt").string());
    ImportDoorStyleTextFiles(Styles);
    Page = std::make_unique<TDoorStyleEditorPage>(Styles, Dialogs);
    Page->show();
  }
  void TearDown() override {
    Page.reset();
    fs::remove_all(Root);
  }
  void Choose(const char *name) {
    const int index = Page->StyleNameComboBox->findText(name);
    ASSERT_GE(index, 0) << name;
    Page->StyleNameComboBox->setCurrentIndex(index);
    emit Page->StyleNameComboBox->activated(index);
  }
  void ChooseType(const char *type) {
    Page->BasicDoorTypeComboBox->setCurrentIndex(Page->BasicDoorTypeComboBox->findText(type));
    emit Page->BasicDoorTypeComboBox->activated(Page->BasicDoorTypeComboBox->currentIndex());
  }
  QString ShownPicture() const {
    QString shown;
    for (QLabel *image : {Page->OnePieceImage, Page->ThreePieceImage, Page->FivePieceImage,
                          Page->FivePieceMitreImage})
      if (image->isVisibleTo(Page.get()))
        shown += image->objectName();
    return shown;
  }

  fs::path Root;
  std::string Styles;
  TFakeDialogs Dialogs;
  std::unique_ptr<TDoorStyleEditorPage> Page;
};

TEST_F(DoorStyleEditorPageTest, StartsWithTheFirstNameAndEverythingOpen) {
  ASSERT_EQ(Page->StyleNameComboBox->count(), 3);
  EXPECT_EQ(Page->StyleNameComboBox->currentIndex(), 0);
  EXPECT_FALSE(Page->StyleNameComboBox->isEditable());
  EXPECT_EQ(Page->BasicDoorTypeComboBox->count(), 4);
  EXPECT_EQ(Page->BasicDoorTypeComboBox->currentIndex(), -1);
  EXPECT_TRUE(Page->StileWidthEdit->text().isEmpty());
  EXPECT_TRUE(Page->RadioButtonVertical->isChecked());
  EXPECT_TRUE(Page->RadioButtonAddRails->isChecked());
  for (QGroupBox *box : Page->findChildren<QGroupBox *>())
    EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
  EXPECT_EQ(ShownPicture(), "FivePieceMitreImage");
  EXPECT_EQ(Page->OnePieceImage->size(), QSize(472, 181));
  EXPECT_EQ(Page->ModifierGroupBox->toolTip().count('\n'), 9);
  EXPECT_EQ(Page->PriceGroupBox->title(), "Door Price");
}

TEST_F(DoorStyleEditorPageTest, ChoosingAStyleShowsItsValuesAndDisablesWhatItLacks) {
  Choose("3 Piece Drawer Front");
  EXPECT_EQ(Page->BasicDoorTypeComboBox->currentText(), "3 Piece");
  EXPECT_EQ(Page->StileWidthEdit->text(), "2.25");
  EXPECT_EQ(Page->TenonLengthEdit->text(), "0");
  EXPECT_FALSE(Page->TenonLengthEdit->isEnabled());
  EXPECT_FALSE(Page->RadioButtonAddStiles->isEnabled());
  EXPECT_TRUE(Page->StileWidthEdit->isEnabled());
  EXPECT_EQ(ShownPicture(), "ThreePieceImage");

  ChooseType("5 Piece");
  EXPECT_TRUE(Page->TenonLengthEdit->isEnabled());
  EXPECT_EQ(Page->TenonLengthEdit->text(), "0");
  EXPECT_EQ(ShownPicture(), "FivePieceImage");
  EXPECT_TRUE(Page->DoorStyleSaved());
}

TEST_F(DoorStyleEditorPageTest, SaveWritesWhatTheControlsShow) {
  Choose("5 Piece Shaker");
  Page->StileWidthEdit->setText("2.5");
  QTest::mouseClick(Page->RadioButtonHorizontal, Qt::LeftButton);
  EXPECT_FALSE(Page->DoorStyleSaved());
  Page->SaveButton->click();
  const auto lines = ReadLines(DoorStyleFileName(Styles, "5 Piece Shaker"));
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[6], "StileWidth=2.5");
  EXPECT_EQ(lines[13], "GrainDirection=Horizontal");
  EXPECT_TRUE(Page->DoorStyleSaved());
}

TEST_F(DoorStyleEditorPageTest, OnlyKeypadKeysAndBackspaceCountAsChanges) {
  Choose("5 Piece Shaker");
  Page->StileWidthEdit->clear();
  Page->PanelReliefEdit->clear();
  QTest::keyClick(Page->StileWidthEdit, Qt::Key_2);
  EXPECT_TRUE(Page->DoorStyleSaved());
  QTest::keyClick(Page->PanelReliefEdit, Qt::Key_2, Qt::KeypadModifier);
  EXPECT_TRUE(Page->DoorStyleSaved());
  QTest::mouseClick(Page->RadioButtonAddStiles, Qt::LeftButton); // the style's own choice
  EXPECT_EQ(Page->StileWidthEdit->text(), "2");
  EXPECT_EQ(Page->PanelReliefEdit->text(), "2");
  EXPECT_TRUE(Page->DoorStyleSaved());
  Page->DoorStyleEditorTabExit();
  EXPECT_TRUE(Dialogs.Calls().empty());

  QTest::keyClick(Page->StileWidthEdit, Qt::Key_2, Qt::KeypadModifier);
  EXPECT_FALSE(Page->DoorStyleSaved());
  Dialogs.AnswerConfirm(false);
  Page->DoorStyleEditorTabExit();
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, "Do you wish to save: 5 Piece Shaker");
  EXPECT_TRUE(Page->DoorStyleSaved());
}

TEST_F(DoorStyleEditorPageTest, BoxesTakeOnlyNumberCharacters) {
  QTest::keyClicks(Page->WidthModifierEdit, "-1/2 a.5");
  QTest::keyClicks(Page->StileWidthEdit, "-1/2 a.5");
  QTest::keyClicks(Page->PricePerDoorEdit, "12,5");
  EXPECT_EQ(Page->WidthModifierEdit->text(), "-12.5");
  EXPECT_EQ(Page->StileWidthEdit->text(), "12.5");
  EXPECT_EQ(Page->PricePerDoorEdit->text(), "125");
  QTest::keyClick(Page->StileWidthEdit, Qt::Key_Backspace);
  EXPECT_EQ(Page->StileWidthEdit->text(), "12.");
  EXPECT_FALSE(Page->DoorStyleSaved());
}

TEST_F(DoorStyleEditorPageTest, FractionHelperFillsMeasurementBoxesWithDecimals) {
  bool helperOn = false;
  int opened = 0;
  Page->FractionsHelperOn = [&] { return helperOn; };
  Page->RunFractionHelper = [&]() -> std::optional<std::string> {
    ++opened;
    return std::string("2.25");
  };
  QTest::mouseClick(Page->StileWidthEdit, Qt::LeftButton);
  EXPECT_EQ(opened, 0);

  helperOn = true;
  QTest::mouseClick(Page->PricePerDoorEdit, Qt::LeftButton); // prices take no helper
  EXPECT_EQ(opened, 0);
  QTest::mouseClick(Page->StileWidthEdit, Qt::LeftButton);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(Page->StileWidthEdit->text(), "2.25");
  EXPECT_FALSE(Page->DoorStyleSaved());
}

TEST_F(DoorStyleEditorPageTest, FileErrorIsShownAndThePageGoesOn) {
  fs::remove_all(Root);
  Dialogs.AnswerInput("Raised Panel");
  Page->NewButton->click();
  ASSERT_EQ(Dialogs.Calls().size(), 2u);
  EXPECT_EQ(Dialogs.Calls()[1].Kind, "error");
  EXPECT_EQ(Page->StyleNameComboBox->currentIndex(), 0);
}

// Outline pixels of the pictures: black at the corner, and only the mitred door has
// its corner joint running diagonally.
TEST(DoorTypePictureTest, EachTypeIsDrawnByTheSketch) {
  std::vector<QImage> images;
  for (BasicDoorType type : {BasicDoorType::OnePiece, BasicDoorType::ThreePiece,
                             BasicDoorType::FivePiece, BasicDoorType::FivePieceMitre}) {
    const QImage image = DoorTypePicture(type).toImage();
    EXPECT_EQ(image.size(), QSize(472, 181));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(100, 90), QColor(Qt::white));
    for (const QImage &other : images)
      EXPECT_NE(image, other);
    images.push_back(image);
  }
  // Scale 18.1: stiles end at x = 40, rails at y = 40; the mitre joins (1, 1) to (40, 40).
  EXPECT_EQ(images[3].pixelColor(20, 20), QColor(Qt::black));
  EXPECT_EQ(images[2].pixelColor(20, 20), QColor(Qt::white));
}

TEST(DoorPreviewTest, KeepsTheSketchUntilTheNextOne) {
  TDoorPreview preview;
  preview.resize(200, 100);
  preview.show();
  preview.Sketch([](TCanvas &canvas) {
    canvas.SetPenColor(clBlack);
    canvas.SetBrushColor(clWhite);
    canvas.Rectangle(1, 1, 50, 50);
  });
  EXPECT_EQ(preview.grab().toImage().pixelColor(1, 1), QColor(Qt::black));

  preview.resize(300, 150); // a repaint at a new size still shows it
  preview.repaint();
  EXPECT_EQ(preview.grab().toImage().pixelColor(1, 1), QColor(Qt::black));

  preview.Sketch([](TCanvas &) {}); // a press that draws nothing keeps the old sketch
  EXPECT_EQ(preview.Image().size(), QSize(300, 150));
  EXPECT_EQ(preview.Image().pixelColor(1, 1), QColor(Qt::black));
  EXPECT_EQ(preview.Image().pixelColor(10, 10), QColor(Qt::white));
}

} // namespace
