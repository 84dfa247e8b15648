#include "shopjob/UShopJob.h"

#include "cutplan/UCutPlanLists.h"
#include "cutplan/ULeftoverPlan.h"
#include "cutplan/UMaterialPlan.h"
#include "door/UCutList.h"
#include "doorlist/UDoorListGrid.h"
#include "platform/UErrors.h"
#include "platform/UNumbers.h"
#include "platform/UText.h"
#include "pricing/UPriceList.h"
#include "shop/UTakeOff.h"

#include <algorithm>
#include <ctime>
#include <string_view>

#include <sys/stat.h>

namespace {

std::string JoinFaults(const std::vector<std::string> &faults) {
  std::string text = "faulty plan";
  for (const std::string &fault : faults)
    text += (text.size() == 11 ? ": " : "; ") + fault;
  return text;
}

// What the doors of the price list come to, in cents: the "Total Price" of every door
// line, as the list's own "Total" line adds them (the grid's last line is kept for it).
long long DoorPriceCents(const TStringGrid &priceListGrid) {
  long long sum = 0;
  for (int r = 1; r <= priceListGrid.RowCount() - 2; ++r)
    if (const auto cents = CentsOfText(priceListGrid.Cell(PriceListTotalPriceCol, r)))
      sum = AddCents(sum, *cents);
  return sum;
}

// Under the take-off's "Material cost" line, when it has a cost and the doors have
// prices: "Margin", what the doors' prices leave once the material is paid for. In cents:
// the margin is exactly the prices less the cost shown.
void AppendMarginLine(TStringGrid &takeOffGrid, long long doorCents) {
  const int last = takeOffGrid.RowCount() - 1;
  if (last < 1 || doorCents <= 0 || takeOffGrid.Cell(0, last) != "Material cost")
    return;
  const auto cost = CentsOfText(takeOffGrid.Cell(TakeOffCostCol, last));
  if (!cost)
    return;
  takeOffGrid.SetRowCount(last + 2);
  takeOffGrid.SetCell(0, last + 1, "Margin");
  takeOffGrid.SetCell(TakeOffCostCol, last + 1, CentsText(AddCents(doorCents, -*cost)));
}

// A file written within this many seconds of being read may change again without its
// size or time showing it (file times are only as fine as the kernel's clock tick): such
// a file is read again next time rather than trusted.
constexpr long long RacySeconds = 2;

} // namespace

EFaultyPlan::EFaultyPlan(std::vector<std::string> faults)
    : std::runtime_error(JoinFaults(faults)), Faults(std::move(faults)) {}

TCutPlan MakeCheckedPlan(const TPlanInputs &inputs, const TPlanControl &control) {
  TCutPlan plan =
      MakeMaterialCutPlan(inputs.Parts, inputs.Stock, inputs.Materials, control, inputs.Leftovers);
  if (!plan.Stopped) {
    std::vector<std::string> faults =
        ValidateMaterialCutPlan(plan, inputs.Stock, inputs.Materials, inputs.Leftovers);
    if (!faults.empty())
      throw EFaultyPlan(std::move(faults));
  }
  return plan;
}

void FillPlanListGrid(TStringGrid &grid, const TPlanList &list) {
  grid.SetFixedCols(0);
  grid.SetColCount(static_cast<int>(list.Titles.size()));
  for (size_t c = 0; c < list.Titles.size(); ++c) {
    grid.Column(static_cast<int>(c)).Title = list.Titles[c];
    grid.SetCell(static_cast<int>(c), 0, list.Titles[c]);
  }
  grid.SetRowCount(1 + static_cast<int>(list.Lines.size()));
  for (size_t r = 0; r < list.Lines.size(); ++r)
    grid.SetRowTexts(static_cast<int>(r) + 1, 0, list.Lines[r]);
}

TShopJob::TShopJob(TShopJobFiles files) : FFiles(std::move(files)) {}

TShopJob::TFileStamp TShopJob::StampOf(const std::string &fileName) {
  TFileStamp stamp;
  struct stat info {};
  if (::stat(fileName.c_str(), &info) != 0)
    return stamp;
  stamp.Exists = true;
  stamp.Device = info.st_dev;
  stamp.Inode = info.st_ino;
  stamp.Size = info.st_size;
  stamp.ModifiedSeconds = info.st_mtim.tv_sec;
  stamp.ModifiedNanoseconds = info.st_mtim.tv_nsec;
  stamp.Settled = stamp.ModifiedSeconds + RacySeconds < static_cast<long long>(std::time(nullptr));
  return stamp;
}

