#include "cli/UCli.h"

#include <csignal>

int main(int argc, char **argv) {
  // A write past the file-size limit then fails with EFBIG and is reported like any
  // other failed write, instead of the signal ending the program with a half file.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunCli(args, stdout, stderr);
}
