// The three screen tools on the real screen service, driven by commands on
// standard input, one a line; says what it did on standard output:
//   capture      runs the capture flow (no waits)   -> "captured" / "not captured"
//   loupe N      opens the loupe at zoom N          -> "loupe"
//   copy         the loupe's "&Copier"               -> "copied"
//   viewer       opens the clipboard viewer, modal  -> "viewer closed" once closed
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
#include <QSocketNotifier>
#include <QTimer>
#include <QToolButton>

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
                showLoupe(nullptr, services);
                LoupeInstance->SlideBar1->setPosition(words.value(1).toInt());
                say("loupe");
            } else if (command == "copy") {
                if (LoupeInstance)
                    LoupeInstance->SpeedButton1->click();
                say("copied");
            } else if (command == "viewer") {
                QTimer::singleShot(0, [&] {
                    try {
                        showClipboardViewer(services, nullptr);
                    } catch (const MirvaneError&) {
                    }
                    say("viewer closed");
                });
            } else if (command == "quit") {
                QApplication::exit(0);
            }
        }
    });
    say("ready");
    return app.exec();
}
