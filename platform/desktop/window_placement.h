#pragma once

#include <QPoint>
#include <QRect>

// Who gives a top-level window its place on the screen: the program, as on
// X11, or the compositor, as in a Wayland session, where a program can
// neither choose nor learn where its window is (it reads 0,0).
enum class WindowPlacement { ByProgram, ByCompositor };

// The outer rectangle to store for a window now at `window`: where the
// compositor places windows, the stored position is kept and only the size
// is the window's.
inline QRect placementToStore(WindowPlacement placement, const QRect& window, QPoint storedTopLeft)
{
    return placement == WindowPlacement::ByProgram ? window : QRect(storedTopLeft, window.size());
}
