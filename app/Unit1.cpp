#include "app/Unit1.h"

#include "app/UAboutDialog.h"
#include "app/UDoorPreview.h"
#include "app/UDoorStyleEditorPage.h"
#include "app/UErrorForm.h"
#include "app/UFractionForm.h"
#include "app/UQtGrid.h"
#include "app/UShopListsTab.h"
#include "app/UStockWindow.h"
#include "app/UUserGuide.h"
#include "app/UUserTerms.h"
#include "cutplan/UCutPlanLists.h"
#include "door/UCutList.h"
#include "door/UDoorSketch.h"
#include "doorlist/UDoorListFile.h"
#include "doorlist/UFollowRenames.h"
#include "doorlist/UDoorListGrid.h"
#include "doorlist/UDoorListImport.h"
#include "doorlist/ULineOperations.h"
#include "doorlist/USave.h"
#include "measure/UMeasure.h"
#include "output/UCsvExport.h"
#include "output/UPrintGrid.h"
#include "platform/UErrors.h"
#include "platform/UFiles.h"
#include "platform/UNumbers.h"
#include "platform/UPaths.h"
#include "pricing/UPriceList.h"
#include "shop/UMaterials.h"
#include "shop/UPartLabels.h"
#include "shop/UStock.h"
#include "store/UDoorStyleFiles.h"
#include "store/UStyleRenames.h"
#include "store/UFinishList.h"
#include "store/USettings.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The style editor's changes rewrite the materials file whole, which would put defaults
// in place of the values it cannot use: with any, the file is left for the user to mend.
void RefuseToRewrite(const std::string &file, const std::vector<std::string> &messages) {
  if (!messages.empty())
    throw EFileError(messages.front() + "\n" + file +
                     " is left as it is; put it right in Settings > \"Stock and Materials...\".");
}

QString Q(const std::string &text) { return QString::fromStdString(text); }

const char *const FitRestLines = "If there are any problems with printing \n"
                                 "exporting the lists to .csv and printing \n"
                                 "them from another program.";

QPushButton *MakeButton(QWidget *parent, const char *caption) {
  auto *button = new QPushButton(QString::fromUtf8(caption), parent);
  return button;
}

} // namespace

std::optional<Units> UnitsOf(const TForm1 &form) {
  if (form.MenuUnitsFractions->isChecked())
    return Units::Fractions;
  if (form.MenuUnitsDecimal->isChecked())
    return Units::Decimal;
  return std::nullopt;
}

void TAnchoredPage::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (OnResize)
    OnResize(width(), height());
}

TForm1::TForm1(const std::string &dataFolder, TDialogs &dialogs, QWidget *parent)
    : QMainWindow(parent), FWorkDialogs(dialogs, DefaultWorkFolder()), FDialogs(FWorkDialogs) {
  // FormCreate: only the paths; no file is touched before the terms are accepted.
  FirstActivation = true;
  DataFolder = IncludeTrailingPathDelimiter(dataFolder);
  DoorStyleFolder = ::DoorStyleFolder(DataFolder);
  SettingsFileName = ::SettingsFileName(DataFolder);
  FinishListFileName = ::FinishListFileName(DataFolder);
  // Not the folder the program was started from, which is seldom where a shop keeps its
  // jobs: the user's documents folder.
  StartFolder = WorkFolder();
  setWindowTitle("Corvanta");

  SetUpGrids();
  BuildPages();
  BuildMenu();
  UpdateMinimumSize();
  DoorListHistory.OnChange = [this] { UpdateEditMenu(); };
  UpdateEditMenu();

  resize(769, 579);
  CentreOnDesktop();
}

int TForm1::WindowGrowth() const { return PageControl->width() - 769; }

void TForm1::UpdateMinimumSize() {
  // Narrowest: "Save Finish Prices", which follows the right edge, stops 8 pixels right
  // of "Pricing Info". Lowest: the door list's last button stands whole, 8 pixels above
  // the page's bottom. Set on the tab control and the page, so the window adds its menu
  // bar, tab bar and frames of whatever style to them.
  const int narrowestGrowth = 320 + PricingInfoBtn->width() + 8 - 454;
  PageControl->setMinimumWidth(769 + narrowestGrowth);
  DoorListTab->setMinimumHeight(480 + ExportDoorListBtn->height() + 8);
}

void TForm1::CentreOnDesktop() {
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect desk = screen->availableGeometry();
    move(desk.center() - QPoint(width() / 2, height() / 2));
  }
}

TForm1::~TForm1() = default;

// ---------------------------------------------------------------------------
// Window layout

void TForm1::SetUpGrids() {
  // The lists take their shape from the same builders the start-up and the batch tool
  // use; until the start-up gives them their lines they show only their titles.
  ::BuildDoorGrid(DoorListGrid);
  DoorListGrid.Column(0).Title = "#";
  BuildCutListGrid(CutListGrid, 0);
  BuildPriceListGrid(PriceListGrid, 0);
  for (TStringGrid *grid : {&DoorListGrid, &CutListGrid, &PriceListGrid})
    grid->SetRowCount(grid->FixedRows());

  const std::pair<const char *, int> finishColumns[] = {{"Finish Name", 217}, {"Price", 75}};
  for (int c = 0; c < 2; ++c) {
    FinishListGrid.Column(c).Title = finishColumns[c].first;
    FinishListGrid.Column(c).Width = finishColumns[c].second;
    FinishListGrid.SetCell(c, 0, finishColumns[c].first);
  }
  FinishListGrid.ColumnsChanged();
}

void TForm1::BuildPages() {
  PageControl = new QTabWidget(this);
  setCentralWidget(PageControl);
  BuildDoorListTab();
  BuildCutListTab();
  BuildPriceTab();
  ShopListsTab = new TShopListsTab(FDialogs);
  connect(ShopListsTab->PrintShopListsBtn, &QPushButton::clicked, this,
          [this] { Guard([this] { MenuPrintShopListsClick(); }); });
  connect(ShopListsTab->ExportShopListsBtn, &QPushButton::clicked, this,
          [this] { Guard([this] { MenuFileExportShopListsClick(); }); });
  connect(ShopListsTab->PrintCutPlansBtn, &QPushButton::clicked, this,
          [this] { Guard([this] { MenuPrintCutPlansClick(); }); });
  connect(ShopListsTab->CutJobBtn, &QPushButton::clicked, this,
          [this] { Guard([this] { ShopListsCutJobClick(); }); });
  PageControl->addTab(ShopListsTab, "Shop Lists");
  DoorStyleEditorTab = new QWidget();
  DoorStyleEditorTab->setObjectName("DoorStyleEditorTab");
  DoorStyleEditor = new TDoorStyleEditorPage(DoorStyleFolder, FDialogs);
  DoorStyleEditor->FractionsHelperOn = [this] { return MenuSettingsFractionsHelper->isChecked(); };
  // A deleted style's materials go with it.
  DoorStyleEditor->StyleDeleted() = [this](const std::string &style) {
    Guard([&] {
      const std::string file = MaterialsFileName(DataFolder);
      std::vector<std::string> messages;
      TMaterials materials = LoadMaterialsFile(file, messages);
      if (!materials.StyleEntry(style))
        return;
      RefuseToRewrite(file, messages);
      DropStyleMaterials(materials, style);
      SaveMaterialsFile(file, materials);
    });
  };
  // A renamed style's materials go with it. A failed write throws, and the editor
  // undoes the rename, so the style file and its entry keep one name.
  DoorStyleEditor->StyleRenamed() = [this](const std::string &from, const std::string &to) {
    const std::string file = MaterialsFileName(DataFolder);
    std::vector<std::string> messages;
    TMaterials materials = LoadMaterialsFile(file, messages);
    // An entry left under the new name by a style gone earlier goes as well.
    if (!materials.StyleEntry(from) && !materials.StyleEntry(to))
      return;
    RefuseToRewrite(file, messages);
    RenameStyleMaterials(materials, from, to);
    SaveMaterialsFile(file, materials);
  };
  DoorStyleEditor->StyleRenameDone = [this](const std::string &from, const std::string &to) {
    Guard([&] { RenameDoorsOfStyle(from, to); });
  };
  // The editor's boxes take decimals only, whatever the Units menu says.
  DoorStyleEditor->RunFractionHelper =
      [this](const std::string &currentValue) -> std::optional<std::string> {
    if (const auto result = RunFractionHelper(currentValue))
      return result->DecimalResult;
    return std::nullopt;
  };
  // Scrolled rather than squeezed, so the window keeps the size the settings give it.
  auto *editorScroll = new QScrollArea(DoorStyleEditorTab);
  editorScroll->setFrameShape(QFrame::NoFrame);
  editorScroll->setWidgetResizable(true);
  editorScroll->setWidget(DoorStyleEditor);
  auto *editorLayout = new QVBoxLayout(DoorStyleEditorTab);
  editorLayout->setContentsMargins(0, 0, 0, 0);
  editorLayout->addWidget(editorScroll);
  PageControl->addTab(DoorStyleEditorTab, "Door Style Editor");
  PageControl->setCurrentIndex(0);
  connect(PageControl, &QTabWidget::currentChanged, this, &TForm1::TabChanged);
}

