#include "app/UShopListsTab.h"

#include "app/UCutPlanView.h"
#include "app/UQtGrid.h"
#include "app/Unit1.h"
#include "cutplan/UPlanDrawing.h"
#include "doorlist/USave.h"
#include "output/UCsvExport.h"
#include "platform/UFiles.h"
#include "shop/UShopParts.h"
#include "shop/UStock.h"
#include "shop/UTakeOff.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

TShopListsTab::TShopListsTab(TDialogs &dialogs, QWidget *parent)
    : QWidget(parent), FDialogs(dialogs) {
  setObjectName("ShopListsTab");
  BuildShopPartListGrid(ShopPartListGrid);
  BuildTakeOffGrid(TakeOffGrid);

  ShopListsSplitter = new QSplitter(Qt::Vertical, this);
  ShopListsSplitter->setChildrenCollapsible(false);
  ShopPartListGridView = new TStringGridView(ShopPartListGrid, ShopListsSplitter);
  ShopPartListGridView->setObjectName("ShopPartListGrid");
  TakeOffGridView = new TStringGridView(TakeOffGrid, ShopListsSplitter);
  TakeOffGridView->setObjectName("TakeOffGrid");
  CutPlanPanel = new QWidget(ShopListsSplitter);
  CutPlanPanel->setObjectName("CutPlanPanel");
  UnplacedPartsLabel = new QLabel(CutPlanPanel);
  UnplacedPartsLabel->setObjectName("UnplacedPartsLabel");
  UnplacedPartsLabel->setWordWrap(true);
  UnplacedPartsLabel->setStyleSheet("QLabel { color: #cc0000; padding: 2px 4px; }");
  UnplacedPartsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  UnplacedPartsLabel->hide();
  CutPlanArea = new TCutPlanScrollArea(CutPlanPanel);
  auto *planLayout = new QVBoxLayout(CutPlanPanel);
  planLayout->setContentsMargins(0, 0, 0, 0);
  planLayout->setSpacing(0);
  planLayout->addWidget(UnplacedPartsLabel);
  planLayout->addWidget(CutPlanArea, 1);
  ShopListsSplitter->addWidget(ShopPartListGridView);
  ShopListsSplitter->addWidget(TakeOffGridView);
  ShopListsSplitter->addWidget(CutPlanPanel);
  // The part list and the plan share what the window gains; the take-off keeps room for
  // a few widths.
  ShopListsSplitter->setStretchFactor(0, 1);
  ShopListsSplitter->setStretchFactor(1, 0);
  ShopListsSplitter->setStretchFactor(2, 1);
  ShopListsSplitter->setSizes({170, 110, 250});

  PrintShopListsBtn = new QPushButton("Print List", this);
  PrintShopListsBtn->setObjectName("PrintShopListsBtn");
  PrintShopListsBtn->setFixedSize(96, 30);
  ExportShopListsBtn = new QPushButton("Export List", this);
  ExportShopListsBtn->setObjectName("ExportShopListsBtn");
  ExportShopListsBtn->setFixedSize(96, 30);
  PrintCutPlansBtn = new QPushButton("Print Cutting Plans", this);
  PrintCutPlansBtn->setObjectName("PrintCutPlansBtn");
  PrintCutPlansBtn->setFixedSize(
      std::max(140, PrintCutPlansBtn->fontMetrics().horizontalAdvance("Print Cutting Plans") + 24),
      30);

  auto *strip = new QHBoxLayout();
  strip->setContentsMargins(8, 6, 8, 6);
  strip->setSpacing(16);
  strip->addWidget(PrintShopListsBtn);
  strip->addWidget(ExportShopListsBtn);
  strip->addWidget(PrintCutPlansBtn);
  strip->addStretch(1);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ShopListsSplitter, 1);
  layout->addLayout(strip);
}

TShopListsTab::~TShopListsTab() = default;