template <typename T, typename TLoad>
void TShopJob::ReadIfChanged(const TShopJobFile &file, TReadFile &read, T &value, TLoad load) {
  const TFileStamp stamp = StampOf(file.Name);
  if (read.Stamp && read.Stamp->SameFile(stamp) && stamp.Settled)
    return;
  if (file.Named && !stamp.Exists)
    throw EFileError("Missing file: " + file.Name);
  std::vector<std::string> messages;
  bool readable = true;
  try {
    value = load(file.Name, messages);
  } catch (const std::exception &failure) {
    if (file.Named)
      throw; // nothing is done without the file the user named
    // The data folder's file: its defaults, and it is tried again next time.
    value = T();
    messages.push_back(failure.what());
    readable = false;
  }
  read.Stamp = readable ? std::optional(stamp) : std::nullopt;
  ++FReads;
  // Said once for each content: a file read again for its stamp alone says nothing new.
  if (messages != read.Messages) {
    FMessages.insert(FMessages.end(), messages.begin(), messages.end());
    read.Messages = std::move(messages);
  }
}

const TMaterials &TShopJob::Materials() {
  ReadIfChanged(FFiles.Materials, FMaterialsRead, FMaterials, LoadMaterialsFile);
  return FMaterials;
}

const TStock &TShopJob::Stock() {
  const TMaterials &materials = Materials();
  ReadIfChanged(FFiles.Stock, FStockRead, FFileStock, LoadStockFile);
  FStock = FFileStock;
  if (materials.Kerf)
    FStock.Kerf = *materials.Kerf; // the shop's one saw, for the default stock too
  return FStock;
}

std::vector<std::string> TShopJob::TakeMessages() { return std::exchange(FMessages, {}); }

const TMaterials *TShopJob::StyleMaterials() {
  const TMaterials &materials = Materials();
  return materials.Any() ? &materials : nullptr;
}

const TShopPartList &TShopJob::CalculateDoors(const TStringGrid &doorListGrid,
                                              TStringGrid &cutListGrid, TStringGrid &priceListGrid,
                                              std::optional<Units> units) {
  const TMaterials *materials = StyleMaterials();
  FPartList =
      CalculateShopPartList(doorListGrid, cutListGrid, priceListGrid, FFiles.DoorStyleFolder,
                            FFiles.FinishListFile, units, materials);
  FDoorPrices = DoorPriceCents(priceListGrid);
  FTakeOff.reset();
  return FPartList;
}

const TShopPartList &TShopJob::CalculateDoors(const TStringGrid &doorListGrid,
                                              std::optional<Units> units) {
  TStringGrid cutListGrid, priceListGrid;
  BuildCutListGrid(cutListGrid, DoorListLength);
  BuildPriceListGrid(priceListGrid, DoorListLength);
  return CalculateDoors(doorListGrid, cutListGrid, priceListGrid, units);
}

void TShopJob::UseParts(std::vector<TShopPart> parts) {
  FPartList = TShopPartList{std::move(parts), "", 0};
  FDoorPrices.reset();
  FTakeOff.reset();
}

bool TShopJob::WithMaterials() {
  return Materials().Any() ||
         std::any_of(FPartList.Parts.begin(), FPartList.Parts.end(),
                     [](const TShopPart &part) { return !part.Material.empty(); });
}

void TShopJob::FillPartList(TStringGrid &grid, std::optional<Units> units) {
  // The shape only when it changes: the window keeps its colours and widths on it.
  const bool withMaterials = WithMaterials();
  const int columns = ShopPartListColCount + (withMaterials ? 1 : 0);
  if (grid.ColCount() != columns || grid.Column(ShopPartCol).Title != "Part")
    BuildShopPartListGrid(grid, withMaterials);
  FillShopPartList(grid, FPartList.Parts, units);
}

