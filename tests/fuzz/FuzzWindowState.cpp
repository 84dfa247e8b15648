// The window's own state file. Properties: numbers read are within their limits and
// come back the same once written; a flag is read as written.

#include "tests/fuzz/FuzzSupport.h"

#include "store/UWindowState.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string path = FuzzFolder() + "Window.txt";
  FuzzWriteFile(path, std::string_view(reinterpret_cast<const char *>(data), size));
  TWindowState state;
  state.Load(path);
  for (const char *key : {"Maximized", "ShopListsSplitter", "ShopListsPlanSplitter", "X"}) {
    const std::vector<int> numbers = state.Numbers(key);
    FuzzCheck(numbers.size() <= TWindowState::MaxNumbers, "at most MaxNumbers numbers", key);
    for (const int number : numbers)
      FuzzCheck(std::abs(number) <= TWindowState::MaxMagnitude, "numbers within limits", key);
    const bool flag = state.Flag(key);
    TWindowState written = state;
    written.SetNumbers(key, numbers);
    FuzzCheck(written.Numbers(key) == numbers, "numbers come back as written", key);
    written.SetFlag(key, flag);
    FuzzCheck(written.Flag(key) == flag, "a flag comes back as written", key);
  }
  state.Save(path);
  return 0;
}
