#include "app/board_navigation.h"

#include <cstdlib>
#include <tuple>

namespace {

// Centres are kept doubled so that they stay whole numbers.
struct Axes {
    int along;      // doubled centre, along the way
    int across;     // doubled centre, across the way
    int spanBegin;  // the rectangle's extent across the way, [begin, end)
    int spanEnd;
};

Axes axesOf(const QRect& r, BoardDirection direction)
{
    const bool horizontal = direction == BoardDirection::Left || direction == BoardDirection::Right;
    const int cx = 2 * r.x() + r.width();
    const int cy = 2 * r.y() + r.height();
    if (horizontal)
        return {cx, cy, r.y(), r.y() + r.height()};
    return {cy, cx, r.x(), r.x() + r.width()};
}

} // namespace

std::optional<std::size_t> nearestInDirection(const std::vector<QRect>& rects, std::size_t from,
                                              BoardDirection direction)
{
    if (from >= rects.size())
        return std::nullopt;
    const bool forward = direction == BoardDirection::Right || direction == BoardDirection::Down;
    const Axes origin = axesOf(rects[from], direction);

    // Smaller keys win: outside the row or column first false, then the
    // distance that ranks, the distance across, the index.
    using Key = std::tuple<bool, long long, int, std::size_t>;
    std::optional<Key> best;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (i == from)
            continue;
        const Axes a = axesOf(rects[i], direction);
        const int along = forward ? a.along - origin.along : origin.along - a.along;
        if (along <= 0)
            continue;
        const int across = std::abs(a.across - origin.across);
        const bool shared = a.spanBegin < origin.spanEnd && origin.spanBegin < a.spanEnd;
        const long long rank = shared ? along : static_cast<long long>(along) + 2LL * across;
        const Key key{!shared, rank, across, i};
        if (!best || key < *best)
            best = key;
    }
    if (!best)
        return std::nullopt;
    return std::get<3>(*best);
}
