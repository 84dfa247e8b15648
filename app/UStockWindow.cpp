/*
 * Edits a materials file in a dialog: a saw kerf, a table with one column per material key, and a
 * table of which material each listed style uses for its frame and panel, with a Leftovers tab
 * beside them. Every edit runs Check, which turns each material row back into file text and parses
 * it with the file's own reader, so the reader's messages become red cells and the first one shows
 * below the tabs. The Kind cell of a row locks the columns its kind does not use. Clicking a cell
 * with a pick list opens the list, while size cells and the kerf open the fraction helper when
 * both callbacks are set and it is on. OK reads everything again and refuses while any problem
 * remains; otherwise it saves the leftovers rack, then the materials file, and closes only when
 * both succeed.
 */
#include "app/UStockWindow.h"

#include "app/ULeftoversPage.h"
#include "app/UPickListDelegate.h"

#include "measure/UMeasure.h"
#include "platform/UErrors.h"
#include "platform/UNumbers.h"
#include "platform/UText.h"
#include "shop/ULeftovers.h"
#include "shop/UStock.h"
#include "store/UNameValueList.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

QString Q(const std::string &text) { return QString::fromStdString(text); }

// Returns the cell's text, trimmed, or an empty string when the cell has no item, so a missing
// cell and a blank cell read alike.
std::string Text(const QTableWidget *table, int row, int col) {
  const QTableWidgetItem *item = table->item(row, col);
  return item ? TrimBlanks(item->text().toStdString()) : std::string();
}

// The reader's message without the file and line, which the window says itself, and
// without the default it would fall back on: here nothing is saved until it is put right.
std::string Reason(const std::string &message) {
  const size_t line = message.find(", line ");
  const size_t colon = line == std::string::npos ? line : message.find(": ", line);
  std::string reason = colon == std::string::npos ? message : message.substr(colon + 2);
  // Each fallback sentence is cut from where it starts to the end, so anything after it is dropped
  // too.
  for (const char *fallback :
       {" The default is used.", " The material has no price.", " The sheets have no price.",
        " The kerf of \"Stock.txt\" is used.", " Nothing is kept."})
    if (const size_t at = reason.find(fallback); at != std::string::npos)
      reason.erase(at);
  return reason;
}

// The "Key=Value" lines of a material as the file writes them.
std::map<std::string, std::string> KeyValues(const TMaterial &material) {
  // Writes a list holding only this material, then splits each line at its first '='. A value
  // keeps any later '=', lines without one (such as the section line) are skipped, and a repeated
  // key keeps its last value.
  TMaterials one;
  one.Materials.push_back(material);
  std::map<std::string, std::string> values;
  ForEachTextLine(MaterialsText(one), [&](std::string_view line) {
    const size_t eq = line.find('=');
    if (eq != std::string_view::npos)
      values[std::string(line.substr(0, eq))] = std::string(line.substr(eq + 1));
    return true;
  });
  return values;
}

// A style's Frame or Panel cell shows this for the default stock of "Stock.txt".
const char *const DefaultMaterialText = "default";

// A Frame or Panel cell that names the default stock.
bool IsDefaultMaterial(const std::string &text) {
  return text.empty() || text == DefaultMaterialText;
}

// A size the helper composed, added to the sizes a cell holds: a list of lengths gains
// one more; a list of sheet sizes gains a width, then the length after " x ".
std::string WithSize(const std::string &key, const std::string &current, const std::string &size) {
  // For example, BoardLengths "96" plus "120" gives "96,120". SheetSizes "48 x 96; 24" plus "30"
  // gives "48 x 96; 24 x 30", because its last entry has no x yet, while "48 x 96" plus "24" gives
  // "48 x 96; 24". An empty cell takes the size alone.
  if (current.empty())
    return size;
  if (key == "BoardLengths")
    return current + "," + size;
  if (key == "SheetSizes") {
    const size_t last = current.find_last_of(';');
    const std::string entry = current.substr(last == std::string::npos ? 0 : last + 1);
    return entry.find_first_of("xX") == std::string::npos ? current + " x " + size
                                                          : current + "; " + size;
  }
  // One size: a width gains its length; a whole size starts again.
  if (key == "KeepSheetOffcuts")
    return current.find_first_of("xX") == std::string::npos ? current + " x " + size : size;
  // Every other key holds a single value, so the helper's result replaces it.
  return size;
}

} // namespace

// A key's index in MaterialKeys is its column. An unknown key gives keys.size(), one past the last
// column, so it matches no column.
int TStockWindow::MaterialColumn(const std::string &key) {
  const std::vector<std::string> &keys = MaterialKeys();
  return static_cast<int>(std::find(keys.begin(), keys.end(), key) - keys.begin());
}