void TForm1::BuildDoorListTab() {
  auto *page = new TAnchoredPage();
  DoorListTab = page;
  DoorListTab->setObjectName("DoorListTab");

  DoorListSplitter = new QSplitter(Qt::Vertical, page);
  DoorListSplitter->setChildrenCollapsible(false);
  DoorListGridView = new TStringGridView(DoorListGrid, DoorListSplitter);
  DoorListGridView->setObjectName("DoorListGrid");
  PaintBox1 = new TDoorPreview(DoorListSplitter);
  PaintBox1->setObjectName("PaintBox1");
  DoorListSplitter->addWidget(DoorListGridView);
  DoorListSplitter->addWidget(PaintBox1);
  DoorListGridView->KeyFilter = [this](int, int, QChar key) { return GridKeyPress(key); };
  DoorListGridView->SetStretchColumns({DoorListDoorTypeCol, DoorListFinishCol});
  connect(DoorListGridView, &TStringGridView::cellEdited, this,
          [this](int, int) { Guard([this] { DoorListEdited(); }); });
  connect(DoorListGridView, &TStringGridView::cellClicked, this,
          [this](int, int) { Guard([this] { DoorListClick(); }); });

  struct TButtonSpec {
    QPushButton **Button;
    const char *Caption;
    const char *Name;
    int Top;
    void (TForm1::*Handler)();
  };
  const TButtonSpec buttons[] = {
      {&MoveUpBtn, "Move &Up", "MoveUpBtn", 8, &TForm1::MoveUpBtnClick},
      {&MoveDownBtn, "Move &Down", "MoveDownBtn", 48, &TForm1::MoveDownBtnClick},
      {&MoveToBtn, "Move &to...", "MoveToBtn", 88, &TForm1::MoveToBtnClick},
      {&CopyBtn, "&Copy", "CopyBtn", 128, &TForm1::CopyBtnClick},
      {&CopyToBtn, "Cop&y to...", "CopyToBtn", 168, &TForm1::CopyToBtnClick},
      {&CopiesBtn, "Copie&s...", "CopiesBtn", 208, &TForm1::CopiesBtnClick},
      {&InsertBtn, "&Insert", "InsertBtn", 248, &TForm1::InsertBtnClick},
      {&ClearBtn, "Cle&ar", "ClearBtn", 288, &TForm1::ClearBtnClick},
      {&DeleteBtn, "De&lete", "DeleteBtn", 328, &TForm1::DeleteBtnClick},
      {&ViewDoorBtn, "Draw Door", "ViewDoorBtn", 400, &TForm1::ViewDoorBtnClick},
      {&PrintDoorListBtn, "Print List", "PrintDoorListBtn", 440, &TForm1::MenuPrintDoorListClick},
      {&ExportDoorListBtn, "Export List", "ExportDoorListBtn", 480,
       &TForm1::MenuFileExportDoorListClick},
  };
  std::vector<std::pair<QPushButton *, int>> placed;
  for (const auto &entry : buttons) {
    QPushButton *button = MakeButton(page, entry.Caption);
    button->setObjectName(entry.Name);
    button->resize(89, 25);
    *entry.Button = button;
    placed.emplace_back(button, entry.Top);
    const auto handler = entry.Handler;
    connect(button, &QPushButton::clicked, this,
            [this, handler] { Guard([&] { (this->*handler)(); }); });
  }

  // Designed in a window 769 wide: the buttons stand at x 660 and the pane takes the
  // 652 pixels left of them, both following the right edge. Measured from the window,
  // since the page's own width depends on the tab control's frame.
  // The divider stands 300 pixels from the top in a window of the design height; the list
  // takes three quarters of what a taller window gains, the sketch the rest. Once the user
  // drags the divider, the split is the user's, and a resize shares out in the same ratio.
  DoorListSplitter->setStretchFactor(0, 3);
  DoorListSplitter->setStretchFactor(1, 1);
  connect(DoorListSplitter, &QSplitter::splitterMoved, this, [this] { FDividerMoved = true; });
  page->OnResize = [this, placed](int, int height) {
    const int buttonsLeft = 660 + WindowGrowth();
    DoorListSplitter->setGeometry(0, 0, std::max(100, buttonsLeft - 8), height);
    if (!FDividerMoved && height > 300) {
      const int list = std::min(height - 50, 300 + std::max(0, this->height() - 579) * 3 / 4);
      DoorListSplitter->setSizes(
          {list, std::max(0, height - list - DoorListSplitter->handleWidth())});
    }
    for (const auto &[button, top] : placed)
      button->move(buttonsLeft, top);
  };
  PageControl->addTab(DoorListTab, "Door List");
}

void TForm1::BuildCutListTab() {
  auto *page = new TAnchoredPage();
  DoorCutListTab = page;
  DoorCutListTab->setObjectName("DoorCutListTab");
  CutListGridView = new TStringGridView(CutListGrid, page);
  CutListGridView->setObjectName("CutListGrid");
  CutListGridView->SetStretchColumns({1, 2, 3, 4, 5, 6});
  PrintCutListBtn = MakeButton(page, "Print List");
  PrintCutListBtn->setObjectName("PrintCutListBtn");
  PrintCutListBtn->resize(96, 30);
  ExportCutListBtn = MakeButton(page, "Export List");
  ExportCutListBtn->setObjectName("ExportCutListBtn");
  ExportCutListBtn->resize(96, 30);
  connect(PrintCutListBtn, &QPushButton::clicked, this,
          [this] { Guard([this] { MenuPrintCutListClick(); }); });
  connect(ExportCutListBtn, &QPushButton::clicked, this,
          [this] { Guard([this] { MenuFileExportCutListClick(); }); });
  page->OnResize = [this](int width, int height) {
    constexpr int strip = 42;
    CutListGridView->setGeometry(0, 0, width, std::max(50, height - strip));
    PrintCutListBtn->move(8, height - strip + 6);
    ExportCutListBtn->move(120, height - strip + 6);
  };
  PageControl->addTab(DoorCutListTab, "Door Cut List");
}

