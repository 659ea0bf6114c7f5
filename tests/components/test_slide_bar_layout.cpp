#include "components/slide_bar_layout.h"

#include <QFontMetrics>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

QFont arial(int pixelSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    return font;
}

TEST(SlideBarLayout, AutoSliderFollowsTheHeight)
{
    struct Row {
        int height, sliderHeight, sliderWidth, cell;
    };
    for (const Row& row : {Row{40, 16, 6, 13}, Row{25, 10, 4, 8}, Row{30, 12, 4, 10}, Row{100, 40, 14, 33}}) {
        SlideBarMetrics m;
        m.height = row.height;
        m.font = arial(8);
        const SlideBarLayout l = CalcLayout(m);
        EXPECT_EQ(l.sliderHeight, row.sliderHeight) << row.height;
        EXPECT_EQ(l.sliderWidth, row.sliderWidth) << row.height;
        const QFontMetrics fm(l.font);
        EXPECT_NEAR(fm.ascent() + fm.descent(), row.cell, 1) << row.height;
    }
}

TEST(SlideBarLayout, TrackFromDigitsAndBevels)
{
    SlideBarMetrics m;
    m.autoSlider = false;
    m.sliderWidth = 4;
    m.font = arial(8);
    const int digits = QFontMetrics(m.font).horizontalAdvance(QStringLiteral("0100"));
    struct Row {
        TBevelCut outer, inner;
        int bevelWidth, extra;
    };
    for (const Row& row : {Row{bvNone, bvNone, 3, 0}, Row{bvRaised, bvNone, 1, 1}, Row{bvLowered, bvSpace, 2, 4},
                           Row{bvNone, bvRaised, 2, 2}}) {
        m.bevelOuter = row.outer;
        m.bevelInner = row.inner;
        m.bevelWidth = row.bevelWidth;
        const SlideBarLayout l = CalcLayout(m);
        EXPECT_EQ(l.trackLeft, digits / 2 + 4 + row.extra);
        EXPECT_EQ(l.trackTop, 4 + row.extra);
        EXPECT_EQ(l.trackLength, m.width - 2 * l.trackLeft);
    }
}

TEST(SlideBarLayout, ThumbAndValueRoundHalvesToEven)
{
    // Track of 20 pixels from x = 10 over 0..10: each value is two pixels.
    EXPECT_EQ(thumbXForPosition(0, 10, 5, 10, 20), 20);
    EXPECT_EQ(thumbXForPosition(0, 40, 1, 10, 20), 10); // 0.5 -> 0
    EXPECT_EQ(thumbXForPosition(0, 40, 3, 10, 20), 12); // 1.5 -> 2
    EXPECT_EQ(thumbXForPosition(-5, 5, 5, 0, 20), 20);
    struct Row {
        int x, value;
    };
    for (const Row& row : {Row{10, 0}, Row{11, 0}, Row{13, 2}, Row{30, 10}, Row{0, -5}, Row{45, 18}}) {
        EXPECT_EQ(valueAtX(0, 10, 10, 20, row.x), row.value) << row.x;
    }
    EXPECT_EQ(valueAtX(1, 10, 12, 120, 12 + 120), 10);
    // The product does not wrap around on wide ranges.
    EXPECT_EQ(valueAtX(0, 2000000000, 0, 100, 50), 1000000000);
    EXPECT_FALSE(valueAtX(0, 10, 50, 0, 60).has_value());
    EXPECT_FALSE(valueAtX(0, 10, 50, -4, 60).has_value());
}

TEST(SlideBarLayout, LabelsStepByTheIntegerQuotient)
{
    struct Row {
        int min, max, ticks;
        QStringList labels;
    };
    const Row rows[] = {
        {0, 100, 5, {"0", "20", "40", "60", "80", "100"}},
        {1, 10, 9, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {0, 10, 3, {"0", "3", "6", "9"}},
        {-10, 10, 4, {"-10", "-5", "0", "5", "10"}},
    };
    for (const Row& row : rows) {
        QStringList labels;
        for (int i = 0; i <= row.ticks; ++i)
            labels << labelText(row.min, row.max, row.ticks, i);
        EXPECT_EQ(labels, row.labels);
    }
    EXPECT_EQ(tickX(10, 100, 3, 0), 10);
    EXPECT_EQ(tickX(10, 100, 3, 1), 43);
    EXPECT_EQ(tickX(10, 100, 3, 3), 110);
}

TEST(SlideBarLayout, LinesLeaveOutTheirEndPoint)
{
    using Points = std::vector<QPoint>;
    EXPECT_EQ(linePixels({3, 5}, {3, 9}), (Points{{3, 5}, {3, 6}, {3, 7}, {3, 8}}));
    EXPECT_EQ(linePixels({3, 5}, {3, 5}), Points{});
    EXPECT_EQ(linePixels({4, 2}, {1, 2}), (Points{{4, 2}, {3, 2}, {2, 2}}));
    EXPECT_EQ(linePixels({0, 0}, {3, 3}), (Points{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(linePixels({5, 0}, {3, 2}), (Points{{5, 0}, {4, 1}}));
}

TEST(SlideBarLayout, FrameOutlinesNest)
{
    const Frame3DRects f = frame3DRects(QRect(0, 0, 10, 6), 2);
    ASSERT_EQ(f.top.size(), 4u);
    ASSERT_EQ(f.bottom.size(), 4u);
    EXPECT_EQ(f.top[0], QRect(QPoint(0, 0), QPoint(8, 0)));
    EXPECT_EQ(f.top[1], QRect(QPoint(0, 0), QPoint(0, 4)));
    EXPECT_EQ(f.bottom[0], QRect(QPoint(9, 0), QPoint(9, 5)));
    EXPECT_EQ(f.bottom[1], QRect(QPoint(0, 5), QPoint(9, 5)));
    EXPECT_EQ(f.top[2], QRect(QPoint(1, 1), QPoint(7, 1)));
    EXPECT_EQ(f.bottom[3], QRect(QPoint(1, 4), QPoint(8, 4)));
}

} // namespace
