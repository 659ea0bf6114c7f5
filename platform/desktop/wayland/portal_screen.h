#pragma once

#include "platform/desktop/qt_screen.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/wayland/portal_screen_cast.h"

#include <QString>
#include <memory>
#include <optional>


// The screen of a Wayland session, where a program may not read it: one
// picture of it at a time through the desktop's screenshot portal, asked
// without a dialog. Live, while the loupe asks for it, one monitor is shared
// through the screen cast portal, the pointer's place coming with each
// frame; the permission is kept in `castTokenFile`.
class PortalScreen final : public Screen {
public:
    explicit PortalScreen(QString castTokenFile);
    ~PortalScreen() override;

    Monitors monitors() const override;
    QImage grab(const QRect& area) const override;
    QImage grabOn(const Monitors& monitors, const QRect& area) const override;
    ScreenShot grabScreen() const override;
    QPoint cursorPos() const override;
    Pointer pointer() const override;
    QString liveUnavailable() const override;
    void beginLive(int framesPerSecond, std::function<void(const QString&)> lost) override;
    void endLive() override;
    bool watchPointer(std::function<void()> moved) override;
    bool knowsWindowPlaces() const override { return false; }
    // The view painted on a surface of its own over the window.
    std::unique_ptr<WindowPainter> windowPainter(QWidget* window) const override;

private:
    // The shared monitor's device rectangle among `monitors`; empty when the
    // share shows none of them.
    QRect castMonitorRect(const Monitors& monitors) const;
    const PortalScreenCast::Offer& castOffer() const;

    QtScreen m_qtScreen; // Qt's screens, read again only when they change
    QString m_castTokenFile;
    mutable std::optional<PortalScreenCast::Offer> m_castOffer; // asked of the portal once
    std::unique_ptr<PortalScreenCast> m_cast;
    bool m_casting = false; // started, frames may come
    mutable quint64 m_cursorChanges = 0; // as the last pointer() saw them
};
