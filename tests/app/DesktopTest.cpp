// The main window as a desktop program: a door list named on the command line, Undo
// and Redo with the modified mark, the recent door lists.
#include "app/UCommandLine.h"
#include "app/UDoorPreview.h"
#include "app/UFractionForm.h"
#include "app/UQtGrid.h"
#include "app/UQtPrintJob.h"
#include "app/Unit1.h"
#include "doorlist/URecentDoorLists.h"
#include "doorlist/USave.h"
#include "platform/UFiles.h"
#include "store/UNameValueList.h"
#include "tests/support/FakeDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

const std::string FineDoorList = std::string(CORVANTA_TEST_DATA) + "/cli/fine.doorlist";

class TDesktopForm : public TForm1 {
public:
  using TForm1::TForm1;
  int TermsShown = 0;
  std::function<std::optional<TFractionHelperResult>()> FractionHelper;

  bool AskTermsAccepted() override {
    ++TermsShown;
    return true;
  }
  std::optional<TFractionHelperResult> RunFractionHelper(const std::string &) override {
    if (!FractionHelper) {
      ADD_FAILURE() << "fraction helper not expected";
      return std::nullopt;
    }
    return FractionHelper();
  }
  void ShowErrorList(int, int, const std::string &text) override {
    ADD_FAILURE() << "error list: " << text;
  }
};

std::string Title(const QWidget &window) { return window.windowTitle().toStdString(); }

class DesktopTest : public ::testing::Test {
protected:
  void SetUp() override {
    QApplication::setQuitOnLastWindowClosed(false);
    ASSERT_TRUE(Temp.isValid());
    DataFolder = Temp.path().toStdString() + "/data/";
  }

  std::unique_ptr<TDesktopForm> Start(const std::string &startDocument = "") {
    auto form = std::make_unique<TDesktopForm>(DataFolder, Dialogs);
    form->StartDocument = startDocument;
    form->show();
    form->FormActivate();
    return form;
  }

  std::string TempPath(const std::string &name) const {
    return Temp.path().toStdString() + "/" + name;
  }

  static void ClickCell(TStringGridView &view, int col, int row) {
    const QModelIndex index = view.IndexOfCell(col, row);
    view.scrollTo(index);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
    QCoreApplication::processEvents();
  }

  // Types text into a cell and presses Return, as the user does.
  static void TypeInto(TDesktopForm &form, int col, int row, const char *text) {
    form.DoorListGridView->ClickOnCodeMove = false;
    form.DoorListGrid.SetRow(row);
    form.DoorListGrid.SetCol(col);
    form.DoorListGridView->ClickOnCodeMove = true;
    form.DoorListGridView->setFocus();
    QCoreApplication::processEvents();
    for (const char *c = text; *c != '\0'; ++c)
      QTest::keyClick(QApplication::focusWidget(), *c);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
  }

  static std::vector<std::string> RecentCaptions(TForm1 &form) {
    form.RefreshRecentMenu();
    std::vector<std::string> captions;
    for (QAction *action : form.MenuFileRecent->actions())
      captions.push_back(action->text().toStdString());
    return captions;
  }

  QTemporaryDir Temp;
  std::string DataFolder;
  TFakeDialogs Dialogs;
};

TEST(CommandLineTest, OneDoorListAtMostTakenFromTheCurrentFolder) {
  const QString here = QDir::currentPath();
  struct TCase {
    QStringList Arguments;
    QString File;
    bool Fails;
  } cases[] = {
      {{"corvanta"}, "", false},
      {{"corvanta", "Kitchen.doorlist"}, here + "/Kitchen.doorlist", false},
      {{"corvanta", "/jobs/Bath.doorlist"}, "/jobs/Bath.doorlist", false},
      {{"corvanta", "--", "-odd.doorlist"}, here + "/-odd.doorlist", false},
      {{"corvanta", "a.doorlist", "b.doorlist"}, "", true},
      {{"corvanta", "--no-such-option"}, "", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Arguments.join(' ').toStdString());
    const TCommandLine line = ParseCommandLine(c.Arguments);
    EXPECT_EQ(line.DocumentFile, c.File);
    EXPECT_EQ(line.Error.isEmpty(), !c.Fails) << line.Error.toStdString();
    EXPECT_FALSE(AsksForHelpOrVersion(c.Arguments));
  }
  EXPECT_TRUE(AsksForHelpOrVersion({"corvanta", "Kitchen.doorlist", "--version"}));
  EXPECT_TRUE(AsksForHelpOrVersion({"corvanta", "-h"}));
  EXPECT_FALSE(AsksForHelpOrVersion({"corvanta", "--", "--help"}));
}

