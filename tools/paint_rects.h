#pragma once

#include <QRect>
#include <QRegion>
#include <vector>

// The rectangles of a region with its vertical runs joined. A QRegion stores
// one band per row span, so a tall frame 2 pixels wide comes as hundreds of
// tiny rectangles; painted one by one they would cost more than the area.
std::vector<QRect> paintRects(const QRegion& region);
