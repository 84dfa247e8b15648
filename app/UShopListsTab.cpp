#include "app/UShopListsTab.h"

#include "app/UCutPlanView.h"
#include "app/UQtGrid.h"
#include "cutplan/ULeftoverPlan.h"
#include "cutplan/UMaterialPlan.h"
#include "cutplan/UPlanDrawing.h"
#include "doorlist/USave.h"
#include "doorlist/UUndoHistory.h"
#include "output/UCsvExport.h"
#include "platform/UErrors.h"
#include "platform/UFiles.h"
#include "platform/UText.h"
#include "shop/ULeftovers.h"
#include "shop/UMaterials.h"
#include "shopjob/UShopJob.h"
#include "store/UWindowState.h"

#include <QAction>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string_view>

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
  PlanningLabel = new QLabel(QString::fromUtf8("Planning\u2026"), CutPlanPanel);
  PlanningLabel->setObjectName("PlanningLabel");
  PlanningLabel->setStyleSheet("QLabel { padding: 2px 4px; }");
  PlanningLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  PlanningLabel->hide();
  PlanningBar = new QProgressBar(CutPlanPanel);
  PlanningBar->setObjectName("PlanningBar");
  PlanningBar->setRange(0, 100); // the planners tell how far they are
  PlanningBar->setMaximumHeight(12);
  PlanningBar->setTextVisible(false);
  PlanningBar->hide();
  CutPlanArea = new TCutPlanScrollArea(CutPlanPanel);
  auto *planLayout = new QVBoxLayout(CutPlanPanel);
  planLayout->setContentsMargins(0, 0, 0, 0);
  planLayout->setSpacing(0);
  planLayout->addWidget(PlanningLabel);
  planLayout->addWidget(PlanningBar);
  planLayout->addWidget(UnplacedPartsLabel);
  planLayout->addWidget(CutPlanArea, 1);
  // While the plan is made and the area hidden, the "Planning…" line stays at the top.
  planLayout->addStretch(0);
  ShopListsSplitter->addWidget(ShopPartListGridView);
  ShopListsSplitter->addWidget(TakeOffGridView);
  ShopListsSplitter->addWidget(CutPlanPanel);
  // Columns as wide as what they hold, the rest of a wide window to the doors and to what
  // to buy; the take-off shows what the plan buys, of which material and at what cost
  // first, so a narrow window shows them without scrolling.
  ShopPartListGridView->SetFitColumnsToContents(true);
  ShopPartListGridView->SetStretchColumns({4});
  TakeOffGridView->SetFitColumnsToContents(true);
  // "From Leftovers", the take-off's last column with a rack, goes beside "Plan Buys": the
  // column after "Cost" with materials, the one where "Material Name" would be without.
  static_assert(TakeOffColCount == TakeOffMaterialNameCol);
  TakeOffGridView->SetLeadingColumns(
      {0, 1, TakeOffPlanBuysCol, TakeOffCostCol + 1, TakeOffMaterialNameCol, TakeOffCostCol});
  TakeOffGridView->SetStretchColumns({6, TakeOffPlanBuysCol});
  // The part list and the plan share what the window gains; the take-off keeps room for
  // a few widths.
  ShopListsSplitter->setStretchFactor(0, 1);
  ShopListsSplitter->setStretchFactor(1, 0);
  ShopListsSplitter->setStretchFactor(2, 1);
  // At the window's first size the take-off shows its lines down to the job's cost.
  ShopListsSplitter->setSizes({140, 140, 250});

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

  CutJobBtn = new QPushButton("Cut this job...", this);
  CutJobBtn->setObjectName("CutJobBtn");
  CutJobBtn->setToolTip("Take the leftovers the plan uses off the rack and put the offcuts it "
                        "keeps on it.");
  CutJobBtn->setFixedSize(
      std::max(120, CutJobBtn->fontMetrics().horizontalAdvance("Cut this job...") + 24), 30);

  auto *strip = new QHBoxLayout();
  strip->setContentsMargins(8, 6, 8, 6);
  strip->setSpacing(16);
  strip->addWidget(PrintShopListsBtn);
  strip->addWidget(ExportShopListsBtn);
  strip->addWidget(PrintCutPlansBtn);
  strip->addStretch(1);
  // Apart from the printing: it changes the rack.
  strip->addWidget(CutJobBtn);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ShopListsSplitter, 1);
  layout->addLayout(strip);
}

