/*
 * Exercises grid printing end to end: each print test fills a TStringGrid, hands PrintGrid a
 * TFakeDialogs whose print answer returns a job, and then checks the file the job wrote, first its
 * "%PDF-" prefix and then, through PdfText, the words on chosen pages. Text checks are skipped
 * when pdftotext is absent. Failing jobs are judged by the messages the fake collects and by the
 * files left on disk. The canvas tests measure TQtCanvas on a PDF device and on a QImage. The
 * dialog tests drive the real QPrintDialog from a QTimer that polls the top-level widgets, because
 * ExecuteQtPrintDialog blocks until the dialog closes.
 */
#include "app/UQtCanvas.h"
#include "app/UQtPrintJob.h"
#include "doorlist/UDoorListGrid.h"
#include "output/UPrintGrid.h"
#include "platform/UFiles.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/FakeDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <vector>

namespace {

// The three lists as the window holds them, each with one door on line 1.
void FillDoorList(TStringGrid &grid) {
  BuildDoorGrid(grid);
  const std::vector<std::string> door = {"15 1/2", "24", "Shaker", "Natural", " ", "1", ""};
  grid.SetRowTexts(1, 1, door);
}

void FillCutList(TStringGrid &grid, int doors) {
  // One header row plus one row per possible line; every line is numbered in column 0 but only the
  // first doors lines get part texts, so tests can vary how many rows are in use. The Added Stiles
  // cell is empty on every filled line.
  grid.SetColCount(7);
  grid.SetRowCount(DoorListLength + 1);
  grid.SetRowTexts(
      0, 0, {"#", "Top Rail", "Bottom Rail", "Added Rails", "Stiles", "Added Stiles", "Panels"});
  for (int r = 1; r <= DoorListLength; ++r)
    grid.SetCell(0, r, std::to_string(r));
  for (int r = 1; r <= doors; ++r)
    grid.SetRowTexts(r, 1,
                     {"1- 2 1/4 x 11 1/2", "1- 2 1/4 x 11 1/2", "1- 3 x 11 1/2", "2- 2 1/4 x 24",
                      "", "2- 9 3/4 x 9 1/4"});
}

void FillPriceList(TStringGrid &grid) {
  grid.SetColCount(5);
  // Two rows beyond the door lines; here the Total row comes straight after the single door, so
  // the rows below it stay empty.
  grid.SetRowCount(DoorListLength + 2);
  grid.SetRowTexts(0, 0, {"#", "Size\xC2\xB2", "Raw Price", "Finishing Price", "Total Price"});
  grid.SetRowTexts(1, 0, {"1", "372", "$47.20", "$18.60", "$65.80"});
  grid.SetRowTexts(2, 0, {"Total", "372", "$47.20", "$18.60", "$65.80"});
}

// The print answers below use this so the job writes a PDF at the given path rather than to a
// printer.
std::unique_ptr<TPrintJob> PdfJob(const std::string &path) { return TQtPrintJob::ToPdfFile(path); }

} // namespace

