#pragma once

#include "platform/desktop/screen.h"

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

// Qt's screens as monitors (device rectangles from the X server where there
// is one, else from Qt's ratio), and Qt's cursor mapped to device pixels.
Monitors qtMonitors();
QPoint qtCursorPos(const Monitors& monitors);
