#pragma once

#include "cutplan/UCutPlan.h"
#include "cutplan/UPlanCache.h"
#include "door/UDoorCalc.h"
#include "platform/UStringGrid.h"
#include "shop/ULeftovers.h"
#include "shop/UMaterials.h"
#include "shop/UPartLabels.h"
#include "shop/UShopParts.h"
#include "shop/UStock.h"
#include "shop/UTakeOff.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// One shop job: a door list (or a part list) with the shop's stock and materials, and
// everything the shop works from that comes of it — the combined part list, the take-off
// with its costs and margin, the cutting plan, the board and sheet lists and the numbered
// part labels. The window and the batch tool both ask this object and nothing else, so
// what one shows the other writes, line for line. Their own code keeps only what is
// theirs: widgets, threads and dialogs; arguments, files and exit codes.
//
// The stock and materials files are read when a result first needs them and then kept
// until the file changes (its identity, size or modification time), so a rebuild after a
// door edit reads no file but the door styles and finishes the door calculator reads.

// A file the job reads. Named: the user named it (the batch tool's --stock, --materials),
// so it must be there and readable, or nothing is done; otherwise it is the data folder's
// own, whose absence or faults are said and leave the defaults.
struct TShopJobFile {
  std::string Name;
  bool Named;
};

struct TShopJobFiles {
  std::string DoorStyleFolder;
  std::string FinishListFile;
  TShopJobFile Stock;
  TShopJobFile Materials;
  // The rack, "Leftovers.txt": its leftovers are planned first. No name: no rack.
  TShopJobFile Leftovers = {};
};

// A plan the validator refused: it is never handed out. One text per fault.
class EFaultyPlan : public std::runtime_error {
public:
  explicit EFaultyPlan(std::vector<std::string> faults);
  std::vector<std::string> Faults;
};

// Plans by material and checks the plan with the validator, the last check before a
// sawyer follows it. A stopped plan is not checked: it is never shown. Throws EFaultyPlan.
// Both front ends plan through this routine: the window on its worker, the batch tool at
// once.
TCutPlan MakeCheckedPlan(const TPlanInputs &inputs, const TPlanControl &control);

// What the plan leaves to say beside its drawings: parts no stock holds, and materials
// the parts name that the materials file does not define or that are of the wrong kind
// (planned apart on the default stock). PartsLeftOut is true when there is any.
struct TPlanNotes {
  std::vector<std::string> Lines;
  bool PartsLeftOut = false;
};

// A plan list (boards or sheets): its titles and one line per piece.
struct TPlanList {
  std::vector<std::string> Titles;
  std::vector<std::vector<std::string>> Lines;
};
// The list as a read-only grid: the titles, then one row per line.
void FillPlanListGrid(TStringGrid &grid, const TPlanList &list);

class TShopJob {
public:
  explicit TShopJob(TShopJobFiles files);

  const TShopJobFiles &Files() const { return FFiles; }

  // The materials and the stock in force, each file read anew only when it changed. The
  // stock takes the materials' kerf (the shop's one saw) when they give one. Throws
  // EFileError when a named file is missing or cannot be read.
  const TMaterials &Materials();
  const TStock &Stock();
  // The rack in force, read anew only when the file changed (a missing rack is empty). A
  // named rack that is missing is empty too: cutting a job makes it.
  const TLeftoverRack &Rack();
  // Writes the rack atomically, as cutting a job or its Undo does; the plan of the current
  // parts is made again with it. Throws EFileError when it cannot be written (the old
  // file stays).
  void SaveRack(const TLeftoverRack &rack);
  // The messages of the files read since the last call (each value that cannot be used,
  // a data folder file that cannot be read), in the order read; a file read again only
  // when it changed, so a message is said once for each content of its file.
  std::vector<std::string> TakeMessages();
  // How many times a file was read: a file read once and unchanged is not read again.
  unsigned long long FilesRead() const { return FReads; }

  // Works the doors out: the cut list and the price list's door lines rebuilt as
  // CalculateDoorCutList rebuilds them, and from the same pass the job's parts, each of
  // its style's materials. The error text of the doors that failed is in the result.
  const TShopPartList &CalculateDoors(const TStringGrid &doorListGrid, TStringGrid &cutListGrid,
                                      TStringGrid &priceListGrid, std::optional<Units> units);
  // The same for a caller without a cut list and price list of its own.
  const TShopPartList &CalculateDoors(const TStringGrid &doorListGrid, std::optional<Units> units);
  // A part list read from a file in place of doors: no doors, no prices, no margin.
  void UseParts(std::vector<TShopPart> parts);

