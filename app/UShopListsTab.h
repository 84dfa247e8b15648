#pragma once

#include "door/UDoorCalc.h"
#include "output/UPrintGrid.h"
#include "platform/UDialogs.h"
#include "platform/UStringGrid.h"
#include "shop/UStock.h"

#include <QWidget>

#include <optional>
#include <string>

class QLabel;
class QPushButton;
class QSplitter;
class TCutPlanScrollArea;
class TStringGridView;
struct TCutPlan;

// The "Shop Lists" tab: the combined part list (the same parts of all doors merged, in
// sawing order, glass included) above the material take-off, and below them the cutting
// plan drawn: what to buy of each stock and every board and sheet with its parts. All
// are worked out from the same pass over the doors as the cut list, whenever the tab is
// shown, exported or printed; the grids are the lists' only storage, the drawing keeps
// the plan it shows.
class TShopListsTab : public QWidget {
  Q_OBJECT
public:
  explicit TShopListsTab(TDialogs &dialogs, QWidget *parent = nullptr);
  ~TShopListsTab() override;

  // Rebuilds the cut list and the price list's door lines (as CalculateDoorCutList does)
  // and both shop lists from the same doors, and plans their parts on the stock of
  // stockFileName. Messages about the stock file are shown
  // through the dialogs. Returns the error text of the doors that failed, for the
  // "Error List" dialog; the shop lists then cover the others and count them.
  std::string Rebuild(const TStringGrid &doorListGrid, TStringGrid &cutListGrid,
                      TStringGrid &priceListGrid, const std::string &doorStyleFolder,
                      const std::string &finishListFileName, const std::string &stockFileName,
                      std::optional<Units> units);

  // Asks where to save (suggested name "Shop Lists") and writes both lists as they stand
  // into one CSV file: the part list, an empty line, the take-off. The file written, or
  // an empty text when the user cancelled. Throws EFileError on a failed write.
  std::string ExportLists(const std::string &startFolder);
  // Empties both lists (a new door list), leaving their title rows, and the plan.
  void Clear();
  // Prints both lists as they stand in one print job: the part list under "Part List",
  // then on a new page the take-off under "Material Take-Off", each fitted as the other
  // lists are. The job is named after the document ('Smith Kitchen - Shop Lists') and
  // every page carries the footer of that name. Cancelling prints nothing (true); a
  // failed job is reported (false).
  bool PrintLists(TPrintFit fit, const TPrintedList &list);
  // Prints the cutting plan as it stands, fitted to the page width, no board or sheet
  // split across pages, in one job named 'Smith Kitchen - Cutting Plans' whose pages carry
  // its footer. Cancelling prints nothing (true); a failed job is reported (false).
  bool PrintCutPlans(const TPrintedList &list);
  const TCutPlan &CutPlan() const;

  TStringGrid ShopPartListGrid{5, 1, 0, 1};
  TStringGrid TakeOffGrid{7, 1, 0, 1};
  QSplitter *ShopListsSplitter = nullptr;
  TStringGridView *ShopPartListGridView = nullptr;
  TStringGridView *TakeOffGridView = nullptr;
  QPushButton *PrintShopListsBtn = nullptr;
  QPushButton *ExportShopListsBtn = nullptr;
  QPushButton *PrintCutPlansBtn = nullptr;
  QWidget *CutPlanPanel = nullptr;
  // Names the parts that no stock holds; hidden when every part is planned.
  QLabel *UnplacedPartsLabel = nullptr;
  TCutPlanScrollArea *CutPlanArea = nullptr;

private:
  void ShowCutPlan(TCutPlan plan, const TStock &stock, std::optional<Units> units);

  TDialogs &FDialogs;
};
