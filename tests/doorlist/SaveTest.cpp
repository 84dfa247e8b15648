/*
 * Tests of TSave, the controller that asks before New, Open, Save As and Close, wired to a
 * door-list grid through fake dialogs. Each test gets its own temporary folder; answers are queued
 * on TFakeDialogs before the call that uses them, and Calls() and Messages() record what was
 * shown. The OnSave, OnOpen and OnNew callbacks connect TSave to the grid file functions, so the
 * grid's cells are what lands on disk. Failed writes run once for each TWriteFault.
 */
#include "doorlist/UDoorListFile.h"
#include "doorlist/UDoorListGrid.h"
#include "doorlist/USave.h"
#include "platform/UFiles.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/WriteFaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Expected prompts, in the kind|caption|text form that CallTexts builds, compared with recorded
// calls.
const std::string AskSaveText = "confirm|Save?|Do you wish to save?";
const std::string OverwriteText = "confirm|Save?|File already exists. Do you wish to overwrite it?";

// Flattens each recorded dialog call into one string, so a whole prompt compares in one check.
std::vector<std::string> CallTexts(const TFakeDialogs &dialogs) {
  std::vector<std::string> texts;
  for (const auto &call : dialogs.Calls())
    texts.push_back(call.Kind + "|" + call.Caption + "|" + call.Text);
  return texts;
}

// The document wired to a door list the way the main window wires it.
class SaveTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Named after the process and the test, flat: another user's run, or one beside this
    // one, never shares it, and nothing of it is left behind.
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Parameterized test names carry a '/' followed by the fault name, which would otherwise make
    // a subfolder.
    std::replace(test.begin(), test.end(), '/', '-');
    Folder = fs::temp_directory_path() /
             ("corvanta-save-" + std::to_string(::getpid()) + "-" + test);
    // Clears anything left under the same process and test name before the test starts.
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    BuildDoorGrid(Grid);
    Save.SetInitialDir(Folder.string());
    Save.SetDefaultExt(".doorlist");
    Save.SetFilter("Door List|*.doorlist");
    Save.SetAppTitle("Corvanta");
    // Titles keeps every title TSave reports, so tests can check the last one the window would
    // show.
    Save.OnTitleChange = [this](TSave &sender) { Titles.push_back(sender.Title()); };
    Save.OnSave = [this](TSave &sender) { SaveDoorListFile(Grid, sender.FileName()); };
    // Load errors are reported through the same fake dialogs, so they appear in Messages().
    Save.OnOpen = [this](TSave &sender) { LoadDoorList(Grid, sender.FileName(), Dialogs); };
    Save.OnNew = [this](TSave &) { ClearDoorList(Grid); };
  }
  void TearDown() override {
    std::error_code ec;
    // Owner permissions are given back first so a folder made read-only can still be removed; the
    // error_code overloads keep cleanup from throwing.
    fs::permissions(Folder, fs::perms::owner_all, ec);
    fs::remove_all(Folder, ec);
  }
  std::string Path(const std::string &name) const { return (Folder / name).string(); }

  // A file holding a list whose first width is width.
  void WriteList(const std::string &name, const std::string &width) {
    // A separate grid leaves the document's own Grid untouched; cell (1,1) is the first line's
    // first width.
    TStringGrid grid;
    BuildDoorGrid(grid);
    grid.SetCell(1, 1, width);
    SaveDoorListFile(grid, Path(name));
  }
  // Reads the file back into a fresh grid, so checks see what is on disk, not what Grid holds.
  std::string FirstWidthIn(const std::string &name) {
    TStringGrid grid;
    BuildDoorGrid(grid);
    LoadDoorListFile(grid, Path(name));
    return grid.Cell(1, 1);
  }
  // One edit of the list, as the window reports it.
  void Edit(const std::string &width) {
    Grid.SetCell(1, 1, width);
    // MarkModified is what makes Saved() false and adds the '*' to the title.
    Save.MarkModified();
  }
  // Opens an existing file with nothing unsaved.
  void OpenFile(const std::string &name) {
    // With nothing unsaved, no question is asked, so only this open answer is used.
    Dialogs.AnswerOpen(Path(name));
    Save.OpenDocument();
  }

  fs::path Folder;
  TStringGrid Grid;
  TFakeDialogs Dialogs;
  // Declared after Dialogs, which members build first, so TSave is handed a dialog object that
  // already exists.
  TSave Save{Dialogs};
  std::vector<std::string> Titles;
};

} // namespace

