#include "app/UErrorForm.h"

#include "door/UCutList.h"
#include "doorlist/UDoorListGrid.h"
#include "platform/UNumbers.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include <QScrollBar>
#include <QStringList>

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

void TErrorForm::SetErrorText(const QString &errorText) { ErrorMemo->setPlainText(errorText); }

void TErrorForm::FitTextOver(const QRect &owner, const QRect &screen) {
  QStringList lines = ErrorMemo->toPlainText().split('\n');
  while (lines.size() > 1 && lines.back().isEmpty())
    lines.removeLast();
  const QFontMetrics metrics(ErrorMemo->font());
  int textWidth = 0;
  for (const QString &line : lines)
    textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
  // The box's frame and margins, room for a scroll bar, and the window's own edges.
  const int frame =
      2 * (ErrorMemo->frameWidth() + static_cast<int>(ErrorMemo->document()->documentMargin()) + 2);
  const int bar = ErrorMemo->verticalScrollBar()->sizeHint().width();
  const int wanted = textWidth + frame + bar + 10;
  const int wantedHeight =
      static_cast<int>(lines.size()) * metrics.lineSpacing() + frame + bar + 10 + ButtonStrip;
  const QSize frameExtra = frameGeometry().size() - size();
  const int widest = std::max(minimumWidth(), screen.width() - frameExtra.width());
  const int tallest = std::max(minimumHeight(), screen.height() - frameExtra.height());
  resize(std::clamp(std::max(wanted, 320), minimumWidth(), widest),
         std::clamp(wantedHeight, minimumHeight(), tallest));

  QRect placed(QPoint(0, 0), size() + frameExtra);
  placed.moveCenter(owner.center());
  placed.moveLeft(std::clamp(placed.left(), screen.left(),
                             std::max(screen.left(), screen.right() - placed.width() + 1)));
  placed.moveTop(std::clamp(placed.top(), screen.top(),
                            std::max(screen.top(), screen.bottom() - placed.height() + 1)));
  move(placed.topLeft());
}

std::string UnknownFinishNote(const TStringGrid &doorListGrid,
                              const std::vector<std::string> &finishNames) {
  std::string note;
  for (int row = doorListGrid.FixedRows(); row < doorListGrid.RowCount(); ++row) {
    const std::string &finish = doorListGrid.Cell(DoorListFinishCol, row);
    if (finish.empty() || !DoorRowComplete(doorListGrid, row) ||
        std::find(finishNames.begin(), finishNames.end(), finish) != finishNames.end())
      continue;
    note +=
        "Door #" + IntToStr(row) + ": the finish \"" + finish + "\" is not in the finish list.\r\n";
  }
  return note;
}