// These are the columns that hold lengths and so take the fraction helper; the price columns do
// not.
bool TStockWindow::SizeColumn(int col) {
  for (const char *key : {"Thickness", "BoardWidth", "RipTrim", "BoardLengths", "BoardEndTrim",
                          "SheetSizes", "SheetEdgeTrim", "KeepBoardEnds", "KeepSheetOffcuts"})
    if (col == MaterialColumn(key))
      return true;
  return false;
}

// std::nullopt means the cell is plain text. In the styles table only Frame (1) and Panel (2) have
// lists: "default" first, then each named material of the matching kind in table order, each name
// once. A row whose Kind is anything but Sheet counts as lumber.
std::optional<std::vector<std::string>> TStockWindow::PickList(const QTableWidget *table, int row,
                                                               int col) const {
  if (table == StylesTable) {
    if (col != 1 && col != 2)
      return std::nullopt;
    // Frames are cut from lumber, panels from sheet goods.
    const bool sheet = col == 2;
    std::vector<std::string> items{DefaultMaterialText};
    for (int r = 0; r < MaterialsTable->rowCount(); ++r) {
      const std::string name = Text(MaterialsTable, r, 0);
      const bool isSheet = SameTextAscii(Text(MaterialsTable, r, MaterialColumn("Kind")), "Sheet");
      if (!name.empty() && isSheet == sheet &&
          std::find(items.begin(), items.end(), name) == items.end())
        items.push_back(name);
    }
    return items;
  }
  // In the materials lists, the empty first choice lets a cell go back to its default. Kind has no
  // empty choice.
  if (table != MaterialsTable || row < 0)
    return std::nullopt;
  static const std::vector<std::pair<std::string, std::vector<std::string>>> choices{
      {"Kind", {"Lumber", "Sheet"}},
      {"Lumber", {"", "Strips", "Boards"}},
      {"PriceUnit", {"", "Board", "BoardFoot"}},
      {"SheetGrain", {"", "Length", "None"}},
      {"SheetCuts", {"", "Free", "Strips"}},
  };
  for (const auto &[key, items] : choices)
    if (col == MaterialColumn(key))
      return items;
  return std::nullopt;
}

void TStockWindow::MaterialCellClick(int row, int col) {
  QTableWidgetItem *item = MaterialsTable->item(row, col);
  // Only editable size cells open the helper, so cells locked by their kind never do. Both
  // callbacks must be set and the helper switched on.
  if (!item || !(item->flags() & Qt::ItemIsEditable) || !SizeColumn(col) || !FractionsHelperOn ||
      !FractionsHelperOn() || !RunFractionHelper)
    return;
  // col is a valid index here, because SizeColumn only matches real columns.
  const std::string &key = MaterialKeys()[static_cast<size_t>(col)];
  const std::string current = Text(MaterialsTable, row, col);
  const bool list = key == "BoardLengths" || key == "SheetSizes" || key == "KeepSheetOffcuts";
  // A list (or a size of two values) is added to, so the helper starts empty rather than
  // on the whole list.
  const auto result = RunFractionHelper(list ? std::string() : current);
  // No result, as when the helper is closed without a value, leaves the cell as it was.
  if (result)
    item->setText(Q(WithSize(key, current, *result)));
}

void TStockWindow::KerfClick() {
  if (!FractionsHelperOn || !FractionsHelperOn() || !RunFractionHelper)
    return;
  // The helper starts on the typed kerf, and its result replaces the kerf whole.
  if (const auto result = RunFractionHelper(KerfEdit->text().toStdString()))
    KerfEdit->setText(Q(*result));
}

bool TStockWindow::eventFilter(QObject *watched, QEvent *event) {
  // A mouse release on the kerf field opens the helper. The event still goes on to QDialog, so the
  // field gets the click as well.
  if (watched == KerfEdit && event->type() == QEvent::MouseButtonRelease)
    KerfClick();
  return QDialog::eventFilter(watched, event);
}

