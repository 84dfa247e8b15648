#include "app/UQtPrintJob.h"

#include "platform/UErrors.h"
#include "platform/UFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QLocale>
#include <QPageSize>
#include <QPrinterInfo>
#include <QPrintDialog>
#include <QTemporaryFile>

#include <stdexcept>

namespace {
std::string Quoted(const QString &text) { return "\"" + text.toStdString() + "\""; }
} // namespace

TQtPrintJob::TQtPrintJob(std::unique_ptr<QPrinter> printer) : FPrinter(std::move(printer)) {}

TQtPrintJob::~TQtPrintJob() {
  if (FRunning)
    Abort();
}

std::unique_ptr<TQtPrintJob> TQtPrintJob::ToPdfFile(const std::string &fileName) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QString::fromStdString(fileName));
  return std::make_unique<TQtPrintJob>(std::move(printer));
}

bool TQtPrintJob::PrintsToPdf() const { return FPrinter->outputFormat() == QPrinter::PdfFormat; }

bool TQtPrintJob::BeginDoc(const std::string &documentName) {
  FError.clear();
  FAborted = false;
  FPrinter->setDocName(QString::fromStdString(documentName));
  if (PrintsToPdf()) {
    const QString target = FPrinter->outputFileName();
    if (target.isEmpty()) {
      FError = "No file was chosen to print to.";
      return false;
    }
    // Found out now rather than after the whole list has been drawn.
    const QFileInfo info(target);
    if (info.isDir()) {
      FError = "Cannot write the file " + Quoted(target) + ": it is a folder.";
      return false;
    }
    if (!info.absoluteDir().exists()) {
      FError = "Cannot write the file " + Quoted(target) + ": its folder does not exist.";
      return false;
    }
    FPdfTarget = target.toStdString();
    FPdfTemp = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/corvanta-print-XXXXXX.pdf");
    if (!FPdfTemp->open()) {
      FError = "Cannot write the file " + Quoted(FPdfTemp->fileTemplate()) + ".";
      return false;
    }
    FPdfTemp->close(); // the name stays reserved until the job is over
    FPrinter->setOutputFileName(FPdfTemp->fileName());
  }
  if (!FPainter.begin(FPrinter.get())) {
    if (PrintsToPdf()) {
      FPrinter->setOutputFileName(QString::fromStdString(FPdfTarget));
      FError = "Cannot write the file " + Quoted(FPdfTemp->fileName()) + ".";
    } else {
      FError = "The printer " + Quoted(FPrinter->printerName()) + " could not be started.";
    }
    return false;
  }
  FCanvas = std::make_unique<TQtCanvas>(FPainter, FPrinter->width(), FPrinter->height());
  FRunning = true;
  return true;
}

TCanvas &TQtPrintJob::Canvas() {
  if (!FCanvas)
    throw std::logic_error("The print job has not been started.");
  return *FCanvas;
}

bool TQtPrintJob::NewPage() {
  if (!FRunning || FAborted)
    return false;
  if (!FPrinter->newPage()) {
    FError = "The printer could not start a new page.";
    return false;
  }
  return true;
}

bool TQtPrintJob::EndDoc() {
  if (!FRunning) {
    if (FError.empty())
      FError = FAborted ? "The print job was aborted." : "The print job was not started.";
    return false;
  }
  FRunning = false;
  if (!FPainter.end()) {
    FError = PrintsToPdf()
                 ? "Cannot write the file " + Quoted(QString::fromStdString(FPdfTarget)) + "."
                 : "The printer " + Quoted(FPrinter->printerName()) + " did not take the pages.";
    return false;
  }
  if (FPdfTemp) {
    try {
      WriteFileAtomic(FPdfTarget, ReadWholeFile(FPdfTemp->fileName().toStdString()));
    } catch (const EFileError &e) {
      FError = e.what();
      FPdfTemp.reset();
      return false;
    }
    FPdfTemp.reset();
    FPrinter->setOutputFileName(QString::fromStdString(FPdfTarget));
  }
  return true;
}

std::optional<TPaperPlacement> TQtPrintJob::PaperPlacement() const {
  const QPageLayout layout = FPrinter->pageLayout();
  const QRectF paper = layout.fullRect(QPageLayout::Inch);
  // Without full-page printing the painter's origin is the printable area's corner.
  const QRectF printable = FPrinter->fullPage() ? paper : layout.paintRect(QPageLayout::Inch);
  const double dpi = FPrinter->resolution();
  if (dpi <= 0 || paper.isEmpty())
    return std::nullopt;
  return TPaperPlacement{dpi, dpi, paper.width(), paper.height(), printable.left() - paper.left(),
                         printable.top() - paper.top()};
}

void TQtPrintJob::Abort() {
  FAborted = true;
  if (!FRunning)
    return;
  FRunning = false;
  FPrinter->abort();
  if (FPainter.isActive())
    FPainter.end();
  // Whatever reached the temporary PDF is thrown away with it.
  FPdfTemp.reset();
  if (!FPdfTarget.empty())
    FPrinter->setOutputFileName(QString::fromStdString(FPdfTarget));
}

QPageSize ProposedPaper(bool letterPaper) {
  if (letterPaper)
    return QPageSize(QPageSize::Letter);
  const QPageSize printers = QPrinterInfo::defaultPrinter().defaultPageSize();
  if (printers.isValid())
    return printers;
  return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
                       ? QPageSize::Letter
                       : QPageSize::A4);
}

std::unique_ptr<TPrintJob> ExecuteQtPrintDialog(QWidget *parent) {
  return ExecuteQtPrintDialog(parent, TPrintRequest{});
}

std::unique_ptr<TPrintJob> ExecuteQtPrintDialog(QWidget *parent, const TPrintRequest &request) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!request.JobName.empty())
    printer->setDocName(QString::fromStdString(request.JobName));
  // The dialog takes the file it proposes from the printer when it is made. Naming a
  // file turns the printer into a PDF writer, so it is turned back to the default
  // printer afterwards where there is one; choosing a printer in the dialog drops the
  // file name again.
  if (!request.PdfFileName.empty())
    printer->setOutputFileName(QString::fromStdString(request.PdfFileName));
  if (request.PaperWidth <= 0 || request.PaperHeight <= 0)
    printer->setPageSize(ProposedPaper(request.LetterPaper));
  if (request.PaperWidth > 0 && request.PaperHeight > 0) {
    // The sheet the job is made for, by its standard name where it has one, so the
    // printer picks the right tray; margins as small as the printer allows.
    const QSizeF inches(request.PaperWidth, request.PaperHeight);
    QPageSize size(inches, QPageSize::Inch, QString(), QPageSize::FuzzyMatch);
    printer->setPageSize(size);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
  }
  QPrintDialog dialog(printer.get(), parent);
  if (!request.PdfFileName.empty())
    printer->setOutputFormat(QPrinter::NativeFormat);
  if (!request.JobName.empty())
    dialog.setWindowTitle(QStringLiteral("Print ") + QString::fromStdString(request.JobName));
  // Every list is printed whole: offering page ranges would promise what is not done.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  if (dialog.exec() != QDialog::Accepted)
    return nullptr;
  return std::make_unique<TQtPrintJob>(std::move(printer));
}
