#include "platform/UErrors.h"
#include "platform/UFiles.h"
#include "platform/UPaths.h"
#include "tests/support/WriteFaults.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {
class FilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    Folder = fs::temp_directory_path() /
             ("corvanta-files-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Folder);
    fs::create_directories(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }
  std::string Path(const std::string &name) const { return (Folder / name).string(); }
  fs::path Folder;
};
}  // namespace

TEST(SplitLinesTest, AcceptsEveryLineBreak) {
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\r\n"), (std::vector<std::string>{"a"}));
  EXPECT_EQ(SplitLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_TRUE(SplitLines("").empty());
}

TEST_F(FilesTest, AtomicWriteReplacesAndLeavesNoTemporaryFile) {
  WriteFileAtomic(Path("list.txt"), "old\r\n");
  WriteFileAtomic(Path("list.txt"), "new\r\n");
  EXPECT_EQ(ReadWholeFile(Path("list.txt")), "new\r\n");
  EXPECT_EQ(ListFiles(Folder.string(), ""), std::vector<std::string>{"list.txt"});
}

TEST_F(FilesTest, FailedWriteKeepsTheOldFileAndNamesIt) {
  WriteFileAtomic(Path("keep.txt"), "kept");
  const std::string missingFolder = Path("no such folder/keep.txt");
  try {
    WriteFileAtomic(missingFolder, "x");
    FAIL() << "no error";
  } catch (const EFileError &e) {
    EXPECT_NE(std::string(e.what()).find(missingFolder), std::string::npos);
  }
  EXPECT_EQ(ReadWholeFile(Path("keep.txt")), "kept");
  EXPECT_THROW(ReadWholeFile(Path("missing.txt")), EFileError);
}

TEST_F(FilesTest, ListsBySuffixInNameOrder) {
  for (const char *name : {"b.list", "a.list", "c.txt", "A.list"})
    WriteFileAtomic(Path(name), "");
  fs::create_directories(Folder / "d.list");
  EXPECT_EQ(ListFiles(Folder.string(), ".list"),
            (std::vector<std::string>{"A.list", "a.list", "b.list"}));
}

TEST(PathsTest, DataFolderFollowsXdgDataHome) {
  const char *old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
  EXPECT_EQ(DefaultDataFolder(), "/tmp/xdg/Corvanta/");
  ::setenv("XDG_DATA_HOME", "", 1);
  ::setenv("HOME", "/home/maker", 1);
  EXPECT_EQ(DefaultDataFolder(), "/home/maker/.local/share/Corvanta/");
  if (old)
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DoorStyleFolder("/d"), "/d/Door Styles/");
  EXPECT_EQ(SettingsFileName("/d/"), "/d/Settings.txt");
  EXPECT_EQ(FinishListFileName("/d/"), "/d/Finish List.txt");
}

// One open tells a missing file from a present one: nothing for a missing file, a
// folder or a path through a missing folder; the bytes (and lines, without the
// byte-order mark) of a file that is there, empty or larger than one read buffer.
TEST_F(FilesTest, ReadsOnlyFilesThatAreThere) {
  fs::create_directories(Folder / "folder");
  for (const char *name : {"missing.txt", "folder", "no such folder/x.txt"}) {
    EXPECT_FALSE(ReadWholeFileIfExists(Path(name))) << name;
    EXPECT_FALSE(ReadLinesIfExists(Path(name))) << name;
  }
  EXPECT_THROW(ReadWholeFile(Path("folder")), EFileError);

  WriteFileAtomic(Path("empty.txt"), "");
  EXPECT_EQ(ReadWholeFileIfExists(Path("empty.txt")), std::string());
  EXPECT_EQ(ReadLinesIfExists(Path("empty.txt")), std::vector<std::string>{});

  WriteFileAtomic(Path("lines.txt"), "\xEF\xBB\xBF"
                                     "a=1\r\nb\rc\n");
  EXPECT_EQ(ReadWholeFileIfExists(Path("lines.txt")), "\xEF\xBB\xBF"
                                                      "a=1\r\nb\rc\n");
  EXPECT_EQ(ReadLinesIfExists(Path("lines.txt")), (std::vector<std::string>{"a=1", "b", "c"}));

  const std::string large(300000, 'x');
  WriteFileAtomic(Path("large.txt"), large);
  EXPECT_EQ(ReadWholeFileIfExists(Path("large.txt")), large);
  EXPECT_EQ(ReadWholeFile(Path("large.txt")), large);
}

