/*
 * Reads and writes the rack of offcuts as tab-separated text. ParseLeftoversText walks the text
 * line by line. It turns each usable line into a leftover or a cut mark, and skips each bad line
 * with a message, keeping the list of messages short. LeftoversText writes a rack back in the same
 * layout, leftovers first and cut marks after. TLeftoverRack looks up a leftover by name and the
 * latest cut of a document, and NextLeftoverName picks an "L<n>" name above every one on the rack.
 * Loading reads the file and then parses it; saving formats the rack and then writes it in one
 * step.
 */
#include "shop/ULeftovers.h"

#include "measure/UMeasure.h"
#include "platform/UFiles.h"
#include "platform/UNumbers.h"
#include "platform/UText.h"
#include "shop/UMaterials.h"
#include "shop/UStock.h"
#include "store/UNameValueList.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace {

// Room for MaxLeftoverTextLength characters of any script.
constexpr size_t MaxLeftoverTextBytes = 4 * MaxLeftoverTextLength;

// Every field is trimmed and empty fields are kept, so "L5\tBoard\t\t2 x 30" gives four fields
// with an empty third, and a line without a tab gives one field.
std::vector<std::string> SplitTabs(std::string_view line) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t at = line.find('\t', start);
    fields.push_back(
        TrimBlanks(line.substr(start, at == std::string_view::npos ? at : at - start)));
    if (at == std::string_view::npos)
      return fields;
    start = at + 1;
  }
}

// Only a measurement strictly above 0 and at most MaxStockMeasurement is kept. An empty text,
// unreadable text, infinity or NaN gives nothing; NaN fails the "above 0" test.
std::optional<double> Size(const std::string &text) {
  const auto value = text.empty() ? std::nullopt : MeasurementToFloat(text);
  if (!value || !std::isfinite(*value) || !(*value > 0) || *value > MaxStockMeasurement)
    return std::nullopt;
  return value;
}

// A name, material or document as the rack keeps it: printable, not too long.
bool UsableText(const std::string &text) {
  // The limit counts bytes, not characters: four bytes for each of the MaxLeftoverTextLength
  // characters covers the longest UTF-8 character. A tab cannot reach here, because SplitTabs has
  // already split on tabs.
  if (text.size() > MaxLeftoverTextBytes || FirstInvalidUtf8(text))
    return false;
  return std::none_of(text.begin(), text.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

} // namespace

std::string LeftoversFileName(const std::string &dataFolder) {
  return IncludeTrailingPathDelimiter(dataFolder) + "Leftovers.txt";
}

// Returns the first match; the parser refuses a second leftover of the same name, so there is at
// most one.
const TLeftover *TLeftoverRack::Find(const std::string &name) const {
  for (const TLeftover &l : Leftovers)
    if (l.Name == name)
      return &l;
  return nullptr;
}

// Cuts is kept oldest first, by the file order and by the trimming while reading, so the first
// match from the back is the latest cut of that document.
const TCutMark *TLeftoverRack::CutOf(const std::string &from) const {
  for (auto it = Cuts.rbegin(); it != Cuts.rend(); ++it)
    if (it->From == from)
      return &*it;
  return nullptr;
}

TLeftoverRack ParseLeftoversText(const std::string &text, const std::string &fileName,
                                 std::vector<std::string> &messages) {
  TLeftoverRack result;
  std::vector<TLeftover> &rack = result.Leftovers;
  std::set<std::string> names;
  int number = 0;
  bool full = false;
  // The number counts every line, blank and ";" lines too, so a message names the line as an
  // editor shows it.
  ForEachTextLine(text, [&](std::string_view line) {
    ++number;
    const std::string trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.starts_with(';'))
      return true;
    auto refuse = [&](const std::string &why) {
      // After MaxLeftoverMessages messages, one closing message is added and every later fault is
      // silent.
      if (messages.size() < MaxLeftoverMessages)
        messages.push_back(Quoted(fileName) + ", line " + IntToStr(number) + ": " + why +
                           "; the line is skipped.");
      else if (messages.size() == MaxLeftoverMessages)
        messages.push_back(Quoted(fileName) + ": more lines cannot be used; they are skipped.");
    };
    // Once MaxLeftovers leftovers are kept, every later line is skipped, Cut lines included. The
    // full flag makes the message about it appear once.
    if (rack.size() == MaxLeftovers) {
      if (!full)
        refuse("the rack holds at most " + IntToStr(MaxLeftovers) + " leftovers");
      full = true;
      return true;
    }
    const std::vector<std::string> fields = SplitTabs(line);
    // A cut mark is exactly three fields with "Cut" first. A line of any other field count is
    // checked as a leftover, even when its first field is "Cut".
    if (fields.size() == 3 && fields[0] == "Cut") {
      if (!UsableText(fields[1]) || !UsableText(fields[2])) {
        refuse("a name is too long or has control characters");
        return true;
      }
      // At most MaxLeftovers marks are kept. The oldest is dropped first, so CutOf still finds the
      // latest one.
      if (result.Cuts.size() == MaxLeftovers)
        result.Cuts.erase(result.Cuts.begin());
      result.Cuts.push_back({fields[1], fields[2]});
      return true;
    }
    if (fields.size() != 7) {
      refuse("a leftover has 7 fields separated by tabs (name, kind, material, size, count, "
             "from, date), not " +
             IntToStr(static_cast<long long>(fields.size())));
      return true;
    }
    TLeftover leftover;
    leftover.Name = fields[0];
    if (leftover.Name.empty() || !UsableText(leftover.Name)) {
      refuse("the name " + Quoted(fields[0].substr(0, MaxLeftoverTextLength)) +
             " is empty, too long or has control characters");
      return true;
    }
    // The first leftover of a name wins; a later line of the same name is skipped with a message.
    if (names.count(leftover.Name) != 0) {
      refuse("the name " + Quoted(leftover.Name) + " is already on the rack");
      return true;
    }
    const std::string kind = TrimBlanks(fields[1]);
    if (kind == "Sheet" || kind == "sheet")
      leftover.Kind = TLeftoverKind::Sheet;
    else if (kind == "Board" || kind == "board")
      leftover.Kind = TLeftoverKind::Board;
    else {
      refuse("the kind " + Quoted(kind.substr(0, MaxLeftoverTextLength)) +
             " is not \"Sheet\" or \"Board\"");
      return true;
    }
    // Material, from and date may be empty; they are only checked for length and control
    // characters.
    for (const int f : {2, 5, 6})
      if (!UsableText(fields[f])) {
        refuse("a name is too long or has control characters");
        return true;
      }
    leftover.Material = fields[2];
    // The first "x" or "X" splits the size: "23 1/2 x 47 3/4" gives width "23 1/2" and length "47
    // 3/4". A size without an x has neither, and is refused.
    const size_t x = fields[3].find_first_of("xX");
    const auto width =
        x == std::string::npos ? std::nullopt : Size(TrimBlanks(fields[3].substr(0, x)));
    const auto length =
        x == std::string::npos ? std::nullopt : Size(TrimBlanks(fields[3].substr(x + 1)));
    if (!width || !length) {
      refuse("the size " + Quoted(fields[3].substr(0, MaxLeftoverTextLength)) +
             " is not two measurements above 0 such as \"23 1/2 x 47 3/4\"");
      return true;
    }
    leftover.Width = *width;
    leftover.Length = *length;
    const auto count = TryParseInt(fields[4]);
    // The count must be a whole number from 1 to MaxLeftoverCount; "0", "2.5" and an empty field
    // are all refused.
    if (!count || *count < 1 || *count > MaxLeftoverCount) {
      refuse("the count " + Quoted(fields[4].substr(0, MaxLeftoverTextLength)) +
             " is not a whole number from 1 to " + IntToStr(MaxLeftoverCount));
      return true;
    }
    leftover.Count = static_cast<int>(*count);
    leftover.From = fields[5];
    leftover.Date = fields[6];
    names.insert(leftover.Name);
    rack.push_back(std::move(leftover));
    return true;
  });
  return result;
}

