// Start-up, memory and quit of Mirvane with a board of N buttons (20 to
// 20,000), against a bare Qt window holding N plain tool buttons (the
// bare_board peer), each started as its own process on the X server of
// DISPLAY, the two in turns. Figures:
//   cpu_ratio   CPU time (all threads) from exec until the window is mapped
//               and the process has gone quiet (first paint done), Mirvane
//               over the peer, median of the pairs with quartiles;
//   rss_ratio   resident memory at that moment, Mirvane over the peer;
//   cpu_ratio_text, rss_ratio_text  the same against the peer's window
//               showing a line of text (so paying the font set-up too), run
//               after each pair;
//   cpu_s, peer_cpu_s  the two CPU times (medians, seconds);
//   map_wall_s  wall time from exec to the window mapped (load dependent);
//   quit_cpu_s, quit_wall_s  Mirvane's save and exit after SIGTERM.
// The board's buttons point at files of several kinds (scripts, texts,
// documents, folders, pictures, a few missing), every tenth with a chosen
// icon file, as a user's board does.
#include "paired.h"
#include "process.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <sys/wait.h>
#include <thread>

namespace {

struct Run {
    bool ok = false;
    double cpu = 0;      // exec to mapped and quiet
    double mapWall = 0;  // exec to mapped
    double rss = 0;      // KiB, once quiet
    double quitCpu = 0;  // SIGTERM to exit
    double quitWall = 0;
};

// A folder holding a copy of Mirvane, its board file and the files its
// buttons open, and a home of its own.
class Scene {
public:
    explicit Scene(int buttons)
        : m_buttons(buttons)
    {
        const QDir root(m_dir.path());
        for (const char* folder : {"app", "files", "home", "config", "runtime"})
            root.mkpath(QLatin1String(folder));
        QFile::setPermissions(root.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::copy(QStringLiteral(MIRVANE_BINARY), appDir() + QStringLiteral("/mirvane"));
        QFile::setPermissions(appDir() + QStringLiteral("/mirvane"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        const QColor colours[] = {Qt::red, Qt::darkGreen, Qt::blue};
        QStringList icons;
        for (int i = 0; i < 3; ++i) {
            QImage icon(32, 32, QImage::Format_ARGB32);
            icon.fill(colours[i]);
            icons << root.filePath(QStringLiteral("files/icone_%1.png").arg(i));
            icon.save(icons.last());
        }
        QByteArray ini = "[app]\ntop=120\nleft=80\nwidth=480\nheight=420\nhide=0\n[boutons]\n";
        for (int i = 1; i <= buttons; ++i) {
            const QByteArray n = QByteArray::number(i);
            ini += "b#" + n + "=" + QFile::encodeName(makeTarget(i)) + "\nh#" + n + "=Bouton " + n + "\npx" + n + "=" +
                   QByteArray::number(i % 50 * 38) + "\npy" + n + "=" + QByteArray::number(i / 50 * 38) + "\n";
            if (i % 10 == 0)
                ini += "ic#" + n + "=" + QFile::encodeName(icons[i / 10 % 3]) + "\n";
        }
        ini += "nb=" + QByteArray::number(buttons) + "\n";
        m_ini = ini;
    }

    Run runMirvane(MapWatcher& watcher) const
    {
        QFile file(appDir() + QStringLiteral("/mirvane.ini"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(m_ini) != m_ini.size())
            return {};
        file.close();
        return run(watcher, {QFile::encodeName(appDir() + QStringLiteral("/mirvane")).toStdString()}, true);
    }

    // The bare window, or with `text` the same window showing a line of text.
    Run runPeer(MapWatcher& watcher, bool text = false) const
    {
        std::vector<std::string> argv{BARE_BOARD_BINARY, std::to_string(m_buttons)};
        if (text)
            argv.push_back("texte");
        return run(watcher, argv, false);
    }

private:
    QString appDir() const { return m_dir.filePath(QStringLiteral("app")); }

    // The file button i opens: its kind turns with i; one in fifty is missing.
    QString makeTarget(int i) const
    {
        const QString base = m_dir.filePath(QStringLiteral("files/"));
        if (i % 50 == 0)
            return base + QStringLiteral("disparu_%1.txt").arg(i);
        QString path;
        QByteArray contents;
        switch (i % 5) {
        case 0: path = base + QStringLiteral("outil_%1").arg(i); contents = "#!/bin/sh\nexit 0\n"; break;
        case 1: path = base + QStringLiteral("note_%1.txt").arg(i); contents = "une note\n"; break;
        case 2: path = base + QStringLiteral("rapport_%1.pdf").arg(i); contents = "%PDF-1.4\n"; break;
        case 3: path = base + QStringLiteral("dossier_%1").arg(i); QDir().mkpath(path); return path;
        default: path = base + QStringLiteral("photo_%1.jpg").arg(i); contents = "\xff\xd8\xff\xe0"; break;
        }
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(contents);
        file.close();
        if (i % 5 == 0)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    Run run(MapWatcher& watcher, const std::vector<std::string>& argv, bool measureQuit) const
    {
        const QDir root(m_dir.path());
        const auto start = BenchClock::now();
        const pid_t pid = spawn(argv, {"XDG_", "HOME=", "SESSION_MANAGER=", "QT_QPA_PLATFORM="},
                                {"HOME=" + root.filePath(QStringLiteral("home")).toStdString(),
                                 "XDG_CONFIG_HOME=" + root.filePath(QStringLiteral("config")).toStdString(),
                                 "XDG_RUNTIME_DIR=" + root.filePath(QStringLiteral("runtime")).toStdString(),
                                 "QT_QPA_PLATFORM=xcb"});
        Run result;
        if (pid < 0)
            return result;
        if (watcher.waitForMap(pid, 300)) {
            result.mapWall = secondsSince(start);
            result.cpu = quietCpuSeconds(pid);
            result.rss = residentKiB(pid);
            result.ok = true;
        }
        const Ending ending = terminate(pid);
        result.quitWall = ending.wallSeconds;
        result.quitCpu = ending.cpuSeconds - result.cpu;
        if (measureQuit && !(WIFEXITED(ending.status) && WEXITSTATUS(ending.status) == 0))
            result.ok = false;
        return result;
    }

    // The process's CPU time once it has gone quiet: under half a
    // millisecond of CPU over 100 ms.
    static double quietCpuSeconds(pid_t pid)
    {
        double last = processCpuSeconds(pid);
        for (int quiet = 0, round = 0; quiet < 5 && round < 1000; ++round) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const double now = processCpuSeconds(pid);
            quiet = now - last < 0.0001 ? quiet + 1 : 0;
            last = now;
        }
        return last;
    }

    QTemporaryDir m_dir;
    int m_buttons;
    QByteArray m_ini;
};

Scene& sceneFor(int buttons)
{
    static std::map<int, std::unique_ptr<Scene>> scenes;
    auto& scene = scenes[buttons];
    if (!scene)
        scene = std::make_unique<Scene>(buttons);
    return *scene;
}

double median(std::vector<double> sample)
{
    std::sort(sample.begin(), sample.end());
    return sample.empty() ? 0 : sample[sample.size() / 2];
}

void BM_StartUp(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no X server: run under Xvfb (scripts/bench.sh does)");
        return;
    }
    MapWatcher watcher;
    if (!watcher.ok()) {
        state.SkipWithError("cannot watch the X server");
        return;
    }
    const Scene& scene = sceneFor(int(state.range(0)));
    PairedRatios cpu, rss, cpuText, rssText;
    std::vector<double> ours, peers, mapWall, quitCpu, quitWall;
    for (auto _ : state) {
        Run mine, peer;
        cpu.measure([&] { return (mine = scene.runMirvane(watcher)).cpu; },
                    [&] { return (peer = scene.runPeer(watcher)).cpu; });
        const Run textPeer = scene.runPeer(watcher, true);
        if (!mine.ok || !peer.ok || !textPeer.ok) {
            state.SkipWithError("a window did not come up, or Mirvane did not end cleanly");
            return;
        }
        state.SetIterationTime(mine.mapWall);
        rss.add(mine.rss, peer.rss);
        cpuText.add(mine.cpu, textPeer.cpu);
        rssText.add(mine.rss, textPeer.rss);
        ours.push_back(mine.cpu);
        peers.push_back(peer.cpu);
        mapWall.push_back(mine.mapWall);
        quitCpu.push_back(mine.quitCpu);
        quitWall.push_back(mine.quitWall);
    }
    cpu.report(state, "cpu_ratio");
    rss.report(state, "rss_ratio");
    cpuText.report(state, "cpu_ratio_text");
    rssText.report(state, "rss_ratio_text");
    state.counters["cpu_s"] = median(ours);
    state.counters["peer_cpu_s"] = median(peers);
    state.counters["map_wall_s"] = median(mapWall);
    reportQuartiles(state, "quit_cpu_s", quitCpu);
    state.counters["quit_wall_s"] = median(quitWall);
}

} // namespace

BENCHMARK(BM_StartUp)->Arg(20)->Arg(200)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUp)->Arg(2000)->Arg(6000)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUp)->Arg(20000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
