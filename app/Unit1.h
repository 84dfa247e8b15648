#pragma once

#include "app/UWorkFolder.h"
#include "door/UDoorCalc.h"
#include "doorlist/UUndoHistory.h"
#include "output/UPrintGrid.h"
#include "platform/UDialogs.h"
#include "platform/UStringGrid.h"

#include <QMainWindow>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QActionGroup;
class QDialog;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class TStringGridView;
class TDoorPreview;
class TDoorStyleEditorPage;
class TErrorForm;
class TSave;
class TSettings;
class TShopListsTab;

// What the fraction helper hands back when it was closed with OK.
struct TFractionHelperResult {
  std::string FractionResult;
  std::string DecimalResult;
};

// A page whose children are placed by hand on every resize, so each control keeps
// the position and anchoring the window was designed with.
class TAnchoredPage : public QWidget {
public:
  using QWidget::QWidget;
  std::function<void(int width, int height)> OnResize;

protected:
  void resizeEvent(QResizeEvent *event) override;
};

class TForm1 : public QMainWindow {
  Q_OBJECT

public:
  // dataFolder is the per-user folder of the program's own files; every message,
  // question and file choice goes through dialogs.
  TForm1(const std::string &dataFolder, TDialogs &dialogs, QWidget *parent = nullptr);
  ~TForm1() override;

  // Start-up and closing.
  void FormActivate();
  bool UserAgrees();
  void UpdateFormTitle();
  // False when the user chose to keep the window open.
  bool FormClose();

  // Settings to and from menus, window size and column colours.
  void LoadSettings();
  void SaveSettings();

  // Door list editing.
  bool GridKeyPress(QChar key);
  void DoorListEdited();
  void DoorListClick();
  void DoorListTabShow();
  void MoveUpBtnClick();
  void MoveDownBtnClick();
  void MoveToBtnClick();
  void CopyBtnClick();
  void CopyToBtnClick();
  void CopiesBtnClick();
  void InsertBtnClick();
  void ClearBtnClick();
  void DeleteBtnClick();
  void ViewDoorBtnClick();
  // A style renamed in the style editor: asks whether the doors of the list that use the
  // old name take the new one; Yes changes them as one step for Undo.
  void RenameDoorsOfStyle(const std::string &from, const std::string &to);

  // The document.
  void MenuFileNewClick();
  void MenuFileOpenClick();
  void MenuFileSaveClick();
  void MenuFileSaveAsClick();
  void SaveDoorList();
  void LoadDoorList();
  // Appends a door order from a CSV file to the list, as one step for Undo.
  void MenuFileImportDoorListClick();
  void ClearDoorList();

  // Undo and redo of the door list, the recent lists, a document named at start
  // (Unit1Desktop.cpp).
  void MenuEditUndoClick();
  void MenuEditRedoClick();
  void UpdateEditMenu();
  void RefreshRecentMenu();
  void OpenRecentDoorList(const std::string &fileName);
  void NoteRecentDoorList(const std::string &fileName);

  // Derived lists.
  void CalculateDoorCutList();
  void TotalPriceList();
  void DoorCutListTabShow();
  void PriceTabShow();
  void SaveFinishBtnClick();
  void PricingInfoBtnClick();
  // The "Shop Lists" tab: rebuilt with the cut list when shown, and by every rebuild of
  // the cut list while it is in view; its plan comes from a worker and is kept while the
  // parts and stock stay the same.
  void ShopListsTabShow();
  void RebuildShopLists();
  // The doors as the shop lists and labels read them: a door that still names a style by
  // its name before a rename (as after an Undo) takes the new name, so it finds the
  // style's materials as the cut list finds the style. False, followed untouched, when
  // no door needs it.
  bool DoorsFollowingRenames(TStringGrid &followed) const;
  // The open document's name and folder for print jobs, and today's date for footers.
  TPrintedList PrintedList() const;
  void MenuFileExportShopListsClick();
  void MenuPrintShopListsClick();
  void MenuPrintCutPlansClick();
  // "Cut this job..." (the Shop Lists tab's button, Edit menu): the rack takes the plan's
  // leftovers and offcuts, as one step of the door list's Undo history that leaves the
  // list itself, and its saved state, untouched.
  void ShopListsCutJobClick();

