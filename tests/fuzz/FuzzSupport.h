#pragma once

// Shared pieces of the fuzz targets. Every target checks properties of what it reads
// and stops with abort() when one is broken, so libFuzzer keeps the input as a finding
// and the replay test fails on it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Stops the run, naming the broken property.
[[noreturn]] void FuzzFail(const char *what, const std::string &detail = "");

inline void FuzzCheck(bool holds, const char *what, const std::string &detail = "") {
  if (!holds)
    FuzzFail(what, detail);
}

// A private folder for the files a target writes, made once per process, with a
// trailing "/". Removed at exit.
const std::string &FuzzFolder();
// Removes everything in FuzzFolder() whose name is not in keep.
void FuzzCleanFolder(const std::vector<std::string> &keep);

// Writes bytes to a file, replacing it (plainly: the readers are what is fuzzed).
void FuzzWriteFile(const std::string &path, std::string_view bytes);
std::string FuzzReadFile(const std::string &path);

// The input cut into pieces at every NUL byte (n NULs give n + 1 pieces).
std::vector<std::string> FuzzSplit(std::string_view bytes, char separator = '\0');

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
