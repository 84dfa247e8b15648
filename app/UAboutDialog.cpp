/*
 * Builds a fixed-size modal about box from a title, a text and a web address, placing each control
 * by hand instead of with a layout manager. LayoutControls sizes every shown control to its size
 * hint, makes the dialog 100 pixels wider than the widest one, centres each control and stacks
 * them top to bottom. It runs at construction, when the data folder line appears, on each window
 * activation and at the first show. The dialog filters the address label's events itself, and a
 * left click there hands the label text to OpenUrl.
 */
#include "app/UAboutDialog.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

QString CorvantaWebAddress() { return QStringLiteral("https://corvanta.example/"); }

// Two lines joined by CR LF; the constructor turns the break into LF before the label shows it.
QString CorvantaAboutText() {
  return QStringLiteral("Works out the cut lists and prices of frame-and-panel doors.\r\n"
                        "Version " CORVANTA_VERSION);
}

TAboutDialog::TAboutDialog(const QString &title, const QString &aboutText,
                           const QString &webAddress, QWidget *parent)
    : QDialog(parent), OpenUrl([](const QUrl &url) { QDesktopServices::openUrl(url); }) {
  setWindowTitle(QStringLiteral("About"));
  setModal(true);
  resize(320, height());

  TitleLabel = new QLabel(title, this);
  QFont titleFont = TitleLabel->font();
  titleFont.setPixelSize(30);
  TitleLabel->setFont(titleFont);

  AboutLabel = new QLabel(this);
  AboutLabel->setTextFormat(Qt::PlainText);
  // The label breaks lines at LF only; a CR left in would show as a stray glyph.
  QString shown = aboutText;
  // CR LF pairs go first, then lone CRs: in the other order "a\r\nb" would become "a\n\nb" and
  // show an empty line.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  AboutLabel->setText(shown);
  AboutLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

  LinkLabel = new QLabel(webAddress, this);
  LinkLabel->setTextFormat(Qt::PlainText);
  QPalette linkPalette = LinkLabel->palette();
  // Drawn in the palette's highlight colour so the plain-text address reads as a link.
  linkPalette.setColor(QPalette::WindowText, linkPalette.color(QPalette::Highlight));
  LinkLabel->setPalette(linkPalette);
  LinkLabel->setCursor(Qt::PointingHandCursor);
  LinkLabel->setToolTip(QStringLiteral("Click to go to ") + webAddress);
  LinkLabel->installEventFilter(this);

  DataFolderLabel = new QLabel(this);
  DataFolderLabel->setTextFormat(Qt::PlainText);
  DataFolderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // While hidden the label is left out of LayoutControls' widths and stack, so the dialog has no
  // gap for it.
  DataFolderLabel->hide();

  OkBtn = new QPushButton(QStringLiteral("OK"), this);
  OkBtn->setDefault(true);
  connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);

  LayoutControls();
}

void TAboutDialog::ShowDataFolder(const QString &folder) {
  DataFolderLabel->setText(QStringLiteral("Data folder: ") + folder);
  DataFolderLabel->setVisible(true);
  LayoutControls();
}

void TAboutDialog::LayoutControls() {
  // isHidden, not isVisible: before the dialog is first shown every child reports not visible, but
  // only an explicit hide sets isHidden.
  const bool folderShown = !DataFolderLabel->isHidden();
  QWidget *const controls[] = {TitleLabel, AboutLabel, LinkLabel, DataFolderLabel, OkBtn};
  int widest = 0;
  for (QWidget *control : controls) {
    if (control == DataFolderLabel && !folderShown)
      continue;
    control->resize(control->sizeHint());
    widest = std::max(widest, control->width());
  }
  // 50 pixels of margin on each side of the widest control: with widest 220 the dialog is 320
  // wide, and a 120-wide control goes to x = (320 - 120) / 2 = 100.
  const int dialogWidth = widest + 100;
  auto centre = [dialogWidth](QWidget *control, int top) {
    control->move((dialogWidth - control->width()) / 2, top);
  };
  centre(TitleLabel, 10);
  centre(AboutLabel, TitleLabel->y() + TitleLabel->height() + 10);
  centre(LinkLabel, AboutLabel->y() + AboutLabel->height() + 10);
  QWidget *above = LinkLabel;
  if (folderShown) {
    centre(DataFolderLabel, LinkLabel->y() + LinkLabel->height() + 10);
    above = DataFolderLabel;
  }
  centre(OkBtn, above->y() + above->height() + 20);
  setFixedSize(dialogWidth, OkBtn->y() + OkBtn->height() + 10);
}

void TAboutDialog::LinkClick() { OpenUrl(QUrl(LinkLabel->text())); }

bool TAboutDialog::event(QEvent *event) {
  if (event->type() == QEvent::WindowActivate)
    LayoutControls();
  return QDialog::event(event);
}

bool TAboutDialog::eventFilter(QObject *watched, QEvent *event) {
  if (watched == LinkLabel && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
    LinkClick();
    // Returning true consumes the release, so the label does nothing more with it.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Centred once, after the first layout has given the dialog its real size.
void TAboutDialog::showEvent(QShowEvent *event) {
  if (!FCentred) {
    FCentred = true;
    LayoutControls();
    // With no primary screen the dialog stays where the window system put it; FCentred is still
    // set, so no later show tries again.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->availableGeometry();
      QRect frame = frameGeometry();
      frame.moveCenter(area.center());
      move(frame.topLeft());
    }
  }
  QDialog::showEvent(event);
}
