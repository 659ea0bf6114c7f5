#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// A picture of the whole primary screen, or, when the desktop gave none,
// the French sentence that tells the user why.
struct ScreenShot {
    QImage picture;
    QString error;
};

// The primary screen as the screen tools see it: its size, a copy of a
// rectangle of it, and the cursor position, all in screen pixels.
class Screen {
public:
    virtual ~Screen() = default;
    virtual QSize size() const = 0;
    // Pixels outside the screen come back black.
    virtual QImage grab(const QRect& area) const = 0;
    virtual ScreenShot grabScreen() const { return {grab(QRect(QPoint(0, 0), size())), {}}; }
    virtual QPoint cursorPos() const = 0;
    // Whether the screen can be read again and again with the pointer
    // followed everywhere, as the loupe needs.
    virtual bool livePicture() const { return true; }
};

// `area` of `source` in a picture of the area's size, black outside it.
QImage copyArea(const QImage& source, const QRect& area);

class QtScreen final : public Screen {
public:
    QSize size() const override;
    QImage grab(const QRect& area) const override;
    QPoint cursorPos() const override;
};

// A known picture in place of the screen, and a cursor the test moves.
class FakeScreen final : public Screen {
public:
    explicit FakeScreen(QImage picture = {}) : picture(std::move(picture)) {}
    QSize size() const override { return picture.size(); }
    QImage grab(const QRect& area) const override;
    ScreenShot grabScreen() const override
    {
        return refusal.isEmpty() ? Screen::grabScreen() : ScreenShot{{}, refusal};
    }
    QPoint cursorPos() const override { return cursor; }
    bool livePicture() const override { return live; }

    QImage picture;
    QPoint cursor;
    QString refusal; // a whole-screen grab fails with this message
    bool live = true;
    mutable int grabs = 0;
};
