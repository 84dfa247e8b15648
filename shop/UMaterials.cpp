/*
 * Reads and writes the materials file: a top-level Kerf key, then [Material] and [Style] sections
 * of Key=Value lines. TReader walks the lines once. It builds the current section in its fields
 * and commits that section to the result only when the next header or the end of the text closes
 * it. Sheet prices are matched to the sizes at that point, so the two keys may come in either
 * order. The rest of the file ranks materials, checks that each style's frame and panel materials
 * are of the right kind, and builds a TStock from the defaults and one material. Money is handled
 * as whole cents: rounding, saturating sums, text output and parsing.
 */
#include "shop/UMaterials.h"

#include "measure/UMeasure.h"
#include "platform/UErrors.h"
#include "platform/UFiles.h"
#include "platform/UNumbers.h"
#include "platform/UText.h"
#include "store/UNameValueList.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace {

// Lowers byte by byte, so keys and words such as "Lumber" compare without case. The length stays
// the same, so a position found in the lowered text holds in the original.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char &c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// A measurement text as a finite number; nothing for an empty text. One past the limit
// is a measurement all the same (beyond tells), so its message can name the limit.
std::optional<double> Measurement(const std::string &text, bool *beyond = nullptr) {
  // The beyond flag is set only for a finite value over the limit. A negative value is still
  // returned, and each caller checks its own lower bound.
  if (text.empty())
    return std::nullopt;
  const auto value = MeasurementToFloat(text);
  if (!value || !std::isfinite(*value))
    return std::nullopt;
  if (*value > MaxStockMeasurement) {
    if (beyond)
      *beyond = true;
    return std::nullopt;
  }
  return value;
}

// Accepts 0 to 1e12 inclusive. Infinity, NaN, a negative number and unreadable text give nothing.
std::optional<double> Price(const std::string &text) {
  const auto value = TryParseDouble(text);
  if (!value || !std::isfinite(*value) || *value < 0 || *value > 1e12)
    return std::nullopt;
  return value;
}

// Items separated by sep, each trimmed.
std::vector<std::string> SplitList(const std::string &text, char sep) {
  // Each item is trimmed and empty items are kept. "96,120," gives "96", "120" and "", and an
  // empty text gives one empty item, which the measurement checks then refuse.
  std::vector<std::string> items;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(sep, start);
    items.push_back(TrimBlanks(text.substr(start, at - start)));
    if (at == std::string::npos)
      return items;
    start = at + 1;
  }
}

// A size "48 x 96": two measurements above 0.
std::optional<TSheetSize> SheetSize(const std::string &text, bool &beyond) {
  // The x is found in the lowered text, so "48 X 96" also splits. Both halves are measured before
  // the check, so either half can set beyond.
  const size_t x = Lower(text).find('x');
  if (x == std::string::npos)
    return std::nullopt;
  const auto width = Measurement(TrimBlanks(text.substr(0, x)), &beyond);
  const auto length = Measurement(TrimBlanks(text.substr(x + 1)), &beyond);
  if (!width || !length || !(*width > 0) || !(*length > 0))
    return std::nullopt;
  return TSheetSize{*width, *length, std::nullopt};
}

// Written so it reads back as the same number: as a shop writes it ("5 1/2", "13/16") when
// it is a whole number of 128ths, else in full.
std::string SizeText(double value) {
  // Example: 5.5 scales to 704, whole 5, numerator 704 - 640 = 64 over 128, halved to 1/2, giving
  // "5 1/2". For 0.8125, 104/128 halves to 13/16. A value of 0.3 scales to 38.4, which is not
  // whole, so FormatGeneral writes it. A negative value or NaN fails !(value >= 0) and is also
  // written in full.
  const double scaled = value * 128;
  if (!(value >= 0) || value >= 1e9 || scaled != std::floor(scaled))
    return FormatGeneral(value);
  const long long whole = static_cast<long long>(value);
  long long numerator = static_cast<long long>(scaled) - whole * 128;
  long long denominator = 128;
  while (numerator != 0 && numerator % 2 == 0) {
    numerator /= 2;
    denominator /= 2;
  }
  if (numerator == 0)
    return IntToStr(whole);
  const std::string fraction = IntToStr(numerator) + "/" + IntToStr(denominator);
  return whole == 0 ? fraction : IntToStr(whole) + " " + fraction;
}

