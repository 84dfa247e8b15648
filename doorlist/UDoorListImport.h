#pragma once

#include "platform/UStringGrid.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Door orders from a spreadsheet: a CSV file whose columns are found by their headers,
// read into the door list after its last used line. Shops get orders from customers,
// design programs and their own order sheets, so the reader takes what such files hold:
// comma, semicolon or tab separated; UTF-8 with or without a byte-order mark, UTF-16
// with one, or Windows-1252; the list's own export headers and the usual short ones;
// a quantity that stands for that many doors; sizes written in any of the common ways.

// What the reader needs to know of the program: how sizes are written and which door
// styles and finishes there are.
struct TDoorListImportRules {
  bool SizesAsFractions = true; // the "Fractions" units; false for "Decimal"
  std::vector<std::string> DoorStyles;
  std::vector<std::string> Finishes;
};

// The cells of columns 1 to 7 of one door list line.
using TImportedLine = std::array<std::string, 7>;

// The refusal of an order with quantities that are not whole numbers names the first
// this many lines, then "and N more".
constexpr long long MaxListedBadQuantities = 20;

// An order as read from the file: its lines, or why it cannot be imported.
struct TDoorOrder {
  std::vector<TImportedLine> Lines; // at most DoorListLength of them
  long long LineCount = 0;          // the lines the order needs, also beyond that
  std::string Error;                // nothing is imported when set
  std::string Warnings; // one text, line by line: unknown styles and finishes, odd glass
  // Warnings name door list lines from this one on (the first line the order goes to).
  int FirstLine = 1;
  bool OddGlass = false; // a "Glass" text that is neither yes nor no is among the warnings
};

// The file's bytes as UTF-8 text: a UTF-8 byte-order mark dropped, UTF-16 with a
// byte-order mark converted, any other text that is not valid UTF-8 read as
// Windows-1252.
std::string ImportTextToUtf8(std::string_view bytes);

// The door list column (1 to 7) a header stands for, case and blanks ignored: the
// export's titles ("Width", "Door Type", ...) and the short ones ("W", "H", "Style",
// "Finish"). Nothing for any other header.
std::optional<int> DoorListColumnOfHeader(std::string_view header);
// True for "Qty", "Quantity" and "Count", case and blanks ignored.
bool IsQuantityHeader(std::string_view header);

// A size written the way a shop writes it ('15 3/4', '15-3/4', '15 3/4"', '15.75',
// '15¾') in the program's text form for the units: '15 3/4' with fractions, '15.75'
// with decimals. A fraction that the smallest fraction cannot show stays a fraction
// ('15 1/3'), a decimal a decimal. Nothing when the text is no size.
std::optional<std::string> NormaliseImportedSize(std::string_view text, bool asFractions);

// "Glass" and " " from yes/no/x/1/0/true/false, "Glass", " " and empty; nothing for any
// other text.
std::optional<std::string> ImportedGlassCell(std::string_view text);

// Reads an order. firstLine is the door list line the order will start on, for the
// warnings. sourceName names the file in messages.
TDoorOrder ReadDoorOrder(std::string_view bytes, const TDoorListImportRules &rules,
                         const std::string &sourceName, int firstLine = 1);

// The door list line after the last line with content (1 for an empty list).
int FirstLineAfterContent(const TStringGrid &grid);

struct TDoorListImport {
  bool Imported = false; // false: the list is as it was, Message says why
  int FirstLine = 0;     // the lines the order went to
  int LineCount = 0;
  std::string Message; // the refusal, or the warnings of an import; empty when none
};

// Reads the order and appends its lines after the last line with content. An order
// that does not fit into the lines left is refused whole, and so is one that cannot be
// read; the list is then not touched.
TDoorListImport ImportDoorList(TStringGrid &grid, std::string_view bytes,
                               const TDoorListImportRules &rules, const std::string &sourceName);
