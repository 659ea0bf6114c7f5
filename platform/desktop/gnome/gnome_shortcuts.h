#pragma once

#include "platform/desktop/desktop_shortcuts.h"

#include <memory>

// GNOME's custom keyboard shortcuts, read and written through GSettings as
// GNOME Settings does, for its settings daemon to run. The user's other
// entries are left as they are.
class GnomeShortcuts final : public DesktopShortcuts {
public:
    // The user's settings; or, for tests, a key file of their own.
    explicit GnomeShortcuts(const QString& keyFile = QString());
    ~GnomeShortcuts() override;
    GnomeShortcuts(const GnomeShortcuts&) = delete;
    GnomeShortcuts& operator=(const GnomeShortcuts&) = delete;

    // Whether GNOME's shortcut settings are installed, and kept somewhere
    // that lasts (not in memory only).
    bool usable() const;

    Status refresh(const QString& name, const QStringList& command) override;
    Status bind(const QString& name, const QStringList& command) override;
    bool forget(const QString& name, const QStringList& command) override;

private:
    struct Backend;
    std::unique_ptr<Backend> m_backend;
};
