/*
 * Tests the settings store against real files in a per-test temporary folder. A TSettings joins a
 * file path to fake dialogs; LoadSettings fills a TSettingsState from it, and SaveSettings writes
 * that state back. Tests build the file from the defaults, edit lines, load and check the state
 * fields and the dialog messages, then sometimes save and compare the bytes. A missing file is
 * reported through the dialogs and does not throw. A value that cannot be read throws
 * EConvertError. The last test runs every write fault from WriteFaults.h against a save.
 */
#include "store/USettings.h"

#include "platform/UErrors.h"
#include "tests/store/TempFolder.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/WriteFaults.h"

#include <gtest/gtest.h>

namespace {

class SettingsTest : public TempFolderTest {
protected:
  std::string SettingsFile() const { return Path("Settings.txt"); }
  void WriteSettings(const std::string &text) { WriteFileAtomic(SettingsFile(), text); }
  // The settings file as the first run writes it.
  static std::string FirstRunLines() {
    TEqualsSignList list;
    list.SetCommaText(DefaultSettingsText());
    return list.Text();
  }

  TFakeDialogs Dialogs;
};

TEST_F(SettingsTest, MissingFileAtStartIsReportedAndGetsTheDefaults) {
  TSettings settings(SettingsFile(), Dialogs);
  TSettingsState state;
  LoadSettings(settings, state);

  EXPECT_EQ(Dialogs.Messages(),
            std::vector<std::string>{"Missing settings file. Settings can not be loaded. " +
                                     SettingsFile()});
  EXPECT_EQ(state.Units, TUnitsChoice::Fractions);
  EXPECT_FALSE(state.FractionsHelper);
  EXPECT_EQ(state.SmallestFraction, 32);
  EXPECT_EQ(state.FormWidth, 749);
  EXPECT_EQ(state.FormHeight, 580);
  EXPECT_EQ(state.PrinterFit, TPrinterFit::FitToWidth);
  for (TColor color : state.ColumnColors)
    EXPECT_EQ(color, clWhite);
  // The file now holds the defaults, "Units" first.
  const std::string text = ReadWholeFile(SettingsFile());
  // rfind from position 0 returns 0 only when the file begins with these lines. The size check
  // that follows shows the store wrote nothing beyond the defaults.
  EXPECT_EQ(text.rfind("Units=Fractions\r\nFractionsHelper=False\r\nSmallestFraction=32\r\n"
                       "FormWidth=749\r\nFormHeight=580\r\nPrinterFit=FitToWidth\r\n"
                       "DoorListWidthColumnColor=16777215\r\n",
                       0),
            0u);
  EXPECT_EQ(text.size(), FirstRunLines().size());
}

// Choice values are matched with their case ("fractions" gives TUnitsChoice::None), but keys are
// not ("formwidth" is read as FormWidth). The unknown "Theme" line and the lowercase key must
// survive a save in their places.
TEST_F(SettingsTest, UnrecognisedValuesKeepTheMenusAndHandEditedLinesStayInPlace) {
  std::string text = FirstRunLines();
  auto replace = [&](const std::string &from, const std::string &to) {
    text.replace(text.find(from), from.size(), to);
  };
  replace("Units=Fractions", "Units=fractions");
  replace("SmallestFraction=32", "SmallestFraction=20");
  replace("FormWidth=749", "Theme=Dark\r\nformwidth=900");
  replace("PrinterFit=FitToWidth", "PrinterFit=FitToHeight");
  replace("CutListStilesColumnColor=16777215", "CutListStilesColumnColor=255");
  WriteSettings(text);

  TSettings settings(SettingsFile(), Dialogs);
  TSettingsState state;
  // Preset to 64 so the check below shows that the unreadable 20 becomes 32, not the value the
  // state held before loading.
  state.SmallestFraction = 64;
  LoadSettings(settings, state);
  EXPECT_EQ(state.Units, TUnitsChoice::None);
  EXPECT_EQ(state.SmallestFraction, 32);
  EXPECT_EQ(state.FormWidth, 900);
  EXPECT_EQ(state.PrinterFit, TPrinterFit::FitToHeight);
  EXPECT_EQ(state.ColumnColors[10], 255);
  EXPECT_EQ(ColumnColorKeys()[10].Key, std::string("CutListStilesColumnColor"));

  // The save rewrites existing lines where they stand and adds the new UserAgrees key at the end
  // of the file.
  state.FormWidth = 1024;
  state.SmallestFraction = 20; // no such menu item: written as 32
  settings.SetValue("UserAgrees", "True");
  SaveSettings(settings, state);

  std::string expected = text;
  // 13 and 19 are the lengths of "formwidth=900" and "SmallestFraction=20", so each replace swaps
  // exactly that line's text.
  expected.replace(expected.find("formwidth=900"), 13, "FormWidth=1024");
  expected.replace(expected.find("SmallestFraction=20"), 19, "SmallestFraction=32");
  expected += "UserAgrees=True\r\n";
  EXPECT_EQ(ReadWholeFile(SettingsFile()), expected);
  EXPECT_TRUE(Dialogs.Messages().empty());
}

// Loading stops at the first missing key. Fields read before FormHeight (Units, FormWidth) take
// the file's values. Later fields keep the TSettingsState defaults, and PrinterFit's default there
// is FitToPage, not the FitToWidth of the defaults file.
TEST_F(SettingsTest, MissingFormHeightStopsLoadingThere) {
  std::string text = FirstRunLines();
  // 16 is the length of "FormHeight=580\r\n", line ending included.
  text.erase(text.find("FormHeight=580\r\n"), 16);
  text.replace(text.find("FormWidth=749"), 13, "FormWidth=800");
  WriteSettings(text);

  TSettings settings(SettingsFile(), Dialogs);
  TSettingsState state;
  try {
    LoadSettings(settings, state);
    FAIL() << "no error for a missing FormHeight";
  } catch (const EConvertError &e) {
    EXPECT_NE(std::string(e.what()).find("\"FormHeight\""), std::string::npos) << e.what();
  }
  EXPECT_EQ(state.FormWidth, 800);
  EXPECT_EQ(state.Units, TUnitsChoice::Fractions);
  const TSettingsState design;
  EXPECT_EQ(state.FormHeight, design.FormHeight);
  EXPECT_EQ(state.PrinterFit, TPrinterFit::FitToPage);
  EXPECT_EQ(state.ColumnColors, design.ColumnColors);
}

// FractionsHelper accepts "true"/"false" in any case and whole numbers, where 0 is false and any
// other number, such as 2, is true. "yes" and an empty value fail. A whole number fails with
// trailing letters, with a decimal point or beyond int range. Each error message quotes both the
// key and the value, so an empty value shows as "".
TEST_F(SettingsTest, TruthValuesAndWholeNumbers) {
  struct Case {
    const char *Key;
    const char *Value;
    bool Fails;
  };
  const Case cases[] = {
      {"FractionsHelper", "TRUE", false}, {"FractionsHelper", "false", false},
      {"FractionsHelper", "0", false},    {"FractionsHelper", "2", false},
      {"FractionsHelper", "yes", true},   {"FractionsHelper", "", true},
      {"FormWidth", "12a", true},         {"FormWidth", "9.5", true},
      {"FormWidth", "99999999999", true}, {"FinishListFinishPriceColumnColor", "", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Key) + "=" + c.Value);
    TEqualsSignList list;
    list.SetCommaText(DefaultSettingsText());
    list.SetValue(c.Key, c.Value);
    // Each case writes a fresh file, so one case's value never leaks into the next.
    list.SaveToFile(SettingsFile());
    TSettings settings(SettingsFile(), Dialogs);
    TSettingsState state;
    if (c.Fails) {
      try {
        LoadSettings(settings, state);
        ADD_FAILURE() << "accepted";
      } catch (const EConvertError &e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(std::string("\"") + c.Key + "\""), std::string::npos) << message;
        EXPECT_NE(message.find(std::string("\"") + c.Value + "\""), std::string::npos) << message;
      }
    } else {
      LoadSettings(settings, state);
      EXPECT_EQ(state.FractionsHelper,
                std::string(c.Value) != "0" && std::string(c.Value) != "false");
    }
  }
}