namespace {

// A column's caption and tooltip, found by Key, the same name MaterialKeys uses.
struct TColumnText {
  const char *Key;
  const char *Caption;
  const char *ToolTip;
};

// Sizes are in the door list's units, inches as the defaults have them.
const TColumnText ColumnTexts[] = {
    {"Name", "Name", "The material's name, as the styles below pick it."},
    {"Kind", "Kind", "Lumber for frame parts, Sheet for panels."},
    {"Thickness", "Thickness (in)", "How thick the stock is."},
    {"Lumber", "Lumber bought as",
     "Strips: bought at the frame part's width. Boards: bought wide and ripped to width."},
    {"BoardWidth", "Board width (in)", "Boards only: the width of the boards bought."},
    {"RipTrim", "Rip trim (in)", "Boards only: cut off each long edge before ripping."},
    {"BoardLengths", "Board lengths (in)", "The lengths the boards come in, separated by \",\"."},
    {"BoardEndTrim", "End trim (in)", "Cut off each end of a board before the parts."},
    {"Price", "Price ($)", "What one board or one board foot costs, as \"Price per\" says."},
    {"PriceUnit", "Price per", "Board or BoardFoot."},
    {"SheetSizes", "Sheet sizes (in, W x L)",
     "The sizes the sheets come in, width x length, separated by \";\"."},
    {"SheetPrices", "Sheet prices ($)", "What one sheet of each size costs, in the same order."},
    {"SheetEdgeTrim", "Edge trim (in)", "Cut off every edge of a sheet before the parts."},
    {"SheetGrain", "Grain", "Length: panels keep the grain along the sheet. None: turned freely."},
    {"SheetCuts", "Sheet cuts",
     "Free: any guillotine plan. Strips: ripped, crosscut, trimmed. Empty: as \"Stock.txt\" says."},
    {"KeepBoardEnds", "Keep board ends (in)",
     "Board ends at least this long go on the Leftovers rack when a job is cut. Empty: none "
     "are kept."},
    {"KeepSheetOffcuts", "Keep offcuts (in, W x L)",
     "Offcuts at least this large, either way round, go on the Leftovers rack when a job is "
     "cut. Empty: none are kept."},
};

// A linear search that returns nullptr for a key with no entry; callers then fall back on the key
// itself.
const TColumnText *ColumnTextOf(const std::string &key) {
  for (const TColumnText &text : ColumnTexts)
    if (key == text.Key)
      return &text;
  return nullptr;
}

// The columns used by only one kind. A key in neither list, such as Name, Kind or Thickness, is
// used by both kinds.
const std::vector<std::string> LumberKeys{"Lumber",       "BoardWidth",   "RipTrim",
                                          "BoardLengths", "BoardEndTrim", "Price",
                                          "PriceUnit",    "KeepBoardEnds"};
const std::vector<std::string> SheetKeys{"SheetSizes", "SheetPrices", "SheetEdgeTrim",
                                         "SheetGrain", "SheetCuts",   "KeepSheetOffcuts"};

bool Contains(const std::vector<std::string> &keys, const std::string &key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Money reads with its cents: "9.5" as "9.50", "52; 88" as "52.00; 88.00".
std::string MoneyTexts(const std::string &text) {
  // Any item that does not parse returns the whole text unchanged, so the reader reports it as
  // typed. Blank text, including an empty string, also comes back as it was.
  std::string out;
  size_t start = 0;
  // The <= runs one more time after a trailing ';', so "52;" yields an empty last item and comes
  // back unchanged.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos)
      end = text.size();
    const std::string item = TrimBlanks(text.substr(start, end - start));
    start = end + 1;
    if (item.empty() && text.find_first_not_of(' ') == std::string::npos)
      return text;
    const auto value = TryParseDouble(item);
    if (!value)
      return text;
    out += (out.empty() ? "" : "; ") + RoundGeneral(*value, 2);
  }
  return out;
}

// A kerf as the file writes it.
std::string KerfText(double kerf) {
  // Writes a list holding only the kerf and keeps what follows "Kerf=" up to the line end, so the
  // field shows the kerf exactly as the file writes it.
  TMaterials one;
  one.Kerf = kerf;
  const std::string text = MaterialsText(one);
  const size_t eq = text.find("Kerf=");
  const size_t end = text.find_first_of("\r\n", eq);
  return TrimBlanks(text.substr(eq + 5, end - eq - 5));
}

// The same colour as the kerf field's #ffcdcd style, so bad table cells and a bad kerf look alike.
const QColor BadCellColor(255, 205, 205);
const QColor UnusedCellColor(232, 232, 232);

} // namespace

std::string TStockWindow::MaterialCaption(const std::string &key) {
  const TColumnText *text = ColumnTextOf(key);
  // A key without column text is shown as the key itself.
  return text ? text->Caption : key;
}

std::string TStockWindow::MaterialToolTip(const std::string &key) {
  const TColumnText *text = ColumnTextOf(key);
  // The tooltip ends with the key as it is written in the file, so the user can find the line
  // there.
  return (text ? std::string(text->ToolTip) + "\n" : std::string()) +
         "In \"Materials.txt\": " + key + "=";
}

