/*
 * Tests the door style store in a temporary folder. A first start copies the default style files
 * and settings byte for byte from the first-run test data. Plain-text styles dropped into the
 * folder are imported into digest-named .list files, and styles are listed, looked up and loaded
 * by name. StartUp runs the same two start-up steps every time, so most tests call it first. Later
 * tests cover file masks, the door list pick lists built from styles and the finish file, and
 * agreement between the one-pass TDoorStyleValues reader and TEqualsSignList lookup.
 */
#include "store/UDoorStyleFiles.h"

#include "platform/UFiles.h"
#include "store/USettings.h"
#include "tests/store/TempFolder.h"
#include "tests/support/FakeDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Reference copies of the style folder and settings file a first start must produce, compared byte
// for byte below.
const std::string FirstRunData = std::string(CORVANTA_TEST_DATA) + "/store/first-run/";

class DoorStyleFilesTest : public TempFolderTest {
protected:
  // The style folder path keeps its trailing slash so file names can be appended to it directly.
  std::string StyleFolder() const { return FolderPath() + "Door Styles/"; }
  std::string SettingsFile() const { return FolderPath() + "Settings.txt"; }
  std::string FinishFile() const { return FolderPath() + "Finish List.txt"; }
  // Defaults are created before text files are imported, so a test that calls this twice also
  // checks that a second start leaves existing files alone.
  void StartUp() {
    CreateDefaultFiles(StyleFolder(), SettingsFile());
    ImportDoorStyleTextFiles(StyleFolder());
  }
};

TEST_F(DoorStyleFilesTest, FirstStartWritesTheDefaultFilesByteForByte) {
  StartUp();

  // Both listings are taken with the same empty second argument, so they compare the same
  // selection of files.
  const std::vector<std::string> expected = ListFiles(FirstRunData + "Door Styles", "");
  ASSERT_EQ(expected.size(), 6u);
  EXPECT_EQ(ListFiles(StyleFolder(), ""), expected);
  for (const std::string &name : expected) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadWholeFile(StyleFolder() + name),
              ReadWholeFile(FirstRunData + "Door Styles/" + name));
  }
  EXPECT_EQ(ReadWholeFile(SettingsFile()), ReadWholeFile(FirstRunData + "Settings.txt"));

  // Writers of styles use the key order of the default files.
  const std::vector<std::string> lines = ReadLines(FirstRunData + "Door Styles/5 Piece Shaker.txt");
  // Each line of the default Shaker style holds one key, so line count and position must match
  // DoorStyleKeys exactly.
  ASSERT_EQ(lines.size(), DoorStyleKeys().size());
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].substr(0, lines[i].find('=')), DoorStyleKeys()[i]);

  // Listed in file-name order, that is in the order of the digests.
  EXPECT_EQ(DoorStyleNames(StyleFolder()),
            (std::vector<std::string>{"5 Piece Shaker", "Basic panel with solid edging",
                                      "3 Piece Drawer Front"}));
}

// After one load and save with UserAgrees set, the file is the first-run text with one CRLF-ended
// line appended, so saving keeps the existing lines and their order.
TEST_F(DoorStyleFilesTest, FirstRunSettingsFileAfterTheFirstClose) {
  StartUp();
  TFakeDialogs dialogs;
  TSettings settings(SettingsFile(), dialogs);
  TSettingsState state;
  LoadSettings(settings, state);
  settings.SetValue("UserAgrees", "True");
  SaveSettings(settings, state);
  EXPECT_EQ(ReadWholeFile(SettingsFile()),
            ReadWholeFile(FirstRunData + "Settings.txt") + "UserAgrees=True\r\n");
}

// A second start keeps a changed settings file and does not restore one deleted style file; only
// removing the whole style folder makes the next start write every default again, settings
// included.
TEST_F(DoorStyleFilesTest, DefaultsComeBackOnlyWhenTheFolderIsMissing) {
  StartUp();
  WriteFileAtomic(SettingsFile(), "Units=Decimal\r\n");
  DeleteFileIfExists(StyleFolder() + "5 Piece Shaker.txt");
  StartUp();
  EXPECT_EQ(ReadWholeFile(SettingsFile()), "Units=Decimal\r\n");
  EXPECT_FALSE(FileExists(StyleFolder() + "5 Piece Shaker.txt"));

  std::filesystem::remove_all(StyleFolder());
  StartUp();
  EXPECT_EQ(ReadWholeFile(SettingsFile()), ReadWholeFile(FirstRunData + "Settings.txt"));
  EXPECT_EQ(ListFiles(StyleFolder(), "").size(), 6u);
}