// The shortest text that reads back as the same number, never with an exponent: room for
// the smallest double's digits.
std::string PriceText(double value) {
  // Fixed notation without a precision gives the shortest digits that read back: 4.25 gives "4.25"
  // and 52 gives "52".
  char text[512];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  return std::string(text, result.ptr);
}

// A value as a message quotes it: a name of megabytes is not repeated in full, and a
// control character is shown as "\x1B", not sent to the terminal.
std::string QuotedValue(const std::string &value) {
  // A value longer than 60 characters keeps its first 60 characters plus "...". Each control byte
  // becomes four visible characters: a tab shows as "\x09".
  constexpr size_t shown = 60;
  std::string cut = value;
  if (Utf8PrefixLength(cut, shown) < cut.size()) {
    CutToCharacters(cut, shown);
    cut += "...";
  }
  std::string text;
  for (const char c : cut) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      const char *const hex = "0123456789ABCDEF";
      text += std::string("\\x") + hex[byte >> 4] + hex[byte & 15];
    } else {
      text += c;
    }
  }
  return Quoted(text);
}

// Top holds only Kerf, before any header. Keys in an Unknown section are skipped silently; only
// the header gets a message.
enum class TSection { Top, Material, Style, Unknown };

// A one-use reader: it holds the section being built, its pending prices and its refusal flags,
// and commits them in CloseSection.
class TReader {
public:
  TReader(const std::string &fileName, std::vector<std::string> &messages)
      : FFileName(fileName), FMessages(messages) {}

  // FMaterials is moved out, so Read gives a full result only on its first call.
  TMaterials Read(const std::string &text) {
    ForEachTextLine(text, [this](std::string_view line) {
      ++FLine;
      Line(TrimBlanks(line));
      return true;
    });
    Close();
    return std::move(FMaterials);
  }

private:
  // FSaid counts every message asked for. Past MaxMaterialsMessages, the "more values" line is
  // added once; only Say adds messages, so once it is the last message, later faults add nothing.
  void Say(const std::string &text) {
    // A file of thousands of faults is said in a few lines.
    if (++FSaid > MaxMaterialsMessages) {
      const std::string more =
          "Materials file " + Quoted(FFileName) + ": more values cannot be used.";
      if (FMessages.empty() || FMessages.back() != more)
        FMessages.push_back(more);
      return;
    }
    FMessages.push_back("Materials file " + Quoted(FFileName) + ", line " + IntToStr(FLine) + ": " +
                        text);
  }
  void Bad(const std::string &key, const std::string &value, const std::string &needed,
           const std::string &kept) {
    Say("the value " + QuotedValue(value) + " of " + Quoted(key) + " is not " + needed + ". " +
        kept);
  }
  void Beyond(const std::string &key, const std::string &value, const std::string &kept) {
    Say("the value " + QuotedValue(value) + " of " + Quoted(key) + " is beyond the limit of " +
        IntToStr(static_cast<long long>(MaxStockMeasurement)) + ". " + kept);
  }
  // A name as the lists and the plans can carry it; else one message and nothing.
  std::optional<std::string> Name(const std::string &key, const std::string &value,
                                  const std::string &kept) {
    // FNameRefused is set only for the "name" key. That way, the section later closing without a
    // name gives no second message; a refused Frame or Panel does not set it.
    if (const auto fault = MaterialNameFault(value)) {
      FNameRefused = FNameRefused || Lower(key) == "name";
      Say("the value " + QuotedValue(value) + " of " + Quoted(key) + " " + *fault + ". " + kept);
      return std::nullopt;
    }
    return value;
  }

