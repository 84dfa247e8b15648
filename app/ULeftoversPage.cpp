/*
 * Shows the leftover rack file as an editable table and turns the table back into a rack, checking
 * every row before anything is written. The constructor reads the file once into FOpened, adds one
 * row per leftover, and locks the page if reading threw. Changes come through cell editing with
 * pick lists, the add and remove buttons and the fraction helper on the size cell, each signalled
 * by Edited. Rack rebuilds the leftovers from the cells with the file's own parser and collects a
 * TProblem per faulty cell; Changed and Save both rest on it, and Save writes only when there are
 * no problems.
 */
#include "app/ULeftoversPage.h"

#include "app/UPickListDelegate.h"
#include "platform/UNumbers.h"
#include "platform/UText.h"
#include "shop/UMaterials.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <set>

// Shown in the Material cell for a leftover with no material; Rack turns it back into an empty
// material before parsing.
const char *const TLeftoversPage::DefaultStockText = "(default stock)";

namespace {

QString Q(const std::string &text) { return QString::fromStdString(text); }

// The Kind column's pick list, in this order; AddRow writes the same two texts.
const char *const KindTexts[] = {"Sheet", "Board"};

// A line of the file whose every field can be used: each cell is checked in its place.
const std::vector<std::string> GoodFields{"L1", "Sheet", "", "1 x 1", "1", "", ""};

// Fields joined by tabs with none at the ends: {"L1", "Sheet"} gives "L1\tSheet".
std::string Join(const std::vector<std::string> &fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i)
    line += (i == 0 ? "" : "\t") + fields[i];
  return line;
}

// The reader's reason without the file and line, which the page says itself, and without
// "the line is skipped": here nothing is saved until it is put right.
std::string Reason(const std::string &message) {
  const size_t line = message.find(", line ");
  const size_t colon = line == std::string::npos ? line : message.find(": ", line);
  std::string reason = colon == std::string::npos ? message : message.substr(colon + 2);
  if (const size_t at = reason.find("; the line is skipped."); at != std::string::npos)
    reason.erase(at);
  return reason + ".";
}

std::string SizeCellText(const TLeftover &leftover) {
  return StockSizeText(leftover.Width) + " x " + StockSizeText(leftover.Length);
}

} // namespace

