#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

enum TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised, bvSpace };

// What the slide bar's layout depends on, as plain values.
struct SlideBarMetrics {
    int width = 200;
    int height = 40;
    bool autoSlider = true;
    int sliderWidth = 6;
    int sliderHeight = 15;
    std::int32_t min = 0;
    std::int32_t max = 100;
    std::int32_t position = 50;
    TBevelCut bevelOuter = bvRaised;
    TBevelCut bevelInner = bvNone;
    int bevelWidth = 1;
    QFont font;
};

// The places the slide bar paints at and the mouse rules read.
struct SlideBarLayout {
    int sliderWidth = 0;
    int sliderHeight = 0;
    QFont font; // the font labels are drawn in (its height set when the thumb sizes itself)
    int trackLeft = 0;
    int trackTop = 0;
    int trackLength = 0;
    int thumbX = 0;
};

// The font's pixel size whose character cell (ascent + descent) is `cellHeight` pixels.
int pixelSizeForCellHeight(const QFont& font, int cellHeight);

// Thumb size from the control height when the thumb sizes itself: height is
// two fifths of the control (kept in a byte), width a third of that, made even.
int autoSliderHeight(int controlHeight);
int autoSliderWidth(int sliderHeight);

SlideBarLayout CalcLayout(const SlideBarMetrics& metrics);

// x of the thumb's centre line for `position`.
int thumbXForPosition(std::int32_t min, std::int32_t max, std::int32_t position, int trackLeft,
                      int trackLength);

// The value under x on the track (before clamping); none when the track has no length.
std::optional<std::int32_t> valueAtX(std::int32_t min, std::int32_t max, int trackLeft,
                                     int trackLength, int x);

// (max - min) div ticks, the step between two labels.
std::int64_t labelStep(std::int32_t min, std::int32_t max, int ticks);
// x of tick mark i, 0..ticks.
int tickX(int trackLeft, int trackLength, int ticks, int i);
QString labelText(std::int32_t min, std::int32_t max, int ticks, int i);

// The pixels of a line from `from` to `to` without its end point, as the
// class library's lines are drawn. Empty for a line of no length.
std::vector<QPoint> linePixels(QPoint from, QPoint to);

// One-pixel outlines of a 3-D frame of width n in `rect` (right and bottom
// exclusive): rectangles in the top colour, then in the bottom colour.
struct Frame3DRects {
    std::vector<QRect> top;
    std::vector<QRect> bottom;
};
Frame3DRects frame3DRects(QRect rect, int width);

// Outline and inner points of the thumb, numbered 1..5 as index 0..4.
struct ThumbPoints {
    QPoint outline[5];
    QPoint inner[5];
};
ThumbPoints thumbPoints(int thumbX, int trackTop, int sliderWidth, int sliderHeight);
