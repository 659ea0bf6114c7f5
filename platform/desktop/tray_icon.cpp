/*
 * Holds the tray settings and main-window hiding shared by every host: each setter stores its
 * value and calls updateHost, and the host reports presses back through iconPressed and
 * iconDoubleClicked. A left press waits on a single-shot timer before the menu opens, and a right
 * press or double click cancels it. An event filter turns minimizing into hiding.
 */
#include "platform/desktop/tray_icon.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QWidget>

namespace {
constexpr int kMaxHintLength = 127;
}

TrayIcon::TrayIcon(QWidget* mainWindow, QObject* parent) : QObject(parent)
{
    m_leftPress.setSingleShot(true);
    m_leftPress.setInterval(QApplication::doubleClickInterval());
    // Opens at the position saved by the last left press, not where the cursor is when the timer
    // fires.
    connect(&m_leftPress, &QTimer::timeout, this, [this] { popup(m_leftPressPos); });
    setMainWindow(mainWindow);
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::setMainWindow(QWidget* mainWindow)
{
    // Only one window is watched at a time; QPointer clears m_mainWindow when that window is
    // destroyed.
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
    // E.g. a 200-character hint gives its first 127; with hints off the tooltip is empty but
    // m_hint is kept.
    return m_showHint ? m_hint.left(kMaxHintLength) : QString();
}

void TrayIcon::ShowFromTray()
{
    if (!m_mainWindow)
        return;
    // Clears only the minimized bit, so a maximized state survives.
    m_mainWindow->setWindowState(m_mainWindow->windowState() & ~Qt::WindowMinimized);
    m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

void TrayIcon::HideToTray()
{
    if (!m_mainWindow)
        return;
    if (hostAvailable())
        m_mainWindow->hide();
    else
        m_mainWindow->showMinimized();
}

void TrayIcon::iconPressed(Qt::MouseButton button, const QPoint& globalPos)
{
    if (button == Qt::RightButton) {
        // Cancels a pending left-press popup so only one menu opens.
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
            // Checked again when the deferred call runs: the window may be gone, restored or
            // hidden by then.
            if (m_mainWindow && m_mainWindow->isMinimized() && m_mainWindow->isVisible())
                HideToTray();
        });
    }
    // Never consumes the event, so the window still handles its state change.
    return QObject::eventFilter(watched, event);
}
