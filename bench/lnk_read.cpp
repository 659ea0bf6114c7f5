// Reading every Windows-made fixture shortcut with ReadShellLink, against the
// floor of reading the same files' bytes from disk. The ReadShellLink figure
// carries its ratio to that floor, measured in the same iterations.
#include "shell/ShellLinker.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <chrono>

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

void BM_ReadShellLink_AllFixtures(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const QStringList files = fixtureFiles();
    if (files.isEmpty()) {
        state.SkipWithError("fixtures folder absent");
        return;
    }
    double diskSeconds = 0;
    double linkSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(readBytes(files));
        const auto middle = Clock::now();
        benchmark::DoNotOptimize(readLinks(files));
        const auto end = Clock::now();
        const double link = std::chrono::duration<double>(end - middle).count();
        diskSeconds += std::chrono::duration<double>(middle - start).count();
        linkSeconds += link;
        state.SetIterationTime(link);
    }
    state.SetItemsProcessed(state.iterations() * files.size());
    state.counters["x_disk_read"] = diskSeconds > 0 ? linkSeconds / diskSeconds : 0;
}

BENCHMARK(BM_DiskRead_AllFixtures);
BENCHMARK(BM_ReadShellLink_AllFixtures)->UseManualTime();

} // namespace
