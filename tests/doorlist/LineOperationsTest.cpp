/*
 * Table-driven tests of the door-list line operations: move, copy, insert, delete, clear, move to,
 * copy to and multiple copy. Each case puts tagged lines into a 200-line grid and sets the current
 * row. It queues answers in TFakeDialogs and runs the operation. It then compares the tagged
 * lines, the current row and the dialog texts, and requires every queued answer to be used. The
 * line numbers in column 0 must never move.
 */
#include "doorlist/UDoorListGrid.h"
#include "doorlist/ULineOperations.h"
#include "tests/support/FakeDialogs.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The lines in use, by line number, each named by a tag. A tagged line fills all seven
// columns from its tag, so a line that is torn apart or half copied shows up. The tag
// "G" is a line whose only content is a ticked "Glass" box.
using TLines = std::map<int, std::string>;

std::vector<std::string> LineOf(const std::string &tag) {
  if (tag == "G")
    return {"", "", "", "", "Glass", "", ""};
  // Every field carries the tag, so a line built from the columns of two different lines reads
  // back as "<torn line>".
  return {tag + "w", tag + "h", tag + " Shaker", tag + " Oak", "Glass", "1", "2"};
}

void SetLines(TStringGrid &grid, const TLines &lines) {
  for (const auto &[row, tag] : lines)
    grid.SetRowTexts(row, 1, LineOf(tag));
}

TLines ReadLines(const TStringGrid &grid) {
  // An empty line holds " " in the Glass column, the unticked text.
  const std::vector<std::string> empty = {"", "", "", "", " ", "", ""};
  TLines lines;
  for (int r = 1; r < grid.RowCount(); ++r) {
    const auto texts = grid.RowTexts(r, 1, 7);
    if (texts == empty)
      continue;
    // The tag comes from the width text with its trailing "w" dropped, and a line with no width is
    // taken as "G"; either way the whole line must equal LineOf(tag).
    std::string tag = texts[0].empty() ? "G" : texts[0].substr(0, texts[0].size() - 1);
    lines[r] = texts == LineOf(tag) ? tag : "<torn line>";
  }
  return lines;
}

// Overwrites rows from..to with one tag; for example, Range({}, 1, 200, "a") is a list full of
// "a".
TLines Range(TLines lines, int from, int to, const std::string &tag) {
  for (int r = from; r <= to; ++r)
    lines[r] = tag;
  return lines;
}

// Lines from..to tagged with their own numbers, placed shift lines further down.
TLines Shifted(int from, int to, int shift) {
  TLines lines;
  for (int r = from; r <= to; ++r)
    lines[r + shift] = std::to_string(r);
  return lines;
}

TLines Numbered(int from, int to) { return Shifted(from, to, 0); }

// map::insert keeps keys that already exist, so on a clash the entries of lines win over those of
// more.
TLines With(TLines lines, const TLines &more) {
  lines.insert(more.begin(), more.end());
  return lines;
}

std::vector<std::string> CallTexts(const TFakeDialogs &dialogs) {
  std::vector<std::string> texts;
  for (const auto &call : dialogs.Calls())
    texts.push_back(call.Kind + "|" + call.Caption + "|" + call.Text);
  return texts;
}

using TOperation = void (*)(TStringGrid &, TDialogs &);

struct TOperationCase {
  const char *Name;
  TOperation Operation;
  int Row;
  TLines Before;
  std::vector<std::optional<std::string>> Inputs;
  std::vector<bool> Answers;
  TLines After;
  int RowAfter;
  std::vector<std::string> Calls;
};

// Lets gtest name a failing case by its Name rather than printing its bytes.
void PrintTo(const TOperationCase &c, std::ostream *out) { *out << c.Name; }

// Each expected dialog reads "kind|caption|text", as CallTexts builds it, so an empty caption
// leaves two bars side by side.
const std::string PushOff = "confirm|Warning!|Line #200 will be pushed off the list. Continue?";
const std::string NotANumber = "message||Input value was not a number.";
const std::string OutOfRange = "message||Line number was out of range.";
const std::string NoRoom = "message||There is not enough room in the list.\r\n"
                           "Lines will be lost near the end of the list.";
std::string MoveTo(int r) {
  return "input|Move Line To.|Enter the line number to move line #" + std::to_string(r) + " to:";
}
std::string CopyTo(int r) {
  return "input|Copy Line To.|Enter the line number to copy line #" + std::to_string(r) + " to:";
}
const std::string Copies = "input|Multiple Copy.|Enter the number of copies:";