TEST(PrintPdf, EachListPrintsToAPdfWithHeadingHeaderRowAndDoor) {
  // Fill is a plain function pointer; the cut-list entry is a lambda with no captures, which
  // converts to one.
  struct TCase {
    std::string Heading;
    void (*Fill)(TStringGrid &);
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {"Door List",
       FillDoorList,
       {"Door List", "Width", "Height", "Door Type", "Finish", "Glass", "Add Rails", "Add Stiles",
        "15 1/2", "Shaker", "Natural"}},
      {"Cut List",
       [](TStringGrid &grid) { FillCutList(grid, 1); },
       {"Cut List", "Top Rail", "Bottom Rail", "Added Rails", "Stiles", "Added Stiles", "Panels",
        "1- 2 1/4 x 11 1/2", "1- 3 x 11 1/2", "2- 2 1/4 x 24", "2- 9 3/4 x 9 1/4"}},
      {"Price List",
       FillPriceList,
       {"Price List", "Size\xC2\xB2", "Raw Price", "Finishing Price", "Total Price", "$47.20",
        "$65.80", "Total"}},
  };
  // All three PDFs land in one temporary folder, each named after its heading, and are removed
  // with it.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const TCase &c : cases) {
    TStringGrid grid;
    c.Fill(grid);
    const std::string pdf = dir.filePath(QString::fromStdString(c.Heading) + ".pdf").toStdString();
    // A fresh fake per case, so Messages() holds only what this print reported.
    TFakeDialogs dialogs;
    dialogs.AnswerPrint([&] { return PdfJob(pdf); });

    ASSERT_TRUE(PrintGrid(grid, c.Heading, TPrintFit::FitToWidth, TRowSelection::UsedRows, dialogs))
        << c.Heading;
    EXPECT_TRUE(dialogs.Messages().empty());
    // rfind with position 0 can only match at the start, so this checks that the file begins with
    // the PDF signature rather than merely containing it.
    ASSERT_EQ(ReadWholeFile(pdf).rfind("%PDF-", 0), 0u) << c.Heading;

    const auto text = PdfText(QString::fromStdString(pdf));
    // The skip ends the whole test, so the remaining cases are not printed either once pdftotext
    // is missing.
    if (!text)
      GTEST_SKIP() << "pdftotext is not installed";
    // Only the presence of each word is checked, in any order.
    for (const std::string &expected : c.Expected)
      EXPECT_NE(text->find(expected), std::string::npos) << c.Heading << ": " << expected;
  }
}

TEST(PrintPdf, LongCutListContinuesUnderItsHeaderRowOnLaterPages) {
  QTemporaryDir dir;
  const std::string pdf = dir.filePath("cut.pdf").toStdString();
  TStringGrid grid;
  // Every line is filled, so the table needs more than one page.
  FillCutList(grid, DoorListLength);
  TFakeDialogs dialogs;
  dialogs.AnswerPrint([&] { return PdfJob(pdf); });
  ASSERT_TRUE(PrintGrid(grid, "Cut List", TPrintFit::FitToWidth, TRowSelection::UsedRows, dialogs));

  // With a first and last page PdfText extracts just that range; a null result here is what shows
  // pdftotext is missing, so the later results are used without a check.
  const auto firstPage = PdfText(QString::fromStdString(pdf), 1, 1);
  if (!firstPage)
    GTEST_SKIP() << "pdftotext is not installed";
  const auto secondPage = PdfText(QString::fromStdString(pdf), 2, 2);
  const auto all = PdfText(QString::fromStdString(pdf));
  EXPECT_NE(firstPage->find("Cut List"), std::string::npos);
  // The heading is printed once, on page 1, while the header row starts each later page.
  EXPECT_EQ(secondPage->find("Cut List"), std::string::npos) << "heading on the first page only";
  EXPECT_NE(secondPage->find("Top Rail"), std::string::npos) << "header row repeated";
  // The final line's number at the start of a text line shows the table was not cut short on its
  // last page.
  EXPECT_NE(all->find("\n200 "), std::string::npos) << "the last line is printed";
}

