/*
 * Tests the style-rename map and its file. AddStyleRename keeps every entry pointing straight at a
 * final name and drops any entry that would lead a name back to itself. StyleRenamesText and
 * ParseStyleRenames write and read a line form that keeps spaces as |SPACE| and skips lines it
 * cannot use. The last test shows TDoorStyleValues::Load finding a renamed style through the
 * renames file, which sits beside the style folder.
 */
#include "store/UStyleRenames.h"

#include "platform/UFiles.h"
#include "store/UDoorStyleFiles.h"
#include "tests/store/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using TRenames = TStyleRenames;

// Each rename in turn, and what the file then remembers.
TEST(StyleRenamesTest, ChainsStayOneStepAndARenameBackLeavesNoCircle) {
  // Traces: A→B then B→C rewrites A's target to C and adds B→C. A→B then B→A drops A→B. A→B, B→C,
  // C→A leaves B→A and C→A. A→A and ""→B add nothing.
  const struct {
    std::vector<std::pair<std::string, std::string>> Steps;
    TRenames Expected;
  } cases[] = {
      {{{"A", "B"}}, {{"A", "B"}}},
      {{{"A", "B"}, {"B", "C"}}, {{"A", "C"}, {"B", "C"}}},
      {{{"A", "B"}, {"B", "A"}}, {{"B", "A"}}},
      {{{"A", "B"}, {"B", "C"}, {"C", "A"}}, {{"B", "A"}, {"C", "A"}}},
      {{{"A", "B"}, {"A", "C"}}, {{"A", "C"}}}, // a style made again as A, renamed again
      {{{"A", "A"}, {"", "B"}}, {}},
  };
  for (const auto &c : cases) {
    TRenames renames;
    for (const auto &[from, to] : c.Steps)
      AddStyleRename(renames, from, to);
    EXPECT_EQ(renames, c.Expected) << c.Steps.size();
    // No target is itself renamed, so a single lookup always gives the final name.
    for (const auto &[from, to] : renames)
      EXPECT_EQ(RenamedStyle(renames, to), "") << "no rename leads on from " << to;
  }
}

TEST(StyleRenamesTest, TheFileKeepsBlanksAndSkipsWhatItCannotUse) {
  const TRenames renames{{"Wide Shaker", "Cherry Shaker"}, {" Edge ", "Edge"}};
  const std::string text = StyleRenamesText(renames);
  // Spaces inside, before and after a name become |SPACE|, and every entry ends in CRLF.
  EXPECT_EQ(text, "Wide|SPACE|Shaker=Cherry|SPACE|Shaker\r\n|SPACE|Edge|SPACE|=Edge\r\n");
  EXPECT_EQ(ParseStyleRenames(text), renames);
  // Parsing accepts LF, CR or CRLF line ends. It skips lines with no "=", an empty name on either
  // side, or a name renamed to itself. The first A entry wins over a later one, and only the first
  // "=" splits a line, so X=Y=Z gives Y=Z.
  EXPECT_EQ(ParseStyleRenames("\xEF\xBB\xBFno separator\n=B\rA=\nA=A\nA=B\nA=C\r\nX=Y=Z"),
            (TRenames{{"A", "B"}, {"X", "Y=Z"}}));
  EXPECT_EQ(RenamedStyle(renames, "Wide Shaker"), "Cherry Shaker");
  EXPECT_EQ(RenamedStyle(renames, "wide shaker"), ""); // style names keep their case
}

class StyleRenamesFileTest : public TempFolderTest {};

// A door naming a style by its name before a rename reads the renamed style; a style
// made again under the old name is read as itself.
TEST_F(StyleRenamesFileTest, AStyleIsReadUnderTheNameItWasRenamedTo) {
  // The renames file is one level above the style folder, whether or not the folder path ends in a
  // slash (next lines).
  const std::string styles = Path("Door Styles") + "/";
  CreateDefaultFiles(styles, Path("Settings.txt"));
  ImportDoorStyleTextFiles(styles);
  EXPECT_EQ(StyleRenamesFileOfStyleFolder(styles), Path("Style Renames.txt"));
  EXPECT_EQ(StyleRenamesFileOfStyleFolder(Path("Door Styles")), Path("Style Renames.txt"));

  const std::string bytes = ReadWholeFile(DoorStyleFileName(styles, "5 Piece Shaker"));
  WriteFileAtomic(DoorStyleFileName(styles, "Cherry Shaker"), bytes);
  // Copying the style file to the new name and removing the old one acts out a rename made on
  // disk.
  std::filesystem::remove(DoorStyleFileName(styles, "5 Piece Shaker"));

  TDoorStyleValues style;
  style.Load(styles, "5 Piece Shaker");
  // Loading a name that has no file and no remembered rename gives empty values rather than an
  // error.
  EXPECT_EQ(style[TDoorStyleKey::BasicType], ""); // no rename remembered yet

  SaveStyleRenames(Path("Style Renames.txt"), {{"5 Piece Shaker", "Cherry Shaker"}});
  EXPECT_EQ(LoadStyleRenames(Path("Style Renames.txt")),
            (TRenames{{"5 Piece Shaker", "Cherry Shaker"}}));
  style.Load(styles, "5 Piece Shaker");
  EXPECT_EQ(style[TDoorStyleKey::BasicType], "5_Piece");
  EXPECT_EQ(style[TDoorStyleKey::StileWidth], "2.25");

  // Once a file exists again under the old name, it is read as itself and the remembered rename no
  // longer applies.
  WriteFileAtomic(DoorStyleFileName(styles, "5 Piece Shaker"), "BasicType=1_Piece\r\n");
  style.Load(styles, "5 Piece Shaker");
  EXPECT_EQ(style[TDoorStyleKey::BasicType], "1_Piece");
  EXPECT_EQ(LoadStyleRenames(Path("no such file")), TRenames{});
}

} // namespace
