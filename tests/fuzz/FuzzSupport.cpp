/*
 * Gives the fuzz targets a private temporary folder, plain file reading and writing, byte
 * splitting, and the abort that reports a broken property. The folder is made on the first
 * FuzzFolder call and removed when static objects are destroyed at exit; every file helper and
 * FuzzCleanFolder work inside it.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace fs = std::filesystem;

void FuzzFail(const char *what, const std::string &detail) {
  std::fprintf(stderr, "Broken property: %s\n", what);
  if (!detail.empty())
    std::fprintf(stderr, "%s\n", detail.c_str());
  // abort() ends the process without flushing stdio buffers, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}

namespace {

struct TFolder {
  std::string Path;
  TFolder() {
    const char *tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the trailing six X's in place,
    // which is why the pattern is passed as writable data.
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                          "/corvanta-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
      FuzzFail("the fuzz folder can be made", pattern);
    Path = pattern + "/";
  }
  ~TFolder() {
    // Removal errors are ignored so the destructor cannot throw while the process exits.
    std::error_code ignored;
    fs::remove_all(Path, ignored);
  }
};

} // namespace

const std::string &FuzzFolder() {
  // A function-local static is built once on the first call, and its destructor removes the folder
  // at exit.
  static const TFolder folder;
  return folder.Path;
}

void FuzzCleanFolder(const std::vector<std::string> &keep) {
  const std::set<std::string> kept(keep.begin(), keep.end());
  std::error_code error;
  // Paths are gathered first and removed afterwards, so the folder is not changed while it is
  // being iterated.
  std::vector<fs::path> doomed;
  for (const auto &entry : fs::directory_iterator(FuzzFolder(), error))
    if (!kept.count(entry.path().filename().string()))
      doomed.push_back(entry.path());
  for (const auto &path : doomed)
    fs::remove_all(path, error);
}

void FuzzWriteFile(const std::string &path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream state after the write catches both a failed open and a failed write.
  FuzzCheck(static_cast<bool>(out), "the fuzz folder can be written", path);
}

std::string FuzzReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file yields an empty string, not an error.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> FuzzSplit(std::string_view bytes, char separator) {
  // Starting with one empty piece makes empty input give one piece and a trailing separator give
  // an empty last piece: "a", NUL, "b", NUL gives "a", "b", "".
  std::vector<std::string> pieces(1);
  for (const char c : bytes) {
    if (c == separator)
      pieces.emplace_back();
    else
      pieces.back() += c;
  }
  return pieces;
}
