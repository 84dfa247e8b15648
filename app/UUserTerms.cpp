#include "app/UUserTerms.h"

#include <QDir>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

QString ShownFolder(const QString &folder) {
  return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

QString UserTermsText(const QString &dataFolder) {
  static const char *const Lines[] = {
      "By selecting \"Agree\" you understand and argee to the following terms and conditions:",
      "You must double check all calculations produced by this program.",
      "Values produced by this program may be rounded.",
      "The maker and reseller of this program accepts no responsibility for errors produced by "
      "this program.",
      "It is understood that this software program is provided as is with no warranty.",
      "The maker and reseller of this program is not liable for any damages, or any loss of "
      "revenue, profits, or data,  in connection with the use of this software program.",
      "You may not copy or reproduce and distibute any part of this software program.",
      "Once \"Agree\" is selected a folder/directory named \"%1\" contaning a number of files "
      "used by this software program will be placed in this folder/directory.",
  };
  QString text;
  for (const char *line : Lines)
    text += QString::fromUtf8(line) + QStringLiteral("\r\n");
  // Filled in once the lines are joined: a "%" in the folder's name stays as it is.
  return text.arg(ShownFolder(dataFolder));
}

TUserTermsForm::TUserTermsForm(const QString &dataFolder, QWidget *parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("User Terms and Conditions"));
  setModal(true);
  resize(300, 400);

  TermsMemo = new QPlainTextEdit(this);
  TermsMemo->setReadOnly(true);
  // The box is narrow: wrapped lines read better than a sideways scroll.
  TermsMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  TermsMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  TermsMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  TermsMemo->setPlainText(UserTermsText(dataFolder));

  AgreeBtn = new QPushButton(QStringLiteral("Agree"), this);
  DisagreeBtn = new QPushButton(QStringLiteral("Disagree"), this);
  // Enter must not agree on the user's behalf.
  AgreeBtn->setAutoDefault(false);
  DisagreeBtn->setAutoDefault(false);
  connect(AgreeBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(DisagreeBtn, &QPushButton::clicked, this, &QDialog::reject);

  // Agree left, Disagree right, each half the width less the margins.
  const int w = width(), h = height();
  TermsMemo->setGeometry(5, 5, w - 10, h - 40);
  AgreeBtn->setGeometry(5, h - 30, w / 2 - 10, 25);
  DisagreeBtn->setGeometry(w / 2 + 5, h - 30, w / 2 - 10, 25);

  if (QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
  }
}

void TUserTermsForm::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  AnchorControls();
}

// The text follows all four sides; the buttons keep their size, Agree at the bottom left,
// Disagree at the bottom right.
void TUserTermsForm::AnchorControls() {
  if (!TermsMemo)
    return;
  const int w = width(), h = height();
  TermsMemo->setGeometry(5, 5, w - 10, h - 40);
  AgreeBtn->move(5, h - 30);
  DisagreeBtn->move(w - 5 - DisagreeBtn->width(), h - 30);
}
