#pragma once

#include "platform/monitor_layout.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// A picture of the whole desktop, or, when the desktop gave none, the French
// sentence that tells the user why.
struct ScreenShot {
    QImage picture;
    QString error;
};

// Paints pictures straight into one shown top-level window, past the
// toolkit's own buffer, in the window's device pixels.
class WindowPainter {
public:
    virtual ~WindowPainter() = default;
    // The native window painted into.
    virtual unsigned long window() const = 0;
    // `part` of an RGB32 picture with its top-left at `at`; false if it could not.
    virtual bool paint(const QImage& picture, const QRect& part, QPoint at) = 0;
};

// The desktop as the screen tools see it, in device pixels (the screen's own
// pixels, whatever the scale factor): its monitors, a copy of a rectangle of
// it, and the cursor position.
class Screen {
public:
    virtual ~Screen() = default;
    // Every monitor, in device pixels and in logical coordinates.
    virtual Monitors monitors() const = 0;
    // Pixels on no monitor come back black.
    virtual QImage grab(const QRect& area) const = 0;
    // The same, given the monitors the caller has just read: they are not
    // asked for again.
    virtual QImage grabOn(const Monitors& monitors, const QRect& area) const
    {
        (void)monitors;
        return grab(area);
    }
    // The desktop's bounding rectangle (desktopBounds of the monitors).
    virtual ScreenShot grabScreen() const { return {grab(desktopBounds(monitors())), {}}; }
    virtual QPoint cursorPos() const = 0;
    // The cursor, with the monitors as they were at that moment, read only
    // if wanted. With `aheadOfNeed` (the caller will most likely want them)
    // both are asked for in one exchange where the screen can; without, a
    // still cursor costs no more than cursorPos().
    struct Pointer {
        QPoint cursor;
        std::function<Monitors()> monitors;
    };
    virtual Pointer pointer(bool aheadOfNeed) const
    {
        (void)aheadOfNeed;
        return {cursorPos(), [this] { return monitors(); }};
    }
    // A painter for `window`'s native window, or null where the desktop
    // offers none: the toolkit then paints as it does everywhere.
    virtual std::unique_ptr<WindowPainter> windowPainter(QWidget* window) const
    {
        (void)window;
        return nullptr;
    }
    // Whether the screen can be read again and again with the pointer
    // followed everywhere, as the loupe needs.
    virtual bool livePicture() const { return true; }

    // The primary monitor's device size.
    QSize size() const;
};

// The real desktop: X11 where there is an X display, Qt's screens elsewhere.
class QtScreen final : public Screen {
public:
    Monitors monitors() const override;
    QImage grab(const QRect& area) const override;
    QImage grabOn(const Monitors& monitors, const QRect& area) const override;
    QPoint cursorPos() const override;
    Pointer pointer(bool aheadOfNeed) const override;
    std::unique_ptr<WindowPainter> windowPainter(QWidget* window) const override;
};

// A known picture in place of the screen, and a cursor the test moves. The
// picture is the desktop's device pixels from (0, 0); without a layout of its
// own it is one monitor of ratio 1.
class FakeScreen final : public Screen {
public:
    explicit FakeScreen(QImage picture = {}) : picture(std::move(picture)) {}
    Monitors monitors() const override;
    QImage grab(const QRect& area) const override;
    ScreenShot grabScreen() const override
    {
        return refusal.isEmpty() ? Screen::grabScreen() : ScreenShot{{}, refusal};
    }
    QPoint cursorPos() const override { return cursor; }
    bool livePicture() const override { return live; }

    QImage picture;
    QPoint cursor;
    Monitors layout;
    QString refusal; // a whole-screen grab fails with this message
    bool live = true;
    mutable int grabs = 0;
};

// Copies `area` of `source` (whose top-left is the desktop's (0, 0)) into a
// picture of the area's size; pixels outside `source` or on no monitor are black.
QImage copyDesktopArea(const QImage& source, const QRect& area, const Monitors& monitors);

// Qt's screens as monitors (device rectangles from the X server where there
// is one, else from Qt's ratio), and Qt's cursor mapped to device pixels.
Monitors qtMonitors();
QPoint qtCursorPos(const Monitors& monitors);