void TForm1::BuildPriceTab() {
  auto *page = new TAnchoredPage();
  PriceTab = page;
  PriceTab->setObjectName("PriceTab");
  PriceListGridView = new TStringGridView(PriceListGrid, page);
  PriceListGridView->setObjectName("PriceListGrid");
  FinishListGridView = new TStringGridView(FinishListGrid, page);
  FinishListGridView->setObjectName("FinishListGrid");
  PriceListGridView->SetStretchColumns({1, 2, 3, 4});
  FinishListGridView->SetStretchColumns({0});

  PrintPriceListBtn = MakeButton(page, "Print List");
  PrintPriceListBtn->setObjectName("PrintPriceListBtn");
  PrintPriceListBtn->resize(88, 29);
  ExportPriceListBtn = MakeButton(page, "Export List");
  ExportPriceListBtn->setObjectName("ExportPriceListBtn");
  ExportPriceListBtn->resize(88, 29);
  PricingInfoBtn = MakeButton(page, "Pricing Info");
  PricingInfoBtn->setObjectName("PricingInfoBtn");
  PricingInfoBtn->resize(91, 29);
  SaveFinishBtn = MakeButton(page, "Save Finish Prices");
  SaveFinishBtn->setObjectName("SaveFinishBtn");
  SaveFinishBtn->resize(296, 29);
  connect(PrintPriceListBtn, &QPushButton::clicked, this,
          [this] { Guard([this] { MenuPrintPriceListClick(); }); });
  connect(ExportPriceListBtn, &QPushButton::clicked, this,
          [this] { Guard([this] { MenuFileExportPriceListClick(); }); });
  connect(PricingInfoBtn, &QPushButton::clicked, this,
          [this] { Guard([this] { PricingInfoBtnClick(); }); });
  connect(SaveFinishBtn, &QPushButton::clicked, this,
          [this] { Guard([this] { SaveFinishBtnClick(); }); });

  // The price list on the left, the finish list and its save button kept at the right
  // edge (the button at x 454 in a window 769 wide), the buttons in a strip at the bottom.
  // The two lists are 424 and 312 wide at the design size and share in that ratio what
  // the window gains or loses, so they never cover each other.
  page->OnResize = [this](int width, int height) {
    constexpr int strip = 41;
    const int gridHeight = std::max(50, height - strip);
    const int shared = std::max(2, 424 + 312 + WindowGrowth());
    const int priceWidth = (shared * 424 + 368) / 736;
    const int finishWidth = shared - priceWidth;
    PriceListGridView->setGeometry(0, 0, priceWidth, gridHeight);
    FinishListGridView->setGeometry(width - finishWidth, 0, finishWidth, gridHeight);
    const int top = height - strip + 6;
    PrintPriceListBtn->move(8, top);
    ExportPriceListBtn->move(112, top);
    PricingInfoBtn->move(320, top);
    SaveFinishBtn->move(454 + WindowGrowth(), top);
  };
  PageControl->addTab(PriceTab, "Price List");
}

void TForm1::BuildMenu() {
  QMenuBar *bar = menuBar();
  auto item = [this](QMenu *menu, const char *caption, const char *hint = nullptr) {
    QAction *action = menu->addAction(QString::fromUtf8(caption));
    if (hint != nullptr) {
      action->setStatusTip(QString::fromUtf8(hint));
      action->setToolTip(QString::fromUtf8(hint));
    }
    return action;
  };
  auto submenu = [](QMenu *menu, const char *caption, const char *hint = nullptr) {
    QMenu *sub = menu->addMenu(QString::fromUtf8(caption));
    sub->setToolTipsVisible(true);
    if (hint != nullptr) {
      sub->menuAction()->setStatusTip(QString::fromUtf8(hint));
      sub->menuAction()->setToolTip(QString::fromUtf8(hint));
    }
    return sub;
  };
  auto guarded = [this](QAction *action, void (TForm1::*handler)()) {
    connect(action, &QAction::triggered, this,
            [this, handler] { Guard([&] { (this->*handler)(); }); });
  };
  auto radioGroup = [this](std::initializer_list<QAction *> actions) {
    auto *group = new QActionGroup(this);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (QAction *action : actions) {
      action->setCheckable(true);
      group->addAction(action);
    }
    return group;
  };

  MenuFile = bar->addMenu("File");
  MenuFile->setToolTipsVisible(true);
  MenuFileNew = item(MenuFile, "New", "Start a new list.");
  MenuFileNew->setShortcut(QKeySequence("Ctrl+N"));
  guarded(MenuFileNew, &TForm1::MenuFileNewClick);
  MenuFileOpen = item(MenuFile, "Open...", "Open a previously saved list.");
  MenuFileOpen->setShortcut(QKeySequence("Ctrl+O"));
  guarded(MenuFileOpen, &TForm1::MenuFileOpenClick);
  MenuFileSave = item(MenuFile, "Save", "Save the list.");
  MenuFileSave->setShortcut(QKeySequence("Ctrl+S"));
  guarded(MenuFileSave, &TForm1::MenuFileSaveClick);
  MenuFileSaveAs = item(MenuFile, "Save as...", "Save the list as a new list.");
  MenuFileSaveAs->setShortcut(QKeySequence("Ctrl+Shift+S"));
  guarded(MenuFileSaveAs, &TForm1::MenuFileSaveAsClick);
  MenuFileImportDoorList = item(MenuFile, "Import Door List...",
                                "Add the doors of an order saved as .csv to the end of the list.");
  guarded(MenuFileImportDoorList, &TForm1::MenuFileImportDoorListClick);
  BuildRecentMenu();

  MenuFileExportToCSV =
      submenu(MenuFile, "Export to .csv",
              "Export to .csv to be open in Microsoft Excel, LibreOffice Calc etc.");
  MenuFileExportDoorList =
      item(MenuFileExportToCSV, "Export Door List",
           "Export the door list to .csv to be open in Microsoft Excel, LibreOffice Calc etc.");
  guarded(MenuFileExportDoorList, &TForm1::MenuFileExportDoorListClick);
  MenuFileExportCutList =
      item(MenuFileExportToCSV, "Export Cut List",
           "Export the cut list to .csv to be open in Microsoft Excel, LibreOffice Calc etc.");
  guarded(MenuFileExportCutList, &TForm1::MenuFileExportCutListClick);
  MenuFileExportPriceList = item(MenuFileExportToCSV, "Export Price List");
  guarded(MenuFileExportPriceList, &TForm1::MenuFileExportPriceListClick);
  MenuFileExportAllLists = item(MenuFileExportToCSV, "Export All Lists",
                                "Export both the cut list and door list to .csv to be open in "
                                "Microsoft Excel, LibreOffice Calc etc.");
  MenuFileExportAllLists->setShortcut(QKeySequence("Ctrl+E"));
  guarded(MenuFileExportAllLists, &TForm1::MenuFileExportAllListsClick);
  MenuFileExportShopLists = item(MenuFileExportToCSV, "Shop Lists");
  guarded(MenuFileExportShopLists, &TForm1::MenuFileExportShopListsClick);

  MenuFilePrint = submenu(MenuFile, "Print", "Print the current lists.");
  MenuPrintDoorList = item(MenuFilePrint, "Print Door List...", "Print Door List.");
  guarded(MenuPrintDoorList, &TForm1::MenuPrintDoorListClick);
  MenuPrintCutList = item(MenuFilePrint, "Print Cut List...", "Print Cut List.");
  guarded(MenuPrintCutList, &TForm1::MenuPrintCutListClick);
  MenuPrintPriceList = item(MenuFilePrint, "Price List...");
  guarded(MenuPrintPriceList, &TForm1::MenuPrintPriceListClick);
  MenuPrintAllLists =
      item(MenuFilePrint, "Print All Lists...", "Print both the cut list and door list.");
  MenuPrintAllLists->setShortcut(QKeySequence("Ctrl+P"));
  guarded(MenuPrintAllLists, &TForm1::MenuPrintAllListsClick);
  // Our own items read as the designed ones do: "Print ...", and "..." for a dialog.
  MenuPrintShopLists = item(MenuFilePrint, "Print Shop Lists...", "Print Shop Lists.");
  guarded(MenuPrintShopLists, &TForm1::MenuPrintShopListsClick);
  MenuPrintPartLabels = item(MenuFilePrint, "Print Part Labels...",
                             "Print a label for every part to cut on a label sheet.");
  guarded(MenuPrintPartLabels, &TForm1::MenuPrintPartLabelsClick);
  MenuPrintCutPlans = item(MenuFilePrint, "Print Cutting Plans...", "Print Cutting Plans.");
  guarded(MenuPrintCutPlans, &TForm1::MenuPrintCutPlansClick);
  MenuPrintSetup = submenu(MenuFilePrint, "Print Settings...", "Print settings.");
  const std::string widthHint =
      std::string("Will try fit the list to the width of a page.\n") + FitRestLines;
  const std::string pageHint =
      std::string("Will try fit the whole list to one page.\n") + FitRestLines;
  const std::string heightHint = std::string("Will try fit the list to the height of a page.\n"
                                             "Part of the lists maybe be cut off using \n"
                                             "this option. \n") +
                                 FitRestLines;
  MenuPrintFitWidth =
      item(MenuPrintSetup, "Fit Lists to Page Width (recommended)", widthHint.c_str());
  MenuPrintFitPage = item(MenuPrintSetup, "Fit Lists to Single Page", pageHint.c_str());
  MenuPrintFitHeight =
      item(MenuPrintSetup, "Fit Lists to Page Height (not recommended)", heightHint.c_str());
  radioGroup({MenuPrintFitWidth, MenuPrintFitPage, MenuPrintFitHeight});
  MenuPrintFitPage->setChecked(true);

  MenuFileQuit = item(MenuFile, "Quit");
  MenuFileQuit->setShortcut(QKeySequence("Ctrl+Q"));
  guarded(MenuFileQuit, &TForm1::MenuFileQuitClick);

  BuildEditMenu();

  MenuUnits = bar->addMenu("Units");
  MenuUnits->setToolTipsVisible(true);
  MenuUnits->menuAction()->setStatusTip("Select to output Fractions or Decimal units.");
  MenuUnits->menuAction()->setToolTip("Select to output Fractions or Decimal units.");
  MenuUnitsFractions = item(MenuUnits, "Fractions", "Output cut list value in Fractional units.");
  MenuUnitsDecimal = item(MenuUnits, "Decimal", "Output cut list value in Decimal units.");
  // Neither is checked until the settings choose one.
  radioGroup({MenuUnitsFractions, MenuUnitsDecimal});
  guarded(MenuUnitsFractions, &TForm1::MenuUnitsClick);
  guarded(MenuUnitsDecimal, &TForm1::MenuUnitsClick);

  MenuSettings = bar->addMenu("Settings");
  MenuSettings->setToolTipsVisible(true);
  MenuSettingsFractionsHelper =
      item(MenuSettings, "Fractions Helper on/off", "May be helpful if you don't like typing.");
  MenuSettingsFractionsHelper->setCheckable(true);
  MenuSettingsFractionsHelper->setChecked(true);
  MenuSmallestFraction = submenu(MenuSettings, "Smallest Fraction");
  MenuSmallestFraction16 = item(MenuSmallestFraction, "1/16");
  MenuSmallestFraction32 = item(MenuSmallestFraction, "1/32");
  MenuSmallestFraction64 = item(MenuSmallestFraction, "1/64");
  MenuSmallestFraction128 = item(MenuSmallestFraction, "1/128");
  radioGroup({MenuSmallestFraction16, MenuSmallestFraction32, MenuSmallestFraction64,
              MenuSmallestFraction128});
  MenuSmallestFraction32->setChecked(true);
  for (QAction *action : {MenuSmallestFraction16, MenuSmallestFraction32, MenuSmallestFraction64,
                          MenuSmallestFraction128})
    guarded(action, &TForm1::MenuSetSmallestFraction);

  auto colorMenu = [&](const char *caption, const char *hint,
                       std::initializer_list<const char *> columns) {
    QMenu *menu = submenu(MenuSettings, caption, hint);
    for (const char *column : columns) {
      QAction *action = item(menu, column);
      connect(action, &QAction::triggered, this,
              [this, action] { Guard([&] { ColorSelect(action); }); });
    }
    return menu;
  };
  MenuDoorListColors = colorMenu(
      "Door List Colors", "Select a color for each column in the Door List.",
      {"Width", "Height", "Door Type", "Finish Type", "Glass", "Add Rails", "Add Stiles"});
  MenuCutListColors =
      colorMenu("Cut List Colors", "Select a color for each column in the Cut List.",
                {"Top Rail", "Bottom Rail", "Added Rails", "Stiles", "Added Stiles", "Panels"});
  MenuPriceListColors = colorMenu("Price List Colors", nullptr,
                                  {"Size\xC2\xB2", "Raw Price", "Finishing Price", "Total Price"});
  MenuFinishListColors = colorMenu("Finish List Colors", nullptr, {"Finish Name", "Price"});
  MenuShopListColors =
      colorMenu("Shop List Colors", "Select a color for each column in the Shop Lists.",
                {"Part", "Width", "Length", "Count", "Doors"});
  MenuSettingsStock = item(MenuSettings, "Stock and Materials...",
                           "The kerf, each material's stock and price, and which style uses it.");
  guarded(MenuSettingsStock, &TForm1::MenuSettingsStockClick);

  // A top-level item that runs a command, as the menu bar allows.
  MenuAbout = bar->addAction("About");
  guarded(MenuAbout, &TForm1::MenuAboutClick);

  MenuHelp = bar->addMenu("Help");
  MenuHelpUserGuide = item(MenuHelp, "User Guide",
                           "A first job step by step: doors, styles, finishes, the lists, the "
                           "shop lists, materials and costs, printing and labels.");
  MenuHelpUserGuide->setShortcut(QKeySequence::HelpContents);
  guarded(MenuHelpUserGuide, &TForm1::MenuHelpUserGuideClick);
}