TEST(PrintPdf, FailedPdfJobIsReportedAndLeavesTheOldFile) {
  QTemporaryDir dir;
  TStringGrid grid;
  // Three filled lines are enough; this test is about how failure is reported, not layout.
  FillCutList(grid, 3);

  // A folder that is not there: the job cannot hand its pages over.
  const std::string missing = dir.filePath("no such folder/cut.pdf").toStdString();
  TFakeDialogs dialogs;
  dialogs.AnswerPrint([&] { return PdfJob(missing); });
  // PrintGrid returns false and reports through the fake dialogs; exactly one message, naming the
  // file.
  EXPECT_FALSE(PrintGrid(grid, "Cut List", TPrintFit::FitToPage, TRowSelection::UsedRows, dialogs));
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_NE(dialogs.Messages()[0].find("cut.pdf"), std::string::npos) << dialogs.Messages()[0];
  // No partial file is left where the folder was missing.
  EXPECT_FALSE(FileExists(missing));

  // The print dialog's file field holding just a folder.
  TFakeDialogs folderDialogs;
  // A path ending in "/" names the temporary folder itself, which exists, so the reported reason
  // is that the target is a folder.
  folderDialogs.AnswerPrint([&] { return PdfJob(dir.path().toStdString() + "/"); });
  EXPECT_FALSE(
      PrintGrid(grid, "Cut List", TPrintFit::FitToPage, TRowSelection::UsedRows, folderDialogs));
  ASSERT_EQ(folderDialogs.Messages().size(), 1u);
  EXPECT_NE(folderDialogs.Messages()[0].find("it is a folder"), std::string::npos);

  // An aborted job leaves an earlier print of the same name untouched.
  const std::string earlier = dir.filePath("earlier.pdf").toStdString();
  // The earlier file must already exist with known contents so the check below can tell it was not
  // replaced.
  WriteFileAtomic(earlier, "earlier print");
  auto job = TQtPrintJob::ToPdfFile(earlier);
  ASSERT_TRUE(job->BeginDoc("Cut List"));
  job->Canvas().TextOut(10, 10, "half a list");
  // Aborted after something was drawn; EndDoc then fails and the file at that path keeps its old
  // bytes.
  job->Abort();
  EXPECT_TRUE(job->Aborted());
  EXPECT_FALSE(job->EndDoc());
  EXPECT_EQ(ReadWholeFile(earlier), "earlier print");
}

TEST(QtCanvas, FontSizesArePointsOnEveryDevice) {
  // A 12 point "I" is about 1/6 inch high: some 200 pixels at 1200 dpi, 16 at 96 dpi.
  QTemporaryDir dir;
  // Only the device is under test here; the PDF written by EndDoc is not read.
  auto job = TQtPrintJob::ToPdfFile(dir.filePath("metrics.pdf").toStdString());
  ASSERT_TRUE(job->BeginDoc("metrics"));
  TCanvas &paper = job->Canvas();
  paper.SetFontSize(12);
  EXPECT_EQ(paper.FontSize(), 12);
  const int paperHeight = paper.TextHeight("I");
  // The 150 to 350 window brackets the expected 200 pixels loosely enough to allow for differences
  // between fonts.
  EXPECT_GT(paperHeight, 150);
  EXPECT_LT(paperHeight, 350);
  // Four W's must measure wider than three single W's, so the width grows with the text.
  EXPECT_GT(paper.TextWidth("WWWW"), 3 * paper.TextWidth("W"));
  paper.SetFontSize(24);
  // Doubling the point size must roughly double the height, within a quarter of the 12 point
  // height.
  EXPECT_NEAR(paper.TextHeight("I"), 2 * paperHeight, paperHeight / 4);
  // Letter or A4 at 1200 dpi: the printable page is several thousand pixels.
  EXPECT_GT(paper.Width(), 8000);
  // 8000 and 11000 pixels at 1200 dpi are about 6.7 and 9.2 inches, below the printable area of
  // either paper.
  EXPECT_GT(paper.Height(), 11000);
  EXPECT_TRUE(job->EndDoc());
}

