#include "app/UStockWindow.h"

#include "measure/UMeasure.h"
#include "platform/UErrors.h"
#include "platform/UText.h"
#include "store/UNameValueList.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

QString Q(const std::string &text) { return QString::fromStdString(text); }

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
  for (const char *fallback : {" The default is used.", " The material has no price.",
                               " The sheets have no price.", " The kerf of \"Stock.txt\" is used."})
    if (const size_t at = reason.find(fallback); at != std::string::npos)
      reason.erase(at);
  return reason;
}

// The "Key=Value" lines of a material as the file writes them.
std::map<std::string, std::string> KeyValues(const TMaterial &material) {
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

// Cells with fixed choices are edited in a pick list holding them; the others as typed.
class TPickListDelegate : public QStyledItemDelegate {
public:
  TPickListDelegate(const TStockWindow &window, QTableWidget *table)
      : QStyledItemDelegate(table), FWindow(window), FTable(table) {}

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override {
    const auto items = FWindow.PickList(FTable, index.row(), index.column());
    if (!items)
      return QStyledItemDelegate::createEditor(parent, option, index);
    auto *box = new QComboBox(parent);
    box->setObjectName("PickList");
    for (const std::string &item : *items)
      box->addItem(Q(item));
    // A pick is the edit: it goes into the cell at once.
    auto *self = const_cast<TPickListDelegate *>(this);
    connect(box, &QComboBox::activated, self, [self, box] {
      emit self->commitData(box);
      emit self->closeEditor(box);
    });
    return box;
  }
  void setEditorData(QWidget *editor, const QModelIndex &index) const override {
    auto *box = qobject_cast<QComboBox *>(editor);
    if (!box)
      return QStyledItemDelegate::setEditorData(editor, index);
    const QString text = index.data(Qt::EditRole).toString();
    int at = box->findText(text);
    if (at < 0) {
      // A value from the file that is none of the choices stays until one is picked,
      // and is named as a problem meanwhile.
      box->insertItem(0, text);
      at = 0;
    }
    box->setCurrentIndex(at);
  }
  void setModelData(QWidget *editor, QAbstractItemModel *model,
                    const QModelIndex &index) const override {
    if (auto *box = qobject_cast<QComboBox *>(editor))
      model->setData(index, box->currentText(), Qt::EditRole);
    else
      QStyledItemDelegate::setModelData(editor, model, index);
  }

private:
  const TStockWindow &FWindow;
  QTableWidget *FTable;
};

// A size the helper composed, added to the sizes a cell holds: a list of lengths gains
// one more; a list of sheet sizes gains a width, then the length after " x ".
std::string WithSize(const std::string &key, const std::string &current, const std::string &size) {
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
  return size;
}

} // namespace

int TStockWindow::MaterialColumn(const std::string &key) {
  const std::vector<std::string> &keys = MaterialKeys();
  return static_cast<int>(std::find(keys.begin(), keys.end(), key) - keys.begin());
}

bool TStockWindow::SizeColumn(int col) {
  for (const char *key : {"Thickness", "BoardWidth", "RipTrim", "BoardLengths", "BoardEndTrim",
                          "SheetSizes", "SheetEdgeTrim"})
    if (col == MaterialColumn(key))
      return true;
  return false;
}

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
  if (!item || !SizeColumn(col) || !FractionsHelperOn || !FractionsHelperOn() || !RunFractionHelper)
    return;
  const std::string &key = MaterialKeys()[static_cast<size_t>(col)];
  const std::string current = Text(MaterialsTable, row, col);
  const bool list = key == "BoardLengths" || key == "SheetSizes";
  // A list is added to, so the helper starts empty rather than on the whole list.
  const auto result = RunFractionHelper(list ? std::string() : current);
  if (result)
    item->setText(Q(WithSize(key, current, *result)));
}

void TStockWindow::KerfClick() {
  if (!FractionsHelperOn || !FractionsHelperOn() || !RunFractionHelper)
    return;
  if (const auto result = RunFractionHelper(KerfEdit->text().toStdString()))
    KerfEdit->setText(Q(*result));
}

bool TStockWindow::eventFilter(QObject *watched, QEvent *event) {
  if (watched == KerfEdit && event->type() == QEvent::MouseButtonRelease)
    KerfClick();
  return QDialog::eventFilter(watched, event);
}

