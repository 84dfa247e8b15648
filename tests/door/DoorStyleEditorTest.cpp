/*
 * Tests for the door style editor page, run against real style files in a per-test temporary
 * folder and a fake dialog object that hands out scripted answers and records each prompt and
 * message. The fixture rebuilds the default styles and starts the editor, so each test begins with
 * the first style chosen and counted as saved. Tests act as the window would: they choose names,
 * type into Edits, pick a type, click buttons and leave the tab. They then compare the style file
 * lines, the editor's public fields and the recorded dialogs. Free functions for key filtering and
 * measurement parsing are checked directly, and the last test injects write faults into a save.
 */
#include "door/UDoorStyleEditor.h"

#include "platform/UErrors.h"
#include "platform/UFiles.h"
#include "store/UDoorStyleFiles.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/WriteFaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;

// An editor over a style folder made as on the first run: the three default styles.
class DoorStyleEditorTest : public ::testing::Test {
protected:
  // Any folder left by an earlier run of the same test is removed first. The order matters: the
  // default files are written, then imported into the style folder, and only then does StartUp
  // read the names.
  void SetUp() override {
    fs::remove_all(Root);
    fs::create_directories(Root);
    CreateDefaultFiles(Styles, (Root / "Settings.txt").string());
    ImportDoorStyleTextFiles(Styles);
    Editor.StartUp();
  }
  void TearDown() override { fs::remove_all(Root); }

  // Maps a style name to its file path through DoorStyleFileName, so tests never build paths by
  // hand.
  std::string StyleFile(const std::string &name) const { return DoorStyleFileName(Styles, name); }
  Texts StyleLines(const std::string &name) const { return ReadLines(StyleFile(name)); }
  // Selects a style by name through the same combo handler the window uses, which loads its
  // values. FAIL() only returns from this helper; the calling test goes on but is marked failed.
  void Choose(const std::string &name) {
    for (std::size_t i = 0; i < Editor.StyleNames.size(); ++i)
      if (Editor.StyleNames[i] == name) {
        Editor.StyleNameComboBoxSelect(static_cast<int>(i));
        return;
      }
    FAIL() << "no style " << name;
  }
  // Every value of a five-piece style typed in.
  void FillFivePiece() {
    // The type is chosen before the values. Choosing a type zeroes the boxes of groups it lacks,
    // and 5 Piece leaves every group enabled, so the values typed after it stay.
    Editor.BasicDoorTypeComboBoxSelect("5 Piece");
    // The values are given in edit order, and the save test shows where each one lands. For
    // example, the sixth value "2.25" is StileWidth and the twelfth, "0.5", is GrooveDepth. The
    // list must hold at least StyleEditCount texts.
    const Texts values{"-0.5",  "0",    "2.5",  "3",     "0.5", "2.25", "2",
                       "0.375", "1.75", "0.25", "0.125", "0.5", "0.05", "12"};
    for (std::size_t i = 0; i < StyleEditCount; ++i)
      Editor.Edits[i] = values[i];
  }

  // The folder is named after the running test, so tests never share style files.
  static fs::path TestRoot() {
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    return fs::temp_directory_path() / (std::string("corvanta-editor-") + info->name());
  }

  // Members are initialised in declaration order. Root and Styles must exist before Editor, which
  // is built from Styles and Dialogs.
  fs::path Root = TestRoot();
  // The style folder path is passed with a trailing slash.
  std::string Styles = (Root / "Door Styles").string() + "/";
  TFakeDialogs Dialogs;
  TDoorStyleEditor Editor{Styles, Dialogs};
};

// The first name comes with its saved values, as choosing it does, so a Save at once
// writes what the user sees.
TEST_F(DoorStyleEditorTest, StartsWithTheFirstStyleAndItsSavedValues) {
  // A started editor is compared with one whose combo is loaded and whose first entry is selected
  // by hand. Every shown field must match.
  TDoorStyleEditor editor(Styles, Dialogs);
  editor.StartUp();
  EXPECT_EQ(editor.StyleNames, DoorStyleNames(Styles));
  ASSERT_EQ(editor.StyleIndex, 0);
  TDoorStyleEditor chosen(Styles, Dialogs);
  chosen.LoadUserDoorStyleCombo();
  chosen.StyleNameComboBoxSelect(0);
  // This guards against both editors matching only because both are empty.
  EXPECT_NE(chosen.BasicTypeText, "");
  EXPECT_EQ(editor.BasicTypeText, chosen.BasicTypeText);
  EXPECT_EQ(editor.Edits, chosen.Edits);
  EXPECT_EQ(editor.GroupEnabled, chosen.GroupEnabled);
  EXPECT_EQ(editor.ShownImage, chosen.ShownImage);
  EXPECT_TRUE(editor.DoorStyleSaved);
  // Start-up opens no dialog at all.
  EXPECT_TRUE(Dialogs.Calls().empty());

  // No styles at all: nothing chosen, nothing loaded.
  fs::remove_all(Styles);
  // With an emptied style folder, start-up leaves StyleIndex at -1 and every Edit empty.
  fs::create_directories(Styles);
  TDoorStyleEditor empty(Styles, Dialogs);
  empty.StartUp();
  EXPECT_EQ(empty.StyleIndex, -1);
  EXPECT_EQ(empty.Edits, (std::array<std::string, StyleEditCount>{}));
}

