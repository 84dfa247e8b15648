/*
 * Checks TQtDialogs and its filter and extension helpers against real Qt dialogs. Each dialog runs
 * its own modal loop, so every test first arms WhenShown with the answer to give and then makes
 * the blocking call; the timer finds the dialog, checks its setup and closes it. The pure helpers
 * QtFileFilter and WithDefaultExt are checked from tables.
 */
#include "app/UQtDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

// Runs answer on the dialog of type T that the next call opens, once it is the active
// modal window. A dialog that never shows fails the test instead of hanging it.
template <class T> void WhenShown(std::function<void(T *)> answer) {
  // Allocated on the heap and freed with deleteLater, because the timer must outlive this function
  // and is deleted from inside its own timeout.
  auto *timer = new QTimer;
  timer->setInterval(10);
  // The count is shared so the copied lambda can change it between timeouts; 500 ticks at 10 ms
  // give about five seconds before failing.
  auto ticks = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, answer, ticks] {
    QWidget *modal = QApplication::activeModalWidget();
    // activeModalWidget is checked, so the answer runs only once the dialog is actually modal.
    // WhenShown must be called before the blocking call, or nothing polls while the dialog waits.
    if (auto *dialog = qobject_cast<T *>(modal)) {
      timer->stop();
      timer->deleteLater();
      answer(dialog);
    } else if (++*ticks > 500) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "the expected dialog was not shown";
      // Any other modal dialog is rejected so the blocking call returns and the test can end.
      if (auto *other = qobject_cast<QDialog *>(modal))
        other->reject();
    }
  });
  timer->start();
}

} // namespace

TEST(QtFileFilter, TurnsDescriptionMaskPairsIntoQtFilters) {
  struct TCase {
    const char *Filter;
    const char *Expected;
  };
  // Pairs are separated by "|"; several pairs become ";;"-separated Qt filters, and masks joined
  // by ";" are joined by spaces. A description that already shows its masks in parentheses does
  // not get them twice.
  const TCase cases[] = {
      {"Door List|*.doorlist", "Door List (*.doorlist)"},
      {".csv|*.csv", ".csv (*.csv)"},
      {"Text|*.txt|All files|*.*", "Text (*.txt);;All files (*.*)"},
      {"Lists|*.txt;*.csv", "Lists (*.txt *.csv)"},
      {"CSV files (*.csv)|*.csv", "CSV files (*.csv)"},
      {"", ""},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(QtFileFilter(c.Filter).toStdString(), c.Expected) << c.Filter;
}

TEST(QtFileFilter, AddsTheDefaultExtensionOnlyWhenNoneWasTyped) {
  struct TCase {
    const char *Name, *Ext, *Expected;
  };
  // Only the file name part is checked for an extension, so the dot in "u.v" does not count; a
  // name ending in a bare dot gets the extension without a second dot, and an empty extension
  // leaves the name alone.
  const TCase cases[] = {
      {"/home/u/Kitchen", ".doorlist", "/home/u/Kitchen.doorlist"},
      {"/home/u/Kitchen.doorlist", ".doorlist", "/home/u/Kitchen.doorlist"},
      {"/home/u/Kitchen.xml", ".doorlist", "/home/u/Kitchen.xml"},
      {"/home/u/Kitchen.", ".doorlist", "/home/u/Kitchen.doorlist"},
      {"/home/u.v/Kitchen", ".csv", "/home/u.v/Kitchen.csv"},
      {"/home/u/Kitchen", "", "/home/u/Kitchen"},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(WithDefaultExt(c.Name, c.Ext), c.Expected) << c.Name;
}

TEST(QtDialogs, SaveDialogStartsInTheFolderAndLeavesTheOverwriteQuestionToTheFlow) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // A null parent, so the dialogs open as top-level windows.
  TQtDialogs dialogs(nullptr);
  TFileDialogOptions options;
  options.InitialDir = folder.path().toStdString();
  options.Filter = "Door List|*.doorlist";
  options.DefaultExt = ".doorlist";

  bool seen = false;
  WhenShown<QFileDialog>([&](QFileDialog *dialog) {
    seen = true;
    // Qt's own overwrite prompt is switched off, so the caller asks about overwriting itself.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(QDir(dialog->directory()), QDir(folder.path()));
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Door List (*.doorlist)"});
    // Typed as a person would; selectFile() leaves a focused name box alone.
    auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
    if (name == nullptr) {
      ADD_FAILURE() << "no file name box";
      dialog->reject();
      return;
    }
    name->setText("Kitchen");
    static_cast<QDialog *>(dialog)->accept();
  });
  const auto chosen = dialogs.SaveFileName(options);
  EXPECT_TRUE(seen);
  ASSERT_TRUE(chosen.has_value());
  // The typed "Kitchen" comes back in the starting folder with the default extension added.
  EXPECT_EQ(*chosen, folder.filePath("Kitchen.doorlist").toStdString());

  WhenShown<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
  // A rejected dialog gives no name.
  EXPECT_FALSE(dialogs.SaveFileName(options).has_value());
}

TEST(QtDialogs, ConfirmAsksYesOrNoUnderItsCaption) {
  TQtDialogs dialogs(nullptr);
  // One round per answer; Confirm is true only for Yes.
  for (const auto answer : {QMessageBox::Yes, QMessageBox::No}) {
    WhenShown<QMessageBox>([answer](QMessageBox *box) {
      EXPECT_EQ(box->windowTitle(), "Warning!");
      EXPECT_EQ(box->icon(), QMessageBox::Question);
      EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
      box->button(answer)->click();
    });
    EXPECT_EQ(dialogs.Confirm("Warning!", "Line #200 will be pushed off the list. Continue?"),
              answer == QMessageBox::Yes);
  }
}

// The save question offers Cancel beside Yes and No; Escape and the close box cancel.
TEST(QtDialogs, ConfirmOrCancelOffersCancelAndEscapeChoosesIt) {
  TQtDialogs dialogs(nullptr);
  // Each case pairs a way of closing the box with the answer expected; Escape and the close box
  // both fall to Cancel.
  const std::pair<std::function<void(QMessageBox *)>, TAnswer> cases[] = {
      {[](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); }, TAnswer::Yes},
      {[](QMessageBox *box) { box->button(QMessageBox::No)->click(); }, TAnswer::No},
      {[](QMessageBox *box) { box->button(QMessageBox::Cancel)->click(); }, TAnswer::Cancel},
      {[](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); }, TAnswer::Cancel},
      {[](QMessageBox *box) { box->close(); }, TAnswer::Cancel},
  };
  for (const auto &[press, expected] : cases) {
    WhenShown<QMessageBox>([press](QMessageBox *box) {
      EXPECT_EQ(box->windowTitle(), "Save?");
      EXPECT_EQ(box->text(), "Do you wish to save?");
      EXPECT_EQ(box->icon(), QMessageBox::Question);
      EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      // Yes is the default button, so Return chooses it.
      EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
      press(box);
    });
    EXPECT_EQ(dialogs.ConfirmOrCancel("Save?", "Do you wish to save?"), expected);
  }
}

