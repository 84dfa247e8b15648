#include "cutplan/UPlanDrawing.h"

#include "platform/UText.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <cmath>
#include <iterator>
#include <map>

namespace {

// Sizes below this are rounding residue, not stock.
constexpr double Tiny = 1e-6;

int Round(double value) { return static_cast<int>(std::lround(value)); }

std::string Size(double value, std::optional<Units> units) {
  return ShopSizeText(value, true, units);
}

bool Same(double a, double b) { return std::abs(a - b) <= Tiny; }

bool SameRect(const TSheetRect &a, const TSheetRect &b) {
  return Same(a.X, b.X) && Same(a.Y, b.Y) && Same(a.Width, b.Width) && Same(a.Length, b.Length);
}

// "Board 3: ", or for several alike "Boards 4 to 11: ".
std::string Numbers(const std::string &noun, int index, int count) {
  if (count <= 1)
    return noun + " " + std::to_string(index + 1) + ": ";
  return noun + "s " + std::to_string(index + 1) + " to " + std::to_string(index + count) + ": ";
}

std::string Alike(int count) { return count > 1 ? ", " + std::to_string(count) + " alike" : ""; }

std::string PercentText(double percent) {
  // Always "." whatever the locale: the window runs under the user's.
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, percent, std::chars_format::fixed, 1);
  return std::string(buffer, result.ptr) + " %";
}

const TShopPart *PartOf(const TCutPlan &plan, int index) {
  if (index < 0 || index >= static_cast<int>(plan.Parts.size()))
    return nullptr;
  return &plan.Parts[static_cast<size_t>(index)];
}

// "#1, 3, 12", or its first doors and how many more when the list is long.
std::string DoorsText(const TShopPart &part, size_t shown) {
  if (part.Doors.empty())
    return "";
  if (part.Doors.size() <= shown)
    return "#" + ShopPartDoorsText(part);
  TShopPart first = part;
  first.Doors.resize(shown);
  return "#" + ShopPartDoorsText(first) + " +" + std::to_string(part.Doors.size() - shown);
}

// A part's label, the most telling first: kind, size and doors on one line, then on more
// lines, then with fewer doors, then without doors, the size alone, the length alone. On
// a board, whose width is the part's, the kind and length say enough when the size does
// not fit.
std::vector<std::vector<std::string>> PartLabels(const TShopPart &part, bool onBoard,
                                                 std::optional<Units> units) {
  const std::string kind(ShopPartKindText(part.Kind));
  const std::string width = ShopPartWidthText(part, units) + " x";
  const std::string length = ShopPartLengthText(part, units);
  const std::string size = width + " " + length;
  // A long list of doors would leave the label too small to read: the first doors and
  // how many more.
  const std::string doors = DoorsText(part, 6);
  const std::string fewDoors = DoorsText(part, 3);
  std::vector<std::vector<std::string>> labels;
  for (const std::string &d : {doors, fewDoors}) {
    if (d.empty())
      continue;
    labels.push_back({kind + " " + size + " " + d});
    labels.push_back({kind + " " + size, d});
    if (onBoard) {
      labels.push_back({kind + " " + length + " " + d});
    } else {
      labels.push_back({kind, size, d});
      // A narrow, tall piece: the size on two lines.
      labels.push_back({kind, width, length, d});
    }
  }
  labels.push_back({kind + " " + size});
  if (onBoard) {
    labels.push_back({kind + " " + length});
  } else {
    labels.push_back({kind, size});
    labels.push_back({kind, width, length});
    labels.push_back({size});
    labels.push_back({width, length});
  }
  labels.push_back({length});
  return labels;
}

// The part's labels led by the piece's number, on the first line or on one of its own;
// when none of them fits, the number alone. The number is never shortened.
std::vector<std::vector<std::string>> NumberedLabels(const std::string &number,
                                                     const TShopPart &part, bool onBoard,
                                                     std::optional<Units> units) {
  const std::vector<std::vector<std::string>> labels = PartLabels(part, onBoard, units);
  std::vector<std::vector<std::string>> numbered;
  numbered.reserve(2 * labels.size() + 1);
  for (const std::vector<std::string> &label : labels) {
    std::vector<std::string> lines = label;
    lines.front() = number + " " + lines.front();
    numbered.push_back(std::move(lines));
    lines = label;
    lines.insert(lines.begin(), number);
    numbered.push_back(std::move(lines));
  }
  numbered.push_back({number});
  return numbered;
}

std::vector<std::vector<std::string>> OffcutLabels(const std::string &size) {
  // A length alone would read like a cut's number: it keeps its word.
  if (size.find(" x ") == std::string::npos)
    return {{"Offcut " + size}, {"Offcut", size}};
  return {{"Offcut " + size}, {"Offcut", size}, {size}};
}

// A pen of about a quarter point: one pixel on screen, thicker on a printer's page.
int ThinPen(TCanvas &canvas) {
  canvas.SetFontSize(PlanTextFontSize);
  return std::max(1, canvas.TextHeight("I") / 16);
}

TPlanBox Inset(const TPlanBox &box, int dx, int dy) {
  return {box.X + dx, box.Y + dy, std::max(0, box.Width - 2 * dx),
          std::max(0, box.Height - 2 * dy)};
}

// Half the size of a cut number's box, so labels keep clear of it.
struct TNumberRoom {
  int HalfWidth;
  int HalfHeight;
};

TNumberRoom NumberRoom(TCanvas &canvas, int cutCount) {
  canvas.SetFontSize(PlanCutNumberFontSize);
  const std::string widest(std::to_string(std::max(1, cutCount)).size(), '8');
  return {(canvas.TextWidth(widest) + 4 + 1) / 2, (canvas.TextHeight(widest) + 1) / 2};
}

bool Overlaps(const TPlanBox &a, const TPlanBox &b) {
  return a.X < b.Right() && b.X < a.Right() && a.Y < b.Bottom() && b.Y < a.Bottom();
}

bool OverlapsAny(const TPlanBox &box, const std::vector<TPlanBox> &others) {
  return std::any_of(others.begin(), others.end(),
                     [&](const TPlanBox &other) { return Overlaps(box, other); });
}

// A cut number as drawn: its box and its number.
struct TCutNumber {
  TPlanBox Box;
  int Number;
};