TEST_F(DoorStyleEditorTest, NewWritesANameOnlyStyleAndChoosesIt) {
  // The edit made before New must survive the New and must stay unsaved.
  Editor.Edit(TStyleEdit::StileWidth) = "2.25";
  Editor.DoorStyleSaved = false;
  Dialogs.AnswerInput("Shaker Deluxe");
  Editor.NewButtonClick();

  // A new style file holds only its name line. Spaces in the name are written as |SPACE| and the
  // line ends in CRLF.
  EXPECT_EQ(ReadWholeFile(StyleFile("Shaker Deluxe")), "DoorStyleName=Shaker|SPACE|Deluxe\r\n");
  EXPECT_EQ(Editor.StyleNameText(), "Shaker Deluxe");
  // There are three default styles plus the new one.
  EXPECT_EQ(Editor.StyleNames.size(), 4u);
  EXPECT_EQ(Editor.Edit(TStyleEdit::StileWidth), "2.25");
  EXPECT_FALSE(Editor.DoorStyleSaved);
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Caption, "New");
  EXPECT_EQ(Dialogs.Calls()[0].Text, "New Door Style Name:");
}

TEST_F(DoorStyleEditorTest, NewRefusesNamesItCannotUse) {
  // Each case uses a fresh editor and dialog object, so messages do not pile up. std::nullopt
  // stands for Cancel in the input box. An empty name is dropped silently, an exact duplicate is
  // reported, and '=' or '|' are refused, being the separators seen in the style lines.
  const struct {
    std::optional<std::string> Answer;
    Texts Messages;
  } cases[] = {
      {std::nullopt, {}},
      {"", {}},
      {"5 Piece Shaker", {"5 Piece Shaker is already used."}},
      {"Raised=Panel", {"The Door Style Name can not contain any of these characters: =|"}},
      {"Raised|Panel", {"The Door Style Name can not contain any of these characters: =|"}},
  };
  for (const auto &c : cases) {
    TFakeDialogs dialogs;
    TDoorStyleEditor editor(Styles, dialogs);
    editor.StartUp();
    const std::string before = ReadWholeFile(StyleFile("5 Piece Shaker"));
    dialogs.AnswerInput(c.Answer);
    editor.NewButtonClick();
    EXPECT_EQ(dialogs.Messages(), c.Messages) << c.Answer.value_or("(cancel)");
    // Style files end in ".list", and there are still only the three defaults.
    EXPECT_EQ(ListFiles(Styles, ".list").size(), 3u);
    EXPECT_EQ(ReadWholeFile(StyleFile("5 Piece Shaker")), before);
    // The first style stays chosen after a refused New.
    EXPECT_EQ(editor.StyleIndex, 0);
  }
}

TEST_F(DoorStyleEditorTest, NewWithOtherLetterCaseMakesASecondStyle) {
  // Duplicate names are compared with letter case, so a name differing only in case is accepted as
  // a fourth style.
  Dialogs.AnswerInput("5 piece shaker");
  Editor.NewButtonClick();
  EXPECT_TRUE(Dialogs.Messages().empty());
  EXPECT_EQ(ListFiles(Styles, ".list").size(), 4u);
  EXPECT_EQ(Editor.StyleNameText(), "5 piece shaker");
}

TEST_F(DoorStyleEditorTest, SaveWritesEveryValueInKeyOrder) {
  Choose("5 Piece Shaker");
  FillFivePiece();
  Editor.Edit(TStyleEdit::GrooveDepth) = ""; // not required
  Editor.GrainDirection = GrainDirection::Horizontal;
  Editor.Priority = Priority::AdditionalStiles;
  Editor.DoorStyleSaved = false;
  Editor.SaveButtonClick();

  // There are eighteen lines: BasicType with '_' for the space, the measurements in edit order,
  // GrooveDepth left empty, GrainDirection and Priority, then the two prices, and the name line
  // last.
  EXPECT_EQ(
      StyleLines("5 Piece Shaker"),
      (Texts{"BasicType=5_Piece", "WidthModifier=-0.5", "HeightModifier=0", "TopRailWidth=2.5",
             "BottomRailWidth=3", "TenonLength=0.5", "StileWidth=2.25", "AddedRailsWidth=2",
             "AddedRailsTenonLength=0.375", "AddedStilesWidth=1.75", "AddedStilesTenonLength=0.25",
             "PanelRelief=0.125", "GrooveDepth=", "GrainDirection=Horizontal",
             "Priority=AdditionalStiles", "DoorPricePerSize=0.05", "PricePerDoor=12",
             "DoorStyleName=5|SPACE|Piece|SPACE|Shaker"}));
  EXPECT_TRUE(Editor.DoorStyleSaved);
  EXPECT_TRUE(Dialogs.Calls().empty());
}

