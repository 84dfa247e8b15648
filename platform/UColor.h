#pragma once

#include <cstdint>

// Colours are kept as the settings file stores them: 0x00BBGGRR, blue in the high byte.
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
// The grid's own default colour, used until the settings give a column one of its own.
constexpr TColor clDefault = 0x20000000;

constexpr int ColorRed(TColor c) { return c & 0xFF; }
constexpr int ColorGreen(TColor c) { return (c >> 8) & 0xFF; }
constexpr int ColorBlue(TColor c) { return (c >> 16) & 0xFF; }
constexpr TColor RGBToColor(int r, int g, int b) { return (b << 16) | (g << 8) | r; }