  void Close() {
    // A message about the prices names their line; the lines after go on from here.
    const int line = FLine;
    CloseSection();
    FLine = line;
  }
  // The checks run in order: a nameless section is dropped, then one past MaxMaterials, then a
  // second material or style of a name already kept, so the first one wins. Top and Unknown
  // sections commit nothing.
  void CloseSection() {
    if (FSection == TSection::Material) {
      if (FMaterial.Name.empty()) {
        if (!FNameRefused)
          Say("a material without a name is skipped.");
      }
      else if (FMaterials.Materials.size() >= MaxMaterials)
        Say("more than " + IntToStr(MaxMaterials) + " materials: " + Quoted(FMaterial.Name) +
            " is skipped.");
      else if (FMaterials.Find(FMaterial.Name))
        Say("a second material " + Quoted(FMaterial.Name) + " is skipped.");
      else {
        // FSizesRefused still holds when the section's last SheetSizes line failed. Its prices are
        // then not given to the default sizes.
        if (FPrices && FSizesRefused) {
          // The prices were meant for the sizes that cannot be used, not for the default.
          FLine = FPricesLine;
          Say("\"SheetPrices\" are the prices of the \"SheetSizes\" that cannot be used. The "
              "sheets have no price.");
        } else if (FPrices) {
          // Prices go to sizes by position only when the counts match exactly: two sizes with
          // three prices give a message, and no size gets a price.
          if (FPrices->size() == FMaterial.SheetSizes.size()) {
            for (size_t i = 0; i < FPrices->size(); ++i)
              FMaterial.SheetSizes[i].Price = (*FPrices)[i];
          } else {
            FLine = FPricesLine;
            Say("\"SheetPrices\" gives " + IntToStr(static_cast<long long>(FPrices->size())) +
                " prices for " + IntToStr(static_cast<long long>(FMaterial.SheetSizes.size())) +
                " sheet sizes. The sheets have no price.");
          }
        }
        FMaterials.Materials.push_back(FMaterial);
      }
    } else if (FSection == TSection::Style) {
      if (FStyle.Style.empty()) {
        if (!FNameRefused)
          Say("a style section without a name is skipped.");
      }
      else if (FMaterials.StyleEntry(FStyle.Style))
        Say("a second section for the style " + Quoted(FStyle.Style) + " is skipped.");
      else
        FMaterials.Styles.push_back(FStyle);
    }
  }

