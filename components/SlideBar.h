#pragma once

#include "components/slide_bar_layout.h"
#include "platform/kit/tcolor.h"

#include <QWidget>
#include <cstdint>
#include <functional>

class QPainter;

// A horizontal value control that draws itself: a bevelled frame, a sunken
// white channel, tick marks with value labels, and a pointed thumb. Left click
// beside the thumb steps by one, right click by a page, a double click leaps to
// the value under the pointer, and the thumb can be dragged. No keyboard.
class TSlideBar : public QWidget {
    Q_OBJECT

public:
    using NotifyEvent = std::function<void(TSlideBar* sender)>;

    explicit TSlideBar(QWidget* parent = nullptr);
    ~TSlideBar() override;

    bool AutoSlider() const { return FAutoSlider; }
    void setAutoSlider(bool value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void setBevelInner(TBevelCut value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void setBevelOuter(TBevelCut value);
    int BevelWidth() const { return FBevelWidth; }
    void setBevelWidth(int value);
    int BorderWidth() const { return FBorderWidth; }
    void setBorderWidth(int value);
    TColor Color() const { return FColor; }
    void setColor(TColor value);
    // The canvas font itself: changes made through the reference show at the next paint.
    QFont& Font() { return FFont; }
    const QFont& Font() const { return FFont; }
    void setFont(const QFont& font);
    int Frequency() const;
    void setFrequency(int value);
    std::int32_t Max() const { return FMax; }
    void setMax(std::int32_t value);
    std::int32_t Min() const { return FMin; }
    void setMin(std::int32_t value);
    std::int32_t PageSize() const { return FPageSize; }
    void setPageSize(std::int32_t value) { FPageSize = value; }
    std::int32_t Position() const { return FPosition; }
    void setPosition(std::int32_t value);
    bool ShowText() const { return FShowText; }
    void setShowText(bool value);
    bool ShowUnits() const { return FShowUnits; }
    void setShowUnits(bool value);
    // While AutoSlider is on, the thumb size follows the height.
    int SliderWidth() const;
    void setSliderWidth(int value);
    int SliderHeight() const;
    void setSliderHeight(int value);
    int Ticks() const { return FTicks; }
    void setTicks(int value);
    TColor SlideColor() const { return FSlideColor; }
    void setSlideColor(TColor value);

    NotifyEvent OnChanging;
    NotifyEvent OnChange;

    // The layout of the coming paint, which the mouse rules use too.
    SlideBarLayout layout() const;

protected:
    virtual void Change();
    virtual void Changing();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void MouseDown(Qt::MouseButton button, int x, int y);
    void MouseMove(int x);
    void MouseUp(Qt::MouseButton button, int x);
    void DblClick();
    SlideBarMetrics metrics() const;
    void freezeAutoSize();
    // The drawing, part by part, from the layout computed once a paint.
    void paintFrame(QPainter& painter) const;
    void paintTrack(QPainter& painter, const SlideBarLayout& l) const;
    void paintTicks(QPainter& painter, const SlideBarLayout& l) const;
    void paintLabels(QPainter& painter, const SlideBarLayout& l) const;
    void paintThumb(QPainter& painter, const SlideBarLayout& l) const;

    bool FAutoSlider = true;
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 1;
    TColor FColor = clBtnFace;
    std::int32_t FMax = 100;
    std::int32_t FMin = 0;
    TColor FSlideColor = clBtnFace;
    std::int32_t FPageSize = 10;
    std::int32_t FPosition = 50;
    bool FShowText = true;
    bool FShowUnits = true;
    std::uint8_t FSliderWidth = 6;
    std::uint8_t FSliderHeight = 15;
    std::uint8_t FTicks = 5;
    QFont FFont;
    int FDownX = 0;
    bool FDragging = false;
    // The release that ends a double click makes no step: the leap has put
    // the value under the pointer, wherever on the control it was.
    bool m_releaseAfterLeap = false;
};
