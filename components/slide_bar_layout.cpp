/*
 * Computes the slide bar's geometry as plain numbers. CalcLayout sizes the thumb and label font,
 * places the track inside the bevels and finds the thumb's x; the other functions map positions to
 * x and back, place ticks and labels, and list the pixels, frame rectangles and thumb points for
 * painting. Range products run in 64 bits and results are clamped into 32.
 */
#include "components/slide_bar_layout.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

std::int32_t clampToInt32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Round to nearest, halves to the even neighbour.
std::int64_t roundHalfEven(double v)
{
    // nearbyint follows the current rounding mode, by default to nearest with halves to even, so
    // 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int64_t>(std::nearbyint(v));
}

} // namespace

int pixelSizeForCellHeight(const QFont& font, int cellHeight)
{
    if (cellHeight <= 0)
        return 1;
    // Metrics are taken at 100 pixels and scaled linearly: if the cell measured 115 there, a
    // 13-pixel cell gives 13 * 100 / 115, rounded to 11.
    QFont reference(font);
    reference.setPixelSize(100);
    const QFontMetricsF fm(reference);
    const double cell = fm.ascent() + fm.descent();
    if (cell <= 0)
        return cellHeight;
    return std::max(1, static_cast<int>(std::lround(cellHeight * 100.0 / cell)));
}

int autoSliderHeight(int controlHeight)
{
    // The byte cast wraps results above 255: a control 700 high gives 280, kept as 24.
    return static_cast<std::uint8_t>((2 * controlHeight) / 5);
}

int autoSliderWidth(int sliderHeight)
{
    const int w = sliderHeight / 3;
    return w % 2 != 0 ? w + 1 : w;
}

SlideBarLayout CalcLayout(const SlideBarMetrics& m)
{
    SlideBarLayout layout;
    layout.font = m.font;
    // With the default height of 40, the thumb is 16 high and 16 / 3 = 5, made even to 6, wide,
    // and the labels get a 13-pixel cell.
    if (m.autoSlider) {
        layout.sliderHeight = autoSliderHeight(m.height);
        layout.sliderWidth = autoSliderWidth(layout.sliderHeight);
        layout.font.setPixelSize(pixelSizeForCellHeight(m.font, m.height / 3));
    } else {
        layout.sliderHeight = m.sliderHeight;
        layout.sliderWidth = m.sliderWidth;
    }
    const QFontMetrics fm(layout.font);
    const QString digits = QString::number(m.min) + QString::number(m.max);
    // Half the width of the min and max digits leaves room for the end labels; each bevel drawn
    // then moves the track in by its width on both sides.
    layout.trackLeft = fm.horizontalAdvance(digits) / 2 + layout.sliderWidth;
    layout.trackTop = 4;
    if (m.bevelOuter != bvNone) {
        layout.trackLeft += m.bevelWidth;
        layout.trackTop += m.bevelWidth;
    }
    if (m.bevelInner != bvNone) {
        layout.trackLeft += m.bevelWidth;
        layout.trackTop += m.bevelWidth;
    }
    layout.trackLength = m.width - 2 * layout.trackLeft;
    layout.thumbX = thumbXForPosition(m.min, m.max, m.position, layout.trackLeft, layout.trackLength);
    return layout;
}

int thumbXForPosition(std::int32_t min, std::int32_t max, std::int32_t position, int trackLeft,
                      int trackLength)
{
    const std::int64_t range = std::int64_t(max) - min;
    if (range <= 0)
        return trackLeft;
    // For 0..100 at position 50 on a track starting at 20 and 160 long: 160 * 50 / 100 + 20 = 100.
    const std::int64_t product = std::int64_t(trackLength) * (std::int64_t(position) - min);
    return clampToInt32(roundHalfEven(double(product) / double(range) + trackLeft));
}

