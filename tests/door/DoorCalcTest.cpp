/*
 * Tests the door calculator, which does all its work when a TDoorCalc is built from a
 * DoorCalcInput. Each test starts from one of three input factories, changes a few fields, builds
 * the calculator, and then reads Succeeded, Errors or ErrorText, the part records from GetResult,
 * DecimalResult or FractionResult, and the numbers the sketch uses. Errors come out in passes:
 * missing fields first, then unreadable values, then sizes too small for their members.
 * FractionsFollowTheSmallestFraction calls SetSmallestFraction before building, and it leaves the
 * setting at 32.
 */
#include "door/UDoorCalc.h"
#include "measure/UMeasure.h"
#include "platform/UText.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The shop's five-piece style: every member 2 1/4 wide, 1/2 tenons, 1/2 groove,
// 1/8 relief, no modifiers; a 20 x 30 door with no added members.
DoorCalcInput FivePieceDoor() {
  DoorCalcInput input;
  input.Units = Units::Fractions;
  input.Width = "20";
  input.Height = "30";
  input.BasicType = BasicDoorType::FivePiece;
  // The same 2 1/4 size is given both as a decimal and as a fraction, so both text forms are read.
  input.TopRailWidth = input.BottomRailWidth = input.AddedRailsWidth = "2.25";
  input.StileWidth = input.AddedStilesWidth = "2 1/4";
  input.TopRailTenonLength = input.BottomRailTenonLength = "0.5";
  input.AddedRailsTenonLength = input.AddedStilesTenonLength = "1/2";
  input.AddedRailsCount = input.AddedStilesCount = "0";
  input.GrooveDepth = "0.5";
  input.PanelRelief = "1/8";
  input.Priority = Priority::AdditionalRails;
  input.GrainDirection = GrainDirection::Vertical;
  // With the 600 square-inch door, these give a price of 0.05 x 600 + 10 = 40 and a finish cost of
  // 6.
  input.PricePerDoor = "10";
  input.DoorPricePerSize = "0.05";
  input.FinishPrice = "0.01";
  return input;
}

// Units and all rail and stile widths keep their defaults. The "one piece needs no rails or
// stiles" case shows that a one-piece door is accepted without them.
DoorCalcInput OnePieceDoor() {
  DoorCalcInput input;
  input.Width = "20";
  input.Height = "30";
  input.BasicType = BasicDoorType::OnePiece;
  input.AddedRailsCount = input.AddedStilesCount = "0";
  input.GrooveDepth = "0";
  input.PanelRelief = "0";
  input.PricePerDoor = input.DoorPricePerSize = input.FinishPrice = "0.0";
  return input;
}

// Panel width is 16 - 2 x 2.25 + 2 x 0.5 groove = 12.5 with no relief. The panel length is the
// full height of 5 because there are no rails.
DoorCalcInput ThreePieceDoor() {
  DoorCalcInput input = OnePieceDoor();
  input.BasicType = BasicDoorType::ThreePiece;
  input.Width = "16";
  input.Height = "5";
  input.StileWidth = "2.25";
  input.GrooveDepth = "0.5";
  return input;
}

// A default record stands for a part that the door type does not have.
const PartSize None{};

} // namespace

// Readable failure output for part records.
void PrintTo(const PartSize &part, std::ostream *out) {
  *out << '{' << part.Width << " x " << part.Length << ", " << part.Count << '}';
}

namespace {

void ExpectSucceeded(const TDoorCalc &calc) {
  // The joined error text is streamed into the failure message, so a refused door shows why it was
  // refused.
  EXPECT_TRUE(calc.Succeeded()) << calc.ErrorText();
  EXPECT_TRUE(calc.Errors().empty());
}

} // namespace

