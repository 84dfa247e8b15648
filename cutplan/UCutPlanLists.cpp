/*
 * Turns a cut plan into table rows for the shop. Each part cut on a board or sheet gets a row, and
 * so does each offcut kept for the rack. A ripped board also gets a row for the width it leaves
 * unused after its last strip. Each list has a fixed title row whose material columns match the
 * cells the line builders append when given a materials table. Board rows take their numbers from
 * BoardNumbers, so the strips of one ripped board share a number. NumberPartLabels hands piece
 * numbers to labels in plan order, matched by the part's kind, size and material.
 */
#include "cutplan/UCutPlanLists.h"

#include "cutplan/UMaterialPlan.h"
#include "cutplan/UPlanDrawing.h"

#include <map>
#include <tuple>

const std::vector<std::string> &BoardListTitles(bool withMaterials) {
  // Static, so the returned reference stays valid for the whole run and callers may keep it.
  static const std::vector<std::string> titles{"Board",  "Stock Width", "Stock Length", "Position",
                                               "Length", "Part",        "Doors"};
  // Built once by copying the plain titles, so the first seven columns are identical in both
  // lists. The three extra titles line up with the three cells BoardListLines appends when it is
  // given materials.
  static const std::vector<std::string> materialTitles = [] {
    std::vector<std::string> all = titles;
    all.insert(all.end(), {"Material", "Thickness", "Strip"});
    return all;
  }();
  return withMaterials ? materialTitles : titles;
}

