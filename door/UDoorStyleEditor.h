#pragma once

#include "door/UDoorCalc.h"
#include "platform/UDialogs.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The door style editor without its window: the values the page shows, the rules that
// tie them to the basic door type, the completeness check, the style file it writes
// and the New / Save / Save as... / Delete / Rename... / choose / leave flows with their
// questions.
// The Qt page copies its controls into this object before a handler runs and shows
// the result afterwards.

// The fourteen value boxes, in the order of the style file's keys.
enum class TStyleEdit {
  WidthModifier,
  HeightModifier,
  TopRailWidth,
  BottomRailWidth,
  TenonLength,
  StileWidth,
  AddedRailsWidth,
  AddedRailsTenonLength,
  AddedStilesWidth,
  AddedStilesTenonLength,
  PanelRelief,
  GrooveDepth,
  DoorPricePerSize,
  PricePerDoor,
};
inline constexpr std::size_t StyleEditCount = 14;
// The twelve boxes holding measurements come first; the two prices follow.
inline constexpr std::size_t StyleMeasureEditCount = 12;

// The groups whose enabled state follows the basic type.
enum class TStyleGroup { Rails, Stiles, AddedRails, AddedStiles, Priority, Panels };
inline constexpr std::size_t StyleGroupCount = 6;

// The style file key of a box ("WidthModifier", ... "PricePerDoor").
const char *StyleEditKey(TStyleEdit edit);
// The group a box belongs to, or nothing for the modifiers and prices (always enabled).
std::optional<TStyleGroup> StyleEditGroup(TStyleEdit edit);

// The items of the basic type list, in their order.
const std::array<const char *, 4> &BasicDoorTypeItems();

// Key filters of the boxes: the unsigned one lets Backspace, "." and digits through,
// the signed one also "-".
bool EditValueLimitKeyPress(char key);
bool SignedEditValueLimitKeyPress(char key);
// The filter of the twelve measurement boxes: the unsigned or signed filter's keys and
// the blank and "/" of fractions and mixed numbers ("3 1/2"), so a typed fraction is
// never turned into another number by dropping its blank and slash.
bool MeasureEditKeyPress(char key, bool isSigned);
// True for the two modifier boxes, which take "-".
bool StyleEditSigned(TStyleEdit edit);
// The name of a box in messages ("Bottom Rail Width", "Added Rails Tenon Length").
const char *StyleEditCaption(TStyleEdit edit);
// The decimal a measurement box's text is stored as ("3 1/2" -> "3.5", "0.5" as
// typed, "" stays ""), or nothing when the text is no measurement.
std::optional<std::string> StyleMeasureDecimal(const std::string &text);
// Key-down codes of the platform's keyboard that count as a change of a style:
// Backspace (8), the numeric keypad's digits (96 to 105) and its decimal point (110).
bool IsStyleChangeKey(int keyCode);
inline constexpr int KeyCodeBackspace = 8;
inline constexpr int KeyCodeNumpad0 = 96;
inline constexpr int KeyCodeDecimal = 110;

class TDoorStyleEditor {
public:
  TDoorStyleEditor(std::string doorStyleFolder, TDialogs &dialogs);

  // ---- What the page shows.
  std::vector<std::string> StyleNames; // the name list's items
  int StyleIndex = -1;                 // the chosen name, -1 for none
  std::string BasicTypeText;           // the chosen basic type, "" for none
  std::array<std::string, StyleEditCount> Edits{};
  ::GrainDirection GrainDirection = ::GrainDirection::Vertical;
  ::Priority Priority = ::Priority::AdditionalRails;
  std::array<bool, StyleGroupCount> GroupEnabled{true, true, true, true, true, true};
  std::string ShownImage = "5 Piece Mitre"; // basic type label of the picture shown, "" none
  // True while the values have not changed since the last save.
  bool DoorStyleSaved = true;

  std::string &Edit(TStyleEdit edit) { return Edits[static_cast<std::size_t>(edit)]; }
  const std::string &Edit(TStyleEdit edit) const { return Edits[static_cast<std::size_t>(edit)]; }
  bool Enabled(TStyleGroup group) const { return GroupEnabled[static_cast<std::size_t>(group)]; }
  // The name list's text: the chosen name, or "" when none is chosen.
  std::string StyleNameText() const;
  const std::string &DoorStyleFolder() const { return FDoorStyleFolder; }

  // ---- Start-up and refilling.
  // The name list filled and its first name chosen with its saved values shown, so a
  // Save never writes over a style with values the user did not see.
  void StartUp();
  // Refills the name list with the folder's style names; no name is chosen.
  void LoadUserDoorStyleCombo();
  // Refills the name list, chooses no basic type and empties the fourteen boxes.
  void ClearDoorStyleEditor();

  // ---- Handlers.
  void NewButtonClick();
  void SaveButtonClick();
  void SaveAsButtonClick();
  void DeleteButtonClick();
  // Told the name of a style once its file is deleted, so what names the style elsewhere
  // (the materials file) can drop it.
  std::function<void(const std::string &)> StyleDeleted;
  // Asks to save unsaved edits as leaving the page does, then for the new name, checked
  // as "Save as..." checks it; a name another style has is refused. The style's file is
  // written under the new name, StyleRenamed moves what names the style elsewhere, and
  // only then the old file goes. When a step fails the steps before it are undone, so
  // the style and what names it stay together under one name.
  void RenameButtonClick();
  // Told that a style's file now stands under a new name too (from, to): what names the
  // style elsewhere (the materials file) moves to it. Throws when it cannot, and the
  // rename is undone.
  std::function<void(const std::string &from, const std::string &to)> StyleRenamed;
  // A name chosen in the list: its values loaded into the page.
  void StyleNameComboBoxSelect(int index);
  // A basic type chosen (one of BasicDoorTypeItems(), or "" for none).
  void BasicDoorTypeComboBoxSelect(const std::string &basicType);
  // The user leaves the page; asks to save unsaved changes of a chosen style. Yes saves,
  // No shows the saved style again. False for Cancel: the user stays with the edit.
  bool DoorStyleEditorTabExit();
  // A mouse button pressed on a radio button that is or is not checked yet.
  void RadioMouseDown(bool alreadyChecked);
  // A key pressed down in a box; "Panel Relief:" has no key-down handling.
  void EditKeyDown(TStyleEdit edit, int keyCode);
  // The text of a box changed by the user, by any key, a paste or a cut.
  void EditChanged(TStyleEdit edit);
  // The fraction helper closed with OK on a measurement box.
  void FractionEdit(TStyleEdit edit, const std::string &decimalResult);

  // ---- Operations.
  // Writes the page's values as a style file; false (nothing written) when values
  // are missing. Throws EFileError when the file cannot be written.
  bool SaveDoorStyle(const std::string &path, const std::string &name);
  // The completeness check: one message box listing every missing value.
  bool DoorStyleControlsFilled();
  // The messages of the missing values, in the order they are checked.
  std::vector<std::string> MissingValueMessages() const;
  // One message per measurement box whose text is no measurement, naming the box.
  std::vector<std::string> BadMeasurementMessages() const;
  // The lines SaveDoorStyle writes for name.
  std::vector<std::string> DoorStyleLines(const std::string &name) const;
  void ShowDoorImage(const std::string &basicType);

private:
  void ChooseStyleName(const std::string &name);
  void SetGroup(TStyleGroup group, bool enabled);

  std::string FDoorStyleFolder;
  TDialogs &FDialogs;
};
