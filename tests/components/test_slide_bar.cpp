#include "components/SlideBar.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

constexpr TColor kBtnShadow = static_cast<TColor>(0x80000010);
constexpr TColor kBtnHighlight = static_cast<TColor>(0x80000014);

class SlideBarTest : public ::testing::Test {
protected:
    SlideBarTest()
    {
        bar.OnChange = [this](TSlideBar*) { events += "change "; };
        bar.OnChanging = [this](TSlideBar*) { events += "changing "; };
    }

    void send(QEvent::Type type, Qt::MouseButton button, QPoint at)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, bar.mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&bar, &event);
    }
    void click(Qt::MouseButton button, QPoint at)
    {
        send(QEvent::MouseButtonPress, button, at);
        send(QEvent::MouseButtonRelease, button, at);
    }
    QPoint thumbAt() const
    {
        const SlideBarLayout l = bar.layout();
        return {l.thumbX, l.trackTop + 2};
    }

    // The loupe's zoom control.
    void makeLoupeBar()
    {
        bar.resize(145, 25);
        bar.setMin(1);
        bar.setMax(10);
        bar.setPosition(1);
        bar.setTicks(9);
        bar.setAutoSlider(false);
        bar.setSliderWidth(4);
        bar.setSliderHeight(10);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(pixelSizeForCellHeight(font, 8));
        bar.setFont(font);
        events.clear();
    }

    TSlideBar bar;
    std::string events;
};

TEST_F(SlideBarTest, SettersKeepTheInvariants)
{
    bar.setMin(100); // not below Max
    bar.setMax(0);   // not above Min
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 100);

    bar.setPosition(150);
    EXPECT_EQ(bar.Position(), 100);
    bar.setPosition(-3);
    EXPECT_EQ(bar.Position(), 0);
    bar.setPosition(0); // same value: still an event
    EXPECT_EQ(events, "change change change ");
    events.clear();

    bar.setPosition(8);
    events.clear();
    bar.setMax(5);
    EXPECT_EQ(bar.Max(), 5);
    EXPECT_EQ(bar.Position(), 5);
    bar.setMin(5); // equal to Max
    EXPECT_EQ(bar.Min(), 0);
    bar.setMin(3);
    bar.setMax(50);
    bar.setMin(50);
    EXPECT_EQ(bar.Min(), 3);
    bar.setMin(20);
    EXPECT_EQ(bar.Position(), 20);
    EXPECT_EQ(events, "");

    bar.setTicks(0);
    EXPECT_EQ(bar.Ticks(), 5);
}

TEST_F(SlideBarTest, FrequencyReadsAndWritesTheTicks)
{
    struct Row {
        int min, max, write, ticks, frequency;
    };
    const Row rows[] = {
        {0, 100, 0, 5, 20},    // default, write ignored
        {1, 10, 1, 9, 1},      // the loupe
        {0, 10, 0, 5, 2},
        {0, 10, 3, 3, 3},      // labels 0, 3, 6, 9
        {0, 1, 1, 5, 0},       // 1 is not below Max - Min
        {0, 10, 10, 5, 2},     // nor is 10
        {0, 10, -2, 5, 2},
        {0, 100000, 1, 255, 392}, // more intervals than a byte holds
    };
    for (const Row& row : rows) {
        TSlideBar b;
        b.setMax(row.max);
        b.setMin(row.min);
        b.setFrequency(row.write);
        EXPECT_EQ(b.Ticks(), row.ticks) << row.min << ".." << row.max << " := " << row.write;
        EXPECT_EQ(b.Frequency(), row.frequency) << row.min << ".." << row.max << " := " << row.write;
    }
}

TEST_F(SlideBarTest, ThumbSizeIsBoundedByTheControl)
{
    bar.resize(200, 25);
    bar.setSliderHeight(30);
    EXPECT_EQ(bar.SliderHeight(), 12);
    EXPECT_FALSE(bar.AutoSlider());
    bar.setSliderWidth(80);
    EXPECT_EQ(bar.SliderWidth(), 50);
    bar.setSliderWidth(7);
    EXPECT_EQ(bar.SliderWidth(), 7);

    TSlideBar automatic;
    automatic.resize(200, 40);
    EXPECT_EQ(automatic.SliderHeight(), 16);
    EXPECT_EQ(automatic.SliderWidth(), 6);
    automatic.setAutoSlider(false); // keeps what the height gave
    automatic.resize(200, 80);
    EXPECT_EQ(automatic.SliderHeight(), 16);
}

