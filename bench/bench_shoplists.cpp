// The "Shop Lists" tab shown on the 200-door job of bench/data/job200.doorlist, measured
// on the window's thread: what a switch to the tab costs there.
// - TabSwitchPlanKept: the doors and stock unchanged since the last visit, the plan kept.
// - TabSwitchNewPlan: a door changed before each visit: the lists are rebuilt, the plan is
//   handed to the worker (its making is not on the window's thread and not timed).
// - RebuildAfterDoorEditWithMaterials: the shop's materials in use (README's Materials.txt,
//   a style on each kind of lumber), one door edited before each rebuild; the plan goes to
//   the worker and is not waited for. No file has changed, so none should be read again.
// - TabSwitchPlannedOnWindowThread: the reference, what a visit cost when the plan was made
//   on the window's thread: the same lists, then the plan made and laid out in place.
#include "app/UCutPlanView.h"
#include "app/UQtDialogs.h"
#include "app/UShopListsTab.h"
#include "cutplan/UCutPlan.h"
#include "door/UCutList.h"
#include "doorlist/UDoorListFile.h"
#include "doorlist/UDoorListGrid.h"
#include "measure/UMeasure.h"
#include "platform/UFiles.h"
#include "pricing/UPriceList.h"
#include "shop/UShopParts.h"
#include "shop/UTakeOff.h"
#include "store/UDoorStyleFiles.h"
#include "store/UFinishList.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The README's example with a style on each kind of lumber and a plywood in two sizes.
const char *const JobMaterialsText =
    "Kerf=1/8\r\n"
    "[Material]\r\nName=Hard Maple 4/4\r\nKind=Lumber\r\nThickness=3/4\r\nLumber=Boards\r\n"
    "BoardWidth=5 1/2\r\nRipTrim=1/4\r\nBoardLengths=96,120\r\nBoardEndTrim=1/2\r\n"
    "Price=4.25\r\nPriceUnit=BoardFoot\r\n"
    "[Material]\r\nName=Cherry Strips\r\nKind=Lumber\r\nThickness=3/4\r\nLumber=Strips\r\n"
    "BoardLengths=96\r\nPrice=6.10\r\nPriceUnit=BoardFoot\r\n"
    "[Material]\r\nName=1/4 Maple Ply\r\nKind=Sheet\r\nThickness=1/4\r\n"
    "SheetSizes=48 x 96; 60 x 120\r\nSheetPrices=52.00; 88.00\r\nSheetEdgeTrim=1/4\r\n"
    "SheetGrain=Length\r\n"
    "[Style]\r\nName=5 Piece Shaker\r\nFrame=Hard Maple 4/4\r\nPanel=1/4 Maple Ply\r\n"
    "[Style]\r\nName=3 Piece Drawer Front\r\nFrame=Cherry Strips\r\nPanel=1/4 Maple Ply\r\n";

struct TWindow {
  fs::path Folder;
  std::string Styles, Finishes, Stock;
  TStringGrid Doors, CutList, PriceList;
  TQtDialogs Dialogs{nullptr};
  TShopListsTab Tab{Dialogs};

  TWindow() {
    Folder = fs::temp_directory_path() / ("corvanta-bench-shoplists-" + std::to_string(::getpid()));
    fs::create_directories(Folder);
    Styles = (Folder / "Door Styles").string() + "/";
    Finishes = (Folder / "Finish List.txt").string();
    Stock = (Folder / "Stock.txt").string();
    CreateDefaultFiles(Styles, (Folder / "Settings.txt").string());
    ImportDoorStyleTextFiles(Styles);
    MakeDefaultFinishListFile(Finishes);
    MakeDefaultStockFile(Stock);
    fs::last_write_time(Stock, fs::last_write_time(Stock) - std::chrono::minutes(1));
    SetSmallestFraction(32);
    BuildDoorGrid(Doors);
    LoadDoorListFile(Doors, CORVANTA_BENCH_DATA "/job200.doorlist");
    BuildCutListGrid(CutList, DoorListLength);
    BuildPriceListGrid(PriceList, DoorListLength);
    Tab.resize(1200, 900);
  }
  ~TWindow() { fs::remove_all(Folder); }

