#include "app/UErrorForm.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>

TErrorForm::TErrorForm(int width, int height, const QString &errorText, QWidget *parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Error List"));
  setModal(true);
  resize(width, height);

  ErrorMemo = new QPlainTextEdit(this);
  ErrorMemo->setReadOnly(true);
  // One message per line, as the list was written; long lines scroll sideways.
  ErrorMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  ErrorMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ErrorMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ErrorMemo->setPlainText(errorText);
  ErrorMemo->setGeometry(5, 5, this->width() - 10, this->height() - 10);

  if (QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
  }
}

void TErrorForm::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  if (ErrorMemo)
    ErrorMemo->setGeometry(5, 5, width() - 10, height() - 10);
}