  // A line is a header when its trimmed text starts with "[" and ends with "]". "[]" names an
  // empty section, which is Unknown. Every header first commits the section before it, then clears
  // the section state.
  void Line(const std::string &line) {
    if (line.empty() || line[0] == ';')
      return;
    if (line.front() == '[' && line.back() == ']') {
      Close();
      const std::string name = Lower(TrimBlanks(line.substr(1, line.size() - 2)));
      FMaterial = TMaterial();
      FStyle = TStyleMaterials();
      FPrices.reset();
      FSizesRefused = false;
      FNameRefused = false;
      if (name == "material")
        FSection = TSection::Material;
      else if (name == "style")
        FSection = TSection::Style;
      else {
        FSection = TSection::Unknown;
        Say("the section " + QuotedValue(line) + " is none of [Material], [Style]; it is skipped.");
      }
      return;
    }
    // The split is at the first "=", so the value may itself hold "=". A line without "=" gets a
    // message even inside an Unknown section, because that check comes first.
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      Say("the line " + QuotedValue(line) + " is no \"Key=Value\" line; it is skipped.");
      return;
    }
    const std::string key = TrimBlanks(line.substr(0, eq));
    const std::string value = TrimBlanks(line.substr(eq + 1));
    const std::string k = Lower(key);
    if (FSection == TSection::Unknown)
      return;
    if (FSection == TSection::Top) {
      if (k == "kerf") {
        bool beyond = false;
        const auto kerf = Measurement(value, &beyond);
        // A kerf of 0 is accepted. A refused kerf leaves Kerf unset, so the kerf of "Stock.txt"
        // applies.
        if (kerf && *kerf >= 0)
          FMaterials.Kerf = *kerf;
        else if (beyond)
          Beyond(key, value, "The kerf of \"Stock.txt\" is used.");
        else
          Bad(key, value, "a measurement of 0 or more", "The kerf of \"Stock.txt\" is used.");
      } else {
        Say("the key " + QuotedValue(key) + " is unknown here; it is skipped.");
      }
      return;
    }
    if (FSection == TSection::Style) {
      const std::string stock = "The default stock is used.";
      // A refused name leaves the style nameless, and CloseSection then skips the section quietly.
      // A refused Frame or Panel is left empty, which means the default stock.
      if (k == "name")
        FStyle.Style = Name(key, value, "The section is skipped.").value_or("");
      else if (k == "frame")
        FStyle.Frame = Name(key, value, stock).value_or("");
      else if (k == "panel")
        FStyle.Panel = Name(key, value, stock).value_or("");
      else
        Say("the key " + QuotedValue(key) + " is unknown in a [Style] section; it is skipped.");
      return;
    }
    MaterialKey(key, k, value);
  }

  void MaterialKey(const std::string &key, const std::string &k, const std::string &value) {
    TMaterial &m = FMaterial;
    const std::string kept = "The default is used.";
    // Each key given again overrides the earlier one. A refused value keeps whatever the material
    // held before, its default or an earlier line. zeroAllowed lets a trim be 0 while a thickness
    // or board width must be above 0.
    auto measure = [&](double &target, bool zeroAllowed) {
      bool beyond = false;
      const auto v = Measurement(value, &beyond);
      if (v && (zeroAllowed ? *v >= 0 : *v > 0))
        target = *v;
      else if (beyond)
        Beyond(key, value, kept);
      else
        Bad(key, value, zeroAllowed ? "a measurement of 0 or more" : "a measurement above 0", kept);
    };
    if (k == "name") {
      m.Name = Name(key, value, "The material is skipped.").value_or("");
    } else if (k == "kind") {
      if (Lower(value) == "lumber")
        m.Kind = TMaterialKind::Lumber;
      else if (Lower(value) == "sheet")
        m.Kind = TMaterialKind::Sheet;
      else
        Bad(key, value, "\"Lumber\" or \"Sheet\"", kept);
    } else if (k == "thickness") {
      measure(m.Thickness, false);
    } else if (k == "lumber") {
      if (Lower(value) == "strips")
        m.Form = TLumberForm::Strips;
      else if (Lower(value) == "boards")
        m.Form = TLumberForm::Boards;
      else
        Bad(key, value, "\"Strips\" or \"Boards\"", kept);
    } else if (k == "boardwidth") {
      measure(m.BoardWidth, false);
    } else if (k == "riptrim") {
      measure(m.RipTrim, true);
    } else if (k == "boardendtrim") {
      measure(m.BoardEndTrim, true);
    } else if (k == "boardlengths") {
      // One bad item refuses the whole list and keeps the previous lengths: "96, 120" gives two
      // lengths, while "96, , 120" and an empty value are refused.
      std::vector<double> lengths;
      for (const std::string &item : SplitList(value, ',')) {
        bool beyond = false;
        const auto v = Measurement(item, &beyond);
        if (beyond) {
          Beyond(key, value, kept);
          return;
        }
        if (!v || !(*v > 0)) {
          Bad(key, value, "a list of measurements above 0, separated by \",\"", kept);
          return;
        }
        lengths.push_back(*v);
      }
      if (lengths.size() > MaxBoardLengths) {
        Bad(key, value, "a list of at most " + IntToStr(MaxBoardLengths) + " lengths", kept);
        return;
      }
      m.BoardLengths = std::move(lengths);
    } else if (k == "price") {
      // An empty value clears the price, so the material is priced by nothing.
      if (value.empty())
        m.Price.reset();
      else if (const auto p = Price(value))
        m.Price = *p;
      else
        Bad(key, value, "a price such as \"4.25\"", "The material has no price.");
    } else if (k == "priceunit") {
      if (Lower(value) == "board")
        m.PriceUnit = TLumberPriceUnit::Board;
      else if (Lower(value) == "boardfoot")
        m.PriceUnit = TLumberPriceUnit::BoardFoot;
      else
        Bad(key, value, "\"Board\" or \"BoardFoot\"", kept);
    } else if (k == "sheetsizes") {
      // Refused sizes take their prices along (see Close).
      FSizesRefused = true;
      // The sizes are reset to the defaults and marked refused before parsing. Every early return
      // therefore leaves the default sizes flagged, and only a fully accepted list clears the
      // flag.
      m.SheetSizes = TMaterial().SheetSizes;
      std::vector<TSheetSize> sizes;
      for (const std::string &item : SplitList(value, ';')) {
        bool beyond = false;
        const auto size = SheetSize(item, beyond);
        if (beyond) {
          Beyond(key, value, kept);
          return;
        }
        if (!size) {
          Bad(key, value, "a list of sizes such as \"48 x 96; 60 x 120\"", kept);
          return;
        }
        // One size at two prices could be ranked at one and charged at the other.
        for (const TSheetSize &other : sizes)
          if (other.Width == size->Width && other.Length == size->Length) {
            Say("the value " + QuotedValue(value) + " of " + Quoted(key) + " lists the size " +
                QuotedValue(TrimBlanks(item)) + " twice. " + kept);
            return;
          }
        sizes.push_back(*size);
      }
      if (sizes.size() > MaxSheetSizes) {
        Bad(key, value, "a list of at most " + IntToStr(MaxSheetSizes) + " sizes", kept);
        return;
      }
      m.SheetSizes = std::move(sizes);
      FSizesRefused = false;
    } else if (k == "sheetprices") {
      // An empty value gives an empty list, which is reset to no prices. A refused list returns
      // before FPrices changes, so an earlier accepted SheetPrices line stays in force.
      std::vector<double> prices;
      if (!value.empty())
        for (const std::string &item : SplitList(value, ';')) {
          const auto p = Price(item);
          if (!p) {
            Bad(key, value, "a list of prices such as \"52.00; 88.00\"",
                "The sheets have no price.");
            return;
          }
          prices.push_back(*p);
        }
      FPrices = std::move(prices);
      FPricesLine = FLine;
      if (FPrices->empty())
        FPrices.reset();
    } else if (k == "sheetedgetrim") {
      measure(m.SheetEdgeTrim, true);
    } else if (k == "sheetgrain") {
      if (Lower(value) == "length")
        m.SheetGrainAlongLength = true;
      else if (Lower(value) == "none")
        m.SheetGrainAlongLength = false;
      else
        Bad(key, value, "\"Length\" or \"None\"", kept);
    } else if (k == "sheetcuts") {
      // "free" in any case is stored as "Free", and an empty value as "". StockOfMaterial compares
      // these exact spellings.
      if (value.empty() || Lower(value) == "free")
        m.SheetCuts = value.empty() ? "" : "Free";
      else if (Lower(value) == "strips")
        m.SheetCuts = "Strips";
      else
        Bad(key, value, "\"Free\" or \"Strips\"", kept);
    } else if (k == "keepsheetoffcuts") {
      bool beyond = false;
      // An empty value clears the kept size. A size needs both measurements above 0, so "0 x 24"
      // is refused.
      const auto size = value.empty() ? std::nullopt : SheetSize(value, beyond);
      if (value.empty())
        m.KeepSheetOffcuts.reset();
      else if (beyond)
        Beyond(key, value, "Nothing is kept.");
      else if (!size)
        Bad(key, value, "a size such as \"12 x 24\"", "Nothing is kept.");
      else
        m.KeepSheetOffcuts = std::pair{size->Width, size->Length};
    } else if (k == "keepboardends") {
      bool beyond = false;
      const auto v = value.empty() ? std::nullopt : Measurement(value, &beyond);
      if (value.empty())
        m.KeepBoardEnds.reset();
      else if (beyond)
        Beyond(key, value, "Nothing is kept.");
      else if (!v || !(*v > 0))
        Bad(key, value, "a measurement above 0", "Nothing is kept.");
      else
        m.KeepBoardEnds = *v;
    } else {
      Say("the key " + QuotedValue(key) + " is unknown in a [Material] section; it is skipped.");
    }
  }

  // References to the caller's name and list: the reader must not outlive them, which holds for
  // the temporary in ParseMaterialsText.
  const std::string &FFileName;
  std::vector<std::string> &FMessages;
  TMaterials FMaterials;
  TSection FSection = TSection::Top;
  TMaterial FMaterial;
  TStyleMaterials FStyle;
  std::optional<std::vector<double>> FPrices; // applied when the section closes
  int FPricesLine = 0;
  bool FSizesRefused = false; // the section's SheetSizes could not be used
  bool FNameRefused = false;  // its name was said to be unusable already
  size_t FSaid = 0;
  int FLine = 0;
};

} // namespace