void TShopJob::FillTakeOff(TStringGrid &grid, const TCutPlan *plan, std::optional<Units> units) {
  const TStock &stock = Stock();
  if (WithMaterials()) {
    if (grid.ColCount() != TakeOffCostCol + 1 ||
        grid.Column(TakeOffMaterialNameCol).Title != "Material Name")
      BuildMaterialTakeOffGrid(grid);
    FillMaterialTakeOff(grid, FPartList.Parts, stock, FMaterials, plan ? *plan : TCutPlan(), units,
                        FPartList.DoorsLeftOut);
    AddLeftoversToTakeOff(grid, plan, Rack().Leftovers, stock, FMaterials, units,
                          TakeOffMaterialNameCol);
    if (FDoorPrices)
      AppendMarginLine(grid, *FDoorPrices);
    return;
  }
  if (grid.ColCount() != TakeOffColCount || grid.Column(0).Title != "Material")
    BuildTakeOffGrid(grid);
  // The bounds are worked out once for the parts and stock, not again when the plan comes.
  if (!FTakeOff || FTakeOffReads != FReads)
    FTakeOff = MakeTakeOff(FPartList.Parts, stock, FPartList.DoorsLeftOut);
  FTakeOffReads = FReads;
  if (plan)
    ::FillTakeOff(grid, *FTakeOff, stock, units, PlanBoughtStock(*plan));
  else
    ::FillTakeOff(grid, *FTakeOff, stock, units);
  AddLeftoversToTakeOff(grid, plan, Rack().Leftovers, stock, TMaterials(), units, -1);
}

TPlanInputs TShopJob::PlanInputs() {
  const TStock &stock = Stock();
  const TMaterials materials = WithMaterials() ? FMaterials : TMaterials();
  return {FPartList.Parts, stock, materials, Rack().Leftovers};
}

const TLeftoverRack &TShopJob::Rack() {
  if (FFiles.Leftovers.Name.empty()) {
    FRack = {};
    return FRack;
  }
  // No rack yet (named or not) is an empty one: cutting a job makes it.
  if (!StampOf(FFiles.Leftovers.Name).Exists) {
    FRack = {};
    FRackRead = {};
    return FRack;
  }
  ReadIfChanged(FFiles.Leftovers, FRackRead, FRack, LoadLeftoversFile);
  return FRack;
}

void TShopJob::SaveRack(const TLeftoverRack &rack) {
  if (FFiles.Leftovers.Name.empty())
    throw EFileError("There is no leftovers file to write");
  SaveLeftoversFile(FFiles.Leftovers.Name, rack);
  FRackRead.Stamp.reset();
  FRack = rack;
}

std::shared_ptr<const TCutPlan> TShopJob::AskPlan() { return FPlans.Ask(PlanInputs()); }

std::shared_ptr<const TCutPlan> TShopJob::Plan(const TPlanControl &control) {
  if (auto kept = AskPlan())
    return kept;
  if (std::optional<TPlanWork> work = FPlans.TakeWork())
    FPlans.Done(work->Number, MakeCheckedPlan(work->Inputs, control));
  return FPlans.Kept();
}

TPlanNotes TShopJob::PlanNotes(const TCutPlan &plan, std::optional<Units> units,
                               const std::string &unplacedPrefix) {
  TPlanNotes notes;
  notes.Lines = UnplacedPartMessages(plan, units, unplacedPrefix);
  // A material nobody defined, or of the wrong kind, is planned apart on the default
  // stock, but said.
  for (std::string &message : MaterialMessages(FPartList.Parts, Materials()))
    notes.Lines.push_back(std::move(message));
  notes.PartsLeftOut = !notes.Lines.empty();
  return notes;
}

TPlanList TShopJob::BoardList(const TCutPlan &plan, std::optional<Units> units) {
  const bool withMaterials = WithMaterials();
  return {BoardListTitles(withMaterials),
          BoardListLines(plan, units, withMaterials ? &FMaterials : nullptr)};
}

TPlanList TShopJob::SheetList(const TCutPlan &plan, std::optional<Units> units) {
  const bool withMaterials = WithMaterials();
  return {SheetListTitles(withMaterials),
          SheetListLines(plan, units, withMaterials ? &FMaterials : nullptr)};
}

TPartLabelList TShopJob::PartLabels(const TStringGrid &doorListGrid, std::optional<Units> units,
                                    const std::string &documentName) {
  return MakePartLabels(doorListGrid, FFiles.DoorStyleFolder, FFiles.FinishListFile, units,
                        documentName, StyleMaterials());
}

void TShopJob::NumberLabels(std::vector<TPartLabel> &labels, const TCutPlan &plan) {
  NumberPartLabels(labels, plan);
}
