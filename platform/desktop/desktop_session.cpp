#include "platform/desktop/desktop_session.h"

#include "platform/desktop/gnome/gnome_shortcuts.h"
#include "platform/desktop/qt_screen.h"
#include "platform/desktop/wayland/portal_hot_key.h"
#include "platform/desktop/wayland/portal_screen.h"
#include "platform/desktop/x11/hot_key_x11.h"

#include <QGuiApplication>

#include <algorithm>
#include <utility>

namespace {

// XDG_CURRENT_DESKTOP is a list: "GNOME", or "ubuntu:GNOME" and the like.
bool isGnome()
{
    const QList<QByteArray> desktops = qgetenv("XDG_CURRENT_DESKTOP").split(':');
    return std::any_of(desktops.begin(), desktops.end(), [](const QByteArray& d) { return d.toLower() == "gnome"; });
}

// The variables chooseNativePlatform() set, for Qt alone.
QList<const char*> s_chosen;

void choose(const char* variable, const char* value)
{
    qputenv(variable, value);
    s_chosen << variable;
}

} // namespace

void chooseNativePlatform()
{
    // Where the program draws its own title bar (GNOME), Qt 6.8's GNOME-style
    // one puts a shadow inside the window's frame: the visible window would
    // be smaller than its stored size. The plain title bar has none.
    if (qEnvironmentVariableIsEmpty("QT_WAYLAND_DECORATION"))
        choose("QT_WAYLAND_DECORATION", "bradient");
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    if (qgetenv("XDG_SESSION_TYPE") == "wayland")
        choose("QT_QPA_PLATFORM", "wayland;xcb");
}

LaunchEnvironment::LaunchEnvironment()
{
    for (const char* variable : std::as_const(s_chosen)) {
        if (qEnvironmentVariableIsSet(variable)) {
            m_hidden.emplace_back(variable, qgetenv(variable));
            qunsetenv(variable);
        }
    }
}

LaunchEnvironment::~LaunchEnvironment()
{
    for (const auto& [variable, value] : m_hidden)
        qputenv(variable, value);
}

DesktopSession openDesktopSession(const QString& castTokenFile)
{
    DesktopSession session;
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        session.screen = std::make_unique<PortalScreen>(castTokenFile);
        session.hotKey = std::make_unique<PortalHotKey>();
        session.placement = WindowPlacement::ByCompositor;
        session.clipboardNeedsFocus = true;
        if (isGnome())
            session.shortcuts = openDesktopShortcuts();
    } else {
        session.screen = std::make_unique<QtScreen>();
        session.hotKey = std::make_unique<X11HotKey>();
    }
    return session;
}

std::unique_ptr<DesktopShortcuts> openDesktopShortcuts()
{
    auto gnome = std::make_unique<GnomeShortcuts>();
    if (!gnome->usable())
        return nullptr;
    return gnome;
}