const std::vector<std::string> &TStockWindow::MaterialKeys() {
  static const std::vector<std::string> keys{
      "Name",       "Kind",         "Thickness",     "Lumber",     "BoardWidth",
      "RipTrim",    "BoardLengths", "BoardEndTrim",  "Price",      "PriceUnit",
      "SheetSizes", "SheetPrices",  "SheetEdgeTrim", "SheetGrain", "SheetCuts"};
  return keys;
}

TStockWindow::TStockWindow(TDialogs &dialogs, const std::string &fileName,
                           const std::vector<std::string> &styles, QWidget *parent)
    : QDialog(parent), FDialogs(dialogs), FFileName(fileName) {
  setWindowTitle("Stock and Materials");
  std::string shown = fileName;
  std::error_code error;
  if (const auto absolute = std::filesystem::absolute(fileName, error); !error)
    shown = absolute.lexically_normal().string();
  FileLabel = new QLabel(Q("File: " + shown), this);
  FileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  KerfEdit = new QLineEdit(this);
  KerfEdit->setPlaceholderText("as in Stock.txt");
  KerfEdit->setToolTip("The saw's kerf for every material; empty: the kerf of \"Stock.txt\".");

  const std::vector<std::string> &keys = MaterialKeys();
  MaterialsTable = new QTableWidget(0, static_cast<int>(keys.size()), this);
  QStringList titles;
  for (const std::string &key : keys)
    titles << Q(key);
  MaterialsTable->setHorizontalHeaderLabels(titles);
  MaterialsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  AddBtn = new QPushButton("Add Material", this);
  RemoveBtn = new QPushButton("Remove Material", this);

  StylesTable = new QTableWidget(0, 3, this);
  StylesTable->setHorizontalHeaderLabels({"Style", "Frame", "Panel"});
  StylesTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

  ProblemLabel = new QLabel(this);
  ProblemLabel->setStyleSheet("color: #b00000");
  ProblemLabel->setWordWrap(true);
  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(FileLabel);
  auto *form = new QFormLayout;
  form->addRow("Kerf", KerfEdit);
  layout->addLayout(form);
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
  layout->addWidget(ProblemLabel);
  layout->addWidget(Buttons);
  resize(1100, 620);

  // The file as it is; what it cannot use is said, and its defaults shown.
  std::vector<std::string> messages;
  TMaterials materials;
  try {
    materials = LoadMaterialsFile(fileName, messages);
  } catch (const std::exception &failure) {
    messages.push_back(failure.what());
  }
  // A frame of sheet goods or a panel of lumber is not offered, so not taken from a file.
  for (const std::string &refused : DropWrongKindStyleMaterials(materials))
    messages.push_back(refused);
  if (materials.Kerf) {
    // The kerf as the file writes it.
    TMaterials kerf;
    kerf.Kerf = materials.Kerf;
    const std::string text = MaterialsText(kerf);
    const size_t eq = text.find("Kerf=");
    const size_t end = text.find_first_of("\r\n", eq);
    KerfEdit->setText(Q(TrimBlanks(text.substr(eq + 5, end - eq - 5))));
  }
  for (const TMaterial &material : materials.Materials)
    AddMaterialRow(material);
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
  for (const TStyleMaterials &entry : materials.Styles)
    if (std::find(styles.begin(), styles.end(), entry.Style) == styles.end())
      FOtherStyles.push_back(entry);

  connect(AddBtn, &QPushButton::clicked, this, [this] {
    TMaterial material;
    material.Name = "Material " + std::to_string(MaterialsTable->rowCount() + 1);
    AddMaterialRow(material);
    Check();
  });
  connect(RemoveBtn, &QPushButton::clicked, this, [this] {
    const int r = MaterialsTable->currentRow();
    if (r >= 0)
      MaterialsTable->removeRow(r);
    Check();
  });
  MaterialsTable->setItemDelegate(new TPickListDelegate(*this, MaterialsTable));
  StylesTable->setItemDelegate(new TPickListDelegate(*this, StylesTable));
  // A click on a pick list cell opens its list; on a size, the helper.
  connect(MaterialsTable, &QTableWidget::cellClicked, this, [this](int row, int col) {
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
  connect(MaterialsTable, &QTableWidget::itemChanged, this, [this] { Check(); });
  connect(StylesTable, &QTableWidget::itemChanged, this, [this] { Check(); });
  connect(KerfEdit, &QLineEdit::textChanged, this, [this] { Check(); });
  connect(Buttons, &QDialogButtonBox::accepted, this, [this] { OkClick(); });
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  Check();
  if (!messages.empty()) {
    std::string text;
    for (const std::string &message : messages)
      text += (text.empty() ? "" : "\n") + message;
    ProblemLabel->setText(Q(text + "\nThe defaults are shown; OK writes them."));
  }
}

void TStockWindow::AddMaterialRow(const TMaterial &material) {
  const std::map<std::string, std::string> values = KeyValues(material);
  const int r = MaterialsTable->rowCount();
  const QSignalBlocker blocker(MaterialsTable);
  MaterialsTable->insertRow(r);
  const std::vector<std::string> &keys = MaterialKeys();
  for (size_t c = 0; c < keys.size(); ++c) {
    const auto found = values.find(keys[c]);
    MaterialsTable->setItem(
        r, static_cast<int>(c),
        new QTableWidgetItem(Q(found == values.end() ? std::string() : found->second)));
  }
}

TMaterials TStockWindow::Materials(std::vector<std::string> &problems) const {
  TMaterials materials;
  const std::string kerf = TrimBlanks(KerfEdit->text().toStdString());
  if (!kerf.empty()) {
    std::vector<std::string> messages;
    materials.Kerf = ParseMaterialsText("Kerf=" + kerf, FFileName, messages).Kerf;
    for (const std::string &message : messages)
      problems.push_back("Kerf: " + Reason(message));
  }
  const std::vector<std::string> &keys = MaterialKeys();
  for (int r = 0; r < MaterialsTable->rowCount(); ++r) {
    // The row as a section of the file: an empty value keeps its default.
    std::string text = "[Material]\r\n";
    for (size_t c = 0; c < keys.size(); ++c) {
      const std::string value = Text(MaterialsTable, r, static_cast<int>(c));
      if (!value.empty() || keys[c] == "Name")
        text += keys[c] + "=" + value + "\r\n";
    }
    std::vector<std::string> messages;
    const TMaterials one = ParseMaterialsText(text, FFileName, messages);
    const std::string name = Text(MaterialsTable, r, 0);
    const std::string where =
        "Material " + std::to_string(r + 1) + (name.empty() ? "" : " " + Quoted(name)) + ": ";
    for (const std::string &message : messages)
      problems.push_back(where + Reason(message));
    if (one.Materials.empty())
      continue;
    if (materials.Find(one.Materials[0].Name))
      problems.push_back(where + "the name is given twice.");
    else if (one.Materials[0].Name == DefaultMaterialText)
      problems.push_back(where + "the name \"" + DefaultMaterialText +
                         "\" stands for the stock of \"Stock.txt\".");
    else
      materials.Materials.push_back(one.Materials[0]);
  }
  for (int r = 0; r < StylesTable->rowCount(); ++r) {
    TStyleMaterials entry{Text(StylesTable, r, 0), Text(StylesTable, r, 1),
                          Text(StylesTable, r, 2)};
    for (std::string *name : {&entry.Frame, &entry.Panel})
      if (IsDefaultMaterial(*name))
        name->clear();
    for (const std::string *name : {&entry.Frame, &entry.Panel})
      if (!name->empty() && !materials.Find(*name))
        problems.push_back("Style " + Quoted(entry.Style) + ": no material is named " +
                           Quoted(*name) + ".");
    if (!entry.Frame.empty() || !entry.Panel.empty())
      materials.Styles.push_back(std::move(entry));
  }
  materials.Styles.insert(materials.Styles.end(), FOtherStyles.begin(), FOtherStyles.end());
  return materials;
}

void TStockWindow::Check() {
  std::vector<std::string> problems;
  Materials(problems);
  ProblemLabel->setText(problems.empty() ? QString() : Q(problems.front()));
}

void TStockWindow::OkClick() {
  std::vector<std::string> problems;
  const TMaterials materials = Materials(problems);
  if (!problems.empty()) {
    std::string text;
    for (const std::string &problem : problems)
      text += (text.empty() ? "" : "\n") + problem;
    FDialogs.ShowMessage("These values cannot be used:\n" + text);
    return;
  }
  try {
    SaveMaterialsFile(FFileName, materials);
  } catch (const std::exception &failure) {
    // The old file is still there: the window stays, with what was typed.
    FDialogs.ShowError("Stock and Materials", failure.what());
    return;
  }
  accept();
}