TEST_F(SlideBarTest, ClicksStepTowardsThePointer)
{
    bar.setPosition(0);
    events.clear();
    click(Qt::LeftButton, thumbAt() - QPoint(10, 0));
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(events, "change ");

    click(Qt::LeftButton, thumbAt() + QPoint(20, 0));
    EXPECT_EQ(bar.Position(), 1);
    click(Qt::RightButton, thumbAt() + QPoint(20, 0));
    EXPECT_EQ(bar.Position(), 11);
    click(Qt::RightButton, thumbAt() - QPoint(1, 0));
    EXPECT_EQ(bar.Position(), 1);
    events.clear();
    click(Qt::MiddleButton, thumbAt() + QPoint(20, 0));
    click(Qt::RightButton, thumbAt()); // on the centre line: no step
    EXPECT_EQ(bar.Position(), 1);
    EXPECT_EQ(events, "");
}

TEST_F(SlideBarTest, RightClickOnTheLoupeBarGoesToMax)
{
    makeLoupeBar();
    bar.setPageSize(10);
    click(Qt::RightButton, thumbAt() + QPoint(30, 0));
    EXPECT_EQ(bar.Position(), 10);
}

TEST_F(SlideBarTest, PressAndReleaseOnTheThumbChangesNothing)
{
    for (const QPoint offset : {QPoint(0, 0), QPoint(-3, 0), QPoint(3, 0)}) {
        click(Qt::LeftButton, thumbAt() + offset);
        EXPECT_EQ(bar.Position(), 50);
    }
    EXPECT_EQ(events, "");
}

TEST_F(SlideBarTest, DragsFollowThePointerAndStopAtTheEnds)
{
    const SlideBarLayout l = bar.layout();
    send(QEvent::MouseButtonPress, Qt::LeftButton, thumbAt());
    send(QEvent::MouseMove, Qt::LeftButton, {l.trackLeft + l.trackLength / 4, 30});
    EXPECT_EQ(bar.Position(), 25);
    send(QEvent::MouseMove, Qt::LeftButton, {-50, 200});
    EXPECT_EQ(bar.Position(), 0);
    send(QEvent::MouseMove, Qt::LeftButton, {500, -20});
    EXPECT_EQ(bar.Position(), 100);
    EXPECT_EQ(events, "change changing change changing change changing ");
    send(QEvent::MouseButtonRelease, Qt::LeftButton, {500, -20});
    EXPECT_EQ(bar.Position(), 100);
    send(QEvent::MouseMove, Qt::NoButton, {l.trackLeft, 10}); // no drag any more
    EXPECT_EQ(bar.Position(), 100);
    EXPECT_EQ(events, "change changing change changing change changing ");
}

TEST_F(SlideBarTest, PressBelowTheThumbStartsNoDrag)
{
    const SlideBarLayout l = bar.layout();
    send(QEvent::MouseButtonPress, Qt::LeftButton, {l.thumbX, l.trackTop + l.sliderHeight});
    send(QEvent::MouseMove, Qt::LeftButton, {l.trackLeft, 0});
    EXPECT_EQ(bar.Position(), 50);
    EXPECT_EQ(events, "");
}

TEST_F(SlideBarTest, DoubleClickLeapsToTheValueUnderThePointer)
{
    // Qt delivers press, release, press, double click, release.
    const SlideBarLayout l = bar.layout();
    const QPoint at(l.trackLeft + (l.trackLength * 4) / 5, 8);
    send(QEvent::MouseButtonPress, Qt::LeftButton, at);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, at);
    EXPECT_EQ(bar.Position(), 51);
    send(QEvent::MouseButtonPress, Qt::LeftButton, at);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton, at);
    EXPECT_EQ(bar.Position(), 80);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, at);
    EXPECT_EQ(bar.Position(), 80); // the leap put the thumb under the pointer
    EXPECT_EQ(events, "change change ");
}

