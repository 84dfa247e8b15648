/*
 * Tests TWindowState: flags and lists of numbers kept by key in a small text file, with each Load
 * replacing what the object held before.
 */
#include "store/UWindowState.h"

#include "platform/UFiles.h"
#include "tests/store/TempFolder.h"

#include <gtest/gtest.h>

namespace {

class WindowStateTest : public TempFolderTest {};

TEST_F(WindowStateTest, ValuesComeBackAndWhatCannotBeReadIsLeftOut) {
  // FileName joins the folder path and "Window.txt".
  EXPECT_EQ(TWindowState::FileName(FolderPath()), Path("Window.txt"));
  TWindowState state;
  state.Load(Path("Window.txt")); // none yet
  EXPECT_FALSE(state.Flag("Maximized"));
  EXPECT_TRUE(state.Numbers("ShopListsSplitter").empty());

  state.SetFlag("Maximized", true);
  state.SetNumbers("ShopListsSplitter", {120, 0, -5});
  state.Save(Path("Window.txt"));
  // Flags are written as True, numbers are joined with commas, and each key is on its own CRLF
  // line.
  EXPECT_EQ(ReadWholeFile(Path("Window.txt")), "Maximized=True\r\nShopListsSplitter=120,0,-5\r\n");
  TWindowState again;
  again.Load(Path("Window.txt"));
  EXPECT_TRUE(again.Flag("Maximized"));
  EXPECT_EQ(again.Numbers("ShopListsSplitter"), (std::vector<int>{120, 0, -5}));

  // A list is read only if every item is a whole number within ±100000. Empty items, decimals,
  // spaces, overflow and a 17-item list all give an empty list, never a partial one.
  const struct {
    const char *Value;
    std::vector<int> Numbers;
  } cases[] = {{"1,2", {1, 2}},
               {"7", {7}},
               {"", {}},
               {"1,", {}},
               {",1", {}},
               {"1,,2", {}},
               {"1.5", {}},
               {"1 2", {}},
               {"a", {}},
               {"100001", {}},
               {"-100000", {-100000}},
               {"99999999999999999999", {}},
               {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17", {}}};
  for (const auto &c : cases) {
    WriteFileAtomic(Path("Window.txt"), std::string("Split=") + c.Value + "\r\nMaximized=yes\r\n");
    // The same object loaded True for Maximized earlier, so the checks show that Load replaces old
    // values, that "yes" reads as false and that keys match in any case ("split").
    again.Load(Path("Window.txt"));
    EXPECT_EQ(again.Numbers("split"), c.Numbers) << c.Value;
    EXPECT_FALSE(again.Flag("Maximized"));
  }
}

} // namespace
