#pragma once

#include <QObject>
#include <QString>
#include <vector>

// A key combination the desktop delivers to us whatever application has the
// focus: Control+F5, as the launcher uses it to bring its window back.
// Identifiers are atoms interned for a name, so they never collide with
// another program's.
class HotKey : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The identifier for `name` (an atom); 0 where the desktop has none.
    virtual quint32 addAtom(const QString& name) = 0;
    // Grabs Control+F5 under `id`, with and without the lock keys. False when
    // another program holds it or there is no display to grab it on.
    virtual bool registerHotKey(quint32 id) = 0;
    // Releases the key registered under `id`; nothing when there is none.
    virtual void unregisterHotKey(quint32 id) = 0;

signals:
    void pressed(quint32 id);
    // The desktop bound the key it was asked for (where it binds keys for
    // programs); said once.
    void bound();
    // The desktop offers no way to register a global key at all (not: the
    // key is taken); said once.
    void unavailable();
    // The desktop was asked for the key but did not bind it (the user said
    // no, or it left the choice to its own settings); said once.
    void refused();
};
