/*
 * Paints each tool bar icon in code onto a transparent 16×16 pixmap, one drawing function per
 * ToolImage value chosen by the switch in toolImage, which wraps the result in a QIcon.
 */
#include "app/toolbar_images.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSize = 16;

void drawAdd(QPainter& p)
{
    p.setPen(QPen(QColor(0, 100, 0), 1));
    p.setBrush(QColor(60, 170, 60));
    p.drawRect(6, 2, 3, 11);
    p.drawRect(2, 6, 11, 3);
    // Repaints the inside of the vertical bar where the horizontal bar's outline crossed it.
    p.fillRect(7, 3, 1, 9, QColor(60, 170, 60));
}

void drawArrange(QPainter& p)
{
    p.setPen(QColor(0, 0, 128));
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // A 3×3 grid at a 5-pixel pitch: cells start at 1, 6 and 11, the last ending at 14.
            const QRect cell(1 + col * 5, 1 + row * 5, 4, 4);
            p.fillRect(cell, QColor(80, 120, 220));
            // Shrunk by one so the outline, which drawRect draws one pixel past the right and
            // bottom, stays within the filled cell.
            p.drawRect(cell.adjusted(0, 0, -1, -1));
        }
    }
}

void drawMove(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    const QPolygon up{{7, 0}, {11, 4}, {3, 4}};
    const QPolygon down{{7, 15}, {11, 11}, {3, 11}};
    const QPolygon left{{0, 7}, {4, 3}, {4, 11}};
    const QPolygon right{{15, 7}, {11, 3}, {11, 11}};
    for (const QPolygon& arrow : {up, down, left, right})
        p.drawPolygon(arrow);
    // The two bars join the arrows' bases into a cross: the vertical one spans y 4 to 10.
    p.fillRect(6, 4, 3, 7, QColor(40, 40, 40));
    p.fillRect(4, 6, 7, 3, QColor(40, 40, 40));
}

void drawDelete(QPainter& p)
{
    // Smooths the diagonals; with a 3-pixel pen and round caps the ends stay inside the 16 pixels.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 3), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3), QPointF(3, 12.5));
}

void drawSave(QPainter& p)
{
    p.setPen(QColor(0, 0, 80));
    p.setBrush(QColor(40, 70, 160));
    p.drawRect(1, 1, 13, 13);
    p.fillRect(4, 2, 8, 5, Qt::white);
    p.fillRect(4, 10, 8, 4, QColor(200, 200, 200));
    p.fillRect(9, 11, 2, 2, QColor(40, 70, 160));
}

} // namespace

QIcon toolImage(ToolImage image)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    switch (image) {
    case ToolImage::Add: drawAdd(painter); break;
    case ToolImage::Arrange: drawArrange(painter); break;
    case ToolImage::Move: drawMove(painter); break;
    case ToolImage::Delete: drawDelete(painter); break;
    case ToolImage::Save: drawSave(painter); break;
    }
    // The painter is ended before the pixmap it paints on is handed to QIcon.
    painter.end();
    return QIcon(pixmap);
}
