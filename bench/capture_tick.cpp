// One timer tick of the capture window against a repaint of the whole window,
// with a 1000×800 selection on a 1920×1080 snapshot. The tick repaints the
// outline's pixels only, so it should cost a small fraction of the whole.
#include "paired.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/services.h"
#include "platform/fakes/fake_dialogs.h"
#include "platform/fakes/fake_screen.h"
#include "tools/CaptureRect.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

struct CaptureScene {
    CaptureScene()
    {
        QImage picture(1920, 1080, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
        screen.picture = picture;
        form = std::make_unique<TCaptureRectForm>(services);
        form->Timer1->stop();
        form->show();
        form->installEventFilter(&counter);
        send(QEvent::MouseButtonPress, {400, 200}, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, {1400, 1000}, Qt::NoButton, Qt::LeftButton);
        QApplication::processEvents();
    }

    void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(pos), QPointF(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &event);
    }

    // What the event loop does after a tick: deliver the pending repaint.
    void tick()
    {
        form->Timer1Timer();
        QCoreApplication::sendPostedEvents(form.get(), QEvent::UpdateRequest);
    }

    void fullRepaint()
    {
        form->update();
        QCoreApplication::sendPostedEvents(form.get(), QEvent::UpdateRequest);
    }

    FakeScreen screen;
    FakeDialogs dialogs;
    Services services{nullptr, &dialogs, &screen};
    std::unique_ptr<TCaptureRectForm> form;
    PaintCounter counter;
};

CaptureScene& scene()
{
    // Never destroyed: its window must not outlive the application object.
    static auto* instance = new CaptureScene;
    return *instance;
}

void checkPainted(benchmark::State& state, int before)
{
    if (scene().counter.paints - before < int(state.iterations()))
        state.SkipWithError("the window was not repainted on every step");
}

void BM_TimerTickRepaint(benchmark::State& state)
{
    const int before = scene().counter.paints;
    for (auto _ : state)
        scene().tick();
    checkPainted(state, before);
}
BENCHMARK(BM_TimerTickRepaint);

void BM_WholeWindowRepaint(benchmark::State& state)
{
    const int before = scene().counter.paints;
    for (auto _ : state)
        scene().fullRepaint();
    checkPainted(state, before);
}
BENCHMARK(BM_WholeWindowRepaint);

// Both steps side by side in each iteration, in turns; the counter is the
// median of the tick's share of the whole repaint per pair (thread CPU
// time), with its quartiles.
void BM_TickOverWholeRepaint(benchmark::State& state)
{
    auto tick = [] { return cpuSecondsOf([] { scene().tick(); }); };
    auto full = [] { return cpuSecondsOf([] { scene().fullRepaint(); }); };
    PairedRatios ratios;
    for (auto _ : state)
        ratios.measure(tick, full);
    ratios.report(state, "tick_over_full");
}
BENCHMARK(BM_TickOverWholeRepaint)->Iterations(400);

} // namespace
