/*
 * Tests the app's small dialogs: the terms-of-use form, the fraction helper with its composing and
 * decimal rules, the error list and the about box. Each test checks texts, control geometry after
 * show and resize, and how each window closes. Modal windows are driven through ExecWhile, which
 * queues the test's clicks to run inside exec() once the window is active, so exec()'s return code
 * can be checked. Texts built with CRLF line ends are compared with a memo's plain text only after
 * WithLineFeeds turns each CRLF into a single line feed.
 */
#include "app/UAboutDialog.h"
#include "app/UErrorForm.h"
#include "app/UFractionForm.h"
#include "app/UUserTerms.h"

#include "platform/UErrors.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Readable failure output for Qt texts.
inline void PrintTo(const QString &text, std::ostream *os) {
  *os << '"' << text.toStdString() << '"';
}

namespace {

// Runs `action` once the dialog's modal loop is running and the dialog is active, as it is
// when a person starts clicking; returns exec()'s result.
int ExecWhile(QDialog &dialog, std::function<void()> action) {
  // A zero-delay single shot with the dialog as context is posted to the event queue, so it runs
  // only after exec() has started its loop. The action is moved into the lambda so it outlives
  // this call. If the window never becomes active, a failure is recorded but the action still
  // runs.
  QTimer::singleShot(0, &dialog, [&dialog, action = std::move(action)] {
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    action();
  });
  // exec() blocks until something closes the dialog, so every action passed in must end by closing
  // it or the test hangs.
  return dialog.exec();
}

// availableGeometry leaves out space taken by desktop panels, so this is the centre of the usable
// area.
QPoint ScreenCentre() { return QGuiApplication::primaryScreen()->availableGeometry().center(); }

void ExpectCentredOnScreen(const QWidget &window) {
  // frameGeometry includes the window decorations. A one-pixel tolerance absorbs the rounding when
  // the free space on either side is odd.
  const QPoint offset = window.frameGeometry().center() - ScreenCentre();
  EXPECT_LE(std::abs(offset.x()), 1);
  EXPECT_LE(std::abs(offset.y()), 1);
}

// Takes the text by value, so the caller's string is unchanged. For example, "a\r\nb\r\n" becomes
// "a\nb\n".
QString WithLineFeeds(QString text) { return text.replace(QStringLiteral("\r\n"), "\n"); }

// ---- terms of use ----

TEST(UserTermsForm, TextIsTheEightLinesEachEndingInCrLf) {
  const QString text = UserTermsText("/home/ann/.local/share/Corvanta/");
  ASSERT_TRUE(text.endsWith("\r\n"));
  // Dropping the final CRLF before splitting keeps the last line from producing an empty ninth
  // element: eight lines each ending in CRLF split into exactly eight parts.
  const QStringList lines = text.left(text.size() - 2).split("\r\n");
  ASSERT_EQ(lines.size(), 8);
  EXPECT_EQ(lines[0], "By selecting \"Agree\" you understand and argee to the following terms and "
                      "conditions:");
  EXPECT_EQ(lines[1], "You must double check all calculations produced by this program.");
  EXPECT_EQ(lines[2], "Values produced by this program may be rounded.");
  EXPECT_EQ(lines[3], "The maker and reseller of this program accepts no responsibility for "
                      "errors produced by this program.");
  EXPECT_EQ(lines[4],
            "It is understood that this software program is provided as is with no warranty.");
  EXPECT_EQ(lines[5], "The maker and reseller of this program is not liable for any damages, or "
                      "any loss of revenue, profits, or data,  in connection with the use of this "
                      "software program.");
  EXPECT_EQ(lines[6],
            "You may not copy or reproduce and distibute any part of this software program.");
  // The folder was passed with a trailing slash, and the shown name has none.
  EXPECT_EQ(lines[7], "Once \"Agree\" is selected a folder/directory named "
                      "\"/home/ann/.local/share/Corvanta\" contaning a number "
                      "of files used by this software program will be placed in this "
                      "folder/directory.");
  // Two line feeds in a row would mean a blank line somewhere in the terms.
  EXPECT_FALSE(text.contains('\n' + QString("\n"))) << "no stray empty line";
}

// The folder is named as it is, whatever characters its path holds.
TEST(UserTermsForm, TheFolderIsNamedByItsFullPath) {
  // Cases: the trailing slash is dropped, a doubled trailing slash is dropped too, percent signs
  // and "%1" must appear literally, and a non-ASCII letter is kept.
  const std::pair<QString, QString> cases[] = {
      {"/home/ann/.local/share/Corvanta/", "/home/ann/.local/share/Corvanta"},
      {"/tmp/50% %1 off/Corvanta", "/tmp/50% %1 off/Corvanta"},
      {"/home/zoë/Corvanta//", "/home/zoë/Corvanta"},
  };
  for (const auto &[folder, shown] : cases) {
    SCOPED_TRACE(folder.toStdString());
    const QString text = UserTermsText(folder);
    EXPECT_TRUE(text.contains("named \"" + shown + "\" contaning")) << text.toStdString();
    // Eight CRLFs means one per line, whatever characters the folder holds.
    EXPECT_EQ(text.count("\r\n"), 8);
    TUserTermsForm form(folder);
    EXPECT_EQ(form.TermsMemo->toPlainText(), WithLineFeeds(text));
  }
}

TEST(UserTermsForm, LayoutAndAnchoring) {
  TUserTermsForm form("/tmp/Corvanta/");
  EXPECT_EQ(form.windowTitle(), "User Terms and Conditions");
  EXPECT_EQ(form.size(), QSize(300, 400));
  ExpectCentredOnScreen(form);
  EXPECT_TRUE(form.TermsMemo->isReadOnly());
  EXPECT_EQ(form.TermsMemo->toPlainText(), WithLineFeeds(UserTermsText("/tmp/Corvanta/")));
  EXPECT_EQ(form.TermsMemo->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  EXPECT_EQ(form.TermsMemo->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  EXPECT_EQ(form.AgreeBtn->text(), "Agree");
  EXPECT_EQ(form.DisagreeBtn->text(), "Disagree");

  form.show();
  // Layout at 300x400: a 5 px margin all round, and two 140x25 buttons sitting 5 px under the
  // memo. For example, 5+360+5+25+5 = 400.
  EXPECT_EQ(form.TermsMemo->geometry(), QRect(5, 5, 290, 360));
  EXPECT_EQ(form.AgreeBtn->geometry(), QRect(5, 370, 140, 25));
  EXPECT_EQ(form.DisagreeBtn->geometry(), QRect(155, 370, 140, 25));

  // Text follows every side; Agree stays bottom left, Disagree bottom right.
  form.resize(400, 500);
  // After growing by 100 in each direction, the memo grows by 100 both ways and both buttons drop
  // by 100. Disagree keeps a 5 px right margin: 400-5-140 = 255.
  EXPECT_EQ(form.TermsMemo->geometry(), QRect(5, 5, 390, 460));
  EXPECT_EQ(form.AgreeBtn->geometry(), QRect(5, 470, 140, 25));
  EXPECT_EQ(form.DisagreeBtn->geometry(), QRect(255, 470, 140, 25));
}

TEST(UserTermsForm, OnlyAgreeAccepts) {
  struct TCase {
    const char *Name;
    std::function<void(TUserTermsForm &)> Close;
    int Expected;
  };
  const std::vector<TCase> cases = {
      {"Agree", [](TUserTermsForm &f) { QTest::mouseClick(f.AgreeBtn, Qt::LeftButton); },
       QDialog::Accepted},
      {"Disagree", [](TUserTermsForm &f) { QTest::mouseClick(f.DisagreeBtn, Qt::LeftButton); },
       QDialog::Rejected},
      {"close box", [](TUserTermsForm &f) { f.close(); }, QDialog::Rejected},
      {"Escape", [](TUserTermsForm &f) { QTest::keyClick(&f, Qt::Key_Escape); }, QDialog::Rejected},
      // Enter in the text box must not agree for the user.
      {"Enter, then Disagree",
       [](TUserTermsForm &f) {
         // If Return had closed the form, isVisible() is false and Disagree is not clicked, so the
         // result would be whatever Return gave. A form that Return accepts therefore fails this
         // case.
         f.TermsMemo->setFocus();
         QTest::keyClick(f.TermsMemo, Qt::Key_Return);
         if (f.isVisible())
           f.DisagreeBtn->click();
       },
       QDialog::Rejected},
  };
  for (const TCase &c : cases) {
    // A fresh form is made for each case, because every case ends with the form closed.
    TUserTermsForm form("/tmp/Corvanta/");
    EXPECT_EQ(ExecWhile(form, [&] { c.Close(form); }), c.Expected) << c.Name;
  }
}

// ---- fraction helper: the rules ----

TEST(FractionHelperRules, ComposeJoinsWholeAndFraction) {
  struct TCase {
    std::string Whole, Fraction, Expected;
  };
  // An empty whole gives just the fraction and an empty fraction gives just the whole, with no
  // stray blank. Both empty give an empty text.
  for (const TCase &c : std::vector<TCase>{
           {"32", "5/8", "32 5/8"}, {"12", "", "12"}, {"", "7/8", "7/8"}, {"", "", ""}})
    EXPECT_EQ(ComposeFractionValue(c.Whole, c.Fraction), c.Expected)
        << '"' << c.Whole << "\" + \"" << c.Fraction << '"';
}

TEST(FractionHelperRules, DecimalTextOfComposedValues) {
  struct TCase {
    std::string Value, Expected;
  };
  // Worked values: 3 + 1/16 = 3.0625, and 32 + 5/8 = 32.625. Leading zeros are dropped, and an
  // empty text reads as "0". 12345678901 exceeds 2147483647, so the whole part must not be held in
  // 32 bits.
  for (const TCase &c : std::vector<TCase>{{"3 1/16", "3.0625"},
                                           {"32 5/8", "32.625"},
                                           {"7/8", "0.875"},
                                           {"15/16", "0.9375"},
                                           {"12", "12"},
                                           {"007", "7"},
                                           {"", "0"},
                                           {"0 1/2", "0.5"},
                                           // more digits than a 32-bit whole number holds
                                           {"12345678901", "12345678901"},
                                           {"12345678901 1/4", "12345678901.25"}})
    EXPECT_EQ(FractionValueToDecimal(c.Value), c.Expected) << '"' << c.Value << '"';
}

TEST(FractionHelperRules, TextsTheHelperCannotComposeAreRefused) {
  // A zero denominator, letters, a non-numeric numerator and a missing denominator each throw
  // EConvertError.
  for (const char *value : {"1/0", "a", "3 x/8", "1/"})
    EXPECT_THROW(FractionValueToDecimal(value), EConvertError) << value;
}

// ---- fraction helper: the window ----

void ClickCell(TFractionInput &form, int col, int row) {
  QTableWidget *grid = form.FractionGrid;
  // ClickCell takes the column before the row, while index() takes the row first. visualRect is in
  // viewport coordinates, so the click goes to the viewport at the cell's centre.
  const QRect cell = grid->visualRect(grid->model()->index(row, col));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

void ClickDigits(TFractionInput &form, const char *digits) {
  // Each character maps to its button by subtracting '0', so only the digits '0' to '9' may be
  // passed.
  for (const char *d = digits; *d; ++d)
    QTest::mouseClick(form.DigitBtns[*d - '0'], Qt::LeftButton);
}

TEST(FractionInput, LayoutAndCaptions) {
  QCursor::setPos(600, 500);
  TFractionInput form;
  EXPECT_EQ(form.windowTitle(), "FractionInput");
  EXPECT_EQ(form.size(), QSize(274, 296));
  if (QCursor::pos() == QPoint(600, 500)) { // the platform may not move the pointer
    // Expected to be centred on the pointer: half of 274 is 137 and half of 296 is 148.
    EXPECT_EQ(form.pos(), QPoint(600 - 137, 500 - 148));
  }

  EXPECT_EQ(form.Display->geometry(), QRect(16, 8, 242, 64));
  EXPECT_EQ(form.Display->font().pixelSize(), 30);
  EXPECT_EQ(form.Display->text(), "");

  struct TButton {
    QPushButton *Button;
    const char *Caption;
    QRect Geometry;
  };
  // The keypad has columns at x 16, 64 and 112, each 40 wide with 8 px gaps, and rows 40 px apart
  // from y 88. Clear spans two columns: 40+8+40 = 88.
  const std::vector<TButton> buttons = {
      {form.DigitBtns[7], "7", {16, 88, 40, 32}},    {form.DigitBtns[8], "8", {64, 88, 40, 32}},
      {form.DigitBtns[9], "9", {112, 88, 40, 32}},   {form.DigitBtns[4], "4", {16, 128, 40, 32}},
      {form.DigitBtns[5], "5", {64, 128, 40, 32}},   {form.DigitBtns[6], "6", {112, 128, 40, 32}},
      {form.DigitBtns[1], "1", {16, 168, 40, 32}},   {form.DigitBtns[2], "2", {64, 168, 40, 32}},
      {form.DigitBtns[3], "3", {112, 168, 40, 32}},  {form.DigitBtns[0], "0", {16, 208, 40, 32}},
      {form.ClearBtn, "Clear", {64, 208, 88, 32}},   {form.OkBtn, "OK", {16, 248, 56, 32}},
      {form.CancelBtn, "Cancel", {80, 248, 72, 32}},
  };
  for (const TButton &b : buttons) {
    ASSERT_NE(b.Button, nullptr) << b.Caption;
    EXPECT_EQ(b.Button->text(), b.Caption);
    EXPECT_EQ(b.Button->geometry(), b.Geometry) << b.Caption;
  }

  QTableWidget *grid = form.FractionGrid;
  EXPECT_EQ(grid->geometry(), QRect(168, 88, 93, 194));
  ASSERT_EQ(grid->columnCount(), 2);
  ASSERT_EQ(grid->rowCount(), 8);
  EXPECT_EQ(grid->columnWidth(0), 44);
  EXPECT_EQ(grid->columnWidth(1), 44);
  const QStringList col0 = {"1/16", "3/16", "5/16", "7/16", "9/16", "11/16", "13/16", "15/16"};
  const QStringList col1 = {"1/8", "1/4", "3/8", "1/2", "5/8", "3/4", "7/8", "Clear"};
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(grid->item(row, 0)->text(), col0[row]);
    EXPECT_EQ(grid->item(row, 1)->text(), col1[row]);
    EXPECT_FALSE(grid->item(row, 0)->flags() & Qt::ItemIsEditable);
  }
  // The current cell starts on "Clear", at row 7 in column 1.
  EXPECT_EQ(grid->currentRow(), 7);
  EXPECT_EQ(grid->currentColumn(), 1);
}

TEST(FractionInput, ClicksComposeTheValueAndBothResults) {
  TFractionInput form;
  const int result = ExecWhile(form, [&] {
    ClickDigits(form, "32");
    ClickCell(form, 1, 4); // "5/8"
    EXPECT_EQ(form.Display->text(), "32 5/8");
    QTest::mouseClick(form.OkBtn, Qt::LeftButton);
  });
  EXPECT_EQ(result, QDialog::Accepted);
  // ValueText and FractionResult both hold the composed text. DecimalResult is 32 + 0.625.
  EXPECT_EQ(form.ValueText, "32 5/8");
  EXPECT_EQ(form.FractionResult, "32 5/8");
  EXPECT_EQ(form.DecimalResult, "32.625");
}

TEST(FractionInput, ClearAndTheClearCell) {
  struct TCase {
    const char *Name;
    std::function<void(TFractionInput &)> Clicks;
    QString Fraction, Decimal;
  };
  const std::vector<TCase> cases = {
      {"nothing clicked", [](TFractionInput &) {}, "", "0"},
      {"Clear keeps the fraction",
       [](TFractionInput &f) {
         ClickDigits(f, "1");
         QTest::mouseClick(f.ClearBtn, Qt::LeftButton);
         ClickCell(f, 1, 6); // "7/8"
       },
       "7/8", "0.875"},
      {"the Clear cell drops the fraction",
       [](TFractionInput &f) {
         ClickDigits(f, "12");
         ClickCell(f, 1, 3); // "1/2"
         ClickCell(f, 1, 7); // "Clear"
       },
       "12", "12"},
      {"sixteenths",
       [](TFractionInput &f) {
         ClickDigits(f, "3");
         ClickCell(f, 0, 0); // "1/16"
       },
       "3 1/16", "3.0625"},
  };
  for (const TCase &c : cases) {
    TFractionInput form;
    ASSERT_EQ(ExecWhile(form,
                        [&] {
                          c.Clicks(form);
                          form.OkBtn->click();
                        }),
              QDialog::Accepted)
        << c.Name;
    EXPECT_EQ(form.FractionResult, c.Fraction) << c.Name;
    EXPECT_EQ(form.DecimalResult, c.Decimal) << c.Name;
    // In each of these cases Composed() is true exactly when a fraction result exists.
    EXPECT_EQ(form.Composed(), !c.Fraction.isEmpty()) << c.Name;
  }
}

// Opened on a box that holds a value, the helper shows that value, greyed, until the
// user composes one; OK with nothing composed is no answer, so the box keeps it.
TEST(FractionInput, ShowsTheBoxsValueUntilSomethingIsComposed) {
  // The second constructor argument is the value already in the box the helper was opened on.
  TFractionInput form(nullptr, "12 3/8");
  const QColor normal = form.palette().color(QPalette::WindowText);
  const int result = ExecWhile(form, [&] {
    EXPECT_EQ(form.Display->text(), "12 3/8");
    // Greyed here means the display's text colour differs from the form's normal WindowText
    // colour.
    EXPECT_NE(form.Display->palette().color(QPalette::WindowText), normal);
    EXPECT_FALSE(form.Composed());
    ClickDigits(form, "4");
    EXPECT_EQ(form.Display->text(), "4");
    EXPECT_EQ(form.Display->palette().color(QPalette::WindowText), normal);
    EXPECT_TRUE(form.Composed());
    QTest::mouseClick(form.ClearBtn, Qt::LeftButton); // back to nothing composed
    EXPECT_EQ(form.Display->text(), "12 3/8");
    EXPECT_FALSE(form.Composed());
    form.OkBtn->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  // OK with nothing composed leaves Composed() false, which is what lets the caller keep its box's
  // value.
  EXPECT_FALSE(form.Composed());

  TFractionInput empty;
  EXPECT_EQ(empty.Display->text(), "");
}

TEST(FractionInput, CancelAndCloseBoxLeaveNoResult) {
  const std::vector<std::function<void(TFractionInput &)>> closers = {
      [](TFractionInput &f) { QTest::mouseClick(f.CancelBtn, Qt::LeftButton); },
      [](TFractionInput &f) { f.close(); },
  };
  for (const auto &closeForm : closers) {
    TFractionInput form;
    const int result = ExecWhile(form, [&] {
      ClickDigits(form, "32");
      ClickCell(form, 1, 4);
      closeForm(form);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    // Even with "32 5/8" composed, both Cancel and closing the window leave all three result texts
    // empty.
    EXPECT_EQ(form.ValueText, "");
    EXPECT_EQ(form.FractionResult, "");
    EXPECT_EQ(form.DecimalResult, "");
  }
}

TEST(FractionInput, KeyboardNeitherTypesNorPressesButtons) {
  TFractionInput form;
  const int result = ExecWhile(form, [&] {
    ClickDigits(form, "5");
    form.FractionGrid->setFocus();
    // In a table, typing usually jumps to the next item starting with that text. Here it must
    // leave FractionText unchanged.
    QTest::keyClicks(form.FractionGrid, "3"); // would jump to "3/16" or "3/8"
    QTest::keyClick(form.FractionGrid, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible()) << "Enter in the grid closed the helper";
    EXPECT_EQ(form.WholeText, "5");
    EXPECT_EQ(form.FractionText, "");
    // The arrow keys do pick: up from "Clear" is "7/8".
    QTest::keyClick(form.FractionGrid, Qt::Key_Up);
    // Up moves from row 7 to row 6 in column 1, which is "7/8".
    EXPECT_EQ(form.FractionText, "7/8");
    form.OkBtn->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(form.FractionResult, "5 7/8");
}

TEST(FractionInput, ActivationStartsOver) {
  TFractionInput form;
  form.show();
  ClickDigits(form, "4");
  ClickCell(form, 0, 2); // "5/16"
  ASSERT_EQ(form.Display->text(), "4 5/16");

  // FormActivate is called directly on a shown form, without exec(). It must clear the whole part,
  // the fraction, the value and the display, and move back to the "Clear" cell.
  form.FormActivate();
  EXPECT_EQ(form.WholeText, "");
  EXPECT_EQ(form.FractionText, "");
  EXPECT_EQ(form.ValueText, "");
  EXPECT_EQ(form.Display->text(), "");
  EXPECT_EQ(form.FractionGrid->currentRow(), 7);
  EXPECT_EQ(form.FractionGrid->currentColumn(), 1);
}

// ---- error list ----

TEST(ErrorForm, ShowsTheTextReadOnlyInABoxThatFollowsTheWindow) {
  const QString text =
      "Door #1 Error: Missing basic door type. \"Shaker\" needs to be designed and "
      "saved to be used.\r\n\r\nDoor #3 Error: Door width of \"12a\" is not a real "
      "number.\r\n\r\n";
  // The constructor takes the width, the height and the text to list.
  TErrorForm form(600, 300, text);
  EXPECT_EQ(form.windowTitle(), "Error List");
  EXPECT_EQ(form.size(), QSize(600, 300));
  ExpectCentredOnScreen(form);
  EXPECT_TRUE(form.ErrorMemo->isReadOnly());
  EXPECT_EQ(form.ErrorMemo->toPlainText(), WithLineFeeds(text));
  EXPECT_EQ(form.ErrorMemo->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  EXPECT_EQ(form.ErrorMemo->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

  form.show();
  // The box follows the window, leaving a strip at the bottom for "Close" at the right.
  EXPECT_EQ(form.ErrorMemo->geometry(), QRect(5, 5, 590, 250));
  form.resize(700, 450);
  // The memo tracks the window's size: 700-10 wide and 450-50 high, the same margins as at
  // 600x300.
  EXPECT_EQ(form.ErrorMemo->geometry(), QRect(5, 5, 690, 400));
  ASSERT_NE(form.CloseBtn, nullptr);
  EXPECT_EQ(form.CloseBtn->text(), "Close");
  // right() is the last pixel column, so 694 leaves a 5 px margin inside the 700 px width.
  EXPECT_EQ(form.CloseBtn->geometry().right(), 700 - 6);
  EXPECT_GT(form.CloseBtn->geometry().top(), form.ErrorMemo->geometry().bottom());
  EXPECT_LE(form.CloseBtn->geometry().bottom(), 450 - 5);

  // Typing changes nothing.
  form.ErrorMemo->setFocus();
  // Keystrokes and Backspace in the read-only memo must leave its text exactly as given.
  QTest::keyClicks(form.ErrorMemo, "xyz");
  QTest::keyClick(form.ErrorMemo, Qt::Key_Backspace);
  EXPECT_EQ(form.ErrorMemo->toPlainText(), WithLineFeeds(text));
}

// The list closes with its button, with Enter wherever the focus is, and with Escape.
TEST(ErrorForm, CloseButtonEnterAndEscapeCloseIt) {
  // The closers are: a click on Close, Return inside the memo, keypad Enter on the button, and
  // Escape in the memo.
  const std::function<void(TErrorForm &)> closers[] = {
      [](TErrorForm &form) { QTest::mouseClick(form.CloseBtn, Qt::LeftButton); },
      [](TErrorForm &form) {
        form.ErrorMemo->setFocus();
        QTest::keyClick(form.ErrorMemo, Qt::Key_Return);
      },
      [](TErrorForm &form) { QTest::keyClick(form.CloseBtn, Qt::Key_Enter); },
      [](TErrorForm &form) { QTest::keyClick(form.ErrorMemo, Qt::Key_Escape); },
  };
  int i = 0;
  for (const auto &closeIt : closers) {
    SCOPED_TRACE(i++);
    TErrorForm form(400, 200, "Door #1 Error: Missing basic door type.");
    form.show();
    closeIt(form);
    // The form is only shown, not run with exec(), so closing shows up as the form no longer being
    // visible.
    EXPECT_FALSE(form.isVisible());
  }
}

// Sized to its text and placed over the window it belongs to, never off the screen:
// one line gives a small window, a long list one as large as the screen allows.
TEST(ErrorForm, FitsItsTextOverItsOwnerWithinTheScreen) {
  // A fixed 1600x1000 screen is passed to FitTextOver, so the results do not depend on the real
  // display.
  const QRect screen(0, 0, 1600, 1000);
  const QString oneLine = "Door #2 Error: Door width of \"12a\" is not a real number.\r\n\r\n";
  QString longList;
  // This gives 200 entries, each made far wider than the screen by twenty repeats of "again and ".
  for (int door = 1; door <= 200; ++door)
    longList += QString("Door #%1 Error: Missing basic door type. \"A style with a very long "
                        "name indeed, longer than any screen is wide when it is repeated %2\" "
                        "needs to be designed and saved to be used.\r\n\r\n")
                    .arg(door)
                    .arg(QString("again and ").repeated(20));
  struct TCase {
    const char *Name;
    QString Text;
    QRect Owner;
    bool Small;
  } cases[] = {
      {"one line over a window in the middle", oneLine, QRect(400, 200, 769, 579), true},
      {"one line over a window half off the screen", oneLine, QRect(1300, 800, 769, 579), true},
      {"two hundred long lines", longList, QRect(50, 50, 1500, 940), false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // The form starts 40 px smaller than its owner in each direction, before FitTextOver resizes
    // it.
    TErrorForm form(c.Owner.width() - 40, c.Owner.height() - 40, c.Text);
    form.FitTextOver(c.Owner, screen);
    const QRect placed(form.pos(), form.size());
    EXPECT_TRUE(screen.contains(placed))
        << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
    const QFontMetrics metrics(form.ErrorMemo->font());
    if (c.Small) {
      EXPECT_LT(form.height(), 200);
      EXPECT_GT(form.ErrorMemo->width(), metrics.horizontalAdvance(c.Text.section("\r\n", 0, 0)));
      // The second owner reaches x 2068, past the screen's right edge, so the form is pushed back
      // on screen and cannot stay centred on it. The centring check applies only to the first
      // owner.
      if (c.Owner.right() < screen.right()) {
        // A Manhattan distance of up to 2 allows for halving odd sizes in both directions.
        EXPECT_LE((placed.center() - c.Owner.center()).manhattanLength(), 2);
      }
    } else {
      // The long list must fill the screen to within 20 px in each direction.
      EXPECT_GE(form.width(), screen.width() - 20);
      EXPECT_GE(form.height(), screen.height() - 20);
    }
  }
}

// ---- about box ----

TEST(AboutDialog, TextsLinkAndLayout) {
  // The constructor takes the title, the about text and the web address.
  TAboutDialog dialog("Corvanta", CorvantaAboutText(), CorvantaWebAddress());
  EXPECT_EQ(dialog.windowTitle(), "About");
  EXPECT_EQ(dialog.TitleLabel->text(), "Corvanta");
  EXPECT_EQ(dialog.TitleLabel->font().pixelSize(), 30);
  // The about text has two CRLF-separated lines, and the label must show them separated by line
  // feeds.
  const QStringList aboutLines = CorvantaAboutText().split("\r\n");
  ASSERT_EQ(aboutLines.size(), 2);
  EXPECT_EQ(dialog.AboutLabel->text().split('\n'), aboutLines);
  EXPECT_TRUE(dialog.AboutLabel->alignment() & Qt::AlignHCenter);
  EXPECT_EQ(dialog.LinkLabel->text(), "https://corvanta.example/");
  EXPECT_EQ(dialog.LinkLabel->toolTip(), "Click to go to https://corvanta.example/");
  EXPECT_EQ(dialog.LinkLabel->cursor().shape(), Qt::PointingHandCursor);
  // The link is coloured with the dialog palette's Highlight colour.
  EXPECT_EQ(dialog.LinkLabel->palette().color(QPalette::WindowText),
            dialog.palette().color(QPalette::Highlight));
  EXPECT_EQ(dialog.OkBtn->text(), "OK");

  dialog.show();
  ExpectCentredOnScreen(dialog);
  QWidget *const controls[] = {dialog.TitleLabel, dialog.AboutLabel, dialog.LinkLabel,
                               dialog.OkBtn};
  // Each control must be at its size hint. The dialog is then the widest control plus 100, leaving
  // 50 px on each side of it.
  int widest = 0;
  for (QWidget *control : controls) {
    EXPECT_EQ(control->size(), control->sizeHint()) << "a text would be cut";
    widest = std::max(widest, control->width());
  }
  EXPECT_EQ(dialog.width(), widest + 100);
  for (QWidget *control : controls)
    EXPECT_EQ(control->x(), (dialog.width() - control->width()) / 2);
  EXPECT_EQ(dialog.TitleLabel->y(), 10);
  // geometry().bottom()+1 is the first row below a control. The gaps are 10 px at the top and
  // between labels, 20 px before OK, and 10 px below it.
  EXPECT_EQ(dialog.AboutLabel->y(), dialog.TitleLabel->geometry().bottom() + 1 + 10);
  EXPECT_EQ(dialog.LinkLabel->y(), dialog.AboutLabel->geometry().bottom() + 1 + 10);
  EXPECT_EQ(dialog.OkBtn->y(), dialog.LinkLabel->geometry().bottom() + 1 + 20);
  EXPECT_EQ(dialog.height(), dialog.OkBtn->geometry().bottom() + 1 + 10);
}

// The data folder, when shown, stands between the address and "OK", whole and centred.
TEST(AboutDialog, ShowsTheDataFolderUnderTheAddress) {
  TAboutDialog dialog("Corvanta", CorvantaAboutText(), CorvantaWebAddress());
  // The data folder label stays hidden until ShowDataFolder is called.
  EXPECT_TRUE(dialog.DataFolderLabel->isHidden());
  const QString folder = "/home/ann/.local/share/a rather long folder name/Corvanta";
  dialog.ShowDataFolder(folder);
  dialog.show();
  EXPECT_EQ(dialog.DataFolderLabel->text(), "Data folder: " + folder);
  EXPECT_TRUE(dialog.DataFolderLabel->isVisible());
  EXPECT_EQ(dialog.DataFolderLabel->size(), dialog.DataFolderLabel->sizeHint());
  EXPECT_EQ(dialog.DataFolderLabel->x(), (dialog.width() - dialog.DataFolderLabel->width()) / 2);
  // The dialog may widen for a long folder so that the label still has at least 50 px on each
  // side.
  EXPECT_GE(dialog.width(), dialog.DataFolderLabel->width() + 100);
  EXPECT_EQ(dialog.DataFolderLabel->y(), dialog.LinkLabel->geometry().bottom() + 1 + 10);
  EXPECT_EQ(dialog.OkBtn->y(), dialog.DataFolderLabel->geometry().bottom() + 1 + 20);
  EXPECT_TRUE(dialog.DataFolderLabel->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST(AboutDialog, LinkClickOpensTheAddressAndOkCloses) {
  TAboutDialog dialog("Corvanta", CorvantaAboutText(), CorvantaWebAddress());
  std::vector<QUrl> opened;
  // OpenUrl is a replaceable function. Here it only records each URL, so the test can see what a
  // click would open.
  dialog.OpenUrl = [&](const QUrl &url) { opened.push_back(url); };
  const int result = ExecWhile(dialog, [&] {
    QTest::mouseClick(dialog.LinkLabel, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible()) << "a click on the link does not close the box";
    QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
  });
  EXPECT_EQ(result, QDialog::Accepted);
  // Exactly one entry is expected, for one click on the link.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl("https://corvanta.example/"));
}

} // namespace
