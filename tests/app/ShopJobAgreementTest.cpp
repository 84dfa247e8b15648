// The window and the batch tool show one shop job: the same part list, take-off, board
// and sheet lists, piece numbers and labels, line by line, for a job with materials in
// use — a ripped hardwood and strips for frames, a plywood in two sizes with prices, a
// style on the default stock, a material nobody defined, and glass.
#include "app/UQtPrintJob.h"
#include "app/UShopListsTab.h"
#include "cli/UCli.h"
#include "cutplan/UPlanDrawing.h"
#include "doorlist/UDoorListFile.h"
#include "doorlist/UDoorListGrid.h"
#include "output/UCsvExport.h"
#include "platform/UFiles.h"
#include "shopjob/UShopJob.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/FakeDialogs.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

const char *const ShopMaterials =
    "Kerf=1/8\r\n"
    "[Material]\r\nName=Maple\r\nKind=Lumber\r\nThickness=3/4\r\nLumber=Boards\r\n"
    "BoardWidth=5 1/2\r\nRipTrim=1/4\r\nBoardLengths=96,120\r\nPrice=4.25\r\n"
    "PriceUnit=BoardFoot\r\n"
    "[Material]\r\nName=Oak\r\nKind=Lumber\r\nThickness=3/4\r\nLumber=Strips\r\n"
    "BoardLengths=96\r\nPrice=9.50\r\nPriceUnit=Board\r\n"
    "[Material]\r\nName=Ply\r\nKind=Sheet\r\nThickness=1/4\r\n"
    "SheetSizes=48 x 96; 60 x 120\r\nSheetPrices=52.00; 88.00\r\n"
    "[Style]\r\nName=5 Piece Shaker\r\nFrame=Maple\r\nPanel=Ply\r\n"
    "[Style]\r\nName=3 Piece Drawer Front\r\nFrame=Oak\r\nPanel=Ash\r\n";

Lines SplitCrLf(const std::string &text) {
  Lines lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos)
      end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The texts of a PDF's labels in reading order: what pdftotext sets apart by two spaces or
// more (a label's name and door number, the labels side by side).
Lines Cells(const std::string &text) {
  Lines cells;
  std::string cell;
  int spaces = 0;
  auto end = [&] {
    if (!cell.empty())
      cells.push_back(cell);
    cell.clear();
    spaces = 0;
  };
  for (const char c : text) {
    if (c == '\n' || c == '\f') {
      end();
    } else if (c == ' ') {
      ++spaces;
    } else {
      if (spaces >= 2)
        end();
      else if (spaces == 1 && !cell.empty())
        cell += ' ';
      spaces = 0;
      cell += c;
    }
  }
  end();
  return cells;
}

// The same text, or the same cut short by one writer's font ("Basic panel with solid
// edgi..."): each PDF writer measures text its own way.
bool SameLabelText(const std::string &a, const std::string &b) {
  auto shortenedOf = [](const std::string &cut, const std::string &whole) {
    return cut.size() > 3 && cut.ends_with("...") &&
           whole.starts_with(cut.substr(0, cut.size() - 3));
  };
  return a == b || shortenedOf(a, b) || shortenedOf(b, a);
}

struct TCliRun {
  int Status;
  std::string Out, Err;
};

class ShopJobAgreementTest : public ::testing::Test {
protected:
  void SetUp() override {
    QApplication::setQuitOnLastWindowClosed(false);
    ASSERT_TRUE(Temp.isValid());
    DataFolder = Temp.path().toStdString() + "/data/";
    Form = std::make_unique<TRecordingForm>(DataFolder, Dialogs);
    Form->show();
    Form->FormActivate();
    WriteFileAtomic(DataFolder + "Materials.txt", ShopMaterials);
    TStringGrid doors;
    BuildDoorGrid(doors);
    ClearDoorList(doors);
    const Lines lines[] = {{"15 1/2", "30 1/4", "5 Piece Shaker", "", " ", "", ""},
                           {"18", "30 1/4", "5 Piece Shaker", "", "Glass", "", ""},
                           {"15 1/2", "30 1/4", "5 Piece Shaker", "", " ", "1", ""},
                           {"21", "6 1/2", "3 Piece Drawer Front", "", " ", "", ""},
                           {"15", "6 1/2", "3 Piece Drawer Front", "", " ", "", ""},
                           {"24", "36", "Basic panel with solid edging", "", " ", "", ""},
                           {"30", "42", "5 Piece Shaker", "", " ", "", "1"}};
    for (int r = 0; r < 7; ++r)
      doors.SetRowTexts(r + 1, 1, lines[r]);
    DoorList = Temp.path().toStdString() + "/Kitchen.doorlist";
    SaveDoorListFile(doors, DoorList);
    Form->OpenRecentDoorList(DoorList);
    Form->PageControl->setCurrentWidget(Form->ShopListsTab);
    ASSERT_TRUE(Form->ShopListsTab->WaitForPlan());
  }

  // The batch tool on the same data folder and document.
  TCliRun Cli(Lines args) {
    args.insert(args.begin(), {"--data-folder", DataFolder});
    args.push_back(DoorList);
    std::FILE *out = std::tmpfile();
    std::FILE *err = std::tmpfile();
    TCliRun run{RunCli(args, out, err), Read(out), Read(err)};
    std::fclose(out);
    std::fclose(err);
    return run;
  }
  static std::string Read(std::FILE *file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
      text.append(buffer, n);
    return text;
  }
  Lines WindowPlanList(bool boards) {
    TShopJob &job = *Form->ShopListsTab->Job();
    const TCutPlan &plan = Form->ShopListsTab->CutPlan();
    const std::optional<Units> units = Units::Fractions;
    TStringGrid grid;
    FillPlanListGrid(grid, boards ? job.BoardList(plan, units) : job.SheetList(plan, units));
    return SplitCrLf(GridToCsv(grid));
  }

