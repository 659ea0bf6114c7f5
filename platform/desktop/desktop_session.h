#pragma once

#include "platform/desktop/desktop_shortcuts.h"
#include "platform/desktop/hot_key.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/window_placement.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

// The services of the desktop session Mirvane runs in: X11's own, or, in a
// Wayland session, what the desktop portals offer. The one place that picks.
struct DesktopSession {
    std::unique_ptr<Screen> screen;
    std::unique_ptr<HotKey> hotKey;
    // Where no program may grab a key: the desktop's own shortcut settings,
    // for Control+F5 when its portal cannot bind it. Null elsewhere.
    std::unique_ptr<DesktopShortcuts> shortcuts;
    WindowPlacement placement = WindowPlacement::ByProgram;
    bool clipboardNeedsFocus = false;
};

// Before the application object exists: a Wayland session gets Qt's native
// Wayland platform (X11 through the compatibility server as the fallback),
// unless the user chose a platform.
void chooseNativePlatform();

// While one lives, the variables chosen above for Qt are out of the
// environment: a program Mirvane starts gets the environment Mirvane was
// given. (Qt reads them again whenever a window is made, so they stay set.)
class LaunchEnvironment {
public:
    LaunchEnvironment();
    ~LaunchEnvironment();
    LaunchEnvironment(const LaunchEnvironment&) = delete;
    LaunchEnvironment& operator=(const LaunchEnvironment&) = delete;

private:
    std::vector<std::pair<const char*, QByteArray>> m_hidden;
};

// The services for the platform the application object runs on. Where the
// screen is shared on request, the desktop's permission to share it again
// without asking is kept in `castTokenFile`.
DesktopSession openDesktopSession(const QString& castTokenFile);

// GNOME's keyboard shortcut settings, where they are installed and kept;
// null elsewhere.
std::unique_ptr<DesktopShortcuts> openDesktopShortcuts();
