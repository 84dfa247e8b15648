/*
 * Times the measurement text helpers and one whole door calculation, each in its own Google
 * Benchmark loop, with DoNotOptimize keeping every result live so the timed call isn't dropped.
 */
#include "door/UDoorCalc.h"
#include "measure/UMeasure.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_FractionToDecimal(benchmark::State &state) {
  const std::string text = "12 3/8";
  for (auto _ : state)
    benchmark::DoNotOptimize(FractionToDecimal(text));
}
BENCHMARK(BM_FractionToDecimal);

// Found early (1/2), found late (31/32) and never found (the whole search).
void BM_DecimalToFraction(benchmark::State &state) {
  static const char *const texts[] = {"10.5", "10.96875", "10.333333333333"};
  const std::string text = texts[state.range(0)];
  for (auto _ : state)
    benchmark::DoNotOptimize(DecimalToFraction(text));
}
// DenseRange(0, 2) registers arguments 0, 1 and 2, one run for each entry of texts, so
// state.range(0) never indexes past the array's end.
BENCHMARK(BM_DecimalToFraction)->DenseRange(0, 2);

void BM_FormatGeneral(benchmark::State &state) {
  double value = 10.0 / 3;
  for (auto _ : state) {
    // ClobberMemory acts as a compiler memory barrier on each pass, so work from one pass isn't
    // merged into the next.
    benchmark::DoNotOptimize(FormatGeneral(value));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FormatGeneral);

void BM_TrimDecimal(benchmark::State &state) {
  const std::string text = "10.3333333333333";
  for (auto _ : state)
    benchmark::DoNotOptimize(TrimDecimal(text));
}
BENCHMARK(BM_TrimDecimal);

void BM_RoundDecimal(benchmark::State &state) {
  const std::string text = "1234.5678";
  for (auto _ : state)
    benchmark::DoNotOptimize(RoundDecimal(text, 2));
}
BENCHMARK(BM_RoundDecimal);

// One five-piece door with an added rail and an added stile: every pass and step.
void BM_DoorCalc(benchmark::State &state) {
  DoorCalcInput input;
  input.Units = Units::Fractions;
  input.Width = "20.1";
  input.Height = "30";
  input.BasicType = BasicDoorType::FivePiece;
  // The same sizes are written both as decimals and as fractions, such as "2.25" here and "2 1/4"
  // for the stiles.
  input.TopRailWidth = input.BottomRailWidth = input.AddedRailsWidth = "2.25";
  input.StileWidth = input.AddedStilesWidth = "2 1/4";
  input.TopRailTenonLength = input.BottomRailTenonLength = "0.5";
  input.AddedRailsTenonLength = input.AddedStilesTenonLength = "1/2";
  input.AddedRailsCount = input.AddedStilesCount = "1";
  input.GrooveDepth = "0.5";
  input.PanelRelief = "1/8";
  input.Priority = Priority::AdditionalStiles;
  input.PricePerDoor = "10";
  input.DoorPricePerSize = "0.05";
  input.FinishPrice = "0.01";
  for (auto _ : state) {
    // Building the calculator inside the loop times a full calculation from input on every pass.
    TDoorCalc calc(input);
    benchmark::DoNotOptimize(calc.Succeeded());
  }
}
BENCHMARK(BM_DoorCalc);

} // namespace
