#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The choices of a door. Their order is their stored number.
enum class Units { Fractions, Decimal };
enum class BasicDoorType { OnePiece, ThreePiece, FivePiece, FivePieceMitre };
enum class Priority { AdditionalRails, AdditionalStiles };
enum class GrainDirection { Vertical, Horizontal };

// Texts of the choices. "Text" is the form in door style files ("1_Piece",
// "AdditionalRails", "Vertical"); "ShownName" is the form on screen ("1 Piece",
// "Added Rails"). The readers match exactly and give nothing for any other text.
std::string_view UnitsText(Units units); // "Fractions", "Decimal"
std::optional<Units> UnitsFromText(std::string_view text);
std::string_view BasicDoorTypeText(BasicDoorType type);
std::string_view BasicDoorTypeShownName(BasicDoorType type);
std::optional<BasicDoorType> BasicDoorTypeFromText(std::string_view text);
std::optional<BasicDoorType> BasicDoorTypeFromShownName(std::string_view shownName);
std::string_view PriorityText(Priority priority);
std::string_view PriorityShownName(Priority priority);
std::optional<Priority> PriorityFromText(std::string_view text);
std::optional<Priority> PriorityFromShownName(std::string_view shownName);
std::string_view GrainDirectionText(GrainDirection direction); // also its shown name
std::optional<GrainDirection> GrainDirectionFromText(std::string_view text);

// The parts a basic door type has.
struct DoorTypeParts {
  bool TopRail = false;
  bool BottomRail = false;
  bool AddedRails = false;
  bool Stiles = false;
  bool AddedStiles = false;
  bool Panels = false;
};

DoorTypeParts BasicDoorTypeParts(BasicDoorType type);
// By the shown name ("1 Piece", ...); nothing for any other name, so the caller's
// flags stay as they were.
std::optional<DoorTypeParts> BasicDoorTypeParts(std::string_view shownName);

// Every text of the calculator's records holds at most this many characters (code
// points: a longer text is cut between two characters, never inside one).
inline constexpr std::size_t DoorTextLength = 255;

// One door as the calculator gets it: texts as typed or stored, choices as chosen.
struct DoorCalcInput {
  ::Units Units = ::Units::Fractions;
  std::string Width;
  std::string Height;
  BasicDoorType BasicType = BasicDoorType::OnePiece;
  std::string WidthModifier;
  std::string HeightModifier;
  std::string TopRailWidth;
  std::string TopRailTenonLength;
  std::string BottomRailWidth;
  std::string BottomRailTenonLength;
  std::string AddedRailsWidth;
  std::string AddedRailsTenonLength;
  std::string AddedRailsCount;
  std::string StileWidth;
  std::string AddedStilesWidth;
  std::string AddedStilesTenonLength;
  std::string AddedStilesCount;
  std::string GrooveDepth;
  std::string PanelRelief;
  ::Priority Priority = ::Priority::AdditionalRails;
  ::GrainDirection GrainDirection = ::GrainDirection::Vertical;
  std::string PricePerDoor;
  std::string DoorPricePerSize;
  std::string FinishPrice;
};

// One kind of piece: its width, its length (a panel's height) and how many the door
// needs. A part the door does not have keeps three empty texts.
struct PartSize {
  std::string Width;
  std::string Length;
  std::string Count;

  bool operator==(const PartSize &) const = default;
};

// A part's two sizes as the formulas give them, before any text is written: the same
// numbers in either units' record, for work that must not depend on how sizes are shown.
struct PartValues {
  double Width = 0;
  double Length = 0;
};

struct DoorParts {
  PartSize TopRail;
  PartSize BottomRail;
  PartSize AddedRails;
  PartSize Stiles;
  PartSize AddedStiles;
  PartSize Panels;
  // The numbers of the parts above, in the same order; a part the door does not have
  // keeps 0 x 0.
  PartValues TopRailValues;
  PartValues BottomRailValues;
  PartValues AddedRailsValues;
  PartValues StilesValues;
  PartValues AddedStilesValues;
  PartValues PanelsValues;
  ::GrainDirection GrainDirection = ::GrainDirection::Vertical;
  double Area = 0;       // width x height as entered, before the modifiers
  double Price = 0;      // raw door price
  double FinishCost = 0; // finishing price
};