const TMaterial *TMaterials::Find(const std::string &name) const {
  for (const TMaterial &material : Materials)
    if (material.Name == name)
      return &material;
  return nullptr;
}

const TStyleMaterials *TMaterials::StyleEntry(const std::string &style) const {
  for (const TStyleMaterials &entry : Styles)
    if (entry.Style == style)
      return &entry;
  return nullptr;
}

// The length is counted in UTF-8 characters. An empty name passes here, and the reader treats it
// as a missing name. The C1 controls are caught as their two-byte UTF-8 form, 0xC2 followed by
// 0x80 to 0x9F.
std::optional<std::string> MaterialNameFault(std::string_view name) {
  if (Utf8PrefixLength(name, MaxMaterialNameLength) < name.size())
    return "is longer than " + IntToStr(MaxMaterialNameLength) + " characters";
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // C0 controls and DEL, and the C1 controls U+0080 to U+009F.
    if (c < 0x20 || c == 0x7F ||
        (c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
         static_cast<unsigned char>(name[i + 1]) <= 0x9F))
      return std::string("holds a control character");
  }
  return std::nullopt;
}

std::string MaterialsFileName(const std::string &dataFolder) {
  return IncludeTrailingPathDelimiter(dataFolder) + "Materials.txt";
}

TMaterials ParseMaterialsText(const std::string &text, const std::string &fileName,
                              std::vector<std::string> &messages) {
  return TReader(fileName, messages).Read(text);
}