void TShopListsTab::SaveLayout(TWindowState &state) const {
  // A tab never shown this time keeps the positions it was given.
  if (!FShownOnce) {
    if (!FPendingSizes.empty())
      state.SetNumbers("ShopListsSplitter", FPendingSizes);
    return;
  }
  const QList<int> sizes = ShopListsSplitter->sizes();
  state.SetNumbers("ShopListsSplitter", std::vector<int>(sizes.begin(), sizes.end()));
}

void TShopListsTab::RestoreLayout(const TWindowState &state) {
  const std::vector<int> sizes = state.Numbers("ShopListsSplitter");
  // Sizes of another layout, or none left for a pane, keep the default.
  if (sizes.size() != static_cast<std::size_t>(ShopListsSplitter->count()) ||
      std::any_of(sizes.begin(), sizes.end(), [](int size) { return size <= 0; }))
    return;
  // Set once the tab stands at its size: a hidden tab's splitter would scale them.
  FPendingSizes = sizes;
  if (FShownOnce) {
    ShopListsSplitter->setSizes(QList<int>(sizes.begin(), sizes.end()));
    FPendingSizes.clear();
  }
}

void TShopListsTab::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  FShownOnce = true;
  if (!FPendingSizes.empty()) {
    ShopListsSplitter->setSizes(QList<int>(FPendingSizes.begin(), FPendingSizes.end()));
    FPendingSizes.clear();
  }
}

TShopListsTab::~TShopListsTab() {
  // The worker reports to this tab: it must be done before the tab goes.
  if (FWorker.joinable())
    FWorker.join();
}

std::string TShopListsTab::Rebuild(const TStringGrid &doorListGrid, TStringGrid &cutListGrid,
                                   TStringGrid &priceListGrid, const std::string &doorStyleFolder,
                                   const std::string &finishListFileName,
                                   const std::string &stockFileName, std::optional<Units> units) {
  // The full path in the messages, so the user can find the file; the materials file
  // lives beside the stock file, in the data folder.
  std::string fileName = stockFileName;
  std::error_code error;
  if (const auto absolute = std::filesystem::absolute(stockFileName, error); !error)
    fileName = absolute.lexically_normal().string();
  const std::string dataFolder = std::filesystem::path(fileName).parent_path().string();
  const TShopJobFiles files{doorStyleFolder,
                            finishListFileName,
                            {fileName, false},
                            {MaterialsFileName(dataFolder), false},
                            {LeftoversFileName(dataFolder), false}};
  if (!FJob || FJob->Files().DoorStyleFolder != files.DoorStyleFolder ||
      FJob->Files().FinishListFile != files.FinishListFile ||
      FJob->Files().Stock.Name != files.Stock.Name ||
      FJob->Files().Leftovers.Name != files.Leftovers.Name) {
    StopUnwantedWork();
    FJob = std::make_unique<TShopJob>(files);
  }
  FUnits = units;
  const std::string errors =
      FJob->CalculateDoors(doorListGrid, cutListGrid, priceListGrid, units).Errors;
  FJob->FillPartList(ShopPartListGrid, units);
  Replan();
  return errors;
}

void TShopListsTab::Replan() {
  if (!FJob)
    return;
  const std::shared_ptr<const TCutPlan> kept = FJob->AskPlan();
  StopUnwantedWork();
  if (kept) {
    ShowPlan(kept);
  } else {
    FJob->FillTakeOff(TakeOffGrid, nullptr, FUnits);
    ShowPlanning(true);
    StartWork();
  }
  ReportMessages(FJob->TakeMessages());
}

