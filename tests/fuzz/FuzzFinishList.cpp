// The finish list reader. Properties: the grid, the name list and the price look-up
// read the file alike; the grid saved and loaded again gives the same finishes.

#include "tests/fuzz/FuzzSupport.h"

#include "platform/UErrors.h"
#include "store/UFinishList.h"

#include <set>
#include <utility>

namespace {

using TFinishes = std::vector<std::pair<std::string, std::string>>;

// The filled rows of the finish grid, as the save writes them.
TFinishes Saved(const TStringGrid &grid) {
  TFinishes rows;
  for (int r = 1; r < grid.RowCount(); ++r)
    if (!grid.Cell(0, r).empty() && !grid.Cell(1, r).empty())
      rows.emplace_back(grid.Cell(0, r), grid.Cell(1, r));
  return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string path = FuzzFolder() + "Finish List.txt";
  FuzzWriteFile(path, std::string_view(reinterpret_cast<const char *>(data), size));

  TStringGrid grid(2, 100, 0, 1);
  LoadFinishList(path, grid);
  const std::vector<std::string> names = FinishNames(path);
  FuzzCheck(grid.RowCount() >= static_cast<int>(names.size()) + 1,
            "the grid holds every finish of the file");
  std::set<std::string> seen;
  for (size_t j = 0; j < names.size(); ++j) {
    const int row = static_cast<int>(j) + 1;
    FuzzCheck(grid.Cell(0, row) == names[j], "the grid and the name list agree", names[j]);
    // A line without separator has no name either, and no price to look up.
    if (!names[j].empty() && seen.insert(names[j]).second)
      FuzzCheck(GetFinishCost(path, names[j]) == grid.Cell(1, row),
                "the first line of a name gives its price", names[j]);
  }

  const TFinishes before = Saved(grid);
  const std::string savedPath = FuzzFolder() + "Saved Finish List.txt";
  SaveFinishList(grid, savedPath);
  TStringGrid reloaded(2, 100, 0, 1);
  LoadFinishList(savedPath, reloaded);
  // The first finish's name loses its leading byte-order marks on the way (no file
  // begins with one, and the readers drop them): it then compares without them.
  TFinishes expected = before;
  if (Saved(reloaded) != expected && !expected.empty() &&
      expected.front().first.rfind("\xEF\xBB\xBF", 0) == 0) {
    while (expected.front().first.rfind("\xEF\xBB\xBF", 0) == 0)
      expected.front().first.erase(0, 3);
    if (expected.front().first.empty()) // a name that was nothing else is no finish then
      expected.erase(expected.begin());
    FuzzCheck(Saved(reloaded) == expected, "a saved finish list loads the same finishes",
              FuzzReadFile(savedPath));
    return 0;
  }
  FuzzCheck(Saved(reloaded) == expected, "a saved finish list loads the same finishes",
            FuzzReadFile(savedPath));
  const std::string bytes = FuzzReadFile(savedPath);
  SaveFinishList(reloaded, savedPath);
  FuzzCheck(FuzzReadFile(savedPath) == bytes, "a finish list saved twice is the same bytes");
  return 0;
}
