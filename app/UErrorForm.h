#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;

// The "Error List" window of the cut list: the messages of every door that could not
// be calculated, read-only, in a box that follows the window's size.
class TErrorForm : public QDialog {
  Q_OBJECT
public:
  TErrorForm(int width, int height, const QString &errorText, QWidget *parent = nullptr);

  QPlainTextEdit *ErrorMemo = nullptr;

protected:
  void resizeEvent(QResizeEvent *event) override;
};