TEST(QtCanvas, TextStandsBelowAndRightOfItsPositionInTheFontColour) {
  // Filled white, so every pixel that is not exactly white was inked by TextOut.
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    // The painter is created and ended here, outside the canvas, which is given the image's size.
    TQtCanvas canvas(painter, image.width(), image.height());
    canvas.SetFontSize(20);
    canvas.SetFontColor(RGBToColor(255, 0, 0));
    canvas.TextOut(50, 40, "IIII");
    // Measured with the same font and size as the drawn text, so the box checked below is the
    // text's own extent.
    const int height = canvas.TextHeight("IIII");
    const int width = canvas.TextWidth("IIII");
    // The painter must end before pixels are read, so all drawing has reached the image.
    painter.end();

    int inked = 0, redInked = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        if (pixel == Qt::white)
          continue;
        ++inked;
        // TextOut's (50, 40) is the top-left corner of the text box, not its baseline: no ink may
        // fall above row 40 or left of column 50.
        EXPECT_GE(y, 40);
        EXPECT_LT(y, 40 + height);
        EXPECT_GE(x, 50);
        // Two extra columns allow for glyph ink that runs past the measured width.
        EXPECT_LT(x, 50 + width + 2);
        // Anti-aliased edges blend toward white, so only a strongly red pixel counts as drawn in
        // the font colour.
        if (pixel.red() > 200 && pixel.green() < 100 && pixel.blue() < 100)
          ++redInked;
      }
    EXPECT_GT(inked, 0);
    EXPECT_GT(redInked, 0) << "0x00BBGGRR: 255 in the low byte is red";
  }
}

TEST(QtCanvas, ColoursAreKeptBlueInTheHighByte) {
  // TColor keeps red in the low byte and blue in the high byte, the reverse of reading the value
  // as RGB hex: 0x336699 has 0x99 in its low byte, which becomes red.
  EXPECT_EQ(QColorFromTColor(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(QColorFromTColor(0xFF0000), QColor(0, 0, 255));
  EXPECT_EQ(QColorFromTColor(0x336699), QColor(0x99, 0x66, 0x33));
  // The second argument is what clDefault maps to, since clDefault carries no colour of its own.
  EXPECT_EQ(QColorFromTColor(clDefault, Qt::green), QColor(Qt::green));
  // The reverse conversion gives back the same packed value, so the two round-trip.
  EXPECT_EQ(TColorFromQColor(QColor(0x99, 0x66, 0x33)), 0x336699);
}

TEST(QtPrintDialog, CancellingGivesNoJob) {
  // The dialog must come up on a machine without any printer; cancel it once shown.
  bool shown = false;
  QTimer closer;
  // The timeout fires while ExecuteQtPrintDialog's modal loop processes events, polling every 10
  // ms until a visible QPrintDialog appears; without it the call would block the test.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    for (QWidget *widget : QApplication::topLevelWidgets())
      if (auto *dialog = qobject_cast<QPrintDialog *>(widget); dialog && dialog->isVisible()) {
        shown = true;
        dialog->reject();
      }
  });
  closer.start(10);
  // A rejected dialog yields a null job.
  EXPECT_EQ(ExecuteQtPrintDialog(nullptr), nullptr);
  EXPECT_TRUE(shown);
}