// Any kind but Sheet, compared in ASCII without case, counts as lumber, so an empty or misspelled
// kind locks the sheet columns.
bool TStockWindow::KindUses(const std::string &kind, const std::string &key) {
  if (SameTextAscii(kind, "Sheet"))
    return !Contains(LumberKeys, key);
  return !Contains(SheetKeys, key);
}

const std::vector<std::string> &TStockWindow::MaterialKeys() {
  // The order of these keys is the column order of the materials table. Name must stay first,
  // because the name is read from column 0 throughout.
  static const std::vector<std::string> keys{"Name",
                                             "Kind",
                                             "Thickness",
                                             "Lumber",
                                             "BoardWidth",
                                             "RipTrim",
                                             "BoardLengths",
                                             "BoardEndTrim",
                                             "Price",
                                             "PriceUnit",
                                             "SheetSizes",
                                             "SheetPrices",
                                             "SheetEdgeTrim",
                                             "SheetGrain",
                                             "SheetCuts",
                                             "KeepBoardEnds",
                                             "KeepSheetOffcuts"};
  return keys;
}

TStockWindow::TStockWindow(TDialogs &dialogs, const std::string &fileName,
                           const std::vector<std::string> &styles, QWidget *parent)
    : QDialog(parent), FDialogs(dialogs), FFileName(fileName) {
  setWindowTitle("Stock and Materials");
  std::string shown = fileName;
  std::error_code error;
  // Shows the absolute path when it can be made, otherwise the name as given.
  if (const auto absolute = std::filesystem::absolute(fileName, error); !error)
    shown = absolute.lexically_normal().string();
  FileLabel = new QLabel(Q("File: " + shown), this);
  FileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  KerfEdit = new QLineEdit(this);
  KerfEdit->setToolTip("The saw's kerf for every material; empty: the kerf of \"Stock.txt\".");
  KerfEdit->setMaximumWidth(120);
  KerfInForceLabel = new QLabel(this);
  KerfInForceLabel->setObjectName("KerfInForceLabel");
  {
    // The kerf the plans use when none is typed here.
    std::vector<std::string> ignored;
    // Stock.txt is looked for beside the materials file. If it fails to load, there is no
    // placeholder and no kerf in force from it, and its messages are ignored.
    const std::string stockFile =
        StockFileName(std::filesystem::path(fileName).parent_path().string());
    try {
      FStockKerf = LoadStockFile(stockFile, ignored).Kerf;
    } catch (const std::exception &) {
      FStockKerf.reset();
    }
    if (FStockKerf)
      KerfEdit->setPlaceholderText(Q(KerfText(*FStockKerf)));
  }

  const std::vector<std::string> &keys = MaterialKeys();
  MaterialsTable = new QTableWidget(0, static_cast<int>(keys.size()), this);
  for (int c = 0; c < static_cast<int>(keys.size()); ++c) {
    auto *title = new QTableWidgetItem(Q(MaterialCaption(keys[static_cast<size_t>(c)])));
    title->setToolTip(Q(MaterialToolTip(keys[static_cast<size_t>(c)])));
    MaterialsTable->setHorizontalHeaderItem(c, title);
  }
  MaterialsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  AddBtn = new QPushButton("Add Material", this);
  RemoveBtn = new QPushButton("Remove Material", this);

  // The column indexes 1 and 2 here are the ones PickList and ReadMaterials use for Frame and
  // Panel.
  StylesTable = new QTableWidget(0, 3, this);
  StylesTable->setHorizontalHeaderLabels({"Style", "Frame", "Panel"});
  StylesTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

  ProblemLabel = new QLabel(this);
  ProblemLabel->setStyleSheet("color: #b00000");
  ProblemLabel->setWordWrap(true);
  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

  // The materials on one page, the rack of leftovers on another; the problems of both and
  // OK below them.
  Pages = new QTabWidget(this);
  MaterialsPage = new QWidget(Pages);
  MaterialsPage->setObjectName("MaterialsPage");
  LeftoversPage = new TLeftoversPage(
      LeftoversFileName(std::filesystem::path(fileName).parent_path().string()), Pages);
  LeftoversPage->setObjectName("LeftoversPage");
  Pages->addTab(MaterialsPage, "Materials");
  Pages->addTab(LeftoversPage, "Leftovers");
  auto *outer = new QVBoxLayout(this);
  outer->addWidget(Pages, 1);
  outer->addWidget(ProblemLabel);
  outer->addWidget(Buttons);
  auto *layout = new QVBoxLayout(MaterialsPage);
  layout->addWidget(FileLabel);
  auto *kerfRow = new QHBoxLayout;
  auto *kerfCaption = new QLabel("Kerf (in):", this);
  kerfCaption->setBuddy(KerfEdit);
  kerfRow->addWidget(kerfCaption);
  kerfRow->addWidget(KerfEdit);
  kerfRow->addWidget(KerfInForceLabel, 1);
  layout->addLayout(kerfRow);
  layout->addWidget(new QLabel("Materials (empty values take their defaults):", this));
  layout->addWidget(MaterialsTable, 2);
  auto *row = new QHBoxLayout;
  row->addWidget(AddBtn);
  row->addWidget(RemoveBtn);
  row->addStretch(1);
  layout->addLayout(row);
  layout->addWidget(
      new QLabel("Which style uses what (\"default\": the stock of \"Stock.txt\"):", this));
  layout->addWidget(StylesTable, 1);
  // No wider than the main window at its first size; the tables scroll.
  resize(parent ? std::min(1100, std::max(600, parent->width() - 20)) : 730,
         parent ? std::min(620, std::max(480, parent->height())) : 560);

  // The file as it is; what it cannot use is said, and its defaults shown.
  std::vector<std::string> messages;
  TMaterials materials;
  try {
    // If loading throws, materials stays a default list and the exception's text joins the
    // messages.
    materials = LoadMaterialsFile(fileName, messages);
  } catch (const std::exception &failure) {
    messages.push_back(failure.what());
  }
  // A frame of sheet goods or a panel of lumber is not offered, so not taken from a file.
  for (const std::string &refused : DropWrongKindStyleMaterials(materials))
    messages.push_back(refused);
  if (materials.Kerf)
    KerfEdit->setText(Q(KerfText(*materials.Kerf)));
  for (const TMaterial &material : materials.Materials)
    AddMaterialRow(material);
  // Each style passed in gets a row with a read-only name cell. Its frame and panel come from the
  // file, and an empty value shows as "default".
  for (const std::string &style : styles) {
    const int r = StylesTable->rowCount();
    StylesTable->insertRow(r);
    auto *name = new QTableWidgetItem(Q(style));
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    StylesTable->setItem(r, 0, name);
    for (const auto &[col, material] : {std::pair{1, FrameMaterialOf(materials, style)},
                                        std::pair{2, PanelMaterialOf(materials, style)}})
      StylesTable->setItem(
          r, col, new QTableWidgetItem(Q(material.empty() ? DefaultMaterialText : material)));
  }
  // Entries for styles not listed here are kept aside, and ReadMaterials adds them back unchanged,
  // so saving keeps them.
  for (const TStyleMaterials &entry : materials.Styles)
    if (std::find(styles.begin(), styles.end(), entry.Style) == styles.end())
      FOtherStyles.push_back(entry);

  connect(AddBtn, &QPushButton::clicked, this, [this] {
    TMaterial material;
    // The name is the row count plus one, which can match an existing name after a removal; Check
    // then reports the duplicate.
    material.Name = "Material " + std::to_string(MaterialsTable->rowCount() + 1);
    AddMaterialRow(material);
    Check();
  });
  connect(RemoveBtn, &QPushButton::clicked, this, [this] {
    // Nothing is removed when no row is current, but the problems are checked again anyway.
    const int r = MaterialsTable->currentRow();
    if (r >= 0)
      MaterialsTable->removeRow(r);
    Check();
  });
  MaterialsTable->setItemDelegate(new TPickListDelegate(
      MaterialsTable, [this](int row, int col) { return PickList(MaterialsTable, row, col); }));
  StylesTable->setItemDelegate(new TPickListDelegate(
      StylesTable, [this](int row, int col) { return PickList(StylesTable, row, col); }));
  // A click on a pick list cell opens its list; on a size, the helper.
  connect(MaterialsTable, &QTableWidget::cellClicked, this, [this](int row, int col) {
    // A cell with a pick list opens its editor on a single click; any other materials cell is
    // offered to the fraction helper.
    if (PickList(MaterialsTable, row, col))
      MaterialsTable->editItem(MaterialsTable->item(row, col));
    else
      MaterialCellClick(row, col);
  });
  connect(StylesTable, &QTableWidget::cellClicked, this, [this](int row, int col) {
    if (PickList(StylesTable, row, col))
      StylesTable->editItem(StylesTable->item(row, col));
  });
  KerfEdit->installEventFilter(this);
  connect(MaterialsTable, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
    // A Kind change re-locks the row's columns before Check, so Check reads the cleared cells.
    // ApplyKind blocks signals, so its own edits do not come back here.
    if (item->column() == MaterialColumn("Kind"))
      ApplyKind(item->row());
    Check();
  });
  connect(StylesTable, &QTableWidget::itemChanged, this, [this] { Check(); });
  connect(KerfEdit, &QLineEdit::textChanged, this, [this] { Check(); });
  // The leftovers page reads the materials live from the table: each row's name and whether it is
  // sheet goods, unnamed rows included.
  LeftoversPage->Materials = [this] {
    std::vector<TLeftoversPage::TMaterialChoice> choices;
    for (int r = 0; r < MaterialsTable->rowCount(); ++r)
      choices.push_back({Text(MaterialsTable, r, 0),
                         SameTextAscii(Text(MaterialsTable, r, MaterialColumn("Kind")), "Sheet")});
    return choices;
  };
  // Both callbacks are looked up at call time, so helpers set on this window after construction
  // still reach the page.
  LeftoversPage->FractionsHelperOn = [this] { return FractionsHelperOn && FractionsHelperOn(); };
  LeftoversPage->RunFractionHelper = [this](const std::string &current) {
    return RunFractionHelper ? RunFractionHelper(current) : std::nullopt;
  };
  connect(LeftoversPage, &TLeftoversPage::Edited, this, [this] { Check(); });
  connect(Buttons, &QDialogButtonBox::accepted, this, [this] { OkClick(); });
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Check runs before the opening messages are set, so those messages replace its first problem in
  // the label until the next edit.
  Check();
  std::string text;
  if (!messages.empty()) {
    for (const std::string &message : messages)
      text += (text.empty() ? "" : "\n") + message;
    text += "\nThe defaults are shown; OK writes them.";
  }
  if (!LeftoversPage->OpeningMessages().empty()) {
    for (const std::string &message : LeftoversPage->OpeningMessages())
      text += (text.empty() ? "" : "\n") + message;
    // Written only when the leftovers are changed, so the lines stay in the file until then.
    if (!LeftoversPage->Locked())
      text += "\nThe leftovers of those lines are not shown; a change of the rack writes it "
              "without them.";
  }
  if (!text.empty())
    ProblemLabel->setText(Q(text));
}

