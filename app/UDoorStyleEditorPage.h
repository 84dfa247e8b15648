#pragma once

#include "door/UDoorStyleEditor.h"
#include "platform/UDialogs.h"

#include <QPixmap>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// A picture of a sample door of the basic type ("1 Piece", ...), drawn by the same
// routines as "Draw Door"; 472 x 181 unless asked otherwise.
QPixmap DoorTypePicture(BasicDoorType type, int width = 472, int height = 181);

// The key-down code of the platform keyboard the editor counts changes by: 8 for
// Backspace, 96 to 105 for the keypad's digits, 110 for its decimal point, 48 to 57 for
// the main keyboard's digits, 190 and 188 for its full stop and comma, 0 for anything
// else.
int StyleKeyCode(const QKeyEvent &event);

// The "Door Style Editor" page: the widgets, bound to a TDoorStyleEditor that does the
// work. Each handler reads the widgets into the editor, runs, and shows the result.
class TDoorStyleEditorPage : public QWidget {
public:
  TDoorStyleEditorPage(const std::string &doorStyleFolder, TDialogs &dialogs,
                       QWidget *parent = nullptr);

  // The name list filled and its first name chosen, without loading it; run again by
  // the window once its first activation has made the default styles.
  void StartUp();

  // Handlers.
  void NewButtonClick();
  void SaveButtonClick();
  void SaveAsButtonClick();
  void DeleteButtonClick();
  void RenameButtonClick();
  void StyleNameComboBoxSelect();
  void BasicDoorTypeComboBoxSelect();
  // The user leaves the page: asks to save unsaved changes. False when the user chose
  // to stay on the page with the edit.
  bool DoorStyleEditorTabExit();
  void FractionEdit(QLineEdit *box);

  bool DoorStyleSaved() const { return Editor.DoorStyleSaved; }

  // Set by the window: whether "Fractions Helper on/off" is checked, and the helper
  // itself, opened on the box's value, giving its decimal result, or nothing when
  // cancelled or nothing was composed. Unset: no helper.
  std::function<bool()> FractionsHelperOn;
  // The editor's, set by the window.
  std::function<void(const std::string &)> &StyleDeleted() { return Editor.StyleDeleted; }
  std::function<void(const std::string &, const std::string &)> &StyleRenamed() {
    return Editor.StyleRenamed;
  }
  // Told once a rename is done (from, to), for what else may follow it (the door list).
  std::function<void(const std::string &from, const std::string &to)> StyleRenameDone;
  std::function<std::optional<std::string>(const std::string &currentValue)> RunFractionHelper;

  TDoorStyleEditor Editor;

  QComboBox *StyleNameComboBox = nullptr;
  QPushButton *NewButton = nullptr, *SaveButton = nullptr, *SaveAsButton = nullptr,
              *DeleteButton = nullptr, *RenameButton = nullptr;
  QComboBox *BasicDoorTypeComboBox = nullptr;
  QLabel *OnePieceImage = nullptr, *ThreePieceImage = nullptr, *FivePieceImage = nullptr,
         *FivePieceMitreImage = nullptr;
  QGroupBox *ModifierGroupBox = nullptr, *PriceGroupBox = nullptr, *RailsGroupBox = nullptr,
            *AddedRailsGroupBox = nullptr, *StilesGroupBox = nullptr,
            *AddedStilesGroupBox = nullptr, *PanelsGroupBox = nullptr,
            *PriorityRadioGroup = nullptr, *GrainDirectionRadioGroup = nullptr;
  QRadioButton *RadioButtonVertical = nullptr, *RadioButtonHorizontal = nullptr,
               *RadioButtonAddRails = nullptr, *RadioButtonAddStiles = nullptr;
  QLineEdit *WidthModifierEdit = nullptr, *HeightModifierEdit = nullptr,
            *TopRailWidthEdit = nullptr, *BottomRailWidthEdit = nullptr, *TenonLengthEdit = nullptr,
            *StileWidthEdit = nullptr, *AddedRailsWidthEdit = nullptr,
            *AddedRailsTenonLengthEdit = nullptr, *AddedStilesWidthEdit = nullptr,
            *AddedStilesTenonLengthEdit = nullptr, *PanelReliefEdit = nullptr,
            *GrooveDepthEdit = nullptr, *DoorPricePerSizeEdit = nullptr,
            *PricePerDoorEdit = nullptr;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void BuildControls();
  QLineEdit *&EditOf(TStyleEdit edit);
  std::optional<TStyleEdit> EditFor(QObject *box);
  // Widgets into the editor, and the editor back onto the widgets.
  void ReadControls();
  void ShowState();
  // Runs a handler; a file error it lets escape is shown and the page goes on.
  void Run(const std::function<void()> &handler);

  TDialogs &FDialogs;
};
