#include "shop/UMaterials.h"

#include "measure/UMeasure.h"
#include "platform/UFiles.h"
#include "platform/UNumbers.h"
#include "platform/UText.h"
#include "store/UNameValueList.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char &c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// A measurement text as a finite number; nothing for an empty text.
std::optional<double> Measurement(const std::string &text) {
  if (text.empty())
    return std::nullopt;
  const auto value = MeasurementToFloat(text);
  if (!value || !std::isfinite(*value) || *value > MaxStockMeasurement)
    return std::nullopt;
  return value;
}

std::optional<double> Price(const std::string &text) {
  const auto value = TryParseDouble(text);
  if (!value || !std::isfinite(*value) || *value < 0 || *value > 1e12)
    return std::nullopt;
  return value;
}

// Items separated by sep, each trimmed.
std::vector<std::string> SplitList(const std::string &text, char sep) {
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
std::optional<TSheetSize> SheetSize(const std::string &text) {
  const size_t x = Lower(text).find('x');
  if (x == std::string::npos)
    return std::nullopt;
  const auto width = Measurement(TrimBlanks(text.substr(0, x)));
  const auto length = Measurement(TrimBlanks(text.substr(x + 1)));
  if (!width || !length || !(*width > 0) || !(*length > 0))
    return std::nullopt;
  return TSheetSize{*width, *length, std::nullopt};
}

// Written so it reads back as the same number: as a shop writes it ("5 1/2", "13/16") when
// it is a whole number of 128ths, else in full.
std::string SizeText(double value) {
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
  char text[512];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  return std::string(text, result.ptr);
}

enum class TSection { Top, Material, Style, Unknown };

class TReader {
public:
  TReader(const std::string &fileName, std::vector<std::string> &messages)
      : FFileName(fileName), FMessages(messages) {}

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
    Say("the value " + Quoted(value) + " of " + Quoted(key) + " is not " + needed + ". " + kept);
  }

  void Close() {
    if (FSection == TSection::Material) {
      if (FMaterial.Name.empty())
        Say("a material without a name is skipped.");
      else if (FMaterials.Materials.size() >= MaxMaterials)
        Say("more than " + IntToStr(MaxMaterials) + " materials: " + Quoted(FMaterial.Name) +
            " is skipped.");
      else if (FMaterials.Find(FMaterial.Name))
        Say("a second material " + Quoted(FMaterial.Name) + " is skipped.");
      else {
        if (FPrices) {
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
      if (FStyle.Style.empty())
        Say("a style section without a name is skipped.");
      else if (FMaterials.StyleEntry(FStyle.Style))
        Say("a second section for the style " + Quoted(FStyle.Style) + " is skipped.");
      else
        FMaterials.Styles.push_back(FStyle);
    }
  }

  void Line(const std::string &line) {
    if (line.empty() || line[0] == ';')
      return;
    if (line.front() == '[' && line.back() == ']') {
      Close();
      const std::string name = Lower(TrimBlanks(line.substr(1, line.size() - 2)));
      FMaterial = TMaterial();
      FStyle = TStyleMaterials();
      FPrices.reset();
      if (name == "material")
        FSection = TSection::Material;
      else if (name == "style")
        FSection = TSection::Style;
      else {
        FSection = TSection::Unknown;
        Say("the section " + Quoted(line) + " is none of [Material], [Style]; it is skipped.");
      }
      return;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      Say("the line " + Quoted(line) + " is no \"Key=Value\" line; it is skipped.");
      return;
    }
    const std::string key = TrimBlanks(line.substr(0, eq));
    const std::string value = TrimBlanks(line.substr(eq + 1));
    const std::string k = Lower(key);
    if (FSection == TSection::Unknown)
      return;
    if (FSection == TSection::Top) {
      if (k == "kerf") {
        const auto kerf = Measurement(value);
        if (kerf && *kerf >= 0)
          FMaterials.Kerf = *kerf;
        else
          Bad(key, value, "a measurement of 0 or more", "The kerf of \"Stock.txt\" is used.");
      } else {
        Say("the key " + Quoted(key) + " is unknown here; it is skipped.");
      }
      return;
    }
    if (FSection == TSection::Style) {
      if (k == "name")
        FStyle.Style = value;
      else if (k == "frame")
        FStyle.Frame = value;
      else if (k == "panel")
        FStyle.Panel = value;
      else
        Say("the key " + Quoted(key) + " is unknown in a [Style] section; it is skipped.");
      return;
    }
    MaterialKey(key, k, value);
  }

  void MaterialKey(const std::string &key, const std::string &k, const std::string &value) {
    TMaterial &m = FMaterial;
    const std::string kept = "The default is used.";
    auto measure = [&](double &target, bool zeroAllowed) {
      const auto v = Measurement(value);
      if (v && (zeroAllowed ? *v >= 0 : *v > 0))
        target = *v;
      else
        Bad(key, value, zeroAllowed ? "a measurement of 0 or more" : "a measurement above 0", kept);
    };
    if (k == "name") {
      m.Name = value;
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
      std::vector<double> lengths;
      for (const std::string &item : SplitList(value, ',')) {
        const auto v = Measurement(item);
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
      std::vector<TSheetSize> sizes;
      for (const std::string &item : SplitList(value, ';')) {
        const auto size = SheetSize(item);
        if (!size) {
          Bad(key, value, "a list of sizes such as \"48 x 96; 60 x 120\"", kept);
          return;
        }
        sizes.push_back(*size);
      }
      if (sizes.size() > MaxSheetSizes) {
        Bad(key, value, "a list of at most " + IntToStr(MaxSheetSizes) + " sizes", kept);
        return;
      }
      m.SheetSizes = std::move(sizes);
    } else if (k == "sheetprices") {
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
      if (value.empty() || Lower(value) == "free")
        m.SheetCuts = value.empty() ? "" : "Free";
      else if (Lower(value) == "strips")
        m.SheetCuts = "Strips";
      else
        Bad(key, value, "\"Free\" or \"Strips\"", kept);
    } else {
      Say("the key " + Quoted(key) + " is unknown in a [Material] section; it is skipped.");
    }
  }

  const std::string &FFileName;
  std::vector<std::string> &FMessages;
  TMaterials FMaterials;
  TSection FSection = TSection::Top;
  TMaterial FMaterial;
  TStyleMaterials FStyle;
  std::optional<std::vector<double>> FPrices; // applied when the section closes
  int FPricesLine = 0;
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

std::string MaterialsFileName(const std::string &dataFolder) {
  return IncludeTrailingPathDelimiter(dataFolder) + "Materials.txt";
}

TMaterials ParseMaterialsText(const std::string &text, const std::string &fileName,
                              std::vector<std::string> &messages) {
  return TReader(fileName, messages).Read(text);
}

TMaterials LoadMaterialsFile(const std::string &fileName, std::vector<std::string> &messages) {
  const auto text = ReadWholeFileIfExists(fileName);
  if (!text)
    return TMaterials();
  return ParseMaterialsText(*text, fileName, messages);
}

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
  }
  for (const TStyleMaterials &entry : materials.Styles)
    text += "\r\n[Style]\r\nName=" + entry.Style + "\r\nFrame=" + entry.Frame +
            "\r\nPanel=" + entry.Panel + "\r\n";
  return text;
}

void SaveMaterialsFile(const std::string &fileName, const TMaterials &materials) {
  WriteFileAtomic(fileName, MaterialsText(materials));
}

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

std::string FrameMaterialOf(const TMaterials &materials, const std::string &style) {
  const TStyleMaterials *entry = materials.StyleEntry(style);
  return entry ? entry->Frame : std::string();
}

std::string PanelMaterialOf(const TMaterials &materials, const std::string &style) {
  const TStyleMaterials *entry = materials.StyleEntry(style);
  return entry ? entry->Panel : std::string();
}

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
  TStock stock = defaults;
  if (materials.Kerf)
    stock.Kerf = *materials.Kerf;
  if (!material)
    return stock;
  if (material->Kind == TMaterialKind::Lumber) {
    stock.BoardLengths = material->BoardLengths;
    stock.BoardEndTrim = material->BoardEndTrim;
  } else {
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

std::string MoneyText(double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  if (result.ec != std::errc())
    return FormatGeneral(value);
  return std::string(text, result.ptr);
}

std::string StockSizeText(double value) { return SizeText(value); }
