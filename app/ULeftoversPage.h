#pragma once

#include "shop/ULeftovers.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPushButton;
class QTableWidget;

// The "Leftovers" page of the Stock and Materials window: the rack of "Leftovers.txt", one
// leftover a line as the file holds it — name, kind, material, size ("23 1/2 x 47 3/4",
// width x length), count, where it came from and when. A person adds the offcuts already
// on the rack, changes a count or any other value, and removes one. Every value is checked
// by the file's own reader as it is typed, so what the page takes the file reads back. The
// jobs cut from the rack are kept as the file has them. The window saves the page with its
// OK, and only when the leftovers were changed: a rack whose file had lines that could not
// be used is not written over unless the person changed it.
class TLeftoversPage : public QWidget {
  Q_OBJECT
public:
  // The rack of fileName as it is; what cannot be read is in OpeningMessages().
  explicit TLeftoversPage(const std::string &fileName, QWidget *parent = nullptr);

  enum TColumn { NameCol, KindCol, MaterialCol, SizeCol, CountCol, FromCol, DateCol, ColCount };
  // The Material cell's text for the default stock of "Stock.txt" (the file's empty
  // material).
  static const char *const DefaultStockText;

  // A material the leftovers may be of, as the window holds them now.
  struct TMaterialChoice {
    std::string Name;
    bool Sheet = false;
  };
  // Set by the window: its materials (names and kinds) as they stand in its table.
  std::function<std::vector<TMaterialChoice>()> Materials;

  // A value that cannot be used: its cell and why.
  struct TProblem {
    int Row;
    int Col;
    std::string Text; // "Leftover 2 \"L4\": the count \"x\" is not a whole number ..."
  };
  // The rack as the page holds it, with the file's cut marks; problems: none when it can
  // be saved.
  TLeftoverRack Rack(std::vector<TProblem> &problems) const;
  // Whether the leftovers differ from the file's as the page opened.
  bool Changed() const;
  // Writes the rack when it was changed (atomically). Throws EFileError; the old file
  // then stays. A file that could not be read at opening is never written.
  void Save();
  // The file's messages when the page opened: lines that cannot be used, or a file that
  // cannot be read (the page is then locked).
  const std::vector<std::string> &OpeningMessages() const { return FOpeningMessages; }
  const std::string &FileName() const { return FFileName; }
  // The file could not be read: the page shows nothing and changes nothing.
  bool Locked() const { return FUnreadable; }

  // What a cell may be picked from; none: it is typed.
  std::optional<std::vector<std::string>> PickList(int row, int col) const;
  // Adds a leftover on the rack by hand: the next free name, a sheet of the default
  // stock, count 1, today's date; its size is to be typed.
  void AddLeftover();
  void RemoveLeftover();
  // Set by the window: the Fractions Helper, as the materials table has it.
  std::function<bool()> FractionsHelperOn;
  std::function<std::optional<std::string>(const std::string &currentValue)> RunFractionHelper;
  // A click in a cell: a pick list opens, the helper on the size (a width, then its
  // length after " x "; a whole size starts again).
  void CellClick(int row, int col);

  QTableWidget *Table = nullptr;
  QPushButton *AddBtn = nullptr;
  QPushButton *RemoveBtn = nullptr;

signals:
  // A value was typed or picked, a leftover added or removed.
  void Edited();

private:
  void AddRow(const TLeftover &leftover);
  std::string FFileName;
  TLeftoverRack FOpened;
  bool FUnreadable = false;
  std::vector<std::string> FOpeningMessages;
};
