/*
 * Backs the door style editor page, where the selected style's name, basic type, edit texts, grain
 * direction, priority and group flags are plain members that a view reads and writes. Those values
 * are loaded from and written to one style file per style in the style folder, and every question
 * and message goes through the TDialogs given at construction. StyleNameComboBoxSelect loads a
 * file and then runs BasicDoorTypeComboBoxSelect, which enables the groups of the basic type and
 * sets the edits of disabled groups to "0". The key and change handlers clear DoorStyleSaved, and
 * DoorStyleEditorTabExit uses that flag to offer a save. A save checks for missing values, then
 * for bad measurements, converts the measures to decimals and writes the whole file at once; a
 * rename copies the file and then undoes its earlier steps if a later one fails.
 */
#include "door/UDoorStyleEditor.h"

#include "measure/UMeasure.h"
#include "platform/UErrors.h"
#include "platform/UFiles.h"
#include "store/UDoorStyleFiles.h"
#include "store/UNameValueList.h"
#include "store/UStyleRenames.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// Indexed by TStyleEdit, so its order must match the enum. The measure keys come first and the two
// prices last; DoorStyleLines writes the first StyleMeasureEditCount keys in a loop and the prices
// on their own lines.
const std::array<const char *, StyleEditCount> EditKeys = {
    "WidthModifier",          "HeightModifier",        "TopRailWidth",
    "BottomRailWidth",        "TenonLength",           "StileWidth",
    "AddedRailsWidth",        "AddedRailsTenonLength", "AddedStilesWidth",
    "AddedStilesTenonLength", "PanelRelief",           "GrooveDepth",
    "DoorPricePerSize",       "PricePerDoor"};

// The on-screen names of the basic types. A style's basic type is accepted only when it equals one
// of these exactly.
const std::array<const char *, 4> BasicTypes = {"1 Piece", "3 Piece", "5 Piece", "5 Piece Mitre"};

// A value that must not be empty. When OnlyWhenEnabled is set, the value is required only while
// that group is enabled.
struct TRequiredValue {
  TStyleEdit Edit;
  std::optional<TStyleGroup> OnlyWhenEnabled;
  const char *Message;
};

// Checked in this order; "Groove Depth:" and the prices may stay empty.
const std::array<TRequiredValue, 11> RequiredValues = {{
    {TStyleEdit::WidthModifier, std::nullopt, "Missing Width Modifier (Enter 0 if not needed)."},
    {TStyleEdit::HeightModifier, std::nullopt, "Missing Height Modifier (Enter 0 if not needed)."},
    {TStyleEdit::TopRailWidth, TStyleGroup::Rails, "Missing Top Rail Width."},
    {TStyleEdit::BottomRailWidth, TStyleGroup::Rails, "Missing Bottom Rail Width."},
    {TStyleEdit::TenonLength, TStyleGroup::Rails, "Missing Tenon Length (Enter 0 if not needed)."},
    {TStyleEdit::StileWidth, TStyleGroup::Stiles, "Missing Stile Width."},
    {TStyleEdit::AddedRailsWidth, TStyleGroup::AddedRails, "Missing Added Rails Width."},
    {TStyleEdit::AddedRailsTenonLength, TStyleGroup::AddedRails,
     "Missing Added Rails Tenon Length (Enter 0 if not needed)."},
    {TStyleEdit::AddedStilesWidth, TStyleGroup::AddedStiles, "Missing Added Stiles Width."},
    {TStyleEdit::AddedStilesTenonLength, TStyleGroup::AddedStiles,
     "Missing Added Stiles Tenon Length (Enter 0 if not needed)."},
    {TStyleEdit::PanelRelief, TStyleGroup::Panels, "Missing Panel Relief (Enter 0 if not needed)."},
}};

const char *const InvalidNameMessage =
    "The Door Style Name can not contain any of these characters: =|";

} // namespace

// No range check: edit must be one of the StyleEditCount enum values.
const char *StyleEditKey(TStyleEdit edit) { return EditKeys[static_cast<std::size_t>(edit)]; }

