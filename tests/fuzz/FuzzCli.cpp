// corvanta-cli's arguments. Input: the arguments, separated by NUL bytes. Every file
// name is kept inside the fuzz folder ("/" becomes "_", ".." becomes "_"), which is the
// working folder and the data folder's parent; two door lists lie there, "a.doorlist"
// (fine) and "b.doorlist" (not XML).
//
// Properties: the exit status is 0, 1 or 2; a usage error writes nothing but one
// message ending in "(see --help)"; "--help" writes the usage text; a second run of the same
// arguments gives the same status and output.

#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>
#include <set>

#include "cli/UCli.h"
#include "doorlist/UDoorListFile.h"
#include "doorlist/UDoorListGrid.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

struct TRun {
  int Status;
  std::string Out, Err;
};

TRun Run(const std::vector<std::string> &args) {
  char *outText = nullptr, *errText = nullptr;
  size_t outSize = 0, errSize = 0;
  std::FILE *out = open_memstream(&outText, &outSize);
  std::FILE *err = open_memstream(&errText, &errSize);
  FuzzCheck(out != nullptr && err != nullptr, "memory streams can be opened");
  TRun run;
  run.Status = RunCli(args, out, err);
  std::fclose(out);
  std::fclose(err);
  run.Out.assign(outText, outSize);
  run.Err.assign(errText, errSize);
  std::free(outText);
  std::free(errText);
  return run;
}

// "--help" or "-h" standing as an option, not as the value of one ("-o -h").
bool AsksForHelp(const std::vector<std::string> &args) {
  static const std::set<std::string> takesAValue = {
      "--data-folder", "--units",      "--smallest-fraction", "--list",  "-o",
      "--output",      "--labels-pdf", "--label-sheet",       "--parts", "--stock",
      "--plan-pdf",    "--all"};
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h")
      return true;
    if (takesAValue.count(args[i]) != 0)
      ++i;
  }
  return false;
}

std::string FineDoorList() {
  TStringGrid grid;
  BuildDoorGrid(grid);
  ClearDoorList(grid);
  const char *const rows[][4] = {{"12", "20 1/2", "5 Piece Shaker", "Lacquer (per inch\xC2\xB2)"},
                                 {"15.25", "30", "3 Piece Drawer Front", ""},
                                 {"x", "10", "5 Piece Shaker", ""}};
  for (int r = 0; r < 3; ++r) {
    grid.SetCell(DoorListWidthCol, r + 1, rows[r][0]);
    grid.SetCell(DoorListHeightCol, r + 1, rows[r][1]);
    grid.SetCell(DoorListDoorTypeCol, r + 1, rows[r][2]);
    grid.SetCell(DoorListFinishCol, r + 1, rows[r][3]);
  }
  return DoorListFileText(grid);
}

void Prepare() {
  static const bool ready = [] {
    const std::string &folder = FuzzFolder();
    FuzzCheck(::chdir(folder.c_str()) == 0, "the fuzz folder can be entered", folder);
    ::setenv("XDG_DATA_HOME", (folder + "data").c_str(), 1);
    ::setenv("HOME", folder.c_str(), 1);
    return true;
  }();
  (void)ready;
  static const std::string fine = FineDoorList();
  FuzzWriteFile(FuzzFolder() + "a.doorlist", fine);
  FuzzWriteFile(FuzzFolder() + "b.doorlist", "<CONFIG><grid version=\"3\">");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Prepare();
  std::vector<std::string> args =
      FuzzSplit(std::string_view(reinterpret_cast<const char *>(data), size));
  if (args.size() > 16)
    return 0;
  for (std::string &arg : args) {
    for (char &c : arg)
      if (c == '/')
        c = '_';
    if (arg == "..")
      arg = "_";
  }
  if (size == 0)
    args.clear();

  const TRun first = Run(args);
  FuzzCheck(first.Status == CliExitOk || first.Status == CliExitDoorErrors ||
                first.Status == CliExitFailed,
            "the exit status is 0, 1 or 2");
  // A usage error ends with "(see --help)"; a file name may hold those words too.
  const bool quotesTheHint = std::any_of(args.begin(), args.end(), [](const std::string &arg) {
    return arg.find("see --help") != std::string::npos;
  });
  if (!quotesTheHint && first.Err.find("(see --help)") != std::string::npos) {
    FuzzCheck(first.Status == CliExitFailed, "a usage error exits with 2");
    FuzzCheck(first.Out.empty(), "a usage error writes no list");
    // One line, unless an argument it quotes holds a line break itself.
    FuzzCheck(first.Err.rfind("corvanta-cli: ", 0) == 0 &&
                  first.Err.rfind("(see --help)\n") == first.Err.size() - 13,
              "a usage error is one message", first.Err);
  } else {
    const bool help = AsksForHelp(args);
    // Wrong arguments beside "--help" are still a usage error; only a quoted hint
    // comes this way with one.
    const bool usageError = quotesTheHint && first.Status == CliExitFailed && first.Out.empty() &&
                            first.Err.size() >= 13 &&
                            first.Err.rfind("(see --help)\n") == first.Err.size() - 13;
    if (help && !usageError)
      FuzzCheck(first.Status == CliExitOk && first.Out == CliUsage(), "--help writes the usage");
  }

  Prepare();
  const TRun second = Run(args);
  FuzzCheck(second.Status == first.Status && second.Out == first.Out,
            "the same arguments give the same result", first.Err + "----\n" + second.Err);

  FuzzCleanFolder({"a.doorlist", "b.doorlist", "data"});
  return 0;
}