// The box of a cut's number centred on (x, y), kept inside the stock's box and clear of
// the numbers placed before it: moved along its cut's line (down a crosscut, along a rip)
// when it would cover one. None when the box does not fit the stock, or no place along
// the line is clear: the cut table still gives the cut.
std::optional<TPlanBox> PlaceCutNumber(TCanvas &canvas, int number, int x, int y,
                                       const TPlanBox &stock, bool alongY,
                                       const std::vector<TCutNumber> &placed) {
  canvas.SetFontSize(PlanCutNumberFontSize);
  const std::string text = std::to_string(number);
  const int width = canvas.TextWidth(text) + 4;
  const int height = canvas.TextHeight(text);
  if (width > stock.Width || height > stock.Height)
    return std::nullopt;
  auto at = [&](int dx, int dy) {
    return TPlanBox{std::clamp(x - width / 2 + dx, stock.X, stock.Right() - width),
                    std::clamp(y - height / 2 + dy, stock.Y, stock.Bottom() - height), width,
                    height};
  };
  auto clear = [&](const TPlanBox &box) {
    return std::none_of(placed.begin(), placed.end(),
                        [&](const TCutNumber &other) { return Overlaps(box, other.Box); });
  };
  const TPlanBox centred = at(0, 0);
  if (clear(centred))
    return centred;
  const int step = alongY ? height : width;
  const int reach = alongY ? stock.Height : stock.Width;
  for (int k = 1; k * step <= reach; ++k)
    for (const int sign : {1, -1}) {
      const TPlanBox moved = alongY ? at(0, sign * k * step) : at(-sign * k * step, 0);
      if (clear(moved))
        return moved;
    }
  return std::nullopt;
}

void DrawCutNumber(TCanvas &canvas, const TCutNumber &number) {
  canvas.SetFontSize(PlanCutNumberFontSize);
  const TPlanBox &box = number.Box;
  canvas.SetBrushColor(clWhite);
  canvas.SetPenColor(PlanSawCutColor);
  canvas.Rectangle(box.X, box.Y, box.Right(), box.Bottom());
  canvas.SetFontColor(PlanSawCutColor);
  canvas.TextOut(box.X + 2, box.Y, std::to_string(number.Number));
  canvas.SetFontColor(clBlack);
}

constexpr int LabelSizeCount = static_cast<int>(std::size(PlanLabelFontSizes));

// Where a label goes: the lines of one variant at one size, top at Y.
struct TLabelFit {
  int Rank = -1; // variant * LabelSizeCount + size index: lower is more telling
  int Y = 0;
};

// The first variant and size, from rank on, whose lines fit box clear of the cut
// numbers: centred where it can, else against the box's top or bottom.
TLabelFit FitLabel(TCanvas &canvas, const TPlanBox &box,
                   const std::vector<std::vector<std::string>> &variants,
                   const std::vector<TPlanBox> &avoid, int fromRank = 0) {
  if (box.Width <= 0 || box.Height <= 0)
    return {};
  const int ranks = static_cast<int>(variants.size()) * LabelSizeCount;
  for (int rank = std::max(0, fromRank); rank < ranks; ++rank) {
    const std::vector<std::string> &lines = variants[static_cast<size_t>(rank / LabelSizeCount)];
    canvas.SetFontSize(PlanLabelFontSizes[rank % LabelSizeCount]);
    const int lineHeight = canvas.TextHeight("I");
    int widest = 0;
    for (const std::string &line : lines)
      widest = std::max(widest, canvas.TextWidth(line));
    const int height = lineHeight * static_cast<int>(lines.size());
    if (widest > box.Width || height > box.Height)
      continue;
    const int left = box.X + (box.Width - widest) / 2;
    for (const int top : {box.Y + (box.Height - height) / 2, box.Y, box.Bottom() - height})
      if (!OverlapsAny(TPlanBox{left, top, widest, height}, avoid))
        return {rank, top};
  }
  return {};
}

// Draws the label as fitted; the lines drawn.
std::vector<std::string> DrawLabel(TCanvas &canvas, const TPlanBox &box,
                                   const std::vector<std::vector<std::string>> &variants,
                                   const TLabelFit &fit) {
  if (fit.Rank < 0)
    return {};
  const std::vector<std::string> &lines = variants[static_cast<size_t>(fit.Rank / LabelSizeCount)];
  canvas.SetFontSize(PlanLabelFontSizes[fit.Rank % LabelSizeCount]);
  const int lineHeight = canvas.TextHeight("I");
  canvas.SetFontColor(clBlack);
  int y = fit.Y;
  for (const std::string &line : lines) {
    canvas.TextOut(box.X + (box.Width - canvas.TextWidth(line)) / 2, y, line);
    y += lineHeight;
  }
  return lines;
}

// The labels of a drawing's pieces: identical pieces (the same part) are drawn alike, at
// the least telling variant and size any of them needs, so a row of stiles does not
// change size from one to the next; each label clear of the cut numbers.
struct TPieceLabel {
  TPlanBox Box;
  std::vector<std::vector<std::string>> Variants;
  int Group; // the part; -1: a label of its own
  TLabelFit Fit;
};

void FitPieceLabels(TCanvas &canvas, std::vector<TPieceLabel> &labels,
                    const std::vector<TPlanBox> &avoid) {
  std::map<int, int> groupRank;
  for (TPieceLabel &label : labels) {
    label.Fit = FitLabel(canvas, label.Box, label.Variants, avoid);
    if (label.Group >= 0 && label.Fit.Rank >= 0) {
      int &rank = groupRank.try_emplace(label.Group, 0).first->second;
      rank = std::max(rank, label.Fit.Rank);
    }
  }
  for (TPieceLabel &label : labels)
    if (label.Group >= 0 && label.Fit.Rank >= 0 && label.Fit.Rank < groupRank[label.Group])
      if (const TLabelFit alike =
              FitLabel(canvas, label.Box, label.Variants, avoid, groupRank[label.Group]);
          alike.Rank >= 0)
        label.Fit = alike;
}

void DrawShadedPiece(TCanvas &canvas, TColor color, int x1, int y1, int x2, int y2) {
  canvas.SetBrushColor(color);
  canvas.SetPenColor(clBlack);
  canvas.Rectangle(x1, y1, x2, y2);
}

// The piece tables' columns: number, part, size, doors; each as wide as its widest text.
std::vector<int> TableColumns(TCanvas &canvas, const std::vector<std::vector<std::string>> &lines,
                              const std::vector<std::string> &titles = PieceTableTitles) {
  canvas.SetFontSize(PlanCaptionFontSize);
  const int gap = canvas.TextWidth("MM");
  std::vector<int> x{0};
  for (size_t c = 0; c + 1 < titles.size(); ++c) {
    int widest = canvas.TextWidth(titles[c]);
    for (const std::vector<std::string> &line : lines)
      widest = std::max(widest, canvas.TextWidth(line[c]));
    x.push_back(x.back() + widest + gap);
  }
  return x;
}

// The width a table takes: its columns and the widest text of the last.
int TableWidth(TCanvas &canvas, const std::vector<std::vector<std::string>> &lines,
               const std::vector<std::string> &titles) {
  const std::vector<int> columns = TableColumns(canvas, lines, titles);
  int widest = canvas.TextWidth(titles.back());
  for (const std::vector<std::string> &line : lines)
    widest = std::max(widest, canvas.TextWidth(line.back()));
  return columns.back() + widest;
}

