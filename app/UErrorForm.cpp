#include "app/UErrorForm.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {
// The strip under the text box that holds the button.
constexpr int ButtonStrip = 40;
} // namespace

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
  // Enter and Tab belong to the dialog, not to the read-only box.
  ErrorMemo->setTabChangesFocus(true);

  // The default button: Enter closes the list wherever the focus is, Escape as well
  // (the dialog's own reject).
  CloseBtn = new QPushButton(QStringLiteral("Close"), this);
  CloseBtn->setObjectName("CloseBtn");
  CloseBtn->setDefault(true);
  CloseBtn->setAutoDefault(true);
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
  setMinimumSize(160, ButtonStrip + 60);
  PlaceControls();
  CloseBtn->setFocus();

  if (QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
  }
}

void TErrorForm::PlaceControls() {
  if (!ErrorMemo || !CloseBtn)
    return;
  ErrorMemo->setGeometry(5, 5, width() - 10, std::max(10, height() - 10 - ButtonStrip));
  // The button at the right of the strip under the box, centred in its height.
  const int buttonWidth = std::max(75, CloseBtn->sizeHint().width());
  const int stripTop = height() - 5 - ButtonStrip;
  CloseBtn->setGeometry(width() - 5 - buttonWidth, stripTop + (ButtonStrip - 25) / 2 + 2,
                        buttonWidth, 25);
}

void TErrorForm::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  PlaceControls();
}
