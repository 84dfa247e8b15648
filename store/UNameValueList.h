#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// The two line formats of the program's small text files: "name|=|value" lines
// (TNameValueList, the finish list) and "Name=Value" lines (TEqualsSignList, the
// settings file and the door style files). Both keep every line as read, so lines
// they do not understand are written back unchanged.

// Lines of name, separator and value, split only when asked, at the first separator.
// Lookups match names exactly; several lines may share a name, the first one wins.
class TNameValueList {
public:
  explicit TNameValueList(std::string separator = "|=|");

  int Count() const { return static_cast<int>(FLines.size()); }
  bool IsValidIndex(int index) const { return index >= 0 && index < Count(); }
  // Text before the first separator; empty when the line has none or the index is not valid.
  std::string NameAt(int index) const;
  // Text after the first separator; empty when the line has none or the index is not valid.
  std::string ValueAt(int index) const;
  // Value of the first line whose name equals name exactly; empty when there is none.
  std::string ValueOf(const std::string &name) const;
  // Every line followed by CR LF.
  std::string Text() const;
  const std::vector<std::string> &Lines() const { return FLines; }
  const std::string &Separator() const { return FSeparator; }

  // Appends the line unchanged (callers pass name + separator + value).
  void Add(const std::string &line);
  void Clear();

  // Replaces the lines by those of the file and gives true. A missing file leaves the
  // list as it is and gives false; a file that cannot be read throws EFileError.
  bool LoadFromFile(const std::string &fileName);
  // Writes Text() atomically; throws EFileError naming the file when it cannot be written.
  void SaveToFile(const std::string &fileName) const;

private:
  std::string FSeparator;
  std::vector<std::string> FLines;
};

// Lines of "Name=Value", the name ending at the first "=". Names match ignoring
// letter case; a line without "=" has no name and is kept as it is.
class TEqualsSignList {
public:
  int Count() const { return static_cast<int>(FLines.size()); }
  const std::vector<std::string> &Lines() const { return FLines; }
  std::string Text() const; // every line followed by CR LF

  // Value of the first line named name (letter case ignored); empty when there is none.
  std::string Value(const std::string &name) const;
  // Replaces the first line named name (letter case ignored) by name=value, the name
  // spelled as given; appends name=value when no line has that name.
  void SetValue(const std::string &name, const std::string &value);
  // Appends the line unchanged.
  void Append(const std::string &line);
  void Clear() { FLines.clear(); }

  // Lines from comma text: items separated by ",", blanks and control characters
  // around items skipped, an item in double quotes may hold anything ("" for ").
  void SetCommaText(const std::string &text);

  // Replaces the lines by the file's, split at CR LF, LF or CR. Throws EFileError
  // when the file is missing or cannot be read; callers check for it first.
  void LoadFromFile(const std::string &fileName);
  // As LoadFromFile, but a missing file leaves the lines as they are and gives false.
  bool LoadFromFileIfExists(const std::string &fileName);
  // Every line followed by CR LF, written atomically; throws EFileError on failure.
  void SaveToFile(const std::string &fileName) const;

private:
  int IndexOfName(const std::string &name) const;

  std::vector<std::string> FLines;
};

// Style names are stored with every blank written as "|SPACE|".
std::string EscapeSpaces(const std::string &text);
std::string UnescapeSpaces(const std::string &text);
// Basic door type labels are stored with every blank written as "_" ("5 Piece Mitre"
// becomes "5_Piece_Mitre").
std::string BasicTypeToValue(const std::string &label);
std::string BasicTypeToLabel(const std::string &value);

// True when the two texts differ at most in the letter case of ASCII letters, as the
// keys of the program's files are matched.
bool SameTextAscii(std::string_view a, std::string_view b);

// Calls visit(line) for every line of a file's text, split as the list loaders split it:
// at CR LF, LF or CR, leading UTF-8 byte-order marks dropped, a final line break giving
// no empty last line. The lines are views into text: nothing is copied. Stops early when
// visit returns false.
template <typename Visit> void ForEachTextLine(std::string_view text, Visit visit) {
  while (text.substr(0, 3) == "\xEF\xBB\xBF") // every leading mark, as the writers drop them
    text.remove_prefix(3);
  const char *p = text.data();
  const char *const end = p + text.size();
  while (p != end) {
    const char *lineFeed = static_cast<const char *>(std::memchr(p, '\n', end - p));
    const char *stop = lineFeed != nullptr ? lineFeed : end;
    if (const void *cr = std::memchr(p, '\r', stop - p))
      stop = static_cast<const char *>(cr);
    if (!visit(std::string_view(p, static_cast<size_t>(stop - p))))
      return;
    if (stop == end)
      return;
    p = stop + 1;
    if (*stop == '\r' && p != end && *p == '\n')
      ++p;
  }
}