TLeftoversPage::TLeftoversPage(const std::string &fileName, QWidget *parent)
    : QWidget(parent), FFileName(fileName) {
  Table = new QTableWidget(0, ColCount, this);
  Table->setObjectName("LeftoversTable");
  Table->setHorizontalHeaderLabels(
      {"Name", "Kind", "Material", "Size (in, W x L)", "Count", "From", "Date"});
  const char *tips[] = {
      "The leftover's name, as the plans and labels call it.",
      "Sheet: a part-sheet for panels. Board: the end of a board for frame parts.",
      "What it is cut from; \"(default stock)\": the stock of \"Stock.txt\".",
      "Width x length; a board's width and length.",
      "How many of this size are on the rack.",
      "The job it was left from; empty when put on the rack by hand.",
      "When it went on the rack."};
  for (int c = 0; c < ColCount; ++c)
    Table->horizontalHeaderItem(c)->setToolTip(tips[c]);
  // Where a leftover came from is the long text: it takes what the window gains.
  Table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  Table->horizontalHeader()->setSectionResizeMode(FromCol, QHeaderView::Stretch);
  Table->setItemDelegate(
      new TPickListDelegate(Table, [this](int row, int col) { return PickList(row, col); }));
  AddBtn = new QPushButton("Add Leftover", this);
  RemoveBtn = new QPushButton("Remove Leftover", this);

  // The label shows the absolute, normalised path; if it cannot be made absolute, the name as
  // given is shown.
  std::string shown = fileName;
  std::error_code error;
  if (const auto absolute = std::filesystem::absolute(fileName, error); !error)
    shown = absolute.lexically_normal().string();
  auto *fileLabel = new QLabel(Q("File: " + shown), this);
  fileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(fileLabel);
  layout->addWidget(new QLabel(
      "The offcuts on the rack, planned first on every job (\"Cut this job...\" on the Shop "
      "Lists takes what a plan used and adds what it leaves):",
      this));
  // Item 1 is the description label added just above, the only one set to wrap.
  layout->itemAt(1)->widget()->setProperty("wordWrap", true);
  layout->addWidget(Table, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(AddBtn);
  buttons->addWidget(RemoveBtn);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  try {
    // Loading may add messages without throwing; these and a throw's text both end up in
    // FOpeningMessages.
    FOpened = LoadLeftoversFile(fileName, FOpeningMessages);
  } catch (const std::exception &failure) {
    // Whatever the page wrote would replace a rack it never saw.
    FUnreadable = true;
    FOpeningMessages.push_back(std::string(failure.what()) +
                               " The leftovers cannot be changed until it can be read.");
  }
  {
    // Filling the table must not raise Edited: the rows are the file as read, not a change.
    const QSignalBlocker blocker(Table);
    for (const TLeftover &leftover : FOpened.Leftovers)
      AddRow(leftover);
  }
  // Beyond these, AddLeftover, RemoveLeftover, CellClick and Save also check FUnreadable
  // themselves.
  if (FUnreadable) {
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AddBtn->setEnabled(false);
    RemoveBtn->setEnabled(false);
  }

  connect(AddBtn, &QPushButton::clicked, this, [this] { AddLeftover(); });
  connect(RemoveBtn, &QPushButton::clicked, this, [this] { RemoveLeftover(); });
  connect(Table, &QTableWidget::cellClicked, this,
          [this](int row, int col) { CellClick(row, col); });
  // Every cell change raises Edited, including the size CellClick writes from the helper.
  connect(Table, &QTableWidget::itemChanged, this, [this] { emit Edited(); });
}

void TLeftoversPage::AddRow(const TLeftover &leftover) {
  const int r = Table->rowCount();
  Table->insertRow(r);
  // The texts follow the column order; an empty material shows DefaultStockText and the count is
  // written as a whole number.
  const std::string texts[ColCount] = {leftover.Name,
                                       leftover.Kind == TLeftoverKind::Sheet ? "Sheet" : "Board",
                                       leftover.Material.empty() ? DefaultStockText
                                                                 : leftover.Material,
                                       SizeCellText(leftover),
                                       IntToStr(leftover.Count),
                                       leftover.From,
                                       leftover.Date};
  for (int c = 0; c < ColCount; ++c)
    Table->setItem(r, c, new QTableWidgetItem(Q(texts[c])));
}

std::optional<std::vector<std::string>> TLeftoversPage::PickList(int row, int col) const {
  // The Kind column always offers both kinds; columns other than Kind and Material get no list and
  // stay free text.
  if (col == KindCol)
    return std::vector<std::string>(std::begin(KindTexts), std::end(KindTexts));
  if (col != MaterialCol || row < 0 || row >= Table->rowCount())
    return std::nullopt;
  // The default stock, then the materials of the leftover's kind.
  const QTableWidgetItem *kind = Table->item(row, KindCol);
  // A row with no Kind item, or any text but "Board", is treated as a sheet.
  const bool sheet = !kind || kind->text() != "Board";
  std::vector<std::string> items{DefaultStockText};
  // Without a Materials source the list holds only the default stock; empty names and repeats are
  // left out.
  if (Materials)
    for (const TMaterialChoice &material : Materials())
      if (!material.Name.empty() && material.Sheet == sheet &&
          std::find(items.begin(), items.end(), material.Name) == items.end())
        items.push_back(material.Name);
  return items;
}

void TLeftoversPage::AddLeftover() {
  if (FUnreadable)
    return;
  // Only the trimmed names are filled in, since they are all NextLeftoverName is given here; rows
  // without a name item are skipped.
  std::vector<TLeftover> names;
  for (int r = 0; r < Table->rowCount(); ++r)
    if (const QTableWidgetItem *item = Table->item(r, NameCol)) {
      names.emplace_back();
      names.back().Name = TrimBlanks(item->text().toStdString());
    }
  TLeftover leftover;
  leftover.Name = NextLeftoverName(names);
  // Today's date in ISO year-month-day form.
  leftover.Date = QDate::currentDate().toString(Qt::ISODate).toStdString();
  {
    // The signals are blocked while the row is filled, so one Edited is raised at the end rather
    // than one per cell.
    const QSignalBlocker blocker(Table);
    AddRow(leftover);
    // The size is the person's to give: none is made up.
    Table->item(Table->rowCount() - 1, SizeCol)->setText(QString());
  }
  // The cursor is put on the empty size cell, the one field the person must fill in.
  Table->setCurrentCell(Table->rowCount() - 1, SizeCol);
  emit Edited();
}

void TLeftoversPage::RemoveLeftover() {
  const int r = Table->currentRow();
  // With no current row (-1) nothing is removed and no Edited is raised.
  if (FUnreadable || r < 0)
    return;
  Table->removeRow(r);
  emit Edited();
}

void TLeftoversPage::CellClick(int row, int col) {
  QTableWidgetItem *item = Table->item(row, col);
  if (!item || FUnreadable)
    return;
  // A column with a pick list opens its editor on a single click.
  if (PickList(row, col)) {
    Table->editItem(item);
    return;
  }
  // The helper needs both callbacks set and the "on" switch true; otherwise the click does
  // nothing.
  if (col != SizeCol || !FractionsHelperOn || !FractionsHelperOn() || !RunFractionHelper)
    return;
  // One measurement at a time: a width gains its length; a whole size starts again.
  const auto result = RunFractionHelper(std::string());
  if (!result)
    return;
  const std::string current = TrimBlanks(item->text().toStdString());
  // Example: a cell "12" and a result R become "12 x R"; an empty cell, or one already holding an
  // "x", is replaced by R alone.
  item->setText(Q(current.empty() || current.find_first_of("xX") != std::string::npos
                      ? *result
                      : current + " x " + *result));
}

TLeftoverRack TLeftoversPage::Rack(std::vector<TProblem> &problems) const {
  TLeftoverRack rack;
  // The cuts are carried over from the file as opened; only the leftovers come from the table.
  rack.Cuts = FOpened.Cuts;
  std::set<std::string> names;
  const std::vector<TMaterialChoice> materials =
      Materials ? Materials() : std::vector<TMaterialChoice>{};
  for (int r = 0; r < Table->rowCount(); ++r) {
    std::vector<std::string> fields;
    for (int c = 0; c < ColCount; ++c) {
      const QTableWidgetItem *item = Table->item(r, c);
      std::string text = item ? TrimBlanks(item->text().toStdString()) : std::string();
      // A tab or line break would split the file's line: it is a control character here.
      std::replace_if(
          text.begin(), text.end(), [](char ch) { return ch == '\t' || ch == '\r' || ch == '\n'; },
          '\x01');
      if (c == MaterialCol && text == DefaultStockText)
        text.clear();
      fields.push_back(std::move(text));
    }
    // The problem's prefix, such as "Leftover 3" followed by the quoted name when there is one.
    const std::string where = "Leftover " + IntToStr(r + 1) +
                              (fields[NameCol].empty() ? "" : " " + Quoted(fields[NameCol])) + ": ";
    // The count before this row tells whether the per-cell checks below found anything.
    const size_t before = problems.size();
    // Each cell by the file's own reader, in a line whose other fields can be used.
    for (int c = 0; c < ColCount; ++c) {
      // Each cell is put alone into GoodFields and parsed, so any message belongs to that cell's
      // column; only the first message is kept.
      std::vector<std::string> line = GoodFields;
      line[static_cast<size_t>(c)] = fields[static_cast<size_t>(c)];
      std::vector<std::string> messages;
      ParseLeftoversText(Join(line), FFileName, messages);
      if (!messages.empty())
        problems.push_back({r, c, where + Reason(messages.front())});
    }
    // A row with any faulty cell is not parsed whole, so it gets no second, overlapping problem.
    if (problems.size() != before)
      continue;
    std::vector<std::string> messages;
    const TLeftoverRack one = ParseLeftoversText(Join(fields), FFileName, messages);
    // The whole row must parse to exactly one leftover with no messages; otherwise the problem is
    // put on the Name column.
    if (one.Leftovers.size() != 1 || !messages.empty()) {
      problems.push_back(
          {r, NameCol,
           where + (messages.empty() ? std::string("cannot be read.") : Reason(messages.front()))});
      continue;
    }
    const TLeftover &leftover = one.Leftovers.front();
    // Names are compared after parsing; the first row with a name is kept and each later one is
    // flagged.
    if (!names.insert(leftover.Name).second) {
      problems.push_back({r, NameCol, where + "the name is given twice."});
      continue;
    }
    // An empty material is the default stock and is not looked up; without a Materials source no
    // material is checked.
    if (!leftover.Material.empty() && Materials) {
      const auto found =
          std::find_if(materials.begin(), materials.end(),
                       [&](const TMaterialChoice &m) { return m.Name == leftover.Material; });
      const bool sheet = leftover.Kind == TLeftoverKind::Sheet;
      if (found == materials.end()) {
        problems.push_back(
            {r, MaterialCol, where + "no material is named " + Quoted(leftover.Material) + "."});
        continue;
      }
      if (found->Sheet != sheet) {
        problems.push_back({r, MaterialCol,
                            where + Quoted(leftover.Material) +
                                (found->Sheet ? " is sheet goods; a board is of lumber."
                                              : " is lumber; a sheet is of sheet goods.")});
        continue;
      }
    }
    // Rows past the limit are flagged instead of dropped without a word.
    if (rack.Leftovers.size() == MaxLeftovers) {
      problems.push_back(
          {r, NameCol, where + "the rack holds at most " + IntToStr(MaxLeftovers) + " leftovers."});
      continue;
    }
    rack.Leftovers.push_back(leftover);
  }
  return rack;
}

bool TLeftoversPage::Changed() const {
  std::vector<TProblem> problems;
  const TLeftoverRack rack = Rack(problems);
  // Any problem counts as a change, so a table that cannot become a rack never seems to match the
  // file; the cuts are not compared.
  return !problems.empty() || rack.Leftovers != FOpened.Leftovers;
}

void TLeftoversPage::Save() {
  // A rack that could not be read is never written over: the page could not change it.
  if (FUnreadable || !Changed())
    return;
  std::vector<TProblem> problems;
  // Rebuilt because Changed keeps neither the rack nor its problems.
  const TLeftoverRack rack = Rack(problems);
  if (!problems.empty())
    return; // the window says them and saves nothing
  SaveLeftoversFile(FFileName, rack);
  // The written rack becomes the one compared against, so Changed is false until the next edit.
  FOpened = rack;
}
