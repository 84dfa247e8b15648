#pragma once

#include "platform/UDialogs.h"
#include "shop/UMaterials.h"

#include <QDialog>

#include <string>
#include <vector>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// Settings > "Stock and Materials...": the shop's kerf, its materials with their stock,
// trims, grain and prices, and which style uses which material, as "Materials.txt" holds
// them. Every value is typed as the file writes it ("5 1/2", "48 x 96; 60 x 120") and
// checked as it is typed; what cannot be used is named below the tables and keeps OK from
// saving. OK saves the file atomically and closes; a failed save says why, keeps the old
// file and the window open. Cancel discards.
class TStockWindow : public QDialog {
  Q_OBJECT
public:
  // styles: the door styles of the style folder, each given a line; entries of the file
  // for other styles are kept as they are.
  TStockWindow(TDialogs &dialogs, const std::string &fileName,
               const std::vector<std::string> &styles, QWidget *parent = nullptr);

  // The materials as the window holds them now, and the problems with them; none: OK saves.
  TMaterials Materials(std::vector<std::string> &problems) const;
  // Checks the values and shows the first problem, as after each edit.
  void Check();
  // OK: saves and closes when the values can be used and the file is written.
  void OkClick();

  // The columns of the materials table: the file's keys, in this order.
  static const std::vector<std::string> &MaterialKeys();

  QLabel *FileLabel = nullptr;
  QLineEdit *KerfEdit = nullptr;
  QTableWidget *MaterialsTable = nullptr;
  QTableWidget *StylesTable = nullptr;
  QPushButton *AddBtn = nullptr;
  QPushButton *RemoveBtn = nullptr;
  QLabel *ProblemLabel = nullptr;
  QDialogButtonBox *Buttons = nullptr;

private:
  void AddMaterialRow(const TMaterial &material);
  TDialogs &FDialogs;
  std::string FFileName;
  std::vector<TStyleMaterials> FOtherStyles; // entries for styles not in the folder
};
