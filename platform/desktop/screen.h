#pragma once

#include "platform/desktop/monitor_layout.h"
#include "platform/desktop/window_painter.h"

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
    // if wanted: a still cursor costs no more than cursorPos().
    struct Pointer {
        QPoint cursor;
        std::function<Monitors()> monitors;
        bool known = true; // false while a shared screen has not told it yet
    };
    virtual Pointer pointer() const
    {
        return {cursorPos(), [this] { return monitors(); }};
    }
    // Where the screen itself tells when the pointer moves (a live share
    // does), `moved` runs once, in the main thread, at the first move after
    // the last pointer(). False where it cannot tell, or where the pointer
    // has moved since: `moved` is then never called.
    virtual bool watchPointer(std::function<void()> moved)
    {
        (void)moved;
        return false;
    }
    // A painter for `window`'s native window, or null where the desktop
    // offers none: the toolkit then paints as it does everywhere.
    virtual std::unique_ptr<WindowPainter> windowPainter(QWidget* window) const
    {
        (void)window;
        return nullptr;
    }
    // Why the screen cannot be followed live here, as the loupe needs (in
    // French, for the user); empty where it can.
    virtual QString liveUnavailable() const { return {}; }
    // Where the desktop shares its screen only on request, the loupe asks
    // for it while it is open: beginLive() starts the share (the desktop may
    // ask the user first) at most `framesPerSecond` pictures a second, and
    // endLive() ends it at once. `lost` gets the French reason when the share
    // is refused or stops. Elsewhere the screen is always live: both do
    // nothing.
    virtual void beginLive(int framesPerSecond, std::function<void(const QString&)> lost)
    {
        (void)framesPerSecond;
        (void)lost;
    }
    virtual void endLive() {}
    // Whether our windows' places on the desktop are known (a Wayland
    // desktop keeps them to itself).
    virtual bool knowsWindowPlaces() const { return true; }

    // The primary monitor's device size.
    QSize size() const;
};

// Copies `area` of `source` (whose top-left is the desktop's (0, 0)) into a
// picture of the area's size; pixels outside `source` or on no monitor are black.
QImage copyDesktopArea(const QImage& source, const QRect& area, const Monitors& monitors);
