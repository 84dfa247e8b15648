#pragma once

#include "door/UDoorCalc.h"
#include "output/UPrintGrid.h"
#include "platform/UDialogs.h"
#include "platform/UStringGrid.h"
#include "shop/UTakeOff.h"
#include "shopjob/UShopJob.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

class QLabel;
class TUndoAction;
class QProgressBar;
class QPushButton;
class QSplitter;
class TCutPlanScrollArea;
class TStringGridView;
class TWindowState;
struct TCutPlan;

// The "Shop Lists" tab: the combined part list (the same parts of all doors merged, in
// sawing order, glass included) above the material take-off, and below them the cutting
// plan drawn: what to buy of each stock and every board and sheet with its numbered
// pieces. The lists come from the same pass over the doors as the cut list and show at
// once; the plan is made on a worker thread and shown when it is ready, a "Planning…"
// line in its place meanwhile. With materials that have prices, the take-off ends in the
// job's "Material cost" and, when the doors have prices, the "Margin" they leave. A plan of
// unchanged parts and stock is kept (TPlanCache) and shown again without planning; the units only
// change how it is written.
class TShopListsTab : public QWidget {
  Q_OBJECT
public:
  explicit TShopListsTab(TDialogs &dialogs, QWidget *parent = nullptr);
  ~TShopListsTab() override;

  // Rebuilds the cut list and the price list's door lines (as CalculateDoorCutList does)
  // and both shop lists from the same doors, and asks for the plan of their parts on the
  // stock of stockFileName. Messages about the stock file are shown through the dialogs
  // once for each content of the file, naming its full path. Returns the error text of
  // the doors that failed, for the "Error List" dialog; the shop lists then cover the
  // others and count them.
  std::string Rebuild(const TStringGrid &doorListGrid, TStringGrid &cutListGrid,
                      TStringGrid &priceListGrid, const std::string &doorStyleFolder,
                      const std::string &finishListFileName, const std::string &stockFileName,
                      std::optional<Units> units);

  // Waits, with a progress dialog that can be cancelled, until the plan asked for last is
  // ready and shown. True when it is (at once when it already was); false when cancelled.
  bool WaitForPlan();
  // True while the plan asked for last is still being made.
  bool Planning() const;

  // Asks where to save (suggested name "Shop Lists") and writes both lists as they stand
  // into one CSV file: the part list, an empty line, the take-off. The take-off's
  // "Plan Buys" needs the plan: it is waited for, and cancelling that writes nothing. The
  // file written, or an empty text when the user cancelled. Throws EFileError on a
  // failed write.
  std::string ExportLists(const std::string &startFolder);
  // Empties both lists (a new door list), leaving their title rows, and the plan.
  void Clear();
  // Prints both lists as they stand in one print job, once the plan is ready: the part
  // list under "Part List", then on a new page the take-off under "Material Take-Off",
  // each fitted as the other lists are, the pages numbered across the job. The job is
  // named after the document ('Smith Kitchen - Shop Lists') and every page carries the
  // footer of that name. Cancelling prints nothing (true); a failed job is reported
  // (false).
  bool PrintLists(TPrintFit fit, const TPrintedList &list);
  // Prints the cutting plan once it is ready, all drawings at one scale written in the
  // heading, no board or sheet split across pages, in one job named 'Smith Kitchen -
  // Cutting Plans' whose pages carry its footer. Cancelling prints nothing (true); a
  // failed job is reported (false).
  bool PrintCutPlans(const TPrintedList &list);
  // "Cut this job...": the leftovers the plan takes come off the rack of "Leftovers.txt"
  // and the offcuts it keeps go on it, the job marked as cut, once the person says Yes to
  // the question that lists them (and says when the job was cut before). Nothing is
  // written without the plan shown (still being made: said), with a rack changed since the
  // plan was made (said, and planned again), or on No. A write that fails is said and
  // leaves the old rack. The plan is then made again. jobName: the document's file, or its
  // title while it has none. Returns the cut as one step for the window's Undo history
  // (Undo writes the old rack back byte for byte, Redo the new one), or null when nothing
  // was written.
  std::shared_ptr<TUndoAction> CutJob(const std::string &jobName);
  // Asks for the plan of the job's parts again, as after a change of the rack.
  void Replan();
  // The plan shown; empty while the first is being made.
  const TCutPlan &CutPlan() const;
  // The job of the last Rebuild: its parts, stock, materials and plan. None before it.
  TShopJob *Job() { return FJob.get(); }

  // Where the user put the dividers between the part list, the take-off and the plan,
  // kept in the window's state file ("ShopListsSplitter") from one run to the next.
  void SaveLayout(TWindowState &state) const;
  void RestoreLayout(const TWindowState &state);

  TStringGrid ShopPartListGrid{5, 1, 0, 1};
  TStringGrid TakeOffGrid{TakeOffColCount, 1, 0, 1};
  QSplitter *ShopListsSplitter = nullptr;
  TStringGridView *ShopPartListGridView = nullptr;
  TStringGridView *TakeOffGridView = nullptr;
  QPushButton *PrintShopListsBtn = nullptr;
  QPushButton *ExportShopListsBtn = nullptr;
  QPushButton *PrintCutPlansBtn = nullptr;
  QPushButton *CutJobBtn = nullptr;
  QWidget *CutPlanPanel = nullptr;
  // "Planning…" and its bar of how far the planners are, shown while the plan is made.
  QLabel *PlanningLabel = nullptr;
  QProgressBar *PlanningBar = nullptr;
  // Names the parts that no stock holds; hidden when every part is planned.
  QLabel *UnplacedPartsLabel = nullptr;
  TCutPlanScrollArea *CutPlanArea = nullptr;

signals:
  // The plan asked for last is shown.
  void PlanShown();

protected:
  void showEvent(QShowEvent *event) override;

private:
  // Divider positions read at start-up, set once the tab is first laid out.
  std::vector<int> FPendingSizes;
  bool FShownOnce = false;
  void StartWork();
  // Asks the running worker to stop when its plan is no longer wanted.
  void StopUnwantedWork();
  void WorkDone(std::uint64_t number, std::shared_ptr<TCutPlan> plan, std::string error);
  void ShowPlan(const std::shared_ptr<const TCutPlan> &plan);
  // The drawings of the plan, and with notes what the plan leaves to say.
  void ShowDrawings(const std::shared_ptr<const TCutPlan> &plan, bool withNotes);
  void ShowPlanning(bool planning);
  void ReportMessages(const std::vector<std::string> &messages);

  TDialogs &FDialogs;
  // The parts, stock, materials and plan of the doors shown; made at the first Rebuild,
  // again only for other files.
  std::unique_ptr<TShopJob> FJob;
  std::jthread FWorker;
  bool FWorking = false;
  std::uint64_t FWorkingNumber = 0;
  std::optional<Units> FUnits;
  std::shared_ptr<const TCutPlan> FShown;
  std::optional<Units> FShownUnits;
};
