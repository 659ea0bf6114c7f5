/*
 * Draws a 16 x 16 search animation. A QTimer fires every kFrameInterval ms and calls advance(),
 * which steps the 0-based frame counter and asks for a repaint. paintEvent() then redraws the
 * whole widget from frameImage() for the 1-based frame.
 */
#include "tools/FindFileAnimation.h"

#include <QPainter>
#include <cmath>
#include <numbers>

FindFileAnimation::FindFileAnimation(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(16, 16);
    m_timer.setInterval(kFrameInterval);
    connect(&m_timer, &QTimer::timeout, this, &FindFileAnimation::advance);
}

void FindFileAnimation::setActive(bool active)
{
    // Without this check, a second setActive(true) would restart the running timer and delay the
    // next frame.
    if (active == Active())
        return;
    if (active)
        m_timer.start();
    else
        m_timer.stop();
}

void FindFileAnimation::advance()
{
    // Wraps 7 back to 0, so the shown frame goes from 8 back to 1.
    m_frame = (m_frame + 1) % kFrameCount;
    update();
}

// A page with text lines, and the glass circling over it once per eight frames.
QImage FindFileAnimation::frameImage(int frame)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(Qt::white);
    painter.drawRect(1, 0, 10, 13);
    painter.setPen(QColor(0, 0, 128));
    for (int y = 3; y <= 10; y += 2)
        painter.drawLine(3, y, 9, y);

    // Frame 1 gives angle 0, so lround(2.5) = 3 puts the glass at (11, 7). Frame 3 gives a quarter
    // turn, which puts it at (8, 10).
    const double angle = 2 * std::numbers::pi * ((frame - 1) % kFrameCount) / kFrameCount;
    const int cx = 8 + int(std::lround(2.5 * std::cos(angle)));
    const int cy = 7 + int(std::lround(2.5 * std::sin(angle)));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(128, 64, 0), 2));
    painter.drawLine(QPointF(cx + 2.5, cy + 2.5), QPointF(cx + 6, cy + 6));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(160, 210, 255, 200));
    painter.drawEllipse(QPointF(cx, cy), 3.2, 3.2);
    return image;
}

void FindFileAnimation::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, frameImage(currentFrame()));
}
