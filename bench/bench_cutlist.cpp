// The cut list and price list rebuilt for a full door list, against the floor of
// merely reading the style and finish files the rebuild reads (each door reads its
// style file and the finish list anew, by design).
#include "door/UCutList.h"
#include "doorlist/UDoorListGrid.h"
#include "measure/UMeasure.h"
#include "platform/UFiles.h"
#include "pricing/UPriceList.h"
#include "store/UDoorStyleFiles.h"
#include "store/UFinishList.h"

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct TBenchData {
  fs::path Folder;
  std::string StyleFolder, FinishFile;
  TStringGrid DoorList, CutList, PriceList;

  TBenchData() {
    Folder = fs::temp_directory_path() / ("corvanta-bench-cutlist-" + std::to_string(::getpid()));
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    StyleFolder = (Folder / "Door Styles").string() + "/";
    FinishFile = (Folder / "Finish List.txt").string();
    CreateDefaultFiles(StyleFolder, (Folder / "Settings.txt").string());
    ImportDoorStyleTextFiles(StyleFolder);
    MakeDefaultFinishListFile(FinishFile);
    SetSmallestFraction(32);

    BuildDoorGrid(DoorList);
    BuildCutListGrid(CutList, DoorListLength);
    BuildPriceListGrid(PriceList, DoorListLength);
    const std::array<const char *, 3> styles{"5 Piece Shaker", "3 Piece Drawer Front",
                                             "Basic panel with solid edging"};
    const std::array<const char *, 3> finishes{"White Paint (per inch\xC2\xB2)",
                                               "Lacquer (per inch\xC2\xB2)",
                                               "Lacquer and Stain (per inch\xC2\xB2)"};
    for (int r = 1; r <= DoorListLength; ++r)
      DoorList.SetRowTexts(r, 1,
                           {std::to_string(14 + r % 9) + " 3/8",
                            std::to_string(20 + r % 11) + " 1/2", styles[r % 3],
                            finishes[r % 4 % 3], r % 5 == 0 ? "Glass" : " ",
                            std::to_string(1 + r % 2), std::to_string(1 + r % 3)});
  }
  ~TBenchData() { fs::remove_all(Folder); }
};

TBenchData &Data() {
  static TBenchData data;
  return data;
}

void BM_RebuildCutAndPriceList(benchmark::State &state) {
  TBenchData &data = Data();
  for (auto _ : state) {
    const std::string errors =
        CalculateDoorCutList(data.DoorList, data.CutList, data.PriceList, data.StyleFolder,
                             data.FinishFile, Units::Fractions);
    TotalPriceList(data.PriceList, Units::Fractions);
    if (!errors.empty())
      state.SkipWithError(errors.c_str());
    benchmark::DoNotOptimize(data.PriceList.Cell(0, DoorListLength));
  }
}
BENCHMARK(BM_RebuildCutAndPriceList)->Unit(benchmark::kMillisecond);

// The floor: the same files read the same number of times, with the routine the
// rebuild reads them with (one open, the whole file read), and nothing else: no
// parsing, and the style file names worked out once, before the clock runs.
void BM_ReadStyleAndFinishFilesOnly(benchmark::State &state) {
  TBenchData &data = Data();
  std::vector<std::string> stylePaths;
  for (int r = 1; r <= DoorListLength; ++r)
    if (DoorRowComplete(data.DoorList, r))
      stylePaths.push_back(
          DoorStyleFileName(data.StyleFolder, data.DoorList.Cell(DoorListDoorTypeCol, r)));
  for (auto _ : state) {
    size_t bytes = 0;
    for (const auto &path : stylePaths) {
      bytes += ReadWholeFileIfExists(path).value_or(std::string()).size();
      bytes += ReadWholeFileIfExists(data.FinishFile).value_or(std::string()).size();
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_ReadStyleAndFinishFilesOnly)->Unit(benchmark::kMillisecond);

} // namespace

namespace {
// The files read as the rebuild reads them (file names, the style's values and the
// finish price looked up): the part of the rebuild that is reading.
void BM_LoadStyleAndFinishOnly(benchmark::State &state) {
  TBenchData &data = Data();
  for (auto _ : state) {
    size_t n = 0;
    for (int r = 1; r <= DoorListLength; ++r) {
      TDoorStyleValues style;
      style.Load(data.StyleFolder, data.DoorList.Cell(DoorListDoorTypeCol, r));
      n += GetFinishCost(data.FinishFile, data.DoorList.Cell(DoorListFinishCol, r)).size();
      n += style[TDoorStyleKey::BasicType].size();
    }
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_LoadStyleAndFinishOnly)->Unit(benchmark::kMillisecond);
} // namespace

// The shop lists on top of the rebuild: the same pass over the doors hands each door to
// the combined part list, then the take-off and both grids are made. Must add less than
// the rebuild itself costs.
#include "shop/UShopParts.h"
#include "shop/UStock.h"
#include "shop/UTakeOff.h"

namespace {

void BM_RebuildCutPriceAndShopLists(benchmark::State &state) {
  TBenchData &data = Data();
  TStringGrid partGrid, takeOffGrid;
  BuildShopPartListGrid(partGrid);
  BuildTakeOffGrid(takeOffGrid);
  const TStock stock;
  for (auto _ : state) {
    const TShopPartList list =
        CalculateShopPartList(data.DoorList, data.CutList, data.PriceList, data.StyleFolder,
                              data.FinishFile, Units::Fractions, nullptr);
    TotalPriceList(data.PriceList, Units::Fractions);
    FillShopPartList(partGrid, list.Parts, Units::Fractions);
    FillTakeOff(takeOffGrid, MakeTakeOff(list.Parts, stock, list.DoorsLeftOut), stock,
                Units::Fractions);
    if (!list.Errors.empty())
      state.SkipWithError(list.Errors.c_str());
    benchmark::DoNotOptimize(takeOffGrid.Cell(0, 1));
  }
}
BENCHMARK(BM_RebuildCutPriceAndShopLists)->Unit(benchmark::kMillisecond);

// The shop lists' own work alone, from the 200 doors' results worked out beforehand:
// merging, sorting, the take-off and both grids.
void BM_CombinedListAndTakeOffOnly(benchmark::State &state) {
  TBenchData &data = Data();
  std::vector<std::pair<int, DoorParts>> doors;
  for (int r = 1; r <= DoorListLength; ++r) {
    std::string message;
    if (auto parts = CalculateDoor(ReadDoorRow(data.DoorList, r), data.StyleFolder, data.FinishFile,
                                   Units::Fractions, message))
      doors.emplace_back(r, std::move(*parts));
  }
  TStringGrid partGrid, takeOffGrid;
  BuildShopPartListGrid(partGrid);
  BuildTakeOffGrid(takeOffGrid);
  const TStock stock;
  for (auto _ : state) {
    TShopPartCollector collector;
    for (const auto &[row, parts] : doors)
      collector.AddDoor(row, parts, data.DoorList.Cell(DoorListGlassCol, row));
    const std::vector<TShopPart> parts = collector.Parts();
    FillShopPartList(partGrid, parts, Units::Fractions);
    FillTakeOff(takeOffGrid, MakeTakeOff(parts, stock, 0), stock, Units::Fractions);
    benchmark::DoNotOptimize(takeOffGrid.Cell(0, 1));
  }
  state.counters["parts"] = static_cast<double>(partGrid.RowCount() - 1);
}
BENCHMARK(BM_CombinedListAndTakeOffOnly)->Unit(benchmark::kMillisecond);

} // namespace