TEST(QtPrintDialog, PrintToFileWorksWithoutAnyPrinter) {
  // Choose the dialog's own "Print to File (PDF)" entry, so a machine that does have
  // printers is never sent a page, and name the file the way a user would.
  QTemporaryDir dir;
  // A space in the name checks that the chosen path reaches the job unaltered.
  const QString pdf = dir.filePath("shop floor.pdf");
  bool chosen = false;
  QTimer chooser;
  QObject::connect(&chooser, &QTimer::timeout, [&] {
    for (QWidget *widget : QApplication::topLevelWidgets()) {
      auto *dialog = qobject_cast<QPrintDialog *>(widget);
      if (!dialog || !dialog->isVisible())
        continue;
      // "printers" and "filename" are object names of widgets inside Qt's own print dialog; when
      // either is absent or no entry contains "PDF", the dialog is rejected and the assertion
      // below reports it.
      auto *printers = dialog->findChild<QComboBox *>("printers");
      auto *fileName = dialog->findChild<QLineEdit *>("filename");
      const int toFile = printers ? printers->findText("PDF", Qt::MatchContains) : -1;
      if (toFile >= 0 && fileName) {
        printers->setCurrentIndex(toFile);
        fileName->setText(pdf);
        chosen = true;
        dialog->accept();
      } else {
        dialog->reject();
      }
    }
  });
  chooser.start(10);
  std::unique_ptr<TPrintJob> job = ExecuteQtPrintDialog(nullptr);
  // Stopped as soon as the dialog returns so it cannot act on a later dialog.
  chooser.stop();
  ASSERT_TRUE(chosen) << "the print dialog offers no PDF file";
  ASSERT_NE(job, nullptr);

  TStringGrid grid;
  FillCutList(grid, 2);
  TFakeDialogs dialogs;
  // The job is moved out on the first call, so this answer can hand it over only once.
  dialogs.AnswerPrint([&] { return std::move(job); });
  ASSERT_TRUE(PrintGrid(grid, "Cut List", TPrintFit::FitToWidth, TRowSelection::UsedRows, dialogs));
  EXPECT_TRUE(dialogs.Messages().empty());
  // The PDF is found at the path typed into the dialog's file box.
  EXPECT_EQ(ReadWholeFile(pdf.toStdString()).rfind("%PDF-", 0), 0u);
}

namespace {

// The dialog for a named list says which list it prints, in its title and in the PDF
// file it proposes; printed there, every page carries the footer.
TEST(QtPrintDialog, ANamedJobTitlesTheDialogProposesItsPdfAndPrintsTheFooter) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The fields are the list's name, its folder and a date string that the footer is expected to
  // carry.
  const TPrintedList list{"Smith Kitchen", dir.path().toStdString(), "2026-12-16"};
  const TPrintRequest request = PrintRequestFor("Cut List", list);
  // The proposed PDF is the list name and heading joined by " - ", inside the list's folder.
  ASSERT_EQ(request.PdfFileName, dir.filePath("Smith Kitchen - Cut List.pdf").toStdString());
  QString title, proposed;
  QTimer chooser;
  // Unlike the test above, this one records the title and proposed file name before accepting, and
  // leaves that name as proposed.
  QObject::connect(&chooser, &QTimer::timeout, [&] {
    for (QWidget *widget : QApplication::topLevelWidgets()) {
      auto *dialog = qobject_cast<QPrintDialog *>(widget);
      if (!dialog || !dialog->isVisible())
        continue;
      title = dialog->windowTitle();
      auto *printers = dialog->findChild<QComboBox *>("printers");
      auto *fileName = dialog->findChild<QLineEdit *>("filename");
      proposed = fileName ? fileName->text() : QString();
      const int toFile = printers ? printers->findText("PDF", Qt::MatchContains) : -1;
      if (toFile >= 0) {
        printers->setCurrentIndex(toFile); // never a real printer from a test
        dialog->accept();
      } else {
        dialog->reject();
      }
    }
  });
  chooser.start(10);
  TFakeDialogs dialogs;
  // The dialog opens only when PrintGrid asks for a job, so the timer must already be running
  // during PrintGrid.
  dialogs.AnswerPrint([&] { return ExecuteQtPrintDialog(nullptr, request); });
  TStringGrid grid;
  FillCutList(grid, DoorListLength);
  const bool printed =
      PrintGrid(grid, "Cut List", TPrintFit::FitToWidth, TRowSelection::UsedRows, dialogs, list);
  chooser.stop();
  EXPECT_EQ(title, "Print Smith Kitchen - Cut List");
  EXPECT_EQ(proposed.toStdString(), request.PdfFileName);
  ASSERT_TRUE(printed);
  EXPECT_TRUE(dialogs.Messages().empty());
  ASSERT_EQ(ReadWholeFile(request.PdfFileName).rfind("%PDF-", 0), 0u);