void TForm1::TabChanged(int index) {
  const int previous = FCurrentTab;
  FCurrentTab = index;
  if (!FSetUp)
    return;
  QWidget *page = PageControl->widget(index);
  bool stays = false;
  Guard([&] {
    if (PageControl->widget(previous) == DoorStyleEditorTab && page != DoorStyleEditorTab)
      stays = !DoorStyleEditor->DoorStyleEditorTabExit();
  });
  if (stays) {
    // Cancel: back to the editor with the edit, and the other page is never shown.
    FCurrentTab = previous;
    PageControl->setCurrentIndex(previous);
    return;
  }
  Guard([&] {
    if (page == DoorListTab)
      DoorListTabShow();
    else if (page == DoorCutListTab)
      DoorCutListTabShow();
    else if (page == PriceTab)
      PriceTabShow();
    else if (page == ShopListsTab)
      ShopListsTabShow();
  });
}

// ---------------------------------------------------------------------------
// Events

void TForm1::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  // The set-up runs once the window stands on the screen, behind the terms dialog.
  if (FirstActivation)
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TForm1::changeEvent(QEvent *event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && FirstActivation)
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TForm1::closeEvent(QCloseEvent *event) {
  bool closes = true;
  Guard([&] { closes = FormClose(); });
  if (closes)
    event->accept();
  else
    event->ignore();
}

void TForm1::Guard(const std::function<void()> &handler) {
  try {
    handler();
  } catch (const EFileError &e) {
    FDialogs.ShowError("Error", e.what());
  } catch (const EDocumentError &e) {
    FDialogs.ShowError("Error", e.what());
  } catch (const EConvertError &e) {
    FDialogs.ShowError("Error", e.what());
  } catch (const std::exception &e) {
    FDialogs.ShowError("Error", e.what());
  }
}

void TForm1::MarkModified() {
  if (DoorListSave)
    DoorListSave->MarkModified();
}

bool TForm1::UnitsFractions() const { return MenuUnitsFractions->isChecked(); }
bool TForm1::UnitsDecimal() const { return MenuUnitsDecimal->isChecked(); }

// ---------------------------------------------------------------------------
// Start-up and closing

void TForm1::FormActivate() {
  if (!FirstActivation)
    return;
  FirstActivation = false;
  bool agreed = false;
  Guard([&] { agreed = UserAgrees(); });
  if (!agreed) {
    // Nothing has been created: the next start asks again.
    close();
    return;
  }
  Guard([this] { StartUp(); });
}

bool TForm1::UserAgrees() {
  if (SettingsFileSaysUserAgrees(SettingsFileName))
    return true;
  return AskTermsAccepted();
}