// Without a display the program says so and names the batch tool, instead of Qt's abort;
// a platform chosen by hand (offscreen, say) needs none.
TEST(CommandLineTest, NoDisplayIsNamedUnlessAPlatformIsChosen) {
  static std::map<std::string, QString> env;
  const auto getEnv = [](const char *name) { return env[name]; };
  struct TCase {
    std::map<std::string, QString> Env;
    QStringList Arguments;
    bool Missing;
  } cases[] = {
      {{}, {"corvanta"}, true},
      {{}, {"corvanta", "Kitchen.doorlist"}, true},
      {{{"DISPLAY", ":0"}}, {"corvanta"}, false},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, {"corvanta"}, false},
      {{{"QT_QPA_PLATFORM", "offscreen"}}, {"corvanta"}, false},
      {{}, {"corvanta", "-platform", "offscreen"}, false},
      {{}, {"corvanta", "--", "-platform"}, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Arguments.join(' ').toStdString());
    env = c.Env;
    const QString missing = MissingDisplay(c.Arguments, getEnv);
    EXPECT_EQ(missing.isEmpty(), !c.Missing);
    if (c.Missing) {
      EXPECT_TRUE(missing.startsWith(
          "Corvanta needs a graphical display: DISPLAY or WAYLAND_DISPLAY is not set"));
      EXPECT_TRUE(missing.contains("corvanta-cli"));
    }
  }
}

TEST_F(DesktopTest, ADoorListNamedAtStartIsOpenedOnceTheStartUpIsDone) {
  auto form = Start(FineDoorList);
  // The terms came first, then the styles the document's door is computed with.
  EXPECT_EQ(form->TermsShown, 1);
  EXPECT_TRUE(Dialogs.Calls().empty());
  EXPECT_EQ(form->DoorListGrid.Cell(1, 1), "20 1/32");
  EXPECT_EQ(form->DoorListGrid.Cell(3, 1), "5 Piece Shaker");
  EXPECT_NE(form->CutListGrid.Cell(4, 1), "");
  EXPECT_EQ(Title(*form), "Corvanta- fine");
  EXPECT_EQ(TRecentDoorLists(RecentDoorListsFileName(DataFolder)).Load(),
            std::vector<std::string>{FineDoorList});
  // A fresh history: nothing of the reading can be undone.
  EXPECT_FALSE(form->MenuEditUndo->isEnabled());
}

TEST_F(DesktopTest, ABadDoorListNamedAtStartIsReportedAsOpenReportsIt) {
  {
    const std::string missing = TempPath("Gone.doorlist");
    auto form = Start(missing);
    EXPECT_EQ(Dialogs.Messages(), std::vector<std::string>{"Missing file: " + missing});
  }
  {
    TFakeDialogs dialogs;
    TDesktopForm form(DataFolder, dialogs);
    form.StartDocument = std::string(CORVANTA_TEST_DATA) + "/doorlist/wrong_root.doorlist";
    form.show();
    form.FormActivate();
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].Kind, "error");
    EXPECT_EQ(form.DoorListGrid.Cell(1, 1), "");
    EXPECT_TRUE(form.isVisible());
    // Nothing that could not be read is offered again.
    EXPECT_TRUE(TRecentDoorLists(RecentDoorListsFileName(DataFolder)).Load().empty());
  }
}

TEST_F(DesktopTest, EditComesAfterFileAndTheRecentListsFileIsMadeAtStart) {
  auto form = Start();
  EXPECT_EQ(ReadWholeFile(RecentDoorListsFileName(DataFolder)), "");
  QStringList menus;
  for (QAction *action : form->menuBar()->actions())
    menus << action->text();
  EXPECT_EQ(menus.join(","), "File,Edit,Units,Settings,About,Help");
  EXPECT_EQ(form->MenuEditUndo->text(), "Undo");
  EXPECT_EQ(form->MenuEditRedo->text(), "Redo");
  EXPECT_EQ(form->MenuEditUndo->shortcut(), QKeySequence(QKeySequence::Undo));
}