TMaterials LoadMaterialsFile(const std::string &fileName, std::vector<std::string> &messages) {
  const auto text = ReadWholeFileIfExists(fileName);
  // A missing file is an empty set of materials. A path that exists but is not a regular file
  // throws instead.
  if (!text) {
    if (const auto why = NotRegularFileReason(fileName))
      throw EFileError("Unable to read file " + Quoted(fileName) + ": " + *why);
    return TMaterials();
  }
  return ParseMaterialsText(*text, fileName, messages);
}

// Lumber keys are written only for lumber and sheet keys only for sheet goods. Prices are written
// at the sizes' precision from PriceText, so the text reads back to the same values.
std::string MaterialsText(const TMaterials &materials) {
  std::string text = "; Corvanta materials: the stock each door style is cut from.\r\n";
  if (materials.Kerf)
    text += "Kerf=" + SizeText(*materials.Kerf) + "\r\n";
  for (const TMaterial &m : materials.Materials) {
    text += "\r\n[Material]\r\nName=" + m.Name + "\r\n";
    text += std::string("Kind=") + (m.Kind == TMaterialKind::Lumber ? "Lumber" : "Sheet") + "\r\n";
    text += "Thickness=" + SizeText(m.Thickness) + "\r\n";
    if (m.Kind == TMaterialKind::Lumber) {
      text +=
          std::string("Lumber=") + (m.Form == TLumberForm::Strips ? "Strips" : "Boards") + "\r\n";
      text += "BoardWidth=" + SizeText(m.BoardWidth) + "\r\n";
      text += "RipTrim=" + SizeText(m.RipTrim) + "\r\n";
      std::string lengths;
      for (const double length : m.BoardLengths)
        lengths += (lengths.empty() ? "" : ",") + SizeText(length);
      text += "BoardLengths=" + lengths + "\r\n";
      text += "BoardEndTrim=" + SizeText(m.BoardEndTrim) + "\r\n";
      text += "Price=" + (m.Price ? PriceText(*m.Price) : std::string()) + "\r\n";
      text += std::string("PriceUnit=") +
              (m.PriceUnit == TLumberPriceUnit::Board ? "Board" : "BoardFoot") + "\r\n";
    } else {
      std::string sizes, prices;
      // SheetPrices is written only when every size has a price. The reader applies prices only
      // when the counts match, so two sizes with one price write "SheetPrices=" empty.
      bool priced = !m.SheetSizes.empty();
      for (const TSheetSize &size : m.SheetSizes) {
        sizes += (sizes.empty() ? "" : "; ") + SizeText(size.Width) + " x " + SizeText(size.Length);
        priced = priced && size.Price.has_value();
        if (size.Price)
          prices += (prices.empty() ? "" : "; ") + PriceText(*size.Price);
      }
      text += "SheetSizes=" + sizes + "\r\n";
      text += "SheetPrices=" + (priced ? prices : std::string()) + "\r\n";
      text += "SheetEdgeTrim=" + SizeText(m.SheetEdgeTrim) + "\r\n";
      text += std::string("SheetGrain=") + (m.SheetGrainAlongLength ? "Length" : "None") + "\r\n";
      text += "SheetCuts=" + m.SheetCuts + "\r\n";
    }
    // Only when given, so files without them are written as they always were.
    if (m.KeepBoardEnds)
      text += "KeepBoardEnds=" + SizeText(*m.KeepBoardEnds) + "\r\n";
    if (m.KeepSheetOffcuts)
      text += "KeepSheetOffcuts=" + SizeText(m.KeepSheetOffcuts->first) + " x " +
              SizeText(m.KeepSheetOffcuts->second) + "\r\n";
  }
  for (const TStyleMaterials &entry : materials.Styles)
    text += "\r\n[Style]\r\nName=" + entry.Style + "\r\nFrame=" + entry.Frame +
            "\r\nPanel=" + entry.Panel + "\r\n";
  return text;
}