// A fraction typed in a measurement box is stored as the decimal it stands for; a text
// that is no measurement is refused by name and never reaches the file.
TEST_F(DoorStyleEditorTest, MeasurementBoxesTakeFractionsAndRefuseOtherTexts) {
  // The second argument of MeasureEditKeyPress decides whether '-' is let through. Space and '/'
  // pass either way, and a letter never does.
  for (const char key : {' ', '/'}) {
    EXPECT_TRUE(MeasureEditKeyPress(key, false)) << key;
    EXPECT_TRUE(MeasureEditKeyPress(key, true)) << key;
  }
  EXPECT_FALSE(MeasureEditKeyPress('-', false));
  EXPECT_TRUE(MeasureEditKeyPress('-', true));
  EXPECT_FALSE(MeasureEditKeyPress('x', true));

  // Worked cases: "3 1/2" gives 3 + 1/2 = 3.5, and " 2 1/4 " is trimmed to give 2.25. An empty
  // text stays empty and is left to the missing-value check. A space-only text, a zero
  // denominator, two dots or a trailing '/' give no value.
  const std::pair<const char *, std::optional<std::string>> cases[] = {
      {"3 1/2", "3.5"}, {"3/8", "0.375"}, {"12", "12"},     {"0.5", "0.5"},
      {"-1/2", "-0.5"}, {" 2 1/4 ", "2.25"}, {"", ""},      {"3 4", std::nullopt},
      {"1/0", std::nullopt}, {"1.2.3", std::nullopt}, {"3 1/2/", std::nullopt},
      {"/", std::nullopt}, {".", std::nullopt}, {"  ", std::nullopt}};
  for (const auto &[text, decimal] : cases)
    EXPECT_EQ(StyleMeasureDecimal(text), decimal) << '"' << text << '"';

  Choose("5 Piece Shaker");
  FillFivePiece();
  Editor.Edit(TStyleEdit::BottomRailWidth) = "3 1/2";
  Editor.Edit(TStyleEdit::WidthModifier) = "-1/2";
  Editor.SaveButtonClick();
  const Texts lines = StyleLines("5 Piece Shaker");
  EXPECT_EQ(lines[1], "WidthModifier=-0.5");
  EXPECT_EQ(lines[4], "BottomRailWidth=3.5");
  EXPECT_EQ(Editor.Edit(TStyleEdit::BottomRailWidth), "3.5"); // the page shows what is kept
  EXPECT_TRUE(Dialogs.Calls().empty());

  // Two bad boxes give one message naming each box, and the file keeps its bytes.
  const std::string before = ReadWholeFile(StyleFile("5 Piece Shaker"));
  Editor.Edit(TStyleEdit::BottomRailWidth) = "3 1/2/";
  Editor.Edit(TStyleEdit::AddedStilesTenonLength) = "1 2";
  Editor.SaveButtonClick();
  ASSERT_EQ(Dialogs.Messages().size(), 1u);
  const std::string message = Dialogs.Messages()[0];
  EXPECT_NE(message.find("Bottom Rail Width: \"3 1/2/\" is not a measurement."), std::string::npos);
  EXPECT_NE(message.find("Added Stiles Tenon Length: \"1 2\""), std::string::npos);
  EXPECT_NE(message.find("was not saved"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(StyleFile("5 Piece Shaker")), before);

  // Save as... refuses the same way and makes no file.
  Dialogs.AnswerInput("Odd Shaker");
  Editor.SaveAsButtonClick();
  EXPECT_FALSE(FileExists(StyleFile("Odd Shaker")));
}

TEST_F(DoorStyleEditorTest, SaveWithoutANameAsksForNew) {
  // After ClearDoorStyleEditor no name is shown, so Save sends the user to New instead of writing.
  Editor.ClearDoorStyleEditor();
  Editor.DoorStyleSaved = false;
  Editor.SaveButtonClick();
  EXPECT_EQ(Dialogs.Messages(), (Texts{"Click the New button to design a new door style."}));
  EXPECT_FALSE(Editor.DoorStyleSaved);
}

TEST_F(DoorStyleEditorTest, MissingValuesGiveOneBoxAndWriteNothing) {
  Choose("5 Piece Shaker");
  const std::string before = ReadWholeFile(StyleFile("5 Piece Shaker"));
  // PricePerDoor is emptied as well but is not reported below, so it is not a required value. The
  // three reported ones are joined with "\n" into one message.
  Editor.Edit(TStyleEdit::WidthModifier) = "";
  Editor.Edit(TStyleEdit::AddedRailsTenonLength) = "";
  Editor.Edit(TStyleEdit::PanelRelief) = "";
  Editor.Edit(TStyleEdit::PricePerDoor) = "";
  Editor.DoorStyleSaved = false;
  Editor.SaveButtonClick();

  EXPECT_EQ(Dialogs.Messages(), (Texts{"Missing Width Modifier (Enter 0 if not needed).\n"
                                       "Missing Added Rails Tenon Length (Enter 0 if not "
                                       "needed).\nMissing Panel Relief (Enter 0 if not needed)."}));
  EXPECT_EQ(ReadWholeFile(StyleFile("5 Piece Shaker")), before);
  EXPECT_TRUE(Editor.DoorStyleSaved); // the user has been told; the flag is set anyway
}

TEST_F(DoorStyleEditorTest, CompletenessCheckSkipsDisabledGroups) {
  Editor.ClearDoorStyleEditor();
  // A fully cleared page reports thirteen missing values.
  EXPECT_EQ(Editor.MissingValueMessages().size(), 13u);
  Editor.BasicDoorTypeComboBoxSelect("1 Piece"); // zeroes every frame box
  for (TStyleEdit edit : {TStyleEdit::TopRailWidth, TStyleEdit::StileWidth,
                          TStyleEdit::AddedRailsWidth, TStyleEdit::AddedStilesWidth})
    Editor.Edit(edit) = "";
  // The four frame boxes emptied after choosing 1 Piece are not reported, because their groups are
  // disabled. Only the name, both modifiers and Panel Relief remain.
  EXPECT_EQ(Editor.MissingValueMessages(),
            (Texts{"Missing Style Name.", "Missing Width Modifier (Enter 0 if not needed).",
                   "Missing Height Modifier (Enter 0 if not needed).",
                   "Missing Panel Relief (Enter 0 if not needed)."}));
}

TEST_F(DoorStyleEditorTest, SaveAsReplacesAnotherStyleWithoutAsking) {
  Choose("5 Piece Shaker");
  FillFivePiece();
  // The answer names an existing style. It is overwritten with no confirm, and the name input is
  // the only dialog.
  Dialogs.AnswerInput("3 Piece Drawer Front");
  Editor.SaveAsButtonClick();

  const Texts lines = StyleLines("3 Piece Drawer Front");
  // The copy has the full eighteen lines of the 5 Piece values, with the new name in the last
  // line.
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[0], "BasicType=5_Piece");
  EXPECT_EQ(lines[17], "DoorStyleName=3|SPACE|Piece|SPACE|Drawer|SPACE|Front");
  EXPECT_EQ(Editor.StyleNameText(), "3 Piece Drawer Front");
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Caption, "Save as..");
  EXPECT_EQ(Dialogs.Calls()[0].Text, "Save Door Style as:");
}