  const auto first = PdfText(QString::fromStdString(request.PdfFileName), 1, 1);
  if (!first)
    GTEST_SKIP() << "pdftotext is not installed";
  // 200 doors at the width's font size take more than one page.
  const std::size_t of = first->find("Page 1 of ");
  ASSERT_NE(of, std::string::npos) << *first;
  // "Page 1 of " is 10 characters, so the page count starts right after it; stoi reads the leading
  // digits and stops at the first non-digit, so "3\n..." gives 3.
  const int pages = std::stoi(first->substr(of + 10));
  ASSERT_GT(pages, 1);
  EXPECT_NE(first->find("Smith Kitchen - Cut List"), std::string::npos);
  EXPECT_NE(first->find("2026-12-16"), std::string::npos);
  // The last page is found by the count read from page 1's footer.
  const auto last = PdfText(QString::fromStdString(request.PdfFileName), pages, pages);
  ASSERT_TRUE(last);
  const std::string lastFooter = "Page " + std::to_string(pages) + " of " + std::to_string(pages);
  EXPECT_NE(last->find(lastFooter), std::string::npos) << *last;
  EXPECT_NE(last->find("1- 2 1/4 x 11 1/2"), std::string::npos); // the table goes on
}

} // namespace

// A job for a label sheet: the dialog takes the sheet's paper with no margins, and the
// job tells where its canvas lies on that paper, so labels land where the sheet has them.
TEST(QtPrintDialog, AJobForAPaperSizeTellsWhereItsCanvasLiesOnThePaper) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // PaperWidth and PaperHeight are in inches, here a Letter sheet.
  TPrintRequest request{"Part Labels", dir.filePath("Part Labels.pdf").toStdString()};
  request.PaperWidth = 8.5;
  request.PaperHeight = 11;
  QTimer chooser;
  bool chosen = false;
  QObject::connect(&chooser, &QTimer::timeout, [&] {
    for (QWidget *widget : QApplication::topLevelWidgets()) {
      auto *dialog = qobject_cast<QPrintDialog *>(widget);
      if (!dialog || !dialog->isVisible())
        continue;
      auto *printers = dialog->findChild<QComboBox *>("printers");
      const int toFile = printers ? printers->findText("PDF", Qt::MatchContains) : -1;
      if (toFile >= 0) {
        printers->setCurrentIndex(toFile);
        chosen = true;
        dialog->accept();
      } else {
        dialog->reject();
      }
    }
  });
  chooser.start(10);
  // The job returned by the dialog is used directly, with the file name left as the request
  // proposed.
  std::unique_ptr<TPrintJob> job = ExecuteQtPrintDialog(nullptr, request);
  chooser.stop();
  ASSERT_TRUE(chosen) << "the print dialog offers no PDF file";
  ASSERT_NE(job, nullptr);
  ASSERT_TRUE(job->BeginDoc(request.JobName));
  const std::optional<TPaperPlacement> placement = job->PaperPlacement();
  ASSERT_TRUE(placement.has_value());
  EXPECT_NEAR(placement->PaperWidth, 8.5, 0.01);
  EXPECT_NEAR(placement->PaperHeight, 11, 0.01);
  EXPECT_GT(placement->DotsPerInchX, 0);
  // The canvas is the printable area: the paper less the margins, in device pixels.
  EXPECT_NEAR(job->Canvas().Width(),
              (placement->PaperWidth - 2 * placement->PrintableLeft) * placement->DotsPerInchX, 2);
  EXPECT_NEAR(job->Canvas().Height(),
              (placement->PaperHeight - 2 * placement->PrintableTop) * placement->DotsPerInchY, 2);
  // With zero margins the canvas spans the whole sheet, for example 8.5 times DotsPerInchX pixels
  // wide.
  EXPECT_NEAR(placement->PrintableLeft, 0, 0.01);
  EXPECT_NEAR(placement->PrintableTop, 0, 0.01);
  EXPECT_TRUE(job->EndDoc());
}
