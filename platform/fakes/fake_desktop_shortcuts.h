#pragma once

#include "platform/desktop/desktop_shortcuts.h"

// The desktop's shortcut settings as a test sets them: Mirvane's entry or
// none, and what else holds Control+F5. Records every write.
class FakeDesktopShortcuts final : public DesktopShortcuts {
public:
    Status refresh(const QString& name, const QStringList& command) override
    {
        if (!usable)
            return {};
        if (!entry.isEmpty()) {
            if (entry != command)
                ++commandUpdates;
            entry = command;
            entryName = name;
            return {State::Ours, {}, QStringLiteral("Ctrl+F5")};
        }
        if (!holder.isEmpty())
            return {State::Taken, holder, {}};
        return {State::Free, {}, {}};
    }
    Status bind(const QString& name, const QStringList& command) override
    {
        const Status now = refresh(name, command);
        if (now.state != State::Free)
            return now;
        ++binds;
        entry = command;
        entryName = name;
        return {State::Ours, {}, QStringLiteral("Ctrl+F5")};
    }
    bool forget(const QString&, const QStringList&) override
    {
        const bool had = !entry.isEmpty();
        entry.clear();
        return had;
    }

    bool usable = true;
    QString holder;      // what else holds Control+F5; empty: nothing
    QStringList entry;   // Mirvane's entry's command; empty: none
    QString entryName;
    int binds = 0;
    int commandUpdates = 0;
};
