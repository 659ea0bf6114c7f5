#pragma once

#include <QAccessibleWidget>

class TbspRunAppBtn;

// A launch button as assistive technology sees it: a push button named by
// its title (or "Vide"), described by its tooltip, focused while it is the
// board's current button, pressed as a click presses it.
class LaunchButtonAccessible : public QAccessibleWidget {
public:
    explicit LaunchButtonAccessible(TbspRunAppBtn* button);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

    // Registers the interface for every launch button, and the board's one
    // (below) for scroll boxes; idempotent.
    static void install();

private:
    TbspRunAppBtn* button() const;
};

// A scroll box, or its viewport, holding launch buttons: while one of them
// shows the focus frame, that button is the one focused for assistive
// technology, not the box that takes the keys for it.
class LaunchBoardAccessible : public QAccessibleWidget {
public:
    explicit LaunchBoardAccessible(QWidget* box);

    QAccessible::State state() const override;
};
