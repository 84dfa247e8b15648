#include "doorlist/UDoorListImport.h"

#include "doorlist/UDoorListGrid.h"
#include "measure/UMeasure.h"
#include "platform/UNumbers.h"
#include "platform/UText.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>

namespace {

const std::string LineBreak = "\r\n";

// ---- text encodings ----------------------------------------------------------------------

// Windows-1252's characters at 0x80 to 0x9F; its five unused codes stay where they are,
// as Windows itself maps them.
constexpr uint16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    AppendUtf8(out, c >= 0x80 && c < 0xA0 ? Cp1252High[c - 0x80] : c);
  }
  return out;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  auto unit = [&](size_t i) -> uint32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint32_t code = unit(i);
    if (code >= 0xD800 && code < 0xDC00 && i + 3 < bytes.size()) {
      const uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (code >= 0xD800 && code < 0xE000)
      code = 0xFFFD; // a lone half of a pair
    AppendUtf8(out, code);
  }
  return out;
}

// ---- CSV ---------------------------------------------------------------------------------

struct TRecord {
  std::vector<std::string> Fields;
  int FileLine = 0; // where the record starts, from 1
};

// Records as a spreadsheet writes them: fields joined by the separator, a field in
// double quotes may hold separators, line breaks and doubled quotes. Line ends are
// CR LF, LF or CR. Read leniently: a quote inside an unquoted field is kept as text,
// and a quote left open runs to the end of the file.
std::vector<TRecord> ParseCsv(std::string_view text, char separator) {
  std::vector<TRecord> records;
  TRecord record;
  std::string field;
  int line = 1;
  record.FileLine = 1;
  bool fieldStarted = false;
  size_t i = 0;
  auto endField = [&] {
    record.Fields.push_back(std::move(field));
    field.clear();
    fieldStarted = false;
  };
  auto endRecord = [&] {
    endField();
    records.push_back(std::move(record));
    record = TRecord{};
    record.FileLine = line;
  };
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"' && !fieldStarted) {
      fieldStarted = true;
      ++i;
      while (i < text.size()) {
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
          ++line;
        field += text[i++];
      }
      continue;
    }
    if (c == separator) {
      endField();
      ++i;
    } else if (c == '\r' || c == '\n') {
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      ++line;
      endRecord();
    } else {
      field += c;
      fieldStarted = true;
      ++i;
    }
  }
  if (fieldStarted || !record.Fields.empty())
    endRecord();
  return records;
}

std::string Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t first = 0, last = text.size();
  while (first < last && blank(text[first]))
    ++first;
  while (last > first && blank(text[last - 1]))
    --last;
  return std::string(text.substr(first, last - first));
}

// Lower case, ASCII letters only, without blanks: how headers and names are compared.
std::string Folded(std::string_view text) {
  std::string folded;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
      continue;
    folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return folded;
}

// The columns an order's header gives.
struct THeader {
  int Record = -1;                  // the header's record
  std::array<int, 8> FieldOfColumn; // door list column -> field, -1 when absent
  int QuantityField = -1;
  int Found = 0;          // columns recognised
  bool OwnExport = false; // exactly the header "Export Door List" writes
};

THeader FindHeader(const std::vector<TRecord> &records) {
  // The header is the first record that names both sizes; a title or a note above it is
  // skipped.
  for (size_t r = 0; r < records.size(); ++r) {
    THeader header;
    header.FieldOfColumn.fill(-1);
    const auto &fields = records[r].Fields;
    for (size_t f = 0; f < fields.size(); ++f) {
      if (const auto column = DoorListColumnOfHeader(fields[f])) {
        if (header.FieldOfColumn[*column] < 0) {
          header.FieldOfColumn[*column] = static_cast<int>(f);
          ++header.Found;
        }
      } else if (IsQuantityHeader(fields[f]) && header.QuantityField < 0) {
        header.QuantityField = static_cast<int>(f);
        ++header.Found;
      }
    }
    if (header.FieldOfColumn[DoorListWidthCol] >= 0 &&
        header.FieldOfColumn[DoorListHeightCol] >= 0) {
      header.Record = static_cast<int>(r);
      static const std::vector<std::string> ownHeader = {
          "#", "Width", "Height", "Door Type", "Finish Type", "Glass", "Add Rails", "Add Stiles"};
      header.OwnExport = fields == ownHeader;
      return header;
    }
  }
  return THeader{};
}

