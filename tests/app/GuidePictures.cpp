// Pictures of the windows for the user guide and for checking the layout by eye: the
// real main window on a kitchen job with materials, each page in turn, the Stock and
// Materials window, taken from the screen. Run under Xvfb by scripts/guide-pictures.sh:
//   corvanta_guide_pictures <folder> <width> <height>
// writes <folder>/<width>x<height>-<page>.png.
#include "app/UDoorStyleEditorPage.h"
#include "app/UShopListsTab.h"
#include "app/UStockWindow.h"
#include "app/Unit1.h"
#include "platform/UFiles.h"
#include "shop/UMaterials.h"
#include "store/UDoorStyleFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <iostream>

namespace {

// Says what would have been asked, answers No, chooses nothing.
class TQuietDialogs : public TDialogs {
public:
  void ShowMessage(const std::string &text) override { std::cerr << "message: " << text << "\n"; }
  void ShowError(const std::string &, const std::string &text) override {
    std::cerr << "error: " << text << "\n";
  }
  bool Confirm(const std::string &, const std::string &) override { return false; }
  bool InputQuery(const std::string &, const std::string &, std::string &) override {
    return false;
  }
  std::optional<std::string> OpenFileName(const TFileDialogOptions &) override { return {}; }
  std::optional<std::string> SaveFileName(const TFileDialogOptions &) override { return {}; }
  std::unique_ptr<TPrintJob> PrintDialog() override { return nullptr; }
  std::optional<TColor> ChooseColor(TColor) override { return std::nullopt; }
};

class TPictureForm : public TForm1 {
public:
  using TForm1::TForm1;
  bool AskTermsAccepted() override { return true; }
  void ShowErrorList(int, int, const std::string &text) override {
    std::cerr << "error list: " << text << "\n";
  }
};

void Settle() {
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(20);
  }
}

bool Take(const QString &folder, int width, int height, const char *name) {
  Settle();
  const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
  const QString file =
      QString("%1/%2x%3-%4.png").arg(folder).arg(width).arg(height).arg(QString(name));
  if (!shot.save(file)) {
    std::cerr << "could not write " << file.toStdString() << "\n";
    return false;
  }
  std::cout << file.toStdString() << "\n";
  return true;
}

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  if (argc != 4) {
    std::cerr << "usage: corvanta_guide_pictures <folder> <width> <height>\n";
    return 2;
  }
  const QString folder = argv[1];
  const int width = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  QTemporaryDir temp;
  const std::string data = temp.path().toStdString() + "/data/";
  ForceDirectories(data);
  const std::string source = std::string(CORVANTA_TEST_DATA) + "/cli/";
  WriteFileAtomic(MaterialsFileName(data), ReadWholeFile(source + "mixed-materials.txt"));
  const std::string list = temp.path().toStdString() + "/Smith Kitchen.doorlist";
  WriteFileAtomic(list, ReadWholeFile(source + "kitchen.doorlist"));

  TQuietDialogs dialogs;
  TPictureForm form(data, dialogs);
  form.StartDocument = list;
  form.show();
  form.FormActivate();
  Settle();
  // The window as the user sized it: its frame's outer size is what the screen shows.
  form.move(0, 0);
  form.resize(width, height);
  Settle();

  bool fine = true;
  form.DoorListGrid.SetRow(1);
  form.ViewDoorBtnClick();
  fine &= Take(folder, width, height, "door-list");
  form.PageControl->setCurrentIndex(1);
  fine &= Take(folder, width, height, "cut-list");
  form.PageControl->setCurrentIndex(2);
  fine &= Take(folder, width, height, "price-list");
  form.PageControl->setCurrentWidget(form.ShopListsTab);
  Settle();
  form.ShopListsTab->WaitForPlan();
  fine &= Take(folder, width, height, "shop-lists");
  form.PageControl->setCurrentWidget(form.DoorStyleEditorTab);
  TDoorStyleEditorPage &editor = *form.DoorStyleEditor;
  const int shaker = editor.StyleNameComboBox->findText("5 Piece Shaker");
  editor.StyleNameComboBox->setCurrentIndex(shaker);
  emit editor.StyleNameComboBox->activated(shaker);
  fine &= Take(folder, width, height, "style-editor");
  {
    form.PageControl->setCurrentIndex(0);
    TStockWindow stock(dialogs, MaterialsFileName(data), DoorStyleNames(form.DoorStyleFolder),
                       &form);
    stock.show();
    stock.move(form.x() + 10, form.y() + 40);
    fine &= Take(folder, width, height, "stock-window");
  }
  // The guide itself, to look at, not for its own pages.
  if (width >= 1000)
    form.MenuHelpUserGuideClick();
  if (form.UserGuideWindow) {
    form.UserGuideWindow->move(form.x() + 10, form.y() + 10);
    fine &= Take(folder, width, height, "user-guide");
    form.UserGuideWindow->close();
  }
  form.close();
  return fine ? 0 : 1;
}
