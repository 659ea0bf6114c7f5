#pragma once

#include <QRect>
#include <vector>

// Controls side by side in a row, left to right: each keeps its designed
// place and size unless its caption needs more width (fonts here are wider
// than the designer's). A control that grows pushes the ones after it to
// the right, so that at least `gap` pixels stay between two controls.
std::vector<QRect> captionRow(const std::vector<QRect>& designed, const std::vector<int>& needed, int gap);
