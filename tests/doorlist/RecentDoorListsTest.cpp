#include "doorlist/URecentDoorLists.h"
#include "platform/UFiles.h"
#include "tests/store/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class RecentDoorListsTest : public TempFolderTest {
protected:
  std::string ListFile() const { return RecentDoorListsFileName(FolderPath()); }
};

TEST_F(RecentDoorListsTest, NewestFirstEachOnceAtMostEight) {
  TRecentDoorLists recent(ListFile());
  EXPECT_EQ(ListFile(), FolderPath() + "Recent Door Lists.txt");
  EXPECT_TRUE(recent.Load().empty()); // no file yet

  recent.Add("/jobs/a.doorlist");
  recent.Add("/jobs/b.doorlist");
  recent.Add("/jobs/a.doorlist"); // opened again: to the front, not twice
  EXPECT_EQ(recent.Load(), (Strings{"/jobs/a.doorlist", "/jobs/b.doorlist"}));
  EXPECT_EQ(ReadWholeFile(ListFile()), "/jobs/a.doorlist\r\n/jobs/b.doorlist\r\n");

  for (int i = 1; i <= 9; ++i)
    recent.Add("/jobs/" + std::to_string(i) + ".doorlist");
  const Strings expected = {"/jobs/9.doorlist", "/jobs/8.doorlist", "/jobs/7.doorlist",
                            "/jobs/6.doorlist", "/jobs/5.doorlist", "/jobs/4.doorlist",
                            "/jobs/3.doorlist", "/jobs/2.doorlist"};
  EXPECT_EQ(recent.Load(), expected);

  recent.Remove("/jobs/5.doorlist");
  recent.Remove("/jobs/not-there.doorlist");
  EXPECT_EQ(recent.Load().size(), 7u);
  EXPECT_EQ(recent.Load()[4], "/jobs/4.doorlist");
}

TEST_F(RecentDoorListsTest, AFileEditedByHandIsReadSafely) {
  // Blank lines, a repeated path, LF endings and more than eight entries.
  WriteFileAtomic(ListFile(), "/a\n\n/b\n/a\n/c\n/d\n/e\n/f\n/g\n/h\n/i\n");
  EXPECT_EQ(TRecentDoorLists(ListFile()).Load(),
            (Strings{"/a", "/b", "/c", "/d", "/e", "/f", "/g", "/h"}));
  // A path the file cannot hold is not added and breaks nothing.
  TRecentDoorLists(ListFile()).Add("/odd\nname.doorlist");
  EXPECT_EQ(TRecentDoorLists(ListFile()).Load().front(), "/a");
}

} // namespace