// The known spelling of a name: the same text, or else the one name that differs from
// it only in case and blanks. Nothing when the name is not known.
std::optional<std::string> KnownName(const std::string &name,
                                     const std::vector<std::string> &known) {
  if (std::find(known.begin(), known.end(), name) != known.end())
    return name;
  const std::string folded = Folded(name);
  std::optional<std::string> match;
  for (const std::string &candidate : known) {
    if (Folded(candidate) != folded)
      continue;
    if (match && *match != candidate)
      return std::nullopt; // two names fit: it is no one's spelling
    match = candidate;
  }
  return match;
}

// One problem of one imported line, for the warnings; consecutive lines with the same
// problem are told as one range.
struct TWarning {
  int Line;
  std::string Text;
};

std::string WarningsText(const std::vector<TWarning> &warnings) {
  std::string text;
  for (size_t i = 0; i < warnings.size();) {
    size_t j = i + 1;
    while (j < warnings.size() && warnings[j].Text == warnings[i].Text &&
           warnings[j].Line == warnings[j - 1].Line + 1)
      ++j;
    const int first = warnings[i].Line, last = warnings[j - 1].Line;
    text += LineBreak;
    text += first == last ? "Line " + IntToStr(first)
                          : "Lines " + IntToStr(first) + " to " + IntToStr(last);
    text += ": " + warnings[i].Text;
    i = j;
  }
  return text;
}

bool LineHoldsSomething(const TImportedLine &line) {
  return std::any_of(line.begin(), line.end(),
                     [](const std::string &cell) { return HoldsSomething(cell); });
}

} // namespace

std::string ImportTextToUtf8(std::string_view bytes) {
  // A UTF-8 mark over bytes that are not UTF-8 (a file re-saved by a program that
  // added the mark without converting) is read like any other such file.
  if (bytes.starts_with("\xEF\xBB\xBF"))
    bytes.remove_prefix(3);
  else if (bytes.starts_with("\xFF\xFE"))
    return Utf16ToUtf8(bytes.substr(2), false);
  else if (bytes.starts_with("\xFE\xFF"))
    return Utf16ToUtf8(bytes.substr(2), true);
  if (!FirstInvalidUtf8(bytes))
    return std::string(bytes);
  return Cp1252ToUtf8(bytes);
}

std::optional<int> DoorListColumnOfHeader(std::string_view header) {
  static const std::array<std::pair<std::string_view, int>, 12> aliases = {{
      {"width", DoorListWidthCol},
      {"w", DoorListWidthCol},
      {"height", DoorListHeightCol},
      {"h", DoorListHeightCol},
      {"doortype", DoorListDoorTypeCol},
      {"style", DoorListDoorTypeCol},
      {"finishtype", DoorListFinishCol},
      {"finish", DoorListFinishCol},
      {"glass", DoorListGlassCol},
      {"addrails", DoorListAddRailsCol},
      {"addstiles", DoorListAddStilesCol},
      {"doorstyle", DoorListDoorTypeCol},
  }};
  const std::string folded = Folded(header);
  for (const auto &[alias, column] : aliases)
    if (folded == alias)
      return column;
  return std::nullopt;
}

bool IsQuantityHeader(std::string_view header) {
  const std::string folded = Folded(header);
  return folded == "qty" || folded == "quantity" || folded == "count";
}

