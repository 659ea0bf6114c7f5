// The coordinate-coded picture of the real-X screen tests, and its checks.
// Each pixel's colour says where it is: red = x mod 256, green = y mod 256,
// blue = x div 256 + 16 * (y div 256), unique up to 4096 x 4096.
//
//   coord_check make W H OUT.png
//       writes the W x H picture.
//   coord_check area FILE X Y [HOLES]
//       every pixel (i, j) of FILE is the code of (X + i, Y + j), or black
//       where that point lies in one of HOLES ("x,y,w,h;x,y,w,h...").
//   coord_check loupe FILE X Y SIDE
//       FILE is a loupe's view (or its picture), V pixels square: pixel
//       (i, j) is the code of (X + i * SIDE div V, Y + j * SIDE div V).
//   coord_check ants FILE X1 Y1 X2 Y2 [HOLES]
//       FILE is the screen: the outline between the corners (X1, Y1) and
//       (X2, Y2), one pixel wide, runs 5 white and 3 red pixels edge by edge;
//       every other pixel is its own code. In HOLES (on no monitor, where no
//       window of the tools shows) every pixel is its own code.
// Exits 0 when the check holds, 1 with the first wrong pixel otherwise.
#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

QRgb code(int x, int y)
{
    return qRgb(x & 0xFF, y & 0xFF, (x >> 8) | ((y >> 8) << 4));
}

QString describe(QRgb c)
{
    return QStringLiteral("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

int wrong(const char* what, int i, int j, QRgb got, QRgb want)
{
    std::printf("%s: pixel %d,%d is %s, expected %s\n", what, i, j, qPrintable(describe(got)),
                qPrintable(describe(want)));
    return 1;
}

QImage load(const char* path)
{
    QImage image(QString::fromLocal8Bit(path));
    return image.convertToFormat(QImage::Format_RGB32);
}

std::vector<QRect> parseHoles(const char* text)
{
    std::vector<QRect> holes;
    for (const QString& part : QString::fromLatin1(text).split(';', Qt::SkipEmptyParts)) {
        const QStringList n = part.split(',');
        if (n.size() == 4)
            holes.emplace_back(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
    }
    return holes;
}

bool inAny(const std::vector<QRect>& holes, QPoint p)
{
    for (const QRect& hole : holes)
        if (hole.contains(p))
            return true;
    return false;
}

int checkArea(const QImage& image, int x0, int y0, const std::vector<QRect>& holes)
{
    for (int j = 0; j < image.height(); ++j)
        for (int i = 0; i < image.width(); ++i) {
            const QPoint p(x0 + i, y0 + j);
            const QRgb want = inAny(holes, p) ? qRgb(0, 0, 0) : code(p.x(), p.y());
            if (image.pixel(i, j) != want)
                return wrong("area", i, j, image.pixel(i, j), want);
        }
    return 0;
}

int checkLoupe(const QImage& image, int x0, int y0, int side)
{
    const int v = image.width();
    if (image.height() != v || v == 0) {
        std::printf("loupe: picture is %dx%d, not square\n", image.width(), image.height());
        return 1;
    }
    for (int j = 0; j < v; ++j)
        for (int i = 0; i < v; ++i) {
            const QRgb want = code(x0 + int(qint64(i) * side / v), y0 + int(qint64(j) * side / v));
            if (image.pixel(i, j) != want)
                return wrong("loupe", i, j, image.pixel(i, j), want);
        }
    return 0;
}

// One edge of the outline: white runs of 5 and red runs of 3 in turn, in
// drawing order, from any phase. Pixels in holes are not shown: skipped.
bool dashed(const std::vector<QRgb>& colors, const std::vector<bool>& shown)
{
    const QRgb white = qRgb(255, 255, 255);
    const QRgb red = qRgb(255, 0, 0);
    for (int offset = 0; offset < 8; ++offset) {
        bool all = true;
        for (size_t k = 0; k < colors.size() && all; ++k)
            all = !shown[k] || colors[k] == (((k + offset) % 8) < 5 ? white : red);
        if (all)
            return true;
    }
    return false;
}

int checkAnts(const QImage& image, QPoint a, QPoint b, const std::vector<QRect>& holes)
{
    const QRect box = QRect(a, b).normalized();
    const std::vector<std::vector<QPoint>> edges = {
        [&] { std::vector<QPoint> e; for (int x = box.left(); x < box.right(); ++x) e.emplace_back(x, box.top()); return e; }(),
        [&] { std::vector<QPoint> e; for (int y = box.top(); y < box.bottom(); ++y) e.emplace_back(box.right(), y); return e; }(),
        [&] { std::vector<QPoint> e; for (int x = box.right(); x > box.left(); --x) e.emplace_back(x, box.bottom()); return e; }(),
        [&] { std::vector<QPoint> e; for (int y = box.bottom(); y > box.top(); --y) e.emplace_back(box.left(), y); return e; }(),
    };
    for (const std::vector<QPoint>& edge : edges) {
        std::vector<QRgb> colors;
        std::vector<bool> shown;
        for (const QPoint& p : edge) {
            colors.push_back(image.pixel(p));
            shown.push_back(!inAny(holes, p));
        }
        if (!dashed(colors, shown)) {
            std::printf("ants: the edge from %d,%d is not dashed 5 white, 3 red\n", edge.front().x(), edge.front().y());
            return 1;
        }
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool onBand = box.contains(x, y) && !inAny(holes, {x, y})
                && (x == box.left() || x == box.right() || y == box.top() || y == box.bottom());
            if (!onBand && image.pixel(x, y) != code(x, y))
                return wrong("ants", x, y, image.pixel(x, y), code(x, y));
        }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString command = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    auto arg = [&](int i) { return QString::fromLatin1(argv[i]).toInt(); };
    if (command == "make" && argc == 5) {
        QImage picture(arg(2), arg(3), QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, code(x, y));
        return picture.save(QString::fromLocal8Bit(argv[4]), "PNG") ? 0 : 1;
    }
    if (command == "area" && (argc == 5 || argc == 6))
        return checkArea(load(argv[2]), arg(3), arg(4), parseHoles(argc == 6 ? argv[5] : ""));
    if (command == "loupe" && argc == 6)
        return checkLoupe(load(argv[2]), arg(3), arg(4), arg(5));
    if (command == "ants" && (argc == 7 || argc == 8))
        return checkAnts(load(argv[2]), {arg(3), arg(4)}, {arg(5), arg(6)}, parseHoles(argc == 8 ? argv[7] : ""));
    std::fprintf(stderr, "usage: coord_check make|area|loupe|ants ...\n");
    return 2;
}
