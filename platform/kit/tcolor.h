#pragma once

#include <QColor>
#include <cstdint>

// A colour as the class library keeps it: $00BBGGRR for an RGB colour, or
// $80000000 + index for a system colour. Stored that way in memory and in the
// INI file; turned into a QColor only to paint.
using TColor = std::int32_t;

inline constexpr TColor clBtnFace = static_cast<TColor>(0x8000000F);
inline constexpr TColor clWindowText = static_cast<TColor>(0x80000008);
inline constexpr TColor clInfoBk = static_cast<TColor>(0x80000018);
inline constexpr TColor clWhite = 0x00FFFFFF;
inline constexpr TColor clBlack = 0x00000000;
inline constexpr TColor clRed = 0x000000FF;

constexpr bool isSystemColor(TColor c) { return (static_cast<std::uint32_t>(c) & 0xFF000000u) == 0x80000000u; }
constexpr TColor tcolorFromRgb(int r, int g, int b) { return (b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF); }

// System colours come from the application palette.
QColor toQColor(TColor c);
// An opaque QColor as an RGB TColor.
TColor fromQColor(const QColor& c);
