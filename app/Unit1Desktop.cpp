// The main window's desktop conveniences: undo and redo of the door list, the recent
// door lists, the door list named on the command line, and the window's place on the
// screen.
#include "app/Unit1.h"

#include "app/UShopListsTab.h"
#include "doorlist/URecentDoorLists.h"
#include "doorlist/USave.h"
#include "platform/UErrors.h"
#include "platform/UFiles.h"
#include "store/UWindowState.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>

#include <algorithm>
#include <filesystem>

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
  MenuEdit->addSeparator();
  MenuEditCutJob = MenuEdit->addAction("Cut this job...");
  MenuEditCutJob->setStatusTip("Take the leftovers the plan uses off the rack and put the "
                               "offcuts it keeps on it.");
  connect(MenuEditCutJob, &QAction::triggered, this,
          [this] { Guard([this] { ShopListsCutJobClick(); }); });
  // Only where the door list is seen: on the other tabs an undo would change a list
  // out of sight, under a cut list or price list computed from the old one.
  connect(PageControl, &QTabWidget::currentChanged, this, [this] { UpdateEditMenu(); });
}

void TForm1::UpdateEditMenu() {
  if (MenuEditUndo == nullptr)
    return;
  const bool listShown = PageControl->currentWidget() == DoorListTab;
  // A cut job's rack is undone where it was cut too: it changes no list out of sight.
  const bool shopShown = ShopListsTab != nullptr && PageControl->currentWidget() == ShopListsTab;
  MenuEditUndo->setEnabled(DoorListHistory.CanUndo() &&
                           (listShown || (shopShown && DoorListHistory.UndoIsAction())));
  MenuEditRedo->setEnabled(DoorListHistory.CanRedo() &&
                           (listShown || (shopShown && DoorListHistory.RedoIsAction())));
  MenuEditCutJob->setEnabled(shopShown);
}

void TForm1::ShopListsCutJobClick() {
  if (!ShopListsTab || PageControl->currentWidget() != ShopListsTab)
    return;
  // The lists as the doors stand now, as before a print.
  RebuildShopLists();
  // The job as the batch tool names it, so a cut from either is known to the other.
  std::string jobName;
  if (DoorListSave && !DoorListSave->FileName().empty()) {
    std::error_code error;
    const auto path = std::filesystem::weakly_canonical(DoorListSave->FileName(), error);
    jobName = error ? DoorListSave->FileName() : path.string();
  } else if (DoorListSave) {
    jobName = DoorListSave->Title();
    if (!jobName.empty() && jobName.back() == '*')
      jobName.pop_back();
  }
  // The door list is not changed: the step carries the rack alone.
  if (std::shared_ptr<TUndoAction> step = ShopListsTab->CutJob(jobName))
    DoorListHistory.AddAction(std::move(step));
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

// ---------------------------------------------------------------------------
// The window's place on the screen

void TForm1::RestoreWindowState() {
  TWindowState state;
  state.Load(TWindowState::FileName(DataFolder));
  KeepTitleBarOnScreen();
  if (ShopListsTab)
    ShopListsTab->RestoreLayout(state);
  if (state.Flag("Maximized"))
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm1::SaveWindowState() {
  const std::string file = TWindowState::FileName(DataFolder);
  TWindowState state;
  // Keys of later versions stay; an unreadable file is written anew.
  try {
    state.Load(file);
  } catch (const EFileError &) {
    state = TWindowState();
  }
  state.SetFlag("Maximized", isMaximized());
  if (ShopListsTab)
    ShopListsTab->SaveLayout(state);
  state.Save(file);
}

QSize TForm1::RestoredSize() const {
  if ((isMaximized() || isFullScreen()) && normalGeometry().isValid() &&
      !normalGeometry().isEmpty())
    return normalGeometry().size();
  return size();
}

void TForm1::KeepTitleBarOnScreen() {
  const QRect frame = frameGeometry();
  // The screen under the middle of the title bar; the primary one when none is.
  const QPoint titleBar(frame.center().x(),
                        frame.top() + std::max(1, geometry().top() - frame.top()) / 2);
  QScreen *screen = QGuiApplication::screenAt(titleBar);
  if (!screen)
    screen = QGuiApplication::primaryScreen();
  if (!screen)
    return;
  const QRect desk = screen->availableGeometry();
  const int frameWidth = frame.width() - width();
  const int frameHeight = frame.height() - height();
  const int w = std::max(minimumWidth(), std::min(width(), desk.width() - frameWidth));
  const int h = std::max(minimumHeight(), std::min(height(), desk.height() - frameHeight));
  if (w != width() || h != height())
    resize(w, h);
  const int outerWidth = w + frameWidth;
  const int outerHeight = h + frameHeight;
  const int x =
      std::clamp(frame.x(), desk.left(), std::max(desk.left(), desk.right() + 1 - outerWidth));
  // The top edge never above the screen, so the title bar can be reached.
  const int y =
      std::clamp(frame.y(), desk.top(), std::max(desk.top(), desk.bottom() + 1 - outerHeight));
  if (x != frame.x() || y != frame.y())
    move(x, y);
}
