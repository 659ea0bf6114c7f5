#include "tools/rotation.h"

#include <cmath>
#include <cstdint>
#include <cstring>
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

    if (a == 0) {
        // The common case: the picture as it is, centred on the square.
        const int left = (side - w) / 2;
        const int top = (side - h) / 2;
        for (int y = 0; y < h; ++y)
            std::memcpy(reinterpret_cast<QRgb*>(result.scanLine(top + y)) + left, source.constScanLine(y),
                        size_t(w) * sizeof(QRgb));
        return result;
    }

    // Each output pixel centre, relative to the square's centre, turned back
    // clockwise onto the picture: x = u cos - v sin, y = u sin + v cos. Walked
    // along each row in 16.16 fixed point; quarter turns stay exact.
    constexpr double kOne = 65536.0;
    const double half = side / 2.0;
    const auto fixed = [](double v) { return static_cast<std::int64_t>(std::llround(v * kOne)); };
    const std::int64_t stepX = fixed(c);
    const std::int64_t stepY = fixed(s);
    const auto* pixels = reinterpret_cast<const QRgb*>(source.constBits());
    const qsizetype stride = source.bytesPerLine() / qsizetype(sizeof(QRgb));
    for (int oy = 0; oy < side; ++oy) {
        const double u = 0.5 - half;
        const double v = oy + 0.5 - half;
        std::int64_t x = fixed(u * c - v * s + w / 2.0);
        std::int64_t y = fixed(u * s + v * c + h / 2.0);
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(oy));
        for (int ox = 0; ox < side; ++ox, x += stepX, y += stepY) {
            const std::int64_t sx = x >> 16; // floor, also below zero
            const std::int64_t sy = y >> 16;
            if (sx >= 0 && sx < w && sy >= 0 && sy < h)
                line[ox] = pixels[sy * stride + sx];
        }
    }
    return result;
}