TEST_F(DoorStyleEditorTest, SaveAsWithNoStyleChosenIsRefused) {
  Choose("5 Piece Shaker");
  // StyleIndex is forced to -1 after a style is chosen. Save as then refuses with "Missing Style
  // Name.", makes no file and keeps the index at -1.
  Editor.StyleIndex = -1;
  Dialogs.AnswerInput("Copy of Shaker");
  Editor.SaveAsButtonClick();
  EXPECT_EQ(Dialogs.Messages(), (Texts{"Missing Style Name."}));
  EXPECT_FALSE(FileExists(StyleFile("Copy of Shaker")));
  EXPECT_EQ(Editor.StyleIndex, -1);
}

TEST_F(DoorStyleEditorTest, BasicTypeDisablesAndZeroesTheGroupsItLacks) {
  Choose("5 Piece Shaker");
  // 3 Piece keeps only the Stiles and Panels groups. Every box of the disabled groups is zeroed,
  // while StileWidth keeps its saved value.
  Editor.BasicDoorTypeComboBoxSelect("3 Piece");
  EXPECT_EQ(Editor.ShownImage, "3 Piece");
  EXPECT_FALSE(Editor.Enabled(TStyleGroup::Rails));
  EXPECT_TRUE(Editor.Enabled(TStyleGroup::Stiles));
  EXPECT_FALSE(Editor.Enabled(TStyleGroup::AddedRails));
  EXPECT_FALSE(Editor.Enabled(TStyleGroup::AddedStiles));
  EXPECT_FALSE(Editor.Enabled(TStyleGroup::Priority));
  EXPECT_TRUE(Editor.Enabled(TStyleGroup::Panels));
  for (TStyleEdit edit :
       {TStyleEdit::TopRailWidth, TStyleEdit::BottomRailWidth, TStyleEdit::TenonLength,
        TStyleEdit::AddedRailsWidth, TStyleEdit::AddedRailsTenonLength,
        TStyleEdit::AddedStilesWidth, TStyleEdit::AddedStilesTenonLength})
    EXPECT_EQ(Editor.Edit(edit), "0") << StyleEditKey(edit);
  EXPECT_EQ(Editor.Edit(TStyleEdit::StileWidth), "2.25");

  // 1 Piece disables Stiles too and zeroes StileWidth. Panel Relief is kept.
  Editor.BasicDoorTypeComboBoxSelect("1 Piece");
  EXPECT_FALSE(Editor.Enabled(TStyleGroup::Stiles));
  EXPECT_EQ(Editor.Edit(TStyleEdit::StileWidth), "0");
  EXPECT_EQ(Editor.Edit(TStyleEdit::PanelRelief), "0.125");
  EXPECT_TRUE(Editor.Enabled(TStyleGroup::Panels));

  // Going back to 5 Piece enables every group again, but the zeroed values do not come back.
  Editor.BasicDoorTypeComboBoxSelect("5 Piece");
  for (std::size_t g = 0; g < StyleGroupCount; ++g)
    EXPECT_TRUE(Editor.GroupEnabled[g]);
  EXPECT_EQ(Editor.Edit(TStyleEdit::TopRailWidth), "0");
  // Choosing a type does not clear DoorStyleSaved.
  EXPECT_TRUE(Editor.DoorStyleSaved);
}