void TStockWindow::AddMaterialRow(const TMaterial &material) {
  // Cells take their values as the file writes them, and a key the written text lacks gives an
  // empty cell.
  const std::map<std::string, std::string> values = KeyValues(material);
  const int r = MaterialsTable->rowCount();
  {
    // Signals are blocked while the row fills, so itemChanged does not check a half-built row.
    const QSignalBlocker blocker(MaterialsTable);
    MaterialsTable->insertRow(r);
    const std::vector<std::string> &keys = MaterialKeys();
    for (size_t c = 0; c < keys.size(); ++c) {
      const auto found = values.find(keys[c]);
      std::string text = found == values.end() ? std::string() : found->second;
      if (keys[c] == "Price" || keys[c] == "SheetPrices")
        text = MoneyTexts(text);
      MaterialsTable->setItem(r, static_cast<int>(c), new QTableWidgetItem(Q(text)));
    }
  }
  // Locks the columns the row's kind does not use, as for any Kind change.
  ApplyKind(r);
}

void TStockWindow::ApplyKind(int row) {
  // Clears and locks the cells the kind does not use, and shows them grey. A locked cell that the
  // kind now uses is unlocked and given that kind's default, except the prices, which stay empty.
  // Cells that were already editable keep their text.
  const QSignalBlocker blocker(MaterialsTable);
  const std::string kind = Text(MaterialsTable, row, MaterialColumn("Kind"));
  TMaterial defaults;
  defaults.Kind = SameTextAscii(kind, "Sheet") ? TMaterialKind::Sheet : TMaterialKind::Lumber;
  const std::map<std::string, std::string> values = KeyValues(defaults);
  const std::vector<std::string> &keys = MaterialKeys();
  for (size_t c = 0; c < keys.size(); ++c) {
    QTableWidgetItem *item = MaterialsTable->item(row, static_cast<int>(c));
    if (!item)
      continue;
    if (KindUses(kind, keys[c])) {
      if (!(item->flags() & Qt::ItemIsEditable)) {
        // Unlocked again: the kind's default, as a new material shows it.
        const auto found = values.find(keys[c]);
        if (found != values.end() && keys[c] != "Price" && keys[c] != "SheetPrices")
          item->setText(Q(found->second));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        // Clearing the background data removes both the grey of a locked cell and the red of a bad
        // one.
        item->setData(Qt::BackgroundRole, QVariant());
        item->setToolTip(QString());
      }
    } else {
      item->setText(QString());
      item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      item->setBackground(UnusedCellColor);
      item->setToolTip(Q("Not used by " + (kind.empty() ? std::string("this kind") : kind) + "."));
    }
  }
}