namespace {

// The rack a cut wrote, as one step of the window's Undo history. It keeps the file's
// bytes before and after the cut (none: there was no file), so Undo gives back exactly the
// file the cut found, lines the reader skipped included.
class TRackCutStep : public TUndoAction {
public:
  TRackCutStep(TDialogs &dialogs, std::string fileName, std::optional<std::string> before,
               std::optional<std::string> after, std::function<void()> changed)
      : FDialogs(dialogs), FFileName(std::move(fileName)), FBefore(std::move(before)),
        FAfter(std::move(after)), FChanged(std::move(changed)) {}
  bool Undo() override { return Put(FAfter, FBefore, true); }
  bool Redo() override { return Put(FBefore, FAfter, false); }

private:
  bool Put(const std::optional<std::string> &expected, const std::optional<std::string> &wanted,
           bool undo) {
    // The rack changed since (on the Leftovers page, by the batch tool): putting the other
    // file back would lose that change, so the person decides.
    if (ReadWholeFileIfExists(FFileName) != expected &&
        !FDialogs.Confirm(undo ? "Undo" : "Redo",
                          Quoted(FFileName) + " was changed after the job was cut. " +
                              (undo ? "Undo writes the rack back as it was before the cut"
                                    : "Redo writes the rack as the cut left it") +
                              ", and the changes since are lost.\n\n" +
                              (undo ? "Undo the cut?" : "Cut the job again?")))
      return false;
    if (wanted) {
      WriteFileAtomic(FFileName, *wanted);
    } else {
      std::error_code error;
      std::filesystem::remove(FFileName, error);
      if (error)
        throw EFileError("Unable to remove file " + Quoted(FFileName) + ": " + error.message());
    }
    if (FChanged)
      FChanged();
    return true;
  }

  TDialogs &FDialogs;
  std::string FFileName;
  std::optional<std::string> FBefore, FAfter;
  std::function<void()> FChanged;
};

} // namespace

std::shared_ptr<TUndoAction> TShopListsTab::CutJob(const std::string &jobName) {
  const std::string caption = "Cut this job";
  if (!FJob)
    return nullptr;
  // Only the plan of the parts and the rack as they are now is cut.
  const std::shared_ptr<const TCutPlan> plan = FJob->AskPlan();
  if (!plan) {
    Replan();
    FDialogs.ShowMessage("The plan is still being made. Cut the job once it is shown.");
    return nullptr;
  }
  if (plan != FShown)
    ShowPlan(plan);
  if (plan->Boards.empty() && plan->Sheets.empty()) {
    FDialogs.ShowMessage("The plan cuts no board or sheet: there is nothing to cut.");
    return nullptr;
  }
  const std::string rackFile = FJob->Files().Leftovers.Name;
  // The bytes the cut starts from, for its Undo; they must be the rack the plan was made
  // with (a file written within the last moments may not have been read yet).
  const std::optional<std::string> before = ReadWholeFileIfExists(rackFile);
  const TLeftoverRack rack = FJob->Rack();
  std::vector<std::string> ignored;
  if (ParseLeftoversText(before.value_or(std::string()), rackFile, ignored) != rack) {
    FDialogs.ShowMessage(Quoted(rackFile) +
                         " was changed since the plan was made. The plan is made again; cut "
                         "the job once it is shown.");
    FJob->ForgetPlan();
    Replan();
    return nullptr;
  }
  const TRackChange change = CutJobChange(*plan, rack, jobName, RackDateToday());
  if (!change.Stale.empty()) {
    std::string text;
    for (const std::string &line : change.Stale)
      text += line + ".\n";
    FDialogs.ShowMessage(text + "The job was not cut; the rack is as it was.");
    return nullptr;
  }
  std::string question;
  if (change.CutBefore)
    question =
        "This job was cut " +
        (change.CutBefore->Date.empty() ? std::string("before") : "on " + change.CutBefore->Date) +
        " already.\n\n";
  for (const std::string &line : RackChangeLines(change, FUnits))
    question += line + "\n";
  question += "\nChange the rack as listed and mark the job as cut?";
  if (!FDialogs.Confirm(caption, question))
    return nullptr;
  try {
    FJob->SaveRack(change.After);
  } catch (const std::exception &failure) {
    FDialogs.ShowError(caption, std::string(failure.what()) + "\nThe rack is as it was.");
    return nullptr;
  }
  Replan();
  return std::make_shared<TRackCutStep>(FDialogs, rackFile, before, LeftoversText(change.After),
                                        [this] { Replan(); });
}