TEST_F(DoorStyleEditorTest, ChoosingADrawerFrontShowsAndSavesNoRailTenon) {
  TEqualsSignList stored;
  // The stored drawer front file itself has TenonLength 0.5.
  LoadDoorStyle(Styles, "3 Piece Drawer Front", stored);
  ASSERT_EQ(stored.Value("TenonLength"), "0.5");

  Choose("3 Piece Drawer Front");
  EXPECT_EQ(Editor.BasicTypeText, "3 Piece");
  EXPECT_EQ(Editor.Edit(TStyleEdit::TenonLength), "0");
  EXPECT_EQ(Editor.Edit(TStyleEdit::StileWidth), "2.25");
  EXPECT_EQ(Editor.ShownImage, "3 Piece");
  Editor.SaveButtonClick();
  const Texts lines = StyleLines("3 Piece Drawer Front");
  EXPECT_EQ(lines[5], "TenonLength=0");
  EXPECT_EQ(lines[8], "AddedRailsTenonLength=0");
}

TEST_F(DoorStyleEditorTest, NameOnlyStyleLoadsEmptyAndKeepsTheRest) {
  Choose("5 Piece Shaker");
  // State set before New is what the name-only style is loaded over.
  Editor.BasicDoorTypeComboBoxSelect("3 Piece");
  Editor.GrainDirection = GrainDirection::Horizontal;
  Dialogs.AnswerInput("Blank");
  Editor.NewButtonClick();
  Choose("Blank");
  // A file with only a name gives an empty type and empty Edits. GrainDirection is not in that
  // file, so it keeps the value set before.
  EXPECT_EQ(Editor.BasicTypeText, "");
  EXPECT_EQ(Editor.Edits, (std::array<std::string, StyleEditCount>{}));
  EXPECT_EQ(Editor.GrainDirection, GrainDirection::Horizontal);
  EXPECT_FALSE(Editor.Enabled(TStyleGroup::Rails)); // no type: the groups stay as they were
  EXPECT_EQ(Editor.ShownImage, "");
}

TEST_F(DoorStyleEditorTest, LeavingAsksOnlyAfterACountedChange) {
  Choose("5 Piece Shaker");
  // Main keyboard "2", any key in "Panel Relief:", choosing a type or a checked radio.
  Editor.EditKeyDown(TStyleEdit::StileWidth, '2');
  // None of these first changes marks the page unsaved, so leaving asks nothing.
  Editor.EditKeyDown(TStyleEdit::StileWidth, 190);
  Editor.EditKeyDown(TStyleEdit::PanelRelief, KeyCodeNumpad0 + 2);
  Editor.EditKeyDown(TStyleEdit::PanelRelief, KeyCodeBackspace);
  Editor.BasicDoorTypeComboBoxSelect("5 Piece Mitre");
  Editor.RadioMouseDown(true);
  Editor.DoorStyleEditorTabExit();
  EXPECT_TRUE(Dialogs.Calls().empty());

  // The same numpad key that did not count in Panel Relief counts in Stile Width, so the box
  // matters as well as the key.
  Editor.EditKeyDown(TStyleEdit::StileWidth, KeyCodeNumpad0 + 2);
  Dialogs.AnswerConfirm(false);
  Editor.DoorStyleEditorTabExit();
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Caption, "Save?");
  EXPECT_EQ(Dialogs.Calls()[0].Text, "Do you wish to save: 5 Piece Shaker");
  // After No the page counts as saved, so a second exit asks nothing.
  Editor.DoorStyleEditorTabExit();
  EXPECT_EQ(Dialogs.Calls().size(), 1u);
}

TEST_F(DoorStyleEditorTest, AnyChangeOfABoxsTextCounts) {
  for (TStyleEdit edit :
       {TStyleEdit::StileWidth, TStyleEdit::PanelRelief, TStyleEdit::PricePerDoor}) {
    Choose("5 Piece Shaker");
    // The flag is set back to true for each box, so each EditChanged is seen on its own.
    Editor.DoorStyleSaved = true;
    Editor.EditChanged(edit);
    EXPECT_FALSE(Editor.DoorStyleSaved) << StyleEditKey(edit);
  }
}