std::optional<std::int32_t> valueAtX(std::int32_t min, std::int32_t max, int trackLeft,
                                     int trackLength, int x)
{
    if (trackLength <= 0)
        return std::nullopt;
    const std::int64_t product = (std::int64_t(max) - min) * (std::int64_t(x) - trackLeft);
    // Inverts thumbXForPosition through float: x = 100 on that same track gives 100 * 80 / 160 + 0
    // = 50.
    const float value = static_cast<float>(double(product) / trackLength + min);
    return clampToInt32(roundHalfEven(value));
}

std::int64_t labelStep(std::int32_t min, std::int32_t max, int ticks)
{
    // Integer division truncates: 0..100 in 3 ticks steps by 33, so the labels read 0, 33, 66, 99.
    return ticks > 0 ? (std::int64_t(max) - min) / ticks : 0;
}

int tickX(int trackLeft, int trackLength, int ticks, int i)
{
    return trackLeft + int((std::int64_t(i) * trackLength) / std::max(1, ticks));
}

QString labelText(std::int32_t min, std::int32_t max, int ticks, int i)
{
    return QString::number(std::int64_t(min) + labelStep(min, max, ticks) * i);
}

std::vector<QPoint> linePixels(QPoint from, QPoint to)
{
    std::vector<QPoint> pixels;
    const int dx = std::abs(to.x() - from.x());
    const int dy = std::abs(to.y() - from.y());
    const int sx = to.x() > from.x() ? 1 : -1;
    const int sy = to.y() > from.y() ? 1 : -1;
    const int steps = std::max(dx, dy);
    pixels.reserve(steps);
    int x = from.x();
    int y = from.y();
    int err = 0;
    // Steps along the longer axis with an error term; from (0,0) to (4,2) it yields (0,0), (1,0),
    // (2,1), (3,1) and leaves out the end point.
    for (int i = 0; i < steps; ++i) {
        pixels.emplace_back(x, y);
        if (dx >= dy) {
            x += sx;
            err += 2 * dy;
            if (err > dx) {
                y += sy;
                err -= 2 * dx;
            }
        } else {
            y += sy;
            err += 2 * dx;
            if (err > dy) {
                x += sx;
                err -= 2 * dy;
            }
        }
    }
    return pixels;
}

Frame3DRects frame3DRects(QRect rect, int width)
{
    // rect is taken as left, top, right, bottom with right and bottom outside it.
    int l = rect.left();
    int t = rect.top();
    int r = rect.left() + rect.width();
    int b = rect.top() + rect.height();
    Frame3DRects result;
    // Each pass adds one ring and moves all four sides in by a pixel, stopping after `width` rings
    // or once no area is left.
    for (int i = 0; i < width && r - l > 0 && b - t > 0; ++i) {
        // Top and left edges, leaving the top-right and bottom-left corners.
        result.top.emplace_back(QPoint(l, t), QPoint(r - 2, t));
        result.top.emplace_back(QPoint(l, t), QPoint(l, b - 2));
        // Right and bottom edges, corners included.
        result.bottom.emplace_back(QPoint(r - 1, t), QPoint(r - 1, b - 1));
        result.bottom.emplace_back(QPoint(l, b - 1), QPoint(r - 1, b - 1));
        ++l;
        ++t;
        --r;
        --b;
    }
    return result;
}

ThumbPoints thumbPoints(int x, int trackTop, int sliderWidth, int sliderHeight)
{
    const int h = sliderWidth / 2;
    // The thumb's top sits two pixels above the track. The outline is a downward pentagon with its
    // tip at x, H below that top, and the inner points trace it one pixel inside.
    const int y0 = trackTop - 2;
    const int H = sliderHeight;
    return ThumbPoints{
        {{x - h, y0}, {x - h, y0 + H - h}, {x, y0 + H}, {x + h, y0 + H - h}, {x + h, y0}},
        {{x - h + 1, y0 + 1}, {x - h + 1, y0 + H - h}, {x, y0 + H - 1}, {x + h - 1, y0 + H - h},
         {x + h - 1, y0 + 1}},
    };
}
