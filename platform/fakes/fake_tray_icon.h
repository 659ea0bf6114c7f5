#pragma once

#include "platform/desktop/tray_icon.h"

// No desktop: a test says whether a notification area exists and acts on the
// icon with press() and doubleClick().
class FakeTrayIcon final : public TrayIcon {
    Q_OBJECT
public:
    using TrayIcon::TrayIcon;

    bool hostAvailable() const override { return available; }
    void press(Qt::MouseButton button, const QPoint& globalPos = {}) { iconPressed(button, globalPos); }
    void doubleClick() { iconDoubleClicked(); }

    bool available = true;
    int hostUpdates = 0;

protected:
    void updateHost() override { ++hostUpdates; }
};
