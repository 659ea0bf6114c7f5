/*
 * Draws the slide bar and turns mouse input into position changes. Every paint and every mouse
 * handler calls layout(), which builds a new SlideBarLayout from a metrics() snapshot, so the
 * painted thumb and the hit test of the next press agree unless a property changes between them.
 * Setters store the value, keep Min below Max with Position between them, and ask for a repaint.
 * Change() is called only from setPosition, and a drag calls Changing() after it. A press records
 * FDownX and may start a drag; the release then ends the drag, swallows the release of a double
 * click, or steps toward the click.
 */
#include "components/SlideBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

namespace {

constexpr TColor kBtnShadow = static_cast<TColor>(0x80000010);
constexpr TColor kBtnHighlight = static_cast<TColor>(0x80000014);
constexpr std::uint8_t kByteMax = 255;

struct BevelColors {
    TColor top;
    TColor bottom;
};

BevelColors bevelColors(TBevelCut kind)
{
    if (kind == bvLowered)
        return {kBtnShadow, kBtnHighlight};
    return {kBtnHighlight, kBtnShadow};
}

// Clamps to 0..255 before narrowing, so 300 becomes 255 and -4 becomes 0 instead of wrapping
// around.
std::uint8_t toByte(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, int(kByteMax)));
}

// The rect is passed by reference and shrinks by width on every side, so repeated calls nest
// inward; a 200x40 rect with width 1 leaves 198x38.
void drawFrame3D(QPainter& painter, QRect& rect, int width, TColor top, TColor bottom)
{
    const Frame3DRects rects = frame3DRects(rect, width);
    for (const QRect& r : rects.top)
        painter.fillRect(r, toQColor(top));
    for (const QRect& r : rects.bottom)
        painter.fillRect(r, toQColor(bottom));
    rect.adjust(width, width, -width, -width);
}

void drawPixels(QPainter& painter, const std::vector<QPoint>& pixels, TColor color)
{
    painter.setPen(QPen(toQColor(color), 1));
    painter.drawPoints(pixels.data(), int(pixels.size()));
}

// Joins the pixels of each pair of consecutive points; prev points into the initializer list,
// which lives until the loop ends.
void drawPolyline(QPainter& painter, std::initializer_list<QPoint> points, TColor color)
{
    std::vector<QPoint> pixels;
    const QPoint* prev = nullptr;
    for (const QPoint& p : points) {
        if (prev) {
            const std::vector<QPoint> segment = linePixels(*prev, p);
            pixels.insert(pixels.end(), segment.begin(), segment.end());
        }
        prev = &p;
    }
    drawPixels(painter, pixels, color);
}

} // namespace

TSlideBar::TSlideBar(QWidget* parent)
    : QWidget(parent)
{
    FFont = QFont(QStringLiteral("Arial"));
    // A pixel size does not change with the screen's dots per inch.
    FFont.setPixelSize(8); // 6 points at 96 dots per inch
    resize(200, 40);
    setToolTip(QStringLiteral("Left-click ± 1, Right-click ± 10, Double-click to leap, or Click-n-Drag"));
    // With no focus, the control never receives key events.
    setFocusPolicy(Qt::NoFocus);
}

TSlideBar::~TSlideBar() = default;

SlideBarMetrics TSlideBar::metrics() const
{
    // A snapshot of everything CalcLayout needs, so the layout depends only on these values and
    // the current size.
    SlideBarMetrics m;
    m.width = width();
    m.height = height();
    m.autoSlider = FAutoSlider;
    m.sliderWidth = FSliderWidth;
    m.sliderHeight = FSliderHeight;
    m.min = FMin;
    m.max = FMax;
    m.position = FPosition;
    m.bevelOuter = FBevelOuter;
    m.bevelInner = FBevelInner;
    m.bevelWidth = FBevelWidth;
    m.font = FFont;
    return m;
}

SlideBarLayout TSlideBar::layout() const
{
    return CalcLayout(metrics());
}

// Leaving the automatic size keeps the size and font it last gave.
void TSlideBar::freezeAutoSize()
{
    if (!FAutoSlider)
        return;
    // Copies the sizes and font that the automatic layout produced into the fields before
    // switching it off, clamping the sizes to a byte. The thumb and labels therefore do not jump
    // when auto sizing ends.
    const SlideBarLayout l = layout();
    FSliderHeight = toByte(l.sliderHeight);
    FSliderWidth = toByte(l.sliderWidth);
    FFont = l.font;
    FAutoSlider = false;
}