bool TForm1::AskTermsAccepted() {
  TUserTermsForm form(Q(DataFolder), this);
  return form.exec() == QDialog::Accepted;
}

void TForm1::StartUp() {
  try {
    ForceDirectories(DataFolder);
  } catch (const EFileError &) {
    // Not reported here: the file operations that follow report their own failures.
  }

  DoorListSave = std::make_unique<TSave>(FDialogs);
  DoorListSave->SetInitialDir(StartFolder);
  DoorListSave->SetDefaultExt(".doorlist");
  DoorListSave->SetFilter("Door List|*.doorlist");
  DoorListSave->SetAppTitle("Corvanta");
  DoorListSave->OnTitleChange = [this](TSave &) { UpdateFormTitle(); };
  DoorListSave->OnSave = [this](TSave &) { SaveDoorList(); };
  DoorListSave->OnOpen = [this](TSave &) { LoadDoorList(); };
  DoorListSave->OnNew = [this](TSave &) { ClearDoorList(); };

  CreateDefaultFiles(DoorStyleFolder, SettingsFileName);
  ImportDoorStyleTextFiles(DoorStyleFolder);
  // Made now rather than when the price list is first shown, so the door list offers
  // the finishes from the start. A failure is shown and the start-up goes on.
  Guard([this] { CreateDefaultFinishListFile(FinishListFileName); });
  // Only the shop lists read it, and they have defaults: a failure stops nothing else.
  Guard([this] { CreateStockFileIfMissing(StockFileName(DataFolder)); });

  Settings = std::make_unique<TSettings>(SettingsFileName, FDialogs);
  // A settings value that cannot be read stops the loading at that key; the rest of
  // the start-up still runs so the window is usable.
  Guard([this] { LoadSettings(); });
  // Still starting: the window stays in the middle of the desktop at its saved size,
  // its title bar on a screen, maximized again when it was closed so.
  CentreOnDesktop();
  Guard([this] { RestoreWindowState(); });
  Settings->SetValue("UserAgrees", "True");

  BuildDoorGrid();
  ::SetCheckValues("Glass", " ");

  BuildCutListGrid(CutListGrid, DoorListLength);
  BuildPriceListGrid(PriceListGrid, DoorListLength);
  for (TStringGrid *grid : {&CutListGrid, &PriceListGrid}) {
    grid->SetRow(1);
    grid->SetCol(1);
  }

  // The editor's name list now holds the default styles; its first is chosen unloaded.
  DoorStyleEditor->StartUp();
  LoadDoorListCombos();
  FSetUp = true;
  MenuSetSmallestFraction();
  StartUpDesktop();
}

void TForm1::BuildDoorGrid() {
  ::BuildDoorGrid(DoorListGrid);
  DoorListGrid.Column(0).Title = "#";
  DoorListGrid.ColumnsChanged();
  // The list starts on its first cell; putting it there is no click of the user.
  DoorListGridView->ClickOnCodeMove = false;
  DoorListGrid.SetRow(1);
  DoorListGrid.SetCol(1);
  DoorListGridView->ClickOnCodeMove = true;
  LoadDoorListCombos();
}

void TForm1::UpdateFormTitle() {
  if (!DoorListSave)
    return;
  setWindowTitle(Q(DoorListSave->Title()));
  // The list as it is now is the one its file holds: undo finds its way back here.
  if (DoorListSave->Saved())
    DoorListHistory.MarkSaved();
}

bool TForm1::FormClose() {
  // Cancel on the save question, or a save that failed, keeps the window and the list
  // as they are (the failure has been shown); otherwise the settings are written too.
  // A style edit not yet saved is asked about as leaving its page does.
  if (FSetUp && PageControl->currentWidget() == DoorStyleEditorTab &&
      !DoorStyleEditor->DoorStyleEditorTabExit())
    return false;
  if (DoorListSave) {
    bool mayClose = true;
    Guard([&] { mayClose = DoorListSave->CloseDocument(); });
    if (!mayClose)
      return false;
    DoorListSave.reset();
  }
  if (Settings) {
    Guard([this] { SaveSettings(); });
    Guard([this] { SaveWindowState(); });
    Settings.reset();
  }
  return true;
}

// ---------------------------------------------------------------------------
// Settings

namespace {

TStringGrid &GridOf(TForm1 &form, TSettingsGrid which) {
  switch (which) {
  case TSettingsGrid::DoorList:
    return form.DoorListGrid;
  case TSettingsGrid::CutList:
    return form.CutListGrid;
  case TSettingsGrid::PriceList:
    return form.PriceListGrid;
  case TSettingsGrid::FinishList:
    break;
  }
  return form.FinishListGrid;
}

} // namespace

void TForm1::LoadSettings() {
  TSettingsState state;
  state.Units = TUnitsChoice::None;
  state.FractionsHelper = MenuSettingsFractionsHelper->isChecked();
  // Apply what was read even when a later key stops the loading.
  auto apply = [&] {
    if (state.Units == TUnitsChoice::Fractions)
      MenuUnitsFractions->setChecked(true);
    else if (state.Units == TUnitsChoice::Decimal)
      MenuUnitsDecimal->setChecked(true);
    MenuSettingsFractionsHelper->setChecked(state.FractionsHelper);
    switch (state.SmallestFraction) {
    case 16:
      MenuSmallestFraction16->setChecked(true);
      break;
    case 64:
      MenuSmallestFraction64->setChecked(true);
      break;
    case 128:
      MenuSmallestFraction128->setChecked(true);
      break;
    default:
      MenuSmallestFraction32->setChecked(true);
      break;
    }
    resize(state.FormWidth, state.FormHeight);
    switch (state.PrinterFit) {
    case TPrinterFit::FitToPage:
      MenuPrintFitPage->setChecked(true);
      break;
    case TPrinterFit::FitToWidth:
      MenuPrintFitWidth->setChecked(true);
      break;
    case TPrinterFit::FitToHeight:
      MenuPrintFitHeight->setChecked(true);
      break;
    }
    const auto &keys = ColumnColorKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
      TStringGrid &grid = GridOf(*this, keys[i].Grid);
      grid.Column(keys[i].GridColumn).Color = state.ColumnColors[i];
    }
    for (TStringGrid *grid : {&DoorListGrid, &CutListGrid, &PriceListGrid, &FinishListGrid})
      grid->ColumnsChanged();
  };
  state.FormWidth = width();
  state.FormHeight = height();
  state.PrinterFit = MenuPrintFitWidth->isChecked()    ? TPrinterFit::FitToWidth
                     : MenuPrintFitHeight->isChecked() ? TPrinterFit::FitToHeight
                                                       : TPrinterFit::FitToPage;
  const auto &keys = ColumnColorKeys();
  for (size_t i = 0; i < keys.size(); ++i)
    state.ColumnColors[i] = GridOf(*this, keys[i].Grid).Column(keys[i].GridColumn).Color;
  try {
    ::LoadSettings(*Settings, state);
  } catch (...) {
    apply();
    throw;
  }
  apply();
}

void TForm1::SaveSettings() {
  TSettingsState state;
  state.Units = UnitsFractions() ? TUnitsChoice::Fractions
                : UnitsDecimal() ? TUnitsChoice::Decimal
                                 : TUnitsChoice::None;
  state.FractionsHelper = MenuSettingsFractionsHelper->isChecked();
  state.SmallestFraction = MenuSmallestFraction16->isChecked()    ? 16
                           : MenuSmallestFraction32->isChecked()  ? 32
                           : MenuSmallestFraction64->isChecked()  ? 64
                           : MenuSmallestFraction128->isChecked() ? 128
                                                                  : 32;
  // A maximized window keeps the size it comes back to; Window.txt says it was maximized.
  const QSize size = RestoredSize();
  state.FormWidth = size.width();
  state.FormHeight = size.height();
  state.PrinterFit = MenuPrintFitPage->isChecked()     ? TPrinterFit::FitToPage
                     : MenuPrintFitWidth->isChecked()  ? TPrinterFit::FitToWidth
                     : MenuPrintFitHeight->isChecked() ? TPrinterFit::FitToHeight
                                                       : TPrinterFit::FitToPage;
  const auto &keys = ColumnColorKeys();
  for (size_t i = 0; i < keys.size(); ++i)
    state.ColumnColors[i] = GridOf(*this, keys[i].Grid).Column(keys[i].GridColumn).Color;
  ::SaveSettings(*Settings, state);
}

