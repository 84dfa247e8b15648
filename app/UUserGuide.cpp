/*
 * Shows the guide's HTML pages in a dialog and finds the first page: UserGuidePlaces lists the
 * candidate paths in order, and UserGuideFile returns the first that is an existing file.
 */
#include "app/UUserGuide.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

TUserGuideWindow::TUserGuideWindow(const QString &guideFile, QWidget *parent) : QDialog(parent) {
  setObjectName("UserGuideWindow");
  setWindowTitle("Corvanta User Guide");
  Browser = new QTextBrowser(this);
  Browser->setObjectName("UserGuideBrowser");
  Browser->setOpenExternalLinks(true);
  // Relative pictures and links in the guide resolve against the first page's own folder.
  Browser->setSearchPaths({QFileInfo(guideFile).absolutePath()});
  Browser->setSource(QUrl::fromLocalFile(guideFile));
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(Browser);
  layout->addWidget(buttons);
  // Beside a window of the first size, readable on its own.
  resize(760, 620);
}

QStringList UserGuidePlaces() {
  const QString program = QCoreApplication::applicationDirPath();
  // QDir::cleanPath folds the "..", so the message lists a plain path beside the program's folder.
  QStringList places{QDir::cleanPath(program + "/../share/doc/corvanta/guide/index.html")};
#ifdef CORVANTA_GUIDE_SOURCE
  // Looked at second, and only in builds that define the macro.
  places << QStringLiteral(CORVANTA_GUIDE_SOURCE "/index.html");
#endif
  return places;
}

QString UserGuideFile() {
  for (const QString &place : UserGuidePlaces())
    if (QFileInfo(place).isFile())
      return place;
  return {};
}