std::optional<std::string> NormaliseImportedSize(std::string_view typed, bool asFractions) {
  std::string text = Trimmed(typed);
  // Inch marks after the size: '"', "''", the typographic ones, "in", "in.", "inch(es)".
  for (bool stripped = true; stripped;) {
    stripped = false;
    for (const std::string_view mark :
         {"\"", "''", "\xE2\x80\x9D", "\xE2\x80\xB3", "inches", "inch", "in.", "in"}) {
      if (text.size() > mark.size() &&
          Folded(text.substr(text.size() - mark.size())) == Folded(mark)) {
        text = Trimmed(text.substr(0, text.size() - mark.size()));
        stripped = true;
        break;
      }
    }
  }
  // The fraction characters of Windows-1252 and Latin-1: '15¾' is '15 3/4'.
  for (const auto &[glyph, fraction] : std::array<std::pair<std::string_view, std::string_view>, 3>{
           {{"\xC2\xBC", " 1/4"}, {"\xC2\xBD", " 1/2"}, {"\xC2\xBE", " 3/4"}}}) {
    if (const size_t at = text.find(glyph); at != std::string::npos)
      text.replace(at, glyph.size(), fraction);
  }
  text = Trimmed(text);

  // whole [.decimals] ( [blanks] [-] [blanks] numerator/denominator )?
  size_t i = 0;
  auto digits = [&](std::string &out) {
    const size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
      out += text[i++];
    return i > start;
  };
  std::string whole, decimals, numerator, denominator;
  const bool hasWhole = digits(whole);
  bool hasPoint = false;
  if (i < text.size() && text[i] == '.') {
    hasPoint = true;
    ++i;
    digits(decimals);
    if (!hasWhole && decimals.empty())
      return std::nullopt;
  }
  bool hasFraction = false;
  if (hasWhole && !hasPoint && i < text.size() && text[i] == '/') {
    // A fraction alone: what was read is its numerator.
    numerator = std::move(whole);
    whole.clear();
    ++i;
    if (!digits(denominator) || i != text.size())
      return std::nullopt;
    hasFraction = true;
  } else if (i < text.size()) {
    const size_t before = i;
    while (i < text.size() && text[i] == ' ')
      ++i;
    bool dash = false;
    if (i < text.size() && text[i] == '-') {
      dash = true;
      ++i;
      while (i < text.size() && text[i] == ' ')
        ++i;
    }
    // A whole number and its fraction are apart: '153/4' is no size.
    if (hasWhole && !dash && i == before)
      return std::nullopt;
    if (hasPoint || (!hasWhole && dash) || !digits(numerator) || i >= text.size() || text[i] != '/')
      return std::nullopt;
    ++i;
    if (!digits(denominator) || i != text.size())
      return std::nullopt;
    hasFraction = true;
  } else if (!hasWhole && !hasPoint) {
    return std::nullopt; // empty
  }

  const auto wholeValue = whole.empty() ? std::optional<long long>(0) : TryParseInt(whole);
  if (!wholeValue || *wholeValue > 99999999)
    return std::nullopt;
  long long n = 0, d = 1;
  if (hasFraction) {
    const auto num = TryParseInt(numerator), den = TryParseInt(denominator);
    if (!num || !den || *den == 0 || *den > 1000000)
      return std::nullopt;
    n = *num;
    d = *den;
    // '15 5/4' is a mistake, not 16 1/4, and '153/4' likely a '15 3/4' that lost its
    // blank: neither is guessed at, as the program's own reading of fractions does not.
    if (n >= d)
      return std::nullopt;
  }
  double value;
  if (hasFraction) {
    value = static_cast<double>(*wholeValue) + static_cast<double>(n) / static_cast<double>(d);
  } else {
    const auto parsed = TryParseDouble(whole + "." + (decimals.empty() ? "0" : decimals));
    if (!parsed)
      return std::nullopt;
    value = *parsed;
  }

  if (!asFractions)
    return FormatGeneral(value);
  if (const auto fraction = FractionOfValue(value))
    return *fraction;
  if (hasFraction) {
    // A fraction finer than the smallest fraction, or no power of two, stays one.
    const long long g = std::gcd(n, d);
    n /= g;
    d /= g;
    const long long w = *wholeValue + n / d;
    n %= d;
    if (n == 0)
      return IntToStr(w);
    const std::string part = IntToStr(n) + "/" + IntToStr(d);
    return w > 0 ? IntToStr(w) + " " + part : part;
  }
  return FormatGeneral(value);
}

std::optional<std::string> ImportedGlassCell(std::string_view text) {
  if (text == CheckedValue() || text == UncheckedValue())
    return std::string(text);
  const std::string folded = Folded(text);
  if (folded.empty() || folded == "no" || folded == "n" || folded == "0" || folded == "false")
    return UncheckedValue();
  if (folded == "yes" || folded == "y" || folded == "x" || folded == "1" || folded == "true" ||
      folded == Folded(CheckedValue()))
    return CheckedValue();
  return std::nullopt;
}

