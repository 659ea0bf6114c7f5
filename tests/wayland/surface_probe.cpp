// Shows a window titled "Sonde" and paints into it, through the loupe's own
// surface, a picture whose pixels give their own coordinates (red x, green y),
// 10, 20 logical pixels in, at the window's scale. Writes the picture to
// ARGV[1], then prints "painted" and stays until ended.
#include "platform/desktop/wayland/surface_painter.h"

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: surface_probe PICTURE.png\n");
        return 2;
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("Sonde"));
    window.setFixedSize(120, 100);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(200, 200, 200));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.show();

    std::unique_ptr<SurfacePainter> painter;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!window.windowHandle() || !window.windowHandle()->isExposed())
            return;
        poll.stop();
        const int scale = qRound(window.devicePixelRatioF());
        QImage picture(40 * scale, 30 * scale, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x, y, 77));
        painter = SurfacePainter::create(&window);
        if (!painter || !painter->paint(picture, picture.rect(), QPoint(10, 20) * scale) || !picture.save(argv[1])) {
            std::fprintf(stderr, "surface_probe: nothing painted\n");
            QCoreApplication::exit(1);
            return;
        }
        std::printf("painted\n");
        std::fflush(stdout);
    });
    poll.start(50);
    return app.exec();
}
