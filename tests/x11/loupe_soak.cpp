// Opens and closes the loupe many times in one process on the real screen
// service, each time following a moving pointer for a few steps, and checks
// that nothing a use takes stays behind: private memory, file descriptors
// and threads, measured after a few uses of warm-up and again at the end.
// Usage: loupe_soak [USES]   (default 300); prints the figures, exits 1 on growth.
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
// Room for the allocator's own ups and downs, which vary with the machine
// and its load (0.2 to 0.8 KiB a use seen over 270 uses); the 11 KiB a use
// that each loupe once left in Qt's pixmap cache is five times past it.
constexpr qint64 kMemoryBudgetKiB = 540;

// Private memory of the process: its pages no other process maps.
qint64 privateKiB()
{
    QFile file(QStringLiteral("/proc/self/smaps_rollup"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 total = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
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
    return {privateKiB(), entries(QStringLiteral("/proc/self/fd")), entries(QStringLiteral("/proc/self/task"))};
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
    const int uses = argc > 1 ? std::max(kWarmUp + 10, std::atoi(argv[1])) : 300;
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
    std::printf("after %d uses: private memory %lld KiB -> %lld KiB (%+.2f KiB a use), "
                "files %d -> %d, threads %d -> %d\n",
                kWarmUp, qlonglong(before.memory), qlonglong(after.memory), double(grown) / (uses - kWarmUp),
                before.files, after.files, before.threads, after.threads);
    bool ok = true;
    if (before.memory < 0 || grown > kMemoryBudgetKiB) {
        std::printf("FAIL: private memory grew by %lld KiB over %d uses\n", qlonglong(grown), uses - kWarmUp);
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