void TSlideBar::setAutoSlider(bool value)
{
    if (value == FAutoSlider)
        return;
    // freezeAutoSize already clears FAutoSlider; the assignment below also covers the switch back
    // on.
    if (!value)
        freezeAutoSize();
    FAutoSlider = value;
    update();
}

void TSlideBar::setBevelInner(TBevelCut value)
{
    if (value == FBevelInner)
        return;
    FBevelInner = value;
    update();
}

void TSlideBar::setBevelOuter(TBevelCut value)
{
    if (value == FBevelOuter)
        return;
    FBevelOuter = value;
    update();
}

void TSlideBar::setBevelWidth(int value)
{
    if (value == FBevelWidth)
        return;
    FBevelWidth = value;
    update();
}

void TSlideBar::setBorderWidth(int value)
{
    if (value == FBorderWidth)
        return;
    FBorderWidth = value;
    update();
}

void TSlideBar::setColor(TColor value)
{
    if (value == FColor)
        return;
    FColor = value;
    update();
}

void TSlideBar::setFont(const QFont& font)
{
    if (font == FFont)
        return;
    FFont = font;
    update();
}

int TSlideBar::Frequency() const
{
    return int(std::min<std::int64_t>(labelStep(FMin, FMax, FTicks), INT32_MAX));
}

void TSlideBar::setFrequency(int value)
{
    // 64-bit, because Max - Min can exceed the int32 range, for example with Min -2e9 and Max 2e9.
    const std::int64_t range = std::int64_t(FMax) - FMin;
    // A frequency as large as the range would leave fewer than one interval; on 0..100, 100 is
    // ignored.
    if (value < 1 || value >= range)
        return;
    // More intervals than the byte holds are capped.
    FTicks = static_cast<std::uint8_t>(std::min<std::int64_t>(range / value, kByteMax));
    update();
}

void TSlideBar::setMax(std::int32_t value)
{
    // Max must stay above Min. Position is pulled down without raising OnChange.
    if (value <= FMin)
        return;
    FMax = value;
    if (FPosition > value)
        FPosition = value;
    update();
}

void TSlideBar::setMin(std::int32_t value)
{
    // Min must stay below Max. Position is pulled up without raising OnChange.
    if (value >= FMax)
        return;
    FMin = value;
    if (FPosition < value)
        FPosition = value;
    update();
}

void TSlideBar::setPosition(std::int32_t value)
{
    const std::int32_t previous = FPosition;
    FPosition = std::clamp(value, FMin, FMax);
    // OnChange is raised on every set, also when the value stays the same;
    // only the repaint is spared then.
    Change();
    if (FPosition != previous)
        update();
}

void TSlideBar::setShowText(bool value)
{
    if (value == FShowText)
        return;
    FShowText = value;
    update();
}

void TSlideBar::setShowUnits(bool value)
{
    if (value == FShowUnits)
        return;
    FShowUnits = value;
    update();
}

int TSlideBar::SliderWidth() const
{
    // In auto mode the size comes from the layout computed now, not from the stored byte.
    return FAutoSlider ? layout().sliderWidth : FSliderWidth;
}

int TSlideBar::SliderHeight() const
{
    return FAutoSlider ? layout().sliderHeight : FSliderHeight;
}

void TSlideBar::setSliderWidth(int value)
{
    // Setting a size ends auto sizing first, so the other dimension keeps its last automatic
    // value.
    freezeAutoSize();
    // A request above a quarter of the width gets that quarter.
    FSliderWidth = toByte(std::min(value, width() / 4));
    update();
}

void TSlideBar::setSliderHeight(int value)
{
    freezeAutoSize();
    // Capped at half the height: a 40-pixel control allows at most 20. Negative requests become 0.
    FSliderHeight = toByte(std::min(value, height() / 2));
    update();
}

void TSlideBar::setTicks(int value)
{
    // Zero and negative counts are ignored; counts above 255 are stored as 255.
    if (value <= 0 || toByte(value) == FTicks)
        return;
    FTicks = toByte(value);
    update();
}

void TSlideBar::setSlideColor(TColor value)
{
    if (value == FSlideColor)
        return;
    FSlideColor = value;
    update();
}

