/*
 * Keeps the recent door lists as one path per line in a text file, reading it afresh before each
 * change and writing it whole. Load skips blank and repeated lines and stops at Limit entries. Add
 * and Remove both start from Load and write through Save, so the latest file content is what they
 * change.
 */
#include "doorlist/URecentDoorLists.h"

#include "platform/UFiles.h"

#include <algorithm>

std::vector<std::string> TRecentDoorLists::Load() const {
  std::vector<std::string> files;
  const auto lines = ReadLinesIfExists(FFileName);
  if (!lines)
    return files;
  for (const std::string &line : *lines) {
    // A file edited by hand may hold blank lines or the same path twice.
    if (line.empty() || std::find(files.begin(), files.end(), line) != files.end())
      continue;
    files.push_back(line);
    // The loop stops at Limit even when the file holds more lines.
    if (files.size() == Limit)
      break;
  }
  return files;
}

void TRecentDoorLists::Add(const std::string &path) {
  // A path holding a line break would come back from the file as two entries.
  if (path.empty() || path.find_first_of("\r\n") != std::string::npos)
    return;
  std::vector<std::string> files = Load();
  files.erase(std::remove(files.begin(), files.end(), path), files.end());
  files.insert(files.begin(), path);
  if (files.size() > Limit)
    files.resize(Limit);
  Save(files);
}

void TRecentDoorLists::CreateIfMissing() {
  if (!FileExists(FFileName))
    Save({});
}

void TRecentDoorLists::Remove(const std::string &path) {
  std::vector<std::string> files = Load();
  const auto kept = std::remove(files.begin(), files.end(), path);
  // When path was not on the list, the file is not written.
  if (kept == files.end())
    return;
  files.erase(kept, files.end());
  Save(files);
}

void TRecentDoorLists::Save(const std::vector<std::string> &files) const {
  // The entries are joined with CRLF, one path per line, which is the form Load reads back.
  WriteFileAtomic(FFileName, JoinLinesCRLF(files));
}

std::string RecentDoorListsFileName(const std::string &dataFolder) {
  return IncludeTrailingPathDelimiter(dataFolder) + "Recent Door Lists.txt";
}
