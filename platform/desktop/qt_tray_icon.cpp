#include "platform/desktop/qt_tray_icon.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QGuiApplication>
#include <QSystemTrayIcon>

QtTrayIcon::QtTrayIcon(QWidget* mainWindow, QObject* parent)
    : TrayIcon(mainWindow, parent), m_tray(std::make_unique<QSystemTrayIcon>())
{
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        case QSystemTrayIcon::Trigger: iconPressed(Qt::LeftButton, QCursor::pos()); break;
        case QSystemTrayIcon::Context: iconPressed(Qt::RightButton, QCursor::pos()); break;
        case QSystemTrayIcon::DoubleClick: iconDoubleClicked(); break;
        default: break;
        }
    });
}

QtTrayIcon::~QtTrayIcon() = default;

bool QtTrayIcon::hostAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

QRect QtTrayIcon::iconGeometry() const
{
    return m_tray->geometry();
}

void QtTrayIcon::popupMenuChanged()
{
    // In a Wayland session the icon is a status notifier item: its host
    // draws the menu from what the item publishes on the session bus, since
    // a program cannot open a menu at the pointer there. On X11 the icon is
    // such an item too where a host watches for them, and Plasma 6's panel
    // then draws the published menu (empty without this) instead of asking
    // the program to open its own.
    if (QGuiApplication::platformName() == QLatin1String("wayland") || statusNotifierHost())
        m_tray->setContextMenu(popupMenu());
}

bool QtTrayIcon::statusNotifierHost()
{
    QDBusInterface watcher(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
                           QStringLiteral("org.kde.StatusNotifierWatcher"), QDBusConnection::sessionBus());
    return watcher.isValid() && watcher.property("IsStatusNotifierHostRegistered").toBool();
}

void QtTrayIcon::updateHost()
{
    m_tray->setIcon(icon());
    m_tray->setToolTip(toolTip());
    // Qt warns about a visible icon without a picture; show it once it has one.
    m_tray->setVisible(iconVisible() && !icon().isNull());
}