// With the default extension ".doorlist" it is dropped in any case, as in "Bath.DOORLIST" giving
// "Bath"; another extension stays ("notes.xml"); a dot in the folder name does not count
// ("/a.b/list" gives "list").
TEST_F(SaveTest, TitleShowsTheFileAndTheModifiedMark) {
  EXPECT_EQ(Save.Title(), "Corvanta");
  EXPECT_TRUE(Save.Saved());
  Edit("1");
  EXPECT_EQ(Save.Title(), "Corvanta*");

  TSave bare(Dialogs); // no callbacks set: each is skipped
  bare.SetDefaultExt(".doorlist");
  bare.SetAppTitle("Corvanta");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/some/folder/Kitchen.doorlist", "Corvanta- Kitchen"},
      {"Bath.DOORLIST", "Corvanta- Bath"},
      {"/some/folder/notes.xml", "Corvanta- notes.xml"},
      {"/a.b/list", "Corvanta- list"},
  };
  for (const auto &[file, title] : cases) {
    bare.ReadDocument(file);
    EXPECT_EQ(bare.Title(), title);
    bare.MarkModified();
    EXPECT_EQ(bare.Title(), title + "*");
  }
  // Reading a document and marking it modified never show a dialog.
  EXPECT_TRUE(Dialogs.Calls().empty());
}

TEST_F(SaveTest, NewProgramClosesWithoutAsking) {
  Save.CloseDocument();
  EXPECT_TRUE(Dialogs.Calls().empty());
}

TEST_F(SaveTest, NewWithUnsavedChangesAnsweredNoBlanksTheList) {
  WriteList("Kitchen.doorlist", "10");
  OpenFile("Kitchen.doorlist");
  Edit("12");
  // No drops the edit: the grid is blanked and the file on disk still holds 10.
  Dialogs.AnswerConfirm(false);
  Save.NewDocument();
  EXPECT_EQ(CallTexts(Dialogs).back(), AskSaveText);
  EXPECT_EQ(Grid.Cell(1, 1), "");
  EXPECT_EQ(Save.Title(), "Corvanta");
  EXPECT_EQ(Titles.back(), "Corvanta");
  EXPECT_EQ(Save.FileName(), "");
  EXPECT_TRUE(Save.Saved());
  EXPECT_EQ(FirstWidthIn("Kitchen.doorlist"), "10");
}

// The edited list has no file name, so Yes leads to a save dialog before the open dialog: three
// calls in that order.
TEST_F(SaveTest, OpenWithUnsavedChangesSavesUnderANewNameFirst) {
  WriteList("Other.doorlist", "30");
  Edit("12");
  Dialogs.AnswerConfirm(true);
  Dialogs.AnswerSave(Path("New.doorlist"));
  Dialogs.AnswerOpen(Path("Other.doorlist"));
  Save.OpenDocument();

  const auto calls = Dialogs.Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(CallTexts(Dialogs)[0], AskSaveText);
  // Both file dialogs carry the folder, filter and extension set in SetUp.
  for (const auto &call : {calls[1], calls[2]}) {
    EXPECT_EQ(call.FileOptions.InitialDir, Folder.string());
    EXPECT_EQ(call.FileOptions.Filter, "Door List|*.doorlist");
    EXPECT_EQ(call.FileOptions.DefaultExt, ".doorlist");
  }
  EXPECT_EQ(calls[1].Kind, "save");
  EXPECT_EQ(calls[2].Kind, "open");
  EXPECT_EQ(FirstWidthIn("New.doorlist"), "12");
  EXPECT_EQ(Grid.Cell(1, 1), "30");
  EXPECT_EQ(Save.FileName(), Path("Other.doorlist"));
  EXPECT_EQ(Save.Title(), "Corvanta- Other");
  EXPECT_TRUE(Save.Saved());
}

TEST_F(SaveTest, CancelledOpenKeepsTheListAndItsTitle) {
  WriteList("Kitchen.doorlist", "10");
  OpenFile("Kitchen.doorlist");
  Edit("12");
  Dialogs.AnswerConfirm(false);
  // After No, cancelling the open dialog leaves the edit in place and still unsaved.
  Dialogs.AnswerOpen(std::nullopt);
  Save.OpenDocument();
  EXPECT_EQ(Grid.Cell(1, 1), "12");
  EXPECT_EQ(Save.Title(), "Corvanta- Kitchen*");
  EXPECT_FALSE(Save.Saved());
}

