#include "tools/paint_rects.h"

#include <map>
#include <utility>

std::vector<QRect> paintRects(const QRegion& region)
{
    std::vector<QRect> rects;
    // Per column span (x, width), the rectangle still open for growing down.
    std::map<std::pair<int, int>, size_t> open;
    for (const QRect& rect : region) {
        const auto key = std::pair(rect.x(), rect.width());
        const auto it = open.find(key);
        if (it != open.end() && rects[it->second].bottom() + 1 == rect.top()) {
            rects[it->second].setBottom(rect.bottom());
        } else {
            open[key] = rects.size();
            rects.push_back(rect);
        }
    }
    return rects;
}