// Collects the problems only; the cells they point to are discarded.
TMaterials TStockWindow::Materials(std::vector<std::string> &problems) const {
  std::vector<TBadCell> cells;
  return ReadMaterials(problems, cells);
}

TMaterials TStockWindow::ReadMaterials(std::vector<std::string> &problems,
                                       std::vector<TBadCell> &cells) const {
  TMaterials materials;
  const std::string kerf = TrimBlanks(KerfEdit->text().toStdString());
  if (!kerf.empty()) {
    std::vector<std::string> messages;
    // The kerf is parsed by the file reader from a single "Kerf=" line, so it follows the file's
    // own rules and messages.
    materials.Kerf = ParseMaterialsText("Kerf=" + kerf, FFileName, messages).Kerf;
    for (const std::string &message : messages) {
      problems.push_back("Kerf: " + Reason(message));
      cells.push_back({nullptr, -1, -1});
    }
  }
  const std::vector<std::string> &keys = MaterialKeys();
  for (int r = 0; r < MaterialsTable->rowCount(); ++r) {
    // The row as a section of the file: an empty value keeps its default.
    std::string text = "[Material]\r\n";
    // Only non-empty cells are written, so the reader supplies the defaults. Name is written even
    // when it is empty.
    for (size_t c = 0; c < keys.size(); ++c) {
      const std::string value = Text(MaterialsTable, r, static_cast<int>(c));
      if (!value.empty() || keys[c] == "Name")
        text += keys[c] + "=" + value + "\r\n";
    }
    std::vector<std::string> messages;
    const TMaterials one = ParseMaterialsText(text, FFileName, messages);
    const std::string name = Text(MaterialsTable, r, 0);
    // For example, the second row gives "Material 2" followed by its quoted name, or no name when
    // the cell is empty.
    const std::string where =
        "Material " + std::to_string(r + 1) + (name.empty() ? "" : " " + Quoted(name)) + ": ";
    // The column a message is about: the key it quotes, the name when it quotes none.
    auto columnOf = [&](const std::string &message) {
      // The first key in column order whose quoted form the message contains wins.
      for (size_t c = 0; c < keys.size(); ++c)
        if (message.find("of " + Quoted(keys[c])) != std::string::npos ||
            message.find(Quoted(keys[c]) + " gives") != std::string::npos)
          return static_cast<int>(c);
      return 0;
    };
    const bool badSizes = std::any_of(messages.begin(), messages.end(), [&](const std::string &m) {
      return columnOf(m) == MaterialColumn("SheetSizes");
    });
    for (const std::string &message : messages) {
      // Sizes that cannot be read are the one mistake: their prices are not counted
      // against the default size left in their place.
      if (badSizes &&
          (message.find(Quoted("SheetPrices") + " gives") != std::string::npos ||
           message.find(Quoted("SheetPrices") + " are the prices") != std::string::npos))
        continue;
      problems.push_back(where + Reason(message));
      cells.push_back({MaterialsTable, r, columnOf(message)});
    }
    // A row the reader gave no material for adds nothing; its messages are already counted.
    if (one.Materials.empty())
      continue;
    // With a repeated name the first row is kept, and each later row is marked on its name.
    if (materials.Find(one.Materials[0].Name)) {
      problems.push_back(where + "the name is given twice.");
      cells.push_back({MaterialsTable, r, 0});
    } else if (one.Materials[0].Name == DefaultMaterialText) {
      problems.push_back(where + "the name \"" + DefaultMaterialText +
                         "\" stands for the stock of \"Stock.txt\".");
      cells.push_back({MaterialsTable, r, 0});
    } else {
      materials.Materials.push_back(one.Materials[0]);
    }
  }
  for (int r = 0; r < StylesTable->rowCount(); ++r) {
    TStyleMaterials entry{Text(StylesTable, r, 0), Text(StylesTable, r, 1),
                          Text(StylesTable, r, 2)};
    // "default" and empty both mean the stock of Stock.txt and are saved as no material.
    for (std::string *name : {&entry.Frame, &entry.Panel})
      if (IsDefaultMaterial(*name))
        name->clear();
    for (const std::string *name : {&entry.Frame, &entry.Panel})
      if (!name->empty() && !materials.Find(*name)) {
        problems.push_back("Style " + Quoted(entry.Style) + ": no material is named " +
                           Quoted(*name) + ".");
        cells.push_back({StylesTable, r, name == &entry.Frame ? 1 : 2});
      }
    // A style that uses the default for both frame and panel is left out of the file.
    if (!entry.Frame.empty() || !entry.Panel.empty())
      materials.Styles.push_back(std::move(entry));
  }
  // The styles kept aside at opening go back in unchanged and are not checked against the
  // materials.
  materials.Styles.insert(materials.Styles.end(), FOtherStyles.begin(), FOtherStyles.end());
  return materials;
}

