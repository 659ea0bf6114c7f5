#pragma once

#include "platform/desktop/screen.h"

// The screen of a Wayland session, where a program may not read it: one
// picture of it at a time through the desktop's screenshot portal, asked
// without a dialog. The pointer is known only over our own windows, so the
// screen cannot be followed live.
class PortalScreen final : public Screen {
public:
    Monitors monitors() const override;
    QImage grab(const QRect& area) const override;
    ScreenShot grabScreen() const override;
    QPoint cursorPos() const override;
    bool livePicture() const override { return false; }
};
