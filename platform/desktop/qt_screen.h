#pragma once

#include "platform/desktop/screen.h"

#include <memory>
#include <optional>

class ScreenWatch;
class X11PointerWatch;

// The real desktop: X11 where there is an X display, Qt's screens elsewhere.
class QtScreen final : public Screen {
public:
    QtScreen();
    ~QtScreen() override;
    Monitors monitors() const override;
    QImage grab(const QRect& area) const override;
    QImage grabOn(const Monitors& monitors, const QRect& area) const override;
    QPoint cursorPos() const override;
    std::unique_ptr<WindowPainter> windowPainter(QWidget* window) const override;
    // On X11, from the server's motion events.
    bool watchPointer(std::function<void()> moved) override;

private:
    // The monitors as last read, until the toolkit's screens change.
    mutable std::unique_ptr<ScreenWatch> m_watch;
    mutable std::optional<QPoint> m_x11Pointer; // as cursorPos() last read it from X
    std::unique_ptr<X11PointerWatch> m_pointerWatch;
};

// Qt's cursor mapped to device pixels.
QPoint qtCursorPos(const Monitors& monitors);