void TSlideBar::Change()
{
    if (OnChange)
        OnChange(this);
}

void TSlideBar::Changing()
{
    if (OnChanging)
        OnChanging(this);
}

void TSlideBar::paintEvent(QPaintEvent*)
{
    // The layout is computed once here and passed to every part, so all parts use the same
    // geometry.
    const SlideBarLayout l = layout();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    paintFrame(painter);
    paintTrack(painter, l);
    if (FShowUnits)
        paintTicks(painter, l);
    if (FShowText)
        paintLabels(painter, l);
    paintThumb(painter, l);
}

// The background, then the outer bevel, the border and the inner bevel.
void TSlideBar::paintFrame(QPainter& painter) const
{
    QRect r = rect();
    painter.fillRect(r, toQColor(FColor));
    if (FBevelOuter != bvNone) {
        const BevelColors c = bevelColors(FBevelOuter);
        drawFrame3D(painter, r, FBevelWidth, c.top, c.bottom);
    }
    // The border is painted in FColor over the FColor fill, so it only moves the inner bevel
    // inward by FBorderWidth.
    drawFrame3D(painter, r, FBorderWidth, FColor, FColor);
    if (FBevelInner != bvNone) {
        const BevelColors c = bevelColors(FBevelInner);
        drawFrame3D(painter, r, FBevelWidth, c.top, c.bottom);
    }
}

// The sunken white groove the thumb runs in.
void TSlideBar::paintTrack(QPainter& painter, const SlideBarLayout& l) const
{
    const int TL = l.trackLeft;
    const int T = l.trackTop;
    const int SW = l.sliderWidth;
    const int L = l.trackLength;
    // Both corners of a QRect built from two points are inclusive: the outer frame is L + 4 wide,
    // the inner frame L + 2, and the white channel L, all sliderWidth high.
    QRect track(QPoint(TL - 2, T - 2), QPoint(TL + L + 1, T + SW + 1));
    drawFrame3D(painter, track, 1, kBtnShadow, clWhite);
    QRect inner(QPoint(TL - 1, T - 1), QPoint(TL + L, T + SW));
    drawFrame3D(painter, inner, 1, clBlack, clBtnFace);
    painter.fillRect(QRect(TL, T, L, SW), Qt::white);
}

// An etched tick under the groove at every interval.
void TSlideBar::paintTicks(QPainter& painter, const SlideBarLayout& l) const
{
    // Ticks start 4 pixels below the channel's white area and end where the labels begin. If the
    // thumb is too short to reach that far, no ticks are drawn.
    const int top = l.trackTop + l.sliderWidth + 4;
    const int bottom = l.trackTop - 2 + l.sliderHeight;
    if (bottom <= top)
        return;
    // FTicks intervals give FTicks + 1 marks; 5 gives 6. Each mark is a shadow line with a
    // highlight line one pixel to its right.
    for (int i = 0; i <= FTicks; ++i) {
        const int x = tickX(l.trackLeft, l.trackLength, FTicks, i);
        drawPixels(painter, linePixels({x, top}, {x, bottom}), kBtnShadow);
        drawPixels(painter, linePixels({x + 1, top}, {x + 1, bottom}), kBtnHighlight);
    }
}

// The value of every tick, centred under it on the bar's colour.
void TSlideBar::paintLabels(QPainter& painter, const SlideBarLayout& l) const
{
    painter.setFont(l.font);
    const QFontMetrics fm(l.font);
    painter.setPen(toQColor(clWindowText));
    const int y = l.trackTop - 2 + l.sliderHeight;
    for (int i = 0; i <= FTicks; ++i) {
        const QString text = labelText(FMin, FMax, FTicks, i);
        const int textWidth = fm.horizontalAdvance(text);
        // Centres on x + 1, the middle of the two-pixel etched tick. The integer halving puts odd
        // widths half a pixel to the left.
        const int x = tickX(l.trackLeft, l.trackLength, FTicks, i) + 1 - textWidth / 2;
        // The FColor fill under each label covers whatever lies beneath the text before it is
        // drawn.
        painter.fillRect(QRect(x, y, textWidth, fm.height()), toQColor(FColor));
        painter.drawText(QPoint(x, y + fm.ascent()), text);
    }
}