// On the loupe's bar, a double click anywhere (on the track's row or on the
// labels', between the marks or on them, from any start) leaves the value
// under the pointer: the second release adds no step after the leap.
TEST_F(SlideBarTest, DoubleClickOnTheLoupeBarLandsUnderThePointer)
{
    makeLoupeBar();
    const SlideBarLayout l = bar.layout();
    const int labelRow = l.trackTop - 2 + l.sliderHeight + 3;
    for (const int start : {1, 4, 10}) {
        for (int x = 1; x < 145; x += 3) {
            for (const int y : {l.trackTop + 2, labelRow}) {
                SCOPED_TRACE(testing::Message() << "start " << start << ", x " << x << ", y " << y);
                bar.setPosition(start);
                const QPoint at(x, y);
                click(Qt::LeftButton, at);
                send(QEvent::MouseButtonPress, Qt::LeftButton, at);
                send(QEvent::MouseButtonDblClick, Qt::LeftButton, at);
                send(QEvent::MouseButtonRelease, Qt::LeftButton, at);
                const std::int32_t under = std::clamp(*valueAtX(1, 10, l.trackLeft, l.trackLength, x), 1, 10);
                EXPECT_EQ(bar.Position(), under);
            }
        }
    }
    // The next plain click steps again.
    bar.setPosition(5);
    click(Qt::LeftButton, {2, l.trackTop + 2});
    EXPECT_EQ(bar.Position(), 4);
}