TDoorOrder ReadDoorOrder(std::string_view bytes, const TDoorListImportRules &rules,
                         const std::string &sourceName, int firstLine) {
  TDoorOrder order;
  order.FirstLine = firstLine;
  const std::string text = ImportTextToUtf8(bytes);

  // The separator is the one under which the header names the most columns.
  std::vector<TRecord> records;
  THeader header;
  for (const char separator : {',', ';', '\t'}) {
    std::vector<TRecord> candidate = ParseCsv(text, separator);
    const THeader found = FindHeader(candidate);
    if (found.Record >= 0 && found.Found > header.Found) {
      header = found;
      records = std::move(candidate);
    }
  }
  if (header.Record < 0) {
    order.Error = "The file " + Quoted(sourceName) +
                  " has no \"Width\" and \"Height\" columns. Nothing was imported.";
    return order;
  }

  std::vector<TWarning> warnings;
  std::string badQuantities;
  long long badQuantityCount = 0;
  for (size_t r = header.Record + 1; r < records.size(); ++r) {
    const TRecord &record = records[r];
    auto field = [&](int index) -> std::string {
      if (index < 0 || index >= static_cast<int>(record.Fields.size()))
        return {};
      return record.Fields[index];
    };

    TImportedLine line;
    if (header.OwnExport) {
      // The list's own export is read back as it was written, so a list makes the round
      // trip unchanged whatever forms its sizes were typed in.
      for (int c = DoorListFirstLineCol; c <= DoorListLastLineCol; ++c)
        line[c - 1] = field(header.FieldOfColumn[c]);
    } else {
      for (int c = DoorListFirstLineCol; c <= DoorListLastLineCol; ++c)
        line[c - 1] = Trimmed(field(header.FieldOfColumn[c]));
      line[DoorListGlassCol - 1] = header.FieldOfColumn[DoorListGlassCol] >= 0
                                       ? field(header.FieldOfColumn[DoorListGlassCol])
                                       : UncheckedValue();
    }

    long long quantity = 1;
    const std::string quantityText = Trimmed(field(header.QuantityField));
    if (!quantityText.empty()) {
      const auto parsed = TryParseInt(quantityText);
      if (!parsed || *parsed < 0) {
        if (++badQuantityCount <= MaxListedBadQuantities)
          badQuantities +=
              LineBreak + "Line " + IntToStr(record.FileLine) + ": " + Quoted(quantityText);
        continue;
      }
      quantity = *parsed;
    }
    if (!LineHoldsSomething(line)) {
      // Empty lines of the list's own export are lines of the list; the blank rows of a
      // spreadsheet are not doors.
      if (header.OwnExport) {
        if (order.LineCount < DoorListLength)
          order.Lines.push_back(line);
        if (order.LineCount < std::numeric_limits<long long>::max())
          ++order.LineCount;
      }
      continue;
    }
    std::vector<std::string> problems;
    if (!header.OwnExport) {
      for (const int c : {DoorListWidthCol, DoorListHeightCol})
        if (const auto size = NormaliseImportedSize(line[c - 1], rules.SizesAsFractions))
          line[c - 1] = *size;
      const std::string glassTyped = Trimmed(line[DoorListGlassCol - 1]);
      if (const auto glass = ImportedGlassCell(line[DoorListGlassCol - 1])) {
        line[DoorListGlassCol - 1] = *glass;
      } else {
        line[DoorListGlassCol - 1] = UncheckedValue();
        problems.push_back("glass " + Quoted(glassTyped) + " read as no glass");
        order.OddGlass = true;
      }
      for (const int c : {DoorListAddRailsCol, DoorListAddStilesCol})
        if (line[c - 1] == "0")
          line[c - 1].clear();
    }
    std::string &style = line[DoorListDoorTypeCol - 1];
    if (!style.empty()) {
      if (const auto known = KnownName(style, rules.DoorStyles); known && !header.OwnExport)
        style = *known;
      else if (!known)
        problems.push_back("door style " + Quoted(style));
    }
    std::string &finish = line[DoorListFinishCol - 1];
    if (!finish.empty()) {
      if (const auto known = KnownName(finish, rules.Finishes); known && !header.OwnExport)
        finish = *known;
      else if (!known)
        problems.push_back("finish " + Quoted(finish));
    }

    // Beyond the list's length the lines are only counted, at once however many a
    // quantity asks for: the order is refused.
    const long long fitting = std::clamp<long long>(DoorListLength - order.LineCount, 0, quantity);
    for (long long k = 0; k < fitting; ++k, ++order.LineCount) {
      const int doorListLine = firstLine + static_cast<int>(order.LineCount);
      for (const std::string &problem : problems)
        warnings.push_back({doorListLine, problem});
      order.Lines.push_back(line);
    }
    const long long beyond = quantity - fitting;
    order.LineCount = beyond > std::numeric_limits<long long>::max() - order.LineCount
                          ? std::numeric_limits<long long>::max()
                          : order.LineCount + beyond;
  }

  if (!badQuantities.empty()) {
    order.Lines.clear();
    if (badQuantityCount > MaxListedBadQuantities)
      badQuantities +=
          LineBreak + "and " + IntToStr(badQuantityCount - MaxListedBadQuantities) + " more";
    order.Error = "These quantities in the file " + Quoted(sourceName) +
                  " are not whole numbers. Nothing was imported." + badQuantities;
    return order;
  }
  // Empty lines at the end are no part of the order.
  if (order.LineCount == static_cast<long long>(order.Lines.size())) {
    while (!order.Lines.empty() && !LineHoldsSomething(order.Lines.back())) {
      order.Lines.pop_back();
      --order.LineCount;
    }
  }
  if (order.Lines.empty()) {
    order.Error = "The file " + Quoted(sourceName) + " holds no doors. Nothing was imported.";
    return order;
  }
  // Warnings by line, a line's problems in the order of its columns.
  std::stable_sort(warnings.begin(), warnings.end(),
                   [](const TWarning &a, const TWarning &b) { return a.Line < b.Line; });
  if (!warnings.empty())
    order.Warnings = WarningsText(warnings);
  return order;
}