// The heading: its height, and drawn when draw is set.
int Heading(TCanvas &canvas, const TCutPlan &plan, std::optional<Units> units, int scaleRatio,
            int boardScaleRatio, bool draw) {
  int y = 0;
  canvas.SetFontColor(clBlack);
  canvas.SetFontSize(PlanHeadingFontSize);
  if (draw)
    canvas.TextOut(1, y, "Cutting Plan");
  y += canvas.TextHeight("I") * 3 / 2;
  canvas.SetFontSize(PlanTextFontSize);
  const int line = canvas.TextHeight("I");
  std::vector<std::string> lines = CutPlanBuyLines(plan, units);
  if (lines.empty() && plan.Unplaced.empty())
    lines.push_back("Nothing to cut: no frame parts and no panels.");
  if (plan.FewestPossible)
    lines.push_back(FewestPossibleText);
  if (scaleRatio > 0)
    lines.push_back(boardScaleRatio > 0 && boardScaleRatio != scaleRatio
                        ? ScaleText(scaleRatio) +
                              " for sheets, 1:" + std::to_string(boardScaleRatio) + " for boards"
                        : ScaleText(scaleRatio));
  for (const std::string &text : lines) {
    if (draw)
      canvas.TextOut(1, y, text);
    y += line;
  }
  if (!plan.Unplaced.empty()) {
    canvas.SetFontColor(PlanSawCutColor);
    for (const std::string &text : UnplacedPartMessages(plan, units, "Not planned: ")) {
      if (draw)
        canvas.TextOut(1, y, text);
      y += line;
    }
    canvas.SetFontColor(clBlack);
  }
  return y + line / 2;
}

// A material's name as a page shows it: a long name cut to a length that leaves its line
// on the page, the sizes and the waste beside it.
std::string ShownName(const std::string &name) {
  constexpr size_t most = 32;
  if (Utf8PrefixLength(name, most) >= name.size())
    return name;
  std::string cut = name;
  CutToCharacters(cut, most - 3);
  return cut + "...";
}

} // namespace

std::vector<std::string> CutPlanBuyLines(const TCutPlan &plan, std::optional<Units> units) {
  std::vector<std::string> lines;
  for (const TStockNeed &need : plan.Needs) {
    const char *noun = need.Sheet ? (need.Count == 1 ? "sheet" : "sheets")
                                  : (need.Count == 1 ? "board" : "boards");
    const std::string width =
        need.Sheet ? Size(need.Width, units) : ShopSizeText(need.Width, false, units);
    const std::string material =
        need.Material.empty() ? std::string() : " " + ShownName(need.Material);
    lines.push_back("Buy " + std::to_string(need.Count) + " " + noun + " " + width + " x " +
                    Size(need.Length, units) + material + ", waste " +
                    PercentText(need.WastePercent));
  }
  // What comes from the rack, by leftover, in the order the drawings take them.
  std::vector<std::pair<std::string, int>> taken;
  const auto take = [&](const std::string &name, const std::string &text) {
    if (name.empty())
      return;
    for (auto &[line, count] : taken)
      if (line.starts_with(name + ": ")) {
        ++count;
        return;
      }
    taken.push_back({name + ": " + text, 1});
  };
  for (const TBoardPlan &board : plan.Boards)
    take(board.Leftover, ShopSizeText(board.Width, false, units) + " x " +
                             Size(board.Length, units) +
                             (board.Material.empty() ? "" : " " + ShownName(board.Material)));
  for (const TSheetPlan &sheet : plan.Sheets)
    take(sheet.Leftover, Size(sheet.Width, units) + " x " + Size(sheet.Length, units) +
                             (sheet.Material.empty() ? "" : " " + ShownName(sheet.Material)));
  for (const auto &[line, count] : taken)
    lines.push_back("Take " + std::to_string(count) + " of leftover " + line);
  return lines;
}

std::string PieceNumber(bool sheet, int index, int piece, int count) {
  const std::string noun = sheet ? "S" : "B";
  const std::string tail = "-" + std::to_string(piece + 1);
  const std::string first = noun + std::to_string(index + 1) + tail;
  if (count <= 1)
    return first;
  return first + " to " + noun + std::to_string(index + count) + tail;
}

std::vector<TBoardNumber> BoardNumbers(const TCutPlan &plan) {
  std::vector<TBoardNumber> numbers;
  numbers.reserve(plan.Boards.size());
  int number = -1, pieces = 0;
  for (size_t b = 0; b < plan.Boards.size(); ++b) {
    const TBoardPlan &board = plan.Boards[b];
    if (b == 0 || board.RipBoard < 0 || board.RipBoard != plan.Boards[b - 1].RipBoard) {
      ++number;
      pieces = 0;
    }
    numbers.push_back({number, pieces});
    pieces += static_cast<int>(board.Cuts.size());
  }
  return numbers;
}

int StripsOf(const TCutPlan &plan, int board) {
  const int rip = plan.Boards.at(static_cast<size_t>(board)).RipBoard;
  int n = 1;
  while (rip >= 0 && static_cast<size_t>(board + n) < plan.Boards.size() &&
         plan.Boards[static_cast<size_t>(board + n)].RipBoard == rip)
    ++n;
  return n;
}

std::optional<TRipOffcut> RippedBoardOffcut(const TCutPlan &plan, int board, double kerf) {
  const TBoardPlan &first = plan.Boards.at(static_cast<size_t>(board));
  if (first.RipBoard < 0 || first.StockWidth <= Tiny)
    return std::nullopt;
  double trim = first.StockWidth, end = 0;
  for (int i = 0; i < StripsOf(plan, board); ++i) {
    const TBoardPlan &strip = plan.Boards[static_cast<size_t>(board + i)];
    trim = std::min(trim, strip.StripOffset);
    end = std::max(end, strip.StripOffset + strip.Width);
  }
  double narrowest = std::numeric_limits<double>::infinity();
  for (const TBoardPlan &strip : plan.Boards)
    if (strip.RipBoard >= 0 && strip.Material == first.Material)
      narrowest = std::min(narrowest, strip.Width);
  const TRipOffcut offcut{end + kerf, first.StockWidth - trim - end - kerf};
  if (offcut.Width < narrowest - CutPlanTolerance)
    return std::nullopt;
  return offcut;
}

std::vector<std::string> PieceNumbers(const TCutPlan &plan) {
  std::vector<std::string> numbers;
  const std::vector<TBoardNumber> boards = BoardNumbers(plan);
  for (size_t b = 0; b < plan.Boards.size(); ++b)
    for (size_t p = 0; p < plan.Boards[b].Cuts.size(); ++p)
      numbers.push_back(
          PieceNumber(false, boards[b].Board, boards[b].FirstPiece + static_cast<int>(p)));
  for (size_t s = 0; s < plan.Sheets.size(); ++s)
    for (size_t p = 0; p < plan.Sheets[s].Cuts.size(); ++p)
      numbers.push_back(PieceNumber(true, static_cast<int>(s), static_cast<int>(p)));
  return numbers;
}