TEST_F(DoorStyleFilesTest, UserSourceIsImportedOnceAndNeverOverwritten) {
  StartUp();
  const std::string source = StyleFolder() + "Shaker Deluxe.txt";
  // Bare LF line ends and a line without '=' show that the import rewrites line ends to CRLF and
  // copies odd lines unchanged.
  WriteFileAtomic(source, "BasicType=5_Piece\nStileWidth=3\nnot a key\n");
  ImportDoorStyleTextFiles(StyleFolder());

  const std::string styleFile = StyleFolder() + "ded7e350cc03904e4d357309d1f22fdc.list";
  EXPECT_EQ(DoorStyleFileName(StyleFolder(), "Shaker Deluxe"), styleFile);
  // The import appends a DoorStyleName line with its spaces written as |SPACE|.
  EXPECT_EQ(ReadWholeFile(styleFile), "BasicType=5_Piece\r\nStileWidth=3\r\nnot a key\r\n"
                                      "DoorStyleName=Shaker|SPACE|Deluxe\r\n");
  TEqualsSignList style;
  LoadDoorStyle(StyleFolder(), "Shaker Deluxe", style);
  // The key is looked up in lower case, so style lookup ignores key case.
  EXPECT_EQ(style.Value("stilewidth"), "3");

  // Changing the source after the import leaves the .list file as first written; the source stays,
  // and the style count goes from three to four.
  WriteFileAtomic(source, "BasicType=3_Piece\r\n");
  ImportDoorStyleTextFiles(StyleFolder());
  EXPECT_EQ(ReadWholeFile(styleFile).rfind("BasicType=5_Piece\r\n", 0), 0u);
  EXPECT_TRUE(FileExists(source));
  EXPECT_EQ(DoorStyleNames(StyleFolder()).size(), 4u);
}

TEST_F(DoorStyleFilesTest, FileNamesFollowTheExactName) {
  // 'Oak', 'oak' and 'Oak ' each give a different file, and a slash is added to a folder that
  // lacks one.
  EXPECT_EQ(DoorStyleFileName("/s/", "Oak"), "/s/f2b6dcdc344bf345a187b3c6c19af47e.list");
  EXPECT_EQ(DoorStyleFileName("/s", "oak"), "/s/0d14d8e8e1249432f0e18930c4486698.list");
  EXPECT_EQ(DoorStyleFileName("/s/", "Oak "), "/s/94f2369215ce11ae34e5822ec4607949.list");

  // Names with '=' or '|' are refused; an empty name and names with spaces are accepted.
  for (const auto &[name, valid] : std::vector<std::pair<std::string, bool>>{
           {"Oak", true}, {"", true}, {"a=b", false}, {"a|b", false}, {"5 Piece", true}})
    EXPECT_EQ(DoorStyleNameValid(name), valid) << name;
}

// Loading goes through DoorStyleFileName, not the listing: a missing file leaves the list empty,
// and a renamed file still lists by its DoorStyleName line but loads nothing.
TEST_F(DoorStyleFilesTest, LoadingByNameNeedsTheDigestFileName) {
  StartUp();
  TEqualsSignList missing;
  LoadDoorStyle(StyleFolder(), "No Such Style", missing);
  EXPECT_EQ(missing.Count(), 0);
  EXPECT_EQ(missing.Value("BasicType"), "");

  // A style file renamed by hand still lists under its name but no longer loads.
  std::filesystem::rename(DoorStyleFileName(StyleFolder(), "5 Piece Shaker"),
                          StyleFolder() + "renamed.list");
  const auto names = DoorStyleNames(StyleFolder());
  EXPECT_NE(std::find(names.begin(), names.end(), "5 Piece Shaker"), names.end());
  TEqualsSignList renamed;
  LoadDoorStyle(StyleFolder(), "5 Piece Shaker", renamed);
  EXPECT_EQ(renamed.Value("BasicType"), "");

  // A style file without a name line lists as an empty name.
  WriteFileAtomic(StyleFolder() + "0000.list", "BasicType=1_Piece\r\n");
  // The file is named to sort first, so its empty name is at the front of the listing.
  EXPECT_EQ(DoorStyleNames(StyleFolder()).front(), "");
}

