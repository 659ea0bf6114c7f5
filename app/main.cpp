#include "app/instance_commands.h"
#include "app/main_window.h"
#include "app/shortcut_offer.h"
#include "platform/desktop/desktop_session.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/qt_dialogs.h"
#include "platform/desktop/qt_shell.h"
#include "platform/desktop/qt_tray_icon.h"
#include "platform/desktop/tray_icon.h"
#include "platform/kit/translations.h"
#include "platform/session/autostart.h"
#include "platform/session/instance_channel.h"
#include "platform/session/locations.h"
#include "platform/session/session_end.h"
#include "platform/session/single_instance.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = parseCommandLine(arguments);
    if (!line.error.isEmpty()) {
        std::fputs(qPrintable(line.error + QLatin1Char('\n')), stderr);
        return 2;
    }
    if (line.command == Command::Help || line.command == Command::Version) {
        std::fputs(qPrintable(line.command == Command::Help ? helpText() : versionText()), stdout);
        return 0;
    }

    // Done here whether or not Mirvane runs; a running one is told, so
    // that its status bar follows.
    if (line.command == Command::ForgetShortcut) {
        const std::unique_ptr<DesktopShortcuts> shortcuts = openDesktopShortcuts();
        std::fputs(qPrintable(forgetShortcut(shortcuts.get()) + QLatin1Char('\n')), stdout);
    }

    // One instance per session; a second bare start ends at once, silently,
    // and a second start with a command hands it to the first.
    if (acquireInstanceLock(kInstanceName) == InstanceLock::HeldElsewhere)
        return line.command == Command::None ? 0 : forwardCommand(line.command);
    if (line.command == Command::Quit)
        return 0; // nothing runs, nothing to quit
    if (line.command == Command::ForgetShortcut)
        return 0; // done above; nothing to start

    int qtArgc = 1; // the options are ours, none is Qt's
    chooseNativePlatform();
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirvane"));
    QApplication::setQuitOnLastWindowClosed(false);
    installFrenchQtTexts();
    // The entry that started this run once is used up.
    removeRunOnceEntry();
    setUpIconTheme();

    QtShell shell;
    QtDialogs dialogs;
    QtTrayIcon tray;
    // The desktop's permission to share the screen again is kept beside the settings.
    const DesktopSession session =
        openDesktopSession(QFileInfo(settingsPath()).absolutePath() + QStringLiteral("/mirvane-screencast.token"));
    TForm1 form({&shell, &dialogs, session.screen.get(), &tray, session.hotKey.get(), session.placement,
                session.clipboardNeedsFocus, session.shortcuts.get()});
    dialogs.setParentWidget(&form);

    SessionEndWatcher sessionEnd;
    QObject::connect(&sessionEnd, &SessionEndWatcher::terminationRequested, &form, &TForm1::endSessionAndQuit);
    QObject::connect(&sessionEnd, &SessionEndWatcher::commitRequested, &form,
                     [&form](bool* allowed) { *allowed = form.commitSession(); });

    InstanceServer commands([&form](const QString& word) { return form.queueCommand(word); });
    commands.listen(kInstanceName); // without it, later starts only fail to reach us

    // A start with --hide stays in the tray; any other shows the window, then
    // runs its command.
    if (line.command != Command::Hide)
        form.show();
    if (line.command != Command::None)
        QTimer::singleShot(0, &form, [&form, &line] { form.runCommand(line.command); });
    return app.exec();
}
