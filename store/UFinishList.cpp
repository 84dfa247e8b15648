/*
 * Keeps finish names and prices in a text file of name, separator and price lines, and moves them
 * between that file, single lookups and a two-column grid. Writing goes through TNameValueList
 * built with FinishSeparator, while GetFinishCost scans the raw file text with ForEachTextLine
 * instead of building a list. A missing file is filled with the defaults by
 * CreateDefaultFinishListFile, GetFinishCost and LoadFinishList, but not by FinishNames.
 */
#include "store/UFinishList.h"

#include "platform/UFiles.h"
#include "store/UNameValueList.h"

#include <string_view>

namespace {
const char *const FinishSeparator = "|=|";
} // namespace

void MakeDefaultFinishListFile(const std::string &finishListFileName) {
  TNameValueList list(FinishSeparator);
  // Add stores whole lines, so the defaults spell the separator out and must change along with
  // FinishSeparator.
  list.Add("White Paint (per inch\xC2\xB2)|=|0.055");
  list.Add("Lacquer (per inch\xC2\xB2)|=|0.034");
  list.Add("Lacquer and Stain (per inch\xC2\xB2)|=|0.049");
  list.SaveToFile(finishListFileName);
}

void CreateDefaultFinishListFile(const std::string &finishListFileName) {
  if (!FileExists(finishListFileName))
    MakeDefaultFinishListFile(finishListFileName);
}

std::string GetFinishCost(const std::string &finishListFileName, const std::string &finishName) {
  // Called for every door: the file is opened once, and made only when that finds none.
  auto text = ReadWholeFileIfExists(finishListFileName);
  if (!text) {
    MakeDefaultFinishListFile(finishListFileName);
    text = ReadWholeFileIfExists(finishListFileName);
    if (!text)
      return {};
  }
  // The lines are looked at where they lie in the text: no list of copies for one price.
  const std::string_view separator = FinishSeparator;
  std::string cost;
  // Returning false stops the scan at the first matching line, and names compare exactly, letter
  // case included. For example, with the line "Lacquer|=|0.034" and finishName "Lacquer", pos is 7
  // and cost is the text from position 10, "0.034".
  ForEachTextLine(*text, [&](std::string_view line) {
    const size_t pos = line.find(separator);
    if (pos == std::string_view::npos || line.substr(0, pos) != finishName)
      return true;
    cost = line.substr(pos + separator.size());
    return false;
  });
  return cost;
}

std::vector<std::string> FinishNames(const std::string &finishListFileName) {
  std::vector<std::string> names;
  if (!FileExists(finishListFileName))
    return names;
  TNameValueList list(FinishSeparator);
  list.LoadFromFile(finishListFileName);
  // A line without the separator gives an empty name here rather than being skipped.
  for (int j = 0; j < list.Count(); ++j)
    names.push_back(list.NameAt(j));
  return names;
}

void LoadFinishList(const std::string &finishListFileName, TStringGrid &finishListGrid) {
  if (!FileExists(finishListFileName))
    MakeDefaultFinishListFile(finishListFileName);
  TNameValueList list(FinishSeparator);
  list.LoadFromFile(finishListFileName);

  // Rows start below the fixed rows: with 1 fixed row, 4 rows and 5 lines, the grid grows to 6
  // rows.
  const int firstRow = finishListGrid.FixedRows();
  // Lines the grid cannot show would be dropped by the next save: make room for them.
  if (firstRow + list.Count() > finishListGrid.RowCount())
    finishListGrid.SetRowCount(firstRow + list.Count());
  finishListGrid.BeginUpdate();
  for (int j = 0; j < list.Count(); ++j) {
    finishListGrid.SetCell(0, firstRow + j, list.NameAt(j));
    finishListGrid.SetCell(1, firstRow + j, list.ValueAt(j));
  }
  finishListGrid.EndUpdate();
}

void SaveFinishList(const TStringGrid &finishListGrid, const std::string &finishListFileName) {
  TNameValueList list(FinishSeparator);
  for (int r = finishListGrid.FixedRows(); r < finishListGrid.RowCount(); ++r) {
    const std::string &name = finishListGrid.Cell(0, r);
    const std::string &price = finishListGrid.Cell(1, r);
    // Rows with an empty name or price are left out. A hand-edited line without the separator
    // loads as two blank cells, so it is not written back.
    if (!name.empty() && !price.empty())
      list.Add(name + FinishSeparator + price);
  }
  list.SaveToFile(finishListFileName);
}