// Cancel on "Do you wish to save?" calls the whole flow off: New, Open and closing leave
// the list, its file name and its unsaved mark as they were, and write nothing.
TEST_F(SaveTest, CancelOnTheSaveQuestionLeavesTheListAsItIs) {
  WriteList("Kitchen.doorlist", "10");
  WriteList("Other.doorlist", "30");
  OpenFile("Kitchen.doorlist");
  Edit("12");
  // New and Open return nothing, so they are wrapped to return true; only Close's answer is
  // checked.
  const std::pair<const char *, std::function<bool()>> flows[] = {
      {"New",
       [&] {
         Save.NewDocument();
         return true;
       }},
      {"Open",
       [&] {
         Save.OpenDocument();
         return true;
       }},
      {"Close", [&] { return Save.CloseDocument(); }},
  };
  for (const auto &[name, flow] : flows) {
    SCOPED_TRACE(name);
    const size_t before = Dialogs.Calls().size();
    // One Cancel is queued for each flow, and each must use exactly that one answer.
    Dialogs.AnswerCancel();
    const bool closes = flow();
    if (std::string(name) == "Close") {
      EXPECT_FALSE(closes) << "the window must stay open";
    }
    ASSERT_EQ(Dialogs.Calls().size(), before + 1) << "nothing is asked after Cancel";
    EXPECT_EQ(CallTexts(Dialogs).back(), AskSaveText);
    EXPECT_TRUE(Dialogs.Calls().back().OffersCancel);
    EXPECT_EQ(Grid.Cell(1, 1), "12");
    EXPECT_EQ(Save.FileName(), Path("Kitchen.doorlist"));
    EXPECT_EQ(Save.Title(), "Corvanta- Kitchen*");
    EXPECT_FALSE(Save.Saved());
    EXPECT_EQ(FirstWidthIn("Kitchen.doorlist"), "10");
  }
  // No and Yes still close.
  Dialogs.AnswerConfirm(false);
  // The list is still unsaved after the loop, so Close asks again; No closes without writing.
  EXPECT_TRUE(Save.CloseDocument());
  Dialogs.AnswerConfirm(true);
  EXPECT_TRUE(Save.CloseDocument());
  EXPECT_EQ(FirstWidthIn("Kitchen.doorlist"), "12");
}

TEST_F(SaveTest, SaveAsOntoAnExistingFileAnsweredNoWritesNothing) {
  WriteList("Kitchen.doorlist", "10");
  WriteList("Bath.doorlist", "20");
  OpenFile("Kitchen.doorlist");
  Edit("12");
  Dialogs.AnswerSave(Path("Bath.doorlist"));
  // Bath already exists, so the overwrite question follows the save dialog; No keeps Bath at 20
  // and the name at Kitchen.
  Dialogs.AnswerConfirm(false);
  Save.SaveDocumentAs();
  EXPECT_EQ(CallTexts(Dialogs).back(), OverwriteText);
  EXPECT_EQ(FirstWidthIn("Bath.doorlist"), "20");
  EXPECT_EQ(Save.FileName(), Path("Kitchen.doorlist"));

  Dialogs.AnswerSave(Path("Bath.doorlist"));
  Dialogs.AnswerConfirm(true);
  Save.SaveDocumentAs();
  EXPECT_EQ(FirstWidthIn("Bath.doorlist"), "12");
  EXPECT_EQ(Save.Title(), "Corvanta- Bath");
}

TEST_F(SaveTest, CloseWithChangesSavesOnlyWhenAskedTo) {
  WriteList("Kitchen.doorlist", "10");
  OpenFile("Kitchen.doorlist");
  Edit("12");
  Dialogs.AnswerConfirm(false);
  Save.CloseDocument();
  EXPECT_EQ(FirstWidthIn("Kitchen.doorlist"), "10");

  Dialogs.AnswerConfirm(true);
  Save.CloseDocument();
  EXPECT_EQ(FirstWidthIn("Kitchen.doorlist"), "12");
  EXPECT_TRUE(Save.Saved());

  // Never saved, and the save dialog cancelled: nothing is written, nothing is said.
  Save.NewDocument();
  Edit("14");
  Dialogs.AnswerConfirm(true);
  Dialogs.AnswerSave(std::nullopt);
  Save.CloseDocument();
  EXPECT_TRUE(Dialogs.Messages().empty());
  EXPECT_EQ(ListFiles(Folder.string(), ""), std::vector<std::string>{"Kitchen.doorlist"});
}

// A write that fails (a read-only folder or file, a full disk, the file-size limit, a
// folder that has vanished) keeps the old file and leaves no temporary file, says so
// naming the file, and leaves the list marked modified; a New that was to save first
// stops, and the window stays open.
class FailedWriteTest : public SaveTest, public ::testing::WithParamInterface<TWriteFault> {};

