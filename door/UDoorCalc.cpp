/*
 * Turns a door's sizes and style texts into its parts, area and prices, held in a decimal record
 * and a fraction record, and maps the door choice enums to and from their stored texts and shown
 * names. TDoorCalc does all its work in the constructor, in stages that each run only when the
 * stages before left no error: clip the texts, check the fields required by the parts the basic
 * type has, convert texts to numbers, check the door is large enough, then calculate. Calculate
 * fills the decimal record, derives the fraction record from the same numbers, then trims both.
 * Errors gather in FErrors and decide FSucceeded.
 */
#include "door/UDoorCalc.h"

#include "measure/UMeasure.h"
#include "platform/UNumbers.h"
#include "platform/UText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

namespace {

// One row of a choice table. Text is the form a style holds, as CalculateDoorThen parses it;
// ShownName is the form used for display.
template <typename T> struct TChoiceText {
  T Value;
  std::string_view Text;
  std::string_view ShownName;
};

constexpr TChoiceText<Units> UnitsTexts[] = {
    {Units::Fractions, "Fractions", "Fractions"},
    {Units::Decimal, "Decimal", "Decimal"},
};
constexpr TChoiceText<BasicDoorType> BasicDoorTypeTexts[] = {
    {BasicDoorType::OnePiece, "1_Piece", "1 Piece"},
    {BasicDoorType::ThreePiece, "3_Piece", "3 Piece"},
    {BasicDoorType::FivePiece, "5_Piece", "5 Piece"},
    {BasicDoorType::FivePieceMitre, "5_Piece_Mitre", "5 Piece Mitre"},
};
constexpr TChoiceText<Priority> PriorityTexts[] = {
    {Priority::AdditionalRails, "AdditionalRails", "Added Rails"},
    {Priority::AdditionalStiles, "AdditionalStiles", "Added Stiles"},
};
constexpr TChoiceText<GrainDirection> GrainDirectionTexts[] = {
    {GrainDirection::Vertical, "Vertical", "Vertical"},
    {GrainDirection::Horizontal, "Horizontal", "Horizontal"},
};

// Searches the table in order by value; a value missing from the table gives an empty view.
template <typename T, std::size_t N>
std::string_view TextOf(const TChoiceText<T> (&table)[N], T value, bool shown) {
  for (const auto &entry : table)
    if (entry.Value == value)
      return shown ? entry.ShownName : entry.Text;
  return {};
}

// Compares whole texts exactly, case included: "3_Piece" gives ThreePiece when shown is false, "3
// Piece" gives it when shown is true, and "3 piece" gives no value.
template <typename T, std::size_t N>
std::optional<T> ChoiceOf(const TChoiceText<T> (&table)[N], std::string_view text, bool shown) {
  for (const auto &entry : table)
    if ((shown ? entry.ShownName : entry.Text) == text)
      return entry.Value;
  return std::nullopt;
}

// Every text the calculator keeps is cut to DoorTextLength characters.
void Clip(std::string &text) { CutToCharacters(text, DoorTextLength); }

// Runs first in the constructor, so the required-field and size checks, and their messages, all
// see the clipped texts.
void ClipInput(DoorCalcInput &input) {
  for (std::string *text : {&input.Width,
                            &input.Height,
                            &input.WidthModifier,
                            &input.HeightModifier,
                            &input.TopRailWidth,
                            &input.TopRailTenonLength,
                            &input.BottomRailWidth,
                            &input.BottomRailTenonLength,
                            &input.AddedRailsWidth,
                            &input.AddedRailsTenonLength,
                            &input.AddedRailsCount,
                            &input.StileWidth,
                            &input.AddedStilesWidth,
                            &input.AddedStilesTenonLength,
                            &input.AddedStilesCount,
                            &input.GrooveDepth,
                            &input.PanelRelief,
                            &input.PricePerDoor,
                            &input.DoorPricePerSize,
                            &input.FinishPrice})
    Clip(*text);
}

// The parsed value is checked against int's range before narrowing, so an out-of-range count is
// reported as unreadable rather than wrapped.
std::optional<int> ReadCount(const std::string &text) {
  const auto value = TryParseInt(text);
  if (!value || *value < INT_MIN || *value > INT_MAX)
    return std::nullopt;
  return static_cast<int>(*value);
}

// A size as the records first hold it. A rounding residue such as 5.55E-17, where
// the formulas mean 0, shows as 0: the fraction and trim steps read plain notation only.
std::string SizeText(double value) {
  // The cut-off applies on both sides of zero, so -0.000004 also shows "0".
  if (std::fabs(value) < 0.00001)
    return "0";
  return FormatGeneral(value);
}

PartSize Part(double width, double length, long long count) {
  // Only the sizes are clipped; the count is IntToStr's text.
  PartSize part{SizeText(width), SizeText(length), IntToStr(count)};
  Clip(part.Width);
  Clip(part.Length);
  return part;
}

// An empty count and "0" both mean no pieces, so such a part is left untrimmed.
bool HasPieces(const PartSize &part) { return !part.Count.empty() && part.Count != "0"; }

// TrimDecimal without a new text: runs for several sizes of every door.
void TrimInPlace(std::string &text) {
  // Without a dot the text is left whole; stripping zeros from "100" would otherwise turn it into
  // "1".
  const auto dot = text.find('.');
  if (dot == std::string::npos)
    return;
  // Cuts to three decimals without rounding, then drops trailing zeros and a bare dot: "12.34567"
  // gives "12.345", "10.500" gives "10.5" and "10.000" gives "10".
  if (text.size() > dot + 4)
    text.resize(dot + 4);
  while (!text.empty() && text.back() == '0')
    text.pop_back();
  if (!text.empty() && text.back() == '.')
    text.pop_back();
}

void TrimLengths(DoorParts &parts, const DoorTypeParts &flags) {
  // Framing members have only their lengths trimmed, and their widths keep the text Part gave
  // them; panels have both sizes trimmed.
  const std::pair<PartSize *, bool> members[] = {
      {&parts.TopRail, flags.TopRail},         {&parts.BottomRail, flags.BottomRail},
      {&parts.AddedRails, flags.AddedRails},   {&parts.Stiles, flags.Stiles},
      {&parts.AddedStiles, flags.AddedStiles},
  };
  // A part is trimmed only when the door type has it and its count shows pieces.
  for (const auto &[part, has] : members)
    if (has && HasPieces(*part))
      TrimInPlace(part->Length);
  if (flags.Panels && HasPieces(parts.Panels)) {
    TrimInPlace(parts.Panels.Width);
    TrimInPlace(parts.Panels.Length);
  }
}

// DecimalToFraction in place. A text without "." comes back from it as it is, unless it
// holds a character it refuses: only those texts need the conversion.
void ToFractionInPlace(std::string &text) {
  // A dot, or any character other than a digit, space, '-' or '/', sends the text through the
  // conversion: "24" and "24 1/2" stay as they are, while "24.5" is converted.
  const bool changes = std::any_of(text.begin(), text.end(), [](char c) {
    return c == '.' || !((c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '/');
  });
  if (!changes)
    return;
  text = DecimalToFraction(text);
  // The converted text is clipped again, as every kept text is.
  Clip(text);
}

template <typename F> void ForEachPart(DoorParts &parts, F f) {
  // The order matches the member enum in Calculate: top rail, bottom rail, added rails, stiles,
  // added stiles, panels.
  for (PartSize *part : {&parts.TopRail, &parts.BottomRail, &parts.AddedRails, &parts.Stiles,
                         &parts.AddedStiles, &parts.Panels})
    f(*part);
}

} // namespace

std::string_view UnitsText(Units units) { return TextOf(UnitsTexts, units, false); }
std::optional<Units> UnitsFromText(std::string_view text) {
  return ChoiceOf(UnitsTexts, text, false);
}
std::string_view BasicDoorTypeText(BasicDoorType type) {
  return TextOf(BasicDoorTypeTexts, type, false);
}
std::string_view BasicDoorTypeShownName(BasicDoorType type) {
  return TextOf(BasicDoorTypeTexts, type, true);
}
std::optional<BasicDoorType> BasicDoorTypeFromText(std::string_view text) {
  return ChoiceOf(BasicDoorTypeTexts, text, false);
}
std::optional<BasicDoorType> BasicDoorTypeFromShownName(std::string_view shownName) {
  return ChoiceOf(BasicDoorTypeTexts, shownName, true);
}
std::string_view PriorityText(Priority priority) { return TextOf(PriorityTexts, priority, false); }
std::string_view PriorityShownName(Priority priority) {
  return TextOf(PriorityTexts, priority, true);
}
std::optional<Priority> PriorityFromText(std::string_view text) {
  return ChoiceOf(PriorityTexts, text, false);
}
std::optional<Priority> PriorityFromShownName(std::string_view shownName) {
  return ChoiceOf(PriorityTexts, shownName, true);
}
std::string_view GrainDirectionText(GrainDirection direction) {
  return TextOf(GrainDirectionTexts, direction, false);
}
std::optional<GrainDirection> GrainDirectionFromText(std::string_view text) {
  return ChoiceOf(GrainDirectionTexts, text, false);
}

// Five-piece and mitred doors share one set with every flag true; OnePiece has a single flag set
// and ThreePiece two. A value outside the cases gives a value-initialized set.
DoorTypeParts BasicDoorTypeParts(BasicDoorType type) {
  switch (type) {
  case BasicDoorType::OnePiece:
    return {false, false, false, false, false, true};
  case BasicDoorType::ThreePiece:
    return {false, false, false, true, false, true};
  case BasicDoorType::FivePiece:
  case BasicDoorType::FivePieceMitre:
    return {true, true, true, true, true, true};
  }
  return {};
}

// An unknown shown name gives no value rather than an empty set.
std::optional<DoorTypeParts> BasicDoorTypeParts(std::string_view shownName) {
  if (const auto type = BasicDoorTypeFromShownName(shownName))
    return BasicDoorTypeParts(*type);
  return std::nullopt;
}

// Copies the input and delegates, so both constructors run the same stages.
TDoorCalc::TDoorCalc(const DoorCalcInput &input) : TDoorCalc(DoorCalcInput(input)) {}

// FParts is initialized from FInput, so FInput must be declared before FParts in the class;
// otherwise FParts would read a member not yet moved into.
TDoorCalc::TDoorCalc(DoorCalcInput &&input)
    : FInput(std::move(input)), FParts(BasicDoorTypeParts(FInput.BasicType)) {
  ClipInput(FInput);
  CheckRequired();
  // Each stage runs only when none before it failed, so a missing field is never also reported as
  // unreadable, and the size checks never read numbers that failed to convert.
  if (FErrors.empty())
    ConvertInputs();
  if (FErrors.empty())
    CheckSizes();
  if (FErrors.empty()) {
    // Exceptions of any type from Calculate become one error line, so the constructor does not
    // throw for them.
    try {
      Calculate();
    } catch (const std::exception &error) {
      FErrors.push_back(std::string("Unkown error: ") + error.what());
    } catch (...) {
      FErrors.push_back("Unkown error: ");
    }
  }
  FSucceeded = FErrors.empty();
}

std::string TDoorCalc::ErrorText() const {
  // Each line ends in CR LF: two errors give "A\r\nB\r\n", and no errors give an empty text.
  std::string text;
  for (const auto &line : FErrors)
    text += line + "\r\n";
  return text;
}

DoorParts TDoorCalc::GetResult() const {
  // Any Units value other than Decimal gives the fraction record.
  return FInput.Units == ::Units::Decimal ? FDecimal : FFraction;
}

void TDoorCalc::CheckRequired() {
  // Each row refers to the FInput text itself, so the check sees the clipped text; an empty text
  // counts as missing only where Applies is true.
  const struct {
    const std::string &Text;
    bool Applies;
    const char *Message;
  } required[] = {
      {FInput.Width, true, "Missing Door Width"},
      {FInput.Height, true, "Missing Door Height"},
      {FInput.TopRailWidth, FParts.TopRail, "Missing Top Rail Width"},
      {FInput.TopRailTenonLength, FParts.TopRail, "Missing Top Rail Tenon Length"},
      {FInput.BottomRailWidth, FParts.BottomRail, "Missing Bottom Rail Width"},
      {FInput.BottomRailTenonLength, FParts.BottomRail, "Missing Bottom Rail Tenon Length"},
      {FInput.AddedRailsWidth, FParts.AddedRails, "Missing Added Rails Width"},
      {FInput.AddedRailsTenonLength, FParts.AddedRails, "Missing Added Rails Tenon Length"},
      {FInput.AddedRailsCount, FParts.AddedRails, "Missing Added Rails Count"},
      {FInput.StileWidth, FParts.Stiles, "Missing Stile Width"},
      {FInput.AddedStilesWidth, FParts.AddedStiles, "Missing Added Stiles Width"},
      {FInput.AddedStilesTenonLength, FParts.AddedStiles, "Missing Added Stiles Tenon Length"},
      {FInput.AddedStilesCount, FParts.AddedStiles, "Missing Added Stiles Count"},
      {FInput.GrooveDepth, FParts.Panels, "Missing Panel Groove Depth"},
      {FInput.PanelRelief, FParts.Panels, "Missing Panel Relief"},
  };
  // Every missing field is reported, not just the first.
  for (const auto &field : required)
    if (field.Applies && field.Text.empty())
      FErrors.push_back(field.Message);
}

void TDoorCalc::ConvertInputs() {
  // An empty modifier means no change, so it is read as "0" rather than reported.
  if (FInput.WidthModifier.empty())
    FInput.WidthModifier = "0";
  if (FInput.HeightModifier.empty())
    FInput.HeightModifier = "0";

  // Builds, for example, Door width of "abc" is not a real number.
  auto unreadable = [this](const char *label, const std::string &text) {
    FErrors.push_back(label + ("\"" + text + "\"") + " is not a real number.");
  };
  auto measurement = [&](const char *label, const std::string &text, double &target) {
    if (const auto value = MeasurementToFloat(text))
      target = *value;
    else
      unreadable(label, text);
  };
  // Counts must be whole numbers within int's range.
  auto count = [&](const char *label, const std::string &text, int &target) {
    if (const auto value = ReadCount(text))
      target = *value;
    else
      unreadable(label, text);
  };
  // Prices are read as plain decimal numbers, not as measurements.
  auto decimal = [&](const char *label, const std::string &text, double &target) {
    if (const auto value = TryParseDouble(text))
      target = *value;
    else
      unreadable(label, text);
  };

  // Every conversion runs even after one fails, so all unreadable texts are reported together.
  measurement("Door width of ", FInput.Width, FDoorWidth);
  measurement("Door height of ", FInput.Height, FDoorHeight);
  measurement("Modifier width of ", FInput.WidthModifier, FWidthModifierValue);
  measurement("Modifier height of ", FInput.HeightModifier, FHeightModifierValue);
  measurement("Top rail width of ", FInput.TopRailWidth, FTopRailWidthValue);
  measurement("Top rail tenon length of ", FInput.TopRailTenonLength, FTopRailTenonValue);
  measurement("Bottom rail width of ", FInput.BottomRailWidth, FBottomRailWidthValue);
  measurement("Bottom rail tenon length of ", FInput.BottomRailTenonLength, FBottomRailTenonValue);
  measurement("Added rail width of ", FInput.AddedRailsWidth, FAddedRailWidthValue);
  measurement("Added rail tenon length of ", FInput.AddedRailsTenonLength, FAddedRailTenonValue);
  count("Added rail count length of ", FInput.AddedRailsCount, FAddedRailCountValue);
  measurement("Stile width of ", FInput.StileWidth, FStileWidthValue);
  measurement("Added stile width of ", FInput.AddedStilesWidth, FAddedStileWidthValue);
  measurement("Added stile tenon length of ", FInput.AddedStilesTenonLength, FAddedStileTenonValue);
  count("Added stile count of ", FInput.AddedStilesCount, FAddedStileCountValue);
  measurement("Panel groove depth of ", FInput.GrooveDepth, FGrooveDepthValue);
  measurement("Panel relief of ", FInput.PanelRelief, FPanelReliefValue);
  decimal("Price Per Squared Unit of ", FInput.DoorPricePerSize, FPricePerSizeValue);
  decimal("Price Per Door of ", FInput.PricePerDoor, FPricePerDoorValue);
  decimal("Finish price of ", FInput.FinishPrice, FFinishPriceValue);
}

void TDoorCalc::CheckSizes() {
  // Compared before Calculate adds the modifiers: a width of 3 with stiles 2 wide fails, since 3
  // is less than 4.
  if (FParts.Stiles && FDoorWidth < 2 * FStileWidthValue)
    FErrors.push_back("The door width of " + FInput.Width +
                      " is too norrow for a door with stiles that are " + FInput.StileWidth +
                      " wide .");
  // Checked only when the type has a top rail, against the sum of the top and bottom rail widths.
  if (FParts.TopRail && FDoorHeight < FTopRailWidthValue + FBottomRailWidthValue)
    FErrors.push_back("The door Height of " + FInput.Height +
                      " is too small for a door with a top rail width of " + FInput.TopRailWidth +
                      " wide and a bottom rail of " + FInput.BottomRailWidth + " wide.");
}

void TDoorCalc::Calculate() {
  // Area and prices use the door's own sizes, before the modifiers: 12 by 30 gives an area of 360,
  // and with 0.05 per squared unit and 10 per door the price is 28.
  const double area = FDoorWidth * FDoorHeight;
  FDecimal.Area = FFraction.Area = area;
  FDecimal.Price = FFraction.Price = FPricePerSizeValue * area + FPricePerDoorValue;
  FDecimal.FinishCost = FFraction.FinishCost = FFinishPriceValue * area;

  // From here on W and H include the modifiers, which change only the cut sizes.
  FDoorWidth = FDoorWidth + FWidthModifierValue;
  FDoorHeight = FDoorHeight + FHeightModifierValue;
  const double W = FDoorWidth, H = FDoorHeight;
  const double Tw = FTopRailWidthValue, Tt = FTopRailTenonValue;
  const double Bw = FBottomRailWidthValue, Bt = FBottomRailTenonValue;
  const double Aw = FAddedRailWidthValue, At = FAddedRailTenonValue;
  const double Sw = FStileWidthValue;
  const double Xw = FAddedStileWidthValue, Xt = FAddedStileTenonValue;
  const double G = FGrooveDepthValue, R = FPanelReliefValue;
  const long long Ar = FAddedRailCountValue, Xs = FAddedStileCountValue;

  // Xs added stiles split the width between the stiles into Xs + 1 openings: W 20, Sw 2, Xs 1 and
  // Xw 2 give (20 - (2 + 4)) / 2 = 7. A negative count sets neither the opening width nor the
  // column count.
  if (Xs > 0) {
    FOpeningWidth = (W - (Xs * Xw + 2 * Sw)) / (Xs + 1);
    FPanelColumns = Xs + 1;
  } else if (Xs == 0) {
    FOpeningWidth = W - 2 * Sw;
    FPanelColumns = 1;
  }
  // Rows work the same way between the top and bottom rails: H 30, Tw 3, Bw 4, Ar 1 and Aw 3 give
  // (30 - (3 + 7)) / 2 = 10.
  if (Ar > 0) {
    FOpeningHeight = (H - (Ar * Aw + (Bw + Tw))) / (Ar + 1);
    FPanelRows = Ar + 1;
  } else if (Ar == 0) {
    FOpeningHeight = H - (Bw + Tw);
    FPanelRows = 1;
  }

  DoorParts &parts = FDecimal;
  parts.GrainDirection = FInput.GrainDirection;
  // Each part's two sizes are kept as numbers too, in ForEachPart's order, so the
  // fraction record can be worked out from the numbers where that gives the same texts.
  enum { TopRail, BottomRail, AddedRails, Stiles, AddedStiles, Panels, PartCount };
  PartSize *const members[PartCount] = {&parts.TopRail, &parts.BottomRail,  &parts.AddedRails,
                                        &parts.Stiles,  &parts.AddedStiles, &parts.Panels};
  // Parts the type does not set keep NaN sizes and untouched PartValues.
  constexpr double None = std::numeric_limits<double>::quiet_NaN();
  std::pair<double, double> sizes[PartCount] = {{None, None}, {None, None}, {None, None},
                                                {None, None}, {None, None}, {None, None}};
  PartValues *const values[PartCount] = {&parts.TopRailValues,     &parts.BottomRailValues,
                                         &parts.AddedRailsValues,  &parts.StilesValues,
                                         &parts.AddedStilesValues, &parts.PanelsValues};
  // One call fills a part's texts, its number pair for the fraction step and its PartValues, so
  // the three always agree.
  auto set = [&](int member, double width, double length, long long count) {
    *members[member] = Part(width, length, count);
    sizes[member] = {width, length};
    *values[member] = {width, length};
  };
  switch (FInput.BasicType) {
  case BasicDoorType::OnePiece:
    set(Panels, W, H, 1);
    break;
  case BasicDoorType::ThreePiece:
    set(Stiles, Sw, H, 2);
    set(Panels, 2 * G + (W - 2 * Sw) - 2 * R, H, 1);
    break;
  case BasicDoorType::FivePiece:
  case BasicDoorType::FivePieceMitre:
    if (FInput.BasicType == BasicDoorType::FivePiece) {
      set(TopRail, Tw, (W - 2 * Sw) + 2 * Tt, 1);
      set(BottomRail, Bw, (W - 2 * Sw) + 2 * Bt, 1);
    } else {
      // Mitred corners: the rails run the full width, without tenons.
      set(TopRail, Tw, W, 1);
      set(BottomRail, Bw, W, 1);
    }
    set(Stiles, Sw, H, 2);
    // The member named by the priority runs through; the other is cut at each crossing.
    const bool stilesRunThrough = FInput.Priority == ::Priority::AdditionalStiles;
    // With stiles running through, rails are cut per opening, Xs + 1 pieces per row, so Ar 2 and
    // Xs 1 give 4 pieces; otherwise each rail spans between the stiles.
    if (Ar > 0) {
      if (stilesRunThrough)
        set(AddedRails, Aw, 2 * At + FOpeningWidth, (Xs + 1) * Ar);
      else
        set(AddedRails, Aw, (W - 2 * Sw) + 2 * At, Ar);
    }
    // Stiles that run through span the rails' gap in Xs pieces; otherwise they are cut per row,
    // giving Ar + 1 pieces for each added stile.
    if (Xs > 0) {
      if (stilesRunThrough)
        set(AddedStiles, Xw, (H - (Bw + Tw)) + 2 * Xt, Xs);
      else
        set(AddedStiles, Xw, 2 * Xt + FOpeningHeight, (Ar + 1) * Xs);
    }
    set(Panels, 2 * G + FOpeningWidth - 2 * R, 2 * G + FOpeningHeight - 2 * R,
        FPanelColumns * FPanelRows);
    break;
  }

  // The fraction record: each size's FormatGeneral text (the decimal record's, untrimmed
  // as yet) turned into a fraction, and a size in whole parts of the smallest fraction
  // straight from its number.
  FFraction.GrainDirection = FDecimal.GrainDirection;
  // The number pairs are copied, so both records report the same PartValues.
  FFraction.TopRailValues = FDecimal.TopRailValues;
  FFraction.BottomRailValues = FDecimal.BottomRailValues;
  FFraction.AddedRailsValues = FDecimal.AddedRailsValues;
  FFraction.StilesValues = FDecimal.StilesValues;
  FFraction.AddedStilesValues = FDecimal.AddedStilesValues;
  FFraction.PanelsValues = FDecimal.PanelsValues;
  PartSize *const fractionMembers[PartCount] = {&FFraction.TopRail,     &FFraction.BottomRail,
                                                &FFraction.AddedRails,  &FFraction.Stiles,
                                                &FFraction.AddedStiles, &FFraction.Panels};
  auto sizeToFraction = [](std::string &fraction, const std::string &text, double size) {
    if (auto exact = FractionOfValue(size)) {
      fraction = std::move(*exact);
    } else {
      fraction = text;
      ToFractionInPlace(fraction);
    }
  };
  for (int member = 0; member < PartCount; ++member) {
    const PartSize &decimal = *members[member];
    PartSize &fraction = *fractionMembers[member];
    // Both records share the count text; only the sizes differ.
    fraction.Count = decimal.Count;
    sizeToFraction(fraction.Width, decimal.Width, sizes[member].first);
    sizeToFraction(fraction.Length, decimal.Length, sizes[member].second);
  }

  // Trimming a trimmed text changes nothing: the decimal record is trimmed once.
  TrimLengths(FDecimal, FParts);
  // The fraction record is trimmed before its second conversion, so long decimals left by the text
  // route are first cut to three places.
  TrimLengths(FFraction, FParts);
  // A trimmed three-decimal text may now be an exact fraction ("10.250" -> "10 1/4").
  ForEachPart(FFraction, [](PartSize &part) {
    ToFractionInPlace(part.Width);
    ToFractionInPlace(part.Length);
  });
  // The last trim cuts any decimal the second conversion left, again only for parts the type has
  // that show pieces.
  TrimLengths(FFraction, FParts);
}