TLeftoverRack LoadLeftoversFile(const std::string &fileName, std::vector<std::string> &messages) {
  const auto text = ReadWholeFileIfExists(fileName);
  if (!text)
    return {};
  return ParseLeftoversText(*text, fileName, messages);
}

std::string LeftoversText(const TLeftoverRack &rack) {
  // The note line starts with ";", so reading it back skips it. Cut marks follow the leftovers,
  // oldest first, as Cuts holds them.
  std::string text = "; Corvanta leftovers: name, kind, material, size, count, from, date\r\n";
  for (const TLeftover &l : rack.Leftovers)
    text += l.Name + '\t' + (l.Kind == TLeftoverKind::Sheet ? "Sheet" : "Board") + '\t' +
            l.Material + '\t' + StockSizeText(l.Width) + " x " + StockSizeText(l.Length) + '\t' +
            IntToStr(l.Count) + '\t' + l.From + '\t' + l.Date + "\r\n";
  for (const TCutMark &cut : rack.Cuts)
    text += "Cut\t" + cut.From + '\t' + cut.Date + "\r\n";
  return text;
}

void SaveLeftoversFile(const std::string &fileName, const TLeftoverRack &rack) {
  WriteFileAtomic(fileName, LeftoversText(rack));
}

std::string NextLeftoverName(const std::vector<TLeftover> &rack) {
  return "L" + IntToStr(NextLeftoverNumber(rack));
}

// Only names of "L" and a number count. For "L4", "L5", "L12x" and "Oak", the highest is 5, so the
// result is 6. An empty rack gives 1, and a name such as "L-3" never raises the highest above 0.
long long NextLeftoverNumber(const std::vector<TLeftover> &rack) {
  long long highest = 0;
  for (const TLeftover &l : rack)
    if (l.Name.size() > 1 && l.Name[0] == 'L')
      if (const auto n = TryParseInt(std::string_view(l.Name).substr(1)); n && *n > highest &&
                                                                   *n < 1000000000000LL)
        highest = *n;
  // A hand-made name of a huge number is not followed: the next would overflow.
  return highest + 1;
}
