#pragma once

#include <QDialog>
#include <QString>

#include <string>

class QLabel;
class QPushButton;
class QTableWidget;

// The value the helper shows: whole number and fraction joined by one blank, or
// whichever of them is not empty.
std::string ComposeFractionValue(const std::string &wholeText, const std::string &fractionText);

// Decimal text of a value the helper composed ('3 1/16' -> '3.0625', "7/8" -> '0.875',
// "" -> "0"). Throws EConvertError for a text the helper cannot compose.
std::string FractionValueToDecimal(const std::string &valueText);

// The fraction helper: a keypad to build a measurement such as '12 3/16' with the mouse.
// Made new for each use and shown modally; after exec() returned QDialog::Accepted the
// caller reads FractionResult or DecimalResult when Composed(). Until something is
// composed the display shows, greyed, the value the box already holds: what OK keeps.
// Cancel leaves all results empty.
class TFractionInput : public QDialog {
  Q_OBJECT
public:
  explicit TFractionInput(QWidget *parent = nullptr, const QString &currentValue = QString());

  // True when digits or a fraction make up a value; OK without one changes nothing.
  bool Composed() const { return !ValueText.isEmpty(); }

  // Starts over: no digits, no fraction, "Clear" selected. Runs at every activation.
  void FormActivate();
  void DigitClick(int digit);
  void ClearClick();
  void FractionSelect(int col, int row);
  void OkClick();
  void reject() override; // "Cancel", Esc and the close box

  QLabel *Display = nullptr;
  QTableWidget *FractionGrid = nullptr;
  QPushButton *DigitBtns[10] = {};
  QPushButton *ClearBtn = nullptr;
  QPushButton *OkBtn = nullptr;
  QPushButton *CancelBtn = nullptr;

  QString WholeText;
  QString FractionText;
  QString CurrentValue; // the value of the box the helper was opened on
  QString ValueText;
  QString FractionResult;
  QString DecimalResult;

protected:
  bool event(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  void Refresh();
  void Compose();
};