  // Export and printing.
  void MenuFileExportDoorListClick();
  void MenuFileExportCutListClick();
  void MenuFileExportPriceListClick();
  void MenuFileExportAllListsClick();
  void MenuPrintDoorListClick();
  void MenuPrintCutListClick();
  void MenuPrintPriceListClick();
  void MenuPrintAllListsClick();
  // A label for every part to cut, on a sheet of labels chosen by the job's paper.
  void MenuPrintPartLabelsClick();

  // Menu commands.
  void MenuFileQuitClick();
  void MenuUnitsClick();
  void MenuSetSmallestFraction();
  void ColorSelect(QAction *item);
  void MenuAboutClick();
  // Help > "User Guide": the guide installed with the program, beside the window.
  void MenuHelpUserGuideClick();
  // Settings > "Stock and Materials...": the window; after OK the shop lists are planned
  // again.
  void MenuSettingsStockClick();

  // Dialogs that are Qt forms, overridable so tests answer them without a modal loop.
  virtual bool AskTermsAccepted();
  // The helper opened on a box holding currentValue; nothing when it was cancelled or
  // closed with OK before anything was composed, so the box keeps its value.
  virtual std::optional<TFractionHelperResult> RunFractionHelper(const std::string &currentValue);
  // The "Error List" beside the window, not blocking it; a text the user has closed
  // once is not shown again until the errors change.
  virtual void ShowErrorList(int width, int height, const std::string &text);
  TErrorForm *ErrorListForm = nullptr;
  virtual void ShowAbout(const std::string &title, const std::string &text,
                         const std::string &address);

  // Paths and state.
  bool FirstActivation = true;
  std::string DataFolder;
  std::string DoorStyleFolder;
  std::string SettingsFileName;
  std::string FinishListFileName;
  std::string StartFolder; // where the file dialogs start before any file is chosen
  // Where the next file dialog starts: the folder of the last file chosen, opened or saved.
  const std::string &WorkFolder() const { return FWorkDialogs.WorkFolder(); }
  std::unique_ptr<TSave> DoorListSave;
  std::unique_ptr<TSettings> Settings;
  bool IgnoreNextGridClick = false;
  bool DoorStyleSaved = true; // the door style editor's unsaved-change flag
  TColor LastChosenColor = 15521495;

  // The four lists; the views below show them.
  // Only their title rows until the first activation gives them their lines.
  TStringGrid DoorListGrid{8, 1};
  TStringGrid CutListGrid{7, 1};
  TStringGrid PriceListGrid{5, 1};
  TStringGrid FinishListGrid{2, 100, 0, 1};
  // Every change of the door list's lines, for Undo and Redo; fresh with each new or
  // opened list. Column 0 holds the line numbers, no part of a line.
  TUndoHistory DoorListHistory{DoorListGrid, 1};
  // A door list named on the command line: opened once the start-up is done.
  std::string StartDocument;

  // Controls.
  QTabWidget *PageControl = nullptr;
  QWidget *DoorListTab = nullptr;
  QWidget *DoorCutListTab = nullptr;
  QWidget *PriceTab = nullptr;
  QWidget *DoorStyleEditorTab = nullptr;
  TDoorStyleEditorPage *DoorStyleEditor = nullptr;
  TShopListsTab *ShopListsTab = nullptr;
  QSplitter *DoorListSplitter = nullptr;
  TStringGridView *DoorListGridView = nullptr;
  TStringGridView *CutListGridView = nullptr;
  TStringGridView *PriceListGridView = nullptr;
  TStringGridView *FinishListGridView = nullptr;
  TDoorPreview *PaintBox1 = nullptr;

  QPushButton *MoveUpBtn = nullptr, *MoveDownBtn = nullptr, *MoveToBtn = nullptr,
              *CopyBtn = nullptr, *CopyToBtn = nullptr, *CopiesBtn = nullptr, *InsertBtn = nullptr,
              *ClearBtn = nullptr, *DeleteBtn = nullptr, *ViewDoorBtn = nullptr,
              *PrintDoorListBtn = nullptr, *ExportDoorListBtn = nullptr;
  QPushButton *PrintCutListBtn = nullptr, *ExportCutListBtn = nullptr;
  QPushButton *PrintPriceListBtn = nullptr, *ExportPriceListBtn = nullptr,
              *PricingInfoBtn = nullptr, *SaveFinishBtn = nullptr;

