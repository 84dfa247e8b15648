#pragma once

#include "platform/UColor.h"
#include "platform/UDialogs.h"
#include "store/UNameValueList.h"

#include <array>
#include <string>

// The settings file "Settings.txt": "Name=Value" lines, kept in the order they were
// read; keys that were missing are added at the end, unknown lines stay in place.
class TSettings {
public:
  // Messages about a missing file go to dialogs, which must outlive the object.
  TSettings(std::string settingsFileName, TDialogs &dialogs);

  // DefaultSettings() := the built-in defaults.
  void LoadDefaults();
  // Value of key in the current settings (letter case of the key ignored); empty when absent.
  std::string GetValue(const std::string &key) const;
  // Replaces the first line of key, or appends key=value.
  void SetValue(const std::string &key, const std::string &value);
  // Reads the file; when it is missing, says so, takes the defaults and writes them.
  void Load();
  // Writes the file when it exists; when it is missing, says so and writes nothing.
  void Save();
  // The current settings become a copy of the defaults.
  void ResetToDefaults();

  const std::string &SettingsFileName() const { return FSettingsFileName; }
  const TEqualsSignList &CurrentSettings() const { return FCurrentSettings; }
  const TEqualsSignList &DefaultSettings() const { return FDefaultSettings; }

private:
  std::string FSettingsFileName;
  TDialogs &FDialogs;
  TEqualsSignList FCurrentSettings;
  TEqualsSignList FDefaultSettings;
};

// The built-in defaults as comma text, in the order of DefaultSettings()
// ("Units", "FractionsHelper", ...).
std::string DefaultSettingsCommaText();
// The same keys and values in the order of the settings file written on the first
// run ("FractionsHelper", "Units", ...).
std::string DefaultSettingsText();

// True when the settings file holds the line UserAgrees=True (the value exactly
// "True"). Read straight from the file, before any TSettings exists.
bool SettingsFileSaysUserAgrees(const std::string &settingsFileName);

// ---- what the settings mean to the window -----------------------------------------

// The "Units" menu: two radio items, of which none may be checked yet.
enum class TUnitsChoice { None, Fractions, Decimal };
// The three radio items under "Print Settings...".
enum class TPrinterFit { FitToPage, FitToWidth, FitToHeight };
enum class TSettingsGrid { DoorList, CutList, PriceList, FinishList };

constexpr int ColumnColorCount = 19;

struct TColumnColorKey {
  const char *Key;
  TSettingsGrid Grid;
  int GridColumn; // index of the column in its grid (the finish grid has no numbering column)
};
// The 19 column colour keys in the order they are read and written.
const std::array<TColumnColorKey, ColumnColorCount> &ColumnColorKeys();

// The state of the menus, window and columns that the settings drive. The initial
// values are the window's design state, which a value not recognised leaves in place.
struct TSettingsState {
  TUnitsChoice Units = TUnitsChoice::None;
  bool FractionsHelper = true;
  int SmallestFraction = 32; // the checked item: 16, 32, 64 or 128
  int FormWidth = 749;
  int FormHeight = 580;
  TPrinterFit PrinterFit = TPrinterFit::FitToPage;
  std::array<TColor, ColumnColorCount> ColumnColors; // in ColumnColorKeys() order

  TSettingsState() { ColumnColors.fill(clDefault); }
};

// Loads the settings file (TSettings::Load) and applies every key to state in a fixed
// order. A whole number or truth value that cannot be read throws EConvertError naming
// the key and the value; the keys before it are applied, those after it are not.
void LoadSettings(TSettings &settings, TSettingsState &state);
// Sets every key from state, in the same order, and saves (TSettings::Save).
void SaveSettings(TSettings &settings, const TSettingsState &state);
