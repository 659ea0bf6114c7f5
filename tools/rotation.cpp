#include "tools/rotation.h"

#include <cmath>
#include <numbers>

int rotationSquareSide(int width, int height)
{
    const double w = width + 2.0;
    const double h = height + 2.0;
    return static_cast<int>(std::lround(std::sqrt(w * w + h * h)));
}

double normalizedAngle(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    double a = std::fmod(degrees, 360.0);
    if (a < 0)
        a += 360.0;
    return a >= 360.0 ? 0 : a;
}

QImage rotatePicture(const QImage& picture, double degrees, const QColor& fill)
{
    if (picture.isNull())
        return {};
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    const int w = source.width();
    const int h = source.height();
    const int side = rotationSquareSide(w, h);
    QImage result(side, side, QImage::Format_RGB32);
    result.fill(fill);

    // Quarter turns are exact, so angle 0 is the identity.
    const double a = normalizedAngle(degrees);
    double c = std::cos(a * std::numbers::pi / 180.0);
    double s = std::sin(a * std::numbers::pi / 180.0);
    if (a == 0) { c = 1; s = 0; }
    else if (a == 90) { c = 0; s = 1; }
    else if (a == 180) { c = -1; s = 0; }
    else if (a == 270) { c = 0; s = -1; }

    // Each output pixel centre, relative to the square's centre, turned back
    // clockwise onto the picture: x = u cos - v sin, y = u sin + v cos.
    const double half = side / 2.0;
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    for (int oy = 0; oy < side; ++oy) {
        const double v = oy + 0.5 - half;
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(oy));
        double u = 0.5 - half;
        double x = u * c - v * s + cx;
        double y = u * s + v * c + cy;
        for (int ox = 0; ox < side; ++ox) {
            const int sx = static_cast<int>(std::floor(x));
            const int sy = static_cast<int>(std::floor(y));
            if (sx >= 0 && sx < w && sy >= 0 && sy < h)
                line[ox] = reinterpret_cast<const QRgb*>(source.constScanLine(sy))[sx];
            x += c;
            y += s;
        }
    }
    return result;
}
