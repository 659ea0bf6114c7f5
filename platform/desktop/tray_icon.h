#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QSystemTrayIcon;

// The program's icon in the notification area, and the hiding of its main
// window there. The settings are the ones the launcher relies on; the icon
// host (the desktop's notification area, or a fake) is the subclass's.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    // `mainWindow` is the window HideToTray and ShowFromTray act on.
    explicit TrayIcon(QWidget* mainWindow = nullptr, QObject* parent = nullptr);
    ~TrayIcon() override;

    void setMainWindow(QWidget* mainWindow);
    QWidget* mainWindow() const { return m_mainWindow; }

    void setIcon(const QIcon& icon);
    QIcon icon() const { return m_icon; }
    // The tooltip; the desktop is given at most its first 127 characters.
    void setHint(const QString& hint);
    QString hint() const { return m_hint; }
    void setShowHint(bool show);
    bool showHint() const { return m_showHint; }
    // The icon stays in the notification area while this is true.
    void setIconVisible(bool visible);
    bool iconVisible() const { return m_iconVisible; }
    // The menu a press on the icon opens (not owned).
    void setPopupMenu(QMenu* menu);
    QMenu* popupMenu() const { return m_menu; }
    // A left press opens the menu too, not only a right one.
    void setLeftPopup(bool leftPopup) { m_leftPopup = leftPopup; }
    bool leftPopup() const { return m_leftPopup; }
    // Minimizing the main window hides it to the tray.
    void setMinimizeToTray(bool minimizeToTray) { m_minimizeToTray = minimizeToTray; }
    bool minimizeToTray() const { return m_minimizeToTray; }

    // The text handed to the desktop as the tooltip.
    QString toolTip() const;

    // A double click on the icon.
    std::function<void()> OnDblClick;

    // Brings the main window back: not minimized, shown, raised, active.
    void ShowFromTray();
    // Hides the main window and its taskbar entry. Where the desktop has no
    // notification area the window is minimized instead, so it can always
    // be brought back.
    void HideToTray();

    // Whether the desktop shows icons like ours now.
    virtual bool hostAvailable() const = 0;
    // Where the icon is on the screen; empty while it is not docked.
    virtual QRect iconGeometry() const { return {}; }

protected:
    // The host shows the current settings.
    virtual void updateHost() = 0;
    // The popup menu was set; a host that draws menus itself gets it.
    virtual void popupMenuChanged() {}
    // What the host reports of the user's actions on the icon.
    void iconPressed(Qt::MouseButton button, const QPoint& globalPos);
    void iconDoubleClicked();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void popup(const QPoint& globalPos);

    QPointer<QWidget> m_mainWindow;
    QPointer<QMenu> m_menu;
    QIcon m_icon;
    QString m_hint;
    bool m_showHint = true;
    bool m_iconVisible = true;
    bool m_leftPopup = false;
    bool m_minimizeToTray = false;
    // A left press waits one double-click interval before it opens the menu,
    // so that a double click reaches the icon instead of an open menu.
    QTimer m_leftPress;
    QPoint m_leftPressPos;
};