// Yes saves the edit; No drops it, so the page shows what the file and the cut list
// use; Cancel stays on the page with the edit, still unsaved.
TEST_F(DoorStyleEditorTest, LeavingWithYesSavesNoRestoresCancelStays) {
  const std::string saved = StyleLines("5 Piece Shaker")[6];
  ASSERT_EQ(saved, "StileWidth=2.25");
  struct TCase {
    const char *Answer;
    bool Leaves;
    const char *Shown;
    const char *InFile;
    bool SavedAfter;
  } cases[] = {
      {"Cancel", false, "2.5", "StileWidth=2.25", false},
      {"No", true, "2.25", "StileWidth=2.25", true},
      {"Yes", true, "2.5", "StileWidth=2.5", true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Answer);
    // Choosing again reloads the saved values, so each case starts from the file.
    Choose("5 Piece Shaker");
    Editor.Edit(TStyleEdit::PanelRelief) = "0.5"; // a second edit of the same visit
    // FractionEdit both sets the text and counts as a change, unlike the plain assignment above.
    // No restores both boxes because the whole style is reloaded.
    Editor.FractionEdit(TStyleEdit::StileWidth, "2.5");
    const std::string answer = c.Answer;
    if (answer == "Cancel")
      Dialogs.AnswerCancel();
    else
      Dialogs.AnswerConfirm(answer == "Yes");
    const std::size_t asked = Dialogs.Calls().size();
    EXPECT_EQ(Editor.DoorStyleEditorTabExit(), c.Leaves);
    ASSERT_EQ(Dialogs.Calls().size(), asked + 1);
    // The save prompt on leaving offers Cancel, and Cancel keeps the user on the page.
    EXPECT_TRUE(Dialogs.Calls().back().OffersCancel);
    EXPECT_EQ(Editor.Edit(TStyleEdit::StileWidth), c.Shown);
    EXPECT_EQ(Editor.Edit(TStyleEdit::PanelRelief), answer == "No" ? "0.125" : "0.5");
    EXPECT_EQ(StyleLines("5 Piece Shaker")[6], c.InFile);
    EXPECT_EQ(Editor.DoorStyleSaved, c.SavedAfter);
    EXPECT_EQ(Editor.StyleNameText(), "5 Piece Shaker");
    // Left after Yes or No: nothing more to ask. Cancel asks again next time.
    if (c.Leaves) {
      EXPECT_TRUE(Editor.DoorStyleEditorTabExit());
    }
    // The count is unchanged even after the second exit in the cases that left.
    EXPECT_EQ(Dialogs.Calls().size(), asked + 1);
  }
}

TEST_F(DoorStyleEditorTest, LeavingWithNoStyleChosenKeepsTheChange) {
  // RadioMouseDown(false) marks the page changed. Clearing the page does not reset the flag, and
  // with no style chosen leaving neither asks nor saves.
  Editor.RadioMouseDown(false);
  Editor.ClearDoorStyleEditor();
  Editor.DoorStyleEditorTabExit();
  EXPECT_TRUE(Dialogs.Calls().empty());
  EXPECT_FALSE(Editor.DoorStyleSaved);
}

TEST_F(DoorStyleEditorTest, DeleteRemovesADefaultStyleUntilTheNextStart) {
  Choose("5 Piece Shaker");
  Dialogs.AnswerConfirm(true);
  // The confirm comes first, then a message saying the style was deleted.
  Editor.DeleteButtonClick();
  EXPECT_FALSE(FileExists(StyleFile("5 Piece Shaker")));
  EXPECT_EQ(Dialogs.Calls()[0].Caption, "Delete");
  EXPECT_EQ(Dialogs.Calls()[0].Text, "Delete door style 5 Piece Shaker?");
  EXPECT_EQ(Dialogs.Messages(), (Texts{"5 Piece Shaker deleted."}));
  // After the delete nothing is chosen, the list has two names and every box is cleared.
  EXPECT_EQ(Editor.StyleIndex, -1);
  EXPECT_EQ(Editor.StyleNames.size(), 2u);
  EXPECT_EQ(Editor.BasicTypeText, "");
  EXPECT_EQ(Editor.Edit(TStyleEdit::StileWidth), "");

  // The import restores a missing default style file, so a deleted default comes back at the next
  // start.
  ImportDoorStyleTextFiles(Styles); // the next start-up
  EXPECT_TRUE(FileExists(StyleFile("5 Piece Shaker")));
}

TEST_F(DoorStyleEditorTest, DeleteAsksFirstAndReportsWhatItCouldNotDo) {
  // With no style chosen there is no confirm, only the message.
  Editor.StyleIndex = -1;
  Editor.DeleteButtonClick();
  EXPECT_EQ(Dialogs.Messages(), (Texts{"Select a door style to deleted."}));

  Choose("5 Piece Shaker");
  Dialogs.AnswerConfirm(false);
  Editor.DeleteButtonClick();
  EXPECT_TRUE(FileExists(StyleFile("5 Piece Shaker")));

  fs::remove(StyleFile("5 Piece Shaker")); // gone behind the editor's back
  Dialogs.AnswerConfirm(true);
  // The file removed outside the editor makes the delete fail, and the style stays chosen.
  Editor.DeleteButtonClick();
  EXPECT_EQ(Dialogs.Messages().back(), "5 Piece Shaker was not able to be deleted.");
  EXPECT_EQ(Editor.StyleNameText(), "5 Piece Shaker");
}

