/*
 * Turns a whole number and a fraction picked on a mouse keypad into a measurement text and its
 * decimal value, and runs the modal dialog that collects them. Digit buttons append to WholeText,
 * the two-column grid sets FractionText, and each change goes through Refresh, which recomposes
 * ValueText, FractionResult and DecimalResult and shows either the composed value or, greyed, the
 * box's current value. FormActivate restarts the entry at each activation; OK composes once more
 * and accepts, while reject empties all three results before closing.
 */
#include "app/UFractionForm.h"

#include "measure/UMeasure.h"
#include "platform/UErrors.h"
#include "platform/UNumbers.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

#include <algorithm>

std::string ComposeFractionValue(const std::string &wholeText, const std::string &fractionText) {
  // Example: "12" and "3/16" give "12 3/16"; "" and "3/16" give "3/16"; both empty give "", which
  // Composed() reads as nothing entered.
  if (!wholeText.empty() && !fractionText.empty())
    return wholeText + " " + fractionText;
  return wholeText.empty() ? fractionText : wholeText;
}

namespace {

// A failed parse becomes an EConvertError naming the text, which FractionValueToDecimal lets reach
// its caller.
double ReadNumber(const std::string &text) {
  if (std::optional<double> value = TryParseDouble(text))
    return *value;
  throw EConvertError("The value \"" + text + "\" is not a real number.");
}

// numerator / denominator of a "n/d" text.
double ReadFraction(const std::string &text) {
  // Callers here only pass texts that hold a slash; the numerator is everything before it and the
  // denominator everything after it.
  const std::size_t slash = text.find('/');
  std::optional<long long> numerator = TryParseInt(text.substr(0, slash));
  std::optional<long long> denominator = TryParseInt(text.substr(slash + 1));
  // A zero denominator is refused rather than divided by; "3/16" gives 3 / 16 = 0.1875.
  if (!numerator || !denominator || *denominator == 0)
    throw EConvertError("The value \"" + text + "\" is not a fraction.");
  return static_cast<double>(*numerator) / static_cast<double>(*denominator);
}

} // namespace

// Example: "3 1/16" has a blank and a slash, so ReadNumber("3") + ReadFraction("1/16") = 3 +
// 0.0625 gives "3.0625"; "7/8" takes the slash-only branch.
std::string FractionValueToDecimal(const std::string &valueText) {
  if (valueText.empty())
    return FormatGeneral(0);
  const std::size_t blank = valueText.find(' ');
  const bool hasSlash = valueText.find('/') != std::string::npos;
  if (blank != std::string::npos && hasSlash)
    return FormatGeneral(ReadNumber(valueText.substr(0, blank)) +
                         ReadFraction(valueText.substr(blank + 1)));
  if (hasSlash)
    return FormatGeneral(ReadFraction(valueText));
  // Digits only. Read as a decimal number rather than a 32-bit whole number, so a long
  // run of digit clicks still gives a value instead of a conversion failure.
  return FormatGeneral(ReadNumber(valueText));
}

namespace {

// Indexed [col][row]: column 0 holds the sixteenths and column 1 the eighths, with "Clear" in its
// last row instead of a fraction.
const char *const FractionCells[2][8] = {
    {"1/16", "3/16", "5/16", "7/16", "9/16", "11/16", "13/16", "15/16"},
    {"1/8", "1/4", "3/8", "1/2", "5/8", "3/4", "7/8", "Clear"},
};
// Where "Clear" sits in the grid; FractionSelect treats that cell as no fraction and FormActivate
// selects it to start over.
constexpr int ClearCol = 1, ClearRow = 7;

// A grid picked with the mouse or the arrow keys only: typed characters must not jump to
// a matching cell, since the helper has no keyboard entry.
class TFractionGrid : public QTableWidget {
public:
  using QTableWidget::QTableWidget;
  void keyboardSearch(const QString &) override {}
};

} // namespace