// ---------------------------------------------------------------------------
// Door list editing

bool TForm1::GridKeyPress(QChar key) {
  const char16_t c = key.unicode();
  bool letThrough = true;
  switch (DoorListGrid.Col()) {
  case DoorListWidthCol:
  case DoorListHeightCol:
    letThrough = c == 8 || c == 10 || c == 13 || c == u' ' || c == u'-' || c == u'.' || c == u'/' ||
                 (c >= u'0' && c <= u'9');
    break;
  case DoorListDoorTypeCol:
  case DoorListFinishCol:
  case DoorListAddRailsCol:
  case DoorListAddStilesCol:
    // Typing picks from the list (type-ahead); the pick marks the list when it is made.
    if (c != 10 && c != 13)
      return true;
    break;
  case DoorListGlassCol:
    letThrough = c == 10 || c == 13 || c == u' ';
    break;
  default:
    break;
  }
  if (letThrough)
    DoorListEdited();
  return letThrough;
}

void TForm1::DoorListEdited() { MarkModified(); }

void TForm1::DoorListClick() {
  if (IgnoreNextGridClick) {
    IgnoreNextGridClick = false;
    return;
  }
  const int col = DoorListGrid.Col();
  if (col == DoorListGlassCol)
    MarkModified(); // the click may have switched the box
  if (MenuSettingsFractionsHelper->isChecked() &&
      (col == DoorListWidthCol || col == DoorListHeightCol)) {
    const int row = DoorListGrid.Row();
    if (const auto result = RunFractionHelper(DoorListGrid.Cell(col, row))) {
      if (UnitsDecimal())
        DoorListGrid.SetCell(col, row, result->DecimalResult);
      else if (UnitsFractions())
        DoorListGrid.SetCell(col, row, result->FractionResult);
      MarkModified();
    }
  }
}

std::optional<TFractionHelperResult> TForm1::RunFractionHelper(const std::string &currentValue) {
  TFractionInput helper(this, Q(currentValue));
  if (helper.exec() != QDialog::Accepted || !helper.Composed())
    return std::nullopt;
  return TFractionHelperResult{helper.FractionResult.toStdString(),
                               helper.DecimalResult.toStdString()};
}

void TForm1::DoorListTabShow() { LoadDoorListCombos(); }

void TForm1::LineOperation(const std::function<void()> &operation, bool movesCurrentLine) {
  const int before = DoorListGrid.Row();
  try {
    TUndoStep step(DoorListHistory); // the whole operation is one step
    operation();
  } catch (...) {
    MarkModified();
    throw;
  }
  // The grid reports a change of current row made here as a click; that is no user
  // click, so the click handler lets it pass once.
  if (movesCurrentLine && DoorListGrid.Row() != before)
    IgnoreNextGridClick = true;
  MarkModified();
}

void TForm1::MoveUpBtnClick() {
  LineOperation([this] { MoveLineUp(DoorListGrid, FDialogs); }, true);
}
void TForm1::MoveDownBtnClick() {
  LineOperation([this] { MoveLineDown(DoorListGrid, FDialogs); }, true);
}
void TForm1::MoveToBtnClick() {
  LineOperation([this] { MoveLineTo(DoorListGrid, FDialogs); }, true);
}
void TForm1::CopyBtnClick() {
  LineOperation([this] { CopyLine(DoorListGrid, FDialogs); }, false);
}
void TForm1::CopyToBtnClick() {
  LineOperation([this] { CopyLineTo(DoorListGrid, FDialogs); }, false);
}
void TForm1::CopiesBtnClick() {
  LineOperation([this] { MultipleCopy(DoorListGrid, FDialogs); }, false);
}
void TForm1::InsertBtnClick() {
  LineOperation([this] { InsertLine(DoorListGrid, FDialogs); }, false);
}
void TForm1::ClearBtnClick() {
  LineOperation([this] { ClearLine(DoorListGrid, FDialogs); }, false);
}
void TForm1::DeleteBtnClick() {
  LineOperation([this] { DeleteLine(DoorListGrid, FDialogs); }, false);
}

void TForm1::RenameDoorsOfStyle(const std::string &from, const std::string &to) {
  std::vector<int> rows;
  for (int row = DoorListGrid.FixedRows(); row < DoorListGrid.RowCount(); ++row)
    if (DoorListGrid.Cell(DoorListDoorTypeCol, row) == from)
      rows.push_back(row);
  if (rows.empty() || !FDialogs.Confirm("Rename", "Change the doors of the list that use " + from +
                                                      " to " + to + "?"))
    return;
  {
    TUndoStep step(DoorListHistory); // every door at once, as one step
    for (const int row : rows)
      DoorListGrid.SetCell(DoorListDoorTypeCol, row, to);
  }
  MarkModified();
}

void TForm1::ViewDoorBtnClick() {
  const int row = DoorListGrid.Row();
  std::optional<DoorCalcInput> door;
  PaintBox1->Sketch([&](TCanvas &canvas) {
    door = ::ViewDoorBtnClick(DoorListGrid, row, DoorStyleFolder, canvas, FDialogs, UnitsOf(*this));
  });
  // The same door, not the line's later edits, at every new size of the area.
  PaintBox1->SetRedraw([door](TCanvas &canvas) { DrawDoorSketch(door, canvas); });
}

// ---------------------------------------------------------------------------
// The document

void TForm1::MenuFileNewClick() {
  if (DoorListSave)
    DoorListSave->NewDocument();
}
void TForm1::MenuFileOpenClick() {
  if (DoorListSave)
    DoorListSave->OpenDocument();
}
void TForm1::MenuFileSaveClick() {
  if (DoorListSave)
    DoorListSave->SaveDocument();
}
void TForm1::MenuFileSaveAsClick() {
  if (DoorListSave)
    DoorListSave->SaveDocumentAs();
}

void TForm1::SaveDoorList() {
  SaveDoorListFile(DoorListGrid, DoorListSave->FileName());
  FWorkDialogs.NoteFile(DoorListSave->FileName());
  NoteRecentDoorList(DoorListSave->FileName());
}

void TForm1::LoadDoorList() {
  bool loaded = false;
  {
    // An opened list starts a history of its own, also when reading it stopped half way.
    struct TFreshHistory {
      TUndoHistory &History;
      ~TFreshHistory() { History.Reset(); }
    } fresh{DoorListHistory};
    loaded = ::LoadDoorList(DoorListGrid, DoorListSave->FileName(), FDialogs);
  }
  if (!loaded)
    return;
  FWorkDialogs.NoteFile(DoorListSave->FileName()); // also when opened from Recent
  NoteRecentDoorList(DoorListSave->FileName());
  // Doors that name a style by the name it had before a rename follow it: one step the
  // user can take back, and said once.
  std::vector<TFollowedRename> followed;
  Guard([&] {
    TUndoStep step(DoorListHistory);
    followed = FollowStyleRenames(DoorListGrid, DoorStyleFolder);
  });
  if (!followed.empty()) {
    MarkModified();
    FDialogs.ShowMessage(FollowedRenamesMessage(followed));
  }
  CalculateDoorCutList();
}

