// The capture from its command to its overlay on screen, against flameshot
// (Debian's package) doing the same: Mirvane running, `mirvane --capture`
// (what the tray menu's item does, through the running instance) until the
// capture's overlay is mapped, less the 500 ms the capture waits for the menu
// to go; `flameshot gui` until its overlay is mapped (its client shows the
// overlay itself). Wall time, in turns; the figure is Mirvane's over flameshot's,
// median of the pairs with quartiles. Both sides count a client process's
// start: `mirvane --capture` is Mirvane's program, so its start loads the
// Qt libraries (about 20 ms here), which a click in the tray menu does not.
// Needs DISPLAY and a session bus (scripts/bench.sh runs it under Xvfb and
// dbus-run-session) and flameshot.
#include "paired.h"
#include "process.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <thread>

namespace {

constexpr double kMenuWait = 0.5; // the capture's own wait for the menu to go

// The full path of a program on PATH (spawn runs paths only).
std::string program(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name)).toStdString();
}

void pause(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Runs `argv` to its end (a client handing its command over).
void runToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& add = {})
{
    const pid_t pid = spawn(argv, {"XDG_", "HOME=", "QT_QPA_PLATFORM="}, add);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
}

// Seconds from now until `show` (which starts a capture and waits for its
// overlay) is done; -1 when the overlay did not come. Each capture starts a
// second after the last one ended, with the maps seen so far forgotten.
template <class Show>
double timeToOverlay(MapWatcher& x, Show show)
{
    pause(1.0);
    x.forgetSeen();
    const auto start = BenchClock::now();
    return show() ? secondsSince(start) : -1;
}

// A home of its own with Mirvane beside an empty board.
class MirvaneSide {
public:
    MirvaneSide()
    {
        const QDir root(m_dir.path());
        for (const char* folder : {"app", "home", "config", "runtime"})
            root.mkpath(QLatin1String(folder));
        QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_binary = root.filePath(QStringLiteral("app/mirvane")).toStdString();
        QFile::copy(QStringLiteral(MIRVANE_BINARY), QString::fromStdString(m_binary));
        QFile::setPermissions(QString::fromStdString(m_binary),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile ini(root.filePath(QStringLiteral("app/mirvane.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[app]\ntop=100\nleft=100\nwidth=400\nheight=300\nhide=0\n[boutons]\nnb=0\n");
        m_env = {"HOME=" + root.filePath(QStringLiteral("home")).toStdString(),
                 "XDG_CONFIG_HOME=" + root.filePath(QStringLiteral("config")).toStdString(),
                 "XDG_RUNTIME_DIR=" + root.filePath(QStringLiteral("runtime")).toStdString()};
    }

    bool start(MapWatcher& x)
    {
        m_pid = spawn({m_binary}, {"XDG_", "HOME=", "QT_QPA_PLATFORM="}, m_env);
        return m_pid > 0 && x.waitForMap(m_pid, 30);
    }
    ~MirvaneSide()
    {
        if (m_pid > 0)
            terminate(m_pid);
    }

    // Seconds from the command to the overlay, less the menu's wait; -1 when
    // it did not come. The overlay then ends with a click.
    double capture(MapWatcher& x)
    {
        const double seconds = timeToOverlay(x, [&] {
            runToEnd({m_binary, "--capture"}, m_env);
            return x.waitForMap(m_pid, 10);
        });
        runToEnd({program("xdotool"), "mousemove", "500", "400", "click", "1"});
        return seconds < 0 ? -1 : seconds - kMenuWait;
    }

private:
    QTemporaryDir m_dir;
    std::string m_binary;
    std::vector<std::string> m_env;
    pid_t m_pid = -1;
};

class FlameshotSide {
public:
    bool found() const { return !m_binary.empty(); }

    double capture(MapWatcher& x)
    {
        pid_t client = -1;
        const double seconds = timeToOverlay(x, [&] {
            client = spawn({m_binary, "gui"}, {"HOME=", "QT_QPA_PLATFORM="}, {"HOME=" + m_home.path().toStdString()});
            // Its overlay bypasses the window manager.
            return client > 0 && x.waitForMap(client, 10, true);
        });
        runToEnd({program("xdotool"), "key", "Escape"});
        if (client > 0)
            waitpid(client, nullptr, 0);
        return seconds;
    }

private:
    QTemporaryDir m_home;
    std::string m_binary = program("flameshot");
};

void BM_CaptureVsFlameshot(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        state.SkipWithError("needs an X server and a session bus (scripts/bench.sh gives both)");
        return;
    }
    MapWatcher x;
    MirvaneSide mirvane;
    FlameshotSide flameshot;
    if (!x.ok() || !mirvane.start(x) || !flameshot.found()) {
        state.SkipWithError("Mirvane or flameshot did not start (is flameshot installed?)");
        return;
    }
    PairedRatios ratio;
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        const auto [mine, peer] = ratio.measure([&] { return mirvane.capture(x); }, [&] { return flameshot.capture(x); });
        if (mine < 0 || peer < 0) {
            state.SkipWithError("an overlay did not come up");
            return;
        }
        state.SetIterationTime(mine);
        ours.push_back(mine * 1e3);
        theirs.push_back(peer * 1e3);
    }
    ratio.report(state, "wall_ratio");
    reportQuartiles(state, "mirvane_ms", ours);
    reportQuartiles(state, "flameshot_ms", theirs);
}
BENCHMARK(BM_CaptureVsFlameshot)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
