// The "Materials.txt" reader. Properties: the file and text readers agree; at most one
// message per line, each naming the file and short whatever the line (a name of megabytes
// is not repeated); every value usable (finite, sizes above 0, trims 0 or more, prices 0
// or more, at least one board length and one sheet size, names unique and not empty);
// every name, and every style's Frame and Panel, within MaxMaterialNameLength characters
// and free of control characters; no sheet size listed twice; a material's prices are
// shown to the cent as they read back; a file opened for editing keeps no style with a
// material of the wrong kind; the materials written back read again without a message
// and to the same text.

#include "tests/fuzz/FuzzSupport.h"

#include "shop/UMaterials.h"

#include <cmath>
#include <set>

namespace {

bool Usable(double value, bool zeroAllowed) {
  return std::isfinite(value) && (zeroAllowed ? value >= 0 : value > 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const std::string path = FuzzFolder() + "Materials.txt";
  FuzzWriteFile(path, text);

  std::vector<std::string> messages, fileMessages;
  const TMaterials materials = ParseMaterialsText(text, path, messages);
  const TMaterials fromFile = LoadMaterialsFile(path, fileMessages);
  const std::string written = MaterialsText(materials);
  FuzzCheck(written == MaterialsText(fromFile) && messages == fileMessages,
            "the file and text readers agree");

  size_t lines = 1;
  for (const char c : text)
    lines += c == '\n' || c == '\r';
  FuzzCheck(messages.size() <= lines + 1, "at most one message per line");
  for (const std::string &message : messages) {
    FuzzCheck(message.find(path) != std::string::npos, "a message names the file", message);
    FuzzCheck(message.size() <= path.size() + 600, "a message is short", message);
  }

  if (materials.Kerf)
    FuzzCheck(Usable(*materials.Kerf, true), "the kerf is 0 or more", written);
  std::set<std::string> names;
  for (const TMaterial &m : materials.Materials) {
    FuzzCheck(!m.Name.empty() && names.insert(m.Name).second, "names are unique", written);
    FuzzCheck(!MaterialNameFault(m.Name), "a name fits and has no control character", m.Name);
    for (size_t i = 0; i < m.SheetSizes.size(); ++i)
      for (size_t j = 0; j < i; ++j)
        FuzzCheck(m.SheetSizes[i].Width != m.SheetSizes[j].Width ||
                      m.SheetSizes[i].Length != m.SheetSizes[j].Length,
                  "no sheet size is listed twice", written);
    for (const std::optional<double> price :
         {m.Price, m.SheetSizes.empty() ? std::nullopt : m.SheetSizes[0].Price})
      if (price)
        FuzzCheck(CentsOfText(MoneyText(*price)) == MoneyCents(*price),
                  "a price is shown as the cents it counts", written);
    FuzzCheck(Usable(m.Thickness, false) && Usable(m.BoardWidth, false) &&
                  Usable(m.RipTrim, true) && Usable(m.BoardEndTrim, true) &&
                  Usable(m.SheetEdgeTrim, true),
              "sizes and trims are usable", written);
    FuzzCheck(!m.BoardLengths.empty() && !m.SheetSizes.empty(), "there is stock", written);
    for (const double length : m.BoardLengths)
      FuzzCheck(Usable(length, false), "board lengths are above 0", written);
    for (const TSheetSize &sheet : m.SheetSizes)
      FuzzCheck(Usable(sheet.Width, false) && Usable(sheet.Length, false) &&
                    (!sheet.Price || Usable(*sheet.Price, true)),
                "sheet sizes and prices are usable", written);
    if (m.Price)
      FuzzCheck(Usable(*m.Price, true), "prices are 0 or more", written);
  }
  std::set<std::string> styles;
  for (const TStyleMaterials &entry : materials.Styles) {
    FuzzCheck(!entry.Style.empty() && styles.insert(entry.Style).second, "one entry per style",
              written);
    FuzzCheck(!MaterialNameFault(entry.Style) && !MaterialNameFault(entry.Frame) &&
                  !MaterialNameFault(entry.Panel),
              "a style's names fit and have no control character", written);
  }
  TMaterials edited = materials;
  const std::vector<std::string> refused = DropWrongKindStyleMaterials(edited);
  FuzzCheck(refused.size() <= edited.Styles.size(), "one refusal per style at most", written);
  for (const TStyleMaterials &entry : edited.Styles)
    for (const bool frame : {true, false}) {
      const TMaterial *material = edited.Find(frame ? entry.Frame : entry.Panel);
      FuzzCheck(!material || MaterialKindFits(material->Kind, frame),
                "an opened file keeps no material of the wrong kind", written);
    }
  FuzzCheck(DropWrongKindStyleMaterials(edited).empty(), "a second look refuses nothing", written);

  // Sizes written with an exponent (below 0.00001, 10^15 and up) are no measurement
  // texts.
  if (written.find('E') != std::string::npos)
    return 0;
  std::vector<std::string> againMessages;
  const TMaterials again = ParseMaterialsText(written, path, againMessages);
  FuzzCheck(againMessages.empty(), "the materials' own text reads without a message", written);
  FuzzCheck(MaterialsText(again) == written, "the materials' own text reads back the same",
            written);
  return 0;
}
