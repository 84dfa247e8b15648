/*
 * Reads the stock settings file of Key=Value lines into a default-constructed TStock. A field is
 * replaced only when its text reads within the limits; every missing or refused value adds a
 * message instead of failing. StockKeys and the readers array are paired by index, and a
 * static_assert checks that their sizes match. DefaultStockText writes the same keys with their
 * defaults, plus SheetCuts. KeepSheetOffcuts and KeepBoardEnds have no default and stay unset when
 * absent or unreadable.
 */
#include "shop/UStock.h"

#include "measure/UMeasure.h"
#include "platform/UErrors.h"
#include "platform/UFiles.h"
#include "platform/UText.h"
#include "store/UNameValueList.h"

#include <cmath>
#include <functional>
#include <optional>

namespace {

// Each entry pairs a key name with the default text that the default file writes and that the
// messages name.
struct TStockKey {
  const char *Key;
  const char *Default;
};

// In the order of the default file.
const TStockKey StockKeys[] = {
    {"Kerf", "1/8"},          {"BoardLengths", "96,120"}, {"BoardEndTrim", "1/2"},
    {"SheetWidth", "48"},     {"SheetLength", "96"},      {"SheetEdgeTrim", "1/4"},
    {"SheetGrain", "Length"},
};

// A measurement text as a number; nothing for an empty text (empty would read as 0).
std::optional<double> Measurement(const std::string &text) {
  if (text.empty())
    return std::nullopt;
  return MeasurementToFloat(text);
}

// A later key: files without it are read silently with its default.
const TStockKey SheetCutsKey{"SheetCuts", "Free"};

} // namespace

std::string StockFileName(const std::string &dataFolder) {
  return IncludeTrailingPathDelimiter(dataFolder) + "Stock.txt";
}

std::string DefaultStockText() {
  std::string text;
  for (const auto &key : StockKeys)
    text += std::string(key.Key) + "=" + key.Default + "\r\n";
  text += std::string(SheetCutsKey.Key) + "=" + SheetCutsKey.Default + "\r\n";
  return text;
}

void MakeDefaultStockFile(const std::string &fileName) {
  WriteFileAtomic(fileName, DefaultStockText());
}

bool CreateStockFileIfMissing(const std::string &fileName) {
  // A folder or a pipe of that name is no missing file: writing would wait on the pipe.
  if (FileExists(fileName) || NotRegularFileReason(fileName))
    return false;
  MakeDefaultStockFile(fileName);
  return true;
}

TStock LoadStockFile(const std::string &fileName, std::vector<std::string> &messages) {
  const auto text = ReadWholeFileIfExists(fileName);
  if (!text) {
    // A name that exists but is no regular file throws. A file that is plainly missing gives the
    // default stock and a message.
    if (const auto why = NotRegularFileReason(fileName))
      throw EFileError("Unable to read file " + Quoted(fileName) + ": " + *why);
    messages.push_back("Missing stock file " + Quoted(fileName) + ". The default stock is used.");
    return TStock();
  }
  return ParseStockText(*text, fileName, messages);
}

