// The settings file reader. Properties: the state read, saved and read again is the
// same, with no value the program itself wrote refused; saving it once more writes the
// same bytes.

#include "tests/fuzz/FuzzSupport.h"

#include "platform/UDialogs.h"
#include "platform/UErrors.h"
#include "store/USettings.h"

namespace {

bool SameState(const TSettingsState &a, const TSettingsState &b) {
  return a.Units == b.Units && a.FractionsHelper == b.FractionsHelper &&
         a.SmallestFraction == b.SmallestFraction && a.FormWidth == b.FormWidth &&
         a.FormHeight == b.FormHeight && a.PrinterFit == b.PrinterFit &&
         a.ColumnColors == b.ColumnColors;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string path = FuzzFolder() + "Settings.txt";
  FuzzWriteFile(path, std::string_view(reinterpret_cast<const char *>(data), size));
  TNoDialogs dialogs;

  TSettingsState first;
  TSettings settings(path, dialogs);
  try {
    LoadSettings(settings, first);
  } catch (const EConvertError &error) {
    // Loading stops at the value it cannot read; the state read so far stays.
    FuzzCheck(std::string(error.what()).find('"') != std::string::npos,
              "a settings value that cannot be read is named");
  }
  FuzzCheck(first.SmallestFraction == 16 || first.SmallestFraction == 32 ||
                first.SmallestFraction == 64 || first.SmallestFraction == 128,
            "the smallest fraction is one of the menu's");
  SaveSettings(settings, first);
  const std::string saved = FuzzReadFile(path);

  TSettingsState second;
  TSettings reloaded(path, dialogs);
  try {
    LoadSettings(reloaded, second);
  } catch (const EConvertError &error) {
    FuzzFail("saved settings load again", error.what());
  }
  FuzzCheck(SameState(first, second), "saved settings load the same state", saved);
  SaveSettings(reloaded, second);
  FuzzCheck(FuzzReadFile(path) == saved, "settings saved twice are the same bytes", saved);
  return 0;
}
