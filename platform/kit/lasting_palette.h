#pragma once

#include <QColor>
#include <QPalette>

// `base` with `role` in `color` in every group, as a palette that widgets
// given it keep as it is. Qt resolves a widget's own palette into new data
// for each widget, and its styles key the pictures they cache
// (QPixmapCache) by the palette's data: a window made anew for each use
// would leave the cache new pictures each time. Every role of this one is
// set, so there is nothing to resolve; made once for each base and colour.
QPalette lastingPalette(const QPalette& base, QPalette::ColorRole role, const QColor& color);
