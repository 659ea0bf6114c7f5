// Load and save of a "mirvane.ini" with many launch buttons, against QSettings
// (IniFormat) reading and writing the same keys. Load is what the configuration
// load does: parse, list the button keys, read every key. Save is what the
// configuration save does: read the old file, erase the button section, write
// every key, replace the file. The "ratio_vs_qsettings" counters compare both
// measured side by side in one run (thread CPU time, pairs in turns, median
// and quartiles); Complexity shows the growth in buttons.
#include "paired.h"
#include "platform/formats/profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <ctime>
#include <map>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

const QString kApp = QStringLiteral("app");
const QString kButtons = QStringLiteral("boutons");

QString key(const char* prefix, int n)
{
    return QLatin1String(prefix) + QString::number(n);
}

struct Button {
    QString file, title, params, icon;
    int x, y;
};

Button buttonFor(int n)
{
    const QString number = QString::number(n);
    return {QStringLiteral("/usr/local/bin/programme_") + number,
            QStringLiteral("Programme numéro ") + number,
            QStringLiteral("--ouvrir /home/utilisateur/Documents/note_") + number + QStringLiteral(".txt"),
            n % 2 ? QStringLiteral("/usr/share/icons/hicolor/32x32/apps/icone_") + number + QStringLiteral(".png")
                  : QString(),
            (n % 25) * 40, (n / 25) * 40};
}

QTemporaryDir& tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

// The file the program writes for `count` buttons, made once per count.
QString boardFile(int count)
{
    static std::map<int, QString> made;
    if (auto it = made.find(count); it != made.end())
        return it->second;
    Profile ini;
    ini.writeInteger(kApp, QStringLiteral("top"), 120);
    ini.writeInteger(kApp, QStringLiteral("left"), 80);
    ini.writeInteger(kApp, QStringLiteral("width"), 880);
    ini.writeInteger(kApp, QStringLiteral("height"), 680);
    ini.writeInteger(kApp, QStringLiteral("color"), -2147483633);
    ini.writeInteger(kApp, QStringLiteral("hide"), 1);
    for (int n = 1; n <= count; ++n) {
        const Button b = buttonFor(n);
        ini.writeString(kButtons, key("b#", n), b.file);
        ini.writeString(kButtons, key("h#", n), b.title);
        ini.writeString(kButtons, key("par#", n), b.params);
        ini.writeString(kButtons, key("ic#", n), b.icon);
        ini.writeInteger(kButtons, key("px", n), b.x);
        ini.writeInteger(kButtons, key("py", n), b.y);
    }
    ini.writeInteger(kButtons, QStringLiteral("nb"), count);
    const QString path = tempDir().filePath(QStringLiteral("mirvane_%1.ini").arg(count));
    ini.save(path);
    made[count] = path;
    return path;
}

