#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

// The primary screen as the screen tools see it: its size, a copy of a
// rectangle of it, and the cursor position, all in screen pixels.
class Screen {
public:
    virtual ~Screen() = default;
    virtual QSize size() const = 0;
    // Pixels outside the screen come back black.
    virtual QImage grab(const QRect& area) const = 0;
    virtual QPoint cursorPos() const = 0;
};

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
    QPoint cursorPos() const override { return cursor; }

    QImage picture;
    QPoint cursor;
    mutable int grabs = 0;
};