// A rename moves the file, its lines kept byte for byte with the new name in the name
// line, tells what names the style elsewhere, and shows the renamed style chosen.
TEST_F(DoorStyleEditorTest, RenameMovesTheFileAndTellsWhatNamesTheStyle) {
  std::vector<std::pair<std::string, std::string>> told;
  // The callback records each rename it is told about, so the test can check there is exactly one.
  Editor.StyleRenamed = [&](const std::string &from, const std::string &to) {
    told.emplace_back(from, to);
  };
  Choose("5 Piece Shaker");
  Texts expected = StyleLines("5 Piece Shaker");
  ASSERT_EQ(expected.back(), "DoorStyleName=5|SPACE|Piece|SPACE|Shaker");
  // Only the name line may differ after the rename. Every other line must come through unchanged.
  expected.back() = "DoorStyleName=Shaker|SPACE|Wide";
  Dialogs.AnswerInput("Shaker Wide");
  Editor.RenameButtonClick();

  EXPECT_EQ(Dialogs.Calls()[0].Caption, "Rename");
  EXPECT_FALSE(FileExists(StyleFile("5 Piece Shaker")));
  EXPECT_EQ(StyleLines("Shaker Wide"), expected);
  EXPECT_EQ(told,
            (std::vector<std::pair<std::string, std::string>>{{"5 Piece Shaker", "Shaker Wide"}}));
  EXPECT_EQ(Editor.StyleNameText(), "Shaker Wide");
  EXPECT_EQ(Editor.StyleNames.size(), 3u);
  EXPECT_EQ(Editor.Edit(TStyleEdit::StileWidth), "2.25");
  EXPECT_TRUE(Dialogs.Messages().empty());
  // Remembered beside the style folder, for lists that still use the old name.
  EXPECT_EQ(ReadWholeFile((Root / "Style Renames.txt").string()),
            "5|SPACE|Piece|SPACE|Shaker=Shaker|SPACE|Wide\r\n");
}

// Every answer that cannot rename leaves the files and the name alone; another style's
// name is refused rather than replaced.
TEST_F(DoorStyleEditorTest, RenameRefusesWhatItCannotUse) {
  // Chosen false means no style is selected before the click. A Message of "" means no message is
  // expected. Renaming to the current name is dropped silently, while another style's name is
  // refused.
  const struct {
    bool Chosen;
    std::optional<std::string> Answer;
    const char *Message; // "" none
  } cases[] = {
      {false, std::nullopt, "Select a door style to rename."},
      {true, std::nullopt, ""},
      {true, "", ""},
      {true, "5 Piece Shaker", ""},
      {true, "Shaker|Wide", "The Door Style Name can not contain any of these characters: =|"},
      {true, "3 Piece Drawer Front", "3 Piece Drawer Front is already used."},
  };
  // The bytes of both files are taken once, before any case, and every case must leave them as
  // they were.
  const std::string drawerBytes = ReadWholeFile(StyleFile("3 Piece Drawer Front"));
  const std::string shakerBytes = ReadWholeFile(StyleFile("5 Piece Shaker"));
  bool told = false;
  Editor.StyleRenamed = [&](const std::string &, const std::string &) { told = true; };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Answer.value_or("(cancel)"));
    TFakeDialogs dialogs;
    TDoorStyleEditor editor(Styles, dialogs);
    // Each fresh editor shares the one callback, so a single flag shows whether any case ever told
    // of a rename.
    editor.StyleRenamed = Editor.StyleRenamed;
    editor.StartUp();
    editor.StyleIndex = -1;
    // The style is selected only for the cases that want one chosen.
    for (std::size_t i = 0; c.Chosen && i < editor.StyleNames.size(); ++i)
      if (editor.StyleNames[i] == "5 Piece Shaker")
        editor.StyleNameComboBoxSelect(static_cast<int>(i));
    if (c.Chosen)
      dialogs.AnswerInput(c.Answer);
    editor.RenameButtonClick();
    EXPECT_EQ(dialogs.Messages(), *c.Message ? Texts{c.Message} : Texts{});
    EXPECT_EQ(ReadWholeFile(StyleFile("5 Piece Shaker")), shakerBytes);
    EXPECT_EQ(ReadWholeFile(StyleFile("3 Piece Drawer Front")), drawerBytes);
    EXPECT_EQ(DoorStyleNames(Styles).size(), 3u);
    EXPECT_EQ(editor.StyleNameText(), c.Chosen ? "5 Piece Shaker" : "");
  }
  EXPECT_FALSE(told);
}

// Unsaved values are asked about first, as on leaving the page: Cancel ends the rename,
// Yes saves them and the saved style is what moves.
TEST_F(DoorStyleEditorTest, RenameAsksToSaveUnsavedValuesFirst) {
  Choose("5 Piece Shaker");
  Editor.Edit(TStyleEdit::StileWidth) = "2.5";
  Editor.EditChanged(TStyleEdit::StileWidth);
  // Cancel on the save prompt ends the rename before the name is ever asked, so only one dialog is
  // recorded.
  Dialogs.AnswerCancel();
  Editor.RenameButtonClick();
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, "Do you wish to save: 5 Piece Shaker");
  EXPECT_TRUE(FileExists(StyleFile("5 Piece Shaker")));
  EXPECT_FALSE(Editor.DoorStyleSaved);

  // Answers are queued in the order they are asked: the save prompt first, then the new name.
  Dialogs.AnswerConfirm(true);
  Dialogs.AnswerInput("Shaker Wide");
  Editor.RenameButtonClick();
  EXPECT_FALSE(FileExists(StyleFile("5 Piece Shaker")));
  // The renamed file carries the value saved by Yes.
  EXPECT_EQ(StyleLines("Shaker Wide")[6], "StileWidth=2.5");
  EXPECT_TRUE(Editor.DoorStyleSaved);
}