// Each kind of change the user makes is one step; the "*" shows exactly when the list
// differs from what was saved.
TEST_F(DesktopTest, UndoAndRedoEveryKindOfChangeWithTheModifiedMarkFollowingTheSave) {
  auto form = Start();
  QAction *undo = form->MenuEditUndo;
  QAction *redo = form->MenuEditRedo;
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());

  TypeInto(*form, 1, 1, "12");
  TypeInto(*form, 2, 1, "30");
  EXPECT_TRUE(undo->isEnabled());
  const std::string path = TempPath("Kitchen.doorlist");
  Dialogs.AnswerSave(path);
  form->MenuFileSave->trigger();
  ASSERT_EQ(Title(*form), "Corvanta- Kitchen");

  struct TCase {
    const char *Name;
    std::function<void()> Change;
    std::function<bool()> Changed; // the change is there
  };
  const TCase cases[] = {
      {"typed cell", [&] { TypeInto(*form, 2, 1, "31 1/2"); },
       [&] { return form->DoorListGrid.Cell(2, 1) == "31 1/2"; }},
      {"Glass click", [&] { ClickCell(*form->DoorListGridView, 5, 1); },
       [&] { return form->DoorListGrid.Cell(5, 1) == "Glass"; }},
      {"Move Down",
       [&] {
         form->DoorListGridView->ClickOnCodeMove = false;
         form->DoorListGrid.SetRow(1);
         form->DoorListGridView->ClickOnCodeMove = true;
         QTest::mouseClick(form->MoveDownBtn, Qt::LeftButton);
         QCoreApplication::processEvents();
       },
       [&] {
         return form->DoorListGrid.Cell(1, 2) == "12" && form->DoorListGrid.Cell(1, 1).empty();
       }},
      {"fraction helper",
       [&] {
         form->MenuSettingsFractionsHelper->setChecked(true);
         form->FractionHelper = [] {
           TFractionInput helper;
           helper.FormActivate();
           QTest::mouseClick(helper.DigitBtns[3], Qt::LeftButton);
           helper.FractionSelect(1, 4); // "5/8"
           helper.OkClick();
           return TFractionHelperResult{helper.FractionResult.toStdString(),
                                        helper.DecimalResult.toStdString()};
         };
         ClickCell(*form->DoorListGridView, 1, 4);
         form->MenuSettingsFractionsHelper->setChecked(false);
       },
       [&] { return form->DoorListGrid.Cell(1, 4) == "3 5/8"; }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    c.Change();
    ASSERT_TRUE(c.Changed());
    EXPECT_EQ(Title(*form), "Corvanta- Kitchen*");

    undo->trigger(); // back at the saved list
    EXPECT_FALSE(c.Changed());
    EXPECT_EQ(form->DoorListGrid.Cell(1, 1), "12");
    EXPECT_EQ(form->DoorListGrid.Cell(2, 1), "30");
    EXPECT_EQ(Title(*form), "Corvanta- Kitchen");
    EXPECT_TRUE(redo->isEnabled());

    redo->trigger();
    EXPECT_TRUE(c.Changed());
    EXPECT_EQ(Title(*form), "Corvanta- Kitchen*");
    undo->trigger();
  }

  // Only on the door list's own tab: elsewhere the list would change out of sight.
  form->PageControl->setCurrentWidget(form->DoorCutListTab);
  EXPECT_FALSE(undo->isEnabled());
  undo->trigger();
  EXPECT_EQ(form->DoorListGrid.Cell(2, 1), "30");
  form->PageControl->setCurrentWidget(form->DoorListTab);
  EXPECT_TRUE(undo->isEnabled());

  // Undo past the save: modified again; the file's state is reached once more by Redo.
  undo->trigger();
  EXPECT_EQ(form->DoorListGrid.Cell(2, 1), "");
  EXPECT_EQ(Title(*form), "Corvanta- Kitchen*");
  redo->trigger();
  EXPECT_EQ(Title(*form), "Corvanta- Kitchen");

  // New starts afresh: nothing of the old list can be brought back.
  TypeInto(*form, 1, 9, "7");
  Dialogs.AnswerConfirm(false); // "Do you wish to save?"
  form->MenuFileNew->trigger();
  EXPECT_EQ(Title(*form), "Corvanta");
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
  EXPECT_TRUE(Dialogs.AllAnswersUsed());
}

