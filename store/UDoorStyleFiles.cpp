/*
 * Maps each door style name to its file and manages the style folder. The file name is the
 * lower-case hexadecimal MD5 digest of the name plus ".list", built by DoorStyleFileName;
 * LoadDoorStyle, TDoorStyleValues::Load and ImportDoorStyleTextFiles all find a style's file
 * through it. On first run, CreateDefaultFiles writes ".txt" sources and a settings file.
 * ImportDoorStyleTextFiles then turns each source into a digest-named ".list" file with a
 * "DoorStyleName" line. DoorStyleNames reads that line back, and LoadDoorListCombos uses those
 * names for the door list's pick lists. Digests are cached per thread, so no lock is shared.
 */
#include "store/UDoorStyleFiles.h"

#include "platform/UErrors.h"
#include "platform/UFiles.h"
#include "platform/UNumbers.h"
#include "store/UFinishList.h"
#include "store/USettings.h"
#include "store/UStyleRenames.h"

#include <openssl/evp.h>

#include <unordered_map>

namespace {

// The order must match TDoorStyleKey: Load stores each value at its key's index here, and
// operator[] reads it back by the enum's value, so reordering one without the other mixes up the
// values.
const std::array<const char *, DoorStyleKeyCount> StyleKeys = {"BasicType",
                                                               "WidthModifier",
                                                               "HeightModifier",
                                                               "TopRailWidth",
                                                               "BottomRailWidth",
                                                               "TenonLength",
                                                               "StileWidth",
                                                               "AddedRailsWidth",
                                                               "AddedRailsTenonLength",
                                                               "AddedStilesWidth",
                                                               "AddedStilesTenonLength",
                                                               "PanelRelief",
                                                               "GrooveDepth",
                                                               "GrainDirection",
                                                               "Priority",
                                                               "DoorPricePerSize",
                                                               "PricePerDoor"};

// Each Text is comma text holding all 17 keys. CreateDefaultFiles saves it under Name + ".txt", so
// the import gives each default style exactly this name.
const std::array<TDefaultDoorStyle, 3> DefaultStyles = {{
    {"5 Piece Shaker",
     "BasicType=5_Piece,WidthModifier=0,HeightModifier=0,TopRailWidth=2.25,BottomRailWidth=2.25,"
     "TenonLength=0.5,StileWidth=2.25,AddedRailsWidth=2.25,AddedRailsTenonLength=0.5,"
     "AddedStilesWidth=2.25,AddedStilesTenonLength=0.5,PanelRelief=0.125,GrooveDepth=0.5,"
     "GrainDirection=Vertical,Priority=AdditionalStiles,DoorPricePerSize=0.144,"
     "PricePerDoor=0.0"},
    {"3 Piece Drawer Front",
     "BasicType=3_Piece,WidthModifier=0,HeightModifier=0,TopRailWidth=0,BottomRailWidth=0,"
     "TenonLength=0.5,StileWidth=2.25,AddedRailsWidth=0,AddedRailsTenonLength=0.5,"
     "AddedStilesWidth=0,AddedStilesTenonLength=0,PanelRelief=0,GrooveDepth=0.5,"
     "GrainDirection=Horizontal,Priority=AdditionalStiles,DoorPricePerSize=0.096,"
     "PricePerDoor=0.0"},
    {"Basic panel with solid edging",
     "BasicType=1_Piece,WidthModifier=-0.5,HeightModifier=-0.5,TopRailWidth=0,BottomRailWidth=0,"
     "TenonLength=0,StileWidth=0,AddedRailsWidth=0,AddedRailsTenonLength=0,AddedStilesWidth=0,"
     "AddedStilesTenonLength=0,PanelRelief=0,GrooveDepth=0,GrainDirection=Vertical,"
     "Priority=AdditionalRails,DoorPricePerSize=0.055,PricePerDoor=0.0"},
}};

std::string Md5Hex(const std::string &text) {
  // Every door of a cut list names its style file: fetch the digest once, not per call.
  static EVP_MD *const Md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // The fetched MD5 is static, so if the fetch fails once, every later call throws here too.
  if (Md5 == nullptr || EVP_Digest(text.data(), text.size(), digest, &length, Md5, nullptr) != 1)
    throw EFileError("Unable to work out the file name of the door style \"" + text + "\"");
  static const char Hex[] = "0123456789abcdef";
  // Each digest byte gives two hex digits, high nibble first. For example, byte 0x3F gives "3f",
  // so a 16-byte MD5 digest gives 32 characters.
  std::string hex(2 * length, '\0');
  for (unsigned int i = 0; i < length; ++i) {
    hex[2 * i] = Hex[digest[i] >> 4];
    hex[2 * i + 1] = Hex[digest[i] & 0x0F];
  }
  return hex;
}

// File-name wildcards: "*" any run of characters, "?" any one character.
bool MatchesMask(const char *name, const char *mask) {
  if (*mask == '\0')
    return *name == '\0';
  if (*mask == '*')
    return MatchesMask(name, mask + 1) || (*name != '\0' && MatchesMask(name + 1, mask));
  if (*name == '\0')
    return false;
  return (*mask == '?' || *mask == *name) && MatchesMask(name + 1, mask + 1);
}

std::string WithoutExtension(const std::string &fileName) {
  // Only the last extension is cut off: "Shaker.old.txt" gives "Shaker.old". A name with no dot
  // comes back whole.
  const size_t dot = fileName.rfind('.');
  return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

} // namespace

const std::array<const char *, DoorStyleKeyCount> &DoorStyleKeys() { return StyleKeys; }

const std::array<TDefaultDoorStyle, 3> &DefaultDoorStyles() { return DefaultStyles; }

std::string DoorStyleFileName(const std::string &doorStyleFolder, const std::string &styleName) {
  // Every door of a cut list names its style's file, and a door list uses a handful of
  // styles: their digests are kept, so each is worked out once. Only the digest of a
  // name is kept, never anything read from a file. Kept per thread, so no lock is needed.
  thread_local std::unordered_map<std::string, std::string> digests;
  auto known = digests.find(styleName);
  if (known == digests.end()) {
    // Reaching 256 names empties the whole cache, which bounds its size; names seen before are
    // simply digested again.
    if (digests.size() >= 256)
      digests.clear();
    known = digests.emplace(styleName, Md5Hex(styleName)).first;
  }
  // As IncludeTrailingPathDelimiter(doorStyleFolder) + digest + ".list", in one piece.
  const bool delimiter = !doorStyleFolder.empty() && doorStyleFolder.back() != '/';
  std::string fileName;
  // The extra 1 is for a possible "/" and the 5 is for ".list".
  fileName.reserve(doorStyleFolder.size() + 1 + known->second.size() + 5);
  fileName += doorStyleFolder;
  if (delimiter)
    fileName += '/';
  fileName += known->second;
  fileName += ".list";
  return fileName;
}

bool DoorStyleNameValid(const std::string &styleName) {
  // "=" would split the name line's key from its value, and "|" belongs to the "|SPACE|" escape.
  return styleName.find_first_of("=|") == std::string::npos;
}

void LoadDoorStyle(const std::string &doorStyleFolder, const std::string &styleName,
                   TEqualsSignList &style) {
  style.LoadFromFileIfExists(DoorStyleFileName(doorStyleFolder, styleName));
}

void TDoorStyleValues::Load(const std::string &doorStyleFolder, const std::string &styleName) {
  // The old views point into FText, which is replaced below, so they are cleared first; keys a new
  // file lacks then read as empty.
  FValues = {};
  auto text = ReadWholeFileIfExists(DoorStyleFileName(doorStyleFolder, styleName));
  // A door that still names a style by the name it had before a rename finds it.
  if (!text && !styleName.empty()) {
    const std::string renamed = RenamedStyle(
        LoadStyleRenames(StyleRenamesFileOfStyleFolder(doorStyleFolder)), styleName);
    if (!renamed.empty())
      text = ReadWholeFileIfExists(DoorStyleFileName(doorStyleFolder, renamed));
  }
  FText = std::move(text).value_or("");
  // Every door of a cut list reads its style anew: one pass over the lines that looks
  // each one up among the keys still missing, rather than a pass per key.
  static const auto keys = [] {
    std::array<std::string_view, DoorStyleKeyCount> views;
    for (size_t k = 0; k < DoorStyleKeyCount; ++k)
      views[k] = StyleKeys[k];
    return views;
  }();
  // found makes the first line of a key win, and later lines with the same key are ignored.
  // missing lets the walk end once all 17 keys are found.
  std::array<bool, DoorStyleKeyCount> found{};
  size_t missing = DoorStyleKeyCount;
  // Styles are written in key order, so the key after the last one found is tried first.
  size_t next = 0;
  ForEachTextLine(FText, [&](std::string_view line) {
    // The usual line: the next key as written, then "=".
    if (next < DoorStyleKeyCount && !found[next]) {
      const std::string_view key = keys[next];
      // Checking size first keeps line[key.size()] in range. This fast path matches the exact case
      // only; for example, "TenonLength=0.5" with next at 5 stores "0.5" and moves next to 6.
      if (line.size() > key.size() && line[key.size()] == '=' && line.starts_with(key)) {
        found[next] = true;
        FValues[next] = line.substr(key.size() + 1);
        --missing;
        ++next;
        return missing > 0;
      }
    }
    // Lines without "=" are skipped. Otherwise the line's name is compared against the keys not
    // yet found, starting at next and wrapping around, with letter case ignored. next then follows
    // the found key so that the fast path expects its successor.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      return true;
    const std::string_view name = line.substr(0, equals);
    for (size_t i = 0; i < DoorStyleKeyCount; ++i) {
      const size_t k = (next + i) % DoorStyleKeyCount;
      if (!found[k] && (name == keys[k] || SameTextAscii(name, keys[k]))) {
        found[k] = true;
        FValues[k] = line.substr(equals + 1);
        --missing;
        next = k + 1;
        break;
      }
    }
    return missing > 0;
  });
}

void FindFiles(const std::string &folder, const std::string &mask,
               std::vector<std::string> &names) {
  // Every file is listed, and the filtering happens here, so the mask syntax is the one
  // MatchesMask implements.
  for (const std::string &name : ListFiles(folder, ""))
    if (MatchesMask(name.c_str(), mask.c_str()))
      names.push_back(name);
}

void CreateDefaultFiles(const std::string &doorStyleFolder, const std::string &settingsFileName) {
  // An existing folder counts as a finished first run, so the settings file is not written again.
  if (DirectoryExists(doorStyleFolder))
    return;
  ForceDirectories(doorStyleFolder);
  TEqualsSignList list;
  for (const auto &style : DefaultStyles) {
    list.SetCommaText(style.Text);
    list.SaveToFile(IncludeTrailingPathDelimiter(doorStyleFolder) + style.Name + ".txt");
  }
  list.SetCommaText(DefaultSettingsText());
  list.SaveToFile(settingsFileName);
}

void ImportDoorStyleTextFiles(const std::string &doorStyleFolder) {
  std::vector<std::string> sources;
  FindFiles(doorStyleFolder, "*.txt", sources);
  for (const std::string &source : sources) {
    const std::string styleName = WithoutExtension(source);
    const std::string styleFile = DoorStyleFileName(doorStyleFolder, styleName);
    // A style that already has a file is left alone, so edits made to it survive the next start-up
    // import of its source.
    if (FileExists(styleFile))
      continue;
    TEqualsSignList style;
    style.LoadFromFile(IncludeTrailingPathDelimiter(doorStyleFolder) + source);
    // The name line comes after the keys, with blanks escaped, which is how DoorStyleNames reads
    // it back.
    style.Append("DoorStyleName=" + EscapeSpaces(styleName));
    style.SaveToFile(styleFile);
  }
}

std::vector<std::string> DoorStyleNames(const std::string &doorStyleFolder) {
  std::vector<std::string> files;
  FindFiles(doorStyleFolder, "*.list", files);
  std::vector<std::string> names;
  for (const std::string &file : files) {
    TEqualsSignList style;
    style.LoadFromFile(IncludeTrailingPathDelimiter(doorStyleFolder) + file);
    // A file without a "DoorStyleName" line still adds an entry, namely "".
    names.push_back(UnescapeSpaces(style.Value("DoorStyleName")));
  }
  return names;
}

TDoorListCombos LoadDoorListCombos(const std::string &doorStyleFolder,
                                   const std::string &finishListFileName) {
  TDoorListCombos combos;
  combos.DoorTypes = DoorStyleNames(doorStyleFolder);
  // The empty first entry lets a door have no added rails; then come "1" to "10".
  combos.AddRails.push_back("");
  for (int i = 1; i <= 10; ++i)
    combos.AddRails.push_back(IntToStr(i));
  combos.AddStiles = combos.AddRails;
  // Without a finish list file, FinishTypes stays without a value, so the caller keeps the
  // column's current pick list.
  if (FileExists(finishListFileName)) {
    combos.FinishTypes = std::vector<std::string>{""};
    for (std::string &name : FinishNames(finishListFileName))
      combos.FinishTypes->push_back(std::move(name));
  }
  return combos;
}
