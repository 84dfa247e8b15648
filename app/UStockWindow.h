#pragma once

#include "platform/UDialogs.h"
#include "shop/UMaterials.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TLeftoversPage;

// Settings > "Stock and Materials...", its "Materials" page: the shop's kerf, its materials with
// their stock, trims, grain and prices, and which style uses which material, as "Materials.txt"
// holds them. Every value is typed as the file writes it ("5 1/2", "48 x 96; 60 x 120") and checked
// as it is typed; what cannot be used is named below the tables and keeps OK from saving. Sizes
// take the fraction helper on a click, as the door list's sizes do; values with fixed choices, and
// the styles' materials, are picked from lists. OK saves the file atomically and closes; a failed
// save says why, keeps the old file and the window open. Cancel discards.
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
  // The title a person reads over a key's column ("End trim (in)"), and its tooltip,
  // which also names the key as "Materials.txt" writes it.
  static std::string MaterialCaption(const std::string &key);
  static std::string MaterialToolTip(const std::string &key);
  // Whether a material of this kind ("Lumber" or "Sheet") uses the key's column; the
  // columns of the other kind stand empty and locked.
  static bool KindUses(const std::string &kind, const std::string &key);
  // The cells marked as holding a value that cannot be used, (table, row, column).
  struct TBadCell {
    const QTableWidget *Table;
    int Row;
    int Col;
    bool operator==(const TBadCell &) const = default;
  };
  const std::vector<TBadCell> &BadCells() const { return FBadCells; }
  // The column of a key of MaterialKeys().
  static int MaterialColumn(const std::string &key);
  // What a cell may be picked from; none: the cell is typed. A style's Frame and Panel
  // offer "default" (the stock of "Stock.txt") and the materials of their kind.
  std::optional<std::vector<std::string>> PickList(const QTableWidget *table, int row,
                                                   int col) const;
  // Whether a cell of the materials table holds sizes, and whether a list of them.
  static bool SizeColumn(int col);

  // Set by the window: whether "Fractions Helper on/off" is checked, and the helper
  // opened on a value, giving what it composed in the form of the chosen units, or
  // nothing when cancelled. Unset: no helper.
  std::function<bool()> FractionsHelperOn;
  std::function<std::optional<std::string>(const std::string &currentValue)> RunFractionHelper;
  // A click in a cell of the materials table: the helper on a size cell. A single value
  // is replaced; a list gains the composed value at its end ("96" -> "96,120", "48" ->
  // "48 x 96", "48 x 96" -> "48 x 96; 60").
  void MaterialCellClick(int row, int col);
  // A click in the kerf box.
  void KerfClick();

  // "Materials" (the kerf, the materials and the styles' materials) and "Leftovers" (the
  // rack of "Leftovers.txt" beside "Materials.txt"). OK saves both; the rack only when
  // it was changed.
  QTabWidget *Pages = nullptr;
  QWidget *MaterialsPage = nullptr;
  TLeftoversPage *LeftoversPage = nullptr;
  QLabel *FileLabel = nullptr;
  QLineEdit *KerfEdit = nullptr;
  // The kerf the plans use: the one typed here, or else that of "Stock.txt".
  QLabel *KerfInForceLabel = nullptr;
  QTableWidget *MaterialsTable = nullptr;
  QTableWidget *StylesTable = nullptr;
  QPushButton *AddBtn = nullptr;
  QPushButton *RemoveBtn = nullptr;
  QLabel *ProblemLabel = nullptr;
  QDialogButtonBox *Buttons = nullptr;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void AddMaterialRow(const TMaterial &material);
  // The row's kind chosen: the other kind's cells emptied and locked, this kind's empty
  // cells given their defaults.
  void ApplyKind(int row);
  // Materials() with the cells each problem lies in.
  TMaterials ReadMaterials(std::vector<std::string> &problems, std::vector<TBadCell> &cells) const;
  // The leftovers page's values that cannot be used, with their cells.
  void LeftoverProblems(std::vector<std::string> &problems, std::vector<TBadCell> &cells) const;
  void MarkBadCells(const std::vector<TBadCell> &cells, const std::vector<std::string> &problems);
  TDialogs &FDialogs;
  std::vector<TBadCell> FBadCells;
  std::optional<double> FStockKerf; // the kerf of "Stock.txt"
  std::string FFileName;
  std::vector<TStyleMaterials> FOtherStyles; // entries for styles not in the folder
};