  QTemporaryDir Temp;
  std::string DataFolder, DoorList;
  TFakeDialogs Dialogs;
  std::unique_ptr<TRecordingForm> Form;
};

} // namespace

TEST_F(ShopJobAgreementTest, TheWindowAndTheBatchToolGiveTheSameListsPlanAndLabels) {
  ASSERT_FALSE(Form->MenuUnitsDecimal->isChecked()) << "the plan lists are compared in fractions";
  const std::string undefined = "the material \"Ash\" is not in the materials file";

  // The part list and the take-off, with its costs and margin.
  const TCliRun parts = Cli({"--list", "parts"});
  EXPECT_EQ(parts.Status, CliExitOk) << parts.Err;
  EXPECT_EQ(SplitCrLf(parts.Out), SplitCrLf(GridToCsv(Form->ShopListsTab->ShopPartListGrid)));
  const TCliRun takeOff = Cli({"--list", "materials"});
  EXPECT_EQ(takeOff.Status, CliExitDoorErrors) << takeOff.Err;
  EXPECT_NE(takeOff.Err.find(undefined), std::string::npos) << takeOff.Err;
  const Lines windowTakeOff = SplitCrLf(GridToCsv(Form->ShopListsTab->TakeOffGrid));
  EXPECT_EQ(SplitCrLf(takeOff.Out), windowTakeOff);
  ASSERT_GE(windowTakeOff.size(), 3u);
  EXPECT_EQ(windowTakeOff.back().rfind("Margin,", 0), 0u) << windowTakeOff.back();

  // The plan: every board and sheet, every piece and its number.
  const TCliRun boards = Cli({"--list", "boards"});
  const TCliRun sheets = Cli({"--list", "sheets"});
  EXPECT_EQ(SplitCrLf(boards.Out), WindowPlanList(true));
  EXPECT_EQ(SplitCrLf(sheets.Out), WindowPlanList(false));
  EXPECT_GT(SplitCrLf(boards.Out).size(), 10u);
  // The window says what the batch tool says of the material nobody defined.
  EXPECT_NE(Form->ShopListsTab->UnplacedPartsLabel->text().toStdString().find(undefined),
            std::string::npos);

  // The labels, printed from the window and written by the batch tool: the same words in
  // the same order, piece numbers and materials included. (The names are short enough that
  // neither PDF writer's font shortens them.)
  const std::string windowPdf = Temp.path().toStdString() + "/window-labels.pdf";
  Dialogs.AnswerPrint([&] { return TQtPrintJob::ToPdfFile(windowPdf); });
  MenuItem(Form->MenuFilePrint, "Print Part Labels...")->trigger();
  const std::string cliPdf = Temp.path().toStdString() + "/cli-labels.pdf";
  const TCliRun labels = Cli({"--labels-pdf", cliPdf});
  EXPECT_EQ(labels.Status, CliExitDoorErrors) << labels.Err;
  EXPECT_NE(labels.Err.find(undefined), std::string::npos) << labels.Err;
  const auto windowText = PdfText(QString::fromStdString(windowPdf));
  const auto cliText = PdfText(QString::fromStdString(cliPdf));
  if (!windowText || !cliText)
    GTEST_SKIP() << "pdftotext is not installed";
  const Lines windowCells = Cells(*windowText), cliCells = Cells(*cliText);
  EXPECT_TRUE(std::equal(windowCells.begin(), windowCells.end(), cliCells.begin(), cliCells.end(),
                         SameLabelText))
      << "the window's labels:\n"
      << *windowText << "\nthe batch tool's:\n"
      << *cliText;
  for (const char *expected : {"B1-1", "S1-1", "Shaker, Maple", "Front, Oak", "Shaker, Ply"})
    EXPECT_NE(windowText->find(expected), std::string::npos) << expected << "\n" << *windowText;
}

TEST_F(ShopJobAgreementTest, EveryPlannedPieceHasExactlyOneLabelAndNumber) {
  TShopJob &job = *Form->ShopListsTab->Job();
  const TCutPlan &plan = Form->ShopListsTab->CutPlan();
  TPartLabelList labels = job.PartLabels(Form->DoorListGrid, Units::Fractions, "Kitchen");
  TShopJob::NumberLabels(labels.Labels, plan);
  std::map<std::string, int> numbered;
  for (const TPartLabel &label : labels.Labels)
    if (label.Kind != TShopPartKind::Glass) {
      EXPECT_FALSE(label.Piece.empty()) << label.Part << " " << label.Size;
      ++numbered[label.Piece];
    }
  // Each piece the plan draws is on one label, and no label is left over.
  const std::vector<std::string> drawn = PieceNumbers(plan);
  EXPECT_EQ(std::set<std::string>(drawn.begin(), drawn.end()).size(), drawn.size());
  for (const auto &[piece, count] : numbered)
    EXPECT_EQ(count, 1) << piece;
  std::set<std::string> labelled;
  for (const auto &[piece, count] : numbered)
    labelled.insert(piece);
  EXPECT_EQ(labelled, std::set<std::string>(drawn.begin(), drawn.end()));
}
