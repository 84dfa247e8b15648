#include "doorlist/UDoorListFile.h"

#include "platform/UErrors.h"
#include "platform/UFiles.h"
#include "platform/UNumbers.h"
#include "platform/UText.h"

#include <pugixml.hpp>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include <iconv.h>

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

// An integer in form whose value no long long holds ("18446744073709551616").
bool OutOfRangeInteger(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-'))
    digits.remove_prefix(1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  return !TryParseInt(text).has_value();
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

// ---- reading: well-formed XML only, in whatever encoding it declares ----

[[noreturn]] void Refuse(const std::string &sourceName, const std::string &reason) {
  throw EDocumentError("The file \"" + sourceName + "\" is not a valid door list: " + reason + ".");
}

// The line (from 1) that holds the byte at offset; CR LF, LF and CR each end a line.
long long LineAt(std::string_view text, size_t offset) {
  long long line = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
      ++line;
  return line;
}

std::string OnLine(std::string_view text, size_t offset) {
  return " on line " + IntToStr(LineAt(text, offset));
}

bool SameAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The encoding named by the XML declaration at the start of text; empty when none is.
std::string DeclaredEncoding(std::string_view text) {
  if (text.substr(0, 5) != "<?xml" || text.size() < 6 || !IsXmlBlank(text[5]))
    return {};
  const size_t close = text.find("?>");
  const std::string_view declaration = text.substr(0, close);
  size_t at = declaration.find("encoding");
  if (at == std::string_view::npos)
    return {};
  at += 8;
  while (at < declaration.size() && IsXmlBlank(declaration[at]))
    ++at;
  if (at >= declaration.size() || declaration[at] != '=')
    return {};
  ++at;
  while (at < declaration.size() && IsXmlBlank(declaration[at]))
    ++at;
  if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\''))
    return {};
  const size_t end = declaration.find(declaration[at], at + 1);
  if (end == std::string_view::npos)
    return {};
  return std::string(declaration.substr(at + 1, end - at - 1));
}

// text converted from encoding to UTF-8 with the system's converter.
std::string ConvertToUtf8(std::string_view text, const std::string &encoding,
                          const std::string &sourceName) {
  const iconv_t converter = ::iconv_open("UTF-8", encoding.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1))
    Refuse(sourceName, "its encoding \"" + encoding + "\" is not known");
  std::string out(text.size() * 2 + 16, '\0');
  char *in = const_cast<char *>(text.data());
  size_t inLeft = text.size();
  size_t outUsed = 0;
  for (;;) {
    char *o = out.data() + outUsed;
    size_t outLeft = out.size() - outUsed;
    const size_t result = ::iconv(converter, &in, &inLeft, &o, &outLeft);
    outUsed = out.size() - outLeft;
    if (result != static_cast<size_t>(-1))
      break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    ::iconv_close(converter);
    // The line is counted in what was converted before the fault.
    Refuse(sourceName, "it holds bytes that are not " + encoding + " text" +
                           OnLine(std::string_view(out.data(), outUsed), outUsed));
  }
  ::iconv_close(converter);
  out.resize(outUsed);
  return out;
}

// The document's text as UTF-8. A byte-order mark, the first bytes or the declaration
// say how it is encoded (UTF-8 when nothing does); any other encoding is converted, and
// bytes that are no text in the encoding are refused, naming their line.
std::string DocumentAsUtf8(std::string_view text, const std::string &sourceName) {
  const auto starts = [&](std::string_view bytes) { return text.substr(0, bytes.size()) == bytes; };
  using namespace std::string_view_literals;
  if (starts("\xEF\xBB\xBF"sv))
    text.remove_prefix(3);
  else if (starts("\xFF\xFE\x00\x00"sv) || starts("\x00\x00\xFE\xFF"sv))
    return ConvertToUtf8(text, "UTF-32", sourceName); // the mark tells the order
  else if (starts("\xFF\xFE"sv) || starts("\xFE\xFF"sv))
    return ConvertToUtf8(text, "UTF-16", sourceName);
  else if (starts("<\0?\0"sv))
    return ConvertToUtf8(text, "UTF-16LE", sourceName);
  else if (starts("\0<\0?"sv))
    return ConvertToUtf8(text, "UTF-16BE", sourceName);

  const std::string encoding = DeclaredEncoding(text);
  if (!encoding.empty() && !SameAscii(encoding, "UTF-8") && !SameAscii(encoding, "UTF8")) {
    if (SameAscii(encoding.substr(0, 6), "UTF-16") || SameAscii(encoding.substr(0, 6), "UTF-32") ||
        SameAscii(encoding.substr(0, 3), "UCS"))
      Refuse(sourceName, "it declares the encoding \"" + encoding + "\" but is not written in it");
    return ConvertToUtf8(text, encoding, sourceName);
  }
  if (const auto bad = FirstInvalidUtf8(text))
    Refuse(sourceName, "it holds bytes that are not UTF-8 text" + OnLine(text, *bad));
  return std::string(text);
}