// The modifiers and prices belong to no group, so SetGroup never sets them to "0". Groove Depth is
// in Panels, although RequiredValues lets it stay empty.
std::optional<TStyleGroup> StyleEditGroup(TStyleEdit edit) {
  switch (edit) {
  case TStyleEdit::TopRailWidth:
  case TStyleEdit::BottomRailWidth:
  case TStyleEdit::TenonLength:
    return TStyleGroup::Rails;
  case TStyleEdit::StileWidth:
    return TStyleGroup::Stiles;
  case TStyleEdit::AddedRailsWidth:
  case TStyleEdit::AddedRailsTenonLength:
    return TStyleGroup::AddedRails;
  case TStyleEdit::AddedStilesWidth:
  case TStyleEdit::AddedStilesTenonLength:
    return TStyleGroup::AddedStiles;
  case TStyleEdit::PanelRelief:
  case TStyleEdit::GrooveDepth:
    return TStyleGroup::Panels;
  default:
    return std::nullopt;
  }
}

const std::array<const char *, 4> &BasicDoorTypeItems() { return BasicTypes; }

// Allows backspace (code 8), '.', and the digits.
bool EditValueLimitKeyPress(char key) {
  return key == 8 || key == '.' || (key >= '0' && key <= '9');
}

bool SignedEditValueLimitKeyPress(char key) { return key == '-' || EditValueLimitKeyPress(key); }

// A blank and '/' are also allowed, so that mixed numbers such as "3 1/2" can be typed.
bool MeasureEditKeyPress(char key, bool isSigned) {
  if (key == ' ' || key == '/')
    return true;
  return isSigned ? SignedEditValueLimitKeyPress(key) : EditValueLimitKeyPress(key);
}

bool StyleEditSigned(TStyleEdit edit) {
  return edit == TStyleEdit::WidthModifier || edit == TStyleEdit::HeightModifier;
}

const char *StyleEditCaption(TStyleEdit edit) {
  static const std::array<const char *, StyleEditCount> captions = {
      "Width Modifier",      "Height Modifier",
      "Top Rail Width",      "Bottom Rail Width",
      "Tenon Length",        "Stile Width",
      "Added Rails Width",   "Added Rails Tenon Length",
      "Added Stiles Width",  "Added Stiles Tenon Length",
      "Panel Relief",        "Groove Depth",
      "Door Price Per Size", "Price Per Door"};
  return captions[static_cast<std::size_t>(edit)];
}

// Gives the decimal text of a measurement, or nothing when the text is not one. An empty text
// gives an empty string, so it passes here and is left to MissingValueMessages. A text of blanks
// only gives nothing. For example, " 3 1/2 " is trimmed to "3 1/2" before FractionToDecimal
// converts it.
std::optional<std::string> StyleMeasureDecimal(const std::string &text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return text.empty() ? std::optional<std::string>(std::string()) : std::nullopt;
  const std::string trimmed = text.substr(first, text.find_last_not_of(' ') - first + 1);
  // A blank only parts a whole number from its fraction; "3 4" is no measurement.
  if (trimmed.find(' ') != std::string::npos && trimmed.find('/') == std::string::npos)
    return std::nullopt;
  std::string decimal;
  try {
    decimal = FractionToDecimal(trimmed);
  } catch (const EConvertError &) {
    return std::nullopt;
  }
  // FractionToDecimal hands a text with "." back as it is: it must still read as a number.
  if (!MeasurementToFloat(decimal))
    return std::nullopt;
  return decimal;
}

// Only backspace, the numpad digits and the numpad decimal key count as changes here; other edits
// come in through EditChanged.
bool IsStyleChangeKey(int keyCode) {
  return keyCode == KeyCodeBackspace ||
         (keyCode >= KeyCodeNumpad0 && keyCode <= KeyCodeNumpad0 + 9) || keyCode == KeyCodeDecimal;
}

TDoorStyleEditor::TDoorStyleEditor(std::string doorStyleFolder, TDialogs &dialogs)
    : FDoorStyleFolder(std::move(doorStyleFolder)), FDialogs(dialogs) {}

