/*
 * Keeps a list of style renames, each pairing an old style name with its new one, and stores it as
 * name=name lines with blanks written as |SPACE|. ParseStyleRenames and LoadStyleRenames read the
 * file, and StyleRenamesText and SaveStyleRenames write it. AddStyleRename and DropStyleRenamesTo
 * edit the list in memory in between, and RenamedStyle looks up where a name now points.
 */
#include "store/UStyleRenames.h"

#include "platform/UFiles.h"
#include "store/UNameValueList.h"

#include <algorithm>
#include <filesystem>

std::string StyleRenamesFileName(const std::string &dataFolder) {
  std::string file = dataFolder;
  if (!file.empty() && file.back() != '/')
    file += '/';
  return file + "Style Renames.txt";
}

std::string StyleRenamesFileOfStyleFolder(const std::string &doorStyleFolder) {
  std::string folder = doorStyleFolder;
  // Trailing slashes are trimmed first so that parent_path gives the folder above the style
  // folder: "data/Styles/" becomes "data/Styles" and then "data".
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  const std::string parent = std::filesystem::path(folder).parent_path().string();
  return StyleRenamesFileName(parent.empty() ? std::string(".") : parent);
}

TStyleRenames ParseStyleRenames(const std::string &text) {
  TStyleRenames renames;
  ForEachTextLine(text, [&](std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      return true;
    std::string from = UnescapeSpaces(std::string(line.substr(0, equals)));
    std::string to = UnescapeSpaces(std::string(line.substr(equals + 1)));
    // Empty renames and self renames are skipped, and when an old name repeats, the first line
    // wins.
    if (from.empty() || to.empty() || from == to)
      return true;
    if (std::none_of(renames.begin(), renames.end(),
                     [&](const auto &rename) { return rename.first == from; }))
      renames.emplace_back(std::move(from), std::move(to));
    return true;
  });
  return renames;
}

TStyleRenames LoadStyleRenames(const std::string &fileName) {
  const auto text = ReadWholeFileIfExists(fileName);
  return text ? ParseStyleRenames(*text) : TStyleRenames{};
}

std::string StyleRenamesText(const TStyleRenames &renames) {
  std::vector<std::string> lines;
  lines.reserve(renames.size());
  for (const auto &[from, to] : renames)
    lines.push_back(EscapeSpaces(from) + "=" + EscapeSpaces(to));
  return JoinLinesCRLF(lines);
}

void SaveStyleRenames(const std::string &fileName, const TStyleRenames &renames) {
  WriteFileAtomic(fileName, StyleRenamesText(renames));
}

void AddStyleRename(TStyleRenames &renames, const std::string &from, const std::string &to) {
  if (from.empty() || to.empty() || from == to)
    return;
  // Chains are collapsed. With A->B stored, adding B->C turns it into A->C. Any entry starting at
  // C or B, or now pointing at itself, is then removed before B->C is appended.
  for (auto &rename : renames)
    if (rename.second == from)
      rename.second = to;
  std::erase_if(renames, [&](const auto &rename) {
    return rename.first == to || rename.first == from || rename.first == rename.second;
  });
  renames.emplace_back(from, to);
}

void DropStyleRenamesTo(TStyleRenames &renames, const std::string &style) {
  std::erase_if(renames, [&](const auto &rename) { return rename.second == style; });
}

std::string RenamedStyle(const TStyleRenames &renames, const std::string &name) {
  for (const auto &[from, to] : renames)
    if (from == name)
      return to;
  return {};
}
