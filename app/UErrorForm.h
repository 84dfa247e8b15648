#pragma once

#include <QDialog>
#include <QString>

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

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  void PlaceControls();
};