void TShopListsTab::ReportMessages(const std::vector<std::string> &messages) {
  // The job hands each file's messages out once for each content of the file: a visit to
  // the tab does not repeat them.
  if (messages.empty())
    return;
  std::string text;
  for (const std::string &message : messages)
    text += (text.empty() ? "" : "\n") + message;
  FDialogs.ShowMessage(text);
}

void TShopListsTab::StopUnwantedWork() {
  if (FWorking && (!FJob || !FJob->PlanWanted(FWorkingNumber)))
    FWorker.request_stop();
}

void TShopListsTab::StartWork() {
  if (FWorking)
    return; // the running plan reports first; then the wanted one starts
  std::optional<TPlanWork> work = FJob->TakePlanWork();
  if (!work)
    return;
  if (FWorker.joinable())
    FWorker.join(); // finished: it reported before FWorking was cleared
  FWorking = true;
  FWorkingNumber = work->Number;
  PlanningBar->setValue(0);
  FWorker = std::jthread([this, work = std::move(*work)](std::stop_token stop) {
    auto plan = std::make_shared<TCutPlan>();
    std::string error;
    const std::uint64_t number = work.Number;
    // Each whole percent once: the window's thread is not flooded.
    int shown = 0;
    TPlanControl control{stop, [this, number, &shown](double done) {
                           const int percent = static_cast<int>(done * 100);
                           if (percent <= shown)
                             return;
                           shown = percent;
                           QMetaObject::invokeMethod(
                               this,
                               [this, number, percent] {
                                 if (FWorking && FWorkingNumber == number)
                                   PlanningBar->setValue(percent);
                               },
                               Qt::QueuedConnection);
                         }};
    try {
      *plan = MakeCheckedPlan(work.Inputs, control);
    } catch (const std::exception &failure) {
      error = failure.what();
    }
    QMetaObject::invokeMethod(
        this, [this, number, plan, error] { WorkDone(number, plan, error); }, Qt::QueuedConnection);
  });
}

void TShopListsTab::WorkDone(std::uint64_t number, std::shared_ptr<TCutPlan> plan,
                             std::string error) {
  FWorking = false;
  if (!error.empty()) {
    if (!FJob->PlanDone(number, TCutPlan{})) {
      StartWork(); // a failure of inputs no longer wanted: plan the wanted ones
      return;
    }
    // Nothing is kept: the next visit tries again.
    FJob->ForgetPlan();
    ShowPlanning(false);
    ShowPlan(std::make_shared<const TCutPlan>());
    UnplacedPartsLabel->setText(QString::fromStdString("The plan could not be made: " + error));
    UnplacedPartsLabel->show();
    emit PlanShown();
    return;
  }
  if (FJob->PlanDone(number, std::move(*plan))) {
    ShowPlanning(false);
    ShowPlan(FJob->KeptPlan());
  } else {
    StartWork(); // the inputs changed meanwhile
  }
}

bool TShopListsTab::Planning() const { return FJob && FJob->PlanWaiting(); }

bool TShopListsTab::WaitForPlan() {
  if (!Planning())
    return true;
  QProgressDialog progress(QString::fromUtf8("Planning\u2026"), "Cancel", 0, 0, this);
  progress.setWindowTitle("Cutting Plans");
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(300);
  QEventLoop loop;
  bool cancelled = false;
  connect(this, &TShopListsTab::PlanShown, &loop, &QEventLoop::quit);
  connect(&progress, &QProgressDialog::canceled, &loop, [&] {
    cancelled = true;
    loop.quit();
  });
  if (Planning())
    loop.exec();
  return !cancelled && !Planning();
}

