#pragma once

#include "platform/desktop/hot_key.h"

#include <QStringList>
#include <vector>

// Records registrations; a test presses the key with press().
class FakeHotKey final : public HotKey {
    Q_OBJECT
public:
    using HotKey::HotKey;

    quint32 addAtom(const QString& name) override
    {
        atoms.push_back(name);
        return atom;
    }
    bool registerHotKey(quint32 id) override
    {
        if (taken)
            return false;
        registered.push_back(id);
        return true;
    }
    void unregisterHotKey(quint32 id) override { std::erase(registered, id); }
    void press(quint32 id) { emit pressed(id); }
    void sayUnavailable() { emit unavailable(); }
    void sayRefused() { emit refused(); }
    void sayBound() { emit bound(); }

    quint32 atom = 0xC123; // a string atom lies between 0xC000 and 0xFFFF
    bool taken = false;    // another program holds Control+F5
    QStringList atoms;
    std::vector<quint32> registered;
};
