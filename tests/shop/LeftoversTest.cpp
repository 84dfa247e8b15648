/*
 * Tests the leftover rack: how it is written to text, how it is read back and how it names new
 * leftovers. A rack holds leftovers and cuts. Its text puts one tab-separated leftover per line,
 * gives sizes as fractions and ends lines with CRLF. When the text is read back, each line it
 * cannot use gets one message naming the file and the line; that line is skipped and the rest are
 * kept. The last test forks a child that saves over and over, kills it at several moments, and
 * checks that the file on disk always matches either the old rack or the new one in full.
 */
#include "shop/ULeftovers.h"

#include "platform/UFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(LeftoversTest, TheRackReadsBackAsWrittenAndNamesTheNextLeftover) {
  TLeftoverRack rack;
  rack.Leftovers = {
      {"L4", TLeftoverKind::Sheet, "3/4 MDF", 23.5, 47.75, 1, "Smith Kitchen", "2026-12-17"},
      {"L7", TLeftoverKind::Board, "", 2.25, 30.0078125, 2, "", ""},
      {"Top shelf", TLeftoverKind::Sheet, "Bl\xc3\xa5 Ply", 0.3, 96, 10000, "", ""}};
  rack.Cuts = {{"Smith Kitchen", "2026-12-17"}, {"/jobs/Jones.doorlist", "2026-12-18"}};
  // The width 23.5 is written as "23 1/2", and every field is joined by a tab.
  const std::string text = LeftoversText(rack);
  EXPECT_NE(text.find("L4\tSheet\t3/4 MDF\t23 1/2 x 47 3/4\t1\tSmith Kitchen\t2026-12-17\r\n"),
            std::string::npos)
      << text;
  std::vector<std::string> messages;
  // The rack must read back equal field by field. This includes the length 30.0078125, which is 30
  // plus 1/128, so the text has to carry that fraction exactly.
  EXPECT_EQ(ParseLeftoversText(text, "Leftovers.txt", messages), rack);
  EXPECT_TRUE(messages.empty());
  EXPECT_NE(text.find("Cut\t/jobs/Jones.doorlist\t2026-12-18\r\n"), std::string::npos) << text;
  EXPECT_EQ(rack.CutOf("Smith Kitchen")->Date, "2026-12-17");
  EXPECT_EQ(rack.CutOf("Jones"), nullptr);
  // The names L4 and L7 are numbered, and "Top shelf" does not count. The next name is one past
  // the highest number, giving L8.
  EXPECT_EQ(NextLeftoverName(rack.Leftovers), "L8");
  // A number too large to hold is not counted as a leftover number, so the next name falls back to
  // L1.
  EXPECT_EQ(NextLeftoverName({{"L999999999999999999", TLeftoverKind::Sheet, "", 1, 1, 1, "", ""}}),
            "L1");
  EXPECT_EQ(NextLeftoverName({}), "L1");
}

TEST(LeftoversTest, EachUnusableLineIsSaidOnceAndSkippedTheRestKept) {
  struct TCase {
    const char *Line;
    const char *Said; // in the message; nullptr: the line is kept
  };
  // The second line is kept even though its kind is lowercase, its size has no blanks around the x
  // and its last fields are empty.
  const TCase cases[] = {
      {"L1\tSheet\tPly\t24 x 48\t2\tSmith\t2026-12-17", nullptr},
      {"L2\tboard\t\t2 1/4x30\t1\t\t", nullptr},
      {"L1\tSheet\tPly\t24 x 48\t2\t\t", "already on the rack"},
      {"L3\tSheet\tPly\t0 x 48\t2\t\t", "the size \"0 x 48\""},
      {"L3\tSheet\tPly\t24 by 48\t2\t\t", "the size"},
      {"L3\tSheet\tPly\t24 x 48\t0\t\t", "the count \"0\""},
      {"L3\tSheet\tPly\t24 x 48\tmany\t\t", "the count"},
      {"L3\tOffcut\tPly\t24 x 48\t1\t\t", "the kind \"Offcut\""},
      {"\tSheet\tPly\t24 x 48\t1\t\t", "the name"},
      {"L3\tSheet\tP\x1b[2Jly\t24 x 48\t1\t\t", "control characters"},
      {"L3 Sheet Ply 24 x 48 1", "7 fields"},
  };
  // The note line and the blank line are skipped without a message, but they still count toward
  // line numbers. That is why case i sits on line i + 3.
  std::string text = "; a note\r\n\r\n";
  for (const TCase &c : cases)
    text += std::string(c.Line) + "\r\n";
  std::vector<std::string> messages;
  const std::vector<TLeftover> rack =
      ParseLeftoversText(text, "/data/Leftovers.txt", messages).Leftovers;
  // Only the first two cases are kept. The third repeats L1 and is refused as a duplicate.
  ASSERT_EQ(rack.size(), 2u);
  EXPECT_EQ(rack[1].Kind, TLeftoverKind::Board);
  EXPECT_EQ(rack[1].Length, 30);
  size_t said = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    if (!cases[i].Said)
      continue;
    ASSERT_LT(said, messages.size());
    const std::string &message = messages[said++];
    EXPECT_NE(message.find("line " + std::to_string(i + 3) + ": "), std::string::npos) << message;
    EXPECT_NE(message.find(cases[i].Said), std::string::npos) << message;
    // Each message starts with the quoted file name.
    EXPECT_EQ(message.rfind("\"/data/Leftovers.txt\"", 0), 0u) << message;
  }
  // No line produces a second message, and kept lines produce none.
  EXPECT_EQ(said, messages.size());
}

TEST(LeftoversTest, ARackWrittenWhileTheProgramIsKilledIsTheOldOrTheNew) {
  const fs::path folder =
      fs::temp_directory_path() / ("corvanta-rack-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string file = (folder / "Leftovers.txt").string();
  const TLeftoverRack old = {{{"L1", TLeftoverKind::Sheet, "Ply", 24, 48, 1, "", ""}}, {}};
  TLeftoverRack fresh;
  // With 1500 leftovers the file is large enough that a kill can land in the middle of a save.
  for (int i = 0; i < 1500; ++i)
    fresh.Leftovers.push_back({"L" + std::to_string(i + 1), TLeftoverKind::Board, "Maple 4/4", 2.25, 18.0 + i,
                     1 + i % 7, "Smith Kitchen", "2026-12-17"});
  SaveLeftoversFile(file, old);
  for (int round = 0; round < 5; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child saves in an endless loop and never returns to the test framework. Only the kill
    // ends it.
    if (child == 0) {
      for (;;)
        SaveLeftoversFile(file, fresh);
    }
    ::usleep(2000 + round * 3000);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The file is read only after waitpid returns, so the child can no longer write to it.
    const std::string text = ReadWholeFile(file);
    EXPECT_TRUE(text == LeftoversText(old) || text == LeftoversText(fresh)) << text.size();
  }
  fs::remove_all(folder);
}

} // namespace
