#include "platform/desktop/qt_screen.h"

#include "platform/desktop/x11/pointer_watch_x11.h"
#include "platform/desktop/x11/screen_x11.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace {

// The device rectangle of a Qt screen: the X server's own monitor of the
// same name (or top-left, which Qt keeps), else Qt's size times the ratio.
QRect deviceGeometry(const QScreen& screen, const std::optional<std::vector<X11Monitor>>& x11)
{
    const QRect logical = screen.geometry();
    if (x11) {
        for (const X11Monitor& m : *x11)
            if (m.name == screen.name())
                return m.device;
        for (const X11Monitor& m : *x11)
            if (m.device.topLeft() == logical.topLeft())
                return m.device;
    }
    const qreal ratio = screen.devicePixelRatio();
    return QRect(logical.topLeft(), QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
}

// Without X: the monitor's pixels through Qt's own grab of its screen.
QImage qtGrab(const Monitor& monitor, const QRect& part)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() != monitor.name || screen->geometry() != monitor.logical)
            continue;
        const QImage shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        return shot.copy(part.translated(-monitor.device.topLeft()));
    }
    return {};
}

// Qt's screens as monitors, their device rectangles from the X server's
// own monitors where there is one, else from Qt's ratio.
Monitors qtMonitors()
{
    const std::optional<std::vector<X11Monitor>> x11 = x11Monitors();
    const QScreen* primary = QGuiApplication::primaryScreen();
    Monitors monitors;
    for (const QScreen* screen : QGuiApplication::screens())
        monitors.push_back({screen->name(), deviceGeometry(*screen, x11), screen->geometry(),
                            screen->devicePixelRatio(), screen == primary});
    return monitors;
}

} // namespace

// The monitors change only with the toolkit's screens, which follow the X
// server's: they are read once, and again after each change, rather than at
// each of the loupe's steps.
class ScreenWatch final : public QObject {
public:
    ScreenWatch()
    {
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            watch(screen);
            m_monitors.reset();
        });
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { m_monitors.reset(); });
        connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { m_monitors.reset(); });
        for (QScreen* screen : QGuiApplication::screens())
            watch(screen);
    }

    const Monitors& monitors()
    {
        if (!m_monitors)
            m_monitors = qtMonitors();
        return *m_monitors;
    }

private:
    void watch(QScreen* screen)
    {
        const auto forget = [this] { m_monitors.reset(); };
        connect(screen, &QScreen::geometryChanged, this, forget);
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, forget);
        connect(screen, &QScreen::physicalDotsPerInchChanged, this, forget);
    }

    std::optional<Monitors> m_monitors;
};

QtScreen::QtScreen() = default;
QtScreen::~QtScreen() = default;

Monitors QtScreen::monitors() const
{
    if (!qGuiApp)
        return qtMonitors();
    if (!m_watch)
        m_watch = std::make_unique<ScreenWatch>();
    return m_watch->monitors();
}

QImage QtScreen::grab(const QRect& area) const
{
    return grabOn(monitors(), area);
}

QImage QtScreen::grabOn(const Monitors& monitors, const QRect& area) const
{
    if (area.isEmpty())
        return {};
    // An area on one monitor is the root's pixels as they are, read at once.
    for (const Monitor& monitor : monitors) {
        if (monitor.device.contains(area)) {
            if (std::optional<QImage> shot = grabRootX11(area))
                return *std::move(shot);
            break;
        }
    }
    QImage result(area.size(), QImage::Format_RGB32);
    result.fill(Qt::black);
    QPainter painter(&result);
    for (const Monitor& monitor : monitors) {
        const QRect part = area & monitor.device;
        if (part.isEmpty())
            continue;
        const std::optional<QImage> shot = grabRootX11(part);
        painter.drawImage(part.topLeft() - area.topLeft(), shot ? *shot : qtGrab(monitor, part));
    }
    return result;
}

QPoint qtCursorPos(const Monitors& monitors)
{
    const QPoint logical = QCursor::pos();
    const Monitor* monitor = monitorAtLogical(monitors, logical);
    return monitor ? toDevice(*monitor, logical) : logical;
}

namespace {

class X11Painter final : public WindowPainter {
public:
    explicit X11Painter(unsigned long window) : m_x11(window) {}
    unsigned long window() const override { return m_x11.window(); }
    bool paint(const QImage& picture, const QRect& part, QPoint at) override { return m_x11.paint(picture, part, at); }
    bool paintEnlargedScreen(const QRect& square, int zoom, const QRect& part, QPoint at) override
    {
        return m_x11.paintEnlargedRoot(square, zoom, part, at);
    }
    QImage enlargedScreen() const override { return m_x11.enlargedRoot(); }

private:
    X11WindowPainter m_x11;
};

} // namespace

std::unique_ptr<WindowPainter> QtScreen::windowPainter(QWidget* window) const
{
    // Where there is no X connection, it paints nothing and the toolkit paints.
    return std::make_unique<X11Painter>(window->winId());
}

QPoint QtScreen::cursorPos() const
{
    m_x11Pointer = x11Pointer();
    if (m_x11Pointer)
        return *m_x11Pointer;
    return qtCursorPos(monitors());
}

bool QtScreen::watchPointer(std::function<void()> moved)
{
    if (!m_x11Pointer)
        return false;
    if (!m_pointerWatch)
        m_pointerWatch = std::make_unique<X11PointerWatch>();
    return m_pointerWatch->arm(*m_x11Pointer, std::move(moved));
}
