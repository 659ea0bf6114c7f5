// One loupe timer step that draws (the pointer moved), painted, against a bare
// peer doing the same job with Qt's own means: grab the same square from the
// same screen, enlarge it to 200 x 200 with QImage::scaled, and paint it in a
// plain 200 x 200 widget. Both repaints are delivered and, under an X server
// (QT_QPA_PLATFORM=xcb), reach it. The screen is a picture in memory, so the
// figure is the step's own cost; bench_loupe_xzoom sets the whole loupe
// against xzoom on a real screen. Counters: x_bare_peer, the step's thread
// CPU time over the peer's, median of pairs taken in turns, with quartiles.
// The idle step (the pointer did not move) must cost next to nothing.
#include "paired.h"

#include "components/SlideBar.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/screen.h"
#include "platform/fakes/fake_dialogs.h"
#include "platform/fakes/fake_screen.h"
#include "tools/RotatingImage.h"
#include "tools/lens.h"
#include "tools/loupe_square.h"

#include <QApplication>
#include <QPainter>
#include <QSpinBox>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

QImage desktopPicture()
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7, y * 3, x ^ y));
    return image;
}

// The peer's view: a plain widget that paints its picture.
class BareView : public QWidget {
public:
    BareView() { setGeometry(1500, 300, Tloupe::kViewSize, Tloupe::kViewSize); }
    QImage picture;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, picture);
    }
};

struct Bench {
    explicit Bench(int zoom)
        : screen(desktopPicture())
        , loupe(nullptr, screen, dialogs)
    {
        loupe.Timer1->stop();
        loupe.move(1500, 700);
        loupe.SlideBar1->setPosition(zoom);
        loupe.show();
        peer.show();
        screen.cursor = QPoint(300, 300);
        loupe.Timer1Timer(); // the first step only makes the picture
        QApplication::processEvents();
    }

    void step()
    {
        screen.cursor = QPoint(300 + (moves++ & 1), 300);
        loupe.Timer1Timer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }

    void peerStep(int side)
    {
        const QRect square = loupeSquare(QPoint(300 + (moves++ & 1), 300), QRect(QPoint(0, 0), screen.size()), side);
        peer.picture = screen.grab(square).scaled(peer.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        peer.update();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }

    FakeScreen screen;
    FakeDialogs dialogs;
    Tloupe loupe;
    BareView peer;
    int moves = 0;
};

// A drawing step at zoom state.range(0), angle state.range(1).
void BM_DrawingStep(benchmark::State& state)
{
    Bench bench(int(state.range(0)));
    bench.loupe.SpinEdit1->setValue(int(state.range(1)));
    const int side = loupeSide(bench.loupe.Image1->Picture().width(), int(state.range(0)));
    PairedRatios ratios;
    for (auto _ : state) {
        ratios.measure([&] { return cpuSecondsOf([&] { bench.step(); }); },
                       [&] { return cpuSecondsOf([&] { bench.peerStep(side); }); });
    }
    ratios.report(state, "x_bare_peer");
}

// The cursor has not moved: the step must cost next to nothing.
void BM_IdleStep(benchmark::State& state)
{
    Bench bench(10);
    for (auto _ : state)
        bench.loupe.Timer1Timer();
}

} // namespace

BENCHMARK(BM_DrawingStep)->Args({1, 0})->Args({10, 0})->Args({10, 45})->Iterations(400);
BENCHMARK(BM_IdleStep);
