// Reading every Windows-made fixture shortcut with ReadShellLink, against the
// floor of reading the same files' bytes from disk. The ReadShellLink figure
// carries its ratio to that floor (x_disk_read), measured in the same
// iterations in thread CPU time.
#include "paired.h"
#include "shell/ShellLinker.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <benchmark/benchmark.h>


namespace {

QStringList fixtureFiles()
{
    QString dir = QString::fromUtf8(qgetenv("MIRVANE_FIXTURES_DIR"));
    if (dir.isEmpty())
        dir = QStringLiteral(MIRVANE_FIXTURES_DIR);
    const QDir lnk(dir + QStringLiteral("/lnk"));
    QStringList files;
    for (const QString& name : lnk.entryList({QStringLiteral("*.lnk")}, QDir::Files, QDir::Name))
        files.append(lnk.filePath(name));
    return files;
}

qint64 readBytes(const QStringList& files)
{
    qint64 total = 0;
    for (const QString& path : files) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            total += file.readAll().size();
    }
    return total;
}

int readLinks(const QStringList& files)
{
    int shortcuts = 0;
    for (const QString& path : files) {
        TLinkInfo info;
        shortcuts += ReadShellLink(path, info);
        benchmark::DoNotOptimize(info);
    }
    return shortcuts;
}

void BM_DiskRead_AllFixtures(benchmark::State& state)
{
    const QStringList files = fixtureFiles();
    if (files.isEmpty()) {
        state.SkipWithError("fixtures folder absent");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(readBytes(files));
    state.SetItemsProcessed(state.iterations() * files.size());
}

// Both sides in each iteration, in turns, each over kRounds passes so that a
// pair lasts long enough for the thread clock; the counter is the median of
// the per-pair ratios of thread CPU time, with its quartiles. The files stay
// in the page cache for both sides.
void BM_ReadShellLink_AllFixtures(benchmark::State& state)
{
    constexpr int kRounds = 20;
    const QStringList files = fixtureFiles();
    if (files.isEmpty()) {
        state.SkipWithError("fixtures folder absent");
        return;
    }
    auto timed = [&files](auto read) {
        return [&files, read] {
            return cpuSecondsOf([&] {
                for (int i = 0; i < kRounds; ++i)
                    benchmark::DoNotOptimize(read(files));
            });
        };
    };
    PairedRatios ratios;
    for (auto _ : state) {
        const double links = ratios.measure(timed(readLinks), timed(readBytes)).first;
        state.SetIterationTime(links / kRounds);
    }
    state.SetItemsProcessed(state.iterations() * files.size());
    ratios.report(state, "x_disk_read");
}

BENCHMARK(BM_DiskRead_AllFixtures);
BENCHMARK(BM_ReadShellLink_AllFixtures)->Iterations(200)->UseManualTime();

} // namespace
