#include "cli/UCli.h"

#include "cli/UCairoPdf.h"
#include "cutplan/UCutPlan.h"
#include "cutplan/UCutPlanLists.h"
#include "cutplan/UMaterialPlan.h"
#include "cutplan/UPlanDrawing.h"
#include "door/UCutList.h"
#include "doorlist/UDoorListFile.h"
#include "doorlist/UFollowRenames.h"
#include "doorlist/UDoorListGrid.h"
#include "doorlist/UDoorListImport.h"
#include "measure/UMeasure.h"
#include "output/UCsvExport.h"
#include "output/UPrintGrid.h"
#include "platform/UDialogs.h"
#include "platform/UErrors.h"
#include "platform/UFiles.h"
#include "platform/UPaths.h"
#include "platform/UText.h"
#include "pricing/UPriceList.h"
#include "shop/UMaterials.h"
#include "shop/UPartLabels.h"
#include "shop/UShopParts.h"
#include "shop/UShopPartsCsv.h"
#include "shop/UStock.h"
#include "shop/UTakeOff.h"
#include "shopjob/UShopJob.h"
#include "cutplan/ULeftoverPlan.h"
#include "store/UDoorStyleFiles.h"
#include "store/UFinishList.h"
#include "store/USettings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#ifndef CORVANTA_VERSION
#define CORVANTA_VERSION "unknown"
#endif