void TStockWindow::LeftoverProblems(std::vector<std::string> &problems,
                                    std::vector<TBadCell> &cells) const {
  std::vector<TLeftoversPage::TProblem> found;
  // The page reports its own problems with a row and column in its table, and they are marked as
  // if they were cells of this window.
  LeftoversPage->Rack(found);
  for (const TLeftoversPage::TProblem &problem : found) {
    problems.push_back(problem.Text);
    cells.push_back({LeftoversPage->Table, problem.Row, problem.Col});
  }
}

void TStockWindow::Check() {
  std::vector<std::string> problems;
  std::vector<TBadCell> cells;
  ReadMaterials(problems, cells);
  LeftoverProblems(problems, cells);
  // The label shows only the first problem, while each marked cell's tooltip holds its own. The
  // materials read here are discarded.
  ProblemLabel->setText(problems.empty() ? QString() : Q(problems.front()));
  MarkBadCells(cells, problems);
  // The kerf in force, as the plans will use it.
  std::string inForce;
  const std::string typed = TrimBlanks(KerfEdit->text().toStdString());
  // A typed kerf is shown as typed, even when it does not parse. When nothing is typed and
  // Stock.txt gave no kerf, the label is empty.
  if (!typed.empty())
    inForce = "Kerf in force: " + typed + " (typed here, for every material)";
  else if (FStockKerf)
    inForce = "Kerf in force: " + KerfText(*FStockKerf) + " (from \"Stock.txt\")";
  KerfInForceLabel->setText(Q(inForce));
}

