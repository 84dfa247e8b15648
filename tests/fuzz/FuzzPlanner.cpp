// The cutting planners, fed a stock file and a part list. The input is the stock text, a
// NUL, then the part list as "corvanta-cli --parts" reads it. A stock text that begins
// with "raw" is instead numbers read as they are, past the stock file's limits (kerf,
// end trim, sheet width, sheet length, edge trim, then 0 or 1 for no grain or grain along,
// 2 or 3 for the same cut in strips, then the board lengths),
// so the planners' own guards are fuzzed too. Properties: no crash, hang or undefined
// behaviour; every plan passes the validator, which also counts every part placed or
// left out; a refusal leaves every part of its kind out; the messages are bounded; when
// every panel is placed, the take-off's fewest sheets is no more than the plan's.
// A part list followed by a NUL and "rack" and a line is planned with that rack
// ("Leftovers.txt") too: the plan passes the validator with the rack, and buys no more
// sheets and no more board length than the plan without it.

#include "tests/fuzz/FuzzSupport.h"

#include "cutplan/UCutPlan.h"
#include "cutplan/UMaterialPlan.h"
#include "shop/ULeftovers.h"
#include "platform/UErrors.h"
#include "platform/UNumbers.h"
#include "shop/UShopPartsCsv.h"
#include "shop/UStock.h"
#include "shop/UTakeOff.h"

#include <optional>
#include <sstream>

namespace {

TStock RawStock(const std::string &text) {
  std::istringstream in(text.substr(3));
  std::vector<double> values;
  std::string word;
  while (in >> word && values.size() < 6 + MaxBoardLengths * 2)
    if (const auto value = TryParseDouble(word))
      values.push_back(*value);
  TStock stock;
  double *const fields[] = {&stock.Kerf, &stock.BoardEndTrim, &stock.SheetWidth,
                            &stock.SheetLength, &stock.SheetEdgeTrim};
  for (size_t i = 0; i < 5 && i < values.size(); ++i)
    *fields[i] = values[i];
  if (values.size() > 5) {
    stock.SheetGrainAlongLength = values[5] != 0 && values[5] != 2;
    if (values[5] == 2 || values[5] == 3)
      stock.SheetCuts = TSheetCuts::Strips;
  }
  if (values.size() > 6)
    stock.BoardLengths.assign(values.begin() + 6, values.end());
  return stock;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  const size_t nul = bytes.find('\0');
  if (nul == std::string::npos)
    return 0;
  const std::string stockText = bytes.substr(0, nul);
  std::vector<std::string> messages;
  const TStock stock = stockText.rfind("raw", 0) == 0
                           ? RawStock(stockText)
                           : ParseStockText(stockText, "Stock.txt", messages);
  std::string partsText = bytes.substr(nul + 1);
  std::optional<std::string> rackText;
  if (const size_t rack = partsText.find(std::string("\0rack\n", 6)); rack != std::string::npos) {
    rackText = partsText.substr(rack + 6);
    partsText.resize(rack);
  }
  std::vector<TShopPart> parts;
  try {
    parts = ParseShopPartsCsv(partsText, "parts.csv");
  } catch (const EDocumentError &) {
    return 0;
  }

  if (rackText) {
    std::vector<std::string> rackMessages;
    const std::vector<TLeftover> rack =
        ParseLeftoversText(*rackText, "Leftovers.txt", rackMessages).Leftovers;
    const TCutPlan alone = MakeMaterialCutPlan(parts, stock, {});
    const TCutPlan withRack = MakeMaterialCutPlan(parts, stock, {}, {}, rack);
    const std::vector<std::string> rackFaults = ValidateMaterialCutPlan(withRack, stock, {}, rack);
    FuzzCheck(rackFaults.empty(), "a plan with the rack passes the validator",
              rackFaults.empty() ? "" : rackFaults[0]);
    auto bought = [](const TCutPlan &p, bool sheets) {
      double amount = 0;
      for (const TStockNeed &need : p.Needs)
        if (need.Sheet == sheets)
          amount += (sheets ? 1 : need.Length) * need.Count;
      return amount;
    };
    FuzzCheck(bought(withRack, true) <= bought(alone, true), "the rack buys no more sheets");
    FuzzCheck(bought(withRack, false) <= bought(alone, false) + 1e-6,
              "the rack buys no more board length");
    return 0;
  }

  const TCutPlan plan = MakeCutPlan(parts, stock);
  const std::vector<std::string> faults = ValidateCutPlan(plan, stock);
  FuzzCheck(faults.empty(), "the plan passes the validator", faults.empty() ? "" : faults[0]);
  FuzzCheck(plan.Refusals.size() <= 2, "at most a refusal for boards and one for sheets");
  for (const TUnplacedPart &unplaced : plan.Unplaced)
    if (unplaced.Why == TUnplacedWhy::Refused) {
      const bool frame = IsFramePart(plan.Parts[unplaced.Part].Kind);
      for (const TBoardPlan &board : plan.Boards)
        FuzzCheck(!frame || board.Cuts.empty(), "a refused kind has no boards");
      FuzzCheck(frame || plan.Sheets.empty(), "a refused kind has no sheets");
    }
  FuzzCheck(UnplacedPartMessages(plan, std::nullopt).size() <= MaxPlanMessageLines,
            "the messages are bounded");

  bool everyPanelPlaced = true;
  for (const TUnplacedPart &unplaced : plan.Unplaced)
    everyPanelPlaced = everyPanelPlaced && IsFramePart(plan.Parts[unplaced.Part].Kind);
  if (everyPanelPlaced) {
    const TTakeOff takeOff = MakeTakeOff(parts, stock, 0);
    FuzzCheck(takeOff.Sheets && *takeOff.Sheets <= static_cast<long long>(plan.Sheets.size()),
              "the bound never passes a plan");
  }
  return 0;
}
