#pragma once

#include "platform/desktop/hot_key.h"

#include <memory>

// Control+F5 grabbed on the X11 root window. Without an X11 connection
// (offscreen, Wayland) every registration fails silently.
class X11HotKey final : public HotKey {
    Q_OBJECT
public:
    explicit X11HotKey(QObject* parent = nullptr);
    ~X11HotKey() override;

    quint32 addAtom(const QString& name) override;
    bool registerHotKey(quint32 id) override;
    void unregisterHotKey(quint32 id) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
