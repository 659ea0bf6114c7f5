#include "platform/desktop/desktop_session.h"

#include "platform/desktop/qt_screen.h"
#include "platform/desktop/wayland/portal_hot_key.h"
#include "platform/desktop/wayland/portal_screen.h"
#include "platform/desktop/x11/hot_key_x11.h"

#include <QGuiApplication>

void chooseNativePlatform()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    if (qgetenv("XDG_SESSION_TYPE") == "wayland")
        qputenv("QT_QPA_PLATFORM", "wayland;xcb");
}

DesktopSession openDesktopSession(const QString& castTokenFile)
{
    DesktopSession session;
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        session.screen = std::make_unique<PortalScreen>(castTokenFile);
        session.hotKey = std::make_unique<PortalHotKey>();
        session.placement = WindowPlacement::ByCompositor;
        session.clipboardNeedsFocus = true;
    } else {
        session.screen = std::make_unique<QtScreen>();
        session.hotKey = std::make_unique<X11HotKey>();
    }
    return session;
}