void TForm1::MenuFileImportDoorListClick() {
  TFileDialogOptions options;
  options.Title = "Import Door List";
  options.InitialDir = WorkFolder();
  options.Filter = "Door Order (.csv)|*.csv|All Files|*";
  options.DefaultExt = ".csv";
  const std::optional<std::string> fileName = FDialogs.OpenFileName(options);
  if (!fileName)
    return;
  const std::string bytes = ReadWholeFile(*fileName);
  const TDoorListImportRules rules{!UnitsDecimal(), DoorStyleNames(DoorStyleFolder),
                                   FinishNames(FinishListFileName)};
  TDoorListImport result;
  {
    TUndoStep step(DoorListHistory); // the whole order is one step
    result = ImportDoorList(DoorListGrid, bytes, rules, *fileName);
  }
  if (result.Imported) {
    MarkModified();
    // Show where the order went; the grid reports the new current row as a click.
    const int before = DoorListGrid.Row();
    DoorListGrid.SetRow(result.FirstLine);
    if (DoorListGrid.Row() != before)
      IgnoreNextGridClick = true;
  }
  if (!result.Message.empty())
    FDialogs.ShowMessage(result.Message);
}

void TForm1::ClearDoorList() {
  ::ClearDoorList(DoorListGrid, CutListGrid);
  ShopListsTab->Clear();
  DoorListHistory.Reset();
  // A new or opened list starts at its first cell with no door of the old one drawn.
  PaintBox1->Clear();
  DoorListGridView->ClickOnCodeMove = false;
  DoorListGrid.SetRow(1);
  DoorListGrid.SetCol(1);
  DoorListGridView->ClickOnCodeMove = true;
}

// ---------------------------------------------------------------------------
// Export and printing: every one brings the cut list and price list up to date first.

void TForm1::MenuFileExportDoorListClick() {
  CalculateDoorCutList();
  TotalPriceList();
  ExportGridFlow(DoorListGrid, WorkFolder(), DoorListExportName, FDialogs);
}

void TForm1::MenuFileExportCutListClick() {
  CalculateDoorCutList();
  TotalPriceList();
  ExportGridFlow(CutListGrid, WorkFolder(), CutListExportName, FDialogs);
}

void TForm1::MenuFileExportPriceListClick() {
  CalculateDoorCutList();
  TotalPriceList();
  ExportGridFlow(PriceListGrid, WorkFolder(), PriceListExportName, FDialogs);
}

void TForm1::MenuFileExportAllListsClick() {
  CalculateDoorCutList();
  TotalPriceList();
  ExportAllListsFlow(DoorListGrid, CutListGrid, PriceListGrid, FDialogs);
}

namespace {
TPrintFit FitOf(const TForm1 &form) {
  return PrintFitFromChecks(form.MenuPrintFitPage->isChecked(), form.MenuPrintFitWidth->isChecked(),
                            form.MenuPrintFitHeight->isChecked());
}

// The open document's name, its PDFs proposed beside it (in the folder last worked in
// while it has no file), the paper, and today's date for the page footers.
TPrintedList PrintedListOf(const TForm1 &form) {
  TPrintedList list;
  list.Folder = form.WorkFolder();
  // Fractions are of an inch: such a shop prints on Letter, as the batch tool does.
  list.LetterPaper = form.MenuUnitsFractions->isChecked();
  if (form.DoorListSave && !form.DoorListSave->FileName().empty()) {
    list.DocumentName = form.DoorListSave->DocumentName();
    const std::string &file = form.DoorListSave->FileName();
    list.Folder = file.substr(0, file.size() - ExtractFileName(file).size());
  }
  list.Date = QDate::currentDate().toString(Qt::ISODate).toStdString();
  return list;
}
} // namespace

TPrintedList TForm1::PrintedList() const { return PrintedListOf(*this); }

void TForm1::MenuPrintDoorListClick() {
  CalculateDoorCutList();
  TotalPriceList();
  PrintGrid(DoorListGrid, "Door List", FitOf(*this), TRowSelection::UsedRows, FDialogs,
            PrintedListOf(*this));
}

void TForm1::MenuPrintCutListClick() {
  CalculateDoorCutList();
  TotalPriceList();
  PrintGrid(CutListGrid, "Cut List", FitOf(*this), TRowSelection::UsedRows, FDialogs,
            PrintedListOf(*this));
}

void TForm1::MenuPrintPriceListClick() {
  CalculateDoorCutList();
  TotalPriceList();
  PrintGrid(PriceListGrid, "Price List", FitOf(*this), TRowSelection::UsedRows, FDialogs,
            PrintedListOf(*this));
}

void TForm1::MenuPrintAllListsClick() {
  CalculateDoorCutList();
  TotalPriceList();
  const TPrintFit fit = FitOf(*this);
  const TPrintedList list = PrintedListOf(*this);
  PrintGrid(CutListGrid, "Cut List", fit, TRowSelection::UsedRows, FDialogs, list);
  PrintGrid(DoorListGrid, "Door List", fit, TRowSelection::UsedRows, FDialogs, list);
  PrintGrid(PriceListGrid, "Price List", fit, TRowSelection::UsedRows, FDialogs, list);
}

void TForm1::MenuPrintPartLabelsClick() {
  // The shop lists' pass shows the doors that fail, as every print does, and asks for the
  // plan whose piece numbers the labels carry.
  RebuildShopLists();
  TotalPriceList();
  const TPrintedList list = PrintedListOf(*this);
  // The job of the shop lists: the same parts, materials and plan as the tab shows, its
  // doors following the styles' renames as the tab's do.
  TShopJob &job = *ShopListsTab->Job();
  TStringGrid followed(DoorListColCount, 1);
  const TStringGrid &doors = DoorsFollowingRenames(followed) ? followed : DoorListGrid;
  TPartLabelList labels = job.PartLabels(doors, UnitsOf(*this), list.DocumentName);
  if (!labels.Refusal.empty()) {
    FDialogs.ShowMessage(labels.Refusal); // more labels than one print takes
    return;
  }
  if (labels.Labels.empty()) {
    FDialogs.ShowMessage("There are no parts to label.");
    return;
  }
  if (!ShopListsTab->WaitForPlan())
    return;
  TShopJob::NumberLabels(labels.Labels, ShopListsTab->CutPlan());
  const std::string heading = "Part Labels";
  TPrintRequest request = PrintRequestFor(heading, list);
  request.PaperWidth = LetterLabelSheet.PaperWidth;
  request.PaperHeight = LetterLabelSheet.PaperHeight;
  RunPrintJob(FDialogs.PrintDialogFor(request), request.JobName, heading, FDialogs,
              [&](TPrintJob &job, std::string &reason) {
                // The sheet that fits the paper chosen in the dialog: Letter, or A4.
                const std::optional<TPaperPlacement> placement = job.PaperPlacement();
                const TLabelSheet &sheet =
                    placement ? LabelSheetForPaper(placement->PaperWidth, placement->PaperHeight)
                              : LetterLabelSheet;
                return PrintPartLabelPages(job, sheet, labels.Labels, false, reason);
              });
}

// ---------------------------------------------------------------------------
// The "Shop Lists" tab

void TForm1::ShopListsTabShow() { CalculateDoorCutList(); }

void TForm1::MenuSettingsStockClick() {
  TStockWindow window(FDialogs, MaterialsFileName(DataFolder), DoorStyleNames(DoorStyleFolder),
                      this);
  // Sizes take the helper as the door list's do, in the form of the chosen units.
  window.FractionsHelperOn = [this] { return MenuSettingsFractionsHelper->isChecked(); };
  window.RunFractionHelper = [this](const std::string &current) -> std::optional<std::string> {
    if (const auto result = RunFractionHelper(current))
      return UnitsDecimal() ? result->DecimalResult : result->FractionResult;
    return std::nullopt;
  };
  if (window.exec() == QDialog::Accepted && PageControl->currentWidget() == ShopListsTab)
    RebuildShopLists();
}

bool TForm1::DoorsFollowingRenames(TStringGrid &followed) const {
  if (!FileExists(StyleRenamesFileOfStyleFolder(DoorStyleFolder)))
    return false;
  followed.SetColCount(DoorListGrid.ColCount());
  followed.SetRowCount(DoorListGrid.RowCount());
  for (int row = 0; row < DoorListGrid.RowCount(); ++row)
    for (int col = 0; col < DoorListGrid.ColCount(); ++col)
      followed.SetCell(col, row, DoorListGrid.Cell(col, row));
  return !FollowStyleRenames(followed, DoorStyleFolder).empty();
}

