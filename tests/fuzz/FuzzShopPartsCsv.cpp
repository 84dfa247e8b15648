// The combined part list's CSV reader. Properties: the file and text readers agree; a
// part read has a count above 0 and door numbers above 0; the list written as the
// export writes it reads back with the same parts, counts and doors, and the writing is
// stable from the second time on.

#include "tests/fuzz/FuzzSupport.h"

#include "output/UCsvExport.h"
#include "platform/UErrors.h"
#include "shop/UShopParts.h"
#include "shop/UShopPartsCsv.h"

namespace {

std::optional<std::vector<TShopPart>> Parse(const std::string &text, std::string &message) {
  try {
    return ParseShopPartsCsv(text, "parts.csv");
  } catch (const EDocumentError &error) {
    message = error.what();
    FuzzCheck(message.rfind("parts.csv, line ", 0) == 0, "a refusal names the line", message);
    return std::nullopt;
  }
}

std::string Written(const std::vector<TShopPart> &parts, std::optional<Units> units) {
  TStringGrid grid;
  BuildShopPartListGrid(grid);
  FillShopPartList(grid, parts, units);
  return GridToCsv(grid);
}

bool SameButSizes(const std::vector<TShopPart> &a, const std::vector<TShopPart> &b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].Kind != b[i].Kind || a[i].Count != b[i].Count || a[i].Doors != b[i].Doors)
      return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  const std::optional<Units> units =
      data[0] % 2 == 0 ? std::optional(Units::Decimal) : std::optional(Units::Fractions);
  const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
  std::string message;
  const auto parts = Parse(text, message);

  const std::string path = FuzzFolder() + "parts.csv";
  FuzzWriteFile(path, text);
  try {
    const auto fromFile = ReadShopPartsCsv(path);
    FuzzCheck(parts && SameButSizes(*parts, fromFile) && Written(*parts, units) ==
                                                              Written(fromFile, units),
              "the file and text readers agree");
  } catch (const EDocumentError &error) {
    FuzzCheck(!parts, "the file and text readers agree on refusing", error.what());
  }
  if (!parts)
    return 0;

  for (const TShopPart &part : *parts) {
    FuzzCheck(part.Count > 0, "a part's count is above 0");
    for (const int door : part.Doors)
      FuzzCheck(door > 0, "a door number is above 0");
  }

  // A size that is close to a fraction is written in three decimals first ("5.500",
  // trimmed "5.5"), which reads back as the fraction itself: from the second writing
  // on, the text stays.
  const std::string first = Written(*parts, units);
  std::string again;
  const auto back = Parse(first, again);
  FuzzCheck(back.has_value(), "a written part list reads back", first + "\n" + again);
  FuzzCheck(SameButSizes(*back, *parts), "a written part list keeps parts, counts and doors",
            first);
  const std::string second = Written(*back, units);
  const auto backAgain = Parse(second, again);
  FuzzCheck(backAgain && SameButSizes(*backAgain, *parts) && Written(*backAgain, units) == second,
            "a part list written twice reads back to the same text", second);
  return 0;
}
