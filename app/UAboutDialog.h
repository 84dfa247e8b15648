#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>

class QLabel;
class QPushButton;

// The program's own web address and about text (description, then version line,
// joined by CR LF), as the main window passes them to TAboutDialog.
QString CorvantaWebAddress();
QString CorvantaAboutText();

// The "About" box. It lays itself out around its widest control each time it becomes
// active; a click on the address label opens it in the default web browser.
class TAboutDialog : public QDialog {
  Q_OBJECT
public:
  TAboutDialog(const QString &title, const QString &aboutText, const QString &webAddress,
               QWidget *parent = nullptr);

  void LayoutControls();
  void LinkClick();
  // A line "Data folder: " + folder under the address, selectable to copy.
  void ShowDataFolder(const QString &folder);

  QLabel *TitleLabel = nullptr;
  QLabel *AboutLabel = nullptr;
  QLabel *LinkLabel = nullptr;
  QLabel *DataFolderLabel = nullptr; // hidden until ShowDataFolder
  QPushButton *OkBtn = nullptr;

  // What a click on the link does; the browser by default, replaceable in tests.
  std::function<void(const QUrl &)> OpenUrl;

protected:
  bool event(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  bool FCentred = false;
};