void TForm1::RebuildShopLists() {
  TStringGrid followed(DoorListColCount, 1);
  const TStringGrid &doors = DoorsFollowingRenames(followed) ? followed : DoorListGrid;
  std::string errors =
      ShopListsTab->Rebuild(doors, CutListGrid, PriceListGrid, DoorStyleFolder,
                            FinishListFileName, StockFileName(DataFolder), UnitsOf(*this));
  // The same list, with the same note, as the cut list's rebuild shows.
  errors += UnknownFinishNote(DoorListGrid, FinishNames(FinishListFileName));
  if (errors.empty())
    ErrorListCleared();
  else
    ShowErrorList(width() - 40, height() - 40, errors);
}

void TForm1::MenuFileExportShopListsClick() {
  RebuildShopLists();
  TotalPriceList();
  ShopListsTab->ExportLists(StartFolder);
}

void TForm1::MenuPrintShopListsClick() {
  RebuildShopLists();
  TotalPriceList();
  ShopListsTab->PrintLists(FitOf(*this), PrintedList());
}

void TForm1::MenuPrintCutPlansClick() {
  RebuildShopLists();
  TotalPriceList();
  ShopListsTab->PrintCutPlans(PrintedList());
}

// ---------------------------------------------------------------------------
// Menu commands

void TForm1::MenuFileQuitClick() { close(); }

void TForm1::MenuUnitsClick() {
  CalculateDoorCutList();
  TotalPriceList();
}

void TForm1::MenuSetSmallestFraction() {
  int denominator = 32;
  if (MenuSmallestFraction16->isChecked())
    denominator = 16;
  else if (MenuSmallestFraction32->isChecked())
    denominator = 32;
  else if (MenuSmallestFraction64->isChecked())
    denominator = 64;
  else if (MenuSmallestFraction128->isChecked())
    denominator = 128;
  SetSmallestFraction(denominator);
  CalculateDoorCutList();
  TotalPriceList();
}

void TForm1::ColorSelect(QAction *item) {
  const std::optional<TColor> chosen = FDialogs.ChooseColor(LastChosenColor);
  if (!chosen)
    return;
  LastChosenColor = *chosen;
  auto *parentMenu = qobject_cast<QMenu *>(item->parent());
  if (parentMenu == nullptr)
    return;
  const std::string parentCaption = parentMenu->title().toStdString();
  const std::string caption = item->text().toStdString();
  struct TColorMenu {
    const char *Parent;
    TStringGrid *Grid;
    int FirstColumn; // the titled columns start after the "#" column
  };
  const TColorMenu menus[] = {{"Door List Colors", &DoorListGrid, 1},
                              {"Cut List Colors", &CutListGrid, 1},
                              {"Price List Colors", &PriceListGrid, 1},
                              {"Finish List Colors", &FinishListGrid, 0},
                              {"Shop List Colors", &ShopListsTab->ShopPartListGrid, 0}};
  for (const auto &menu : menus) {
    if (parentCaption != menu.Parent)
      continue;
    for (int c = menu.FirstColumn; c < menu.Grid->ColCount(); ++c) {
      if (menu.Grid->Column(c).Title == caption) {
        menu.Grid->Column(c).Color = *chosen;
        menu.Grid->ColumnsChanged();
        return;
      }
    }
  }
}

void TForm1::MenuAboutClick() {
  ShowAbout("Corvanta", CorvantaAboutText().toStdString(), CorvantaWebAddress().toStdString());
}

void TForm1::MenuHelpUserGuideClick() {
  const QString guide = UserGuideFile();
  if (guide.isEmpty()) {
    FDialogs.ShowMessage("The user guide is not installed. It was looked for in:\n" +
                         UserGuidePlaces().join("\n").toStdString());
    return;
  }
  if (!UserGuideWindow) {
    UserGuideWindow = new TUserGuideWindow(guide, this);
    UserGuideWindow->move(x() + 40, y() + 40);
  }
  UserGuideWindow->show();
  UserGuideWindow->raise();
  UserGuideWindow->activateWindow();
}

void TForm1::ShowAbout(const std::string &title, const std::string &text,
                       const std::string &address) {
  TAboutDialog dialog(Q(title), Q(text), Q(address), this);
  // Where the program keeps its files, so the user can find them.
  dialog.ShowDataFolder(ShownFolder(Q(DataFolder)));
  dialog.exec();
}

void TForm1::ShowErrorList(int width, int height, const std::string &text) {
  if (text == FClosedErrorList)
    return; // read and closed already; every tab shown would bring it back otherwise
  if (ErrorListForm == nullptr) {
    ErrorListForm = new TErrorForm(width, height, QString(), this);
    ErrorListForm->setObjectName("ErrorListForm");
    ErrorListForm->setModal(false);
    connect(ErrorListForm, &QDialog::finished, this,
            [this] { FClosedErrorList = FShownErrorList; });
  }
  FShownErrorList = text;
  ErrorListForm->SetErrorText(Q(text));
  const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  ErrorListForm->FitTextOver(frameGeometry(),
                             screen ? screen->availableGeometry() : frameGeometry());
  ErrorListForm->show();
  ErrorListForm->raise();
  // In front and active, so Enter or Escape closes it at once, as before; a click on the
  // main window goes on working there.
  ErrorListForm->activateWindow();
}

void TForm1::ErrorListCleared() {
  FClosedErrorList.clear();
  if (ErrorListForm != nullptr && ErrorListForm->isVisible()) {
    FShownErrorList.clear();
    ErrorListForm->hide();
  }
}

// ---------------------------------------------------------------------------
// Derived lists

void TForm1::CalculateDoorCutList() {
  // The shop lists in view follow every rebuild, worked out in the same pass over the doors.
  if (ShopListsTab != nullptr && PageControl->currentWidget() == ShopListsTab) {
    RebuildShopLists();
    return;
  }
  std::string errors = ::CalculateDoorCutList(DoorListGrid, CutListGrid, PriceListGrid,
                                              DoorStyleFolder, FinishListFileName, UnitsOf(*this));
  // A finish missing from the finish list shows in its door's error only as an empty
  // price; the note names it.
  const std::string note = UnknownFinishNote(DoorListGrid, FinishNames(FinishListFileName));
  errors += note; // under the door errors, each of which ends in a blank line
  if (errors.empty())
    ErrorListCleared();
  else
    ShowErrorList(width() - 40, height() - 40, errors);
}

void TForm1::TotalPriceList() { ::TotalPriceList(PriceListGrid, UnitsOf(*this)); }

void TForm1::DoorCutListTabShow() { CalculateDoorCutList(); }

void TForm1::PriceTabShow() {
  CalculateDoorCutList();
  TotalPriceList();
  ClearGridCells(FinishListGrid, false);
  LoadFinishList();
}

void TForm1::LoadFinishList() { ::LoadFinishList(FinishListFileName, FinishListGrid); }

void TForm1::SaveFinishBtnClick() {
  SaveFinishList(FinishListGrid, FinishListFileName);
  CalculateDoorCutList();
  TotalPriceList();
}

void TForm1::LoadDoorListCombos() {
  TDoorListCombos combos = ::LoadDoorListCombos(DoorStyleFolder, FinishListFileName);
  DoorListGrid.Column(DoorListDoorTypeCol).PickList = std::move(combos.DoorTypes);
  DoorListGrid.Column(DoorListAddRailsCol).PickList = std::move(combos.AddRails);
  DoorListGrid.Column(DoorListAddStilesCol).PickList = std::move(combos.AddStiles);
  if (combos.FinishTypes)
    DoorListGrid.Column(DoorListFinishCol).PickList = std::move(*combos.FinishTypes);
  DoorListGrid.ColumnsChanged();
}

void TForm1::PricingInfoBtnClick() { FDialogs.ShowMessage(PricingInfoText); }