// FindFiles appends to the given vector in name order. '*' must match the whole extension, so
// 'a.list.bak', 'list' and 'x.lis' are left out of '*.list', while '?.*' takes any one-character
// stem. A missing folder adds nothing.
TEST_F(DoorStyleFilesTest, FindFilesMatchesTheMaskAndAppends) {
  for (const char *name : {"b.list", "a.list", "a.list.bak", "list", "c.txt", "x.lis"})
    WriteFileAtomic(Path(name), "");
  std::vector<std::string> names{"kept"};
  FindFiles(FolderPath(), "*.list", names);
  EXPECT_EQ(names, (std::vector<std::string>{"kept", "a.list", "b.list"}));
  names.clear();
  FindFiles(FolderPath(), "?.*", names);
  EXPECT_EQ(names, (std::vector<std::string>{"a.list", "a.list.bak", "b.list", "c.txt", "x.lis"}));
  names.clear();
  FindFiles(Path("missing"), "*.list", names);
  EXPECT_TRUE(names.empty());
}

// Door types are the style names, and rail and stile counts run from empty to 10. Finishes stay
// unset, and the finish file is not created, until one exists.
TEST_F(DoorStyleFilesTest, DoorListPickLists) {
  StartUp();
  TDoorListCombos combos = LoadDoorListCombos(StyleFolder(), FinishFile());
  EXPECT_EQ(combos.DoorTypes, DoorStyleNames(StyleFolder()));
  const std::vector<std::string> counts{"", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
  EXPECT_EQ(combos.AddRails, counts);
  EXPECT_EQ(combos.AddStiles, counts);
  EXPECT_FALSE(combos.FinishTypes.has_value());
  EXPECT_FALSE(FileExists(FinishFile()));

  // Names are read up to the |=| separator, so the trailing blank of 'Oil ' is kept.
  WriteFileAtomic(FinishFile(), "Oil |=|0.01\r\nWax|=|0.02\r\n");
  combos = LoadDoorListCombos(StyleFolder(), FinishFile());
  ASSERT_TRUE(combos.FinishTypes.has_value());
  // An empty entry first, so a finish can be taken off a door again.
  EXPECT_EQ(*combos.FinishTypes, (std::vector<std::string>{"", "Oil ", "Wax"}));
}

} // namespace

namespace {
// The one-pass reading of a style gives every key what the list lookup gives, also for
// files written by hand.
TEST_F(DoorStyleFilesTest, StyleValuesAreThoseOfTheListLookup) {
  // The folder must exist before a file named by DoorStyleFileName can be written into it.
  ForceDirectories(StyleFolder());
  const std::string texts[] = {
      // Every key with a value of its own, in the writers' order.
      [] {
        std::string text;
        for (const char *key : DoorStyleKeys())
          text += std::string(key) + "=" + key + "-value\r\n";
        return text;
      }(),
      // Byte-order mark, mixed line breaks, letter case, a key twice, a "=" in a value,
      // a line without "=" and keys in another order; most keys missing.
      "\xEF\xBB\xBF"
      "priority=AdditionalStiles\rBASICTYPE=5_Piece\nStileWidth=2=3\r\nStileWidth=9\n"
      "not a key\r\nTenonLength\r\n tenonlength=1\r\nGrooveDepth=\nDoorStyleName=X",
  };
  // Each text is written under the same name, so the second overwrites the first, and both readers
  // must agree key by key.
  for (const std::string &text : texts) {
    WriteFileAtomic(DoorStyleFileName(StyleFolder(), "Hand Made"), text);
    TEqualsSignList list;
    LoadDoorStyle(StyleFolder(), "Hand Made", list);
    TDoorStyleValues values;
    values.Load(StyleFolder(), "Hand Made");
    for (size_t k = 0; k < DoorStyleKeys().size(); ++k)
      EXPECT_EQ(values[static_cast<TDoorStyleKey>(k)], list.Value(DoorStyleKeys()[k]))
          << DoorStyleKeys()[k];
  }
  // A default-constructed set gives an empty string for every key asked.
  EXPECT_EQ(TDoorStyleValues()[TDoorStyleKey::PricePerDoor], "");

  // A style without a file leaves nothing of the one read before.
  TDoorStyleValues values;
  values.Load(StyleFolder(), "Hand Made");
  // The second text is the one left in the file; its BASICTYPE line gives a real value here for
  // the next load to clear.
  ASSERT_EQ(values[TDoorStyleKey::BasicType], "5_Piece");
  values.Load(StyleFolder(), "No Such Style");
  for (size_t k = 0; k < DoorStyleKeys().size(); ++k)
    EXPECT_EQ(values[static_cast<TDoorStyleKey>(k)], "") << DoorStyleKeys()[k];
}
} // namespace
