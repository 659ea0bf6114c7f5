/*
 * Widens a row of controls to their needed widths, shifting each later control right to keep the
 * gap.
 */
#include "tools/caption_row.h"

#include <algorithm>

std::vector<QRect> captionRow(const std::vector<QRect>& designed, const std::vector<int>& needed, int gap)
{
    std::vector<QRect> row;
    row.reserve(designed.size());
    for (std::size_t i = 0; i < designed.size(); ++i) {
        QRect r = designed[i];
        // Previous right 50, gap 4: left at least 55.
        if (!row.empty())
            r.moveLeft(std::max(r.left(), row.back().right() + 1 + gap));
        r.setWidth(std::max(r.width(), i < needed.size() ? needed[i] : 0));
        row.push_back(r);
    }
    return row;
}