TEST_F(DesktopTest, RecentDoorListsNewestFirstAndAVanishedOneIsTakenOff) {
  auto form = Start();
  EXPECT_FALSE(form->MenuFileRecent->isEnabled()); // nothing yet
  const std::string first = TempPath("First.doorlist");
  const std::string second = TempPath("Second & Co.doorlist");
  TypeInto(*form, 1, 1, "10");
  Dialogs.AnswerSave(first);
  form->MenuFileSaveAs->trigger();
  Dialogs.AnswerSave(second);
  form->MenuFileSaveAs->trigger();
  // "&" is doubled so the menu shows it rather than underlining.
  EXPECT_EQ(RecentCaptions(*form),
            (std::vector<std::string>{"&1 " + TempPath("Second && Co.doorlist"), "&2 " + first}));
  EXPECT_TRUE(form->MenuFileRecent->isEnabled());

  // Chosen: opened as File > Open opens it, and first in the list again.
  form->MenuFileRecent->actions()[1]->trigger();
  EXPECT_EQ(Title(*form), "Corvanta- First");
  EXPECT_EQ(form->DoorListGrid.Cell(1, 1), "10");
  EXPECT_EQ(RecentCaptions(*form)[0], "&1 " + first);

  // A file gone since: a message, off the list, and the list on screen untouched.
  TypeInto(*form, 2, 1, "20");
  DeleteFileIfExists(second);
  ASSERT_FALSE(FileExists(second));
  form->MenuFileRecent->actions()[1]->trigger();
  EXPECT_EQ(Dialogs.Messages(),
            std::vector<std::string>{"Missing file: " + second +
                                     "\r\nIt was removed from the Recent Door Lists."});
  EXPECT_EQ(RecentCaptions(*form), std::vector<std::string>{"&1 " + first});
  EXPECT_EQ(Title(*form), "Corvanta- First*");
  EXPECT_EQ(form->DoorListGrid.Cell(2, 1), "20");
  EXPECT_TRUE(Dialogs.AllAnswersUsed());
}

// New, Open and a recent list each start on line 1, column 1, with no door of the list
// before still drawn under it.
TEST_F(DesktopTest, ANewOrOpenedListStartsOnItsFirstCellWithNoSketch) {
  auto form = Start();
  const std::string saved = TempPath("Saved.doorlist");
  TypeInto(*form, 1, 1, "10");
  Dialogs.AnswerSave(saved);
  form->MenuFileSaveAs->trigger();
  const std::function<void()> ways[] = {
      [&] { form->MenuFileNew->trigger(); },
      [&] {
        Dialogs.AnswerOpen(saved);
        form->MenuFileOpen->trigger();
      },
      [&] { form->MenuFileRecent->actions()[0]->trigger(); },
  };
  const char *const names[] = {"New", "Open", "Recent"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    form->DoorListGrid.SetCell(1, 3, "12");
    form->DoorListGrid.SetCell(2, 3, "20");
    form->DoorListGrid.SetCell(3, 3, "5 Piece Shaker");
    form->DoorListSave->MarkUnmodified(); // nothing to ask
    form->DoorListGridView->ClickOnCodeMove = false;
    form->DoorListGrid.SetRow(3);
    form->DoorListGrid.SetCol(4);
    form->DoorListGridView->ClickOnCodeMove = true;
    QTest::mouseClick(form->ViewDoorBtn, Qt::LeftButton);
    ASSERT_FALSE(form->PaintBox1->Image().isNull());

    ways[i]();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->PaintBox1->Image().isNull());
    EXPECT_EQ(form->DoorListGrid.Row(), 1);
    EXPECT_EQ(form->DoorListGrid.Col(), 1);
    EXPECT_EQ(form->DoorListGridView->currentIndex(), form->DoorListGridView->IndexOfCell(1, 1));
    EXPECT_EQ(form->DoorListGrid.Cell(1, 1), i == 0 ? "" : "10");
  }
  EXPECT_TRUE(Dialogs.AllAnswersUsed());
}

