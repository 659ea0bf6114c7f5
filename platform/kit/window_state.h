#pragma once

#include <QtGlobal>

// How a window is shown, with the ordinals the shortcut and configuration
// code rely on.
enum TWindowState : quint8 {
    wsNormal = 0,
    wsMinimized = 1,
    wsMaximized = 2,
};