// The thumb: filled five-sided outline, then its highlight and shadow.
void TSlideBar::paintThumb(QPainter& painter, const SlideBarLayout& l) const
{
    const ThumbPoints p = thumbPoints(l.thumbX, l.trackTop, l.sliderWidth, l.sliderHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(FSlideColor));
    // The fill is drawn without a pen. Repeating o[0] below closes the black outline.
    painter.drawPolygon(p.outline, 5);
    const QPoint* o = p.outline;
    drawPolyline(painter, {o[0], o[1], o[2], o[3], o[4], o[0]}, clBlack);
    const QPoint* in = p.inner;
    drawPolyline(painter, {in[4], in[0], in[1], in[2]}, kBtnHighlight);
    drawPolyline(painter, {in[2], in[3], in[4]}, kBtnShadow);
}

void TSlideBar::MouseDown(Qt::MouseButton button, int x, int y)
{
    FDownX = x;
    FDragging = false;
    const SlideBarLayout l = layout();
    // The grab zone is the thumb's centre ± half its width: sliderWidth 6 and thumbX 100 accept x
    // from 97 to 103, at any y above the thumb's bottom.
    const int h = l.sliderWidth / 2;
    if (button == Qt::LeftButton && y < l.trackTop + l.sliderHeight && l.thumbX - h <= x
        && x <= l.thumbX + h)
        FDragging = true;
}

void TSlideBar::MouseMove(int x)
{
    if (!FDragging)
        return;
    const SlideBarLayout l = layout();
    // A control too narrow for a track does not follow the mouse.
    const std::optional<std::int32_t> value = valueAtX(FMin, FMax, l.trackLeft, l.trackLength, x);
    if (!value)
        return;
    // setPosition raises OnChange, so every drag step raises OnChange and then OnChanging.
    setPosition(*value);
    Changing();
}

void TSlideBar::MouseUp(Qt::MouseButton button, int x)
{
    // Read and cleared at once, so only the release that follows a double-click press is skipped.
    const bool afterLeap = std::exchange(m_releaseAfterLeap, false);
    // The end of a drag makes no step.
    if (FDragging) {
        FDragging = false;
        return;
    }
    if (afterLeap) {
        update();
        return;
    }
    const int thumbX = layout().thumbX;
    std::int32_t step = 0;
    // Any other button leaves step at 0, which only repaints.
    if (button == Qt::LeftButton)
        step = 1;
    else if (button == Qt::RightButton)
        step = FPageSize;
    // The step goes toward the click side. A click exactly on thumbX does nothing. With Position
    // 50 and PageSize 10, a right click left of the thumb gives 40.
    if (step != 0 && x != thumbX) {
        // Computed in 64 bits so that Position plus a large PageSize cannot overflow before the
        // clamp.
        const std::int64_t target = std::int64_t(FPosition) + (x < thumbX ? -std::int64_t(step) : step);
        setPosition(static_cast<std::int32_t>(std::clamp<std::int64_t>(target, FMin, FMax)));
    }
    update();
}

void TSlideBar::DblClick()
{
    const SlideBarLayout l = layout();
    // FDownX still holds the first press of the double click, because mouseDoubleClickEvent calls
    // this before MouseDown.
    const std::optional<std::int32_t> value = valueAtX(FMin, FMax, l.trackLeft, l.trackLength, FDownX);
    if (value)
        setPosition(*value);
}

void TSlideBar::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // Clearing the flag here keeps a leftover leap flag from swallowing the step of an ordinary
    // click.
    m_releaseAfterLeap = false;
    MouseDown(event->button(), p.x(), p.y());
}

void TSlideBar::mouseMoveEvent(QMouseEvent* event)
{
    MouseMove(event->position().toPoint().x());
}

void TSlideBar::mouseReleaseEvent(QMouseEvent* event)
{
    MouseUp(event->button(), event->position().toPoint().x());
}

// Qt delivers the second press of a double click as this event alone: the
// leap comes first, then the press is handled like any other, and its
// release makes no step.
void TSlideBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        DblClick();
    const QPoint p = event->position().toPoint();
    MouseDown(event->button(), p.x(), p.y());
    // Set after MouseDown so the coming release sees it. Only a left double click leaps, so only
    // its release is swallowed.
    m_releaseAfterLeap = event->button() == Qt::LeftButton;
}
