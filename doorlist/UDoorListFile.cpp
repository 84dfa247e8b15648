#include "doorlist/UDoorListFile.h"

#include "platform/UErrors.h"
#include "platform/UFiles.h"
#include "platform/UNumbers.h"

#include <pugixml.hpp>

#include <cctype>
#include <map>

namespace {

// Only these three are escaped; tabs, line breaks and ">" are written as they are.
void AppendEscaped(std::string &out, const std::string &text) {
  for (const char c : text) {
    switch (c) {
    case '"':
      out += "&quot;";
      break;
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    default:
      out += c;
    }
  }
}

long long IntAttribute(const pugi::xml_node &node, const char *name, long long fallback) {
  const pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute)
    return fallback;
  return TryParseInt(attribute.value()).value_or(fallback);
}

bool EqualsIgnoringCase(const std::string &text, const std::string &word) {
  if (text.size() != word.size())
    return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i])
      return false;
  return true;
}

// The k of an element named "cell" + k (k written without leading zeros, from 1).
std::optional<long long> CellNumber(const char *name) {
  const std::string text(name);
  if (text.rfind("cell", 0) != 0 || text.size() == 4 || text[4] == '0')
    return std::nullopt;
  for (size_t i = 4; i < text.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i])))
      return std::nullopt;
  return TryParseInt(text.substr(4));
}

} // namespace

std::string DoorListFileText(const TStringGrid &grid) {
  std::string cells;
  long long count = 0;
  for (int c = 0; c < grid.ColCount(); ++c) {
    for (int r = 0; r < grid.RowCount(); ++r) {
      const std::string &text = grid.Cell(c, r);
      if (text.empty())
        continue;
      ++count;
      cells += "        <cell" + IntToStr(count) + " column=\"" + IntToStr(c) + "\" row=\"" +
               IntToStr(r) + "\" text=\"";
      AppendEscaped(cells, text);
      cells += "\"/>\r\n";
    }
  }
  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  out += "<CONFIG>\r\n";
  out += "  <grid version=\"3\">\r\n";
  out += "    <saveoptions create=\"False\" position=\"False\" content=\"True\"/>\r\n";
  out += "    <content>\r\n";
  out += "      <cells cellcount=\"" + IntToStr(count) + "\">\r\n";
  out += cells;
  out += "      </cells>\r\n";
  out += "    </content>\r\n";
  out += "  </grid>\r\n";
  out += "</CONFIG>\r\n";
  return out;
}

void SaveDoorListFile(const TStringGrid &grid, const std::string &path) {
  WriteFileAtomic(path, DoorListFileText(grid));
}

void ReadDoorListText(TStringGrid &grid, const std::string &text, const std::string &sourceName) {
  pugi::xml_document document;
  // Without whitespace or line-end conversion in attribute values, so a tab or a line
  // break in a cell text comes back as it was written.
  const pugi::xml_parse_result result = document.load_buffer(
      text.data(), text.size(), pugi::parse_cdata | pugi::parse_escapes, pugi::encoding_utf8);
  if (!result)
    throw EDocumentError("The file \"" + sourceName + "\" is not a valid door list: " +
                         result.description() + " (at byte " + IntToStr(result.offset) + ").");
  const pugi::xml_node root = document.document_element();
  if (std::string(root.name()) != "CONFIG")
    throw EDocumentError("The file \"" + sourceName +
                         "\" is not a door list: its root element is not CONFIG.");

  const pugi::xml_node gridNode = root.child("grid");
  if (IntAttribute(gridNode, "version", -1) == -1)
    throw EDocumentError("Not a valid grid file");

  const pugi::xml_node options = gridNode.child("saveoptions");
  if (!EqualsIgnoringCase(options.attribute("content").value(), "true"))
    return;

  const pugi::xml_node cells = gridNode.child("content").child("cells");
  const long long count = IntAttribute(cells, "cellcount", 0);
  // The entries cell1 .. cellN, each the first element of its name. Gathered in one
  // pass so a wild cellcount costs nothing.
  std::map<long long, pugi::xml_node, std::greater<>> entries;
  for (const pugi::xml_node &child : cells.children()) {
    if (child.type() != pugi::node_element)
      continue;
    const auto number = CellNumber(child.name());
    if (number && *number <= count)
      entries.emplace(*number, child);
  }
  grid.BeginUpdate();
  // From the highest number down: of two entries for one cell the lower one wins.
  for (const auto &[number, entry] : entries) {
    const long long column = IntAttribute(entry, "column", -1);
    const long long row = IntAttribute(entry, "row", -1);
    if (column < 0 || column >= grid.ColCount() || row < 0 || row >= grid.RowCount())
      continue;
    grid.SetCell(static_cast<int>(column), static_cast<int>(row), entry.attribute("text").value());
  }
  grid.EndUpdate();
}

void LoadDoorListFile(TStringGrid &grid, const std::string &path) {
  ReadDoorListText(grid, ReadWholeFile(path), path);
}

bool LoadDoorList(TStringGrid &grid, const std::string &path, TDialogs &dialogs) {
  if (!FileExists(path)) {
    dialogs.ShowMessage("Missing file: " + path);
    return false;
  }
  LoadDoorListFile(grid, path);
  return true;
}
