#pragma once

#include <QString>
#include <QStringList>

// A key that the desktop itself runs a command for, kept in its own keyboard
// settings where the user could have set it by hand (GNOME's custom
// shortcuts). The way to Control+F5 where no program may grab a key and no
// portal binds one. Every call reads the settings afresh.
class DesktopShortcuts {
public:
    enum class State {
        Ours,      // the program's entry is there
        Free,      // no entry, and nothing holds Control+F5
        Taken,     // no entry, and something else holds Control+F5
        Unusable,  // the settings cannot be read or written
    };
    struct Status {
        State state = State::Unusable;
        QString holder;  // Taken: the name of what holds the key
        QString binding; // Ours: its keys, as a user reads them ("Ctrl+F5")
    };

    virtual ~DesktopShortcuts() = default;

    // The program's entry is found by `name` and by the options of `command`
    // (the program, then its options); an entry whose program has moved is
    // given `command`'s program. Nothing else is written.
    virtual Status refresh(const QString& name, const QStringList& command) = 0;
    // Adds the entry, bound to Control+F5, unless something else holds it.
    virtual Status bind(const QString& name, const QStringList& command) = 0;
    // Removes the program's entry; false when there was none.
    virtual bool forget(const QString& name, const QStringList& command) = 0;
};