void TStockWindow::MarkBadCells(const std::vector<TBadCell> &cells,
                                const std::vector<std::string> &problems) {
  // Cells marked before and put right since lose their mark.
  for (const TBadCell &cell : FBadCells) {
    // A kerf problem is restored by resetting the field's style and its usual tooltip.
    if (!cell.Table) {
      KerfEdit->setStyleSheet(QString());
      KerfEdit->setToolTip("The saw's kerf for every material; empty: the kerf of \"Stock.txt\".");
      continue;
    }
    // TBadCell holds a const table pointer, and the mark has to change the item.
    auto *table = const_cast<QTableWidget *>(cell.Table);
    // After a removal, a stored row index may now name another row. Its mark is cleared, and it is
    // marked again below if it is still bad.
    if (QTableWidgetItem *item = table->item(cell.Row, cell.Col)) {
      const QSignalBlocker blocker(table);
      // Locked cells keep their grey, because only editable cells are cleared.
      if (item->flags() & Qt::ItemIsEditable) {
        item->setData(Qt::BackgroundRole, QVariant());
        item->setToolTip(QString());
      }
    }
  }
  FBadCells.clear();
  // Cells are paired with problems up to the shorter list.
  for (size_t i = 0; i < cells.size() && i < problems.size(); ++i) {
    const TBadCell &cell = cells[i];
    FBadCells.push_back(cell);
    if (!cell.Table) {
      KerfEdit->setStyleSheet("QLineEdit { background: #ffcdcd; }");
      KerfEdit->setToolTip(Q(problems[i]));
      continue;
    }
    auto *table = const_cast<QTableWidget *>(cell.Table);
    if (QTableWidgetItem *item = table->item(cell.Row, cell.Col)) {
      // Blocking signals keeps the colour change from firing itemChanged and running Check again.
      const QSignalBlocker blocker(table);
      item->setBackground(BadCellColor);
      item->setToolTip(Q(problems[i]));
    }
  }
}

void TStockWindow::OkClick() {
  std::vector<std::string> problems;
  // Everything is read again rather than relying on the last Check, and all the problems are
  // listed together, not only the first.
  const TMaterials materials = Materials(problems);
  std::vector<TBadCell> cells;
  LeftoverProblems(problems, cells);
  if (!problems.empty()) {
    std::string text;
    for (const std::string &problem : problems)
      text += (text.empty() ? "" : "\n") + problem;
    FDialogs.ShowMessage("These values cannot be used:\n" + text);
    return;
  }
  try {
    // The rack first: it is written only when changed, and a rack once written is not
    // written again when the materials fail and OK is pressed anew.
    LeftoversPage->Save();
    SaveMaterialsFile(FFileName, materials);
  } catch (const std::exception &failure) {
    // The old file is still there: the window stays, with what was typed.
    FDialogs.ShowError("Stock and Materials", failure.what());
    return;
  }
  // The dialog closes only after both files are saved.
  accept();
}