const TLines ABC = {{1, "a"}, {2, "b"}, {3, "c"}};
const TLines ABCZ = {{1, "a"}, {2, "b"}, {3, "c"}, {200, "z"}};
const TLines ABGlass = {{1, "a"}, {2, "b"}, {200, "G"}};

const TOperationCase OperationCases[] = {
    // The ends of the list.
    {"MoveUpFirstLine", MoveLineUp, 1, ABC, {}, {}, ABC, 1, {}},
    {"MoveUp", MoveLineUp, 3, ABC, {}, {}, {{1, "a"}, {2, "c"}, {3, "b"}}, 2, {}},
    {"MoveDownLastLine", MoveLineDown, 200, ABCZ, {}, {}, ABCZ, 200, {}},
    {"MoveDown", MoveLineDown, 1, ABC, {}, {}, {{1, "b"}, {2, "a"}, {3, "c"}}, 2, {}},
    {"CopyLastLine", CopyLine, 200, ABCZ, {}, {}, ABCZ, 200, {}},
    {"Copy", CopyLine, 2, ABC, {}, {}, {{1, "a"}, {2, "b"}, {3, "b"}, {4, "c"}}, 2, {}},
    {"DeleteLastLine", DeleteLine, 200, ABCZ, {}, {}, ABC, 200, {}},
    {"Delete", DeleteLine, 2, ABCZ, {}, {}, {{1, "a"}, {2, "c"}, {199, "z"}}, 2, {}},
    {"Clear", ClearLine, 2, ABCZ, {}, {}, {{1, "a"}, {3, "c"}, {200, "z"}}, 2, {}},
    // Pushing the last line off.
    {"InsertLastLineYes", InsertLine, 200, ABCZ, {}, {true}, ABC, 200, {PushOff}},
    {"InsertLastLineNo", InsertLine, 200, ABCZ, {}, {false}, ABCZ, 200, {PushOff}},
    {"InsertPushesLastLineOff",
     InsertLine,
     2,
     ABCZ,
     {},
     {true},
     {{1, "a"}, {3, "b"}, {4, "c"}},
     2,
     {PushOff}},
    {"InsertWithEmptyLastLine", InsertLine, 1, ABC, {}, {}, {{2, "a"}, {3, "b"}, {4, "c"}}, 1, {}},
    {"InsertTickedGlassLastLineNo", InsertLine, 1, ABGlass, {}, {false}, ABGlass, 1, {PushOff}},
    {"CopyTickedGlassLastLineNo", CopyLine, 1, ABGlass, {}, {false}, ABGlass, 1, {PushOff}},
    {"CopyToTickedGlassLastLineNo",
     CopyLineTo,
     1,
     ABGlass,
     {"5"},
     {false},
     ABGlass,
     1,
     {CopyTo(1), PushOff}},
    // Move to.
    {"MoveToFirstLine",
     MoveLineTo,
     5,
     Numbered(1, 6),
     {"1"},
     {},
     {{1, "5"}, {2, "1"}, {3, "2"}, {4, "3"}, {5, "4"}, {6, "6"}},
     1,
     {MoveTo(5)}},
    {"MoveToLastLine",
     MoveLineTo,
     2,
     ABCZ,
     {"200"},
     {},
     {{1, "a"}, {2, "c"}, {199, "z"}, {200, "b"}},
     200,
     {MoveTo(2)}},
    {"MoveToItself", MoveLineTo, 2, ABCZ, {"2"}, {}, ABCZ, 2, {MoveTo(2)}},
    {"MoveToNotANumber", MoveLineTo, 2, ABC, {"abc"}, {}, ABC, 2, {MoveTo(2), NotANumber}},
    {"MoveToZero", MoveLineTo, 2, ABC, {"0"}, {}, ABC, 2, {MoveTo(2), OutOfRange}},
    {"MoveTo201", MoveLineTo, 2, ABC, {"201"}, {}, ABC, 2, {MoveTo(2), OutOfRange}},
    {"MoveToCancelled", MoveLineTo, 2, ABC, {std::nullopt}, {}, ABC, 2, {MoveTo(2)}},
    // Copy to.
    {"CopyToItself",
     CopyLineTo,
     2,
     ABC,
     {"2"},
     {},
     {{1, "a"}, {2, "b"}, {3, "b"}, {4, "c"}},
     2,
     {CopyTo(2)}},
    {"CopyToAbove",
     CopyLineTo,
     3,
     ABC,
     {"1"},
     {},
     {{1, "c"}, {2, "a"}, {3, "b"}, {4, "c"}},
     3,
     {CopyTo(3)}},
    {"CopyToLastLineYes",
     CopyLineTo,
     1,
     ABCZ,
     {"200"},
     {true},
     {{1, "a"}, {2, "b"}, {3, "c"}, {200, "a"}},
     1,
     {CopyTo(1), PushOff}},
    {"CopyToOutOfRange", CopyLineTo, 1, ABCZ, {"201"}, {}, ABCZ, 1, {CopyTo(1), OutOfRange}},
    {"CopyToNotANumber", CopyLineTo, 1, ABC, {"2.5"}, {}, ABC, 1, {CopyTo(1), NotANumber}},
    // Several copies: only empty lines may be pushed off, and nothing is asked.
    {"Copies199", MultipleCopy, 1, {{1, "a"}}, {"199"}, {}, Range({}, 1, 200, "a"), 1, {Copies}},
    {"Copies200", MultipleCopy, 1, {{1, "a"}}, {"200"}, {}, {{1, "a"}}, 1, {Copies, NoRoom}},
    {"CopiesOnEmptyList", MultipleCopy, 1, {}, {"199"}, {}, {}, 1, {Copies}},
    {"CopiesFillTheRoom",
     MultipleCopy,
     5,
     Numbered(1, 10),
     {"190"},
     {},
     With(Range(Numbered(1, 4), 5, 195, "5"), Shifted(6, 10, 190)),
     5,
     {Copies}},
    {"CopiesOneTooMany",
     MultipleCopy,
     5,
     Numbered(1, 10),
     {"191"},
     {},
     Numbered(1, 10),
     5,
     {Copies, NoRoom}},
    {"CopiesZero", MultipleCopy, 1, ABC, {"0"}, {}, ABC, 1, {Copies}},
    {"CopiesNegative", MultipleCopy, 1, ABC, {"-3"}, {}, ABC, 1, {Copies}},
    {"CopiesNotANumber", MultipleCopy, 1, ABC, {"many"}, {}, ABC, 1, {Copies, NotANumber}},
};