  void UseMaterials() {
    const fs::path file = Folder / "Materials.txt";
    WriteFileAtomic(file.string(), JobMaterialsText);
    // Written long before the edits, as a shop's file is.
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::minutes(1));
  }

  void Visit() {
    Tab.Rebuild(Doors, CutList, PriceList, Styles, Finishes, Stock, Units::Fractions);
  }
};

// Made on first use and gone before the application is.
std::unique_ptr<TWindow> TheWindow;

TWindow &Window() {
  if (!TheWindow)
    TheWindow = std::make_unique<TWindow>();
  return *TheWindow;
}

void BM_TabSwitchPlanKept(benchmark::State &state) {
  TWindow &window = Window();
  window.Visit();
  if (!window.Tab.WaitForPlan())
    state.SkipWithError("no plan");
  for (auto _ : state) {
    window.Visit();
    if (window.Tab.Planning())
      state.SkipWithError("planned again");
  }
  state.counters["boards"] = static_cast<double>(window.Tab.CutPlan().Boards.size());
}
BENCHMARK(BM_TabSwitchPlanKept)->Unit(benchmark::kMillisecond);

void BM_TabSwitchNewPlan(benchmark::State &state) {
  TWindow &window = Window();
  const std::string height = window.Doors.Cell(DoorListHeightCol, 1);
  bool edited = false;
  for (auto _ : state) {
    state.PauseTiming();
    edited = !edited;
    window.Doors.SetCell(DoorListHeightCol, 1, edited ? "31 1/8" : height);
    state.ResumeTiming();
    window.Visit();
    state.PauseTiming();
    if (!window.Tab.Planning() || !window.Tab.WaitForPlan())
      state.SkipWithError("no plan on the worker");
    state.ResumeTiming();
  }
  window.Doors.SetCell(DoorListHeightCol, 1, height);
}
BENCHMARK(BM_TabSwitchNewPlan)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_RebuildAfterDoorEditWithMaterials(benchmark::State &state) {
  TWindow &window = Window();
  window.UseMaterials();
  const std::string height = window.Doors.Cell(DoorListHeightCol, 1);
  bool edited = false;
  for (auto _ : state) {
    state.PauseTiming();
    edited = !edited;
    window.Doors.SetCell(DoorListHeightCol, 1, edited ? "31 1/8" : height);
    state.ResumeTiming();
    window.Visit();
  }
  window.Doors.SetCell(DoorListHeightCol, 1, height);
  if (!window.Tab.WaitForPlan())
    state.SkipWithError("no plan");
  fs::remove(window.Folder / "Materials.txt");
}
BENCHMARK(BM_RebuildAfterDoorEditWithMaterials)->Unit(benchmark::kMillisecond);

void BM_TabSwitchPlannedOnWindowThread(benchmark::State &state) {
  TWindow &window = Window();
  TStringGrid parts{5, 1, 0, 1}, takeOff{TakeOffColCount, 1, 0, 1};
  BuildShopPartListGrid(parts);
  BuildTakeOffGrid(takeOff);
  TCutPlanScrollArea area;
  area.resize(1200, 400);
  for (auto _ : state) {
    const TShopPartList list =
        CalculateShopPartList(window.Doors, window.CutList, window.PriceList, window.Styles,
                              window.Finishes, Units::Fractions, nullptr);
    std::vector<std::string> messages;
    const TStock stock = LoadStockFile(window.Stock, messages);
    FillShopPartList(parts, list.Parts, Units::Fractions);
    FillTakeOff(takeOff, MakeTakeOff(list.Parts, stock, list.DoorsLeftOut), stock,
                Units::Fractions);
    area.View()->SetPlan(MakeCutPlan(list.Parts, stock), stock, Units::Fractions);
    area.Refit();
  }
}
BENCHMARK(BM_TabSwitchPlannedOnWindowThread)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TheWindow.reset();
  return 0;
}