void SaveMaterialsFile(const std::string &fileName, const TMaterials &materials) {
  WriteFileAtomic(fileName, MaterialsText(materials));
}

// The empty name, meaning the default stock, ranks first, then file order, then every unknown
// name. With materials "Oak" and "MDF", the order is "", "Oak", "MDF", then "Ash" before "Pine",
// both unknown and ordered by text.
bool MaterialBefore(const TMaterials &materials, const std::string &a, const std::string &b) {
  auto rank = [&](const std::string &name) -> size_t {
    if (name.empty())
      return 0;
    for (size_t i = 0; i < materials.Materials.size(); ++i)
      if (materials.Materials[i].Name == name)
        return i + 1;
    return materials.Materials.size() + 1;
  };
  const size_t ra = rank(a), rb = rank(b);
  return ra != rb ? ra < rb : a < b;
}

bool MaterialKindFits(TMaterialKind kind, bool frameParts) {
  // Frame parts need lumber; panels need a sheet good.
  return frameParts ? kind == TMaterialKind::Lumber : kind == TMaterialKind::Sheet;
}

std::string MaterialKindText(TMaterialKind kind) {
  return kind == TMaterialKind::Lumber ? "lumber" : "sheet good";
}

std::string WrongKindStyleText(const std::string &style, const std::string &material,
                               TMaterialKind kind, bool frame) {
  return "the style " + Quoted(style) + " has the " + MaterialKindText(kind) + " " +
         Quoted(material) + " as its " + (frame ? "frame" : "panel") + " material, where " +
         (frame ? "lumber" : "a sheet good") + " belongs";
}

// The frame is checked first, then the panel. A name that is not a known material is left as it
// is. A wrong kind is cleared to the default stock, and both faults of one style join into one
// message, such as: The style "Shaker" has the sheet good "MDF" as its frame material, where
// lumber belongs; and the lumber "Oak" as its panel material.
std::vector<std::string> DropWrongKindStyleMaterials(TMaterials &materials) {
  std::vector<std::string> messages;
  for (TStyleMaterials &entry : materials.Styles) {
    std::string text;
    for (const bool frame : {true, false}) {
      std::string &name = frame ? entry.Frame : entry.Panel;
      const TMaterial *material = materials.Find(name);
      if (!material || MaterialKindFits(material->Kind, frame))
        continue;
      text += (text.empty() ? "" : "; and ") +
              (text.empty() ? WrongKindStyleText(entry.Style, name, material->Kind, frame)
                            : "the " + MaterialKindText(material->Kind) + " " + Quoted(name) +
                                  " as its " + (frame ? "frame" : "panel") + " material");
      name.clear();
    }
    if (!text.empty()) {
      // The text starts with "the style", so this makes it "The style".
      text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
      messages.push_back(text + ". The default stock is shown in its place.");
    }
  }
  return messages;
}

std::string FrameMaterialOf(const TMaterials &materials, const std::string &style) {
  const TStyleMaterials *entry = materials.StyleEntry(style);
  return entry ? entry->Frame : std::string();
}

std::string PanelMaterialOf(const TMaterials &materials, const std::string &style) {
  const TStyleMaterials *entry = materials.StyleEntry(style);
  return entry ? entry->Panel : std::string();
}

// Same names return early, because otherwise the drop below would delete the entry being renamed.
// Any old entries of the new name are dropped first, so the renamed entry does not share its name.
void RenameStyleMaterials(TMaterials &materials, const std::string &from, const std::string &to) {
  if (from == to)
    return;
  DropStyleMaterials(materials, to);
  for (TStyleMaterials &entry : materials.Styles)
    if (entry.Style == from)
      entry.Style = to;
}

void DropStyleMaterials(TMaterials &materials, const std::string &style) {
  std::erase_if(materials.Styles,
                [&](const TStyleMaterials &entry) { return entry.Style == style; });
}

