// Opens and closes the loupe many times in one process on the real screen
// service, each time drawing a few steps, and checks that nothing a use
// takes stays behind: anonymous memory, file descriptors and threads,
// measured after a few uses of warm-up and again at the end.
//   --cast FOLDER: on a Wayland desktop, through the screen cast portal, the
//     share's permission kept in FOLDER (given beforehand: no dialog may come).
//   --probe COMMAND: COMMAND (run by sh) prints what the desktop holds for us
//     (its shares, PipeWire's nodes): the same before and after, or a failure.
// Usage: loupe_soak [--cast FOLDER] [--probe COMMAND] [USES]   (default 600);
// prints the figures, exits 1 on growth.
#include "platform/desktop/qt_screen.h"
#include "platform/desktop/services.h"
#include "platform/desktop/wayland/portal_screen.h"
#include "platform/fakes/fake_dialogs.h"
#include "tools/lens.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWarmUp = 30;
// Room for the allocator's own growth, which levels off at up to 230 KiB on
// a loaded machine whatever the number of uses; a loupe that drew one of its
// glyphs anew each time kept 2 KiB a use, 1,140 KiB over 570 uses.
constexpr qint64 kMemoryBudgetKiB = 480;

// Memory the process made itself: its anonymous pages (heap, mappings of
// its own, pages of libraries it wrote to). Clean pages of the libraries
// are left out: they count as private or shared as other processes that
// map the same libraries come and go, whatever this one does.
qint64 anonymousKiB()
{
    QFile file(QStringLiteral("/proc/self/smaps_rollup"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 total = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("Anonymous:"))
            total += line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return total;
}

int entries(const QString& folder)
{
    return int(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

struct Figures {
    qint64 memory;
    int files;
    int threads;
    QString desktop; // what the probe printed
};

// Runs `probe` by sh; its output, or a note that it failed.
QString probeDesktop(const QString& probe)
{
    if (probe.isEmpty())
        return {};
    QProcess process;
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), probe});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("(the probe failed)");
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// The events of a while: what a closed loupe ended (its share, its
// stream) is done with.
void settle(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

Figures measure(const QString& probe)
{
    const QString desktop = probeDesktop(probe); // its process ended before the counts
    return {anonymousKiB(), entries(QStringLiteral("/proc/self/fd")), entries(QStringLiteral("/proc/self/task")),
            desktop};
}

// Processes events until `done` or `milliseconds` have passed; whether done.
template <typename Done>
bool waitUntil(Done done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// One use as the tray menu makes it: opened, shown, a few steps that each
// draw the square under the pointer, closed. False when the loupe did not
// show the screen (a share refused or lost).
bool useLoupe(QWidget& owner, const Services& services, int use, bool live)
{
    showLoupe(&owner, services);
    Tloupe* loupe = LoupeInstance;
    QWindow* window = loupe ? loupe->windowHandle() : nullptr;
    waitUntil([window] { return !window || window->isExposed(); }, 1000);
    // A shared screen tells the pointer's place with its first frames.
    if (live && !waitUntil([&] { return !LoupeInstance || services.screen->pointer().known; }, 20000))
        return false;
    for (int step = 0; step < 4 && LoupeInstance == loupe; ++step) {
        if (live)
            LastCursorPos = QPoint(-1, -1); // the pointer is not moved there: each step draws anyway
        else
            QCursor::setPos(100 + (use * 7 + step * 13) % 300, 100 + (use * 3 + step * 5) % 200);
        loupe->Timer1Timer();
        QApplication::processEvents();
    }
    if (LoupeInstance != loupe)
        return false;
    loupe->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString castFolder, probe;
    int uses = 600;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--cast") && i + 1 < argc)
            castFolder = QString::fromLocal8Bit(argv[++i]);
        else if (arg == QLatin1String("--probe") && i + 1 < argc)
            probe = QString::fromLocal8Bit(argv[++i]);
        else
            uses = std::max(kWarmUp + 10, arg.toInt());
    }
    const bool live = !castFolder.isEmpty();
    QtScreen qtScreen;
    PortalScreen portalScreen(castFolder + QStringLiteral("/mirvane-screencast.token"));
    FakeDialogs dialogs; // a message would be a failure, not a window waiting for a click
    Services services;
    services.screen = live ? static_cast<Screen*>(&portalScreen) : &qtScreen;
    services.dialogs = &dialogs;
    QWidget owner; // the main window's place: owns the loupe, never shown

    const int settleMs = live ? 3000 : 0;
    bool ok = true;
    Figures before{};
    for (int use = 0; use < uses && ok; ++use) {
        if (use == kWarmUp) {
            settle(settleMs);
            before = measure(probe);
        }
        if (!useLoupe(owner, services, use, live)) {
            std::printf("FAIL: use %d did not show the screen: %s\n", use + 1,
                        qPrintable(dialogs.errors.join(QStringLiteral("; "))));
            ok = false;
        }
    }
    if (!ok)
        return 1;
    settle(settleMs);
    const Figures after = measure(probe);

    const qint64 grown = after.memory - before.memory;
    std::printf("after %d uses: anonymous memory %lld KiB -> %lld KiB (%+.2f KiB a use), "
                "files %d -> %d, threads %d -> %d\n",
                kWarmUp, qlonglong(before.memory), qlonglong(after.memory), double(grown) / (uses - kWarmUp),
                before.files, after.files, before.threads, after.threads);
    if (!probe.isEmpty())
        std::printf("the desktop: %s -> %s\n", qPrintable(before.desktop), qPrintable(after.desktop));
    if (before.memory < 0 || grown > kMemoryBudgetKiB) {
        std::printf("FAIL: anonymous memory grew by %lld KiB over %d uses\n", qlonglong(grown), uses - kWarmUp);
        ok = false;
    }
    if (after.files != before.files) {
        std::printf("FAIL: file descriptors went from %d to %d\n", before.files, after.files);
        ok = false;
    }
    if (after.desktop != before.desktop) {
        std::printf("FAIL: the desktop held %s, then %s\n", qPrintable(before.desktop), qPrintable(after.desktop));
        ok = false;
    }
    if (!dialogs.errors.isEmpty()) {
        std::printf("FAIL: the loupe said %s\n", qPrintable(dialogs.errors.join(QStringLiteral("; "))));
        ok = false;
    }
    if (after.threads != before.threads) {
        std::printf("FAIL: threads went from %d to %d\n", before.threads, after.threads);
        ok = false;
    }
    return ok ? 0 : 1;
}
