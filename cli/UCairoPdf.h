#pragma once

#include "platform/UCanvas.h"

#include <memory>
#include <string>

// Pages of a PDF file drawn through cairo, for the batch tool, which has no Qt. The
// same drawing routines as on screen and on the printer draw here. Device pixels are
// 1/300 inch, so the coordinates are as fine as a printer's; font sizes are points.
// The file is written only when the job ends well, through the atomic write, so a
// failed job leaves an older file as it was.
struct TPdfPageSize {
  double WidthInches = 8.5;
  double HeightInches = 11.0;
};

inline constexpr TPdfPageSize PdfLetter{8.5, 11.0};
inline constexpr TPdfPageSize PdfA4{210.0 / 25.4, 297.0 / 25.4};

class TCairoPdfJob : public TPrintJob {
public:
  static constexpr int DotsPerInch = 300;

  TCairoPdfJob(std::string fileName, TPdfPageSize page = PdfLetter);
  ~TCairoPdfJob() override;
  TCairoPdfJob(const TCairoPdfJob &) = delete;
  TCairoPdfJob &operator=(const TCairoPdfJob &) = delete;

  bool BeginDoc(const std::string &documentName) override;
  TCanvas &Canvas() override;
  bool NewPage() override;
  bool Aborted() const override { return FAborted; }
  bool EndDoc() override;
  void Abort() override;
  std::string ErrorText() const override { return FError; }
  // The canvas is the whole page: nothing of a PDF page is out of reach.
  std::optional<TPaperPlacement> PaperPlacement() const override {
    return TPaperPlacement{DotsPerInch, DotsPerInch, FPage.WidthInches, FPage.HeightInches, 0, 0};
  }

  int PagesStarted() const { return FPages; }

private:
  struct TState;
  std::string FFileName;
  TPdfPageSize FPage;
  std::unique_ptr<TState> FState;
  int FPages = 0;
  bool FAborted = false;
  std::string FError;
};