TFractionInput::TFractionInput(QWidget *parent, const QString &currentValue)
    : QDialog(parent), CurrentValue(currentValue) {
  setWindowTitle(QStringLiteral("FractionInput"));
  setModal(true);
  // The numbers 274 and 296 are used again when the dialog is centred on the pointer, so a new
  // size must be changed there too.
  resize(274, 296);

  Display = new QLabel(this);
  Display->setGeometry(16, 8, 242, 64);
  Display->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Display->setAlignment(Qt::AlignCenter);
  Display->setTextFormat(Qt::PlainText);
  QFont displayFont = Display->font();
  displayFont.setPixelSize(30);
  Display->setFont(displayFont);

  // Keypad rows 7 8 9 / 4 5 6 / 1 2 3 from y 88, 40 pixels apart; "0" below "1".
  static const int Layout[9][3] = {{7, 16, 88},  {8, 64, 88},  {9, 112, 88},
                                   {4, 16, 128}, {5, 64, 128}, {6, 112, 128},
                                   {1, 16, 168}, {2, 64, 168}, {3, 112, 168}};
  // Each Layout row is digit, x, y, and the button is stored at its digit's index, so DigitBtns[7]
  // is the "7" button.
  for (const auto &[digit, x, y] : Layout) {
    DigitBtns[digit] = new QPushButton(QString::number(digit), this);
    DigitBtns[digit]->setGeometry(x, y, 40, 32);
  }
  DigitBtns[0] = new QPushButton(QStringLiteral("0"), this);
  DigitBtns[0]->setGeometry(16, 208, 40, 32);
  // The digit is captured by value, so each of the ten buttons reports its own digit.
  for (int digit = 0; digit < 10; ++digit)
    connect(DigitBtns[digit], &QPushButton::clicked, this, [this, digit] { DigitClick(digit); });

  ClearBtn = new QPushButton(QStringLiteral("Clear"), this);
  ClearBtn->setGeometry(64, 208, 88, 32);
  connect(ClearBtn, &QPushButton::clicked, this, &TFractionInput::ClearClick);

  OkBtn = new QPushButton(QStringLiteral("OK"), this);
  OkBtn->setGeometry(16, 248, 56, 32);
  connect(OkBtn, &QPushButton::clicked, this, &TFractionInput::OkClick);

  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setGeometry(80, 248, 72, 32);
  // Goes to the overridden reject, so Cancel empties the results as Esc and the close box do.
  connect(CancelBtn, &QPushButton::clicked, this, &TFractionInput::reject);

  FractionGrid = new TFractionGrid(8, 2, this);
  FractionGrid->setGeometry(168, 88, 93, 194);
  FractionGrid->horizontalHeader()->hide();
  FractionGrid->verticalHeader()->hide();
  FractionGrid->horizontalHeader()->setMinimumSectionSize(1);
  FractionGrid->verticalHeader()->setMinimumSectionSize(1);
  FractionGrid->setColumnWidth(0, 44);
  FractionGrid->setColumnWidth(1, 44);
  // The grid's inner height split evenly over 8 rows; with a 1-pixel frame, (194 - 2) / 8 gives 24
  // pixels a row.
  const int rowHeight = (194 - 2 * FractionGrid->frameWidth()) / 8;
  for (int row = 0; row < 8; ++row)
    FractionGrid->setRowHeight(row, rowHeight);
  FractionGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FractionGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FractionGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FractionGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  FractionGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
  FractionGrid->setTabKeyNavigation(false);
  for (int col = 0; col < 2; ++col)
    for (int row = 0; row < 8; ++row) {
      // The table is filled as (row, col) from FractionCells[col][row], so each text array becomes
      // a grid column.
      auto *item = new QTableWidgetItem(QString::fromLatin1(FractionCells[col][row]));
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      FractionGrid->setItem(row, col, item);
    }
  // Qt reports (row, col); FractionSelect takes (col, row), hence the swap. This also fires when
  // FormActivate moves the current cell.
  connect(FractionGrid, &QTableWidget::currentCellChanged, this,
          [this](int row, int col, int, int) { FractionSelect(col, row); });

  // Opened where the user clicked: centred on the pointer, kept on its screen so that
  // "OK" stays reachable next to an edge.
  QPoint topLeft = QCursor::pos() - QPoint(274 / 2, 296 / 2);
  if (QScreen *screen = QGuiApplication::screenAt(QCursor::pos())) {
    const QRect area = screen->availableGeometry();
    // right() is the last pixel inside the area, so right - 273 is the last left edge that keeps
    // the 274-pixel dialog on the screen; the max keeps clamp's bounds ordered when the screen is
    // narrower than the dialog.
    topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - 273)));
    topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - 295)));
  }
  move(topLeft);

  // Run once here so the display opens with the box's value, greyed, before any activation
  // arrives.
  FormActivate();
}

void TFractionInput::FormActivate() {
  WholeText.clear();
  FractionText.clear();
  ValueText.clear();
  // Moving to "Clear" also clears FractionText through FractionSelect; when "Clear" is already
  // current no signal comes, which is why FractionText is cleared above.
  FractionGrid->setCurrentCell(ClearRow, ClearCol);
  Refresh();
}

void TFractionInput::DigitClick(int digit) {
  WholeText += QString::number(digit);
  Refresh();
}

// Only the digits are dropped: a chosen fraction stays until the grid's "Clear" cell is picked.
void TFractionInput::ClearClick() {
  WholeText.clear();
  Refresh();
}

void TFractionInput::FractionSelect(int col, int row) {
  // A column or row of -1 means no current cell; the fraction is then left as it is.
  if (col < 0 || row < 0)
    return;
  FractionText = (col == ClearCol && row == ClearRow)
                     ? QString()
                     : QString::fromLatin1(FractionCells[col][row]);
  Refresh();
}

void TFractionInput::OkClick() {
  // Composed again so the results match the entry exactly as OK was pressed.
  Compose();
  accept();
}

void TFractionInput::reject() {
  // All three are emptied, so after Cancel Composed() is false and the caller finds no result.
  ValueText.clear();
  FractionResult.clear();
  DecimalResult.clear();
  QDialog::reject();
}

// While the dialog is shown, every activation restarts the entry, so coming back to it from
// another window drops what was half entered.
bool TFractionInput::event(QEvent *event) {
  // An activation that arrives after OK or Cancel must not undo the results.
  if (event->type() == QEvent::WindowActivate && isVisible())
    FormActivate();
  return QDialog::event(event);
}

// A focused button takes Enter itself; anywhere else Enter must not press a default
// button on the user's behalf.
void TFractionInput::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFractionInput::Refresh() {
  Compose();
  // Nothing composed: the box keeps its value, so that is what the display shows.
  QPalette palette = Display->palette();
  // A composed value uses the normal text colour; otherwise the placeholder colour greys the box's
  // own value.
  palette.setColor(QPalette::WindowText, Composed()
                                             ? this->palette().color(QPalette::WindowText)
                                             : this->palette().color(QPalette::PlaceholderText));
  Display->setPalette(palette);
  Display->setText(Composed() ? ValueText : CurrentValue);
}

// Example: WholeText "12" and FractionText "3/16" give ValueText and FractionResult "12 3/16" and
// DecimalResult "12.1875"; nothing entered gives "" and "0".
void TFractionInput::Compose() {
  const std::string value =
      ComposeFractionValue(WholeText.toStdString(), FractionText.toStdString());
  ValueText = QString::fromStdString(value);
  FractionResult = ValueText;
  DecimalResult = QString::fromStdString(FractionValueToDecimal(value));
}