TEST_P(FailedWriteTest, KeepsTheOldFileAndTheModifiedMark) {
  WriteList("Kitchen.doorlist", "10");
  OpenFile("Kitchen.doorlist");
  Edit("12");

  // The fault is held on Kitchen's path for the rest of the test.
  TWriteFaultScope fault(GetParam(), Path("Kitchen.doorlist"));
  Save.SaveDocument();
  Dialogs.AnswerConfirm(true);
  Save.NewDocument();
  // Closing after a failed save keeps the window open on the unsaved list.
  Dialogs.AnswerConfirm(true);
  const bool closes = Save.CloseDocument();
  fault.ExpectNothingLost();

  // One message per failed write: the save, the save before New, and the save before Close.
  ASSERT_EQ(Dialogs.Messages().size(), 3u);
  EXPECT_FALSE(closes);
  fault.ExpectReported(Dialogs.Messages()[0]);
  EXPECT_FALSE(Save.Saved());
  EXPECT_EQ(Save.Title(), "Corvanta- Kitchen*");
  EXPECT_EQ(Grid.Cell(1, 1), "12");
}

// A failure names the fault, not its bytes.
static void PrintTo(TWriteFault fault, std::ostream *out) { *out << WriteFaultName(fault); }

// Each instance is named after its fault instead of an index.
INSTANTIATE_TEST_SUITE_P(DoorList, FailedWriteTest, ::testing::ValuesIn(AllWriteFaults),
                         [](const auto &info) { return WriteFaultName(info.param); });

// The file cannot be read: the open reports it by name, blanks the grid and keeps no file name, so
// a later Save has to ask for one instead of writing over Broken.
TEST_F(SaveTest, MalformedFileLeavesNoNameSoSaveAsksForOne) {
  const std::string broken =
      ReadWholeFile(std::string(CORVANTA_TEST_DATA) + "/doorlist/truncated.doorlist");
  WriteFileAtomic(Path("Broken.doorlist"), broken);
  Edit("12");
  Dialogs.AnswerConfirm(false);
  OpenFile("Broken.doorlist");

  ASSERT_EQ(Dialogs.Messages().size(), 1u);
  EXPECT_NE(Dialogs.Messages()[0].find("Broken.doorlist"), std::string::npos);
  EXPECT_EQ(Grid.Cell(1, 1), "");
  EXPECT_EQ(Save.FileName(), "");
  EXPECT_EQ(Save.Title(), "Corvanta");

  Dialogs.AnswerSave(std::nullopt);
  Save.SaveDocument();
  EXPECT_EQ(Dialogs.Calls().back().Kind, "save");
  // The cancelled save dialog leaves the broken file as it was, byte for byte.
  EXPECT_EQ(ReadWholeFile(Path("Broken.doorlist")), broken);
}

// The filter is built from the extension alone, ".csv|*.csv"; the overwrite question comes only
// when the chosen file exists.
TEST_F(SaveTest, AskSaveFileNameOffersTheOneExtension) {
  WriteFileAtomic(Path("Door List.csv"), "x");
  struct TCase {
    std::optional<std::string> Chosen;
    std::vector<bool> Answers;
    std::string Result;
  };
  // A cancelled dialog gives ""; a new file gives its path unasked; an existing file gives "" on
  // No and its path on Yes.
  const std::vector<TCase> cases = {
      {std::nullopt, {}, ""},
      {Path("New.csv"), {}, Path("New.csv")},
      {Path("Door List.csv"), {false}, ""},
      {Path("Door List.csv"), {true}, Path("Door List.csv")},
  };
  for (const auto &c : cases) {
    TFakeDialogs dialogs;
    dialogs.AnswerSave(c.Chosen);
    for (const bool answer : c.Answers)
      dialogs.AnswerConfirm(answer);
    EXPECT_EQ(AskSaveFileName(dialogs, ".csv", Folder.string(), "Door List"), c.Result);
    const auto &options = dialogs.Calls().front().FileOptions;
    EXPECT_EQ(options.Filter, ".csv|*.csv");
    EXPECT_EQ(options.DefaultExt, ".csv");
    EXPECT_EQ(options.FileName, "Door List");
    EXPECT_EQ(options.InitialDir, Folder.string());
    if (!c.Answers.empty()) {
      EXPECT_EQ(CallTexts(dialogs).back(), OverwriteText);
    }
    // Fails a case that should have asked a question but did not.
    EXPECT_TRUE(dialogs.AllAnswersUsed());
  }
}
