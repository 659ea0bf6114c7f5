#pragma once

#include "platform/desktop/window_placement.h"

#include <QString>

class DesktopShortcuts;
class Dialogs;
class HotKey;
class Screen;
class Shell;
class TrayIcon;

// The desktop services a window receives at construction: real ones in the
// program, fakes in tests. Not owned.
struct Services {
    Shell* shell = nullptr;
    Dialogs* dialogs = nullptr;
    Screen* screen = nullptr;
    TrayIcon* tray = nullptr;     // may be null where no tray is wanted
    HotKey* hotKey = nullptr;     // may be null where no hot key is wanted
    WindowPlacement placement = WindowPlacement::ByProgram;
    // A Wayland compositor may ignore a clipboard offer from a program none
    // of whose windows has the keyboard focus: a window about to close puts
    // its picture on the clipboard before it goes.
    bool clipboardNeedsFocus = false;
    // The desktop's own shortcut settings, for Control+F5 where the hot key
    // cannot be had; null where there are none.
    DesktopShortcuts* shortcuts = nullptr;
};
