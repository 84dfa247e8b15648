#include "store/UNameValueList.h"

#include "platform/UFiles.h"

#include <string_view>
#include <utility>

namespace {

std::string ReplaceAll(const std::string &text, const std::string &from, const std::string &to) {
  std::string result;
  size_t start = 0;
  for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, start)) {
    result.append(text, start, pos - start);
    result += to;
    start = pos + from.size();
  }
  result.append(text, start, std::string::npos);
  return result;
}

// Blanks and control characters, as the comma-text rule skips them; UTF-8 bytes
// above 0x7F are letters, not blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

} // namespace

// ---- TNameValueList -------------------------------------------------------------

TNameValueList::TNameValueList(std::string separator) : FSeparator(std::move(separator)) {}

std::string TNameValueList::NameAt(int index) const {
  if (!IsValidIndex(index))
    return {};
  const std::string &line = FLines[static_cast<size_t>(index)];
  const size_t pos = line.find(FSeparator);
  return pos == std::string::npos ? std::string() : line.substr(0, pos);
}

std::string TNameValueList::ValueAt(int index) const {
  if (!IsValidIndex(index))
    return {};
  const std::string &line = FLines[static_cast<size_t>(index)];
  const size_t pos = line.find(FSeparator);
  // A hand-edited line without the separator is neither name nor value.
  return pos == std::string::npos ? std::string() : line.substr(pos + FSeparator.size());
}

std::string TNameValueList::ValueOf(const std::string &name) const {
  for (const auto &line : FLines) {
    const size_t pos = line.find(FSeparator);
    if (pos != std::string::npos && line.compare(0, pos, name) == 0)
      return line.substr(pos + FSeparator.size());
  }
  return {};
}

namespace {

// The readers drop a byte-order mark at the start of a file, so one written there
// (a hand-edited first line that began with one) would be lost only on the next load.
// Dropped here as well, the writer and the readers treat such a line alike: the file
// reads back exactly as it was written.
std::string WithoutLeadingByteOrderMark(std::string text) {
  while (text.rfind("\xEF\xBB\xBF", 0) == 0)
    text.erase(0, 3);
  return text;
}

} // namespace

std::string TNameValueList::Text() const { return JoinLinesCRLF(FLines); }

void TNameValueList::Add(const std::string &line) { FLines.push_back(line); }

void TNameValueList::Clear() { FLines.clear(); }

bool TNameValueList::LoadFromFile(const std::string &fileName) {
  // Read before clearing, so a file that cannot be read leaves the list as it was.
  auto lines = ReadLinesIfExists(fileName);
  if (!lines)
    return false;
  FLines = std::move(*lines);
  return true;
}

void TNameValueList::SaveToFile(const std::string &fileName) const {
  WriteFileAtomic(fileName, WithoutLeadingByteOrderMark(Text()));
}

// ---- TEqualsSignList ------------------------------------------------------------

std::string TEqualsSignList::Text() const { return JoinLinesCRLF(FLines); }

int TEqualsSignList::IndexOfName(const std::string &name) const {
  // A name ends at the first "=", so a name holding one is never found.
  if (name.find('=') != std::string::npos)
    return -1;
  // Looked up many times for every door: compare in place, no copy of each line's name.
  const size_t length = name.size();
  for (size_t i = 0; i < FLines.size(); ++i) {
    const std::string &line = FLines[i];
    if (line.size() > length && line[length] == '=' &&
        SameTextAscii(std::string_view(line).substr(0, length), name))
      return static_cast<int>(i);
  }
  return -1;
}

std::string TEqualsSignList::Value(const std::string &name) const {
  const int index = IndexOfName(name);
  if (index < 0)
    return {};
  return FLines[static_cast<size_t>(index)].substr(name.size() + 1);
}

void TEqualsSignList::SetValue(const std::string &name, const std::string &value) {
  const int index = IndexOfName(name);
  if (index < 0)
    FLines.push_back(name + "=" + value);
  else
    FLines[static_cast<size_t>(index)] = name + "=" + value;
}

void TEqualsSignList::Append(const std::string &line) { FLines.push_back(line); }

void TEqualsSignList::SetCommaText(const std::string &text) {
  std::vector<std::string> items;
  size_t p = 0;
  const size_t n = text.size();
  auto skipBlanks = [&] {
    while (p < n && IsBlank(text[p]))
      ++p;
  };
  skipBlanks();
  while (p < n) {
    std::string item;
    if (text[p] == '"') {
      ++p;
      while (p < n) {
        if (text[p] == '"') {
          if (p + 1 < n && text[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
      // Anything between the closing quote and the next comma is not part of the item.
      while (p < n && text[p] != ',')
        ++p;
    } else {
      while (p < n && text[p] != ',' && !IsBlank(text[p]))
        item += text[p++];
      skipBlanks();
    }
    items.push_back(std::move(item));
    if (p < n && text[p] == ',') {
      ++p;
      skipBlanks();
      if (p == n)
        items.emplace_back(); // a trailing comma ends with an empty item
    } else if (p < n) {
      // A blank ended an unquoted item; what follows starts the next item.
      continue;
    }
  }
  FLines = std::move(items);
}

void TEqualsSignList::LoadFromFile(const std::string &fileName) { FLines = ReadLines(fileName); }

bool TEqualsSignList::LoadFromFileIfExists(const std::string &fileName) {
  auto lines = ReadLinesIfExists(fileName);
  if (!lines)
    return false;
  FLines = std::move(*lines);
  return true;
}

void TEqualsSignList::SaveToFile(const std::string &fileName) const {
  WriteFileAtomic(fileName, WithoutLeadingByteOrderMark(Text()));
}

// ---- escapes --------------------------------------------------------------------

std::string EscapeSpaces(const std::string &text) { return ReplaceAll(text, " ", "|SPACE|"); }

std::string UnescapeSpaces(const std::string &text) { return ReplaceAll(text, "|SPACE|", " "); }

std::string BasicTypeToValue(const std::string &label) { return ReplaceAll(label, " ", "_"); }

std::string BasicTypeToLabel(const std::string &value) { return ReplaceAll(value, "_", " "); }

bool SameTextAscii(std::string_view a, std::string_view b) {
  const auto lower = [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  };
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i]))
      return false;
  return true;
}