std::vector<std::vector<std::string>> PieceTableLines(const TCutPlan &plan, const TPlanItem &item,
                                                      std::optional<Units> units) {
  std::vector<std::vector<std::string>> lines;
  const int number =
      item.Sheet ? item.Index : BoardNumbers(plan).at(static_cast<size_t>(item.Index)).Board;
  auto add = [&](int piece, int part) {
    const TShopPart *shopPart = PartOf(plan, part);
    if (shopPart == nullptr)
      return;
    lines.push_back(
        {PieceNumber(item.Sheet, number, piece, item.Count),
         std::string(ShopPartKindText(shopPart->Kind)),
         ShopPartWidthText(*shopPart, units) + " x " + ShopPartLengthText(*shopPart, units),
         DoorsText(*shopPart, PieceTableDoors)});
  };
  if (item.Sheet) {
    const TSheetPlan &s = plan.Sheets.at(static_cast<size_t>(item.Index));
    for (size_t p = 0; p < s.Cuts.size(); ++p)
      add(static_cast<int>(p), s.Cuts[p].Part);
  } else {
    // A wide board: the pieces of its strips in turn.
    int piece = 0;
    for (int strip = 0; strip < StripsOf(plan, item.Index); ++strip)
      for (const TBoardCut &cut : plan.Boards.at(static_cast<size_t>(item.Index + strip)).Cuts)
        add(piece++, cut.Part);
  }
  return lines;
}

std::vector<TCutStep> SheetCutSteps(const TSheetPlan &sheet, double kerf) {
  std::vector<TCutStep> steps;
  if (sheet.SawCuts.empty())
    return steps;
  // The first cut spans the trimmed sheet: it tells the trim.
  const double trim = sheet.SawCuts.front().Start;
  std::vector<TSheetRect> pieces{{trim, trim, sheet.Width - 2 * trim, sheet.Length - 2 * trim}};
  for (const TSawCut &cut : sheet.SawCuts) {
    const auto piece = std::find_if(pieces.begin(), pieces.end(), [&](const TSheetRect &p) {
      const double tol = CutPlanTolerance;
      return cut.Across ? cut.Position > p.Y + tol && cut.Position < p.Y + p.Length - tol &&
                              Same(cut.Start, p.X) && Same(cut.End, p.X + p.Width)
                        : cut.Position > p.X + tol && cut.Position < p.X + p.Width - tol &&
                              Same(cut.Start, p.Y) && Same(cut.End, p.Y + p.Length);
    });
    steps.push_back({!cut.Across, 0, cut.End - cut.Start});
    if (piece == pieces.end())
      continue; // not a plan the validator passes; its fence stays unknown
    TSheetRect nearPiece = *piece, farPiece = *piece;
    if (cut.Across) {
      steps.back().Fence = cut.Position - piece->Y;
      nearPiece.Length = cut.Position - piece->Y;
      farPiece.Y = cut.Position + kerf;
      farPiece.Length = piece->Y + piece->Length - farPiece.Y;
    } else {
      steps.back().Fence = cut.Position - piece->X;
      nearPiece.Width = cut.Position - piece->X;
      farPiece.X = cut.Position + kerf;
      farPiece.Width = piece->X + piece->Width - farPiece.X;
    }
    *piece = nearPiece;
    if (farPiece.Width > CutPlanTolerance && farPiece.Length > CutPlanTolerance)
      pieces.push_back(farPiece);
  }
  return steps;
}

std::vector<TCutStep> BoardCutSteps(const TBoardPlan &board) {
  std::vector<TCutStep> steps;
  if (board.Cuts.empty())
    return steps;
  if (board.Cuts.front().Position > CutPlanTolerance)
    steps.push_back({false, 0, board.Width});
  for (const TBoardCut &cut : board.Cuts)
    if (cut.Position + cut.Length < board.Length - CutPlanTolerance)
      steps.push_back({false, cut.Length, board.Width});
  return steps;
}

std::vector<TCutStep> BoardCutSteps(const TCutPlan &plan, int board) {
  const TBoardPlan &first = plan.Boards.at(static_cast<size_t>(board));
  if (first.RipBoard < 0)
    return BoardCutSteps(first);
  const int strips = StripsOf(plan, board);
  std::vector<const TBoardPlan *> across;
  for (int i = 0; i < strips; ++i)
    across.push_back(&plan.Boards[static_cast<size_t>(board + i)]);
  std::stable_sort(across.begin(), across.end(), [](const TBoardPlan *a, const TBoardPlan *b) {
    return a->StripOffset < b->StripOffset;
  });
  std::vector<TCutStep> steps;
  if (across.front()->StripOffset > CutPlanTolerance)
    steps.push_back({true, 0, first.Length});
  for (const TBoardPlan *strip : across)
    if (strip->StripOffset + strip->Width < first.StockWidth - CutPlanTolerance)
      steps.push_back({true, strip->Width, first.Length});
  for (int i = 0; i < strips; ++i)
    for (const TCutStep &step : BoardCutSteps(plan.Boards[static_cast<size_t>(board + i)]))
      steps.push_back(step);
  return steps;
}

std::vector<std::vector<std::string>> CutTableLines(const TCutPlan &plan, const TPlanItem &item,
                                                    double kerf, std::optional<Units> units) {
  const std::vector<TCutStep> steps =
      item.Sheet ? SheetCutSteps(plan.Sheets.at(static_cast<size_t>(item.Index)), kerf)
                 : BoardCutSteps(plan, item.Index);
  std::vector<std::vector<std::string>> lines;
  double total = 0;
  for (size_t k = 0; k < steps.size(); ++k) {
    const TCutStep &step = steps[k];
    // A fence of 0 is the trim cut that squares the near end or edge.
    const bool trim = step.Fence <= Tiny;
    lines.push_back({std::to_string(k + 1),
                     trim ? (step.Rip ? "Trim edge" : "Trim end") : (step.Rip ? "Rip" : "Crosscut"),
                     trim ? "-" : Size(step.Fence, units), Size(step.Length, units)});
    total += step.Length;
  }
  if (!lines.empty())
    lines.push_back({"", std::to_string(steps.size()) + (steps.size() == 1 ? " cut" : " cuts"), "",
                     Size(total, units)});
  return lines;
}

std::string BoardCaption(const TCutPlan &plan, int board, std::optional<Units> units, int count) {
  const TBoardPlan &b = plan.Boards.at(static_cast<size_t>(board));
  const int number = BoardNumbers(plan).at(static_cast<size_t>(board)).Board;
  std::string caption = Numbers("Board", number, count) +
                        ShopSizeText(b.RipBoard >= 0 ? b.StockWidth : b.Width, false, units) +
                        " x " + Size(b.Length, units);
  for (int i = 0; b.RipBoard >= 0 && i < StripsOf(plan, board); ++i) {
    const TBoardPlan &strip = plan.Boards[static_cast<size_t>(board + i)];
    caption += (i == 0 ? ", ripped into " : " and ") + ShopSizeText(strip.Width, false, units) +
               " at " + Size(strip.StripOffset, units);
  }
  if (!b.Material.empty())
    caption += ", " + ShownName(b.Material);
  if (!b.Leftover.empty())
    caption += ", leftover " + b.Leftover;
  for (const TKeptOffcut &kept : plan.Kept)
    if (!kept.Sheet && kept.Index == board)
      caption += ", its end kept as " + kept.Name;
  return caption + Alike(count);
}

