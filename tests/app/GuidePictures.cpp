// Pictures of the windows for the user guide and for checking the layout by eye: the
// real main window on a kitchen job with materials, each page in turn, the Stock and
// Materials window, taken from the screen. Run under Xvfb by scripts/guide-pictures.sh:
//   corvanta_guide_pictures <folder> <width> <height>
// writes <folder>/<width>x<height>-<page>.png.
#include "app/UDoorStyleEditorPage.h"
#include "app/ULeftoversPage.h"
#include "app/UShopListsTab.h"
#include "app/UStockWindow.h"
#include "app/Unit1.h"
#include "platform/UFiles.h"
#include "shop/ULeftovers.h"
#include "shop/UMaterials.h"
#include "store/UDoorStyleFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <iostream>

namespace {

// Says what would have been asked, answers No, chooses nothing.
class TQuietDialogs : public TDialogs {
public:
  // Messages and errors go to the standard error stream, so the run's log shows what the window
  // would have said without a dialog blocking the run.
  void ShowMessage(const std::string &text) override { std::cerr << "message: " << text << "\n"; }
  void ShowError(const std::string &, const std::string &text) override {
    std::cerr << "error: " << text << "\n";
  }
  // With a picture to take of it, the question is shown as the window shows it, taken,
  // and answered No.
  bool Confirm(const std::string &caption, const std::string &text) override {
    // Without a picture to take, the question is answered No at once and nothing is shown.
    if (!PictureOfQuestion)
      return false;
    // With Parent set to the main window, the box opens over it, as the user would see it.
    QMessageBox box(QMessageBox::Question, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No, Parent);
    box.setDefaultButton(QMessageBox::Yes);
    // The timer fires about 200 ms into the box's own event loop, once it is on screen. The lambda
    // takes the picture, then done(No) ends exec(). Capturing the box by reference holds because
    // exec() blocks until then.
    QTimer::singleShot(200, &box, [&] {
      PictureOfQuestion();
      box.done(QMessageBox::No);
    });
    box.exec();
    // The result of exec() is ignored: whatever the box returned, the caller is told No.
    return false;
  }
  // This is set only around the cut-job click in main and cleared after it, so any other Confirm
  // stays silent.
  std::function<void()> PictureOfQuestion;
  QWidget *Parent = nullptr;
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
  // The first-run terms question is accepted, so it never stops the run.
  bool AskTermsAccepted() override { return true; }
  void ShowErrorList(int, int, const std::string &text) override {
    std::cerr << "error list: " << text << "\n";
  }
};

// There are 20 rounds of event processing, 20 ms apart, about 400 ms in all. This lets layout,
// painting and the X server catch up before a grab.
void Settle() {
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(20);
  }
}