// When what names the style cannot follow, or the old file cannot go, the rename is
// undone: one style file under the old name, and what names it told to move back.
TEST_F(DoorStyleEditorTest, AFailedRenameIsUndone) {
  Choose("5 Piece Shaker");
  const std::string bytes = ReadWholeFile(StyleFile("5 Piece Shaker"));
  // The callback throws, so the rename cannot follow. Its error text and the "not renamed" line
  // come as one message, and the old file is put back byte for byte.
  Editor.StyleRenamed = [](const std::string &, const std::string &) {
    throw EFileError("Materials.txt could not be written: disk full");
  };
  Dialogs.AnswerInput("Shaker Wide");
  Editor.RenameButtonClick();
  EXPECT_EQ(ReadWholeFile(StyleFile("5 Piece Shaker")), bytes);
  EXPECT_FALSE(FileExists(StyleFile("Shaker Wide")));
  EXPECT_EQ(Dialogs.Messages(), (Texts{"Materials.txt could not be written: disk full\n"
                                       "5 Piece Shaker was not renamed."}));
  EXPECT_EQ(Editor.StyleNameText(), "5 Piece Shaker");

  std::vector<std::pair<std::string, std::string>> told;
  Editor.StyleRenamed = [&](const std::string &from, const std::string &to) {
    told.emplace_back(from, to);
  };
  // With the old file gone, the new file is written and the callback is told. Removing the old
  // name then fails, so the new file is removed and the callback is told the reverse rename.
  fs::remove(StyleFile("5 Piece Shaker")); // gone behind the editor's back
  Dialogs.AnswerInput("Shaker Wide");
  Editor.RenameButtonClick();
  EXPECT_FALSE(FileExists(StyleFile("Shaker Wide")));
  EXPECT_EQ(told, (std::vector<std::pair<std::string, std::string>>{
                      {"5 Piece Shaker", "Shaker Wide"}, {"Shaker Wide", "5 Piece Shaker"}}));
  EXPECT_EQ(Dialogs.Messages().back(), "5 Piece Shaker was not able to be renamed.");
  // An undone rename leaves nothing in the renames file.
  EXPECT_FALSE(FileExists((Root / "Style Renames.txt").string())); // nothing remembered
}

TEST(DoorStyleEditorKeys, FiltersAndChangeKeys) {
  // Both plain filters take digits, '.' and backspace. Only the signed one takes '-'. Neither
  // takes '/' or space, unlike the measurement boxes.
  for (const char c : std::string("0123456789.\b")) {
    EXPECT_TRUE(EditValueLimitKeyPress(c)) << c;
    EXPECT_TRUE(SignedEditValueLimitKeyPress(c)) << c;
  }
  for (const char c : std::string("/ a,+"))
    EXPECT_FALSE(SignedEditValueLimitKeyPress(c)) << c;
  EXPECT_FALSE(EditValueLimitKeyPress('-'));
  EXPECT_TRUE(SignedEditValueLimitKeyPress('-'));

  // The listed codes count as changes. The neighbouring codes 95, 106, 109 and 111 do not, which
  // pins the ends of each accepted run.
  for (const int code : {8, 96, 101, 105, 110})
    EXPECT_TRUE(IsStyleChangeKey(code)) << code;
  for (const int code : {46, 48, 50, 57, 95, 106, 109, 111, 190})
    EXPECT_FALSE(IsStyleChangeKey(code)) << code;
}

} // namespace

namespace {
// Every failed save of a style keeps the old style file, leaves no temporary file,
// throws an error naming the file and the reason (the window shows it), and the page
// still counts as changed, so leaving it asks again.
TEST_F(DoorStyleEditorTest, EveryFailedSaveKeepsTheStyleFileAndTheChange) {
  // Each fault kind is tried in turn against the same editor.
  for (const TWriteFault fault : AllWriteFaults) {
    SCOPED_TRACE(WriteFaultName(fault));
    // If a fault case left no style folder, the defaults are rebuilt and the editor restarted, so
    // the next fault starts from the same files.
    if (!fs::exists(Styles)) {
      CreateDefaultFiles(Styles, (Root / "Settings.txt").string());
      ImportDoorStyleTextFiles(Styles);
      Editor.StartUp();
    }
    Choose("5 Piece Shaker");
    FillFivePiece();
    Editor.DoorStyleSaved = false;
    // The fault applies to the 5 Piece Shaker file for the life of the scope object.
    TWriteFaultScope scope(fault, StyleFile("5 Piece Shaker"));
    try {
      Editor.SaveButtonClick();
      // This line is reached only if Save returned without throwing.
      ADD_FAILURE() << "no error";
    } catch (const EFileError &error) {
      scope.ExpectReported(error.what());
    }
    scope.ExpectNothingLost();
    // The failed save must leave the page counted as changed.
    EXPECT_FALSE(Editor.DoorStyleSaved);
  }
}
} // namespace