std::string SheetCaption(const TCutPlan &plan, int sheet, std::optional<Units> units, int count) {
  const TSheetPlan &s = plan.Sheets.at(static_cast<size_t>(sheet));
  return Numbers("Sheet", sheet, count) + Size(s.Width, units) + " x " + Size(s.Length, units) +
         (s.Material.empty() ? std::string() : ", " + ShownName(s.Material)) +
         (s.Leftover.empty() ? std::string() : ", leftover " + s.Leftover) + Alike(count);
}

bool BoardsAlike(const TBoardPlan &a, const TBoardPlan &b) {
  auto same = [](const TBoardCut &x, const TBoardCut &y) {
    return x.Part == y.Part && Same(x.Position, y.Position) && Same(x.Length, y.Length);
  };
  return Same(a.Width, b.Width) && Same(a.Length, b.Length) && a.Material == b.Material &&
         a.Leftover == b.Leftover && a.RipBoard < 0 && b.RipBoard < 0 &&
         std::equal(a.Cuts.begin(), a.Cuts.end(), b.Cuts.begin(), b.Cuts.end(), same);
}

bool SheetsAlike(const TSheetPlan &a, const TSheetPlan &b) {
  auto sameCut = [](const TSheetCut &x, const TSheetCut &y) {
    return x.Part == y.Part && x.Turned == y.Turned && SameRect(x.Place, y.Place);
  };
  auto sameSawCut = [](const TSawCut &x, const TSawCut &y) {
    return x.Across == y.Across && Same(x.Position, y.Position) && Same(x.Start, y.Start) &&
           Same(x.End, y.End);
  };
  return Same(a.Width, b.Width) && Same(a.Length, b.Length) && a.Material == b.Material &&
         a.Leftover == b.Leftover &&
         std::equal(a.Cuts.begin(), a.Cuts.end(), b.Cuts.begin(), b.Cuts.end(), sameCut) &&
         std::equal(a.SawCuts.begin(), a.SawCuts.end(), b.SawCuts.begin(), b.SawCuts.end(),
                    sameSawCut) &&
         std::equal(a.Offcuts.begin(), a.Offcuts.end(), b.Offcuts.begin(), b.Offcuts.end(),
                    SameRect);
}

std::vector<std::string> DrawFittedLabel(TCanvas &canvas, const TPlanBox &box,
                                         const std::vector<std::vector<std::string>> &variants) {
  return DrawLabel(canvas, box, variants, FitLabel(canvas, box, variants, {}));
}

void DrawBoard(TCanvas &canvas, const TCutPlan &plan, int board, const TStock &planStock,
               const TPlanBox &box, std::optional<Units> units, int count) {
  const TBoardPlan &b = plan.Boards.at(static_cast<size_t>(board));
  const TStock &stock = plan.StockOf(b.Material, planStock);
  const bool wide = b.RipBoard >= 0 && b.StockWidth > Tiny;
  if (b.Length <= 0 || box.Width <= 0 || box.Height <= 0)
    return;
  const double scale = box.Width / b.Length;
  auto x = [&](double position) {
    return box.X + std::clamp(Round(position * scale), 0, box.Width);
  };
  // Across a wide board: its width down the box.
  const double down = wide ? box.Height / b.StockWidth : 0;
  auto y = [&](double offset) { return box.Y + std::clamp(Round(offset * down), 0, box.Height); };
  const int strips = wide ? StripsOf(plan, board) : 1;
  const TBoardNumber number = BoardNumbers(plan).at(static_cast<size_t>(board));
  const int pen = ThinPen(canvas);
  canvas.SetPenWidth(pen);

  // The board: what shows of it at the end is trim, kerf or scrap.
  DrawShadedPiece(canvas, PlanWasteColor, box.X, box.Y, box.Right(), box.Bottom());

  // The rips of a wide board, down the middle of their kerf: its near edge when its first
  // strip does not start there, then the far edge of each strip short of the board's.
  std::vector<int> rips;
  if (wide) {
    std::vector<const TBoardPlan *> across;
    for (int i = 0; i < strips; ++i)
      across.push_back(&plan.Boards[static_cast<size_t>(board + i)]);
    std::stable_sort(across.begin(), across.end(), [](const TBoardPlan *a, const TBoardPlan *c) {
      return a->StripOffset < c->StripOffset;
    });
    if (across.front()->StripOffset > CutPlanTolerance)
      rips.push_back(std::min(y(std::max(0.0, across.front()->StripOffset - stock.Kerf / 2)),
                              box.Bottom() - 1));
    for (const TBoardPlan *strip : across)
      if (strip->StripOffset + strip->Width < b.StockWidth - CutPlanTolerance)
        rips.push_back(
            std::min(y(strip->StripOffset + strip->Width + stock.Kerf / 2), box.Bottom() - 1));
  }
  // Every strip's crosscuts, numbered after the rips: the end trim, then the far end of
  // each part, left to right.
  struct TStripCuts {
    TPlanBox Band;
    std::vector<double> Cuts;
  };
  std::vector<TStripCuts> bands;
  int cutCount = static_cast<int>(rips.size());
  for (int i = 0; i < strips; ++i) {
    const TBoardPlan &strip = plan.Boards[static_cast<size_t>(board + i)];
    TStripCuts band{box, {}};
    if (wide) {
      band.Band.Y = y(strip.StripOffset);
      band.Band.Height = std::max(1, y(strip.StripOffset + strip.Width) - band.Band.Y);
    }
    if (!strip.Cuts.empty() && strip.Cuts.front().Position > Tiny)
      band.Cuts.push_back(std::max(0.0, strip.Cuts.front().Position - stock.Kerf / 2));
    for (const TBoardCut &cut : strip.Cuts) {
      const double end = cut.Position + cut.Length;
      if (end < strip.Length - Tiny)
        band.Cuts.push_back(std::min(strip.Length, end + stock.Kerf / 2));
    }
    cutCount += static_cast<int>(band.Cuts.size());
    bands.push_back(std::move(band));
  }
  const TNumberRoom room = NumberRoom(canvas, cutCount);
  const int labelInset = 1;

  // The numbers first, so the labels can keep clear of them: each crosscut's on its
  // line, then each rip's at the board's far end, moved along its rip off any other.
  std::vector<TCutNumber> numbers;
  {
    int next = static_cast<int>(rips.size());
    for (const TStripCuts &band : bands)
      for (const double cut : band.Cuts)
        if (const auto placed = PlaceCutNumber(
                canvas, ++next, x(cut), band.Band.Y + band.Band.Height / 2, box, true, numbers))
          numbers.push_back({*placed, next});
    for (size_t r = 0; r < rips.size(); ++r)
      if (const auto placed = PlaceCutNumber(canvas, static_cast<int>(r) + 1, box.Right(), rips[r],
                                             box, false, numbers))
        numbers.push_back({*placed, static_cast<int>(r) + 1});
  }
  std::vector<TPlanBox> numberBoxes;
  for (const TCutNumber &placed : numbers)
    numberBoxes.push_back(placed.Box);

  // Every offcut and part with its label, in drawing order.
  struct TPiece {
    TPlanBox Box;
    TColor Color;
  };
  std::vector<TPiece> pieces;
  std::vector<TPieceLabel> labels;
  int piece = number.FirstPiece;
  for (int i = 0; i < strips; ++i) {
    const TBoardPlan &strip = plan.Boards[static_cast<size_t>(board + i)];
    const TPlanBox &band = bands[static_cast<size_t>(i)].Band;
    // What is left past the last part, short of the far end's trim.
    const double usedTo = strip.Cuts.empty()
                              ? stock.BoardEndTrim
                              : strip.Cuts.back().Position + strip.Cuts.back().Length + stock.Kerf;
    const double offcutTo = strip.Length - stock.BoardEndTrim;
    if (offcutTo - usedTo > Tiny && x(offcutTo) - x(usedTo) >= 2) {
      const TPlanBox offcut{x(usedTo), band.Y, x(offcutTo) - x(usedTo), band.Height};
      pieces.push_back({offcut, PlanOffcutColor});
      labels.push_back({Inset(offcut, room.HalfWidth + 1, labelInset),
                        OffcutLabels(Size(offcutTo - usedTo, units)),
                        -1,
                        {}});
    }
    for (const TBoardCut &cut : strip.Cuts) {
      const TPlanBox part{x(cut.Position), band.Y, x(cut.Position + cut.Length) - x(cut.Position),
                          band.Height};
      pieces.push_back({part, PlanPartColor});
      const TShopPart *shopPart = PartOf(plan, cut.Part);
      labels.push_back({Inset(part, room.HalfWidth + 1, labelInset),
                        shopPart ? NumberedLabels(PieceNumber(false, number.Board, piece, count),
                                                  *shopPart, true, units)
                                 : std::vector<std::vector<std::string>>{},
                        cut.Part,
                        {}});
      ++piece;
    }
  }
  FitPieceLabels(canvas, labels, numberBoxes);
  for (size_t i = 0; i < pieces.size(); ++i) {
    canvas.SetPenWidth(pen);
    DrawShadedPiece(canvas, pieces[i].Color, pieces[i].Box.X, pieces[i].Box.Y,
                    pieces[i].Box.Right(), pieces[i].Box.Bottom());
    DrawLabel(canvas, labels[i].Box, labels[i].Variants, labels[i].Fit);
  }

  // A strip's width left unripped: an offcut the board's length.
  if (const auto unused = wide ? RippedBoardOffcut(plan, board, stock.Kerf) : std::nullopt)
    if (y(unused->Offset + unused->Width) - y(unused->Offset) >= 2) {
      const TPlanBox offcut{box.X, y(unused->Offset), box.Width,
                            y(unused->Offset + unused->Width) - y(unused->Offset)};
      canvas.SetPenWidth(pen);
      DrawShadedPiece(canvas, PlanOffcutColor, offcut.X, offcut.Y, offcut.Right(),
                      offcut.Bottom());
      DrawFittedLabel(canvas, Inset(offcut, room.HalfWidth + 1, labelInset),
                      OffcutLabels(ShopSizeText(unused->Width, false, units) + " x " +
                                   Size(b.Length, units)));
    }

  // The lines first, so none crosses a number.
  canvas.SetPenWidth(pen);
  canvas.SetPenColor(PlanSawCutColor);
  for (const int rip : rips)
    canvas.Line(box.X, rip, box.Right() - 1, rip);
  for (const TStripCuts &band : bands)
    for (const double cut : band.Cuts)
      canvas.Line(x(cut), band.Band.Y, x(cut), band.Band.Bottom() - 1);
  for (const TCutNumber &placed : numbers)
    DrawCutNumber(canvas, placed);
  canvas.SetPenColor(clBlack);
}

