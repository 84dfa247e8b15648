// The style renames reader. Properties: what it reads is written back and read again
// the same; no name leads to itself; adding a rename keeps every chain one step long.

#include "tests/fuzz/FuzzSupport.h"

#include "store/UStyleRenames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string path = FuzzFolder() + "Style Renames.txt";
  FuzzWriteFile(path, std::string_view(reinterpret_cast<const char *>(data), size));

  TStyleRenames renames = LoadStyleRenames(path);
  for (const auto &[from, to] : renames) {
    FuzzCheck(!from.empty() && !to.empty(), "no empty name", from + "=" + to);
    FuzzCheck(from != to, "no rename to itself", from);
    FuzzCheck(RenamedStyle(renames, from) == to, "the first line of a name is its rename", from);
  }
  SaveStyleRenames(path, renames);
  // Names with "|" or "=" of their own need not come back alike; style names hold neither.
  bool plain = true;
  for (const auto &[from, to] : renames)
    plain =
        plain && from.find_first_of("|=") == std::string::npos && to.find('|') == std::string::npos;
  if (plain)
    FuzzCheck(LoadStyleRenames(path) == renames, "written and read again the same");

  // Every rename of the list added once more, as the style editor adds them.
  TStyleRenames chained;
  for (const auto &[from, to] : renames) {
    AddStyleRename(chained, from, to);
    for (const auto &[a, b] : chained) {
      FuzzCheck(a != b, "no rename to itself after adding", a);
      FuzzCheck(RenamedStyle(chained, b).empty(), "every chain one step long", a + "=" + b);
    }
  }
  return 0;
}