// Every way a write fails leaves the old file as it was and no temporary file beside
// it, and the message names the file and the reason. A file too large for the size
// limit is one of them: the signal ignored, as the programs do, the write fails with
// EFBIG instead of ending the program half way.
TEST_F(FilesTest, EveryFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const std::string content(4000, 'n');
  for (const TWriteFault fault : AllWriteFaults) {
    SCOPED_TRACE(WriteFaultName(fault));
    fs::create_directories(Folder / "sub");
    const std::string file = Path("sub/list.txt");
    WriteFileAtomic(file, "old\r\n");
    TWriteFaultScope scope(fault, file);
    try {
      WriteFileAtomic(file, content);
      ADD_FAILURE() << "no error";
    } catch (const EFileError &error) {
      scope.ExpectReported(error.what());
    }
    scope.ExpectNothingLost();
    fs::remove_all(Folder / "sub");
  }
}

// The last step failing (a rename refused) still takes the temporary file away.
TEST_F(FilesTest, AFailedRenameLeavesNoTemporaryFile) {
  WriteFileAtomic(Path("list.txt"), "old\r\n");
  SetWriteFaultHook(
      [](TWriteStep step, const std::string &) { return step == TWriteStep::Rename ? EXDEV : 0; });
  EXPECT_THROW(WriteFileAtomic(Path("list.txt"), "new\r\n"), EFileError);
  SetWriteFaultHook(nullptr);
  EXPECT_EQ(ReadWholeFile(Path("list.txt")), "old\r\n");
  EXPECT_EQ(ListFiles(Folder.string(), ""), std::vector<std::string>{"list.txt"});
}

// A file the user may not write is refused, not replaced behind the user's back by the
// rename the folder allows; a file that is replaced keeps its permissions, and a link
// stays a link to the replaced file.
TEST_F(FilesTest, AReadOnlyFileIsRefusedAndAReplacedFileKeepsItsMode) {
  WriteFileAtomic(Path("shared.txt"), "old\r\n");
  fs::permissions(Path("shared.txt"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  WriteFileAtomic(Path("shared.txt"), "new\r\n");
  EXPECT_EQ(fs::status(Path("shared.txt")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  fs::create_symlink("shared.txt", Path("link.txt"));
  WriteFileAtomic(Path("link.txt"), "linked\r\n");
  EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
  EXPECT_EQ(ReadWholeFile(Path("shared.txt")), "linked\r\n");

  fs::permissions(Path("shared.txt"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Root may write it: the refusal is checked as an ordinary user, in a child process,
  // in a folder that user may write.
  if (::geteuid() == 0) {
    fs::permissions(Folder, fs::perms::all);
    ASSERT_EQ(::chown(Path("shared.txt").c_str(), 65534, 65534), 0);
  }
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
          std::_Exit(2);
        try {
          WriteFileAtomic(Path("shared.txt"), "replaced\r\n");
        } catch (const EFileError &error) {
          const std::string message = error.what();
          std::_Exit(message.find(Path("shared.txt")) != std::string::npos &&
                             message.find(std::strerror(EACCES)) != std::string::npos
                         ? 0
                         : 3);
        }
        std::_Exit(1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadWholeFile(Path("shared.txt")), "linked\r\n");
  EXPECT_EQ(fs::status(Path("shared.txt")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(ListFiles(Folder.string(), ""), (std::vector<std::string>{"link.txt", "shared.txt"}));
}

// A named pipe nobody writes, a folder or a device where a file should be: refused at
// once, never waited on, and said for what it is.
TEST_F(FilesTest, OnlyRegularFilesAreReadAndNothingElseBlocks) {
  fs::create_directories(Folder / "folder");
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  const struct {
    std::string Path;
    const char *Reason;
  } cases[] = {{Path("pipe"), "it is a named pipe, not a file"},
               {Path("folder"), "it is a folder, not a file"},
               {"/dev/null", "it is a device, not a file"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_FALSE(ReadWholeFileIfExists(c.Path));
    EXPECT_EQ(NotRegularFileReason(c.Path), c.Reason);
    try {
      ReadWholeFile(c.Path);
      ADD_FAILURE() << "read";
    } catch (const EFileError &error) {
      EXPECT_EQ(std::string(error.what()), "Unable to read file \"" + c.Path + "\": " + c.Reason);
    }
  }
  WriteFileAtomic(Path("file.txt"), "x");
  EXPECT_FALSE(NotRegularFileReason(Path("file.txt")));
  EXPECT_FALSE(NotRegularFileReason(Path("missing.txt")));
}