TEST(DoorCalcTest, FivePieceDoorsInFractions) {
  struct Case {
    const char *Name;
    std::function<void(DoorCalcInput &)> Change;
    PartSize TopRail, BottomRail, AddedRails, Stiles, AddedStiles, Panels;
  };
  // Worked case with no added members: rails are 20 - 2 x 2.25 + 2 x 0.5 tenons = 16.5, and stiles
  // run the full 30. The panel is 15.5 + 1 groove - 0.25 relief = 16.25 wide and 30 - 4.5 + 0.75 =
  // 26.25 long.
  const Case cases[] = {
      {"no added members",
       [](DoorCalcInput &) {},
       {"2 1/4", "16 1/2", "1"},
       {"2 1/4", "16 1/2", "1"},
       None,
       {"2 1/4", "30", "2"},
       None,
       {"16 1/4", "26 1/4", "1"}},
      {"added stiles run through",
       [](DoorCalcInput &in) {
         // With stile priority, the added stile runs between the rails: 25.5 + 1 = 26.5. The added
         // rail is split into two pieces of 6.625 + 1 = 7.625. Four panels of 6.625 + 0.75 by
         // 11.625 + 0.75 fill the openings.
         in.Priority = Priority::AdditionalStiles;
         in.AddedRailsCount = in.AddedStilesCount = "1";
       },
       {"2 1/4", "16 1/2", "1"},
       {"2 1/4", "16 1/2", "1"},
       {"2 1/4", "7 5/8", "2"},
       {"2 1/4", "30", "2"},
       {"2 1/4", "26 1/2", "1"},
       {"7 3/8", "12 3/8", "4"}},
      {"added rails run through",
       [](DoorCalcInput &in) { in.AddedRailsCount = in.AddedStilesCount = "1"; },
       {"2 1/4", "16 1/2", "1"},
       {"2 1/4", "16 1/2", "1"},
       {"2 1/4", "16 1/2", "1"},
       {"2 1/4", "30", "2"},
       {"2 1/4", "12 5/8", "2"},
       {"7 3/8", "12 3/8", "4"}},
      {"mitred",
       [](DoorCalcInput &in) { in.BasicType = BasicDoorType::FivePieceMitre; },
       {"2 1/4", "20", "1"},
       {"2 1/4", "20", "1"},
       None,
       {"2 1/4", "30", "2"},
       None,
       {"16 1/4", "26 1/4", "1"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    DoorCalcInput input = FivePieceDoor();
    c.Change(input);
    const TDoorCalc calc(input);
    ExpectSucceeded(calc);
    const DoorParts parts = calc.GetResult();
    EXPECT_EQ(parts.TopRail, c.TopRail);
    EXPECT_EQ(parts.BottomRail, c.BottomRail);
    EXPECT_EQ(parts.AddedRails, c.AddedRails);
    EXPECT_EQ(parts.Stiles, c.Stiles);
    EXPECT_EQ(parts.AddedStiles, c.AddedStiles);
    EXPECT_EQ(parts.Panels, c.Panels);
    // Area comes from the width and height as entered, 20 x 30, and the price and finish cost are
    // computed from it.
    EXPECT_EQ(parts.Area, 600);
    EXPECT_DOUBLE_EQ(parts.Price, 0.05 * 600 + 10);
    EXPECT_DOUBLE_EQ(parts.FinishCost, 0.01 * 600);
  }
}

TEST(DoorCalcTest, KeepsTheNumbersTheSketchDraws) {
  DoorCalcInput input = FivePieceDoor();
  input.Priority = Priority::AdditionalStiles;
  input.AddedRailsCount = input.AddedStilesCount = "1";
  input.WidthModifier = "-1/2";
  input.GrainDirection = GrainDirection::Horizontal;
  const TDoorCalc calc(input);
  ExpectSucceeded(calc);
  EXPECT_EQ(calc.DoorWidth(), 19.5); // modifier applied
  EXPECT_EQ(calc.DoorHeight(), 30);
  // (19.5 - 2 x 2.25 - 2.25) / 2 = 6.375 across, and (30 - 4.5 - 2.25) / 2 = 11.625 down.
  EXPECT_EQ(calc.OpeningWidth(), 6.375);
  EXPECT_EQ(calc.OpeningHeight(), 11.625);
  EXPECT_EQ(calc.PanelColumns(), 2);
  EXPECT_EQ(calc.PanelRows(), 2);
  EXPECT_EQ(calc.StileWidthValue(), 2.25);
  EXPECT_EQ(calc.AddedStileTenonValue(), 0.5);
  EXPECT_EQ(calc.AddedRailCountValue(), 1);
  EXPECT_EQ(calc.Priority(), Priority::AdditionalStiles);
  EXPECT_EQ(calc.GetResult().GrainDirection, GrainDirection::Horizontal);
  EXPECT_EQ(calc.GetResult().Area, 600); // before the modifier
}

TEST(DoorCalcTest, OnePieceWithModifiersAndThreePiece) {
  DoorCalcInput one = OnePieceDoor();
  one.WidthModifier = "-0.5";
  one.HeightModifier = "-1/2";
  const TDoorCalc onePiece(one);
  ExpectSucceeded(onePiece);
  EXPECT_EQ(onePiece.GetResult().Panels, (PartSize{"19 1/2", "29 1/2", "1"}));
  // DecimalResult writes the same panel size in decimal text that GetResult writes as fractions
  // here.
  EXPECT_EQ(onePiece.DecimalResult().Panels, (PartSize{"19.5", "29.5", "1"}));
  EXPECT_EQ(onePiece.GetResult().Area, 600);
  EXPECT_EQ(onePiece.GetResult().Stiles, None);

  const TDoorCalc threePiece(ThreePieceDoor());
  ExpectSucceeded(threePiece);
  EXPECT_EQ(threePiece.GetResult().Stiles, (PartSize{"2 1/4", "5", "2"}));
  // 12.5 is 16 - 4.5 + 1. A three-piece door has no rails, so the top rail record is empty.
  EXPECT_EQ(threePiece.GetResult().Panels, (PartSize{"12 1/2", "5", "1"}));
  EXPECT_EQ(threePiece.GetResult().TopRail, None);
}

TEST(DoorCalcTest, EachUnitGetsItsOwnTextForms) {
  DoorCalcInput input = FivePieceDoor();
  input.Width = "20.1";
  input.TopRailWidth = "2.3";
  input.AddedStilesWidth = "2.3";
  input.AddedStilesCount = "2"; // openings of (20.1 - 9.1) / 3, a third
  input.Units = Units::Decimal;
  const TDoorCalc decimal(input);
  input.Units = Units::Fractions;
  const TDoorCalc fraction(input);
  ExpectSucceeded(decimal);
  ExpectSucceeded(fraction);

  // Widths are not trimmed, lengths are.
  EXPECT_EQ(decimal.GetResult().TopRail, (PartSize{"2.3", "16.6", "1"}));
  // 2.3 matches no fraction step, so the fraction record writes a width as decimal text with three
  // places.
  EXPECT_EQ(fraction.GetResult().TopRail, (PartSize{"2.300", "16.6", "1"}));
  EXPECT_EQ(decimal.GetResult().AddedStiles, (PartSize{"2.3", "26.45", "2"}));
  EXPECT_EQ(fraction.GetResult().AddedStiles, (PartSize{"2.300", "26.45", "2"}));
  // 1 + 11/3 - 0.25: the decimal record cuts, the fraction record rounds to three decimals.
  EXPECT_EQ(decimal.GetResult().Panels, (PartSize{"4.416", "26.2", "3"}));
  EXPECT_EQ(fraction.GetResult().Panels, (PartSize{"4.417", "26.2", "3"}));
}

TEST(DoorCalcTest, SizesThatLeaveNoRoomAreWrittenAsComputed) {
  DoorCalcInput input = FivePieceDoor();
  input.Width = "10";
  input.AddedStilesCount = "3";
  input.Priority = Priority::AdditionalStiles;
  const TDoorCalc crowded(input);
  ExpectSucceeded(crowded);
  // Three 2.25 added stiles in a 10 wide door: (10 - 4.5 - 6.75) / 4 = -0.3125. No error is
  // raised, because only the outer stiles are checked against the width.
  EXPECT_EQ(crowded.OpeningWidth(), -0.3125);
  // -0.3125 + 1 - 0.25 = 0.4375. The decimal text cuts it to 0.437, while 7/16 is exact.
  EXPECT_EQ(crowded.DecimalResult().Panels, (PartSize{"0.437", "26.25", "4"}));
  EXPECT_EQ(crowded.FractionResult().Panels, (PartSize{"7/16", "26 1/4", "4"}));

  // 0.2 + 0.1 - 0.3 leaves a residue of about 1E-16 where the panel has no width.
  DoorCalcInput thin = ThreePieceDoor();
  thin.Width = "1.1";
  thin.StileWidth = "0.5";
  thin.GrooveDepth = "0.1";
  thin.PanelRelief = "0.15";
  const TDoorCalc residue(thin);
  ExpectSucceeded(residue);
  // Both record types write the residue as a plain zero.
  EXPECT_EQ(residue.DecimalResult().Panels.Width, "0");
  EXPECT_EQ(residue.FractionResult().Panels.Width, "0");
}

TEST(DoorCalcTest, FractionsFollowTheSmallestFraction) {
  DoorCalcInput input = OnePieceDoor();
  input.Width = "20.03125";
  // At a sixteenth, 20 1/32 has no fraction form and is written as decimal text. At a
  // thirty-second it does.
  SetSmallestFraction(16);
  const TDoorCalc coarse(input);
  SetSmallestFraction(32);
  const TDoorCalc fine(input);
  EXPECT_EQ(coarse.GetResult().Panels.Width, "20.031");
  EXPECT_EQ(fine.GetResult().Panels.Width, "20 1/32");
}

TEST(DoorCalcTest, StopsAtTheFirstPassThatFindsProblems) {
  struct Case {
    const char *Name;
    std::function<DoorCalcInput()> Make;
    std::vector<std::string> Errors;
  };
  const Case cases[] = {
      {"missing sizes",
       [] {
         DoorCalcInput in = FivePieceDoor();
         // The missing pass lists every missing field in its own order, and only that pass is
         // reported.
         in.Width = in.Height = in.StileWidth = in.AddedRailsCount = "";
         return in;
       },
       {"Missing Door Width", "Missing Door Height", "Missing Added Rails Count",
        "Missing Stile Width"}},
      {"missing groove hides a narrow width",
       [] {
         DoorCalcInput in = ThreePieceDoor();
         // The missing groove alone is reported, so the width check never runs in this case.
         in.GrooveDepth = "";
         in.Width = "1";
         return in;
       },
       {"Missing Panel Groove Depth"}},
      {"one piece needs no rails or stiles", [] { return OnePieceDoor(); }, {}},
      {"unreadable values in field order",
       [] {
         DoorCalcInput in = FivePieceDoor();
         // An empty finish price is reported as unreadable, not missing. The unreadable pass names
         // fields in its own order and quotes each text.
         in.FinishPrice = "";
         in.Width = "1.2.3";
         in.AddedStilesCount = "x";
         in.Height = "1"; // too small, but unreadable values come first
         return in;
       },
       {"Door width of \"1.2.3\" is not a real number.",
        "Added stile count of \"x\" is not a real number.",
        "Finish price of \"\" is not a real number."}},
      {"fractional count even where there are no added rails",
       [] {
         DoorCalcInput in = OnePieceDoor();
         // Counts must be whole numbers, even for a door type that has no added rails.
         in.AddedRailsCount = "1.5";
         return in;
       },
       {"Added rail count length of \"1.5\" is not a real number."}},
      {"a price is no fraction",
       [] {
         DoorCalcInput in = OnePieceDoor();
         // Sizes accept fractions, but modifiers and prices do not.
         in.Width = "1/2";
         in.PricePerDoor = "1/2";
         in.HeightModifier = "3/2";
         return in;
       },
       {"Modifier height of \"3/2\" is not a real number.",
        "Price Per Door of \"1/2\" is not a real number."}},
      {"stiles exactly fill the width",
       [] {
         DoorCalcInput in = ThreePieceDoor();
         // Stiles that exactly fill the width, 2 x 6 = 12, are accepted. The case below shows that
         // any less width is refused.
         in.Width = "12";
         in.StileWidth = "6";
         return in;
       },
       {}},
      {"too narrow and too low",
       [] {
         DoorCalcInput in = FivePieceDoor();
         // Both size errors come from the same pass. The height 10 is less than the 5 + 5.5 of the
         // rails.
         in.Width = "11.99";
         in.StileWidth = "6";
         in.Height = "10";
         in.TopRailWidth = "5";
         in.BottomRailWidth = "5.5";
         return in;
       },
       {"The door width of 11.99 is too norrow for a door with stiles that are 6 wide .",
        "The door Height of 10 is too small for a door with a top rail width of 5 wide and a "
        "bottom rail of 5.5 wide."}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const TDoorCalc calc(c.Make());
    EXPECT_EQ(calc.Errors(), c.Errors);
    EXPECT_EQ(calc.Succeeded(), c.Errors.empty());
  }
}

TEST(DoorCalcTest, ReportsAFailedConversionAsOneUnknownError) {
  DoorCalcInput input = OnePieceDoor();
  // This width reads as a number, but a conversion fails. The failure becomes one unknown-error
  // line that ends in CR LF and shows the value in exponent form.
  input.Width = "1000000000000000000000";
  const TDoorCalc calc(input);
  EXPECT_FALSE(calc.Succeeded());
  EXPECT_EQ(calc.ErrorText(), "Unkown error: The value \"1E21\" is not a real number (#5109).\r\n");
}

TEST(DoorCalcTest, CutsLongTextsAt255Characters) {
  DoorCalcInput input = OnePieceDoor();
  input.Width = "x" + std::string(300, '7');
  const TDoorCalc calc(input);
  // The 301-character text is cut to DoorTextLength, and the error quotes the cut text of "x" and
  // 254 sevens.
  EXPECT_EQ(calc.Input().Width.size(), DoorTextLength);
  ASSERT_EQ(calc.Errors().size(), 1u);
  EXPECT_EQ(calc.Errors()[0],
            "Door width of \"x" + std::string(254, '7') + "\" is not a real number.");

  // Characters, not bytes: 300 two-byte letters keep 255 of them, none cut in half, so
  // the error list stays UTF-8.
  std::string accents;
  for (int i = 0; i < 300; ++i)
    accents += "\xC3\xA9";
  // A count, a member width and a price are each cut to 255 two-byte characters, that is 510
  // bytes, and each stops the calculator.
  for (std::string DoorCalcInput::*field :
       {&DoorCalcInput::AddedRailsCount, &DoorCalcInput::StileWidth, &DoorCalcInput::FinishPrice}) {
    DoorCalcInput accented = FivePieceDoor();
    accented.*field = accents;
    const TDoorCalc refused(accented);
    EXPECT_EQ(refused.Input().*field, accents.substr(0, 510));
    EXPECT_FALSE(refused.Succeeded());
    EXPECT_NE(refused.ErrorText().find(accents.substr(0, 510) + "\""), std::string::npos)
        << refused.ErrorText();
    // Cutting at a character boundary keeps the quoted text, and so the whole error list, valid
    // UTF-8.
    EXPECT_FALSE(FirstInvalidUtf8(refused.ErrorText()).has_value()) << refused.ErrorText();
  }
}

TEST(DoorCalcTest, ChoicesAndTheirTexts) {
  for (auto type : {BasicDoorType::OnePiece, BasicDoorType::ThreePiece, BasicDoorType::FivePiece,
                    BasicDoorType::FivePieceMitre}) {
    // Stored texts and shown names both read back to the same type.
    EXPECT_EQ(BasicDoorTypeFromText(BasicDoorTypeText(type)), type);
    EXPECT_EQ(BasicDoorTypeFromShownName(BasicDoorTypeShownName(type)), type);
  }
  // Stored texts use underscores and must match exactly, as the unknown list below shows. Shown
  // names use spaces.
  EXPECT_EQ(BasicDoorTypeText(BasicDoorType::FivePieceMitre), "5_Piece_Mitre");
  EXPECT_EQ(BasicDoorTypeShownName(BasicDoorType::ThreePiece), "3 Piece");
  EXPECT_EQ(PriorityFromText("AdditionalStiles"), Priority::AdditionalStiles);
  EXPECT_EQ(PriorityShownName(Priority::AdditionalRails), "Added Rails");
  EXPECT_EQ(GrainDirectionFromText("Horizontal"), GrainDirection::Horizontal);
  EXPECT_EQ(UnitsFromText("Decimal"), Units::Decimal);
  for (const char *unknown : {"", "5 Piece", "1_piece", "5_Piece_Miter"})
    EXPECT_FALSE(BasicDoorTypeFromText(unknown).has_value()) << unknown;
  EXPECT_FALSE(PriorityFromText("Added Rails").has_value());

  // Part flags looked up by shown name come back optional. A stored text such as "3_Piece" finds
  // nothing, while an enum value always gives flags.
  const auto threePiece = BasicDoorTypeParts("3 Piece");
  ASSERT_TRUE(threePiece.has_value());
  EXPECT_TRUE(threePiece->Stiles && threePiece->Panels);
  EXPECT_FALSE(threePiece->TopRail || threePiece->BottomRail || threePiece->AddedRails ||
               threePiece->AddedStiles);
  EXPECT_FALSE(BasicDoorTypeParts("3_Piece").has_value());
  const auto mitre = BasicDoorTypeParts(BasicDoorType::FivePieceMitre);
  EXPECT_TRUE(mitre.TopRail && mitre.AddedRails && mitre.AddedStiles);
}
