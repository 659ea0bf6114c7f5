#include "platform/desktop/wayland/portal_screen.h"

#include "platform/desktop/qt_screen.h"
#include "platform/desktop/wayland/portal_request.h"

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

Monitors PortalScreen::monitors() const
{
    return qtMonitors();
}

QImage PortalScreen::grab(const QRect& area) const
{
    const Monitors all = monitors();
    return copyDesktopArea(grabScreen().picture, area, all);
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
    return qtCursorPos(monitors());
}
