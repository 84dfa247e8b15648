// The two line-list readers of the small text files ("name|=|value" and "Name=Value").
// Properties: both file loaders and the line splitter give the same lines; a list
// saved and loaded again has the same lines; names and values split a line exactly.

#include "tests/fuzz/FuzzSupport.h"

#include "platform/UFiles.h"
#include "store/UNameValueList.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const std::string path = FuzzFolder() + "list.txt";
  FuzzWriteFile(path, text);

  std::vector<std::string> split;
  ForEachTextLine(text, [&](std::string_view line) {
    split.emplace_back(line);
    return true;
  });
  FuzzCheck(ReadLines(path) == split, "ReadLines splits as ForEachTextLine");

  TNameValueList pairs;
  FuzzCheck(pairs.LoadFromFile(path), "an existing name/value file loads");
  FuzzCheck(pairs.Lines() == split, "the name/value list splits as ForEachTextLine");
  TEqualsSignList equals;
  equals.LoadFromFile(path);
  FuzzCheck(equals.Lines() == split, "the Name=Value list splits as ForEachTextLine");

  for (int i = 0; i < pairs.Count(); ++i) {
    const std::string &line = pairs.Lines()[static_cast<size_t>(i)];
    const std::string name = pairs.NameAt(i), value = pairs.ValueAt(i);
    if (line.find("|=|") == std::string::npos)
      FuzzCheck(name.empty() && value.empty(), "a line without separator has no name or value");
    else
      FuzzCheck(name + "|=|" + value == line, "name, separator and value make the line", line);
    if (line.find("|=|") != std::string::npos)
      FuzzCheck(pairs.ValueOf(name) == pairs.ValueAt(static_cast<int>(
                    std::find_if(pairs.Lines().begin(), pairs.Lines().end(),
                                 [&](const std::string &l) {
                                   return l.rfind(name + "|=|", 0) == 0;
                                 }) -
                    pairs.Lines().begin())),
                "ValueOf gives the first line of the name");
  }

  // Saved and loaded again: the same lines. A first line that begins with byte-order
  // marks loses them on the way (no file begins with one, and the readers drop them):
  // the lines then compare without them.
  auto sameLines = [](std::vector<std::string> back, std::vector<std::string> lines) {
    if (back == lines)
      return true;
    if (lines.empty() || lines.front().rfind("\xEF\xBB\xBF", 0) != 0)
      return false;
    while (lines.front().rfind("\xEF\xBB\xBF", 0) == 0)
      lines.front().erase(0, 3);
    return back == lines;
  };
  const std::string saved = FuzzFolder() + "saved.txt";
  pairs.SaveToFile(saved);
  TNameValueList pairsBack;
  pairsBack.LoadFromFile(saved);
  FuzzCheck(sameLines(pairsBack.Lines(), pairs.Lines()),
            "a saved name/value list loads the same lines");
  equals.SaveToFile(saved);
  TEqualsSignList equalsBack;
  equalsBack.LoadFromFile(saved);
  FuzzCheck(sameLines(equalsBack.Lines(), equals.Lines()),
            "a saved Name=Value list loads the same lines");

  // A value set is the value read, and the other lines stay.
  if (!equals.Lines().empty()) {
    const std::string &first = equals.Lines().front();
    const size_t eq = first.find('=');
    if (eq != std::string::npos && eq > 0) {
      const std::string name = first.substr(0, eq);
      TEqualsSignList changed = equals;
      changed.SetValue(name, "x");
      FuzzCheck(changed.Value(name) == "x", "SetValue sets what Value reads");
      FuzzCheck(changed.Count() == equals.Count(), "SetValue of a named line adds no line");
    }
  }
  return 0;
}
