#pragma once

#include "store/UNameValueList.h"

#include <string>
#include <vector>

// What the window keeps of itself beyond "Settings.txt", whose keys stay as they are:
// whether it was maximized, where the dividers of its pages stood. The data folder's
// "Window.txt", "Name=Value" lines as in "Settings.txt". Every value is a hint: one
// that cannot be read is left out and the window uses its default.
class TWindowState {
public:
  // The data folder's "Window.txt".
  static std::string FileName(const std::string &dataFolder);

  // The file's lines; a missing file gives none. Throws EFileError when the file is
  // there but cannot be read.
  void Load(const std::string &fileName);
  // Written through a temporary file; throws EFileError when it cannot be.
  void Save(const std::string &fileName) const;

  // "True" or "False"; false for anything else.
  bool Flag(const std::string &key) const;
  void SetFlag(const std::string &key, bool value);
  // Whole numbers separated by ","; none when the value holds anything else, or more
  // than MaxNumbers of them, or one beyond MaxMagnitude either way.
  std::vector<int> Numbers(const std::string &key) const;
  void SetNumbers(const std::string &key, const std::vector<int> &numbers);

  static constexpr std::size_t MaxNumbers = 16;
  static constexpr int MaxMagnitude = 100000;

  const TEqualsSignList &Lines() const { return FList; }

private:
  TEqualsSignList FList;
};
