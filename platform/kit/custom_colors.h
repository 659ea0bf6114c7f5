#pragma once

#include "platform/kit/tcolor.h"

#include <QString>
#include <optional>

// The colour dialog's custom colour entries: "Color" and a letter A..P for
// the 16 places, "=", then the colour's value in upper-case hexadecimal with
// at least six digits ("ColorA=8000000F", "ColorB=0000FF").
inline constexpr int kCustomColorCount = 16;
QString customColorEntry(int index, TColor color);
struct CustomColor {
    int index = 0;
    TColor color = clWhite;
};
// None for text that is not such an entry.
std::optional<CustomColor> parseCustomColorEntry(const QString& entry);
