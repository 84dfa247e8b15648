// The "Stock.txt" reader. Properties: the file and text readers agree; every value is a
// usable number (finite, lengths above 0, kerf and trims 0 or more, at least one board
// length, none beyond the reader's limits; the least offcuts worth keeping above 0); at most
// one message per key, each naming the file; the stock written back
// as a file of its own values reads again without a message and to the same values.

#include "tests/fuzz/FuzzSupport.h"

#include "measure/UMeasure.h"
#include "shop/UStock.h"

#include <cmath>

namespace {

std::string Values(const TStock &stock) {
  std::string all = FormatGeneral(stock.Kerf) + "|" + FormatGeneral(stock.BoardEndTrim) + "|" +
                    FormatGeneral(stock.SheetWidth) + "|" + FormatGeneral(stock.SheetLength) +
                    "|" + FormatGeneral(stock.SheetEdgeTrim) + "|" +
                    (stock.SheetGrainAlongLength ? "Length" : "None") + "|";
  for (const double length : stock.BoardLengths)
    all += FormatGeneral(length) + ",";
  if (stock.KeepSheetOffcuts)
    all += "|keep " + FormatGeneral(stock.KeepSheetOffcuts->first) + " x " +
           FormatGeneral(stock.KeepSheetOffcuts->second);
  if (stock.KeepBoardEnds)
    all += "|keep " + FormatGeneral(*stock.KeepBoardEnds);
  return all;
}

// The stock as a file of its own: every value in decimals.
std::string StockText(const TStock &stock) {
  std::string lengths;
  for (const double length : stock.BoardLengths)
    lengths += (lengths.empty() ? "" : ",") + FormatGeneral(length);
  return "Kerf=" + FormatGeneral(stock.Kerf) + "\r\nBoardLengths=" + lengths +
         "\r\nBoardEndTrim=" + FormatGeneral(stock.BoardEndTrim) +
         "\r\nSheetWidth=" + FormatGeneral(stock.SheetWidth) +
         "\r\nSheetLength=" + FormatGeneral(stock.SheetLength) +
         "\r\nSheetEdgeTrim=" + FormatGeneral(stock.SheetEdgeTrim) +
         "\r\nSheetGrain=" + (stock.SheetGrainAlongLength ? "Length" : "None") + "\r\n" +
         (stock.KeepSheetOffcuts ? "KeepSheetOffcuts=" + FormatGeneral(stock.KeepSheetOffcuts->first) +
                                       " x " + FormatGeneral(stock.KeepSheetOffcuts->second) + "\r\n"
                                 : std::string()) +
         (stock.KeepBoardEnds ? "KeepBoardEnds=" + FormatGeneral(*stock.KeepBoardEnds) + "\r\n"
                              : std::string());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const std::string path = FuzzFolder() + "Stock.txt";
  FuzzWriteFile(path, text);

  std::vector<std::string> messages, fileMessages;
  const TStock stock = ParseStockText(text, path, messages);
  const TStock fromFile = LoadStockFile(path, fileMessages);
  FuzzCheck(Values(stock) == Values(fromFile) && messages == fileMessages,
            "the file and text readers agree");

  // Seven keys, SheetCuts and the two least offcuts worth keeping.
  FuzzCheck(messages.size() <= 10, "at most one message per key");
  for (const std::string &message : messages)
    FuzzCheck(message.find(path) != std::string::npos, "a message names the file", message);
  const double lengthsAndTrims[] = {stock.Kerf, stock.BoardEndTrim, stock.SheetEdgeTrim};
  for (const double value : lengthsAndTrims)
    FuzzCheck(std::isfinite(value) && value >= 0, "kerf and trims are 0 or more", Values(stock));
  FuzzCheck(std::isfinite(stock.SheetWidth) && stock.SheetWidth > 0 &&
                std::isfinite(stock.SheetLength) && stock.SheetLength > 0,
            "sheet sizes are above 0", Values(stock));
  FuzzCheck(!stock.BoardLengths.empty(), "there is a board length");
  FuzzCheck(stock.BoardLengths.size() <= MaxBoardLengths, "no more board lengths than the limit");
  for (const double value : {stock.Kerf, stock.BoardEndTrim, stock.SheetWidth, stock.SheetLength,
                             stock.SheetEdgeTrim})
    FuzzCheck(value <= MaxStockMeasurement, "no value beyond the limit", Values(stock));
  for (const double length : stock.BoardLengths)
    FuzzCheck(std::isfinite(length) && length > 0 && length <= MaxStockMeasurement,
              "board lengths are above 0 and within the limit", Values(stock));
  for (const double keep :
       {stock.KeepSheetOffcuts ? stock.KeepSheetOffcuts->first : 1.0,
        stock.KeepSheetOffcuts ? stock.KeepSheetOffcuts->second : 1.0,
        stock.KeepBoardEnds.value_or(1.0)})
    FuzzCheck(std::isfinite(keep) && keep > 0 && keep <= MaxStockMeasurement,
              "the least offcut worth keeping is above 0 and within the limit", Values(stock));

  // Values FormatGeneral writes with an exponent (below 0.00001, 10^15 and up) are no
  // measurement texts, so they cannot be written back this way.
  const std::string written = StockText(stock);
  if (Values(stock).find('E') != std::string::npos)
    return 0;
  std::vector<std::string> againMessages;
  const TStock again = ParseStockText(written, path, againMessages);
  FuzzCheck(againMessages.empty(), "the stock's own values read without a message", written);
  FuzzCheck(Values(again) == Values(stock), "the stock's own values read back the same", written);
  return 0;
}