// An empty name stands for "no style selected", and callers rely on that.
std::string TDoorStyleEditor::StyleNameText() const {
  if (StyleIndex < 0 || StyleIndex >= static_cast<int>(StyleNames.size()))
    return {};
  return StyleNames[static_cast<std::size_t>(StyleIndex)];
}

// With at least one style, the first one is loaded at start-up, not just highlighted.
void TDoorStyleEditor::StartUp() {
  LoadUserDoorStyleCombo();
  if (!StyleNames.empty())
    StyleNameComboBoxSelect(0);
}

// Rereads the names from the folder and drops the selection, so each caller chooses again
// afterwards, by name or by index.
void TDoorStyleEditor::LoadUserDoorStyleCombo() {
  StyleNames = DoorStyleNames(FDoorStyleFolder);
  StyleIndex = -1;
}

// Grain direction, priority and the group flags keep their values; only the texts are cleared.
void TDoorStyleEditor::ClearDoorStyleEditor() {
  LoadUserDoorStyleCombo();
  BasicTypeText.clear();
  for (std::string &text : Edits)
    text.clear();
}

// Only sets the index; it does not load the style's values. The match is exact, and an unknown
// name leaves nothing selected.
void TDoorStyleEditor::ChooseStyleName(const std::string &name) {
  StyleIndex = -1;
  for (std::size_t i = 0; i < StyleNames.size(); ++i)
    if (StyleNames[i] == name) {
      StyleIndex = static_cast<int>(i);
      return;
    }
}

// A cancelled query or an empty name returns silently. An invalid or existing name is reported and
// nothing is written.
void TDoorStyleEditor::NewButtonClick() {
  std::string name;
  if (!FDialogs.InputQuery("New", "New Door Style Name:", name) || name.empty())
    return;
  if (!DoorStyleNameValid(name)) {
    FDialogs.ShowMessage(InvalidNameMessage);
    return;
  }
  const std::string path = DoorStyleFileName(FDoorStyleFolder, name);
  if (FileExists(path)) {
    FDialogs.ShowMessage(name + " is already used.");
    return;
  }
  // A name only: the values follow when the user fills them in and saves.
  WriteFileAtomic(path, JoinLinesCRLF({"DoorStyleName=" + EscapeSpaces(name)}));
  LoadUserDoorStyleCombo();
  ChooseStyleName(name);
}

void TDoorStyleEditor::SaveButtonClick() {
  const std::string name = StyleNameText();
  if (name.empty()) {
    FDialogs.ShowMessage("Click the New button to design a new door style.");
    return;
  }
  SaveDoorStyle(DoorStyleFileName(FDoorStyleFolder, name), name);
  // Also after a refused save: the user has been told what is missing.
  DoorStyleSaved = true;
}

// Unlike New and Rename, this does not check whether the file exists, so an existing style of that
// name is overwritten.
void TDoorStyleEditor::SaveAsButtonClick() {
  std::string name;
  if (!FDialogs.InputQuery("Save as..", "Save Door Style as:", name) || name.empty())
    return;
  if (!DoorStyleNameValid(name)) {
    FDialogs.ShowMessage(InvalidNameMessage);
    return;
  }
  SaveDoorStyle(DoorStyleFileName(FDoorStyleFolder, name), name);
  LoadUserDoorStyleCombo();
  ChooseStyleName(name);
}

// remove returns false both when it fails and when the file does not exist, so either case gets
// the "not able to be deleted" message.
void TDoorStyleEditor::DeleteButtonClick() {
  if (StyleIndex < 0) {
    FDialogs.ShowMessage("Select a door style to deleted.");
    return;
  }
  const std::string name = StyleNameText();
  if (!FDialogs.Confirm("Delete", "Delete door style " + name + "?"))
    return;
  std::error_code error;
  if (std::filesystem::remove(DoorStyleFileName(FDoorStyleFolder, name), error)) {
    FDialogs.ShowMessage(name + " deleted.");
    ClearDoorStyleEditor();
    // Lets the owner react to the deleted style; this is skipped when no handler is set.
    if (StyleDeleted)
      StyleDeleted(name);
  } else {
    FDialogs.ShowMessage(name + " was not able to be deleted.");
  }
}

// Each step below depends on the one before it: the new file, the callback, the renames file, and
// then removal of the old file. A failure undoes, in reverse order, whatever steps were already
// done.
void TDoorStyleEditor::RenameButtonClick() {
  if (StyleIndex < 0) {
    FDialogs.ShowMessage("Select a door style to rename.");
    return;
  }
  // The file is what moves: unsaved values are saved or dropped first, as on leaving.
  if (!DoorStyleEditorTabExit())
    return;
  const std::string from = StyleNameText();
  std::string to = from;
  if (!FDialogs.InputQuery("Rename", "Rename Door Style " + from + " as:", to) || to.empty() ||
      to == from)
    return;
  if (!DoorStyleNameValid(to)) {
    FDialogs.ShowMessage(InvalidNameMessage);
    return;
  }
  const std::string fromPath = DoorStyleFileName(FDoorStyleFolder, from);
  const std::string toPath = DoorStyleFileName(FDoorStyleFolder, to);
  // Unlike "Save as...", a rename never replaces another style.
  if (FileExists(toPath)) {
    FDialogs.ShowMessage(to + " is already used.");
    return;
  }
  // The file's own lines, byte for byte, with the new name in its name line.
  std::vector<std::string> lines = ReadLinesIfExists(fromPath).value_or(std::vector<std::string>{});
  const std::string nameLine = "DoorStyleName=" + EscapeSpaces(to);
  bool named = false;
  // Every line whose key matches DoorStyleName in any letter case is replaced. If no line matched,
  // one is added, so the copy always carries the new name.
  for (std::string &line : lines) {
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos &&
        SameTextAscii(std::string_view(line).substr(0, equals), "DoorStyleName")) {
      line = nameLine;
      named = true;
    }
  }
  if (!named)
    lines.push_back(nameLine);
  WriteFileAtomic(toPath, JoinLinesCRLF(lines));

  // Both files stand; each step after this undoes the ones before when it fails.
  auto undoNewFile = [&] {
    std::error_code ignored;
    std::filesystem::remove(toPath, ignored);
  };
  try {
    if (StyleRenamed)
      StyleRenamed(from, to);
  } catch (const std::exception &failure) {
    undoNewFile();
    FDialogs.ShowError("Rename", std::string(failure.what()) + "\n" + from + " was not renamed.");
    return;
  }
  // Tells the owner to change the name back. Its error text is returned rather than thrown, so
  // that the remaining undo steps still run.
  auto undoStyleRenamed = [&]() -> std::string {
    try {
      if (StyleRenamed)
        StyleRenamed(to, from);
    } catch (const std::exception &failure) {
      return std::string("\n") + failure.what();
    }
    return {};
  };
  // Remembered, so lists that still name the style by its old name find it.
  const std::string renamesFile = StyleRenamesFileOfStyleFolder(FDoorStyleFolder);
  const std::optional<std::string> renamesBefore = ReadWholeFileIfExists(renamesFile);
  try {
    TStyleRenames renames = ParseStyleRenames(renamesBefore.value_or(""));
    AddStyleRename(renames, from, to);
    SaveStyleRenames(renamesFile, renames);
  } catch (const std::exception &failure) {
    undoNewFile();
    const std::string more = undoStyleRenamed();
    FDialogs.ShowError("Rename",
                       std::string(failure.what()) + "\n" + from + " was not renamed." + more);
    return;
  }
  std::error_code error;
  if (!std::filesystem::remove(fromPath, error)) {
    undoNewFile();
    std::string more = undoStyleRenamed();
    // Puts back the renames file as it was before, or removes it when there was no file then.
    try {
      if (renamesBefore)
        WriteFileAtomic(renamesFile, *renamesBefore);
      else
        std::filesystem::remove(renamesFile, error);
    } catch (const std::exception &failure) {
      more += std::string("\n") + failure.what();
    }
    FDialogs.ShowMessage(from + " was not able to be renamed." + more);
    return;
  }
  // After the reload, selecting by index loads the renamed file's values into the editor.
  LoadUserDoorStyleCombo();
  ChooseStyleName(to);
  StyleNameComboBoxSelect(StyleIndex);
}