void DrawSheet(TCanvas &canvas, const TCutPlan &plan, int sheet, const TStock &planStock,
               const TPlanBox &box, std::optional<Units> units, int count) {
  const TSheetPlan &s = plan.Sheets.at(static_cast<size_t>(sheet));
  const TStock &stock = plan.StockOf(s.Material, planStock);
  if (s.Length <= 0 || s.Width <= 0 || box.Width <= 0 || box.Height <= 0)
    return;
  // The sheet's length runs across the box, its width down.
  const double across = box.Width / s.Length;
  const double down = box.Height / s.Width;
  auto sx = [&](double y) { return box.X + std::clamp(Round(y * across), 0, box.Width); };
  auto sy = [&](double x) { return box.Y + std::clamp(Round(x * down), 0, box.Height); };
  auto boxOf = [&](const TSheetRect &r) {
    const int left = sx(r.Y), top = sy(r.X);
    return TPlanBox{left, top, sx(r.Y + r.Length) - left, sy(r.X + r.Width) - top};
  };
  const int pen = ThinPen(canvas);
  canvas.SetPenWidth(pen);
  const TNumberRoom room = NumberRoom(canvas, static_cast<int>(s.SawCuts.size()));

  DrawShadedPiece(canvas, PlanWasteColor, box.X, box.Y, box.Right(), box.Bottom());

  // Each cut's line down the middle of its kerf, and its number on it, clear of the
  // numbers before it; the labels keep clear of them all.
  std::vector<TPlanBox> lines;
  std::vector<TCutNumber> numbers;
  for (const TSawCut &cut : s.SawCuts) {
    const double at = cut.Position + stock.Kerf / 2;
    if (cut.Across) { // at Y = at, from X = Start to End: a line down the box
      const int x = std::min(sx(at), box.Right() - 1), y = sy(cut.Start);
      lines.push_back({x, y, 0, std::max(y, sy(cut.End) - 1) - y});
    } else {
      const int x = sx(cut.Start), y = std::min(sy(at), box.Bottom() - 1);
      lines.push_back({x, y, std::max(x, sx(cut.End) - 1) - x, 0});
    }
    const TPlanBox &line = lines.back();
    const int n = static_cast<int>(lines.size());
    if (const auto placed = PlaceCutNumber(canvas, n, line.X + line.Width / 2,
                                           line.Y + line.Height / 2, box, cut.Across, numbers))
      numbers.push_back({*placed, n});
  }
  std::vector<TPlanBox> numberBoxes;
  for (const TCutNumber &placed : numbers)
    numberBoxes.push_back(placed.Box);

  struct TPiece {
    TPlanBox Box;
    TColor Color;
  };
  std::vector<TPiece> pieces;
  std::vector<TPieceLabel> labels;
  for (const TSheetRect &r : s.Offcuts) {
    const TPlanBox offcut = boxOf(r);
    if (offcut.Width < 2 || offcut.Height < 2)
      continue;
    pieces.push_back({offcut, PlanOffcutColor});
    // An offcut kept for the rack carries its name.
    std::string keptAs;
    for (const TKeptOffcut &kept : plan.Kept)
      if (kept.Sheet && kept.Index == sheet && SameRect(kept.Place, r))
        keptAs = kept.Name + ": ";
    labels.push_back({Inset(offcut, room.HalfWidth + 1, room.HalfHeight + 1),
                      OffcutLabels(keptAs + Size(r.Width, units) + " x " + Size(r.Length, units)),
                      -1,
                      {}});
  }
  int piece = 0;
  for (const TSheetCut &cut : s.Cuts) {
    const TPlanBox part = boxOf(cut.Place);
    pieces.push_back({part, PlanPartColor});
    const TShopPart *shopPart = PartOf(plan, cut.Part);
    labels.push_back(
        {Inset(part, room.HalfWidth + 1, room.HalfHeight + 1),
         shopPart ? NumberedLabels(PieceNumber(true, sheet, piece, count), *shopPart, false, units)
                  : std::vector<std::vector<std::string>>{},
         cut.Part,
         {}});
    ++piece;
  }
  FitPieceLabels(canvas, labels, numberBoxes);
  for (size_t i = 0; i < pieces.size(); ++i) {
    canvas.SetPenWidth(pen);
    DrawShadedPiece(canvas, pieces[i].Color, pieces[i].Box.X, pieces[i].Box.Y,
                    pieces[i].Box.Right(), pieces[i].Box.Bottom());
    DrawLabel(canvas, labels[i].Box, labels[i].Variants, labels[i].Fit);
  }

  canvas.SetPenWidth(pen);
  canvas.SetPenColor(PlanSawCutColor);
  for (const TPlanBox &line : lines)
    canvas.Line(line.X, line.Y, line.Right(), line.Bottom());
  for (const TCutNumber &placed : numbers)
    DrawCutNumber(canvas, placed);
  canvas.SetPenColor(clBlack);
}

