/*
 * Keeps window hints as "Name=Value" lines, turning flags and comma-separated number lists to and
 * from their text; Load clears the list before reading.
 */
#include "store/UWindowState.h"

#include <charconv>

std::string TWindowState::FileName(const std::string &dataFolder) {
  std::string file = dataFolder;
  // The "/" is added only to a non-empty folder without one: "data" gives "data/Window.txt", ""
  // gives "Window.txt".
  if (!file.empty() && file.back() != '/')
    file += '/';
  return file + "Window.txt";
}

void TWindowState::Load(const std::string &fileName) {
  // Cleared first, so a missing file leaves no lines from an earlier load.
  FList.Clear();
  FList.LoadFromFileIfExists(fileName);
}

void TWindowState::Save(const std::string &fileName) const { FList.SaveToFile(fileName); }

bool TWindowState::Flag(const std::string &key) const {
  return SameTextAscii(FList.Value(key), "True");
}

void TWindowState::SetFlag(const std::string &key, bool value) {
  FList.SetValue(key, value ? "True" : "False");
}

std::vector<int> TWindowState::Numbers(const std::string &key) const {
  const std::string text = FList.Value(key);
  std::vector<int> numbers;
  const char *p = text.data();
  const char *const end = p + text.size();
  while (p != end) {
    int number = 0;
    const auto [next, error] = std::from_chars(p, end, number);
    // The size check comes before the push, so a seventeenth number empties the whole result.
    if (error != std::errc() || number > MaxMagnitude || number < -MaxMagnitude ||
        numbers.size() == MaxNumbers)
      return {};
    numbers.push_back(number);
    p = next;
    if (p == end)
      break;
    // After each number only "," followed by another number may come: "10,20" gives {10,20}, while
    // "10," or "10, 20" gives none.
    if (*p != ',' || ++p == end)
      return {};
  }
  return numbers;
}

void TWindowState::SetNumbers(const std::string &key, const std::vector<int> &numbers) {
  std::string text;
  for (const int number : numbers)
    text += (text.empty() ? "" : ",") + std::to_string(number);
  FList.SetValue(key, text);
}
