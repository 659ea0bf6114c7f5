#include "tools/RotatingImage.h"

#include "tools/rotation.h"

#include <QPainter>

TRotatingImage::TRotatingImage(QWidget* parent)
    : QWidget(parent)
{
}

void TRotatingImage::setPicture(const QImage& picture)
{
    m_picture = picture;
    rebuild();
}

void TRotatingImage::clearPicture()
{
    m_picture = QImage();
    rebuild();
}

void TRotatingImage::drawOnCanvas(const std::function<void(QPainter&)>& draw)
{
    if (m_picture.isNull()) {
        m_picture = QImage(canvasSize(), QImage::Format_RGB32);
        m_picture.fill(Qt::white);
    }
    {
        QPainter painter(&m_picture);
        draw(painter);
    }
    rebuild();
}

QSize TRotatingImage::canvasSize() const
{
    const qreal ratio = devicePixelRatioF();
    return QSize(qRound(width() * ratio), qRound(height() * ratio));
}

void TRotatingImage::setAngle(double degrees)
{
    const double angle = normalizedAngle(degrees);
    if (angle == m_angle)
        return;
    m_angle = angle;
    rebuild();
}

void TRotatingImage::setCenter(bool center)
{
    if (center == m_center)
        return;
    m_center = center;
    update();
}

void TRotatingImage::setColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    rebuild();
}

void TRotatingImage::rebuild()
{
    m_rotated = rotatePicture(m_picture, m_angle, toQColor(m_color));
    update();
}

void TRotatingImage::paintEvent(QPaintEvent*)
{
    if (m_rotated.isNull())
        return;
    // Drawn in device pixels: one picture pixel on one screen pixel.
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    painter.scale(1 / ratio, 1 / ratio);
    QPoint origin(0, 0);
    if (m_center) {
        const QSize canvas = canvasSize();
        origin = QPoint((canvas.width() - m_rotated.width()) / 2, (canvas.height() - m_rotated.height()) / 2);
    }
    painter.drawImage(origin, m_rotated);
}
