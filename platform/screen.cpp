#include "platform/screen.h"

#include "platform/x11/screen_x11.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

QImage copyArea(const QImage& source, const QRect& area)
{
    if (area.isEmpty())
        return {};
    QImage result(area.size(), QImage::Format_RGB32);
    result.fill(Qt::black);
    QPainter painter(&result);
    painter.drawImage(QPoint(0, 0), source, area);
    return result;
}

QSize QtScreen::size() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

QImage QtScreen::grab(const QRect& area) const
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || area.isEmpty())
        return {};
    // One request to the X server instead of Qt's several round trips and
    // pixmap copies: the loupe grabs every 150 ms. Only where screen pixels
    // and Qt's pixels are one.
    if (screen->devicePixelRatio() == 1.0) {
        if (std::optional<QImage> direct = grabRootX11(area))
            return *std::move(direct);
    }
    QImage shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                      .toImage()
                      .convertToFormat(QImage::Format_RGB32);
    if (shot.size() == area.size())
        return shot;
    // Parts of the area off the screen: place what was grabbed, black elsewhere.
    const QRect onScreen = area.intersected(QRect(QPoint(0, 0), screen->geometry().size()));
    QImage result(area.size(), QImage::Format_RGB32);
    result.fill(Qt::black);
    QPainter painter(&result);
    painter.drawImage(onScreen.topLeft() - area.topLeft(), shot);
    return result;
}

QPoint QtScreen::cursorPos() const
{
    return QCursor::pos();
}

QImage FakeScreen::grab(const QRect& area) const
{
    ++grabs;
    return copyArea(picture, area);
}
