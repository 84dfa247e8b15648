/*
 * Turns the settings file into TSettingsState and back again. TSettings holds two TEqualsSignList
 * copies: the current lines read from the file, and the defaults built from comma text at
 * construction, which it falls back to when the file is missing. LoadSettings reads the file and
 * then converts each key in a fixed order, while SaveSettings sets every key from the state and
 * then saves. The ColorKeys order is also the index into ColumnColors.
 */
#include "store/USettings.h"

#include "platform/UErrors.h"
#include "platform/UFiles.h"
#include "platform/UNumbers.h"

#include <limits>
#include <optional>
#include <utility>

namespace {

// The key spellings must match the lines of existing settings files, since values are found by
// these names.
const std::array<TColumnColorKey, ColumnColorCount> ColorKeys = {{
    {"DoorListWidthColumnColor", TSettingsGrid::DoorList, 1},
    {"DoorListHeightColumnColor", TSettingsGrid::DoorList, 2},
    {"DoorListDoorTypeColumnColor", TSettingsGrid::DoorList, 3},
    {"DoorListFinishTypeColumnColor", TSettingsGrid::DoorList, 4},
    {"DoorListGlassColumnColor", TSettingsGrid::DoorList, 5},
    {"DoorListAddRailsColumnColor", TSettingsGrid::DoorList, 6},
    {"DoorListAddStilesColumnColor", TSettingsGrid::DoorList, 7},
    {"CutListTopRailColumnColor", TSettingsGrid::CutList, 1},
    {"CutListBottomRailColumnColor", TSettingsGrid::CutList, 2},
    {"CutListAddedRailsColumnColor", TSettingsGrid::CutList, 3},
    {"CutListStilesColumnColor", TSettingsGrid::CutList, 4},
    {"CutListAddedStilesColumnColor", TSettingsGrid::CutList, 5},
    {"CutListPanelsColumnColor", TSettingsGrid::CutList, 6},
    {"PriceSizeSquardedListColumnColor", TSettingsGrid::PriceList, 1},
    {"PriceListRawPriceColumnColor", TSettingsGrid::PriceList, 2},
    {"PriceFinishingPriceListColumnColor", TSettingsGrid::PriceList, 3},
    {"PriceTotalPriceListColumnColor", TSettingsGrid::PriceList, 4},
    {"FinishListFinishNameColumnColor", TSettingsGrid::FinishList, 0},
    {"FinishListFinishPriceColumnColor", TSettingsGrid::FinishList, 1},
}};

// Each item starts with a comma so the text can follow the last fixed key directly, and every
// colour key gets the same value, 16777215.
std::string ColorDefaultsCommaText() {
  std::string text;
  for (const auto &key : ColorKeys)
    text += std::string(",") + key.Key + "=16777215";
  return text;
}

// The range is checked before narrowing, so a parsed value such as 3000000000 throws instead of
// being cut down by the cast.
int ReadWholeNumber(const std::string &key, const std::string &value) {
  const std::optional<long long> number = TryParseInt(value);
  if (!number || *number < std::numeric_limits<int>::min() ||
      *number > std::numeric_limits<int>::max())
    throw EConvertError("The setting \"" + key + "\" has the value \"" + value +
                        "\", which is not a whole number.");
  return static_cast<int>(*number);
}

// "True" or "False" in any letter case, or a number: 0 is false, any other true.
bool ReadTruthValue(const std::string &key, const std::string &value) {
  // Words are tried before numbers: "TRUE" gives true, "0" gives false, "2" gives true and "yes"
  // throws.
  if (SameTextAscii(value, "true"))
    return true;
  if (SameTextAscii(value, "false"))
    return false;
  if (const std::optional<double> number = TryParseDouble(value))
    return *number != 0;
  throw EConvertError("The setting \"" + key + "\" has the value \"" + value +
                      "\", which is not a truth value (True or False).");
}

} // namespace

const std::array<TColumnColorKey, ColumnColorCount> &ColumnColorKeys() { return ColorKeys; }

std::string DefaultSettingsCommaText() {
  return "Units=Fractions,FractionsHelper=False,SmallestFraction=32,FormWidth=749,"
         "FormHeight=580,PrinterFit=FitToWidth" +
         ColorDefaultsCommaText();
}

// The two default texts are kept in step by hand, so a key added to one must also be added to the
// other.
std::string DefaultSettingsText() {
  return "FractionsHelper=False,Units=Fractions,SmallestFraction=32,PrinterFit=FitToWidth,"
         "FormWidth=749,FormHeight=580" +
         ColorDefaultsCommaText();
}

bool SettingsFileSaysUserAgrees(const std::string &settingsFileName) {
  if (!FileExists(settingsFileName))
    return false;
  TEqualsSignList list;
  list.LoadFromFile(settingsFileName);
  // The key lookup ignores letter case but the value compares exactly, so userAgrees=True counts
  // and UserAgrees=true does not.
  return list.Value("UserAgrees") == "True";
}

// ---- TSettings ------------------------------------------------------------------

