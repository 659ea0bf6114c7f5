// The loupe on a real X server against xzoom (Debian's package) doing the same
// job: a 20 x 20 square enlarged ten times into a 200 x 200 view (or at zoom
// 2, a 100 x 100 square twice), refreshed every 150 ms, while the pointer
// moves. Each runs as its own process (the
// loupe in the loupe_host peer), in turns, for the same span; the figure is
// the CPU time of the loupe's process over xzoom's, all threads, median of
// the pairs with quartiles. xzoom repaints on every step whatever the pointer
// does; the loupe, on every step that the pointer moved.
//   still_ratio: the loupe with the pointer standing still, against a
//   process that only reads the cursor every 150 ms, as the loupe reads it
//   while the pointer moves.
//   reader_ratio: that cursor-reading Qt process against xzoom, the pointer
//   moving: the floor under any Qt loupe that follows the pointer.
//   timer_ratio: a Qt process that only wakes every 150 ms against xzoom:
//   what Qt's event loop alone costs a step.
// Needs DISPLAY (scripts/bench.sh runs it under Xvfb, 1024 x 768).
#include "paired.h"
#include "process.h"

#include "tools/lens.h"

#include <benchmark/benchmark.h>

#include <QStandardPaths>

#include <algorithm>
#include <string>
#include <thread>

namespace {

constexpr double kSpan = 6.0;         // seconds measured per run
constexpr double kSettle = 1.0;       // seconds before measuring
constexpr double kStep = 0.150;

// CPU seconds `pid` spends over kSpan, the pointer moving or still meanwhile.
// The pointer stays clear of both windows (the loupe's at 700, 400; xzoom's
// at the top-left corner).
double measure(MapWatcher& x, pid_t pid, bool moving)
{
    auto warp = [&x](int px, int py) {
        xcb_warp_pointer(x.connection(), XCB_NONE, x.root(), 0, 0, 0, 0, int16_t(px), int16_t(py));
        xcb_flush(x.connection());
    };
    warp(300, 300);
    std::this_thread::sleep_for(std::chrono::duration<double>(kSettle));
    const double before = processCpuSeconds(pid);
    const auto start = BenchClock::now();
    for (int i = 0; secondsSince(start) < kSpan; ++i) {
        if (moving)
            warp(300 + (i * 7) % 300, 300 + (i * 3) % 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A thread that ended meanwhile takes its time out of the sum: never below 0.
    return std::max(0.0, processCpuSeconds(pid) - before);
}

// Runs `argv` until its window is mapped, measures it, ends it; -1 on failure.
double runMeasured(MapWatcher& x, const std::vector<std::string>& argv, bool moving)
{
    const pid_t pid = spawn(argv, {"QT_QPA_PLATFORM="}, {"QT_QPA_PLATFORM=xcb"});
    if (pid < 0)
        return -1;
    const double cpu = x.waitForMap(pid, 30) ? measure(x, pid, moving) : -1;
    terminate(pid);
    return cpu;
}

// Pairs of measured runs of `ours` and `peer`, in turns; the figure is
// `name`, with the CPU time of a step of each side when `perStep` is set.
void comparePairs(benchmark::State& state, const std::vector<std::string>& ours,
                  const std::vector<std::string>& peer, bool moving, const std::string& name, bool perStep)
{
    MapWatcher x;
    PairedRatios ratio;
    std::vector<double> ourSteps, peerSteps;
    for (auto _ : state) {
        const auto [mine, theirs] =
            ratio.measure([&] { return runMeasured(x, ours, moving); }, [&] { return runMeasured(x, peer, moving); });
        if (mine < 0 || theirs < 0) {
            state.SkipWithError("a window did not come up");
            return;
        }
        state.SetIterationTime(kSpan);
        ourSteps.push_back(mine / (kSpan / kStep) * 1e6);
        peerSteps.push_back(theirs / (kSpan / kStep) * 1e6);
    }
    ratio.report(state, name);
    if (perStep) {
        reportQuartiles(state, "loupe_us_per_step", ourSteps);
        reportQuartiles(state, "xzoom_us_per_step", peerSteps);
    }
}

// `ours` against xzoom on the same job at `zoom`, the pointer moving.
void againstXzoom(benchmark::State& state, const std::vector<std::string>& ours, const std::string& name,
                  bool perStep, int zoom = 10)
{
    const std::string xzoom = QStandardPaths::findExecutable(QStringLiteral("xzoom")).toStdString();
    if (qEnvironmentVariableIsEmpty("DISPLAY") || xzoom.empty()) {
        state.SkipWithError("needs an X server and xzoom: run scripts/bench.sh");
        return;
    }
    const std::string side = std::to_string(Tloupe::kViewSize / zoom);
    comparePairs(state, ours,
                 {xzoom, "-mag", std::to_string(zoom), "-source", side + "x" + side + "+300+300", "-delay", "150"},
                 true, name, perStep);
}

void BM_LoupeVsXzoom(benchmark::State& state)
{
    againstXzoom(state, {LOUPE_HOST_BINARY, "10"}, "cpu_ratio", true);
}
BENCHMARK(BM_LoupeVsXzoom)->Iterations(5)->UseManualTime()->Unit(benchmark::kSecond);

void BM_LoupeZoom2VsXzoom(benchmark::State& state)
{
    againstXzoom(state, {LOUPE_HOST_BINARY, "2"}, "cpu_ratio", true, 2);
}
BENCHMARK(BM_LoupeZoom2VsXzoom)->Iterations(5)->UseManualTime()->Unit(benchmark::kSecond);

void BM_StillPointer(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("needs an X server: run scripts/bench.sh");
        return;
    }
    comparePairs(state, {LOUPE_HOST_BINARY, "10"}, {LOUPE_HOST_BINARY, "--cursor"}, false, "still_ratio", false);
}
BENCHMARK(BM_StillPointer)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

void BM_CursorReaderVsXzoom(benchmark::State& state)
{
    againstXzoom(state, {LOUPE_HOST_BINARY, "--cursor"}, "reader_ratio", false);
}
BENCHMARK(BM_CursorReaderVsXzoom)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

void BM_TimerVsXzoom(benchmark::State& state)
{
    againstXzoom(state, {LOUPE_HOST_BINARY, "--timer"}, "timer_ratio", false);
}
BENCHMARK(BM_TimerVsXzoom)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
