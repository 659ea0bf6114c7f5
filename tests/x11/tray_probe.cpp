// Puts the program's tray icon up next to a window titled "tray-probe" and
// reports on stdout, one line each: "host" once a notification area is
// there, "icon X Y W H" once the icon is docked, "menu" when its menu opens,
// "dblclick" on a double click (which shows the window), "hidden" when the
// menu's item hid the window. "quit" on stdin (or its end) ends it.
#include "platform/desktop/qt_tray_icon.h"
#include "platform/desktop/tray_icon.h"
#include "platform/kit/app_icon.h"

#include <QApplication>
#include <QMenu>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {
void say(const QByteArray& line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("tray-probe"));
    window.resize(200, 120);
    window.show();

    QMenu menu;
    QObject::connect(&menu, &QMenu::aboutToShow, [] { say("menu"); });
    QtTrayIcon tray(&window);
    menu.addAction(QStringLiteral("Cacher"), [&] {
        tray.HideToTray();
        say("hidden");
    });
    tray.setIcon(mirvaneIcon());
    tray.setHint(QStringLiteral("Mirvane"));
    tray.setPopupMenu(&menu);
    tray.setLeftPopup(true);
    tray.setMinimizeToTray(true);
    tray.OnDblClick = [&] {
        say("dblclick");
        tray.ShowFromTray();
    };

    // The host and the docking arrive asynchronously: watch for both. The
    // icon is reported once its place has held for a few ticks: a host may
    // map it at its origin first and move it into place a moment later.
    QTimer watch;
    bool hostSeen = false;
    QRect lastIcon;
    int steadyTicks = 0;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!hostSeen && tray.hostAvailable()) {
            hostSeen = true;
            say("host");
            tray.setIconVisible(true);
        }
        const QRect icon = tray.iconGeometry();
        steadyTicks = icon == lastIcon ? steadyTicks + 1 : 0;
        lastIcon = icon;
        if (hostSeen && icon.isValid() && !icon.isEmpty() && steadyTicks >= 4) {
            say(QStringLiteral("icon %1 %2 %3 %4").arg(icon.x()).arg(icon.y()).arg(icon.width()).arg(icon.height()).toLatin1());
            watch.stop();
        }
    });
    watch.start(50);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0 || QByteArray(buffer, n).contains("quit"))
            app.quit();
    });
    return app.exec();
}