// An index out of range selects nothing, and StyleNameText is then empty. Does not change
// DoorStyleSaved.
void TDoorStyleEditor::StyleNameComboBoxSelect(int index) {
  StyleIndex = index >= 0 && index < static_cast<int>(StyleNames.size()) ? index : -1;
  TEqualsSignList style;
  LoadDoorStyle(FDoorStyleFolder, StyleNameText(), style);

  // A stored basic type that is not one of the four names leaves BasicTypeText empty, and the save
  // then reports "Missing Basic Door Type.".
  const std::string type = BasicTypeToLabel(style.Value("BasicType"));
  BasicTypeText.clear();
  for (const char *item : BasicTypes)
    if (type == item)
      BasicTypeText = type;
  // All edits are loaded, prices included. Grain direction and priority are loaded below only when
  // their text is recognised; otherwise they keep their earlier values.
  for (std::size_t i = 0; i < StyleEditCount; ++i)
    Edits[i] = style.Value(EditKeys[i]);
  if (const auto grain = GrainDirectionFromText(style.Value("GrainDirection")))
    GrainDirection = *grain;
  if (const auto priority = PriorityFromText(style.Value("Priority")))
    Priority = *priority;
  // Runs last because it may replace values just loaded: the edits of a group the type does not
  // have become "0".
  BasicDoorTypeComboBoxSelect(BasicTypeText);
}

// Setting the edits to "0" lets a disabled group pass both the required-value check and the
// measurement check on save. The Priority group has no edits, so only its flag changes.
void TDoorStyleEditor::SetGroup(TStyleGroup group, bool enabled) {
  GroupEnabled[static_cast<std::size_t>(group)] = enabled;
  if (enabled)
    return;
  for (std::size_t i = 0; i < StyleMeasureEditCount; ++i)
    if (StyleEditGroup(static_cast<TStyleEdit>(i)) == group)
      Edits[i] = "0";
}

void TDoorStyleEditor::BasicDoorTypeComboBoxSelect(const std::string &basicType) {
  BasicTypeText = basicType;
  ShowDoorImage(basicType);
  // Another text (an empty or hand-made basic type) leaves the groups as they are.
  const auto parts = BasicDoorTypeParts(basicType);
  if (!parts)
    return;
  // Rails follow the top-rail flag, and the Priority group follows the added-rails flag.
  SetGroup(TStyleGroup::Rails, parts->TopRail);
  SetGroup(TStyleGroup::Stiles, parts->Stiles);
  SetGroup(TStyleGroup::AddedRails, parts->AddedRails);
  SetGroup(TStyleGroup::AddedStiles, parts->AddedStiles);
  SetGroup(TStyleGroup::Priority, parts->AddedRails);
  SetGroup(TStyleGroup::Panels, parts->Panels);
}

// Returns false only when the user cancels. Yes saves, and DoorStyleSaved becomes true even if
// that save was refused. No reloads the file.
bool TDoorStyleEditor::DoorStyleEditorTabExit() {
  if (DoorStyleSaved || StyleIndex < 0)
    return true;
  switch (FDialogs.ConfirmOrCancel("Save?", "Do you wish to save: " + StyleNameText())) {
  case TAnswer::Cancel:
    return false;
  case TAnswer::Yes:
    SaveButtonClick();
    return true;
  case TAnswer::No:
    break;
  }
  // The rejected values go: the page shows what the file (and so the cut list) holds.
  DoorStyleSaved = true;
  StyleNameComboBoxSelect(StyleIndex);
  return true;
}

// Clicking a radio button that is already checked changes nothing, so the style is not marked as
// changed.
void TDoorStyleEditor::RadioMouseDown(bool alreadyChecked) {
  if (!alreadyChecked)
    DoorStyleSaved = false;
}

// Panel Relief is not marked here; EditChanged still marks it when its text changes.
void TDoorStyleEditor::EditKeyDown(TStyleEdit edit, int keyCode) {
  if (edit != TStyleEdit::PanelRelief && IsStyleChangeKey(keyCode))
    DoorStyleSaved = false;
}