namespace {

const char *const ProgramName = "corvanta-cli";

enum class TListChoice { Door, Cut, Price, Parts, Materials, Boards, Sheets, Leftovers };

struct TCliOptions {
  bool Help = false;
  bool Version = false;
  std::string DataFolder;
  std::optional<Units> UnitsChoice;
  std::optional<int> SmallestFraction;
  std::optional<TListChoice> List;
  std::optional<std::string> OutputFile;
  std::optional<std::string> AllBase;
  std::optional<std::string> LabelsPdf;
  const TLabelSheet *LabelSheet = nullptr;
  bool LabelOutlines = false;
  std::string DoorList;
  std::optional<std::string> PartsFile;     // a part list in place of the door list
  std::optional<std::string> StockFile;     // in place of the data folder's stock file
  std::optional<std::string> MaterialsFile; // in place of the data folder's materials file
  std::optional<std::string> PlanPdf;       // the cutting plans drawn, as a PDF file
  std::optional<std::string> LeftoversFile; // in place of the data folder's rack
  bool CutJob = false;                      // the rack takes the plan's leftovers and offcuts
  bool CutAgain = false;                    // even when the job was cut before
};

// A usage mistake: the message says what was wrong with the command line.
struct TUsageError {
  std::string Message;
};

TCliOptions ParseArgs(const std::vector<std::string> &args) {
  TCliOptions options;
  std::optional<std::string> doorList;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &arg = args[i];
    auto value = [&]() -> const std::string & {
      if (i + 1 >= args.size())
        throw TUsageError{"option " + arg + " needs a value"};
      return args[++i];
    };
    if (arg == "--help" || arg == "-h") {
      options.Help = true;
    } else if (arg == "--version") {
      options.Version = true;
    } else if (arg == "--data-folder") {
      options.DataFolder = value();
      if (options.DataFolder.empty())
        throw TUsageError{"--data-folder needs a folder"};
    } else if (arg == "--units") {
      const std::string &units = value();
      if (units == "fractions")
        options.UnitsChoice = Units::Fractions;
      else if (units == "decimal")
        options.UnitsChoice = Units::Decimal;
      else
        throw TUsageError{"--units must be fractions or decimal, not \"" + units + "\""};
    } else if (arg == "--smallest-fraction") {
      const std::string &text = value();
      if (text != "16" && text != "32" && text != "64" && text != "128")
        throw TUsageError{"--smallest-fraction must be 16, 32, 64 or 128, not \"" + text + "\""};
      options.SmallestFraction = std::stoi(text);
    } else if (arg == "--list") {
      const std::string &list = value();
      if (list == "door")
        options.List = TListChoice::Door;
      else if (list == "cut")
        options.List = TListChoice::Cut;
      else if (list == "price")
        options.List = TListChoice::Price;
      else if (list == "parts")
        options.List = TListChoice::Parts;
      else if (list == "materials")
        options.List = TListChoice::Materials;
      else if (list == "boards")
        options.List = TListChoice::Boards;
      else if (list == "sheets")
        options.List = TListChoice::Sheets;
      else if (list == "leftovers")
        options.List = TListChoice::Leftovers;
      else
        throw TUsageError{
            "--list must be door, cut, price, parts, materials, boards, sheets or leftovers, "
            "not \"" + list +
            "\""};
    } else if (arg == "-o" || arg == "--output") {
      options.OutputFile = value();
      if (options.OutputFile->empty())
        throw TUsageError{"-o needs a file name"};
    } else if (arg == "--labels-pdf") {
      options.LabelsPdf = value();
      if (options.LabelsPdf->empty())
        throw TUsageError{"--labels-pdf needs a file name"};
    } else if (arg == "--label-sheet") {
      const std::string &name = value();
      options.LabelSheet = LabelSheetNamed(name);
      if (!options.LabelSheet)
        throw TUsageError{"--label-sheet must be letter or a4, not \"" + name + "\""};
    } else if (arg == "--label-outlines") {
      options.LabelOutlines = true;
    } else if (arg == "--parts") {
      options.PartsFile = value();
      if (options.PartsFile->empty())
        throw TUsageError{"--parts needs a file name"};
    } else if (arg == "--stock") {
      options.StockFile = value();
      if (options.StockFile->empty())
        throw TUsageError{"--stock needs a file name"};
    } else if (arg == "--materials") {
      options.MaterialsFile = value();
      if (options.MaterialsFile->empty())
        throw TUsageError{"--materials needs a file name"};
    } else if (arg == "--plan-pdf") {
      options.PlanPdf = value();
      if (options.PlanPdf->empty())
        throw TUsageError{"--plan-pdf needs a file name"};
    } else if (arg == "--leftovers") {
      options.LeftoversFile = value();
      if (options.LeftoversFile->empty())
        throw TUsageError{"--leftovers needs a file name"};
    } else if (arg == "--cut-job") {
      options.CutJob = true;
    } else if (arg == "--cut-again") {
      options.CutJob = options.CutAgain = true;
    } else if (arg == "--all") {
      options.AllBase = value();
      if (options.AllBase->empty())
        throw TUsageError{"--all needs a file name"};
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw TUsageError{"unknown option " + arg};
    } else if (doorList) {
      throw TUsageError{"only one door list can be given"};
    } else {
      doorList = arg;
    }
  }
  if (options.Help || options.Version)
    return options;
  if (options.AllBase && (options.List || options.OutputFile))
    throw TUsageError{"--all cannot be combined with --list or -o"};
  if (options.LabelsPdf && (options.List || options.OutputFile || options.AllBase))
    throw TUsageError{"--labels-pdf cannot be combined with --list, -o or --all"};
  if (options.CutJob && (options.LabelsPdf || options.AllBase))
    throw TUsageError{"--cut-job cannot be combined with --labels-pdf or --all"};
  if ((options.LabelSheet || options.LabelOutlines) && !options.LabelsPdf)
    throw TUsageError{"--label-sheet and --label-outlines go with --labels-pdf"};
  if (options.PartsFile) {
    if (doorList)
      throw TUsageError{"--parts takes the place of the door list: give one or the other"};
    if (options.AllBase)
      throw TUsageError{"--all needs a door list, not --parts"};
    if (options.List != TListChoice::Parts && options.List != TListChoice::Materials &&
        options.List != TListChoice::Boards && options.List != TListChoice::Sheets &&
        options.List != TListChoice::Leftovers && !(options.PlanPdf && !options.List) &&
        !(options.CutJob && !options.List))
      throw TUsageError{
          "--parts needs --list parts, materials, boards, sheets or leftovers, --plan-pdf or "
          "--cut-job"};
    return options;
  }
  if (!doorList)
    throw TUsageError{"no door list given"};
  options.DoorList = *doorList;
  return options;
}

// A file's absolute path, its folders' links followed where they exist.
std::string AbsolutePathOf(const std::string &fileName) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::weakly_canonical(fileName, error);
  return error ? fileName : path.string();
}

// The rack as a list: one line per leftover, sizes in the lists' units.
void FillRackGrid(TStringGrid &grid, const TLeftoverRack &rack, std::optional<Units> units) {
  TPlanList list;
  list.Titles = {"Name", "Kind", "Material", "Width", "Length", "Count", "From", "Date"};
  for (const TLeftover &l : rack.Leftovers)
    list.Lines.push_back({l.Name, l.Kind == TLeftoverKind::Sheet ? "Sheet" : "Board", l.Material,
                          ShopSizeText(l.Width, false, units), ShopSizeText(l.Length, false, units),
                          std::to_string(l.Count), l.From, l.Date});
  FillPlanListGrid(grid, list);
}

// A line on standard error beside the error list, while the lists are still written.
void Warn(std::FILE *err, const std::string &text) {
  std::fprintf(err, "%s: warning: %s\n", ProgramName, text.c_str());
}

// Messages that the stored-lists code would show in a box go to standard error; every
// question is answered "no", so nothing is ever asked.
class TCliDialogs : public TNoDialogs {
public:
  explicit TCliDialogs(std::FILE *err) : FErr(err) {}
  // Only warnings come this way (a missing settings file, a value it cannot read): the
  // lists are still written, and a caller tells these lines from the error list by
  // their prefix.
  void ShowMessage(const std::string &text) override { Warn(FErr, text); }
  void ShowError(const std::string &, const std::string &text) override { ShowMessage(text); }

private:
  std::FILE *FErr;
};

// The reason, named after its file unless it names the file itself.
std::string WithFileName(const std::string &file, const std::string &reason) {
  return reason.find(file) != std::string::npos ? reason : file + ": " + reason;
}

// One line naming the file and the reason.
void Fail(std::FILE *err, const std::string &file, const std::string &reason) {
  std::fprintf(err, "%s: %s\n", ProgramName, WithFileName(file, reason).c_str());
}

// The first output that is the very file of an input, whatever the names or links that
// lead to it (writing it would replace what is being read), with that input.
std::optional<std::pair<std::string, std::string>>
OutputOverInput(const std::vector<std::string> &outputs, const std::vector<std::string> &inputs) {
  for (const std::string &output : outputs) {
    struct stat out {};
    if (::stat(output.c_str(), &out) != 0)
      continue; // not there yet: nothing to replace
    for (const std::string &input : inputs) {
      struct stat in {};
      if (::stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
        return std::pair(output, input);
    }
  }
  return std::nullopt;
}

// Units and smallest fraction as the window takes them from the settings at start-up.
void ApplySettings(const std::string &settingsFileName, TCliOptions &options, std::FILE *err) {
  TCliDialogs dialogs(err);
  TSettings settings(settingsFileName, dialogs);
  TSettingsState state;
  try {
    LoadSettings(settings, state);
  } catch (const EConvertError &error) {
    // As at start-up, loading stops at the value that cannot be read; what was read
    // before it stays in force.
    Warn(err, WithFileName(settingsFileName, error.what()));
  }
  if (!options.UnitsChoice) {
    if (state.Units == TUnitsChoice::Fractions)
      options.UnitsChoice = Units::Fractions;
    else if (state.Units == TUnitsChoice::Decimal)
      options.UnitsChoice = Units::Decimal;
  }
  if (!options.SmallestFraction)
    options.SmallestFraction = state.SmallestFraction;
}

// A door order from a spreadsheet, read as the window's "Import Door List..." reads it
// into a new list.
bool IsCsvDoorList(const std::string &fileName) {
  const std::string name = ExtractFileName(fileName);
  if (name.size() < 4)
    return false;
  std::string extension = name.substr(name.size() - 4);
  for (char &c : extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".csv";
}

// The file's name without folder and extension: what the window calls the document.
std::string DocumentNameOf(const std::string &fileName) {
  const std::string name = ExtractFileName(fileName);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Several lines of a message on standard error, each line as the program's own.
void PrintMessageLines(std::FILE *err, const std::string &text) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos)
      end = text.size();
    std::fprintf(err, "%s: %s\n", ProgramName, text.substr(start, end - start).c_str());
    start = end + 2;
  }
}