int FirstLineAfterContent(const TStringGrid &grid) {
  for (int r = grid.RowCount() - 1; r >= grid.FixedRows(); --r)
    if (LineHasContent(grid, r))
      return r + 1;
  return grid.FixedRows();
}

TDoorListImport ImportDoorList(TStringGrid &grid, std::string_view bytes,
                               const TDoorListImportRules &rules, const std::string &sourceName) {
  TDoorListImport result;
  const int first = FirstLineAfterContent(grid);
  const TDoorOrder order = ReadDoorOrder(bytes, rules, sourceName, first);
  if (!order.Error.empty()) {
    result.Message = order.Error;
    return result;
  }
  const int free = grid.RowCount() - first;
  if (order.LineCount > free) {
    // An order half imported would be worse than none: the rest is easily missed.
    result.Message = "The order needs " + IntToStr(order.LineCount) +
                     (order.LineCount == 1 ? " line" : " lines") + ", but only " + IntToStr(free) +
                     (free == 1 ? " line is" : " lines are") +
                     " free after the last door of the list. Nothing was imported.";
    return result;
  }
  const int needed = static_cast<int>(order.Lines.size());
  grid.BeginUpdate();
  for (int k = 0; k < needed; ++k) {
    const TImportedLine &line = order.Lines[k];
    grid.SetRowTexts(first + k, DoorListFirstLineCol,
                     std::vector<std::string>(line.begin(), line.end()));
  }
  grid.EndUpdate();
  result.Imported = true;
  result.FirstLine = first;
  result.LineCount = needed;
  if (!order.Warnings.empty()) {
    const int last = first + needed - 1;
    result.Message = "The order was imported into " +
                     (first == last ? "line " + IntToStr(first)
                                    : "lines " + IntToStr(first) + " to " + IntToStr(last)) +
                     (order.OddGlass ? "; please check these lines:"
                                     : ", but these door styles and finishes are not known:") +
                     order.Warnings;
  }
  return result;
}
