#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The door lists opened or saved last, newest first, for the "Recent Door Lists" menu.
// Kept in a file of their own in the data folder, one full path a line, so the
// settings file stays as it is. Every change reads the file afresh first, so two
// windows open at once do not drop each other's entries.
class TRecentDoorLists {
public:
  static constexpr size_t Limit = 8;

  explicit TRecentDoorLists(std::string fileName) : FFileName(std::move(fileName)) {}

  const std::string &FileName() const { return FFileName; }
  // The list as its file holds it; empty when there is no file yet. Throws EFileError
  // when the file is there but cannot be read.
  std::vector<std::string> Load() const;
  // Puts path first (once: an older entry of it goes), keeps the newest Limit entries
  // and writes the file. A path with a line break cannot be kept in the file and is
  // left out. Throws EFileError when the file cannot be written.
  void Add(const std::string &path);
  // Writes an empty list when there is no file yet.
  void CreateIfMissing();
  // Takes path off the list and writes the file.
  void Remove(const std::string &path);

private:
  void Save(const std::vector<std::string> &files) const;

  std::string FFileName;
};

// The file of the recent lists in a data folder: ".../Recent Door Lists.txt".
std::string RecentDoorListsFileName(const std::string &dataFolder);
