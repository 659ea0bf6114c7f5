/*
 * TrayIcon keeps the tray's state (icon, hint, visibility, menu) and the main window it shows and
 * hides. Every setter ends in updateHost() or popupMenuChanged(), which the subclass turns into
 * calls on the real tray. QtTrayIcon maps QSystemTrayIcon activations to iconPressed and
 * iconDoubleClicked. An event filter on the main window hides it to the tray when it is minimized,
 * the minimize-to-tray setting is on, and a tray host exists.
 */
#include "platform/tray_icon.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

namespace {
// Tooltips are cut to this many characters.
constexpr int kMaxHintLength = 127;
}

TrayIcon::TrayIcon(QWidget* mainWindow, QObject* parent) : QObject(parent)
{
    m_leftPress.setSingleShot(true);
    // A left press opens the menu only after a double-click interval has passed without a second
    // click. iconDoubleClicked stops the timer, so a double-click never also shows the menu.
    m_leftPress.setInterval(QApplication::doubleClickInterval());
    connect(&m_leftPress, &QTimer::timeout, this, [this] { popup(m_leftPressPos); });
    setMainWindow(mainWindow);
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::setMainWindow(QWidget* mainWindow)
{
    // The filter moves with the window, so the old window no longer triggers hiding.
    if (m_mainWindow)
        m_mainWindow->removeEventFilter(this);
    m_mainWindow = mainWindow;
    if (m_mainWindow)
        m_mainWindow->installEventFilter(this);
}

void TrayIcon::setIcon(const QIcon& icon)
{
    m_icon = icon;
    updateHost();
}

void TrayIcon::setHint(const QString& hint)
{
    m_hint = hint;
    updateHost();
}

void TrayIcon::setShowHint(bool show)
{
    m_showHint = show;
    updateHost();
}

void TrayIcon::setIconVisible(bool visible)
{
    m_iconVisible = visible;
    updateHost();
}

void TrayIcon::setPopupMenu(QMenu* menu)
{
    m_menu = menu;
    popupMenuChanged();
}

QString TrayIcon::toolTip() const
{
    // The hint is hidden when m_showHint is off, and otherwise cut at 127 characters: a
    // 200-character hint shows its first 127.
    return m_showHint ? m_hint.left(kMaxHintLength) : QString();
}

void TrayIcon::ShowFromTray()
{
    if (!m_mainWindow)
        return;
    // The minimized bit is cleared first. Without that, show() could leave the window minimized.
    m_mainWindow->setWindowState(m_mainWindow->windowState() & ~Qt::WindowMinimized);
    m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

void TrayIcon::HideToTray()
{
    if (!m_mainWindow)
        return;
    // Without a tray host, a hidden window would have no icon to restore it from, so it is only
    // minimized.
    if (hostAvailable())
        m_mainWindow->hide();
    else
        m_mainWindow->showMinimized();
}

void TrayIcon::iconPressed(Qt::MouseButton button, const QPoint& globalPos)
{
    if (button == Qt::RightButton) {
        // A right press shows the menu at once and cancels any left-press popup that is waiting.
        m_leftPress.stop();
        popup(globalPos);
    } else if (button == Qt::LeftButton && m_leftPopup) {
        m_leftPressPos = globalPos;
        m_leftPress.start();
    }
}

void TrayIcon::iconDoubleClicked()
{
    m_leftPress.stop();
    if (OnDblClick)
        OnDblClick();
}

void TrayIcon::popup(const QPoint& globalPos)
{
    if (m_menu)
        m_menu->popup(globalPos);
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_mainWindow && event->type() == QEvent::WindowStateChange && m_minimizeToTray
        && m_mainWindow->isMinimized() && hostAvailable()) {
        // Hiding from inside the state change confuses the window manager;
        // do it once the change is complete.
        QTimer::singleShot(0, this, [this] {
            // These conditions are checked again because the window may have been restored or
            // hidden before this deferred call runs.
            if (m_mainWindow && m_mainWindow->isMinimized() && m_mainWindow->isVisible())
                HideToTray();
        });
    }
    // The event is only observed and always goes on to the window.
    return QObject::eventFilter(watched, event);
}

QtTrayIcon::QtTrayIcon(QWidget* mainWindow, QObject* parent)
    : TrayIcon(mainWindow, parent), m_tray(std::make_unique<QSystemTrayIcon>())
{
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        // QSystemTrayIcon gives no click position, so the cursor position at activation is used.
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
    // a program cannot open a menu at the pointer there.
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        m_tray->setContextMenu(popupMenu());
}

void QtTrayIcon::updateHost()
{
    m_tray->setIcon(icon());
    m_tray->setToolTip(toolTip());
    // Qt warns about a visible icon without a picture; show it once it has one.
    m_tray->setVisible(iconVisible() && !icon().isNull());
}
