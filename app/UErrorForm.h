#pragma once

#include "platform/UStringGrid.h"

#include <QDialog>
#include <QString>

#include <string>
#include <vector>

class QPlainTextEdit;
class QPushButton;

// The "Error List" window of the cut list: the messages of every door that could not
// be calculated, read-only, in a box that follows the window's size, and a "Close"
// button under it. Enter and Escape close it too.
class TErrorForm : public QDialog {
  Q_OBJECT
public:
  TErrorForm(int width, int height, const QString &errorText, QWidget *parent = nullptr);

  QPlainTextEdit *ErrorMemo = nullptr;
  QPushButton *CloseBtn = nullptr;

  void SetErrorText(const QString &errorText);
  // Sized to show the whole text where the screen allows, centred over owner (the main
  // window's frame) and kept inside screen.
  void FitTextOver(const QRect &owner, const QRect &screen);

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  void PlaceControls();
};

// The window's own note under the error list: every complete door whose finish is not
// in the finish list, which the door's error tells only as a price that is no number.
// Empty when none.
std::string UnknownFinishNote(const TStringGrid &doorListGrid,
                              const std::vector<std::string> &finishNames);
