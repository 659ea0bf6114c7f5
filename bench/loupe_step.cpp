// One loupe timer step against the bare screen grab of the same 200 x 200
// square, measured side by side in this run. The loupe works on FakeScreen (a
// picture in memory): its grab is a plain copy, far cheaper than an X server
// grab, so x_bare_grab overstates the step's own share. Run under an X server
// (QT_QPA_PLATFORM=xcb) to also get x_real_grab, the step against a real grab.

#include "components/SlideBar.h"
#include "platform/dialogs.h"
#include "platform/screen.h"
#include "tools/lens.h"

#include <QApplication>
#include <QSpinBox>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

QImage desktopPicture()
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7, y * 3, x ^ y));
    return image;
}

// Mean seconds of one bare grab of the 200 x 200 square at the cursor.
double bareGrabSeconds(const FakeScreen& screen)
{
    constexpr int kRounds = 300;
    const QRect square(screen.cursor, QSize(200, 200));
    const auto start = Clock::now();
    for (int i = 0; i < kRounds; ++i)
        benchmark::DoNotOptimize(screen.grab(square));
    return std::chrono::duration<double>(Clock::now() - start).count() / kRounds;
}

// Mean seconds of one real X grab of a 200 x 200 square; 0 without X.
double realGrabSeconds()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return 0;
    constexpr int kRounds = 100;
    const QtScreen screen;
    const auto start = Clock::now();
    for (int i = 0; i < kRounds; ++i)
        benchmark::DoNotOptimize(screen.grab(QRect(300, 300, 200, 200)));
    return std::chrono::duration<double>(Clock::now() - start).count() / kRounds;
}

struct Bench {
    Bench()
        : screen(desktopPicture())
        , loupe(nullptr, screen, dialogs)
    {
        loupe.Timer1->stop();
        loupe.move(1500, 700);
        loupe.SpinEdit1->setValue(45);
        screen.cursor = QPoint(300, 300);
        loupe.Timer1Timer(); // the first step only makes the picture
    }
    FakeScreen screen;
    FakeDialogs dialogs;
    Tloupe loupe;
};

void BM_BareGrab(benchmark::State& state)
{
    Bench bench;
    const QRect square(bench.screen.cursor, QSize(200, 200));
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.screen.grab(square));
}

// A drawing step: grab, enlarge to 200 x 200, rebuild the view turned 45 degrees.
void BM_DrawingStep(benchmark::State& state)
{
    Bench bench;
    bench.loupe.SlideBar1->setPosition(int(state.range(0)));
    const double grab = bareGrabSeconds(bench.screen);
    double spent = 0;
    int moves = 0;
    for (auto _ : state) {
        bench.screen.cursor = QPoint(300 + (moves++ & 1), 300);
        const auto start = Clock::now();
        bench.loupe.Timer1Timer();
        spent += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["x_bare_grab"] = spent / double(state.iterations()) / grab;
    if (const double real = realGrabSeconds(); real > 0)
        state.counters["x_real_grab"] = spent / double(state.iterations()) / real;
}

// The cursor has not moved: the step must cost next to nothing.
void BM_IdleStep(benchmark::State& state)
{
    Bench bench;
    const double grab = bareGrabSeconds(bench.screen);
    const auto start = Clock::now();
    for (auto _ : state)
        bench.loupe.Timer1Timer();
    const double spent = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["x_bare_grab"] = spent / double(state.iterations()) / grab;
}

} // namespace

BENCHMARK(BM_BareGrab);
BENCHMARK(BM_DrawingStep)->Arg(1)->Arg(10);
BENCHMARK(BM_IdleStep);
