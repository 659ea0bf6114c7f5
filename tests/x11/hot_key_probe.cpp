// Registers Control+F5 and reports on stdout, one word a line: "registered"
// or "failed" at start and after "register", "pressed" on each press,
// "released" after "release". "quit" on stdin (or its end) ends it.
#include "platform/desktop/x11/hot_key_x11.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    X11HotKey hotKey;
    const quint32 id = hotKey.addAtom(QStringLiteral("Hotkey1"));

    auto say = [](const char* word) {
        std::printf("%s\n", word);
        std::fflush(stdout);
    };
    auto registerKey = [&] { say(hotKey.registerHotKey(id) ? "registered" : "failed"); };
    QObject::connect(&hotKey, &HotKey::pressed, [&](quint32 pressedId) {
        if (pressedId == id)
            say("pressed");
    });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string command = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (command == "release") {
                hotKey.unregisterHotKey(id);
                say("released");
            } else if (command == "register") {
                registerKey();
            } else if (command == "quit") {
                app.quit();
            }
        }
    });

    registerKey();
    return app.exec();
}
