#include "platform/desktop/wayland/portal_screen.h"

#include "platform/desktop/qt_screen.h"
#include "platform/desktop/wayland/cast_frame.h"
#include "platform/desktop/wayland/portal_request.h"
#include "platform/desktop/wayland/surface_painter.h"

#include <QCursor>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

namespace {

// A request the user does not see; the portal answers at once, but a busy
// session may take a while.
constexpr std::chrono::seconds kPortalTimeout{30};

} // namespace

PortalScreen::PortalScreen(QString castTokenFile) : m_castTokenFile(std::move(castTokenFile)) {}

PortalScreen::~PortalScreen() = default;

Monitors PortalScreen::monitors() const
{
    return m_qtScreen.monitors();
}

QImage PortalScreen::grab(const QRect& area) const
{
    return grabOn(monitors(), area);
}

QImage PortalScreen::grabOn(const Monitors& monitors, const QRect& area) const
{
    // Live, the newest frame of the shared monitor; else a screenshot.
    if (m_casting) {
        const PipeWireStream& stream = *m_cast->stream();
        const QRect monitor = castMonitorRect(monitors);
        const QSize frame = stream.frameSize();
        // Only the part under the area is read from a frame of the monitor's
        // own size; a scaled one is read whole.
        if (frame == monitor.size()) {
            const QRect part = (area & monitor).translated(-monitor.topLeft());
            return frameArea(stream.picture(part), part.translated(monitor.topLeft()), area);
        }
        return frameArea(stream.picture(QRect(QPoint(), frame)), monitor, area);
    }
    return copyDesktopArea(grabScreen().picture, area, monitors);
}

ScreenShot PortalScreen::grabScreen() const
{
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath,
                                                       QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                       QStringLiteral("Screenshot"));
    call << QString() << QVariantMap{{QStringLiteral("interactive"), false}};
    const PortalResponse response = callPortal(call, kPortalTimeout);
    if (!response.error.isEmpty())
        return {{}, QStringLiteral("La capture d'écran est impossible : le bureau n'offre pas de portail de "
                                   "capture (%1).").arg(response.error)};
    if (response.code == 1)
        return {{}, QStringLiteral("La capture d'écran a été refusée.")};
    if (response.code != 0)
        return {{}, QStringLiteral("La capture d'écran a échoué.")};
    const QString file = QUrl(response.results.value(QStringLiteral("uri")).toString()).toLocalFile();
    QImage picture(file);
    if (picture.isNull())
        return {{}, QStringLiteral("La capture d'écran a échoué : l'image « %1 » est illisible.").arg(file)};
    // The portal gives the desktop's device pixels, as the screen tools count
    // them; a picture of another size is brought to the desktop's.
    const QSize desktop = desktopBounds(monitors()).size();
    if (!desktop.isEmpty() && picture.size() != desktop)
        picture = picture.scaled(desktop, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {picture.convertToFormat(QImage::Format_RGB32), {}};
}

QPoint PortalScreen::cursorPos() const
{
    return pointer().cursor;
}

Screen::Pointer PortalScreen::pointer() const
{
    const Monitors all = monitors();
    auto knownMonitors = [all] { return all; };
    // Without a share, the pointer is known only over our own windows. While
    // a share is being set up (the desktop may be asking the user), nothing
    // is known: a step then would take a screenshot instead.
    if (!m_casting)
        return {m_cast ? QPoint() : qtCursorPos(all), knownMonitors, !m_cast};
    const PipeWireStream& stream = *m_cast->stream();
    const PipeWireStream::Cursor cursor = stream.cursor();
    m_cursorChanges = cursor.changes;
    const QSize frame = stream.frameSize();
    const QRect monitor = castMonitorRect(all);
    // Nothing to show before the first picture.
    if (!cursor.place || frame.isEmpty() || monitor.isEmpty())
        return {{}, knownMonitors, false};
    return {frameToDevice(*cursor.place, frame, monitor), knownMonitors};
}

bool PortalScreen::watchPointer(std::function<void()> moved)
{
    // The stream tells each move of the pointer as it comes.
    return m_casting && m_cast->stream()->watchCursor(m_cursorChanges, std::move(moved));
}

const PortalScreenCast::Offer& PortalScreen::castOffer() const
{
    if (!m_castOffer)
        m_castOffer = PortalScreenCast::offer();
    return *m_castOffer;
}

std::unique_ptr<WindowPainter> PortalScreen::windowPainter(QWidget* window) const
{
    return SurfacePainter::create(window);
}

QString PortalScreen::liveUnavailable() const
{
    return castOffer().unavailable;
}

void PortalScreen::beginLive(int framesPerSecond, std::function<void(const QString&)> lost)
{
    endLive();
    m_cast = std::make_unique<PortalScreenCast>(m_castTokenFile);
    QObject::connect(m_cast.get(), &PortalScreenCast::started, m_cast.get(), [this] { m_casting = true; });
    QObject::connect(m_cast.get(), &PortalScreenCast::failed, m_cast.get(), [this, lost](const QString& message) {
        m_casting = false;
        if (lost)
            lost(message);
    });
    m_cast->start(framesPerSecond, castOffer().version);
}

void PortalScreen::endLive()
{
    m_casting = false;
    m_cast.reset();
}

QRect PortalScreen::castMonitorRect(const Monitors& monitors) const
{
    const Monitor* monitor = m_cast ? castMonitor(monitors, m_cast->place()) : nullptr;
    return monitor ? monitor->device : QRect();
}