// Validates one door and works out its parts, all during construction. It never
// throws: every problem is a line of Errors() and Succeeded() stays false.
class TDoorCalc {
public:
  explicit TDoorCalc(const DoorCalcInput &input);
  // Takes the texts over instead of copying them.
  explicit TDoorCalc(DoorCalcInput &&input);

  bool Succeeded() const { return FSucceeded; }
  const std::vector<std::string> &Errors() const { return FErrors; }
  // Every error line followed by CR LF.
  std::string ErrorText() const;
  // The record of the input's units; meaningful only when Succeeded().
  DoorParts GetResult() const;
  const DoorParts &DecimalResult() const { return FDecimal; }
  const DoorParts &FractionResult() const { return FFraction; }
  // The input as kept (texts cut to DoorTextLength).
  const DoorCalcInput &Input() const { return FInput; }
  const DoorTypeParts &PartFlags() const { return FParts; }

  // The numbers of the door, for the door sketch. DoorWidth and DoorHeight include
  // the modifiers once the parts are computed.
  double DoorWidth() const { return FDoorWidth; }
  double DoorHeight() const { return FDoorHeight; }
  double WidthModifierValue() const { return FWidthModifierValue; }
  double HeightModifierValue() const { return FHeightModifierValue; }
  double TopRailWidthValue() const { return FTopRailWidthValue; }
  double TopRailTenonValue() const { return FTopRailTenonValue; }
  double BottomRailWidthValue() const { return FBottomRailWidthValue; }
  double BottomRailTenonValue() const { return FBottomRailTenonValue; }
  double AddedRailWidthValue() const { return FAddedRailWidthValue; }
  double AddedRailTenonValue() const { return FAddedRailTenonValue; }
  int AddedRailCountValue() const { return FAddedRailCountValue; }
  double StileWidthValue() const { return FStileWidthValue; }
  double AddedStileWidthValue() const { return FAddedStileWidthValue; }
  double AddedStileTenonValue() const { return FAddedStileTenonValue; }
  int AddedStileCountValue() const { return FAddedStileCountValue; }
  double GrooveDepthValue() const { return FGrooveDepthValue; }
  double PanelReliefValue() const { return FPanelReliefValue; }
  double PricePerDoorValue() const { return FPricePerDoorValue; }
  double PricePerSizeValue() const { return FPricePerSizeValue; }
  double FinishPriceValue() const { return FFinishPriceValue; }
  double OpeningWidth() const { return FOpeningWidth; }
  double OpeningHeight() const { return FOpeningHeight; }
  long long PanelColumns() const { return FPanelColumns; }
  long long PanelRows() const { return FPanelRows; }
  ::Units Units() const { return FInput.Units; }
  BasicDoorType BasicType() const { return FInput.BasicType; }
  ::Priority Priority() const { return FInput.Priority; }
  ::GrainDirection GrainDirection() const { return FInput.GrainDirection; }

private:
  void CheckRequired();
  void ConvertInputs();
  void CheckSizes();
  void Calculate();

  DoorCalcInput FInput;
  DoorTypeParts FParts;
  DoorParts FDecimal;
  DoorParts FFraction;
  std::vector<std::string> FErrors;
  bool FSucceeded = false;

  double FDoorWidth = 0;
  double FDoorHeight = 0;
  double FWidthModifierValue = 0;
  double FHeightModifierValue = 0;
  double FTopRailWidthValue = 0;
  double FTopRailTenonValue = 0;
  double FBottomRailWidthValue = 0;
  double FBottomRailTenonValue = 0;
  double FAddedRailWidthValue = 0;
  double FAddedRailTenonValue = 0;
  int FAddedRailCountValue = 0;
  double FStileWidthValue = 0;
  double FAddedStileWidthValue = 0;
  double FAddedStileTenonValue = 0;
  int FAddedStileCountValue = 0;
  double FGrooveDepthValue = 0;
  double FPanelReliefValue = 0;
  double FPricePerDoorValue = 0;
  double FPricePerSizeValue = 0;
  double FFinishPriceValue = 0;
  double FOpeningWidth = 0;
  double FOpeningHeight = 0;
  long long FPanelColumns = 0;
  long long FPanelRows = 0;
};
