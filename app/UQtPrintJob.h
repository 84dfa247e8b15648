#pragma once

#include "app/UQtCanvas.h"
#include "platform/UCanvas.h"
#include "platform/UDialogs.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <memory>
#include <string>

class QTemporaryFile;
class QWidget;

// A print job on a QPrinter: a real printer, or a PDF file when the printer's output
// format is PDF. Drawing happens in the printer's device pixels after BeginDoc. A PDF
// is first printed to a temporary file and only written over the chosen file when
// the job ends well, so a failed or aborted job leaves an older file as it was.
class TQtPrintJob : public TPrintJob {
public:
  explicit TQtPrintJob(std::unique_ptr<QPrinter> printer);
  ~TQtPrintJob() override; // a job still running is aborted
  TQtPrintJob(const TQtPrintJob &) = delete;
  TQtPrintJob &operator=(const TQtPrintJob &) = delete;

  // A job printing to the PDF file fileName, no printer needed.
  static std::unique_ptr<TQtPrintJob> ToPdfFile(const std::string &fileName);

  bool BeginDoc(const std::string &documentName) override;
  TCanvas &Canvas() override;
  bool NewPage() override;
  bool Aborted() const override { return FAborted; }
  bool EndDoc() override;
  void Abort() override;
  std::string ErrorText() const override { return FError; }
  std::optional<TPaperPlacement> PaperPlacement() const override;

  QPrinter &Printer() { return *FPrinter; }

private:
  bool PrintsToPdf() const;

  std::unique_ptr<QPrinter> FPrinter;
  QPainter FPainter;
  std::unique_ptr<TQtCanvas> FCanvas;
  std::unique_ptr<QTemporaryFile> FPdfTemp;
  std::string FPdfTarget;
  bool FRunning = false;
  bool FAborted = false;
  std::string FError;
};

// The paper a job without one of its own is proposed on: Letter when asked for, else
// the default printer's paper, or the locale's (Letter or A4) without a printer.
QPageSize ProposedPaper(bool letterPaper);

// Shows the print dialog over parent; a job for the chosen printer (or PDF file), or
// null when the user cancels.
std::unique_ptr<TPrintJob> ExecuteQtPrintDialog(QWidget *parent);
// The same for one named job: the dialog's title says "Print " and the job's name, the
// printer carries it as its document name, and printing to a file proposes the
// request's PDF file. The default printer stays the one chosen at first.
std::unique_ptr<TPrintJob> ExecuteQtPrintDialog(QWidget *parent, const TPrintRequest &request);