// Each case of OperationCases runs as its own test, named by its Name through the lambda below.
class LineOperationTest : public ::testing::TestWithParam<TOperationCase> {};

} // namespace

TEST_P(LineOperationTest, ChangesTheListAsExpected) {
  const TOperationCase &c = GetParam();
  TStringGrid grid;
  BuildDoorGrid(grid);
  // Sets "Glass" and " " as the ticked and unticked texts, matching what LineOf and ReadLines use.
  SetCheckValues("Glass", " ");
  SetLines(grid, c.Before);
  grid.SetRow(c.Row);
  TFakeDialogs dialogs;
  // Answers are used in order, and one the operation never asks for makes AllAnswersUsed fail.
  for (const auto &input : c.Inputs)
    dialogs.AnswerInput(input);
  for (const bool answer : c.Answers)
    dialogs.AnswerConfirm(answer);

  c.Operation(grid, dialogs);

  EXPECT_EQ(ReadLines(grid), c.After);
  EXPECT_EQ(grid.Row(), c.RowAfter);
  EXPECT_EQ(CallTexts(dialogs), c.Calls);
  EXPECT_TRUE(dialogs.AllAnswersUsed());
  // Column 0 is checked on every row, the "#" header included.
  for (int r = 0; r <= 200; ++r)
    ASSERT_EQ(grid.Cell(0, r), r == 0 ? "#" : std::to_string(r)) << "line numbers never move";
}

INSTANTIATE_TEST_SUITE_P(DoorList, LineOperationTest, ::testing::ValuesIn(OperationCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(LineOperationsTest, FreeLinesAtEndCountsTheFirstLineAsInUse) {
  TStringGrid grid;
  BuildDoorGrid(grid);
  SetCheckValues("Glass", " ");
  EXPECT_EQ(FreeLinesAtEnd(grid), 199);
  SetLines(grid, {{1, "a"}});
  EXPECT_EQ(FreeLinesAtEnd(grid), 199);
  SetLines(grid, {{10, "b"}});
  EXPECT_EQ(FreeLinesAtEnd(grid), 190);
  SetLines(grid, {{200, "G"}});
  EXPECT_EQ(FreeLinesAtEnd(grid), 0);
}

TEST(LineOperationsTest, MoveUpFromARangeSelectionStaysOnTheLines) {
  TStringGrid grid;
  BuildDoorGrid(grid);
  SetLines(grid, ABC);
  grid.SetRow(3);
  grid.SetSelection({1, 1, 7, 3});
  TFakeDialogs dialogs;
  MoveLineUp(grid, dialogs);
  EXPECT_EQ(ReadLines(grid), (TLines{{1, "a"}, {2, "c"}, {3, "b"}}));
  EXPECT_EQ(grid.Row(), 1);
}
