#include "cli/UCairoPdf.h"

#include "platform/UFiles.h"
#include "tests/support/WriteFaults.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A scratch folder of this process (another user's run, or one beside this one, never
// shares it), removed when the tests end.
fs::path FreshFolder(const std::string &name) {
  static std::vector<fs::path> made;
  if (made.empty())
    std::atexit([] {
      std::error_code ec;
      for (const fs::path &folder : made)
        fs::remove_all(folder, ec);
    });
  const fs::path folder =
      fs::temp_directory_path() / ("corvanta-pdf-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  made.push_back(folder);
  return folder;
}

// pdftotext's reading of the file, or nothing when the tool is missing.
std::string PdfText(const fs::path &pdf) {
  const std::string command = "pdftotext -layout '" + pdf.string() + "' - 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
  std::string text;
  if (!pipe)
    return text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
    text.append(buffer, n);
  return text;
}

} // namespace

TEST(CairoPdf, PagesHoldTheTextDrawnOnThem) {
  const fs::path pdf = FreshFolder("pages") / "plan.pdf";
  TCairoPdfJob job(pdf.string());
  ASSERT_TRUE(job.BeginDoc("Plan"));
  TCanvas &canvas = job.Canvas();
  EXPECT_EQ(canvas.Width(), 2550); // 8.5 in at 300 dots an inch
  EXPECT_EQ(canvas.Height(), 3300);
  canvas.SetFontSize(12);
  // Text sizes are points: 12 pt is 50 device pixels at 300 dots an inch.
  EXPECT_GE(canvas.TextHeight("Rail"), 50);
  EXPECT_LE(canvas.TextHeight("Rail"), 70);
  EXPECT_GT(canvas.TextWidth("Stile 2 1/4"), canvas.TextWidth("Stile"));
  canvas.Rectangle(100, 100, 900, 400);
  canvas.TextOut(120, 120, "Stile 2 1/4 x 30");
  ASSERT_TRUE(job.NewPage());
  job.Canvas().TextOut(120, 120, "Panel 15 3/4 x 26 1/2 é");
  ASSERT_TRUE(job.EndDoc()) << job.ErrorText();
  EXPECT_EQ(job.PagesStarted(), 2);

  const std::string bytes = ReadWholeFile(pdf.string());
  ASSERT_EQ(bytes.rfind("%PDF", 0), 0u);
  const std::string text = PdfText(pdf);
  if (text.empty())
    GTEST_SKIP() << "pdftotext is not installed";
  const auto first = text.find("Stile 2 1/4 x 30");
  const auto pageBreak = text.find('\f');
  const auto second = text.find("Panel 15 3/4 x 26 1/2 é");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, pageBreak);
  EXPECT_GT(second, pageBreak);
}

TEST(CairoPdf, AFailedOrAbortedJobLeavesTheOldFile) {
  const fs::path folder = FreshFolder("failed");
  const fs::path pdf = folder / "old.pdf";
  WriteFileAtomic(pdf.string(), "old bytes");

  TCairoPdfJob aborted(pdf.string());
  ASSERT_TRUE(aborted.BeginDoc("Plan"));
  aborted.Canvas().TextOut(0, 0, "new");
  aborted.Abort();
  EXPECT_TRUE(aborted.Aborted());
  EXPECT_EQ(ReadWholeFile(pdf.string()), "old bytes");

  TCairoPdfJob noFolder((folder / "gone" / "plan.pdf").string());
  ASSERT_TRUE(noFolder.BeginDoc("Plan"));
  EXPECT_FALSE(noFolder.EndDoc());
  EXPECT_NE(noFolder.ErrorText().find("plan.pdf"), std::string::npos) << noFolder.ErrorText();
}

// Every failed write of the finished PDF keeps the old file, leaves no temporary file
// and tells why, naming the file.
TEST(CairoPdf, EveryFailedWriteKeepsTheOldFileAndSaysWhy) {
  for (const TWriteFault fault : AllWriteFaults) {
    SCOPED_TRACE(WriteFaultName(fault));
    const fs::path folder = FreshFolder("faults") / "plans";
    fs::create_directories(folder);
    const std::string pdf = (folder / "plan.pdf").string();
    WriteFileAtomic(pdf, "old bytes");
    TCairoPdfJob job(pdf);
    ASSERT_TRUE(job.BeginDoc("Plan"));
    job.Canvas().TextOut(0, 0, "new");
    TWriteFaultScope scope(fault, pdf);
    EXPECT_FALSE(job.EndDoc());
    scope.ExpectReported(job.ErrorText());
    scope.ExpectNothingLost();
  }
}
