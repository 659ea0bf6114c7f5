#pragma once

#include "platform/desktop/screen.h"

#include <QImage>
#include <QPoint>
#include <QString>

// A known picture in place of the screen, and a cursor the test moves. The
// picture is the desktop's device pixels from (0, 0); without a layout of its
// own it is one monitor of ratio 1.
class FakeScreen final : public Screen {
public:
    explicit FakeScreen(QImage picture = {}) : picture(std::move(picture)) {}
    Monitors monitors() const override;
    QImage grab(const QRect& area) const override;
    ScreenShot grabScreen() const override
    {
        return refusal.isEmpty() ? Screen::grabScreen() : ScreenShot{{}, refusal};
    }
    QPoint cursorPos() const override { return cursor; }
    QString liveUnavailable() const override { return unavailable; }
    Pointer pointer() const override
    {
        Pointer at = Screen::pointer();
        at.known = cursorKnown;
        return at;
    }
    void beginLive(int framesPerSecond, std::function<void(const QString&)> lostShare) override
    {
        liveRate = framesPerSecond;
        lost = std::move(lostShare);
        ++shares;
    }
    void endLive() override
    {
        if (lost) {
            lost = nullptr;
            ++sharesEnded;
        }
    }
    bool knowsWindowPlaces() const override { return placesKnown; }
    bool watchPointer(std::function<void()> moved) override
    {
        if (!tellsMoves)
            return false;
        watcher = std::move(moved);
        return true;
    }

    QImage picture;
    QPoint cursor;
    Monitors layout;
    QString refusal; // a whole-screen grab fails with this message
    QString unavailable; // why the loupe cannot follow the screen
    // A screen shared on request: the share asked for, its rate and the
    // call that tells it stopped, until it is ended.
    int shares = 0;
    int sharesEnded = 0;
    int liveRate = 0;
    std::function<void(const QString&)> lost;
    bool cursorKnown = true; // false: the share has not told the cursor yet
    bool placesKnown = true;
    // The screen tells the pointer's moves, as a live share does: the watch
    // the loupe set, until the test calls it.
    bool tellsMoves = false;
    std::function<void()> watcher;
    mutable int grabs = 0;
};