  // The parts of the last CalculateDoors or UseParts.
  const TShopPartList &PartList() const { return FPartList; }
  // True when the lists gain their material columns: the shop has materials, or the parts
  // name them.
  bool WithMaterials();

  // The combined part list: the grid's shape (with or without "Material") and its lines.
  void FillPartList(TStringGrid &grid, std::optional<Units> units);
  // The take-off: its shape (with materials: name and cost columns), its lines, what the
  // plan buys (none while the plan is still made), and with prices the "Material cost"
  // and the "Margin" the doors' prices leave.
  void FillTakeOff(TStringGrid &grid, const TCutPlan *plan, std::optional<Units> units);

  // What the plan of the current parts is made from.
  TPlanInputs PlanInputs();
  // The plan of the current parts when it is kept; otherwise none, and the work of
  // making it is waiting in TakePlanWork (for the window's worker).
  std::shared_ptr<const TCutPlan> AskPlan();
  std::optional<TPlanWork> TakePlanWork() { return FPlans.TakeWork(); }
  bool PlanDone(std::uint64_t number, TCutPlan plan) {
    return FPlans.Done(number, std::move(plan));
  }
  bool PlanWanted(std::uint64_t number) const { return FPlans.Wanted(number); }
  bool PlanWaiting() const { return FPlans.Waiting(); }
  std::shared_ptr<const TCutPlan> KeptPlan() const { return FPlans.Kept(); }
  void ForgetPlan() { FPlans.Clear(); }
  // The plan of the current parts, made now when it is not kept (the batch tool).
  // Throws EFaultyPlan.
  std::shared_ptr<const TCutPlan> Plan(const TPlanControl &control);

  TPlanNotes PlanNotes(const TCutPlan &plan, std::optional<Units> units,
                       const std::string &unplacedPrefix);
  TPlanList BoardList(const TCutPlan &plan, std::optional<Units> units);
  TPlanList SheetList(const TCutPlan &plan, std::optional<Units> units);

  // A label for every piece of the doors, each part's material on it, in the combined
  // part list's order (the refusal and the door errors as MakePartLabels gives them).
  TPartLabelList PartLabels(const TStringGrid &doorListGrid, std::optional<Units> units,
                            const std::string &documentName);
  // Gives each label the number of its piece in the plan.
  static void NumberLabels(std::vector<TPartLabel> &labels, const TCutPlan &plan);

private:
  struct TFileStamp {
    bool Exists = false;
    unsigned long long Device = 0, Inode = 0;
    long long Size = 0, ModifiedSeconds = 0, ModifiedNanoseconds = 0;
    // Old enough that a change since would show in the other fields.
    bool Settled = false;
    bool SameFile(const TFileStamp &o) const {
      return Exists == o.Exists && Device == o.Device && Inode == o.Inode && Size == o.Size &&
             ModifiedSeconds == o.ModifiedSeconds && ModifiedNanoseconds == o.ModifiedNanoseconds;
    }
  };
  // A file as last read: its stamp (none: read again next time) and what it said.
  struct TReadFile {
    std::optional<TFileStamp> Stamp;
    std::vector<std::string> Messages;
  };
  static TFileStamp StampOf(const std::string &fileName);
  template <typename T, typename TLoad>
  void ReadIfChanged(const TShopJobFile &file, TReadFile &read, T &value, TLoad load);
  const TMaterials *StyleMaterials();

  TShopJobFiles FFiles;
  TReadFile FMaterialsRead, FStockRead, FRackRead;
  unsigned long long FReads = 0; // files read so far: a result of older ones is made again
  TMaterials FMaterials;
  TStock FFileStock; // as the stock file says
  TStock FStock;     // with the shop's kerf
  TLeftoverRack FRack;
  std::vector<std::string> FMessages;
  TShopPartList FPartList;
  // What the doors of the price list come to, in cents, for the margin; none without doors.
  std::optional<long long> FDoorPrices;
  // The take-off's bounds of the current parts on the stock of FTakeOffReads.
  std::optional<TTakeOff> FTakeOff;
  unsigned long long FTakeOffReads = 0;
  TPlanCache FPlans;
};