// Today as the window's page footers give it: 2026-12-16.
std::string TodayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// Draws the plan into a PDF file named as the window names the print job of the
// document ('Smith Kitchen - Cutting Plans'), footed like its pages. The reason, or
// nothing when the file was written.
std::optional<std::string> WritePlanPdf(const std::string &fileName, const std::string &document,
                                        const TCutPlan &plan, const TStock &stock,
                                        std::optional<Units> units) {
  const std::string name = PrintJobName("Cutting Plans", document);
  TCairoPdfJob job(fileName);
  if (!job.BeginDoc(name))
    return job.ErrorText();
  if (!PrintCutPlanPages(job, plan, stock, units, TPageFooter{name, TodayText()})) {
    job.Abort();
    return std::string("the plan could not be drawn");
  }
  if (!job.EndDoc())
    return job.ErrorText();
  return std::nullopt;
}

bool WriteAll(std::FILE *out, const std::string &bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
}

// Writes the list (or the usage) to standard output. Into a file (a redirection) a failed write is
// taken back to where it began, so no half list is left; a pipe or terminal cannot take
// back what it was given. The errno of the failure, or 0.
int WriteList(std::FILE *out, const std::string &bytes) {
  std::fflush(out);
  const int fd = ::fileno(out);
  struct stat info {};
  off_t start = -1;
  if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    start = ::lseek(fd, 0, SEEK_CUR);
  errno = 0;
  if (WriteAll(out, bytes))
    return 0;
  const int error = errno != 0 ? errno : EIO;
  if (start >= 0) {
    std::clearerr(out);
    if (::ftruncate(fd, start) == 0)
      ::lseek(fd, start, SEEK_SET);
  }
  return error;
}

void WarnEach(std::FILE *err, const std::vector<std::string> &messages) {
  for (const std::string &message : messages)
    Warn(err, message);
}

// The job's plan, its stock read first (a named stock file that cannot be read stops the
// run) and checked by the validator, the last check before a sawyer follows it. Nothing
// when the run must stop; what went wrong is said.
std::optional<std::shared_ptr<const TCutPlan>> PlanJob(TShopJob &job, std::FILE *err) {
  try {
    job.Stock();
  } catch (const std::exception &error) {
    Fail(err, job.Files().Stock.Name, error.what());
    return std::nullopt;
  }
  WarnEach(err, job.TakeMessages());
  try {
    return job.Plan({});
  } catch (const EFaultyPlan &faulty) {
    for (const std::string &fault : faulty.Faults)
      std::fprintf(err, "%s: faulty plan: %s\n", ProgramName, fault.c_str());
  }
  return std::nullopt;
}

// The labels of the doors, each with the number of its piece in the plan, as a PDF.
int WriteLabelsPdf(const TCliOptions &options, TShopJob &job, const TStringGrid &doorListGrid,
                   std::FILE *err) {
  const std::string document = DocumentNameOf(options.DoorList);
  TPartLabelList labels = job.PartLabels(doorListGrid, options.UnitsChoice, document);
  std::fputs(labels.Errors.c_str(), err);
  if (!labels.Refusal.empty()) {
    Fail(err, *options.LabelsPdf, labels.Refusal);
    return CliExitFailed;
  }
  if (labels.Labels.empty()) {
    Fail(err, *options.LabelsPdf, "there are no parts to label; nothing was written.");
    return CliExitFailed;
  }
  job.CalculateDoors(doorListGrid, options.UnitsChoice);
  const std::optional<std::shared_ptr<const TCutPlan>> plan = PlanJob(job, err);
  if (!plan)
    return CliExitFailed;
  // What the plan leaves to say, as with the plan's own outputs.
  const TPlanNotes notes = job.PlanNotes(**plan, options.UnitsChoice, "");
  for (const std::string &line : notes.Lines)
    std::fprintf(err, "%s: %s\n", ProgramName, line.c_str());
  TShopJob::NumberLabels(labels.Labels, **plan);
  const TLabelSheet &sheet = options.LabelSheet ? *options.LabelSheet : LetterLabelSheet;
  TCairoPdfJob pdf(*options.LabelsPdf, TPdfPageSize{sheet.PaperWidth, sheet.PaperHeight});
  std::string reason;
  if (!pdf.BeginDoc(PrintJobName("Part Labels", document)) ||
      !PrintPartLabelPages(pdf, sheet, labels.Labels, options.LabelOutlines, reason) ||
      !pdf.EndDoc()) {
    if (reason.empty())
      reason = pdf.ErrorText();
    pdf.Abort();
    Fail(err, *options.LabelsPdf, reason);
    return CliExitFailed;
  }
  std::fflush(err);
  return labels.Errors.empty() && !notes.PartsLeftOut ? CliExitOk : CliExitDoorErrors;
}

} // namespace

