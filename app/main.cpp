#include "app/main_window.h"
#include "platform/autostart.h"
#include "platform/dialogs.h"
#include "platform/x11/hot_key_x11.h"
#include "platform/tray_icon.h"
#include "platform/screen.h"
#include "platform/session_end.h"
#include "platform/shell_qt.h"
#include "platform/single_instance.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // One instance per session; a second start ends at once, silently.
    if (acquireInstanceLock(QStringLiteral("mirvane")) == InstanceLock::HeldElsewhere)
        return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirvane"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The entry that started this run once is used up.
    removeRunOnceEntry();
    setUpIconTheme();

    QtShell shell;
    QtDialogs dialogs;
    QtScreen screen;
    QtTrayIcon tray;
    X11HotKey hotKey;
    TForm1 form({&shell, &dialogs, &screen, &tray, &hotKey});
    dialogs.setParentWidget(&form);

    SessionEndWatcher sessionEnd;
    QObject::connect(&sessionEnd, &SessionEndWatcher::terminationRequested, &form, &TForm1::endSessionAndQuit);
    QObject::connect(&sessionEnd, &SessionEndWatcher::commitRequested, &form, [&form](bool* allowed) {
        *allowed = form.guarded([&form] { form.WMQueryEndSession(); })
                && form.guarded([&form] { form.WMEndSession(true); });
    });

    form.show();
    return app.exec();
}
