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

    // Registers the interface for every launch button; idempotent.
    static void install();

private:
    TbspRunAppBtn* button() const;
};