// QSettings keeps parsed files in a process-wide cache and parses again only
// when the size or the time stamp changed: a new time stamp before each
// round makes it read the file, as a new start of the program would.
void touch(const QString& path)
{
    static long stamp = 1'000'000'000;
    const timespec times[2] = {{++stamp, 0}, {stamp, 0}};
    utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// Returns a checksum so that no read can be left out.
qint64 loadWithProfile(const QString& path)
{
    const Profile ini = Profile::load(path);
    qint64 sum = ini.readInteger(kApp, QStringLiteral("top"), 0) + ini.readInteger(kApp, QStringLiteral("left"), 0) +
                 ini.readInteger(kApp, QStringLiteral("width"), 0) + ini.readInteger(kApp, QStringLiteral("height"), 0) +
                 ini.readInteger(kApp, QStringLiteral("color"), 0) + ini.readBool(kApp, QStringLiteral("hide"), true);
    sum += ini.keys(kButtons).size(); // the loader lists them to find the highest entry
    const int count = ini.readInteger(kButtons, QStringLiteral("nb"), 1);
    for (int n = 1; n <= count; ++n) {
        sum += ini.readString(kButtons, key("b#", n)).size();
        sum += ini.readString(kButtons, key("h#", n)).size();
        sum += ini.readString(kButtons, key("par#", n)).size();
        sum += ini.readString(kButtons, key("ic#", n)).size();
        sum += ini.readInteger(kButtons, key("px", n), 0);
        sum += ini.readInteger(kButtons, key("py", n), 0);
    }
    return sum;
}

qint64 loadWithQSettings(const QString& path)
{
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(kApp);
    qint64 sum = ini.value(QStringLiteral("top"), 0).toInt() + ini.value(QStringLiteral("left"), 0).toInt() +
                 ini.value(QStringLiteral("width"), 0).toInt() + ini.value(QStringLiteral("height"), 0).toInt() +
                 ini.value(QStringLiteral("color"), 0).toInt() + ini.value(QStringLiteral("hide"), 1).toBool();
    ini.endGroup();
    ini.beginGroup(kButtons);
    sum += ini.childKeys().size();
    const int count = ini.value(QStringLiteral("nb"), 1).toInt();
    for (int n = 1; n <= count; ++n) {
        sum += ini.value(key("b#", n)).toString().size();
        sum += ini.value(key("h#", n)).toString().size();
        sum += ini.value(key("par#", n)).toString().size();
        sum += ini.value(key("ic#", n)).toString().size();
        sum += ini.value(key("px", n), 0).toInt();
        sum += ini.value(key("py", n), 0).toInt();
    }
    return sum;
}

bool saveWithProfile(const QString& path, int count)
{
    Profile ini = Profile::load(path);
    ini.writeInteger(kApp, QStringLiteral("top"), 121);
    ini.writeInteger(kApp, QStringLiteral("left"), 81);
    ini.writeInteger(kApp, QStringLiteral("width"), 881);
    ini.writeInteger(kApp, QStringLiteral("height"), 681);
    ini.writeInteger(kApp, QStringLiteral("color"), -2147483633);
    ini.writeBool(kApp, QStringLiteral("hide"), true);
    ini.eraseSection(kButtons);
    for (int n = 1; n <= count; ++n) {
        const Button b = buttonFor(n);
        ini.writeString(kButtons, key("b#", n), b.file);
        ini.writeString(kButtons, key("h#", n), b.title);
        ini.writeString(kButtons, key("par#", n), b.params);
        ini.writeString(kButtons, key("ic#", n), b.icon);
        ini.writeInteger(kButtons, key("px", n), b.x);
        ini.writeInteger(kButtons, key("py", n), b.y);
    }
    ini.writeInteger(kButtons, QStringLiteral("nb"), count);
    return ini.save(path);
}

bool saveWithQSettings(const QString& path, int count)
{
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(kApp);
    ini.setValue(QStringLiteral("top"), 121);
    ini.setValue(QStringLiteral("left"), 81);
    ini.setValue(QStringLiteral("width"), 881);
    ini.setValue(QStringLiteral("height"), 681);
    ini.setValue(QStringLiteral("color"), -2147483633);
    ini.setValue(QStringLiteral("hide"), 1);
    ini.endGroup();
    ini.remove(kButtons);
    ini.beginGroup(kButtons);
    for (int n = 1; n <= count; ++n) {
        const Button b = buttonFor(n);
        ini.setValue(key("b#", n), b.file);
        ini.setValue(key("h#", n), b.title);
        ini.setValue(key("par#", n), b.params);
        ini.setValue(key("ic#", n), b.icon);
        ini.setValue(key("px", n), b.x);
        ini.setValue(key("py", n), b.y);
    }
    ini.setValue(QStringLiteral("nb"), count);
    ini.endGroup();
    ini.sync();
    return ini.status() == QSettings::NoError;
}

// Both readers must see the same data in the same file, else the figures
// compare different work.
bool sameData(const QString& path)
{
    return loadWithProfile(path) == loadWithQSettings(path);
}

// Copies of the board file for the save rounds, one per writer.
QString copyFor(const char* writer, int count)
{
    const QString path = tempDir().filePath(QStringLiteral("%1_%2.ini").arg(QLatin1String(writer)).arg(count));
    QFile::remove(path);
    QFile::copy(boardFile(count), path);
    return path;
}

void BM_Load_Profile(benchmark::State& state)
{
    const QString path = boardFile(int(state.range(0)));
    for (auto _ : state) {
        touch(path);
        benchmark::DoNotOptimize(loadWithProfile(path));
    }
    state.SetComplexityN(state.range(0));
}

void BM_Load_QSettings(benchmark::State& state)
{
    const QString path = boardFile(int(state.range(0)));
    if (!sameData(path))
        state.SkipWithError("QSettings does not read the same values");
    for (auto _ : state) {
        touch(path);
        benchmark::DoNotOptimize(loadWithQSettings(path));
    }
    state.SetComplexityN(state.range(0));
}

void BM_Save_Profile(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QString path = copyFor("profile", count);
    for (auto _ : state) {
        touch(path);
        if (!saveWithProfile(path, count))
            state.SkipWithError("the save failed");
    }
    state.SetComplexityN(state.range(0));
}

void BM_Save_QSettings(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QString path = copyFor("qsettings", count);
    for (auto _ : state) {
        touch(path);
        if (!saveWithQSettings(path, count))
            state.SkipWithError("the save failed");
    }
    state.SetComplexityN(state.range(0));
}

// One of ours and one of QSettings' in each iteration, in turns so that
// neither always runs first, each on a file it has just seen (the round
// before warmed the page cache and the allocator for both alike). The
// counter is the median of the per-pair ratios of thread CPU time, with its
// quartiles.
void BM_Load_Ratio(benchmark::State& state)
{
    const QString path = boardFile(int(state.range(0)));
    if (!sameData(path))
        state.SkipWithError("QSettings does not read the same values");
    auto timed = [&path](auto load) {
        return [&path, load] {
            touch(path);
            return cpuSecondsOf([&] { benchmark::DoNotOptimize(load(path)); });
        };
    };
    PairedRatios ratios;
    for (auto _ : state)
        ratios.measure(timed(loadWithProfile), timed(loadWithQSettings));
    ratios.report(state, "ratio_vs_qsettings");
}

void BM_Save_Ratio(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QString oursPath = copyFor("profile", count);
    const QString theirsPath = copyFor("qsettings", count);
    bool failed = false;
    auto timed = [&](auto save, const QString& path) {
        return [&, save] {
            touch(path);
            return cpuSecondsOf([&] { failed = !save(path, count) || failed; });
        };
    };
    PairedRatios ratios;
    for (auto _ : state)
        ratios.measure(timed(saveWithProfile, oursPath), timed(saveWithQSettings, theirsPath));
    if (failed)
        state.SkipWithError("a save failed");
    ratios.report(state, "ratio_vs_qsettings");
}

BENCHMARK(BM_Load_Profile)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_Load_QSettings)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_Load_Ratio)->Arg(1000)->Arg(10000)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save_Profile)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_Save_QSettings)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_Save_Ratio)->Arg(1000)->Arg(10000)->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace
