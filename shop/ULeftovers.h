#pragma once

#include <string>
#include <vector>

// The rack: the offcuts a shop keeps to cut from on a later job, the file "Leftovers.txt"
// in the data folder. One leftover a line, its fields separated by tabs, so that any name
// a material may have fits:
//
//   ; Corvanta leftovers: name, kind, material, size, count, from, date
//   L4<TAB>Sheet<TAB>3/4 MDF<TAB>23 1/2 x 47 3/4<TAB>1<TAB>Smith Kitchen<TAB>2026-12-17
//   L5<TAB>Board<TAB><TAB>2 1/4 x 30<TAB>2<TAB>Smith Kitchen<TAB>2026-12-17
//
// An empty material is the default stock of "Stock.txt". Blank lines and lines starting
// with ";" are skipped. A board's size is its width and its length. A job cut from the rack
// leaves a line of its own, so that cutting it again can be questioned:
//
//   Cut<TAB>Smith Kitchen<TAB>2026-12-17

enum class TLeftoverKind { Board, Sheet };

struct TLeftover {
  std::string Name; // "L4": unique on the rack
  TLeftoverKind Kind = TLeftoverKind::Sheet;
  std::string Material; // empty: the default stock
  double Width = 0;
  double Length = 0;
  int Count = 1;
  std::string From; // the document it was left from; empty when put on the rack by hand
  std::string Date; // "2026-12-17"; empty when not known
  bool operator==(const TLeftover &) const = default;
};

// A job that was cut: the rack took its leftovers and its offcuts.
struct TCutMark {
  std::string From; // the document
  std::string Date;
  bool operator==(const TCutMark &) const = default;
};

struct TLeftoverRack {
  std::vector<TLeftover> Leftovers;
  std::vector<TCutMark> Cuts; // oldest first
  bool operator==(const TLeftoverRack &) const = default;
  const TLeftover *Find(const std::string &name) const;
  // The last time the document was cut; none when it never was.
  const TCutMark *CutOf(const std::string &from) const;
};

// The reader's limits: a rack is planned from, so it is bounded like the materials.
constexpr size_t MaxLeftovers = 2000;
constexpr int MaxLeftoverCount = 10000;
constexpr size_t MaxLeftoverTextLength = 100;
constexpr size_t MaxLeftoverMessages = 100;

// dataFolder (with or without its "/") + "Leftovers.txt".
std::string LeftoversFileName(const std::string &dataFolder);

// Reads the rack leniently: every line that cannot be used adds one message naming the
// file, the line's number and what is wrong, and is skipped; the others are kept. A
// missing file is an empty rack without a message. Throws EFileError only when the file is
// there but cannot be read.
TLeftoverRack LoadLeftoversFile(const std::string &fileName, std::vector<std::string> &messages);
TLeftoverRack ParseLeftoversText(const std::string &text, const std::string &fileName,
                                 std::vector<std::string> &messages);
// The file's text: a note line, then one line per leftover, CR LF after each; it reads back
// to the same rack without a message.
std::string LeftoversText(const TLeftoverRack &rack);
// Writes the file atomically: on failure, or killed while writing, the old file stays.
// Throws EFileError.
void SaveLeftoversFile(const std::string &fileName, const TLeftoverRack &rack);

// A name not yet on the rack: "L" and the next number after the highest "L<n>" there.
std::string NextLeftoverName(const std::vector<TLeftover> &rack);
// The number of that name: 1 + the highest "L<n>" on the rack.
long long NextLeftoverNumber(const std::vector<TLeftover> &rack);
