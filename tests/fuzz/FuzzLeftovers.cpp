// The "Leftovers.txt" reader (the rack). Properties: the file and text readers agree; at
// most one message per line, each naming the file; every leftover usable (a name unique
// and not empty, sizes above 0, a count from 1, no control characters); the rack written
// back reads again without a message and to the same rack.

#include "tests/fuzz/FuzzSupport.h"

#include "shop/ULeftovers.h"
#include "shop/UMaterials.h"

#include <cmath>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const std::string path = FuzzFolder() + "Leftovers.txt";
  FuzzWriteFile(path, text);

  std::vector<std::string> messages, fileMessages;
  const TLeftoverRack rack = ParseLeftoversText(text, path, messages);
  FuzzCheck(LoadLeftoversFile(path, fileMessages) == rack && messages == fileMessages,
            "the file and text readers agree");
  size_t lines = 1;
  for (const char c : text)
    lines += c == '\n' || c == '\r';
  FuzzCheck(messages.size() <= lines + 1, "at most one message per line");
  for (const std::string &message : messages)
    FuzzCheck(message.find(path) != std::string::npos, "a message names the file", message);

  const std::string written = LeftoversText(rack);
  std::set<std::string> names;
  for (const TLeftover &l : rack.Leftovers) {
    FuzzCheck(!l.Name.empty() && names.insert(l.Name).second, "names are unique", written);
    FuzzCheck(std::isfinite(l.Width) && l.Width > 0 && std::isfinite(l.Length) && l.Length > 0,
              "sizes are above 0", written);
    FuzzCheck(l.Count >= 1 && l.Count <= MaxLeftoverCount, "counts are usable", written);
    for (const std::string *t : {&l.Name, &l.Material, &l.From, &l.Date})
      for (const char c : *t)
        FuzzCheck(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "no control characters",
                  written);
  }
  FuzzCheck(rack.Leftovers.size() <= MaxLeftovers && rack.Cuts.size() <= MaxLeftovers, "the rack is bounded", written);

  for (const TCutMark &cut : rack.Cuts)
    for (const std::string *t : {&cut.From, &cut.Date})
      for (const char c : *t)
        FuzzCheck(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "no control characters",
                  written);

  // Sizes written with an exponent are no measurement texts.
  for (const TLeftover &l : rack.Leftovers)
    for (const double size : {l.Width, l.Length})
      if (StockSizeText(size).find_first_of("eE") != std::string::npos)
        return 0;
  std::vector<std::string> againMessages;
  const TLeftoverRack again = ParseLeftoversText(written, path, againMessages);
  FuzzCheck(againMessages.empty(), "the rack's own text reads without a message", written);
  FuzzCheck(LeftoversText(again) == written, "the rack's own text reads back the same", written);
  return 0;
}