TEST(QtDialogs, InputQueryGivesTheTextOnlyOnOk) {
  TQtDialogs dialogs(nullptr);
  std::string value;
  WhenShown<QInputDialog>([](QInputDialog *dialog) {
    dialog->setTextValue("12");
    dialog->accept();
  });
  EXPECT_TRUE(dialogs.InputQuery("Move Line To.", "Enter the line number:", value));
  EXPECT_EQ(value, "12");

  WhenShown<QInputDialog>([](QInputDialog *dialog) {
    dialog->setTextValue("99");
    dialog->reject();
  });
  // A rejected input leaves the passed string as it was: "12" from the first round, not the "99"
  // typed.
  EXPECT_FALSE(dialogs.InputQuery("Move Line To.", "Enter the line number:", value));
  EXPECT_EQ(value, "12");
}

TEST(QtDialogs, ColourDialogStartsAtTheGivenColourAndReturnsTheChoice) {
  TQtDialogs dialogs(nullptr);
  WhenShown<QColorDialog>([](QColorDialog *dialog) {
    // 15521495 is 0xECD6D7; with red in the low byte that is red 215, green 214, blue 236.
    EXPECT_EQ(dialog->currentColor(), QColor(215, 214, 236));
    dialog->setCurrentColor(QColor(10, 20, 30));
    dialog->accept();
  });
  EXPECT_EQ(dialogs.ChooseColor(15521495), std::optional<TColor>(RGBToColor(10, 20, 30)));

  WhenShown<QColorDialog>([](QColorDialog *dialog) { dialog->reject(); });
  // Cancel gives nullopt rather than the starting colour.
  EXPECT_EQ(dialogs.ChooseColor(15521495), std::nullopt);
}
