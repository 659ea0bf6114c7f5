/*
 * Paints the loupe's two 16 by 16 button icons into transparent images. Each starts from the same
 * small page and red arrow at the top-left, then paints its own shape over them: a board with a
 * clip, or a disk with shutter and label. copyGlyph and saveGlyph paint once and return that same
 * icon afterwards.
 */
#include "tools/loupe_glyphs.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

void drawPage(QPainter& p)
{
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawRect(0, 0, 6, 8);
    p.setPen(QColor(128, 128, 128));
    p.drawLine(2, 3, 4, 3);
    p.drawLine(2, 5, 4, 5);
}

void drawArrow(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 0, 0));
    p.drawRect(7, 3, 3, 2);
    const QPoint head[] = {{10, 1}, {13, 4}, {10, 7}};
    // Three points: a triangle pointing right, its base at the shaft's end.
    p.drawPolygon(head, 3);
}

QImage blankGlyph()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // Unpainted pixels stay transparent, so the button shows through.
    image.fill(Qt::transparent);
    return image;
}

QIcon drawCopyGlyph()
{
    QImage image = blankGlyph();
    QPainter p(&image);
    drawPage(p);
    drawArrow(p);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(QColor(192, 128, 64)); // board
    p.drawRect(6, 7, 9, 8);
    p.setBrush(QColor(192, 192, 192)); // clip
    p.drawRect(8, 6, 5, 2);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    // Without a pen the white sheet fills exactly 6 by 5 pixels.
    p.drawRect(8, 9, 6, 5);
    p.end();
    return QIcon(QPixmap::fromImage(image));
}

QIcon drawSaveGlyph()
{
    QImage image = blankGlyph();
    QPainter p(&image);
    drawPage(p);
    drawArrow(p);
    p.setPen(QColor(0, 0, 0));
    p.setBrush(QColor(0, 0, 128)); // disk body
    p.drawRect(5, 7, 10, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(192, 192, 192)); // shutter
    p.drawRect(8, 8, 5, 3);
    p.setBrush(Qt::white); // label
    p.drawRect(7, 12, 7, 3);
    p.end();
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

// Drawn once: Qt caches each icon's pictures (QPixmapCache) by its pixmap,
// and new pixmaps for each loupe would leave the cache new pictures each time.
QIcon copyGlyph()
{
    static const QIcon icon = drawCopyGlyph();
    return icon;
}

QIcon saveGlyph()
{
    static const QIcon icon = drawSaveGlyph();
    return icon;
}
