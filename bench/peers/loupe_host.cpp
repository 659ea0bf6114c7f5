// Mirvane's loupe alone in a process, on the real screen, for the loupe
// benchmark: "loupe_host ZOOM" shows it at zoom ZOOM (angle 0) with its
// top-left at 700, 400. The floors, in a window of the loupe's size at the
// same place: "loupe_host --cursor" only reads the cursor every 150 ms, the
// way the loupe reads it (one request on the screen tools' own connection),
// which is all a loupe whose pointer stands still needs to do;
// "loupe_host --timer" only wakes every 150 ms.
// In a Wayland session, "loupe_host --cast [FOLDER]" shows the loupe at zoom
// 10 on the screen shared through the screen cast portal, as the program does
// there; the share's restore token is kept in FOLDER (the current folder by
// default), so that only the first run asks.
#include "components/SlideBar.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/qt_dialogs.h"
#include "platform/desktop/qt_screen.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/wayland/portal_screen.h"
#include "tools/lens.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("10");
    QtScreen screen;
    if (mode == QLatin1String("--cursor") || mode == QLatin1String("--timer")) {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Curseur"));
        window.setGeometry(700, 400, Tloupe::kClientWidth, Tloupe::kClientHeight);
        window.show();
        // Not QCursor::pos(): its reply comes through Qt's event thread,
        // which wakes two threads a read where the loupe wakes none.
        const bool read = mode == QLatin1String("--cursor");
        QPoint last;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (read)
                last = screen.cursorPos();
        });
        timer.start(Tloupe::kTimerInterval);
        return app.exec();
    }
    const bool cast = mode == QLatin1String("--cast");
    const QString tokenFolder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::currentPath();
    PortalScreen portal(tokenFolder + QStringLiteral("/mirvane-screencast.token"));
    QtDialogs dialogs;
    auto* loupe = new Tloupe(nullptr, cast ? static_cast<Screen&>(portal) : screen, dialogs);
    loupe->SlideBar1->setPosition(cast ? 10 : mode.toInt());
    loupe->move(700, 400);
    loupe->show();
    return app.exec();
}