  // Menu.
  QMenu *MenuFile = nullptr, *MenuFileExportToCSV = nullptr, *MenuFilePrint = nullptr,
        *MenuPrintSetup = nullptr, *MenuUnits = nullptr, *MenuSettings = nullptr,
        *MenuSmallestFraction = nullptr, *MenuDoorListColors = nullptr,
        *MenuCutListColors = nullptr, *MenuPriceListColors = nullptr,
        *MenuFinishListColors = nullptr, *MenuShopListColors = nullptr;
  QAction *MenuFileNew = nullptr, *MenuFileOpen = nullptr, *MenuFileSave = nullptr,
          *MenuFileSaveAs = nullptr, *MenuFileExportDoorList = nullptr,
          *MenuFileExportCutList = nullptr, *MenuFileExportPriceList = nullptr,
          *MenuFileExportAllLists = nullptr, *MenuPrintDoorList = nullptr,
          *MenuPrintCutList = nullptr, *MenuPrintPriceList = nullptr, *MenuPrintAllLists = nullptr,
          *MenuPrintFitWidth = nullptr, *MenuPrintFitPage = nullptr, *MenuPrintFitHeight = nullptr,
          *MenuFileQuit = nullptr, *MenuUnitsFractions = nullptr, *MenuUnitsDecimal = nullptr,
          *MenuSettingsFractionsHelper = nullptr, *MenuSmallestFraction16 = nullptr,
          *MenuSmallestFraction32 = nullptr, *MenuSmallestFraction64 = nullptr,
          *MenuSmallestFraction128 = nullptr, *MenuAbout = nullptr,
          *MenuFileExportShopLists = nullptr, *MenuPrintShopLists = nullptr,
          *MenuFileImportDoorList = nullptr, *MenuPrintPartLabels = nullptr,
          *MenuPrintCutPlans = nullptr, *MenuSettingsStock = nullptr;
  QMenu *MenuEdit = nullptr, *MenuFileRecent = nullptr, *MenuHelp = nullptr;
  QAction *MenuHelpUserGuide = nullptr;
  QDialog *UserGuideWindow = nullptr;
  QAction *MenuEditUndo = nullptr, *MenuEditRedo = nullptr, *MenuEditCutJob = nullptr;

protected:
  void showEvent(QShowEvent *event) override;
  void changeEvent(QEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  void BuildPages();
  void BuildDoorListTab();
  void BuildCutListTab();
  void BuildPriceTab();
  void BuildMenu();
  void BuildEditMenu();
  void BuildRecentMenu();
  // The last step of the start-up: the recent lists' file, then the named door list.
  void StartUpDesktop();
  // After undo or redo: the "*" shows exactly when the list differs from its file.
  void FollowSavedState();
  void SetUpGrids();
  // How much wider the window is than the 769 pixels its pages were laid out for.
  int WindowGrowth() const;
  // The smallest window in which every control of the pages can be reached.
  void UpdateMinimumSize();
  void CentreOnDesktop();
  // The window's own state file (store/UWindowState): maximized or not, the dividers of
  // the Shop Lists tab. Restoring also keeps the title bar on a screen there is now.
  void RestoreWindowState();
  void SaveWindowState();
  // Moves (and if need be shrinks) the window so its frame stands on the screen that
  // holds its title bar, or the primary screen when none does.
  void KeepTitleBarOnScreen();
  // The size the window has when not maximized.
  QSize RestoredSize() const;
  void StartUp();
  void BuildDoorGrid();
  void LoadDoorListCombos();
  void LoadFinishList();
  void TabChanged(int index);
  // Runs a handler; a file, document or conversion error it lets escape is shown and
  // the program goes on.
  void Guard(const std::function<void()> &handler);
  // The line operation's handler: run it, then mark the list modified whatever it did.
  void LineOperation(const std::function<void()> &operation, bool movesCurrentLine);
  void MarkModified();
  bool UnitsFractions() const;
  bool UnitsDecimal() const;

  // No failing door any more: the list closes, and the same errors later are news.
  void ErrorListCleared();

  // Every dialog of the window goes through here, so file dialogs start where the user
  // last worked.
  TWorkFolderDialogs FWorkDialogs;
  TDialogs &FDialogs;
  bool FSetUp = false;
  bool FDividerMoved = false;   // the user has placed the door list's divider
  std::string FShownErrorList;  // the text the Error List shows
  std::string FClosedErrorList; // the text it showed when the user closed it
  int FCurrentTab = 0;
};

// The units the Units menu has checked; nothing when neither is.
std::optional<Units> UnitsOf(const TForm1 &form);