void TDoorStyleEditor::EditChanged(TStyleEdit) { DoorStyleSaved = false; }

void TDoorStyleEditor::FractionEdit(TStyleEdit edit, const std::string &decimalResult) {
  Edit(edit) = decimalResult;
  DoorStyleSaved = false;
}

// The messages come in this order: name, basic type, then the order of RequiredValues.
std::vector<std::string> TDoorStyleEditor::MissingValueMessages() const {
  std::vector<std::string> messages;
  if (StyleNameText().empty())
    messages.emplace_back("Missing Style Name.");
  if (BasicTypeText.empty())
    messages.emplace_back("Missing Basic Door Type.");
  for (const TRequiredValue &value : RequiredValues)
    if ((!value.OnlyWhenEnabled || Enabled(*value.OnlyWhenEnabled)) && Edit(value.Edit).empty())
      messages.emplace_back(value.Message);
  return messages;
}

// Checks only the measure edits; the prices are never checked here.
std::vector<std::string> TDoorStyleEditor::BadMeasurementMessages() const {
  std::vector<std::string> messages;
  for (std::size_t i = 0; i < StyleMeasureEditCount; ++i)
    if (!StyleMeasureDecimal(Edits[i]))
      messages.push_back(std::string(StyleEditCaption(static_cast<TStyleEdit>(i))) + ": \"" +
                         Edits[i] +
                         "\" is not a measurement. Type a whole number, a decimal, a "
                         "fraction or a mixed number such as 3 1/2.");
  return messages;
}

bool TDoorStyleEditor::DoorStyleControlsFilled() {
  const std::vector<std::string> messages = MissingValueMessages();
  if (messages.empty())
    return true;
  std::string text;
  for (const std::string &message : messages)
    text += (text.empty() ? "" : "\n") + message;
  FDialogs.ShowMessage(text);
  return false;
}

// The line order is: basic type, measures, grain, priority, prices, then the name with blanks
// escaped.
std::vector<std::string> TDoorStyleEditor::DoorStyleLines(const std::string &name) const {
  std::vector<std::string> lines;
  lines.push_back("BasicType=" + BasicTypeToValue(BasicTypeText));
  for (std::size_t i = 0; i < StyleMeasureEditCount; ++i)
    lines.push_back(std::string(EditKeys[i]) + "=" + Edits[i]);
  lines.push_back("GrainDirection=" + std::string(GrainDirectionText(GrainDirection)));
  lines.push_back("Priority=" + std::string(PriorityText(Priority)));
  lines.push_back("DoorPricePerSize=" + Edit(TStyleEdit::DoorPricePerSize));
  lines.push_back("PricePerDoor=" + Edit(TStyleEdit::PricePerDoor));
  lines.push_back("DoorStyleName=" + EscapeSpaces(name));
  return lines;
}

// Returns false, without writing, when values are missing or not measurements. The edits are
// converted in place, so after a save the editor shows the decimals that were written.
bool TDoorStyleEditor::SaveDoorStyle(const std::string &path, const std::string &name) {
  if (!DoorStyleControlsFilled())
    return false;
  // A text that is no measurement is refused, never written for the cut list to trip
  // over; the others are stored as decimals, as the style file always held them.
  const std::vector<std::string> bad = BadMeasurementMessages();
  if (!bad.empty()) {
    std::string text;
    for (const std::string &message : bad)
      text += (text.empty() ? "" : "\n") + message;
    FDialogs.ShowMessage(text + "\nThe door style was not saved.");
    return false;
  }
  for (std::size_t i = 0; i < StyleMeasureEditCount; ++i)
    Edits[i] = *StyleMeasureDecimal(Edits[i]);
  WriteFileAtomic(path, JoinLinesCRLF(DoorStyleLines(name)));
  return true;
}

// Stays empty for any text that is not one of the four basic types.
void TDoorStyleEditor::ShowDoorImage(const std::string &basicType) {
  ShownImage.clear();
  for (const char *item : BasicTypes)
    if (basicType == item)
      ShownImage = basicType;
}
