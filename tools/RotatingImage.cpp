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

void TRotatingImage::refillCanvas(const std::function<void(QImage&)>& fill)
{
    const QSize size = canvasSize();
    // A picture someone else holds (the clipboard, a saved copy) stays theirs.
    if (m_picture.size() != size || m_picture.format() != QImage::Format_RGB32 || !m_picture.isDetached())
        m_picture = QImage(size, QImage::Format_RGB32);
    fill(m_picture);
    // Painted at once rather than at the next pass of the event loop.
    m_rotatedStale = true;
    updateOpacity();
    repaint();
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
    updateOpacity();
    update();
}

void TRotatingImage::setColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    rebuild();
}

const QImage& TRotatingImage::rotatedImage() const
{
    if (m_rotatedStale) {
        m_rotated = rotatePicture(m_picture, m_angle, toQColor(m_color));
        m_rotatedStale = false;
    }
    return m_rotated;
}

void TRotatingImage::rebuild()
{
    m_rotatedStale = true;
    updateOpacity();
    update();
}

// Top-left, in device pixels, of a square of `side` turned in: centred in
// the view with Center, else at its top-left.
QPoint TRotatingImage::squareOrigin(int side) const
{
    if (!m_center)
        return QPoint(0, 0);
    const QSize canvas = canvasSize();
    return QPoint((canvas.width() - side) / 2, (canvas.height() - side) / 2);
}

// Where the picture lies in the view at angle 0: at the middle of its square.
QPoint TRotatingImage::pictureOrigin() const
{
    const int side = rotationSquareSide(m_picture.width(), m_picture.height());
    return squareOrigin(side) + QPoint((side - m_picture.width()) / 2, (side - m_picture.height()) / 2);
}

// At angle 0, a picture that covers the whole view leaves nothing of its
// square's colour to see: the view shows the picture as it is.
bool TRotatingImage::pictureAsItIs() const
{
    return m_angle == 0 && !m_picture.isNull()
        && QRect(pictureOrigin(), m_picture.size()).contains(QRect(QPoint(0, 0), canvasSize()));
}

// Whether the paint sets every pixel of the view.
bool TRotatingImage::coversView() const
{
    if (m_picture.isNull())
        return false;
    if (pictureAsItIs())
        return true;
    const int side = rotationSquareSide(m_picture.width(), m_picture.height());
    return QRect(squareOrigin(side), QSize(side, side)).contains(QRect(QPoint(0, 0), canvasSize()));
}

// A view that paints all of itself spares the repaint of what lies under it.
void TRotatingImage::updateOpacity()
{
    const bool opaque = coversView();
    if (testAttribute(Qt::WA_OpaquePaintEvent) != opaque)
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

void TRotatingImage::resizeEvent(QResizeEvent* event)
{
    updateOpacity();
    QWidget::resizeEvent(event);
}

void TRotatingImage::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    // Drawn in device pixels: one picture pixel on one screen pixel.
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    if (ratio != 1)
        painter.scale(1 / ratio, 1 / ratio);
    if (pictureAsItIs()) {
        painter.drawImage(pictureOrigin(), m_picture);
    } else {
        const QImage& rotated = rotatedImage();
        painter.drawImage(squareOrigin(rotated.width()), rotated);
    }
    // The device ratio changed under a picture of the old size: paint what
    // lies under the view again from the next frame on if it no longer covers it.
    if (testAttribute(Qt::WA_OpaquePaintEvent) != coversView()) {
        updateOpacity();
        update();
    }
}
