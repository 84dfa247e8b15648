#pragma once

#include "doorlist/UDoorListFile.h"
#include "doorlist/UDoorListGrid.h"
#include "measure/UMeasure.h"
#include "shop/UShopParts.h"
#include "store/UDoorStyleFiles.h"
#include "store/UFinishList.h"

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

// The combined part list of the 200-door job of bench/data/job200.doorlist, worked out
// with the default styles and finishes in a scratch data folder of its own; with
// materials, each part names its style's material.
inline std::vector<TShopPart> Job200Parts(const TMaterials *materials = nullptr) {
  namespace fs = std::filesystem;
  const fs::path folder =
      fs::temp_directory_path() / ("corvanta-bench-job200-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string styles = (folder / "Door Styles").string() + "/";
  CreateDefaultFiles(styles, (folder / "Settings.txt").string());
  ImportDoorStyleTextFiles(styles);
  MakeDefaultFinishListFile((folder / "Finish List.txt").string());
  SetSmallestFraction(32);
  TStringGrid doors;
  BuildDoorGrid(doors);
  LoadDoorListFile(doors, CORVANTA_BENCH_DATA "/job200.doorlist");
  std::vector<TShopPart> parts =
      CalculateShopPartList(doors, styles, (folder / "Finish List.txt").string(),
                            Units::Fractions, materials)
          .Parts;
  fs::remove_all(folder);
  return parts;
}