TPlanLayout LayOutCutPlan(const TCutPlan &plan, TCanvas &canvas, int width, int pageHeight,
                          bool heading, std::optional<Units> units, double dotsPerInch) {
  TPlanLayout layout;
  layout.Heading = heading;
  canvas.SetFontSize(PlanCaptionFontSize);
  const int caption = canvas.TextHeight("I") + 2;
  const int gap = canvas.TextHeight("I") / 2;
  canvas.SetFontSize(PlanLabelFontSizes[0]);
  const int leastBoardHeight = canvas.TextHeight("I") + 4;
  const int room = std::max(1, width - 2);
  // The tallest drawing a page holds below its caption.
  const int pageRoom = pageHeight > 0 ? std::max(1, pageHeight - caption - 1) : 0;

  double longestBoard = 0, widestBoard = 0;
  for (const TBoardPlan &b : plan.Boards) {
    longestBoard = std::max(longestBoard, b.Length);
    widestBoard = std::max(widestBoard, b.RipBoard >= 0 ? b.StockWidth : b.Width);
  }
  double longestSheet = 0, widestSheet = 0;
  for (const TSheetPlan &s : plan.Sheets) {
    longestSheet = std::max(longestSheet, s.Length);
    widestSheet = std::max(widestSheet, s.Width);
  }
  // The drawings leave room on their page for the tallest piece table.
  canvas.SetFontSize(PlanCaptionFontSize);
  const int tableLine = canvas.TextHeight("I");
  // The cut table stands beside the piece table (a line more: its sum) where it can.
  size_t mostPieces = 0;
  for (size_t b = 0, n = 1; b < plan.Boards.size(); b += n) {
    n = static_cast<size_t>(StripsOf(plan, static_cast<int>(b)));
    size_t pieces = 0;
    for (size_t i = b; i < b + n; ++i)
      pieces += plan.Boards[i].Cuts.size();
    mostPieces =
        std::max({mostPieces, pieces, BoardCutSteps(plan, static_cast<int>(b)).size() + 1});
  }
  for (const TSheetPlan &s : plan.Sheets)
    mostPieces = std::max({mostPieces, s.Cuts.size(), s.SawCuts.size() + 1});
  const int tallestTable = static_cast<int>(mostPieces + 2) * tableLine;
  const int drawingRoom = pageRoom > 0 ? std::max(pageRoom / 3, pageRoom - tallestTable) : 0;
  auto scaleFor = [&](double length, double breadth) {
    if (length <= 0)
      return 0.0;
    double scale = room / length;
    if (drawingRoom > 0 && breadth > 0)
      scale = std::min(scale, drawingRoom / breadth);
    return scale;
  };
  // One scale for every drawing, so a 96 sheet is drawn shorter than a 120 board; on a
  // page whose dots per inch are known, a whole ratio that can be written.
  double commonScale = 0;
  for (const double scale :
       {scaleFor(longestBoard, widestBoard), scaleFor(longestSheet, widestSheet)})
    if (scale > 0)
      commonScale = commonScale > 0 ? std::min(commonScale, scale) : scale;
  double boardScale = commonScale;
  if (dotsPerInch > 0 && commonScale > 0) {
    layout.ScaleRatio = static_cast<int>(std::ceil(dotsPerInch / commonScale - 1e-9));
    commonScale = dotsPerInch / layout.ScaleRatio;
    boardScale = commonScale;
    // On paper a sheet's height on the page can hold the scale down far below what a
    // board needs to be read: boards then take the page's width at a scale of their own.
    const double ownBoardScale = scaleFor(longestBoard, widestBoard);
    if (ownBoardScale > 0) {
      const int ratio = static_cast<int>(std::ceil(dotsPerInch / ownBoardScale - 1e-9));
      if (ratio < layout.ScaleRatio) {
        layout.BoardScaleRatio = ratio;
        boardScale = dotsPerInch / ratio;
      }
    }
  }
  if (heading)
    layout.HeadingHeight =
        Heading(canvas, plan, units, layout.ScaleRatio, layout.BoardScaleRatio, false);
  const double sheetScale = commonScale;

  int page = 0;
  int y = heading ? layout.HeadingHeight : 0;
  auto place = [&](bool sheet, int index, int count, double length, double breadth) {
    const double scale = sheet ? sheetScale : boardScale;
    TPlanItem item;
    item.Sheet = sheet;
    item.Index = index;
    item.Count = count;
    int height = std::max(1, Round(breadth * scale));
    if (!sheet)
      height = std::max(height, leastBoardHeight);
    // A wide board: its narrowest strip at least a label line high.
    const TBoardPlan *first = sheet ? nullptr : &plan.Boards.at(static_cast<size_t>(index));
    if (first && first->RipBoard >= 0 && first->StockWidth > Tiny) {
      double narrowest = first->StockWidth;
      for (int i = 0; i < StripsOf(plan, index); ++i)
        narrowest = std::min(narrowest, plan.Boards[static_cast<size_t>(index + i)].Width);
      if (narrowest > Tiny)
        height = std::max(
            height, static_cast<int>(std::ceil(leastBoardHeight * first->StockWidth / narrowest)));
    }
    if (drawingRoom > 0)
      height = std::min(height, drawingRoom);
    item.Drawing.Width = std::max(1, std::min(room, Round(length * scale)));
    item.Drawing.Height = height;
    // The table of its pieces below the drawing: a title line and a line a piece.
    const auto pieceLines = PieceTableLines(plan, item, units);
    // Its rows do not depend on the kerf, which only sets the fences.
    const auto cutLines = CutTableLines(plan, item, 0, units);
    item.TableRows = static_cast<int>(pieceLines.size());
    item.CutTableRows = static_cast<int>(cutLines.size());
    const int pieceTable =
        item.TableRows > 0 ? (item.TableRows + 1) * tableLine + tableLine / 2 : 0;
    const int cutTable =
        item.CutTableRows > 0 ? (item.CutTableRows + 1) * tableLine + tableLine / 2 : 0;
    // Beside the piece table when the width holds both; else below it.
    bool beside = false;
    if (item.TableRows > 0 && item.CutTableRows > 0) {
      canvas.SetFontSize(PlanCaptionFontSize);
      const int pieceWidth = TableWidth(canvas, pieceLines, PieceTableTitles);
      const int besideX = pieceWidth + canvas.TextWidth("MMMM");
      if (besideX + TableWidth(canvas, cutLines, CutTableTitles) <= room) {
        beside = true;
        item.CutTableX = besideX;
      }
    }
    const int table = beside ? std::max(pieceTable, cutTable) : pieceTable + cutTable;
    // A page that holds nothing yet takes the item whatever its height (the scale keeps
    // it within a page); below the heading it may have to wait for the next page.
    if (pageHeight > 0 && y > 0 && y + caption + height + table > pageHeight) {
      ++page;
      y = 0;
    }
    item.Page = page;
    item.CaptionX = 1;
    item.CaptionY = y;
    item.Drawing.X = 1;
    item.Drawing.Y = y + caption;
    item.TableY = item.Drawing.Bottom() + tableLine / 2;
    item.CutTableY = beside ? item.TableY : item.TableY + pieceTable;
    y += caption + height + table + gap;
    layout.Items.push_back(item);
  };
  for (size_t i = 0, n = 1; i < plan.Boards.size(); i += n) {
    const TBoardPlan &board = plan.Boards[i];
    if (board.RipBoard >= 0) { // one drawing of the wide board and all its strips
      n = static_cast<size_t>(StripsOf(plan, static_cast<int>(i)));
      place(false, static_cast<int>(i), 1, board.Length, board.StockWidth);
      continue;
    }
    // A board or sheet with an offcut kept is drawn alone: each kept offcut has its name.
    const auto kept = [&](bool sheet, size_t index) {
      return std::any_of(plan.Kept.begin(), plan.Kept.end(), [&](const TKeptOffcut &k) {
        return k.Sheet == sheet && k.Index == static_cast<int>(index);
      });
    };
    for (n = 1; i + n < plan.Boards.size() && BoardsAlike(board, plan.Boards[i + n]) &&
                !kept(false, i) && !kept(false, i + n);)
      ++n;
    place(false, static_cast<int>(i), static_cast<int>(n), board.Length, board.Width);
  }
  for (size_t i = 0, n = 1; i < plan.Sheets.size(); i += n) {
    const auto kept = [&](size_t index) {
      return std::any_of(plan.Kept.begin(), plan.Kept.end(), [&](const TKeptOffcut &k) {
        return k.Sheet && k.Index == static_cast<int>(index);
      });
    };
    for (n = 1; i + n < plan.Sheets.size() && SheetsAlike(plan.Sheets[i], plan.Sheets[i + n]) &&
                !kept(i) && !kept(i + n);)
      ++n;
    place(true, static_cast<int>(i), static_cast<int>(n), plan.Sheets[i].Length,
          plan.Sheets[i].Width);
  }
  layout.PageCount = page + 1;
  layout.Height = y;
  return layout;
}