TSettings::TSettings(std::string settingsFileName, TDialogs &dialogs)
    : FSettingsFileName(std::move(settingsFileName)), FDialogs(dialogs) {
  LoadDefaults();
}

void TSettings::LoadDefaults() { FDefaultSettings.SetCommaText(DefaultSettingsCommaText()); }

std::string TSettings::GetValue(const std::string &key) const {
  return FCurrentSettings.Value(key);
}

void TSettings::SetValue(const std::string &key, const std::string &value) {
  FCurrentSettings.SetValue(key, value);
}

void TSettings::Load() {
  if (FileExists(FSettingsFileName)) {
    // The file replaces the current lines wholesale, and keys it lacks stay absent until
    // SaveSettings appends them.
    FCurrentSettings.LoadFromFile(FSettingsFileName);
    return;
  }
  FDialogs.ShowMessage("Missing settings file. Settings can not be loaded. " + FSettingsFileName);
  // Resetting before saving means the new file holds the defaults, in DefaultSettingsCommaText
  // order.
  ResetToDefaults();
  FCurrentSettings.SaveToFile(FSettingsFileName);
}

void TSettings::Save() {
  if (FileExists(FSettingsFileName)) {
    FCurrentSettings.SaveToFile(FSettingsFileName);
    return;
  }
  FDialogs.ShowMessage("Missing settings file. Settings can not be saved. " + FSettingsFileName);
  // Nothing is written here, and the current settings fall back to the defaults.
  ResetToDefaults();
}

void TSettings::ResetToDefaults() { FCurrentSettings = FDefaultSettings; }

// ---- applying the settings --------------------------------------------------------

void LoadSettings(TSettings &settings, TSettingsState &state) {
  settings.Load();

  const std::string units = settings.GetValue("Units");
  // Any other value leaves state.Units as it was, which is None by default.
  if (units == "Fractions")
    state.Units = TUnitsChoice::Fractions;
  else if (units == "Decimal")
    state.Units = TUnitsChoice::Decimal;

  state.FractionsHelper = ReadTruthValue("FractionsHelper", settings.GetValue("FractionsHelper"));

  const std::string smallest = settings.GetValue("SmallestFraction");
  // Only these four exact texts pass, and each of them parses, so the dereference below has a
  // value. A value such as "8" or " 32" gives 32.
  if (smallest == "16" || smallest == "32" || smallest == "64" || smallest == "128")
    state.SmallestFraction = static_cast<int>(*TryParseInt(smallest));
  else
    state.SmallestFraction = 32;

  // Unlike SmallestFraction, a bad width or height has no fallback: it throws, and the printer fit
  // and colours are left unapplied.
  state.FormWidth = ReadWholeNumber("FormWidth", settings.GetValue("FormWidth"));
  state.FormHeight = ReadWholeNumber("FormHeight", settings.GetValue("FormHeight"));

  const std::string fit = settings.GetValue("PrinterFit");
  if (fit == "FitToPage")
    state.PrinterFit = TPrinterFit::FitToPage;
  else if (fit == "FitToWidth")
    state.PrinterFit = TPrinterFit::FitToWidth;
  else if (fit == "FitToHeight")
    state.PrinterFit = TPrinterFit::FitToHeight;

  for (size_t i = 0; i < ColorKeys.size(); ++i)
    state.ColumnColors[i] = ReadWholeNumber(ColorKeys[i].Key, settings.GetValue(ColorKeys[i].Key));
}

void SaveSettings(TSettings &settings, const TSettingsState &state) {
  // With Units still None, neither branch runs, so the file keeps its earlier Units line, if it
  // has one.
  if (state.Units == TUnitsChoice::Fractions)
    settings.SetValue("Units", "Fractions");
  else if (state.Units == TUnitsChoice::Decimal)
    settings.SetValue("Units", "Decimal");

  settings.SetValue("FractionsHelper", state.FractionsHelper ? "True" : "False");

  const int smallest = state.SmallestFraction;
  const bool known = smallest == 16 || smallest == 32 || smallest == 64 || smallest == 128;
  // A value outside the four, such as 8, is written as 32, matching the fallback in LoadSettings.
  settings.SetValue("SmallestFraction", IntToStr(known ? smallest : 32));

  settings.SetValue("FormWidth", IntToStr(state.FormWidth));
  settings.SetValue("FormHeight", IntToStr(state.FormHeight));

  switch (state.PrinterFit) {
  case TPrinterFit::FitToPage:
    settings.SetValue("PrinterFit", "FitToPage");
    break;
  case TPrinterFit::FitToWidth:
    settings.SetValue("PrinterFit", "FitToWidth");
    break;
  case TPrinterFit::FitToHeight:
    settings.SetValue("PrinterFit", "FitToHeight");
    break;
  }

  for (size_t i = 0; i < ColorKeys.size(); ++i)
    settings.SetValue(ColorKeys[i].Key, IntToStr(state.ColumnColors[i]));

  // Save writes only while the file exists. Otherwise the values set above are replaced by the
  // defaults and lost.
  settings.Save();
}
