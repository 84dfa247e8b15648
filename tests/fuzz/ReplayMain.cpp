// Replays a fuzz target's corpus without libFuzzer: every file of the folders (or the
// files) given is fed to LLVMFuzzerTestOneInput once. A broken property aborts, so the
// test fails on the file named last.

#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char **argv) {
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    const fs::path path(argv[i]);
    if (fs::is_directory(path)) {
      for (const auto &entry : fs::directory_iterator(path))
        if (entry.is_regular_file())
          files.push_back(entry.path());
    } else {
      files.push_back(path);
    }
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "No corpus files given.\n");
    return 1;
  }
  for (const auto &file : files) {
    std::fprintf(stderr, "%s\n", file.c_str());
    const std::string bytes = FuzzReadFile(file.string());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
  }
  std::fprintf(stderr, "%zu files replayed.\n", files.size());
  return 0;
}