void TShopListsTab::ShowPlanning(bool planning) {
  PlanningLabel->setVisible(planning);
  PlanningBar->setVisible(planning);
  if (planning) {
    UnplacedPartsLabel->hide();
    CutPlanArea->hide();
  } else {
    CutPlanArea->show();
  }
}

void TShopListsTab::Clear() {
  ShopPartListGrid.SetRowCount(1);
  TakeOffGrid.SetRowCount(1);
  if (FJob)
    FJob->ForgetPlan();
  StopUnwantedWork();
  ShowPlanning(false);
  ShowDrawings(std::make_shared<const TCutPlan>(), false);
}

const TCutPlan &TShopListsTab::CutPlan() const { return CutPlanArea->View()->Plan(); }

void TShopListsTab::ShowPlan(const std::shared_ptr<const TCutPlan> &plan) {
  FJob->FillTakeOff(TakeOffGrid, plan.get(), FUnits);
  ShowDrawings(plan, true);
}

void TShopListsTab::ShowDrawings(const std::shared_ptr<const TCutPlan> &plan, bool withNotes) {
  // The same plan in the same units is on screen already: laying it out again would cost
  // the window's thread on every visit.
  if (plan != FShown || FUnits != FShownUnits) {
    std::string text;
    if (withNotes && FJob)
      for (const std::string &line : FJob->PlanNotes(*plan, FUnits, "Not planned: ").Lines)
        text += (text.empty() ? "" : "\n") + line;
    UnplacedPartsLabel->setText(QString::fromStdString(text));
    UnplacedPartsLabel->setVisible(!text.empty());
    CutPlanArea->View()->SetPlan(*plan, FJob ? FJob->Stock() : TStock(), FUnits);
    CutPlanArea->Refit();
    FShown = plan;
    FShownUnits = FUnits;
  }
  emit PlanShown();
}

std::string TShopListsTab::ExportLists(const std::string &startFolder) {
  if (!WaitForPlan())
    return "";
  const std::string fileName = AskSaveFileName(FDialogs, ".csv", startFolder, "Shop Lists");
  if (!fileName.empty())
    WriteFileAtomic(fileName, GridToCsv(ShopPartListGrid) + "\r\n" + GridToCsv(TakeOffGrid));
  return fileName;
}

bool TShopListsTab::PrintLists(TPrintFit fit, const TPrintedList &list) {
  if (!WaitForPlan())
    return true;
  const std::string heading = "Shop Lists";
  const TPrintRequest request = PrintRequestFor(heading, list);
  const TPageFooter footer{request.JobName, list.Date};
  return RunPrintJob(
      FDialogs.PrintDialogFor(request), request.JobName, heading, FDialogs,
      [&](TPrintJob &job, std::string &) {
        // One job: its pages are numbered across both lists.
        const int partPages =
            CountGridPages(job.Canvas(), ShopPartListGrid, fit, TRowSelection::UsedRows);
        const int total =
            partPages + CountGridPages(job.Canvas(), TakeOffGrid, fit, TRowSelection::UsedRows);
        return PrintGridPages(job, ShopPartListGrid, "Part List", fit, TRowSelection::UsedRows,
                              footer, TJobPages{1, total}) &&
               job.NewPage() &&
               PrintGridPages(job, TakeOffGrid, "Material Take-Off", fit, TRowSelection::UsedRows,
                              footer, TJobPages{partPages + 1, total});
      });
}

bool TShopListsTab::PrintCutPlans(const TPrintedList &list) {
  if (!WaitForPlan())
    return true;
  const std::string heading = "Cutting Plans";
  const TPrintRequest request = PrintRequestFor(heading, list);
  const TCutPlanView &view = *CutPlanArea->View();
  return RunPrintJob(FDialogs.PrintDialogFor(request), request.JobName, heading, FDialogs,
                     [&](TPrintJob &job, std::string &) {
                       return PrintCutPlanPages(job, view.Plan(), view.Stock(), view.PlanUnits(),
                                                TPageFooter{request.JobName, list.Date});
                     });
}