TStock StockOfMaterial(const TStock &defaults, const TMaterials &materials,
                       const TMaterial *material, size_t sizeIndex) {
  // Start from the defaults; the file's Kerf overrides theirs. Without a material, only the kerf
  // changes.
  TStock stock = defaults;
  if (materials.Kerf)
    stock.Kerf = *materials.Kerf;
  if (!material)
    return stock;
  // These are copied even when unset, so a material without them keeps no offcuts or ends,
  // whatever the defaults say.
  stock.KeepSheetOffcuts = material->KeepSheetOffcuts;
  stock.KeepBoardEnds = material->KeepBoardEnds;
  if (material->Kind == TMaterialKind::Lumber) {
    stock.BoardLengths = material->BoardLengths;
    stock.BoardEndTrim = material->BoardEndTrim;
  } else {
    // A sizeIndex past the material's sizes keeps the default sheet size.
    if (sizeIndex < material->SheetSizes.size()) {
      stock.SheetWidth = material->SheetSizes[sizeIndex].Width;
      stock.SheetLength = material->SheetSizes[sizeIndex].Length;
    }
    stock.SheetEdgeTrim = material->SheetEdgeTrim;
    stock.SheetGrainAlongLength = material->SheetGrainAlongLength;
    // Empty: the way "Stock.txt" cuts its sheets.
    if (material->SheetCuts == "Free")
      stock.SheetCuts = TSheetCuts::Free;
    else if (material->SheetCuts == "Strips")
      stock.SheetCuts = TSheetCuts::Strips;
  }
  return stock;
}

// Example: 26.325 gives 26325000 micros, and (26325000 + 5000) / 10000 floors to 2633 cents.
// -1.005 gives -101. Infinity and NaN give 0, and the clamp keeps the cents within 9e18, inside
// long long.
long long MoneyCents(double amount) {
  if (!std::isfinite(amount))
    return 0;
  constexpr double most = 9e16; // dollars: cents well inside 64 bits
  amount = std::clamp(amount, -most, most);
  // To the millionth of a dollar first: 26.325 held as 26.3249999... is still half a cent.
  // Then half a cent up, away from zero for a negative amount.
  const double micros = std::abs(amount) < 1e9 ? std::round(amount * 1e6) : amount * 1e6;
  const double cents = std::floor((std::abs(micros) + 5000) / 10000);
  return static_cast<long long>(amount < 0 ? -cents : cents);
}

std::string StockSizeText(double value) { return SizeText(value); }

long long AddCents(long long a, long long b) {
  // The sum saturates at plus or minus 9e18 instead of overflowing: most plus 1 stays most.
  constexpr long long most = 9'000'000'000'000'000'000LL;
  if (b > 0 && a > most - b)
    return most;
  if (b < 0 && a < -most - b)
    return -most;
  return a + b;
}

std::string CentsText(long long cents) {
  const bool negative = cents < 0;
  // Negating in unsigned arithmetic keeps even the smallest long long in range. -5 gives "-0.05"
  // and 123456 gives "1234.56".
  const unsigned long long magnitude =
      negative ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
  const unsigned long long fraction = magnitude % 100;
  return std::string(negative ? "-" : "") + std::to_string(magnitude / 100) + "." +
         (fraction < 10 ? "0" : "") + std::to_string(fraction);
}

// A "$" may come before the sign, so "$-1" parses while "-$1" does not. "$12.5" gives 1250. "12."
// and ".5" are refused, and so is anything with more than two decimals. At most 16 whole digits
// keep the cents below 1e18.
std::optional<long long> CentsOfText(std::string_view given) {
  const std::string trimmed = TrimBlanks(given);
  std::string_view text = trimmed;
  if (text.starts_with('$'))
    text.remove_prefix(1);
  bool negative = false;
  if (text.starts_with('-')) {
    negative = true;
    text.remove_prefix(1);
  }
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view part = point == std::string_view::npos ? "" : text.substr(point + 1);
  const auto digits = [](std::string_view t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (whole.empty() || whole.size() > 16 || part.size() > 2 || !digits(whole) || !digits(part) ||
      (point != std::string_view::npos && part.empty()))
    return std::nullopt;
  long long cents = 0;
  for (const char c : whole)
    cents = cents * 10 + (c - '0');
  cents *= 100;
  if (!part.empty())
    cents += (part[0] - '0') * 10 + (part.size() > 1 ? part[1] - '0' : 0);
  return negative ? -cents : cents;
}

// Rounds half a cent up, away from zero for a negative amount, and formats as CentsText does:
// 26.325 gives "26.33".
std::string MoneyText(double value) { return CentsText(MoneyCents(value)); }