// The general entities of the document type's internal subset: name and replacement
// text, or nothing for one that lives outside the file (never fetched).
using TEntities = std::map<std::string, std::optional<std::string>, std::less<>>;

bool IsXmlChar(unsigned long c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// A character reference's code ("#65", "#x41"); nothing when it is none or too large.
std::optional<unsigned long> CharacterReference(std::string_view name) {
  if (name.size() < 2 || name[0] != '#')
    return std::nullopt;
  const bool hex = name[1] == 'x';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty() || digits.size() > 8)
    return std::nullopt;
  unsigned long code = 0;
  const auto [ptr, ec] =
      std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
  if (ec != std::errc() || ptr != digits.data() + digits.size())
    return std::nullopt;
  return code;
}

// The limits of entity expansion: a small file must not grow without end.
constexpr int MaxEntityDepth = 8;
constexpr size_t MaxExpandedSize = 1 << 20;

// raw with its references replaced by what they stand for. An empty result and the
// reason in `error` for a reference that is not well-formed or not declared.
bool ExpandReferences(std::string_view raw, const TEntities &entities, int depth, std::string &out,
                      std::string &error) {
  size_t p = 0;
  while (p < raw.size()) {
    const size_t amp = raw.find('&', p);
    out.append(raw.substr(p, amp == std::string_view::npos ? std::string_view::npos : amp - p));
    if (amp == std::string_view::npos)
      break;
    const size_t semicolon = raw.find(';', amp + 1);
    const std::string_view name = semicolon == std::string_view::npos
                                      ? std::string_view()
                                      : raw.substr(amp + 1, semicolon - amp - 1);
    const bool plain =
        !name.empty() && name.find_first_of(" \t\r\n&<>\"'") == std::string_view::npos;
    if (!plain) {
      error = "a \"&\" begins no reference (write \"&amp;\" for it)";
      return false;
    }
    if (name[0] == '#') {
      const auto code = CharacterReference(name);
      if (!code || !IsXmlChar(*code)) {
        error = "the character reference \"&" + std::string(name) + ";\" names no character";
        return false;
      }
      AppendUtf8(out, *code);
    } else if (name == "amp") {
      out += '&';
    } else if (name == "lt") {
      out += '<';
    } else if (name == "gt") {
      out += '>';
    } else if (name == "quot") {
      out += '"';
    } else if (name == "apos") {
      out += '\'';
    } else {
      const auto entity = entities.find(name);
      if (entity == entities.end()) {
        error = "the entity \"&" + std::string(name) + ";\" is not declared";
        return false;
      }
      if (!entity->second) {
        error = "the entity \"&" + std::string(name) + ";\" refers to another file";
        return false;
      }
      if (depth >= MaxEntityDepth) {
        error = "the entity \"&" + std::string(name) + ";\" refers to itself or nests too deep";
        return false;
      }
      if (!ExpandReferences(*entity->second, entities, depth + 1, out, error))
        return false;
    }
    if (out.size() > MaxExpandedSize) {
      error = "its entities grow too large";
      return false;
    }
    p = semicolon + 1;
  }
  return true;
}

// The general entities declared in the document type's internal subset (the text of
// the DOCTYPE after its name). The first declaration of a name counts, as XML says;
// character references in a value are replaced where it is declared.
TEntities DeclaredEntities(std::string_view doctype, const std::string &sourceName) {
  TEntities entities;
  size_t p = 0;
  while ((p = doctype.find("<!ENTITY", p)) != std::string_view::npos) {
    p += 8;
    const auto skipBlanks = [&] {
      while (p < doctype.size() && IsXmlBlank(doctype[p]))
        ++p;
    };
    skipBlanks();
    const bool parameter = p < doctype.size() && doctype[p] == '%';
    if (parameter) {
      ++p;
      skipBlanks();
    }
    const size_t nameStart = p;
    while (p < doctype.size() && !IsXmlBlank(doctype[p]) && doctype[p] != '"' &&
           doctype[p] != '\'' && doctype[p] != '>')
      ++p;
    const std::string name(doctype.substr(nameStart, p - nameStart));
    skipBlanks();
    std::optional<std::string> value;
    if (p < doctype.size() && (doctype[p] == '"' || doctype[p] == '\'')) {
      const size_t end = doctype.find(doctype[p], p + 1);
      if (end == std::string_view::npos)
        Refuse(sourceName, "the entity \"" + name + "\" has no closing quote");
      const std::string_view literal = doctype.substr(p + 1, end - p - 1);
      // Character references now; entity references when the entity is used.
      std::string replaced;
      size_t q = 0;
      while (q < literal.size()) {
        const size_t amp = literal.find("&#", q);
        replaced.append(
            literal.substr(q, amp == std::string_view::npos ? std::string_view::npos : amp - q));
        if (amp == std::string_view::npos)
          break;
        const size_t semicolon = literal.find(';', amp);
        const auto code = semicolon == std::string_view::npos
                              ? std::nullopt
                              : CharacterReference(literal.substr(amp + 1, semicolon - amp - 1));
        if (!code || !IsXmlChar(*code))
          Refuse(sourceName,
                 "the entity \"" + name + "\" holds a reference that names no character");
        AppendUtf8(replaced, *code);
        q = semicolon + 1;
      }
      value = std::move(replaced);
      p = end + 1;
    }
    if (!parameter && !name.empty() && !entities.count(name))
      entities.emplace(name, std::move(value));
  }
  return entities;
}