std::vector<std::vector<std::string>>
BoardListLines(const TCutPlan &plan, std::optional<Units> units, const TMaterials *materials) {
  std::vector<std::vector<std::string>> lines;
  // The strips of one ripped board are on one board bought: they share its number.
  const std::vector<TBoardNumber> numbers = BoardNumbers(plan);
  for (size_t b = 0; b < plan.Boards.size(); ++b) {
    const TBoardPlan &board = plan.Boards[b];
    for (const TBoardCut &cut : board.Cuts) {
      const TShopPart &part = plan.Parts[cut.Part];
      // Board numbers from BoardNumbers start at zero and are shown from 1, so board 0 prints as
      // "1".
      lines.push_back({std::to_string(numbers[b].Board + 1), ShopSizeText(board.Width, false, units),
                       ShopSizeText(board.Length, true, units),
                       ShopSizeText(cut.Position, true, units), ShopPartLengthText(part, units),
                       std::string(ShopPartKindText(part.Kind)), ShopPartDoorsText(part)});
      if (materials) {
        std::vector<std::string> &line = lines.back();
        // For a strip, column 1 is overwritten with the width of the board it was ripped from.
        // Without materials the strip's own width stays.
        if (board.RipBoard >= 0)
          line[1] = ShopSizeText(board.StockWidth, false, units);
        line.push_back(board.Material);
        line.push_back(MaterialThicknessText(*materials, board.Material, units, false));
        // The Strip cell is left empty for an unripped board, so every material line still has ten
        // cells.
        line.push_back(board.RipBoard >= 0 ? ShopSizeText(board.StripOffset, true, units)
                                           : std::string());
      }
    }
    // A board end kept for the rack ("Offcut L7"), at its place along the board.
    for (const TKeptOffcut &kept : plan.Kept) {
      // Kept mixes board and sheet offcuts. Index names a board only when Sheet is false.
      if (kept.Sheet || kept.Index != static_cast<int>(b))
        continue;
      // Like the strip rows, the offcut row shows the whole bought width. Position is the offcut's
      // start along the board (Place.Y), and Length is its own length.
      std::vector<std::string> line{std::to_string(numbers[b].Board + 1),
                                    ShopSizeText(board.RipBoard >= 0 ? board.StockWidth
                                                                     : board.Width,
                                                 false, units),
                                    ShopSizeText(board.Length, true, units),
                                    ShopSizeText(kept.Place.Y, true, units),
                                    ShopSizeText(kept.Place.Length, true, units),
                                    "Offcut " + kept.Name,
                                    ""};
      if (materials) {
        line.push_back(board.Material);
        line.push_back(MaterialThicknessText(*materials, board.Material, units, false));
        line.push_back("");
      }
      lines.push_back(std::move(line));
    }
    // After a ripped board's last strip, the width it leaves unused: an offcut the board's
    // length ("Offcut 2 1/4 x 96"), at its place across the board.
    const bool lastStrip = board.RipBoard >= 0 && (b + 1 == plan.Boards.size() ||
                                                   plan.Boards[b + 1].RipBoard != board.RipBoard);
    if (!lastStrip)
      continue;
    // RippedBoardOffcut wants the index of the first strip of the run. Walking back while RipBoard
    // matches finds the start of this contiguous run.
    size_t first = b;
    while (first > 0 && plan.Boards[first - 1].RipBoard == board.RipBoard)
      --first;
    // The material's kerf is needed to measure the width left after the strips. TStock() is the
    // fallback handed to StockOf.
    const TStock stock = plan.StockOf(board.Material, TStock());
    // No line is written when RippedBoardOffcut returns nothing.
    if (const auto offcut = RippedBoardOffcut(plan, static_cast<int>(first), stock.Kerf)) {
      // Position stays empty because this offcut runs the board's full length. Its place across
      // the board goes in the Strip cell instead.
      std::vector<std::string> line{std::to_string(numbers[b].Board + 1),
                                    ShopSizeText(board.StockWidth, false, units),
                                    ShopSizeText(board.Length, true, units),
                                    "",
                                    ShopSizeText(board.Length, true, units),
                                    "Offcut " + ShopSizeText(offcut->Width, false, units) + " x " +
                                        ShopSizeText(board.Length, true, units),
                                    ""};
      if (materials) {
        line.push_back(board.Material);
        line.push_back(MaterialThicknessText(*materials, board.Material, units));
        line.push_back(ShopSizeText(offcut->Offset, true, units));
      }
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

const std::vector<std::string> &SheetListTitles(bool withMaterials) {
  static const std::vector<std::string> titles{"Sheet", "Sheet Width", "Sheet Length", "X",    "Y",
                                               "Width", "Length",      "Part",         "Doors"};
  static const std::vector<std::string> materialTitles = [] {
    std::vector<std::string> all = titles;
    all.insert(all.end(), {"Material", "Thickness"});
    return all;
  }();
  return withMaterials ? materialTitles : titles;
}

std::vector<std::vector<std::string>>
SheetListLines(const TCutPlan &plan, std::optional<Units> units, const TMaterials *materials) {
  std::vector<std::vector<std::string>> lines;
  // Sheets are numbered by their own index from 1; there is no shared numbering as for ripped
  // boards.
  for (size_t s = 0; s < plan.Sheets.size(); ++s) {
    const TSheetPlan &sheet = plan.Sheets[s];
    for (const TSheetCut &cut : sheet.Cuts) {
      const TShopPart &part = plan.Parts[cut.Part];
      lines.push_back(
          {std::to_string(s + 1), ShopSizeText(sheet.Width, true, units),
           ShopSizeText(sheet.Length, true, units), ShopSizeText(cut.Place.X, true, units),
           ShopSizeText(cut.Place.Y, true, units), ShopSizeText(cut.Place.Width, true, units),
           ShopSizeText(cut.Place.Length, true, units), std::string(ShopPartKindText(part.Kind)),
           ShopPartDoorsText(part)});
      if (materials) {
        lines.back().push_back(sheet.Material);
        lines.back().push_back(MaterialThicknessText(*materials, sheet.Material, units, true));
      }
    }
    // The offcuts kept for the rack, under their names ("Offcut L4").
    for (const TKeptOffcut &kept : plan.Kept) {
      if (!kept.Sheet || kept.Index != static_cast<int>(s))
        continue;
      lines.push_back(
          {std::to_string(s + 1), ShopSizeText(sheet.Width, true, units),
           ShopSizeText(sheet.Length, true, units), ShopSizeText(kept.Place.X, true, units),
           ShopSizeText(kept.Place.Y, true, units), ShopSizeText(kept.Place.Width, true, units),
           ShopSizeText(kept.Place.Length, true, units), "Offcut " + kept.Name, ""});
      if (materials) {
        lines.back().push_back(sheet.Material);
        lines.back().push_back(MaterialThicknessText(*materials, sheet.Material, units, true));
      }
    }
  }
  return lines;
}

void NumberPartLabels(std::vector<TPartLabel> &labels, const TCutPlan &plan) {
  using TKey = std::tuple<int, double, double, std::string>;
  // Parts are grouped by kind, width, length and material. Two parts alike in all four share one
  // queue of piece numbers, with the sizes compared exactly.
  auto keyOf = [](TShopPartKind kind, double width, double length, const std::string &material) {
    return TKey{static_cast<int>(kind), width, length, material};
  };
  std::map<TKey, std::vector<std::string>> pieces;
  // Cuts whose part index lies outside Parts are skipped rather than indexed.
  auto add = [&](int part, std::string number) {
    if (part < 0 || part >= static_cast<int>(plan.Parts.size()))
      return;
    const TShopPart &p = plan.Parts[static_cast<size_t>(part)];
    pieces[keyOf(p.Kind, p.Width, p.Length, p.Material)].push_back(std::move(number));
  };
  // Board pieces are queued before sheet pieces, each in plan order. That order decides which
  // label receives which number.
  const std::vector<TBoardNumber> boards = BoardNumbers(plan);
  for (size_t b = 0; b < plan.Boards.size(); ++b)
    for (size_t i = 0; i < plan.Boards[b].Cuts.size(); ++i)
      add(plan.Boards[b].Cuts[i].Part,
          PieceNumber(false, boards[b].Board, boards[b].FirstPiece + static_cast<int>(i)));
  for (size_t s = 0; s < plan.Sheets.size(); ++s)
    for (size_t i = 0; i < plan.Sheets[s].Cuts.size(); ++i)
      add(plan.Sheets[s].Cuts[i].Part, PieceNumber(true, static_cast<int>(s), static_cast<int>(i)));
  // For each key, how many of its queued numbers the labels have taken so far.
  std::map<TKey, size_t> used;
  for (TPartLabel &label : labels) {
    const TKey key = keyOf(label.Kind, label.Width, label.Length, label.Material);
    const auto found = pieces.find(key);
    // operator[] creates a zero count the first time a key is seen, even for a key that has no
    // pieces.
    size_t &next = used[key];
    // When labels outnumber pieces, say three labels for a key with two pieces, the third label's
    // Piece is cleared.
    if (found != pieces.end() && next < found->second.size())
      label.Piece = found->second[next++];
    else
      label.Piece.clear();
  }
}
