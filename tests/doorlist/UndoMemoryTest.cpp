// What a long editing session costs in memory: every allocation of this program is
// counted, so the figures are what the history really holds, not an estimate.
#include "doorlist/UDoorListGrid.h"
#include "doorlist/ULineOperations.h"
#include "doorlist/UUndoHistory.h"
#include "tests/support/FakeDialogs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <malloc.h>
#include <new>
#include <string>

namespace {
std::atomic<long long> LiveBytes{0};
}

void *operator new(std::size_t size) {
  void *p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr)
    throw std::bad_alloc();
  LiveBytes += static_cast<long long>(malloc_usable_size(p));
  return p;
}
void operator delete(void *p) noexcept {
  if (p != nullptr)
    LiveBytes -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}
void operator delete(void *p, std::size_t) noexcept { operator delete(p); }

namespace {

constexpr long long FiftyMegabytes = 50LL * 1024 * 1024;

// A full list: 200 lines, every cell a text of its own, so no line shares anything
// with another and a moved line changes every row it passes.
void FillList(TStringGrid &grid) {
  for (int r = 1; r <= DoorListLength; ++r)
    grid.SetRowTexts(r, 1,
                     {std::to_string(10 + r) + " 3/16", std::to_string(20 + r) + " 5/8",
                      "Style number " + std::to_string(r), "Finish number " + std::to_string(r),
                      r % 2 ? "Glass" : " ", std::to_string(r % 10 + 1),
                      std::to_string(r % 7 + 1)});
}

long long HistoryBytes(const std::function<void(TStringGrid &, TUndoHistory &)> &session,
                       size_t *steps) {
  TStringGrid grid;
  BuildDoorGrid(grid);
  FillList(grid);
  const long long before = LiveBytes;
  long long used = 0;
  {
    TUndoHistory history(grid, DoorListFirstLineCol);
    session(grid, history);
    *steps = history.StepCount();
    used = LiveBytes - before;
  }
  return used;
}

TEST(UndoMemoryTest, AThousandStepsOnAFullListStayFarBelowFiftyMegabytes) {
  SetCheckValues("Glass", " ");
  struct TSession {
    const char *Name;
    std::function<void(TStringGrid &, TUndoHistory &)> Run;
  };
  const TSession sessions[] = {
      // The worst a line operation does: the first line moved to the end, so all 200
      // rows change in every step.
      {"1000 x Move to: line 1 to line 200",
       [](TStringGrid &grid, TUndoHistory &history) {
         TFakeDialogs dialogs;
         for (int i = 0; i < 1000; ++i)
           dialogs.AnswerInput("200");
         for (int i = 0; i < 1000; ++i) {
           grid.SetRow(1);
           TUndoStep step(history);
           MoveLineTo(grid, dialogs);
         }
       }},
      // Typing: every step a new text never seen before.
      {"1000 x a typed cell with a new text",
       [](TStringGrid &grid, TUndoHistory &) {
         for (int i = 0; i < 1000; ++i)
           grid.SetCell(1 + i % 7, 1 + i % DoorListLength,
                        "typed text number " + std::to_string(i));
       }},
      // Half and half, with undo and redo in between.
      {"500 x Insert on line 1 + 500 typed, undoing and redoing",
       [](TStringGrid &grid, TUndoHistory &history) {
         TFakeDialogs dialogs;
         for (int i = 0; i < 500; ++i)
           dialogs.AnswerConfirm(true);
         for (int i = 0; i < 500; ++i) {
           grid.SetRow(1);
           {
             TUndoStep step(history);
             InsertLine(grid, dialogs);
           }
           grid.SetCell(1, 1, std::to_string(i) + " 1/2");
           if (i % 50 == 0) {
             history.Undo();
             history.Redo();
           }
         }
       }},
  };
  for (const auto &session : sessions) {
    size_t steps = 0;
    const long long bytes = HistoryBytes(session.Run, &steps);
    std::cout << "[ figures  ] " << session.Name << ": " << steps << " steps, " << bytes
              << " bytes (" << bytes / 1024 << " KiB)\n";
    EXPECT_EQ(steps, 1000u) << session.Name;
    EXPECT_LT(bytes, FiftyMegabytes / 10) << session.Name;
  }
}

} // namespace