// grabWindow(0) takes the whole screen, so windows lying over the form, such as the stock window,
// the question box or the guide, are in the picture. For example, folder "out", 1024, 768 and
// "door-list" give out/1024x768-door-list.png.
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
  // QApplication has already taken its own options out of argc and argv, so only the three
  // arguments are counted.
  if (argc != 4) {
    std::cerr << "usage: corvanta_guide_pictures <folder> <width> <height>\n";
    return 2;
  }
  const QString folder = argv[1];
  const int width = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  // The temporary folder, with the data and the list, is removed when main returns.
  QTemporaryDir temp;
  const std::string data = temp.path().toStdString() + "/data/";
  ForceDirectories(data);
  const std::string source = std::string(CORVANTA_TEST_DATA) + "/cli/";
  // The materials and the list are written before the form exists, so the form reads them when it
  // starts.
  WriteFileAtomic(MaterialsFileName(data), ReadWholeFile(source + "mixed-materials.txt"));
  const std::string list = temp.path().toStdString() + "/Smith Kitchen.doorlist";
  WriteFileAtomic(list, ReadWholeFile(source + "kitchen.doorlist"));

  TQuietDialogs dialogs;
  TPictureForm form(data, dialogs);
  // The document is set before show and FormActivate, so the first activation opens the job.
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
  // This waits for the shop plan, so the picture shows the finished plan and not a partial one.
  form.ShopListsTab->WaitForPlan();
  fine &= Take(folder, width, height, "shop-lists");
  form.PageControl->setCurrentWidget(form.DoorStyleEditorTab);
  TDoorStyleEditorPage &editor = *form.DoorStyleEditor;
  const int shaker = editor.StyleNameComboBox->findText("5 Piece Shaker");
  editor.StyleNameComboBox->setCurrentIndex(shaker);
  // setCurrentIndex does not emit activated, which fires only on user choice. It is emitted here
  // so the editor loads the style as a pick would.
  emit editor.StyleNameComboBox->activated(shaker);
  fine &= Take(folder, width, height, "style-editor");
  {
    // The form goes back to the first page so the door list shows behind the stock window.
    form.PageControl->setCurrentIndex(0);
    // The window lives in this block only, so it is gone before the next picture.
    TStockWindow stock(dialogs, MaterialsFileName(data), DoorStyleNames(form.DoorStyleFolder),
                       &form);
    stock.show();
    stock.move(form.x() + 10, form.y() + 40);
    fine &= Take(folder, width, height, "stock-window");
  }
  {
    // The rack: offcuts worth keeping for the ply and the maple, two leftovers on it.
    std::string materials = ReadWholeFile(MaterialsFileName(data));
    // after() inserts the added line just after the first line containing the text, and does
    // nothing when the text is missing. "PriceUnit=Board\n" includes its newline, so only that
    // exact line matches.
    const auto after = [&](const std::string &line, const std::string &added) {
      const size_t at = materials.find(line);
      if (at != std::string::npos)
        materials.insert(materials.find('\n', at) + 1, added + "\n");
    };
    after("SheetGrain=Length", "KeepSheetOffcuts=12 x 24");
    after("PriceUnit=Board\n", "KeepBoardEnds=18");
    WriteFileAtomic(MaterialsFileName(data), materials);
    // The leftovers are written before the second stock window is built, so its leftovers page
    // loads them. Rows are tab-separated and end in CRLF.
    WriteFileAtomic(LeftoversFileName(data),
                    "L3\tSheet\t1/4 Maple Ply\t24 x 48\t1\tJones Bath\t2026-11-02\r\n"
                    "L5\tBoard\tHard Maple 4/4\t2 1/4 x 40\t3\t\t2026-11-20\r\n");
    TStockWindow stock(dialogs, MaterialsFileName(data), DoorStyleNames(form.DoorStyleFolder),
                       &form);
    stock.Pages->setCurrentWidget(stock.LeftoversPage);
    stock.show();
    stock.move(form.x() + 10, form.y() + 40);
    fine &= Take(folder, width, height, "stock-leftovers");
  }
  // The shop lists are shown again so their plan is worked out with the offcut rules and leftovers
  // just written.
  form.PageControl->setCurrentWidget(form.ShopListsTab);
  Settle();
  form.ShopListsTab->WaitForPlan();
  fine &= Take(folder, width, height, "shop-lists-leftovers");
  dialogs.Parent = &form;
  // The cut job asks a question. The picture is taken from inside Confirm while the box is up, and
  // the No answer means the job is not carried out.
  dialogs.PictureOfQuestion = [&] { fine &= Take(folder, width, height, "cut-job"); };
  form.ShopListsCutJobClick();
  dialogs.PictureOfQuestion = nullptr;
  // The guide itself, to look at, not for its own pages.
  if (width >= 1000)
    form.MenuHelpUserGuideClick();
  // The guide opens only at widths of 1000 or more; narrower runs have no picture of it.
  if (form.UserGuideWindow) {
    form.UserGuideWindow->move(form.x() + 10, form.y() + 10);
    fine &= Take(folder, width, height, "user-guide");
    form.UserGuideWindow->close();
  }
  form.close();
  // The result is 0 only when every picture was written, 1 otherwise, and 2 for wrong usage.
  return fine ? 0 : 1;
}
