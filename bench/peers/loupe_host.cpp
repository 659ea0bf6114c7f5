// Mirvane's loupe alone in a process, on the real screen, for the loupe
// benchmark: "loupe_host ZOOM" shows it at zoom ZOOM (angle 0) with its
// top-left at 700, 400; "loupe_host --cursor" only reads the cursor every
// 150 ms, the floor of a loupe whose pointer stands still.
#include "components/SlideBar.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/qt_dialogs.h"
#include "platform/desktop/qt_screen.h"
#include "platform/desktop/screen.h"
#include "tools/lens.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("10");
    if (mode == QLatin1String("--cursor")) {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Curseur"));
        window.setGeometry(700, 400, 217, 288);
        window.show();
        QPoint last;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&last] { last = QCursor::pos(); });
        timer.start(Tloupe::kTimerInterval);
        return app.exec();
    }
    QtScreen screen;
    QtDialogs dialogs;
    auto* loupe = new Tloupe(nullptr, screen, dialogs);
    loupe->SlideBar1->setPosition(mode.toInt());
    loupe->move(700, 400);
    loupe->show();
    return app.exec();
}
