#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

// Help > "User Guide": the guide installed with the program (HTML with pictures of the
// windows), shown in a window of its own beside the main window, so it can be read
// while the job is typed in.
class TUserGuideWindow : public QDialog {
  Q_OBJECT
public:
  // guideFile: the guide's first page.
  explicit TUserGuideWindow(const QString &guideFile, QWidget *parent = nullptr);

  QTextBrowser *Browser = nullptr;
};

// Where the guide's first page is: installed beside the program
// (<prefix>/share/doc/corvanta/guide/index.html), or, for a program run from its build
// folder, in the sources it was built from. Empty when neither is there.
QString UserGuideFile();
// The places UserGuideFile looks, in order, for a message when none holds the guide.
QStringList UserGuidePlaces();