std::string TShopListsTab::Rebuild(const TStringGrid &doorListGrid, TStringGrid &cutListGrid,
                                   TStringGrid &priceListGrid, const std::string &doorStyleFolder,
                                   const std::string &finishListFileName,
                                   const std::string &stockFileName, std::optional<Units> units) {
  const TShopPartList list = CalculateShopPartList(doorListGrid, cutListGrid, priceListGrid,
                                                   doorStyleFolder, finishListFileName, units);
  std::vector<std::string> messages;
  TStock stock;
  try {
    stock = LoadStockFile(stockFileName, messages);
  } catch (const std::exception &error) {
    // An unreadable stock file leaves the defaults, as a damaged one does.
    messages.push_back(error.what());
  }
  FillShopPartList(ShopPartListGrid, list.Parts, units);
  FillTakeOff(TakeOffGrid, MakeTakeOff(list.Parts, stock, list.DoorsLeftOut), stock, units);
  ShowCutPlan(MakeCutPlan(list.Parts, stock), stock, units);
  if (!messages.empty()) {
    std::string text;
    for (const std::string &message : messages)
      text += (text.empty() ? "" : "\n") + message;
    FDialogs.ShowMessage(text);
  }
  return list.Errors;
}

void TShopListsTab::Clear() {
  ShopPartListGrid.SetRowCount(1);
  TakeOffGrid.SetRowCount(1);
  ShowCutPlan(TCutPlan{}, CutPlanArea->View()->Stock(), CutPlanArea->View()->PlanUnits());
}

const TCutPlan &TShopListsTab::CutPlan() const { return CutPlanArea->View()->Plan(); }

void TShopListsTab::ShowCutPlan(TCutPlan plan, const TStock &stock, std::optional<Units> units) {
  std::string text;
  for (const std::string &line : UnplacedPartMessages(plan, units))
    text += (text.empty() ? "" : "\n") + ("Not planned: " + line);
  UnplacedPartsLabel->setText(QString::fromStdString(text));
  UnplacedPartsLabel->setVisible(!text.empty());
  CutPlanArea->View()->SetPlan(std::move(plan), stock, units);
  CutPlanArea->Refit();
}

std::string TShopListsTab::ExportLists(const std::string &startFolder) {
  const std::string fileName = AskSaveFileName(FDialogs, ".csv", startFolder, "Shop Lists");
  if (!fileName.empty())
    WriteFileAtomic(fileName, GridToCsv(ShopPartListGrid) + "\r\n" + GridToCsv(TakeOffGrid));
  return fileName;
}

bool TShopListsTab::PrintLists(TPrintFit fit, const TPrintedList &list) {
  const std::string heading = "Shop Lists";
  const TPrintRequest request = PrintRequestFor(heading, list);
  const TPageFooter footer{request.JobName, list.Date};
  return RunPrintJob(FDialogs.PrintDialogFor(request), request.JobName, heading, FDialogs,
                     [&](TPrintJob &job, std::string &) {
                       return PrintGridPages(job, ShopPartListGrid, "Part List", fit,
                                             TRowSelection::UsedRows, footer) &&
                              job.NewPage() &&
                              PrintGridPages(job, TakeOffGrid, "Material Take-Off", fit,
                                             TRowSelection::UsedRows, footer);
                     });
}

bool TShopListsTab::PrintCutPlans(const TPrintedList &list) {
  const std::string heading = "Cutting Plans";
  const TPrintRequest request = PrintRequestFor(heading, list);
  const TCutPlanView &view = *CutPlanArea->View();
  return RunPrintJob(FDialogs.PrintDialogFor(request), request.JobName, heading, FDialogs,
                     [&](TPrintJob &job, std::string &) {
                       return PrintCutPlanPages(job, view.Plan(), view.Stock(), view.PlanUnits(),
                                                TPageFooter{request.JobName, list.Date});
                     });
}

// ---- the main window's handlers of the tab -------------------------------------------

void TForm1::ShopListsTabShow() { CalculateDoorCutList(); }

void TForm1::RebuildShopLists() {
  const std::string errors =
      ShopListsTab->Rebuild(DoorListGrid, CutListGrid, PriceListGrid, DoorStyleFolder,
                            FinishListFileName, StockFileName(DataFolder), UnitsOf(*this));
  if (!errors.empty())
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
  ShopListsTab->PrintLists(PrintFitFromChecks(MenuPrintFitPage->isChecked(),
                                              MenuPrintFitWidth->isChecked(),
                                              MenuPrintFitHeight->isChecked()),
                           PrintedList());
}

void TForm1::MenuPrintCutPlansClick() {
  RebuildShopLists();
  TotalPriceList();
  ShopListsTab->PrintCutPlans(PrintedList());
}
