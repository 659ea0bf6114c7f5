// The three screen tools on the real screen service, driven by commands on
// standard input, one a line; says what it did on standard output:
//   capture      runs the capture flow (no waits)   -> "captured" / "not captured"
//   loupe N      opens the loupe at zoom N          -> "loupe"
//   copy         the loupe's "&Copier"               -> "copied"
//   viewer       opens the clipboard viewer, modal  -> "viewer closed" once closed
//   owner NAME   a window of ours, placed on the monitor NAME but not shown
//                (it would hide the screen's pixels), owns the loupe and
//                the viewer opened after it         -> "owner on NAME"
//   quit
// Says "ready" first.
#include "components/SlideBar.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/errors.h"
#include "platform/desktop/qt_dialogs.h"
#include "platform/desktop/qt_screen.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/services.h"
#include "tools/CaptureRect.h"
#include "tools/clipb.h"
#include "tools/lens.h"

#include <QApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const char* word)
{
    std::printf("%s\n", word);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QtDialogs dialogs;
    QtScreen screen;
    const Services services{nullptr, &dialogs, &screen};
    QWidget* owner = nullptr;

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            QApplication::exit(0);
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> words = pending.left(end).trimmed().split(' ');
            pending.remove(0, end + 1);
            const QByteArray command = words.value(0);
            // Modal windows run their own loops: start them from the event loop.
            if (command == "capture") {
                QTimer::singleShot(0, [&] {
                    say(runScreenCapture(services, nullptr, std::chrono::milliseconds(0)) ? "captured"
                                                                                          : "not captured");
                });
            } else if (command == "loupe") {
                showLoupe(owner, services);
                LoupeInstance->SlideBar1->setPosition(words.value(1).toInt());
                say("loupe");
            } else if (command == "copy") {
                if (LoupeInstance)
                    LoupeInstance->SpeedButton1->click();
                say("copied");
            } else if (command == "viewer") {
                QTimer::singleShot(0, [&] {
                    try {
                        showClipboardViewer(services, owner);
                    } catch (const MirvaneError&) {
                    }
                    say("viewer closed");
                });
            } else if (command == "owner") {
                const QString name = QString::fromUtf8(words.value(1));
                for (QScreen* monitor : QGuiApplication::screens()) {
                    if (monitor->name() != name)
                        continue;
                    delete owner;
                    owner = new QWidget;
                    owner->setWindowTitle(QStringLiteral("owner"));
                    owner->resize(120, 80);
                    owner->winId(); // its window exists, to be put on the monitor
                    owner->windowHandle()->setScreen(monitor);
                    owner->move(monitor->geometry().topLeft() + QPoint(20, 20));
                }
                say(owner ? qPrintable(QStringLiteral("owner on ") + owner->screen()->name()) : "no owner");
            } else if (command == "quit") {
                QApplication::exit(0);
            }
        }
    });
    say("ready");
    return app.exec();
}
