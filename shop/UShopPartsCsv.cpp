/*
 * Reads the combined part list from CSV text. A callback receives each line from ForEachTextLine
 * and splits it with SplitCsvLine. The first non-empty line must be a header; it fixes the field
 * count at 4 to 6. Each later line becomes a TShopPart. The first bad field throws EDocumentError
 * naming the source and the line number. Empty lines before any part are skipped, and one after a
 * part stops the reading. Sizes are kept as read and are not passed through ExactShopSize.
 */
#include "shop/UShopPartsCsv.h"

#include "measure/UMeasure.h"
#include "platform/UErrors.h"
#include "platform/UFiles.h"
#include "platform/UNumbers.h"
#include "platform/UText.h"
#include "store/UNameValueList.h"

#include <climits>
#include <optional>

namespace {

// The fields of one line, or nothing when a quote is left open or text follows a
// closing quote.
std::optional<std::vector<std::string>> SplitCsvLine(std::string_view line) {
  // Quoted fields take "" as one quote, and unquoted fields run to the next comma. Example: "a
  // ""b""",c gives [a "b"] and [c]. A trailing comma adds an empty last field.
  std::vector<std::string> fields;
  std::string field;
  size_t i = 0;
  while (true) {
    field.clear();
    if (i < line.size() && line[i] == '"') {
      ++i;
      while (true) {
        if (i >= line.size())
          return std::nullopt;
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
      // After a closing quote only a comma or the end of the line may follow.
      if (i < line.size() && line[i] != ',')
        return std::nullopt;
    } else {
      while (i < line.size() && line[i] != ',')
        field += line[i++];
    }
    fields.push_back(field);
    if (i >= line.size())
      return fields;
    ++i; // the comma
  }
}

// A size: a measurement text, or a number in the exponent form the decimal list writes
// for a value below 0.00001 or of 10^15 and more ("6.25E-16").
std::optional<double> Size(const std::string &text) {
  if (text.empty())
    return std::nullopt;
  if (const auto value = MeasurementToFloat(text))
    return value;
  if (text.find('E') != std::string::npos)
    return TryParseDouble(text);
  return std::nullopt;
}

} // namespace

std::vector<TShopPart> ParseShopPartsCsv(const std::string &text, const std::string &sourceName) {
  std::vector<TShopPart> parts;
  int lineNumber = 0;
  size_t fieldCount = 0; // 0 until the header is read
  bool ended = false;
  auto refuse = [&](const std::string &reason) {
    throw EDocumentError(sourceName + ", line " + IntToStr(lineNumber) + ": " + reason);
  };
  ForEachTextLine(text, [&](std::string_view line) {
    ++lineNumber;
    // Before any part has been read, an empty line is skipped. After one, returning false ends the
    // reading.
    if (line.empty()) {
      ended = !parts.empty();
      return !ended;
    }
    const auto fields = SplitCsvLine(line);
    if (!fields)
      refuse("a quoted field is not closed properly.");
    if (fieldCount == 0) {
      const std::vector<std::string> header = {"Part",  "Width", "Length",
                                               "Count", "Doors", "Material"};
      // std::equal compares only as many header names as there are fields, so 4 fields must be
      // Part,Width,Length,Count and a 5th must be Doors.
      if ((fields->size() < 4 || fields->size() > 6) ||
          !std::equal(fields->begin(), fields->end(), header.begin()))
        refuse("the header is not \"Part,Width,Length,Count,Doors\".");
      fieldCount = fields->size();
      return true;
    }
    if (fields->size() != fieldCount)
      refuse("the line has " + IntToStr(static_cast<long long>(fields->size())) +
             " fields, the header " + IntToStr(static_cast<long long>(fieldCount)) + ".");

    const auto &f = *fields;
    const auto kind = ShopPartKindFromText(f[0]);
    if (!kind)
      refuse("the part " + Quoted(f[0]) +
             " is none of Stile, Rail, Added Rail, Added Stile, "
             "Panel, Glass.");
    const auto width = Size(f[1]);
    if (!width)
      refuse("the width " + Quoted(f[1]) + " is not a measurement.");
    const auto length = Size(f[2]);
    if (!length)
      refuse("the length " + Quoted(f[2]) + " is not a measurement.");
    const auto count = TryParseInt(f[3]);
    // The count is checked against INT_MAX before the narrowing cast below.
    if (!count || *count <= 0 || *count > INT_MAX)
      refuse("the count " + Quoted(f[3]) + " is not a whole number above 0.");

    TShopPart part{*kind, *width, *length, static_cast<int>(*count), {}};
    // Glass is ordered, not cut from a material.
    if (fieldCount == 6 && *kind != TShopPartKind::Glass)
      part.Material = TrimBlanks(f[5]);
    if (fieldCount >= 5 && !TrimBlanks(f[4]).empty()) {
      size_t start = 0;
      while (true) {
        // Each comma-separated item is trimmed and must be a whole number above 0. Example: "1, 3,
        // 12" gives 1, 3 and 12, while "1,,3" throws on the empty item. With no comma left, substr
        // takes the rest of the field.
        const size_t comma = f[4].find(',', start);
        const std::string item = TrimBlanks(f[4].substr(start, comma - start));
        const auto door = TryParseInt(item);
        if (!door || *door <= 0 || *door > INT_MAX)
          refuse("the door " + Quoted(item) + " is not a door list line number.");
        part.Doors.push_back(static_cast<int>(*door));
        if (comma == std::string::npos)
          break;
        start = comma + 1;
      }
    }
    parts.push_back(std::move(part));
    return true;
  });
  if (fieldCount == 0) {
    lineNumber = 1;
    refuse("the header is not \"Part,Width,Length,Count,Doors\".");
  }
  return parts;
}

std::vector<TShopPart> ReadShopPartsCsv(const std::string &fileName) {
  return ParseShopPartsCsv(ReadWholeFile(fileName), fileName);
}