// Checks what the lenient parser lets through and XML does not, and replaces the
// references of every attribute value: a declaration that is not at the very start,
// a second root or text beside the root, an attribute given twice, a reference that is
// not well-formed or not declared.
void CheckAndExpand(pugi::xml_document &document, std::string_view text, const char *buffer,
                    const std::string &sourceName) {
  TEntities entities;
  int roots = 0;
  int declarations = 0;
  for (pugi::xml_node node : document.children()) {
    switch (node.type()) {
    case pugi::node_element:
      ++roots;
      break;
    case pugi::node_declaration:
      if (++declarations > 1 || text.substr(0, 5) != "<?xml")
        Refuse(sourceName, "its XML declaration is not at the very start");
      break;
    case pugi::node_doctype:
      if (roots > 0)
        Refuse(sourceName, "its document type follows the root element");
      entities = DeclaredEntities(node.value(), sourceName);
      break;
    case pugi::node_pcdata:
    case pugi::node_cdata:
      Refuse(sourceName, std::string(roots > 0 ? "text follows" : "text comes before") +
                             " the root element" + OnLine(text, node.value() - buffer));
    default:
      break;
    }
  }
  if (roots == 0)
    Refuse(sourceName, "it has no root element");
  if (roots > 1)
    Refuse(sourceName, "it has more than one root element");

  std::string expanded, error;
  std::vector<pugi::xml_node> pending{document.document_element()};
  std::set<std::string_view> names;
  while (!pending.empty()) {
    pugi::xml_node node = pending.back();
    pending.pop_back();
    if (node.type() == pugi::node_pcdata) {
      expanded.clear();
      if (!ExpandReferences(node.value(), entities, 0, expanded, error))
        Refuse(sourceName, error + OnLine(text, node.value() - buffer));
      continue;
    }
    if (node.type() == pugi::node_declaration)
      Refuse(sourceName, "its XML declaration is not at the very start");
    if (node.type() != pugi::node_element)
      continue;
    names.clear();
    for (pugi::xml_attribute attribute : node.attributes()) {
      if (!names.insert(attribute.name()).second)
        Refuse(sourceName, "the attribute \"" + std::string(attribute.name()) +
                               "\" is given twice" + OnLine(text, attribute.name() - buffer));
      const std::string_view raw = attribute.value();
      if (raw.find('&') == std::string_view::npos)
        continue;
      expanded.clear();
      if (!ExpandReferences(raw, entities, 0, expanded, error))
        Refuse(sourceName, error + OnLine(text, raw.data() - buffer));
      attribute.set_value(expanded.c_str(), expanded.size());
    }
    for (pugi::xml_node child : node.children())
      pending.push_back(child);
  }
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
  const std::string utf8 = DocumentAsUtf8(text, sourceName);
  // Parsed in place from a copy, so the nodes point into a text whose offsets are those
  // of utf8 and their lines can be named.
  std::string buffer = utf8;
  pugi::xml_document document;
  // As a fragment, so text beside the root element is kept to be refused; without
  // whitespace or line-end conversion in attribute values, so a tab or a line break in
  // a cell text comes back as it was written; references are replaced by our own check.
  const pugi::xml_parse_result result = document.load_buffer_inplace(
      buffer.data(), buffer.size(),
      pugi::parse_fragment | pugi::parse_cdata | pugi::parse_declaration | pugi::parse_doctype,
      pugi::encoding_utf8);
  if (!result)
    throw EDocumentError("The file \"" + sourceName + "\" is not a valid door list: " +
                         result.description() + " (at byte " + IntToStr(result.offset) + ").");
  CheckAndExpand(document, utf8, buffer.data(), sourceName);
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
  // A count too large to read would read as none, and the list as empty.
  if (OutOfRangeInteger(cells.attribute("cellcount").value()))
    throw EDocumentError("Not a valid grid file");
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
