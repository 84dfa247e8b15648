#include "app/UStockWindow.h"

#include "measure/UMeasure.h"
#include "platform/UErrors.h"
#include "platform/UText.h"
#include "store/UNameValueList.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

} // namespace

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
      new QLabel("Which style uses what (empty: the default stock of \"Stock.txt\"):", this));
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
  if (materials.Kerf) {
    // The kerf as the file writes it.
    TMaterials kerf;
    kerf.Kerf = materials.Kerf;
    const std::string text = MaterialsText(kerf);
    const size_t eq = text.find("Kerf=");
    KerfEdit->setText(Q(TrimBlanks(text.substr(eq + 5))));
  }
  for (const TMaterial &material : materials.Materials)
    AddMaterialRow(material);
  for (const std::string &style : styles) {
    const int r = StylesTable->rowCount();
    StylesTable->insertRow(r);
    auto *name = new QTableWidgetItem(Q(style));
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    StylesTable->setItem(r, 0, name);
    StylesTable->setItem(r, 1, new QTableWidgetItem(Q(FrameMaterialOf(materials, style))));
    StylesTable->setItem(r, 2, new QTableWidgetItem(Q(PanelMaterialOf(materials, style))));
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
    else
      materials.Materials.push_back(one.Materials[0]);
  }
  for (int r = 0; r < StylesTable->rowCount(); ++r) {
    TStyleMaterials entry{Text(StylesTable, r, 0), Text(StylesTable, r, 1),
                          Text(StylesTable, r, 2)};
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