// A file deleted after loading is reported at save through a dialog, and the save does not create
// it again.
TEST_F(SettingsTest, FileDeletedWhileRunningIsReportedAtCloseAndNotWritten) {
  WriteSettings(FirstRunLines());
  TSettings settings(SettingsFile(), Dialogs);
  TSettingsState state;
  LoadSettings(settings, state);
  DeleteFileIfExists(SettingsFile());

  SaveSettings(settings, state);
  EXPECT_EQ(Dialogs.Messages(),
            std::vector<std::string>{"Missing settings file. Settings can not be saved. " +
                                     SettingsFile()});
  EXPECT_FALSE(FileExists(SettingsFile()));
}

// A missing file counts as no agreement. The key is matched in any case, but the value must be
// exactly "True".
TEST_F(SettingsTest, UserAgreesOnlyWithTheExactValueTrue) {
  EXPECT_FALSE(SettingsFileSaysUserAgrees(SettingsFile()));
  const std::pair<const char *, bool> cases[] = {
      {"UserAgrees=True\r\n", true},
      {"userAGREES=True\r\n", true},
      {"UserAgrees=true\r\n", false},
      {"Units=Decimal\r\n", false},
  };
  for (const auto &[text, agrees] : cases) {
    WriteSettings(text);
    EXPECT_EQ(SettingsFileSaysUserAgrees(SettingsFile()), agrees) << text;
  }
}

} // namespace

// Every failed write of the settings at close keeps the old file, leaves no temporary
// file and is reported naming the file: as an error, or, for a data folder that has
// vanished, as the missing settings file.
TEST_F(SettingsTest, AFailedSaveKeepsTheOldFileAndIsReported) {
  for (const TWriteFault fault : AllWriteFaults) {
    SCOPED_TRACE(WriteFaultName(fault));
    // The file sits in a "data" subfolder so that the VanishedFolder fault can remove the file's
    // folder while the test folder survives. The remove_all at the end resets this for the next
    // fault.
    std::filesystem::create_directories(Folder / "data");
    const std::string file = Path("data/Settings.txt");
    WriteFileAtomic(file, FirstRunLines());
    TFakeDialogs dialogs;
    TSettings settings(file, dialogs);
    TSettingsState state;
    LoadSettings(settings, state);
    // Changing a value makes the save write different bytes, so ExpectNothingLost really shows
    // that the old file was kept.
    state.FormWidth = 1000;

    TWriteFaultScope scope(fault, file);
    std::string message;
    try {
      // Faults other than the vanished folder come out as EFileError. If nothing is thrown,
      // message stays empty and ExpectReported fails.
      SaveSettings(settings, state);
    } catch (const EFileError &error) {
      message = error.what();
    }
    scope.ExpectNothingLost();
    if (fault == TWriteFault::VanishedFolder) {
      EXPECT_EQ(
          dialogs.Messages(),
          std::vector<std::string>{"Missing settings file. Settings can not be saved. " + file});
    } else {
      scope.ExpectReported(message);
      EXPECT_TRUE(dialogs.Messages().empty());
    }
    std::filesystem::remove_all(Folder / "data");
  }
}