class SlideBarPixels : public SlideBarTest {
protected:
    QImage render() { return bar.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    static QRgb rgb(TColor c) { return toQColor(c).rgb(); }
};

TEST_F(SlideBarPixels, DefaultControl)
{
    const QImage image = render();
    ASSERT_EQ(image.size(), QSize(200, 40));
    const SlideBarLayout l = bar.layout();
    const int TL = l.trackLeft, T = l.trackTop, SW = l.sliderWidth, SH = l.sliderHeight, L = l.trackLength;

    // Raised outer bevel; the top-right and bottom-left corners take the shadow.
    EXPECT_EQ(image.pixel(0, 0), rgb(kBtnHighlight));
    EXPECT_EQ(image.pixel(198, 0), rgb(kBtnHighlight));
    EXPECT_EQ(image.pixel(199, 0), rgb(kBtnShadow));
    EXPECT_EQ(image.pixel(0, 39), rgb(kBtnShadow));
    EXPECT_EQ(image.pixel(0, 38), rgb(kBtnHighlight));
    EXPECT_EQ(image.pixel(199, 39), rgb(kBtnShadow));
    EXPECT_EQ(image.pixel(1, 1), rgb(clBtnFace)); // border in the control's colour

    // The sunken channel, as high as the thumb is wide.
    EXPECT_EQ(image.pixel(TL - 2, T - 2), rgb(kBtnShadow));
    EXPECT_EQ(image.pixel(TL + L + 1, T - 2), rgb(clWhite));
    EXPECT_EQ(image.pixel(TL - 2, T + SW + 1), rgb(clWhite));
    EXPECT_EQ(image.pixel(TL - 1, T - 1), rgb(clBlack));
    EXPECT_EQ(image.pixel(TL + L, T + SW), rgb(clBtnFace));
    EXPECT_EQ(image.pixel(TL, T), rgb(clWhite));
    EXPECT_EQ(image.pixel(TL + L - 1, T + SW - 1), rgb(clWhite));
    EXPECT_EQ(image.pixel(TL, T + SW), rgb(clBtnFace));

    // Six tick marks from T + SW + 4 down to just above T - 2 + SH.
    for (int i = 0; i <= 5; ++i) {
        const int x = TL + (i * L) / 5;
        EXPECT_EQ(image.pixel(x, T + SW + 3), rgb(clBtnFace)) << i;
        EXPECT_EQ(image.pixel(x, T + SW + 4), rgb(kBtnShadow)) << i;
        EXPECT_EQ(image.pixel(x, T - 3 + SH), rgb(kBtnShadow)) << i;
        EXPECT_EQ(image.pixel(x + 1, T + SW + 4), rgb(kBtnHighlight)) << i;
        EXPECT_EQ(image.pixel(x + 1, T - 3 + SH), rgb(kBtnHighlight)) << i;
        EXPECT_EQ(image.pixel(x + 2, T + SW + 5), rgb(clBtnFace)) << i;
    }

    // The thumb at the middle: black outline, highlight top-left, shadow bottom-right.
    EXPECT_EQ(l.thumbX, 100);
    const int h = SW / 2, y0 = T - 2;
    EXPECT_EQ(image.pixel(100 - h, y0), rgb(clBlack));
    EXPECT_EQ(image.pixel(100 + h, y0), rgb(clBlack));
    EXPECT_EQ(image.pixel(100 - h, y0 + SH - h), rgb(clBlack));
    EXPECT_EQ(image.pixel(100, y0 + SH), rgb(clBlack));
    EXPECT_EQ(image.pixel(100 + 1, y0 + SH - 1), rgb(clBlack));
    EXPECT_EQ(image.pixel(100 + h - 1, y0 + 1), rgb(kBtnHighlight)); // inner point 5
    EXPECT_EQ(image.pixel(100 - h + 1, y0 + 1), rgb(kBtnHighlight));
    EXPECT_EQ(image.pixel(100 - h + 1, y0 + SH - h), rgb(kBtnHighlight));
    EXPECT_EQ(image.pixel(100, y0 + SH - 1), rgb(kBtnShadow)); // inner point 3
    EXPECT_EQ(image.pixel(100 + h - 1, y0 + SH - h), rgb(kBtnShadow));
    EXPECT_EQ(image.pixel(100 + h - 1, y0 + 2), rgb(kBtnShadow));
    EXPECT_EQ(image.pixel(100, y0 + 3), rgb(clBtnFace)); // fill
}

TEST_F(SlideBarPixels, LoupeControlHasNoTickLength)
{
    makeLoupeBar();
    const QImage image = render();
    ASSERT_EQ(image.size(), QSize(145, 25));
    const SlideBarLayout l = bar.layout();
    const int TL = l.trackLeft, T = l.trackTop, L = l.trackLength;
    EXPECT_EQ(T, 5);
    EXPECT_EQ(l.sliderWidth, 4);
    EXPECT_EQ(image.pixel(TL + 10, 3), rgb(kBtnShadow));
    EXPECT_EQ(image.pixel(TL + 10, 4), rgb(clBlack));
    EXPECT_EQ(image.pixel(TL + 10, 5), rgb(clWhite));
    EXPECT_EQ(image.pixel(TL + 10, 8), rgb(clWhite));
    EXPECT_EQ(image.pixel(TL + 4, 9), rgb(clBtnFace)); // below the four-pixel channel
    EXPECT_EQ(image.pixel(TL + L + 1, 10), rgb(clWhite));
    // Marks from y 13 to 13 have no length: nothing in the shadow colour there.
    for (int i = 1; i <= 9; ++i) { // the first one is under the thumb
        const int x = TL + (i * L) / 9;
        for (int y = 10; y < 24; ++y)
            EXPECT_NE(image.pixel(x, y), rgb(kBtnShadow)) << i << "," << y;
    }
    // Thumb at Position 1, the track's left end.
    EXPECT_EQ(l.thumbX, TL);
    EXPECT_EQ(image.pixel(TL - 2, 3), rgb(clBlack));
    EXPECT_EQ(image.pixel(TL, 3 + 10), rgb(clBlack));
    EXPECT_EQ(image.pixel(TL + 2, 3), rgb(clBlack));
    EXPECT_EQ(image.pixel(TL - 1, 4), rgb(kBtnHighlight));
    EXPECT_EQ(image.pixel(TL + 1, 4), rgb(kBtnHighlight));
    EXPECT_EQ(image.pixel(TL + 1, 5), rgb(kBtnShadow));
}

} // namespace