TStock ParseStockText(const std::string &text, const std::string &fileName,
                      std::vector<std::string> &messages) {
  TStock stock;
  TEqualsSignList list;
  // Every line goes into the name=value list, and values are looked up by key below.
  ForEachTextLine(text, [&list](std::string_view line) {
    list.Append(std::string(line));
    return true;
  });

  // Each reader tells whether the text can be used; when not, the default stays.
  enum TRead { Used, Unusable, BeyondLimit };
  // Each reader writes its target only on Used. NaN fails both >= 0 and > 0, so it is Unusable.
  // Examples: "1/8" gives 0.125, "-1" is Unusable, and "200000" is BeyondLimit.
  auto measure = [](double &target, bool zeroAllowed) {
    return [p = &target, zeroAllowed](const std::string &text) {
      const auto value = Measurement(text);
      if (!value || !(zeroAllowed ? *value >= 0 : *value > 0))
        return Unusable;
      if (*value > MaxStockMeasurement)
        return BeyondLimit;
      *p = *value;
      return Used;
    };
  };
  // Any item that is empty or not above 0 makes the whole list Unusable at once. A 101st item, or
  // any item over the limit, makes it BeyondLimit. The list replaces BoardLengths only when every
  // item was read and within limits.
  auto boardLengths = [&stock](const std::string &text) {
    std::vector<double> lengths;
    bool beyond = false;
    size_t start = 0;
    while (true) {
      const size_t comma = text.find(',', start);
      const auto value = Measurement(TrimBlanks(text.substr(start, comma - start)));
      if (!value || !(*value > 0))
        return Unusable;
      beyond = beyond || *value > MaxStockMeasurement || lengths.size() == MaxBoardLengths;
      lengths.push_back(*value);
      if (comma == std::string::npos)
        break;
      start = comma + 1;
    }
    if (beyond)
      return BeyondLimit;
    stock.BoardLengths = std::move(lengths);
    return Used;
  };
  // Only the exact texts "Length" and "None" are accepted.
  auto grain = [&stock](const std::string &text) {
    if (text == "Length")
      stock.SheetGrainAlongLength = true;
    else if (text == "None")
      stock.SheetGrainAlongLength = false;
    else
      return Unusable;
    return Used;
  };
  const char *const zeroOrMore = "a measurement of 0 or more";
  const char *const aboveZero = "a measurement above 0";
  const struct {
    std::function<TRead(const std::string &)> Read;
    const char *Needed;
  } readers[] = {
      {measure(stock.Kerf, true), zeroOrMore},
      {boardLengths, "a list of measurements above 0, separated by \",\""},
      {measure(stock.BoardEndTrim, true), zeroOrMore},
      {measure(stock.SheetWidth, false), aboveZero},
      {measure(stock.SheetLength, false), aboveZero},
      {measure(stock.SheetEdgeTrim, true), zeroOrMore},
      {grain, "\"Length\" or \"None\""},
  };
  static_assert(std::size(readers) == std::size(StockKeys));
  // The BeyondLimit message writes these limits as literal text, so this check fails to compile if
  // the constants change.
  static_assert(MaxStockMeasurement == 100000 && MaxBoardLengths == 100, "the limits' texts");

  for (size_t i = 0; i < std::size(StockKeys); ++i) {
    const TStockKey &key = StockKeys[i];
    const std::string value = TrimBlanks(list.Value(key.Key));
    // A key that is present but blank reads as missing.
    if (value.empty())
      messages.push_back("Stock file " + Quoted(fileName) + ": " + Quoted(key.Key) +
                         " is missing. The default " + Quoted(key.Default) + " is used.");
    else if (const TRead read = readers[i].Read(value); read == Unusable)
      messages.push_back("Stock file " + Quoted(fileName) + ": the value " + Quoted(value) +
                         " of " + Quoted(key.Key) + " is not " + readers[i].Needed +
                         ". The default " + Quoted(key.Default) + " is used.");
    else if (read == BeyondLimit)
      messages.push_back("Stock file " + Quoted(fileName) + ": the value " + Quoted(value) +
                         " of " + Quoted(key.Key) + " is beyond the limit of " +
                         (i == 1 ? "100 lengths of at most 100000" : "100000") +
                         ". The default " + Quoted(key.Default) + " is used.");
  }
  auto unusable = [&](const std::string &value, const char *key, const char *needed) {
    messages.push_back("Stock file " + Quoted(fileName) + ": the value " + Quoted(value) +
                       " of " + Quoted(key) + " is not " + needed + ". Nothing is kept.");
  };
  // A failed read leaves KeepSheetOffcuts empty, so no offcuts are kept.
  if (const std::string keep = TrimBlanks(list.Value("KeepSheetOffcuts")); !keep.empty()) {
    stock.KeepSheetOffcuts = ReadStockSize(keep);
    if (!stock.KeepSheetOffcuts)
      unusable(keep, "KeepSheetOffcuts", "a size such as \"12 x 24\"");
  }
  if (const std::string keep = TrimBlanks(list.Value("KeepBoardEnds")); !keep.empty()) {
    const auto length = Measurement(keep);
    // NaN fails the > 0 test and is refused.
    if (length && *length > 0 && *length <= MaxStockMeasurement)
      stock.KeepBoardEnds = length;
    else
      unusable(keep, "KeepBoardEnds", "a measurement above 0");
  }
  // An absent SheetCuts key, or "Free", keeps the default without any message.
  if (const std::string cuts = TrimBlanks(list.Value(SheetCutsKey.Key)); cuts == "Strips")
    stock.SheetCuts = TSheetCuts::Strips;
  else if (!cuts.empty() && cuts != "Free")
    messages.push_back("Stock file " + Quoted(fileName) + ": the value " + Quoted(cuts) + " of " +
                       Quoted(SheetCutsKey.Key) + " is not \"Free\" or \"Strips\". The default " +
                       Quoted(SheetCutsKey.Default) + " is used.");
  return stock;
}

std::optional<std::pair<double, double>> ReadStockSize(const std::string &text) {
  // The text is split at its first x or X. Example: "12 x 24" gives (12, 24); "12x" leaves an
  // empty length and gives nothing.
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos)
    return std::nullopt;
  const auto width = Measurement(TrimBlanks(text.substr(0, x)));
  const auto length = Measurement(TrimBlanks(text.substr(x + 1)));
  auto usable = [](const std::optional<double> &v) {
    // Each side must be finite, above 0 and no more than MaxStockMeasurement.
    return v && std::isfinite(*v) && *v > 0 && *v <= MaxStockMeasurement;
  };
  if (!usable(width) || !usable(length))
    return std::nullopt;
  return std::pair{*width, *length};
}
