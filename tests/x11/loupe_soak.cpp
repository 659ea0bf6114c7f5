// Opens and closes the loupe many times in one process on the real screen
// service, each time following a moving pointer for a few steps, and checks
// that nothing a use takes stays behind: anonymous memory, file descriptors
// and threads, measured after a few uses of warm-up and again at the end.
// Usage: loupe_soak [USES]   (default 600); prints the figures, exits 1 on growth.
#include "platform/desktop/qt_dialogs.h"
#include "platform/desktop/qt_screen.h"
#include "platform/desktop/services.h"
#include "tools/lens.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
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
};

Figures measure()
{
    return {anonymousKiB(), entries(QStringLiteral("/proc/self/fd")), entries(QStringLiteral("/proc/self/task"))};
}

// One use as the tray menu makes it: opened, shown, a few steps after the
// pointer, closed.
void useLoupe(QWidget& owner, const Services& services, int use)
{
    showLoupe(&owner, services);
    Tloupe* loupe = LoupeInstance;
    QWindow* window = loupe ? loupe->windowHandle() : nullptr;
    for (int i = 0; i < 200 && window && !window->isExposed(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    for (int step = 0; step < 4 && loupe; ++step) {
        QCursor::setPos(100 + (use * 7 + step * 13) % 300, 100 + (use * 3 + step * 5) % 200);
        loupe->Timer1Timer();
        QApplication::processEvents();
    }
    if (loupe)
        loupe->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int uses = argc > 1 ? std::max(kWarmUp + 10, std::atoi(argv[1])) : 600;
    QtScreen screen;
    QtDialogs dialogs;
    Services services;
    services.screen = &screen;
    services.dialogs = &dialogs;
    QWidget owner; // the main window's place: owns the loupe, never shown

    for (int use = 0; use < kWarmUp; ++use)
        useLoupe(owner, services, use);
    const Figures before = measure();
    for (int use = kWarmUp; use < uses; ++use)
        useLoupe(owner, services, use);
    const Figures after = measure();

    const qint64 grown = after.memory - before.memory;
    std::printf("after %d uses: anonymous memory %lld KiB -> %lld KiB (%+.2f KiB a use), "
                "files %d -> %d, threads %d -> %d\n",
                kWarmUp, qlonglong(before.memory), qlonglong(after.memory), double(grown) / (uses - kWarmUp),
                before.files, after.files, before.threads, after.threads);
    bool ok = true;
    if (before.memory < 0 || grown > kMemoryBudgetKiB) {
        std::printf("FAIL: anonymous memory grew by %lld KiB over %d uses\n", qlonglong(grown), uses - kWarmUp);
        ok = false;
    }
    if (after.files != before.files) {
        std::printf("FAIL: file descriptors went from %d to %d\n", before.files, after.files);
        ok = false;
    }
    if (after.threads != before.threads) {
        std::printf("FAIL: threads went from %d to %d\n", before.threads, after.threads);
        ok = false;
    }
    return ok ? 0 : 1;
}
