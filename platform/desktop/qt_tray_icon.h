#pragma once

#include "platform/desktop/tray_icon.h"

#include <memory>

class QSystemTrayIcon;

// The icon in the desktop's notification area.
class QtTrayIcon final : public TrayIcon {
    Q_OBJECT
public:
    explicit QtTrayIcon(QWidget* mainWindow = nullptr, QObject* parent = nullptr);
    ~QtTrayIcon() override;

    bool hostAvailable() const override;
    QRect iconGeometry() const override;

protected:
    void updateHost() override;
    void popupMenuChanged() override;

private:
    // Whether a host of status notifier items runs on the session bus.
    static bool statusNotifierHost();

    std::unique_ptr<QSystemTrayIcon> m_tray;
};
