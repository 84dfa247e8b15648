/*
 * Tests the door style editor page against a real style folder on disk, plus the door type
 * pictures and the preview widget. Each fixture test builds its own temporary folder named after
 * the test, fills it with CreateDefaultFiles and ImportDoorStyleTextFiles, then builds and shows
 * the page. TFakeDialogs records every dialog the page raises and answers confirms and inputs with
 * what the test queued beforehand. Tests choose combo items by setting the index and emitting
 * activated, then check control texts, enabled states, the visible picture, DoorStyleSaved and the
 * saved file's lines.
 */
#include "app/UDoorPreview.h"
#include "app/UDoorStyleEditorPage.h"

#include "platform/UFiles.h"
#include "store/UDoorStyleFiles.h"
#include "tests/support/FakeDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The page over a style folder holding the three default styles.
class DoorStyleEditorPageTest : public ::testing::Test {
protected:
  void SetUp() override {
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Naming the folder after the test keeps tests apart. remove_all clears anything a previous
    // run left behind.
    Root = fs::temp_directory_path() / (std::string("corvanta-page-") + info->name());
    fs::remove_all(Root);
    Styles = (Root / "Door Styles").string() + "/";
    CreateDefaultFiles(Styles, (Root / "Settings.txt").string());
    ImportDoorStyleTextFiles(Styles);
    // The page gets the fake dialogs, so its confirms and messages land in Dialogs instead of on
    // screen.
    Page = std::make_unique<TDoorStyleEditorPage>(Styles, Dialogs);
    Page->show();
  }
  void TearDown() override {
    // The page is destroyed before its folder is deleted.
    Page.reset();
    fs::remove_all(Root);
  }
  void Choose(const char *name) {
    const int index = Page->StyleNameComboBox->findText(name);
    ASSERT_GE(index, 0) << name;
    Page->StyleNameComboBox->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices. Emitting it
    // runs the page's handler as a real pick would.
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

TEST_F(DoorStyleEditorPageTest, StartsWithTheFirstStyleShowingItsSavedValues) {
  ASSERT_EQ(Page->StyleNameComboBox->count(), 3);
  EXPECT_EQ(Page->StyleNameComboBox->currentIndex(), 0);
  EXPECT_FALSE(Page->StyleNameComboBox->isEditable());
  EXPECT_EQ(Page->BasicDoorTypeComboBox->count(), 4);
  // What choosing the first name shows, before anything was chosen.
  TDoorStyleEditor chosen(Styles, Dialogs);
  chosen.LoadUserDoorStyleCombo();
  chosen.StyleNameComboBoxSelect(0);
  EXPECT_EQ(Page->BasicDoorTypeComboBox->currentText().toStdString(), chosen.BasicTypeText);
  EXPECT_EQ(Page->StileWidthEdit->text().toStdString(), chosen.Edit(TStyleEdit::StileWidth));
  EXPECT_FALSE(Page->StileWidthEdit->text().isEmpty());
  EXPECT_EQ(Page->PricePerDoorEdit->text().toStdString(), chosen.Edit(TStyleEdit::PricePerDoor));
  EXPECT_EQ(ShownPicture().isEmpty(), false);
  EXPECT_TRUE(Page->DoorStyleSaved());
  EXPECT_EQ(Page->OnePieceImage->size(), QSize(472, 181));
  // Nine line breaks mean the tooltip has ten lines.
  EXPECT_EQ(Page->ModifierGroupBox->toolTip().count('\n'), 9);
  EXPECT_EQ(Page->PriceGroupBox->title(), "Door Price");
  // Starting the page must raise no dialog at all.
  EXPECT_TRUE(Dialogs.Calls().empty());
}

TEST_F(DoorStyleEditorPageTest, ChoosingAStyleShowsItsValuesAndDisablesWhatItLacks) {
  Choose("3 Piece Drawer Front");
  EXPECT_EQ(Page->BasicDoorTypeComboBox->currentText(), "3 Piece");
  EXPECT_EQ(Page->StileWidthEdit->text(), "2.25");
  // The 3 Piece style has no tenons, so the tenon box shows "0" and is disabled, along with the
  // add-stiles radio.
  EXPECT_EQ(Page->TenonLengthEdit->text(), "0");
  EXPECT_FALSE(Page->TenonLengthEdit->isEnabled());
  EXPECT_FALSE(Page->RadioButtonAddStiles->isEnabled());
  EXPECT_TRUE(Page->StileWidthEdit->isEnabled());
  EXPECT_EQ(ShownPicture(), "ThreePieceImage");

  // Switching the type to 5 Piece enables the tenon box and shows its picture, while the page
  // still counts as saved.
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
  // The file has 18 lines. Index 6 holds StileWidth and index 13 holds GrainDirection.
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[6], "StileWidth=2.5");
  EXPECT_EQ(lines[13], "GrainDirection=Horizontal");
  EXPECT_TRUE(Page->DoorStyleSaved());
}

// A value changed on the main keyboard, the keypad, by a paste or in "Panel Relief:"
// counts, and leaving asks to save; keys that change no text, a checked radio and
// texts the page sets itself do not.
TEST_F(DoorStyleEditorPageTest, EveryChangeOfAValueCountsAndLeavingAsks) {
  // The five changes are: a main-keyboard digit, a period, a keypad digit, deleting everything,
  // and pasting over a selection.
  const std::function<void(QLineEdit *)> changes[] = {
      [](QLineEdit *box) { QTest::keyClick(box, Qt::Key_2); },
      [](QLineEdit *box) { QTest::keyClick(box, Qt::Key_Period); },
      [](QLineEdit *box) { QTest::keyClick(box, Qt::Key_2, Qt::KeypadModifier); },
      [](QLineEdit *box) {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
      },
      [](QLineEdit *box) {
        QApplication::clipboard()->setText("3.5");
        box->selectAll();
        box->paste();
      },
  };
  int asked = 0;
  for (QLineEdit *box : {Page->StileWidthEdit, Page->PanelReliefEdit, Page->PricePerDoorEdit})
    for (const auto &change : changes) {
      SCOPED_TRACE(box->objectName().toStdString());
      Choose("5 Piece Shaker");
      ASSERT_TRUE(Page->DoorStyleSaved());
      box->setFocus();
      // The cursor moves to the end without selecting, so each keystroke appends to the text.
      box->end(false);
      change(box);
      EXPECT_FALSE(Page->DoorStyleSaved());
      // The queued No answers the save question asked on leaving. After it the page counts as
      // saved again, and each of the 3x5 changes adds exactly one call.
      Dialogs.AnswerConfirm(false);
      Page->DoorStyleEditorTabExit();
      ASSERT_EQ(Dialogs.Calls().size(), static_cast<size_t>(++asked));
      EXPECT_EQ(Dialogs.Calls().back().Text, "Do you wish to save: 5 Piece Shaker");
      EXPECT_TRUE(Page->DoorStyleSaved());
    }

  Choose("5 Piece Shaker");
  QTest::keyClick(Page->StileWidthEdit, Qt::Key_Left);
  // The letter is refused, and the Left key moves the cursor without changing the text.
  QTest::keyClick(Page->StileWidthEdit, 'a'); // refused: no change
  QRadioButton *checked = Page->RadioButtonAddRails->isChecked() ? Page->RadioButtonAddRails
                                                                 : Page->RadioButtonAddStiles;
  QTest::mouseClick(checked, Qt::LeftButton); // already checked: no change
  Page->StileWidthEdit->setText("9");         // the page's own setting
  EXPECT_TRUE(Page->DoorStyleSaved());
  Page->DoorStyleEditorTabExit();
  // None of these non-changes raised a new question.
  EXPECT_EQ(Dialogs.Calls().size(), static_cast<size_t>(asked));
}

// A main-keyboard change reaches the style file when the user answers Yes on leaving.
TEST_F(DoorStyleEditorPageTest, ATypedValueIsSavedWhenLeavingWithYes) {
  Choose("5 Piece Shaker");
  Page->StileWidthEdit->selectAll();
  QTest::keyClicks(Page->StileWidthEdit, "3.5");
  Dialogs.AnswerConfirm(true);
  Page->DoorStyleEditorTabExit();
  EXPECT_EQ(ReadLines(DoorStyleFileName(Styles, "5 Piece Shaker"))[6], "StileWidth=3.5");
  EXPECT_TRUE(Page->DoorStyleSaved());
}

TEST_F(DoorStyleEditorPageTest, BoxesTakeOnlyNumberCharacters) {
  for (QLineEdit *box : {Page->WidthModifierEdit, Page->StileWidthEdit, Page->PricePerDoorEdit})
    box->clear(); // they start on the first style's values
  // Measurement boxes keep the blank and slash of a fraction; prices take no fraction.
  QTest::keyClicks(Page->WidthModifierEdit, "-1/2 a.5");
  QTest::keyClicks(Page->StileWidthEdit, "-1/2 a.5");
  QTest::keyClicks(Page->PricePerDoorEdit, "12,5 1/2");
  // Letters and commas are dropped. The minus sign survives only in the modifier box, and the
  // price box also drops the blank and the slash, so "12,5 1/2" becomes "12512".
  EXPECT_EQ(Page->WidthModifierEdit->text(), "-1/2 .5");
  EXPECT_EQ(Page->StileWidthEdit->text(), "1/2 .5");
  EXPECT_EQ(Page->PricePerDoorEdit->text(), "12512");
  QTest::keyClick(Page->StileWidthEdit, Qt::Key_Backspace);
  EXPECT_EQ(Page->StileWidthEdit->text(), "1/2 .");
  // Typed characters count as an unsaved change.
  EXPECT_FALSE(Page->DoorStyleSaved());
}

// With the fraction helper off, a mixed number typed in a box is saved as its decimal,
// never as the digits left once its blank and slash are dropped.
TEST_F(DoorStyleEditorPageTest, ATypedMixedNumberIsSavedAsItsDecimal) {
  Choose("5 Piece Shaker");
  Page->BottomRailWidthEdit->clear();
  QTest::keyClicks(Page->BottomRailWidthEdit, "3 1/2");
  EXPECT_EQ(Page->BottomRailWidthEdit->text(), "3 1/2");
  QTest::mouseClick(Page->SaveButton, Qt::LeftButton);
  // Line index 4 holds BottomRailWidth: 3 1/2 is saved as 3.5, and the box is rewritten to match.
  EXPECT_EQ(ReadLines(DoorStyleFileName(Styles, "5 Piece Shaker"))[4], "BottomRailWidth=3.5");
  EXPECT_EQ(Page->BottomRailWidthEdit->text(), "3.5");

  const std::string before = ReadWholeFile(DoorStyleFileName(Styles, "5 Piece Shaker"));
  // Appending "/" gives "3.5/". Saving it must raise a message starting with the quoted text and
  // leave the file byte for byte unchanged.
  QTest::keyClicks(Page->BottomRailWidthEdit, "/");
  QTest::mouseClick(Page->SaveButton, Qt::LeftButton);
  ASSERT_FALSE(Dialogs.Messages().empty());
  EXPECT_EQ(Dialogs.Messages().back().rfind("Bottom Rail Width: \"3.5/\" is not a measurement.", 0), 0u);
  EXPECT_EQ(ReadWholeFile(DoorStyleFileName(Styles, "5 Piece Shaker")), before);
}

TEST_F(DoorStyleEditorPageTest, FractionHelperFillsMeasurementBoxesWithDecimals) {
  bool helperOn = false;
  int opened = 0;
  // Both helper hooks are replaced. The helper always answers "2.25" and records what it was
  // opened on.
  Page->FractionsHelperOn = [&] { return helperOn; };
  std::string openedOn;
  Page->RunFractionHelper = [&](const std::string &current) -> std::optional<std::string> {
    ++opened;
    openedOn = current;
    return std::string("2.25");
  };
  // With the helper off, clicking a measurement box opens nothing.
  QTest::mouseClick(Page->StileWidthEdit, Qt::LeftButton);
  EXPECT_EQ(opened, 0);

  helperOn = true;
  QTest::mouseClick(Page->PricePerDoorEdit, Qt::LeftButton); // prices take no helper
  EXPECT_EQ(opened, 0);
  Page->StileWidthEdit->setText("1.75");
  QTest::mouseClick(Page->StileWidthEdit, Qt::LeftButton);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(openedOn, "1.75"); // the helper shows what the box holds
  EXPECT_EQ(Page->StileWidthEdit->text(), "2.25");
  EXPECT_FALSE(Page->DoorStyleSaved());
}

TEST_F(DoorStyleEditorPageTest, FileErrorIsShownAndThePageGoesOn) {
  // Deleting the folder makes creating the new style fail on disk. The first call is the name
  // prompt and the second the error, after which the combo stays on its first entry.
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
    // Each picture must differ from every one drawn before it, so all four types are distinct.
    for (const QImage &other : images)
      EXPECT_NE(image, other);
    images.push_back(image);
  }
  // Scale 18.1: stiles end at x = 40, rails at y = 40; the mitre joins (1, 1) to (40, 40).
  EXPECT_EQ(images[3].pixelColor(20, 20), QColor(Qt::black));
  // Without a mitre, (20, 20) lies inside the stile and stays white.
  EXPECT_EQ(images[2].pixelColor(20, 20), QColor(Qt::white));
}

TEST(DoorPreviewTest, KeepsTheSketchUntilTheNextOne) {
  TDoorPreview preview;
  preview.resize(200, 100);
  preview.show();
  // Sketch takes a drawing function that is run on a TCanvas.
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
  // After a sketch that draws nothing, the kept image has the widget's new 300x150 size and the
  // old content. The rectangle's white fill is at (10, 10).
  EXPECT_EQ(preview.Image().size(), QSize(300, 150));
  EXPECT_EQ(preview.Image().pixelColor(1, 1), QColor(Qt::black));
  EXPECT_EQ(preview.Image().pixelColor(10, 10), QColor(Qt::white));
}

} // namespace