// Every file dialog starts in the folder the user last worked in: where a list was
// opened (also from Recent Door Lists), saved, imported or exported; before any, the
// documents folder rather than the folder the program was started from. The PDF of a
// print job is proposed there too, on Letter paper when the units are fractions.
TEST_F(DesktopTest, FileDialogsStartWhereTheUserLastWorked) {
  auto form = Start();
  const std::string start = IncludeTrailingPathDelimiter(QDir::currentPath().toStdString());
  EXPECT_NE(form->StartFolder, start);
  EXPECT_EQ(form->WorkFolder(), form->StartFolder);

  const std::string jobs = TempPath("jobs/"), orders = TempPath("orders/"),
                    exports = TempPath("exports/");
  for (const std::string &folder : {jobs, orders, exports})
    QDir().mkpath(QString::fromStdString(folder));
  WriteFileAtomic(orders + "Order.csv", "Width,Height\r\n12,20\r\n");
  TypeInto(*form, 1, 1, "10");
  Dialogs.AnswerSave(jobs + "Smith.doorlist");
  form->MenuFileSaveAs->trigger();

  struct TStep {
    const char *Name;
    std::function<void()> Run;
    std::string StartsIn; // the folder the step's dialog starts in
  } steps[] = {
      {"open after a save",
       [&] {
         Dialogs.AnswerOpen(std::nullopt);
         form->MenuFileOpen->trigger();
       },
       jobs},
      {"import",
       [&] {
         Dialogs.AnswerOpen(orders + "Order.csv");
         form->MenuFileImportDoorList->trigger();
       },
       jobs},
      {"export after an import",
       [&] {
         Dialogs.AnswerSave(exports + "Door List.csv");
         form->MenuFileExportDoorList->trigger();
       },
       orders},
      {"export all after an export",
       [&] {
         Dialogs.AnswerSave(std::nullopt);
         form->MenuFileExportAllLists->trigger();
       },
       exports},
      {"save as after opening a recent list",
       [&] {
         form->DoorListSave->MarkUnmodified();
         form->MenuFileRecent->actions()[0]->trigger(); // Smith, in jobs
         Dialogs.AnswerSave(std::nullopt);
         form->MenuFileSaveAs->trigger();
       },
       jobs},
  };
  for (const TStep &step : steps) {
    SCOPED_TRACE(step.Name);
    step.Run();
    QCoreApplication::processEvents();
    const TFakeDialogs::TCall *fileCall = nullptr; // the step's file dialog
    for (const auto &call : Dialogs.Calls())
      if (call.Kind == "open" || call.Kind == "save")
        fileCall = &call;
    ASSERT_NE(fileCall, nullptr);
    EXPECT_EQ(fileCall->FileOptions.InitialDir, step.StartsIn);
  }

  // A new list prints beside the last folder worked in, on the units' paper.
  form->MenuFileNew->trigger();
  for (const bool fractions : {true, false}) {
    (fractions ? form->MenuUnitsFractions : form->MenuUnitsDecimal)->setChecked(true);
    Dialogs.AnswerPrint(nullptr);
    form->MenuPrintDoorList->trigger();
    const TPrintRequest &request = Dialogs.Calls().back().PrintRequest;
    EXPECT_EQ(request.PdfFileName, jobs + "Door List.pdf");
    EXPECT_EQ(request.LetterPaper, fractions);
  }
  EXPECT_TRUE(Dialogs.AllAnswersUsed());
}

} // namespace

namespace {

// Quit maximized on a large screen: the next start is maximized again, and a window
// saved larger than the screen comes back with its title bar on the screen.
TEST_F(DesktopTest, TheWindowComesBackMaximizedAndWithItsTitleBarOnTheScreen) {
  const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
  {
    auto form = Start();
    form->showMaximized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->isMaximized());
    ASSERT_TRUE(form->FormClose());
  }
  TEqualsSignList settings;
  settings.LoadFromFile(DataFolder + "Settings.txt");
  // The size it comes back to when restored, never the maximized one.
  EXPECT_EQ(settings.Value("FormWidth"), "749");
  EXPECT_EQ(settings.Value("FormHeight"), "580");
  EXPECT_EQ(ReadWholeFile(DataFolder + "Window.txt").substr(0, 16), "Maximized=True\r\n");
  {
    auto form = Start();
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    form->showNormal();
    form->resize(desk.width() * 2, desk.height() * 2);
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->FormClose());
  }
  EXPECT_EQ(ReadWholeFile(DataFolder + "Window.txt").substr(0, 17), "Maximized=False\r\n");
  auto form = Start();
  EXPECT_FALSE(form->windowState() & Qt::WindowMaximized);
  const QRect frame = form->frameGeometry();
  EXPECT_GE(frame.top(), desk.top());
  EXPECT_GE(frame.left(), desk.left());
  EXPECT_LE(frame.bottom(), desk.bottom());
  EXPECT_LE(frame.right(), desk.right());
}

} // namespace