std::string CliUsage() {
  return "Usage:\n"
         "  corvanta-cli [--data-folder DIR] [--units fractions|decimal]\n"
         "               [--smallest-fraction 16|32|64|128] [--stock FILE]\n"
         "               [--materials FILE] [--leftovers FILE] [--cut-job|--cut-again]\n"
         "               [--list door|cut|price|parts|materials|boards|sheets|leftovers]\n"
         "               [-o FILE]\n"
         "               DOORLIST\n"
         "  corvanta-cli [the same options] --list parts|materials|boards|sheets|leftovers\n"
         "               --parts PARTS.csv\n"
         "  corvanta-cli [the same options] --plan-pdf FILE.pdf DOORLIST|--parts PARTS.csv\n"
         "  corvanta-cli [the same options without --list and -o] --all BASE DOORLIST\n"
         "  corvanta-cli [--data-folder DIR] [--units ...] [--smallest-fraction ...]\n"
         "               --labels-pdf FILE.pdf [--label-sheet letter|a4] [--label-outlines]\n"
         "               DOORLIST\n"
         "  corvanta-cli --help | --version\n"
         "\n"
         "Reads the door list DOORLIST (a .doorlist file), works out its cut list and price\n"
         "list with the door styles and finishes of the data folder, and writes one list as\n"
         "CSV to FILE or to standard output (--list, default cut), or all three lists as\n"
         "the files \"Export All Lists\" makes for the name BASE (--all), or a label for\n"
         "every part to cut as a PDF (--labels-pdf).\n"
         "A DOORLIST ending in .csv is a door order from a spreadsheet, read into an empty\n"
         "list as \"Import Door List...\" reads it: columns by their headers (Width or W,\n"
         "Height or H, Door Type or Style, Finish Type or Finish, Glass, Add Rails, Add\n"
         "Stiles, Qty, Quantity or Count), separated by commas, semicolons or tabs.\n"
         "\n"
         "  --list parts        the combined part list: the same parts of all doors merged,\n"
         "                      in sawing order, glass included\n"
         "  --list materials    the material take-off, with the stock of \"Stock.txt\"\n"
         "  --list boards       the cutting plan of the frame parts: one line per part cut,\n"
         "                      boards numbered from 1, Position from the board's start\n"
         "  --list sheets       the cutting plan of the panels: one line per part cut,\n"
         "                      sheets numbered from 1, X across the sheet, Y along it\n"
         "  --list leftovers    the rack once the job is cut: the leftovers the plan does\n"
         "                      not take, then the offcuts it keeps (Name, Kind, Material,\n"
         "                      Width, Length, Count, From, Date)\n"
         "  --leftovers FILE    the rack to plan with, in place of the data folder's\n"
         "                      \"Leftovers.txt\": its leftovers are planned first, where\n"
         "                      that buys less; the take-off gains \"From Leftovers\"\n"
         "  --cut-job           cut the job: once its lists are written, the leftovers the\n"
         "                      plan takes come off the rack and the offcuts it keeps go on\n"
         "                      it (said on standard error); a job cut before is refused\n"
         "  --cut-again         the same, for a job cut before\n"
         "  --parts PARTS.csv   plan a part list in the combined part list's CSV form in\n"
         "                      place of a door list (any part but Panel and Glass is a\n"
         "                      frame part; an optional last Material column names each\n"
         "                      part's material, empty for the default stock)\n"
         "  --plan-pdf FILE.pdf the cutting plans drawn: what to buy, then every board and\n"
         "                      sheet with its parts and numbered saw cuts, on letter pages;\n"
         "                      alone it writes no list, with --list, -o or --all it\n"
         "                      writes them too\n"
         "  --stock FILE        the stock file to plan with, in place of the data folder's\n"
         "                      \"Stock.txt\": the default materials\n"
         "  --materials FILE    the materials file to plan with, in place of the data\n"
         "                      folder's \"Materials.txt\": each style's frame and panel\n"
         "                      material, their stock, prices and the kerf. With materials\n"
         "                      (or a parts list with a Material column) the lists end in\n"
         "                      more columns: parts Material; boards Material, Thickness,\n"
         "                      Strip (a ripped strip's offset across its board); sheets\n"
         "                      Material, Thickness; materials Material Name, Cost, a\n"
         "                      line \"Material cost\" with the job's total and, when the\n"
         "                      doors have prices, \"Margin\"\n"
         "  --data-folder DIR   the folder holding \"Door Styles\", \"Settings.txt\",\n"
         "                      \"Finish List.txt\" and \"Stock.txt\" (default: the program's\n"
         "                      own data folder)\n"
         "  --units             units of the sizes (default: from Settings.txt)\n"
         "  --smallest-fraction largest denominator of fractions (default: from Settings.txt)\n"
         "  --labels-pdf FILE   labels of the parts, in the part list's order, as PDF\n"
         "  --label-sheet       the label sheet: letter (3 x 10 labels of 2 5/8 x 1 in, the\n"
         "                      default) or a4 (3 x 8 labels of 63.5 x 33.9 mm)\n"
         "  --label-outlines    draws each label's edge, for a test print on plain paper\n"
         "\n"
         "Doors that cannot be calculated, parts no stock can hold, and materials the\n"
         "materials file does not define or of the wrong kind (planned apart on the\n"
         "default stock), are listed on standard error; the rest is written.\n"
         "Exit status: 0 written, 1 written but a door failed or a part could not be\n"
         "planned, 2 nothing written (also for a .csv order without \"Width\" and\n"
         "\"Height\" columns or of more lines than a door list holds).\n";
}

