#pragma once

// Pieces the main window's tests share: a window whose terms are accepted and whose
// error lists are recorded, a menu's item by caption, and the text of a printed PDF.

#include "app/Unit1.h"

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// The real main window, its terms accepted and its error lists kept for the test.
class TRecordingForm : public TForm1 {
public:
  using TForm1::TForm1;
  std::vector<std::string> ErrorLists;
  bool AskTermsAccepted() override { return true; }
  void ShowErrorList(int, int, const std::string &text) override { ErrorLists.push_back(text); }
};

// The item of a menu with this caption; a test failure when there is none.
inline QAction *MenuItem(QMenu *menu, const char *caption) {
  for (QAction *action : menu->actions())
    if (action->text() == QString::fromUtf8(caption))
      return action;
  ADD_FAILURE() << "no menu item " << caption;
  return nullptr;
}

// pdftotext's reading of some pages of a PDF (all of them when no page is given), or
// nothing when the tool is missing.
inline std::optional<std::string> PdfText(const QString &pdf, int firstPage = 0, int lastPage = 0) {
  const QString tool = QStandardPaths::findExecutable("pdftotext");
  if (tool.isEmpty())
    return std::nullopt;
  QStringList args = {"-layout"};
  if (firstPage > 0)
    args << "-f" << QString::number(firstPage) << "-l" << QString::number(lastPage);
  args << pdf << "-";
  QProcess process;
  process.start(tool, args);
  EXPECT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  return process.readAllStandardOutput().toStdString();
}
