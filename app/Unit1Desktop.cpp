// The main window's desktop conveniences: undo and redo of the door list, the recent
// door lists, and the door list named on the command line.
#include "app/Unit1.h"

#include "doorlist/URecentDoorLists.h"
#include "doorlist/USave.h"
#include "platform/UErrors.h"
#include "platform/UFiles.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

void TForm1::BuildEditMenu() {
  MenuEdit = menuBar()->addMenu("Edit");
  MenuEditUndo = MenuEdit->addAction("Undo");
  MenuEditUndo->setShortcuts(QKeySequence::Undo);
  MenuEditRedo = MenuEdit->addAction("Redo");
  MenuEditRedo->setShortcuts(QKeySequence::Redo);
  connect(MenuEditUndo, &QAction::triggered, this,
          [this] { Guard([this] { MenuEditUndoClick(); }); });
  connect(MenuEditRedo, &QAction::triggered, this,
          [this] { Guard([this] { MenuEditRedoClick(); }); });
  // Only where the door list is seen: on the other tabs an undo would change a list
  // out of sight, under a cut list or price list computed from the old one.
  connect(PageControl, &QTabWidget::currentChanged, this, [this] { UpdateEditMenu(); });
}

void TForm1::UpdateEditMenu() {
  if (MenuEditUndo == nullptr)
    return;
  const bool listShown = PageControl->currentWidget() == DoorListTab;
  MenuEditUndo->setEnabled(listShown && DoorListHistory.CanUndo());
  MenuEditRedo->setEnabled(listShown && DoorListHistory.CanRedo());
}

void TForm1::MenuEditUndoClick() {
  if (MenuEditUndo->isEnabled() && DoorListHistory.Undo())
    FollowSavedState();
}

void TForm1::MenuEditRedoClick() {
  if (MenuEditRedo->isEnabled() && DoorListHistory.Redo())
    FollowSavedState();
}

void TForm1::FollowSavedState() {
  if (!DoorListSave)
    return;
  if (DoorListHistory.AtSavedState())
    DoorListSave->MarkUnmodified();
  else
    DoorListSave->MarkModified();
}

void TForm1::StartUpDesktop() {
  // Our own file in the data folder is there from the first start, like the others.
  try {
    TRecentDoorLists(RecentDoorListsFileName(DataFolder)).CreateIfMissing();
  } catch (const EFileError &) {
    // Not needed to work: the next open or save tries again and reports a failure.
  }
  RefreshRecentMenu();
  if (DoorListSave && !StartDocument.empty())
    DoorListSave->OpenDocumentFile(StartDocument);
}

void TForm1::BuildRecentMenu() {
  MenuFileRecent = MenuFile->addMenu("Recent Door Lists");
  // Read when the File menu opens, so lists saved by another window show up too.
  connect(MenuFile, &QMenu::aboutToShow, this, [this] { RefreshRecentMenu(); });
  RefreshRecentMenu();
}

void TForm1::RefreshRecentMenu() {
  if (MenuFileRecent == nullptr)
    return;
  MenuFileRecent->clear();
  std::vector<std::string> files;
  try {
    files = TRecentDoorLists(RecentDoorListsFileName(DataFolder)).Load();
  } catch (const EFileError &) {
    // An unreadable list offers nothing; the next open or save writes it anew.
  }
  int number = 1;
  for (const std::string &file : files) {
    QString caption = QString::fromStdString(file);
    caption.replace('&', "&&");
    QAction *action = MenuFileRecent->addAction(QString("&%1 %2").arg(number++).arg(caption));
    action->setData(QString::fromStdString(file));
    connect(action, &QAction::triggered, this,
            [this, file] { Guard([this, file] { OpenRecentDoorList(file); }); });
  }
  MenuFileRecent->setEnabled(!files.empty());
}

void TForm1::OpenRecentDoorList(const std::string &fileName) {
  if (!DoorListSave)
    return;
  if (!FileExists(fileName)) {
    // Checked before anything else, so the list on screen stays as it is.
    TRecentDoorLists(RecentDoorListsFileName(DataFolder)).Remove(fileName);
    RefreshRecentMenu();
    FDialogs.ShowMessage("Missing file: " + fileName + "\r\n" +
                         "It was removed from the Recent Door Lists.");
    return;
  }
  DoorListSave->OpenDocumentFile(fileName);
}

void TForm1::NoteRecentDoorList(const std::string &fileName) {
  // The document itself is saved or read by now; a list that cannot be kept is told,
  // never taken for a failed save.
  try {
    TRecentDoorLists(RecentDoorListsFileName(DataFolder)).Add(fileName);
  } catch (const std::exception &error) {
    FDialogs.ShowError("Error", error.what());
  }
  RefreshRecentMenu();
}