int RunCli(const std::vector<std::string> &args, std::FILE *out, std::FILE *err) {
  TCliOptions options;
  try {
    options = ParseArgs(args);
  } catch (const TUsageError &error) {
    std::fprintf(err, "%s: %s (see --help)\n", ProgramName, error.Message.c_str());
    return CliExitFailed;
  }
  if (options.Help || options.Version) {
    const std::string text =
        options.Help ? CliUsage() : std::string(ProgramName) + " " + CORVANTA_VERSION + "\n";
    if (const int error = WriteList(out, text)) {
      Fail(err, "standard output", std::strerror(error));
      return CliExitFailed;
    }
    return CliExitOk;
  }

  const std::string dataFolder = IncludeTrailingPathDelimiter(
      options.DataFolder.empty() ? DefaultDataFolder() : options.DataFolder);
  const std::string styleFolder = DoorStyleFolder(dataFolder);
  const std::string finishListFileName = FinishListFileName(dataFolder);
  try {
    // As at every start of the program, without the terms of use.
    if (!DirectoryExists(dataFolder))
      ForceDirectories(dataFolder);
    CreateDefaultFiles(styleFolder, SettingsFileName(dataFolder));
    ImportDoorStyleTextFiles(styleFolder);
    // The window makes it at its start too, so the door lists offer the finishes.
    CreateDefaultFinishListFile(finishListFileName);
    ApplySettings(SettingsFileName(dataFolder), options, err);
  } catch (const std::exception &error) {
    Fail(err, dataFolder, error.what());
    return CliExitFailed;
  }
  const std::string stockFileName = options.StockFile.value_or(StockFileName(dataFolder));
  if (options.StockFile) {
    if (!FileExists(stockFileName) && !NotRegularFileReason(stockFileName)) {
      Fail(err, stockFileName, "Missing file: " + stockFileName);
      return CliExitFailed;
    }
  } else {
    try {
      CreateStockFileIfMissing(stockFileName);
    } catch (const std::exception &error) {
      // The stock file has defaults: the lists are still written.
      Warn(err, WithFileName(stockFileName, error.what()));
    }
  }
  SetSmallestFraction(*options.SmallestFraction);
  {
    std::vector<std::string> outputs;
    for (const auto &file : {options.PlanPdf, options.LabelsPdf, options.OutputFile})
      if (file)
        outputs.push_back(*file);
    if (options.AllBase)
      for (const std::string &name : ExportAllListsFileNames(*options.AllBase))
        outputs.push_back(name);
    std::vector<std::string> inputs{stockFileName,
                                    options.MaterialsFile.value_or(MaterialsFileName(dataFolder)),
                                    finishListFileName, SettingsFileName(dataFolder),
                                    options.LeftoversFile.value_or(LeftoversFileName(dataFolder))};
    if (options.PartsFile)
      inputs.push_back(*options.PartsFile);
    else
      inputs.push_back(options.DoorList);
    if (const auto same = OutputOverInput(outputs, inputs)) {
      Fail(err, same->first,
           "The output " + Quoted(same->first) + " is the same file as the input " +
               Quoted(same->second) + "; nothing was written.");
      return CliExitFailed;
    }
  }

  // The job reads the stock and the materials files; the materials now, so a named one
  // that cannot be used stops the run before anything is written. Without the file the
  // lists are those of "Stock.txt" alone.
  const std::string materialsFileName =
      options.MaterialsFile.value_or(MaterialsFileName(dataFolder));
  const std::string rackFileName = options.LeftoversFile.value_or(LeftoversFileName(dataFolder));
  TShopJob job({styleFolder,
                finishListFileName,
                {stockFileName, options.StockFile.has_value()},
                {materialsFileName, options.MaterialsFile.has_value()},
                {rackFileName, options.LeftoversFile.has_value()}});
  try {
    job.Materials();
  } catch (const std::exception &error) {
    Fail(err, materialsFileName, error.what());
    return CliExitFailed;
  }
  try {
    job.Rack();
  } catch (const std::exception &error) {
    Fail(err, rackFileName, error.what());
    return CliExitFailed;
  }
  WarnEach(err, job.TakeMessages());

  TStringGrid doorListGrid, cutListGrid, priceListGrid;
  BuildDoorGrid(doorListGrid);
  ClearDoorList(doorListGrid);
  BuildCutListGrid(cutListGrid, DoorListLength);
  BuildPriceListGrid(priceListGrid, DoorListLength);
  if (options.PartsFile) {
    if (!FileExists(*options.PartsFile)) {
      Fail(err, *options.PartsFile, "Missing file: " + *options.PartsFile);
      return CliExitFailed;
    }
    try {
      job.UseParts(ReadShopPartsCsv(*options.PartsFile));
    } catch (const std::exception &error) {
      Fail(err, *options.PartsFile, error.what());
      return CliExitFailed;
    }
  } else {
    if (!FileExists(options.DoorList)) {
      Fail(err, options.DoorList, "Missing file: " + options.DoorList);
      return CliExitFailed;
    }
    try {
      if (IsCsvDoorList(options.DoorList)) {
        const TDoorListImportRules rules{options.UnitsChoice != Units::Decimal,
                                         DoorStyleNames(styleFolder),
                                         FinishNames(finishListFileName)};
        const TDoorListImport imported =
            ImportDoorList(doorListGrid, ReadWholeFile(options.DoorList), rules, options.DoorList);
        if (!imported.Imported) {
          PrintMessageLines(err, imported.Message);
          return CliExitFailed;
        }
        if (!imported.Message.empty())
          PrintMessageLines(err, imported.Message);
      } else {
        LoadDoorListFile(doorListGrid, options.DoorList);
        // A list saved before a style was renamed follows the rename, as in the window.
        const std::vector<TFollowedRename> followed = FollowStyleRenames(doorListGrid, styleFolder);
        if (!followed.empty()) {
          std::string message = FollowedRenamesMessage(followed);
          for (size_t at = message.find('\n'); at != std::string::npos;
               at = message.find('\n', at + 2))
            message.replace(at, 1, "\r\n");
          PrintMessageLines(err, message);
        }
      }
    } catch (const std::exception &error) {
      Fail(err, options.DoorList, error.what());
      return CliExitFailed;
    }

    if (options.LabelsPdf)
      return WriteLabelsPdf(options, job, doorListGrid, err);

    // The shop lists come from the same pass over the doors as the cut list.
    job.CalculateDoors(doorListGrid, cutListGrid, priceListGrid, options.UnitsChoice);
    TotalPriceList(priceListGrid, options.UnitsChoice);
  }
  const std::string &errors = job.PartList().Errors;
  bool partsLeftOut = false;
  TStringGrid shopGrid;
  const bool planList = options.List == TListChoice::Boards || options.List == TListChoice::Sheets;
  // The job as its document names it, the same for every run on it.
  const std::string jobName = AbsolutePathOf(options.PartsFile.value_or(options.DoorList));
  std::optional<TRackChange> cut;
  if (options.List == TListChoice::Parts)
    job.FillPartList(shopGrid, options.UnitsChoice);
  if (options.List == TListChoice::Materials || planList || options.PlanPdf || options.CutJob ||
      options.List == TListChoice::Leftovers) {
    const std::optional<std::shared_ptr<const TCutPlan>> plan = PlanJob(job, err);
    if (!plan)
      return CliExitFailed;
    const TPlanNotes notes = job.PlanNotes(**plan, options.UnitsChoice, "");
    for (const std::string &line : notes.Lines)
      std::fprintf(err, "%s: %s\n", ProgramName, line.c_str());
    partsLeftOut = notes.PartsLeftOut;
    // The take-off's "Plan Buys" is the plan's too.
    if (options.List == TListChoice::Materials)
      job.FillTakeOff(shopGrid, plan->get(), options.UnitsChoice);
    if (planList) {
      FillPlanListGrid(shopGrid, options.List == TListChoice::Boards
                                     ? job.BoardList(**plan, options.UnitsChoice)
                                     : job.SheetList(**plan, options.UnitsChoice));
    }
    // What the rack holds once the job is cut, and whether it may be.
    TRackChange change = CutJobChange(**plan, job.Rack(), jobName, RackDateToday());
    if (options.List == TListChoice::Leftovers)
      FillRackGrid(shopGrid, change.After, options.UnitsChoice);
    if (options.CutJob) {
      for (const std::string &stale : change.Stale)
        std::fprintf(err, "%s: %s\n", ProgramName, stale.c_str());
      if (!change.Stale.empty()) {
        Fail(err, rackFileName, "the job was not cut; the rack is as it was.");
        return CliExitFailed;
      }
      if (change.CutBefore && !options.CutAgain) {
        Fail(err, rackFileName,
             "the job " + Quoted(jobName) + " was cut on " + change.CutBefore->Date +
                 " already; the rack is as it was (--cut-again cuts it once more).");
        return CliExitFailed;
      }
      cut = std::move(change);
    }
    // The drawings first: when they cannot be written, no list is either.
    if (options.PlanPdf) {
      const std::string document =
          std::filesystem::path(options.PartsFile.value_or(options.DoorList)).stem().string();
      if (const auto reason =
              WritePlanPdf(*options.PlanPdf, document, **plan, job.Stock(), options.UnitsChoice)) {
        Fail(err, *options.PlanPdf, *reason);
        return CliExitFailed;
      }
    }
  }
  // With --plan-pdf or --cut-job alone the drawings or the cut are all that is asked for.
  const bool writeList = (!options.PlanPdf && !options.CutJob) || options.List ||
                         options.OutputFile || options.AllBase;

  try {
    if (options.AllBase) {
      WriteAllListsCsv(doorListGrid, cutListGrid, priceListGrid, *options.AllBase);
    } else if (writeList) {
      const TListChoice list = options.List.value_or(TListChoice::Cut);
      const TStringGrid &grid = list == TListChoice::Door    ? doorListGrid
                                : list == TListChoice::Cut   ? cutListGrid
                                : list == TListChoice::Price ? priceListGrid
                                                             : shopGrid;
      if (options.OutputFile) {
        WriteGridCsv(grid, *options.OutputFile);
      } else if (const int error = WriteList(out, GridToCsv(grid))) {
        Fail(err, "standard output", std::strerror(error));
        return CliExitFailed;
      }
    }
  } catch (const std::exception &error) {
    Fail(err, options.AllBase ? *options.AllBase : options.OutputFile.value_or(""), error.what());
    return CliExitFailed;
  }

  // The rack last, once every list is written.
  if (cut) {
    try {
      job.SaveRack(cut->After);
    } catch (const std::exception &error) {
      Fail(err, rackFileName, error.what());
      return CliExitFailed;
    }
    for (const std::string &line : RackChangeLines(*cut, options.UnitsChoice))
      std::fprintf(err, "%s: %s\n", ProgramName, line.c_str());
  }

  std::fputs(errors.c_str(), err);
  std::fflush(err);
  return errors.empty() && !partsLeftOut ? CliExitOk : CliExitDoorErrors;
}
