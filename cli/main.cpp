#include "cli/UCli.h"

int main(int argc, char **argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunCli(args, stdout, stderr);
}