void DrawCutPlanPage(TCanvas &canvas, const TCutPlan &plan, const TStock &stock,
                     const TPlanLayout &layout, int page, std::optional<Units> units) {
  if (page == 0 && layout.Heading)
    Heading(canvas, plan, units, layout.ScaleRatio, layout.BoardScaleRatio, true);
  for (const TPlanItem &item : layout.Items) {
    if (item.Page != page)
      continue;
    canvas.SetFontSize(PlanCaptionFontSize);
    canvas.SetFontColor(clBlack);
    // A sheet is drawn with its length across: so runs its grain, when it has one.
    const bool grained =
        item.Sheet && plan.StockOf(plan.Sheets.at(static_cast<size_t>(item.Index)).Material, stock)
                          .SheetGrainAlongLength;
    const std::string grain = grained ? ", grain left to right" : "";
    canvas.TextOut(item.CaptionX, item.CaptionY,
                   item.Sheet ? SheetCaption(plan, item.Index, units, item.Count) + grain
                              : BoardCaption(plan, item.Index, units, item.Count));
    if (item.Sheet)
      DrawSheet(canvas, plan, item.Index, stock, item.Drawing, units, item.Count);
    else
      DrawBoard(canvas, plan, item.Index, stock, item.Drawing, units, item.Count);
    auto table = [&](int left, int top, const std::vector<std::string> &titles,
                     const std::vector<std::vector<std::string>> &lines) {
      const std::vector<int> columns = TableColumns(canvas, lines, titles);
      canvas.SetFontSize(PlanCaptionFontSize);
      canvas.SetFontColor(clBlack);
      const int line = canvas.TextHeight("I");
      int y = top;
      for (size_t c = 0; c < titles.size(); ++c)
        canvas.TextOut(left + columns[c], y, titles[c]);
      for (const std::vector<std::string> &texts : lines) {
        y += line;
        for (size_t c = 0; c < texts.size(); ++c)
          canvas.TextOut(left + columns[c], y, texts[c]);
      }
    };
    if (item.TableRows > 0)
      table(item.Drawing.X, item.TableY, PieceTableTitles, PieceTableLines(plan, item, units));
    if (item.CutTableRows > 0)
      table(item.Drawing.X + item.CutTableX, item.CutTableY, CutTableTitles,
            CutTableLines(plan, item, stock.Kerf, units));
  }
}

bool PrintCutPlanPages(TPrintJob &job, const TCutPlan &plan, const TStock &stock,
                       std::optional<Units> units, const std::optional<TPageFooter> &footer) {
  TCanvas &page = job.Canvas();
  int band = 0;
  if (footer) {
    page.SetFontSize(PageFooterFontSize);
    band = 2 * page.TextHeight("I");
  }
  const std::optional<TPaperPlacement> placement = job.PaperPlacement();
  const TPlanLayout layout = LayOutCutPlan(plan, page, page.Width(), page.Height() - band, true,
                                           units, placement ? placement->DotsPerInchX : 0);
  for (int p = 0; p < layout.PageCount; ++p) {
    if (job.Aborted())
      return false;
    if (p > 0 && !job.NewPage())
      return false;
    DrawCutPlanPage(page, plan, stock, layout, p, units);
    if (footer)
      DrawPageFooter(page, *footer, p + 1, layout.PageCount);
  }
  return !job.Aborted();
}
