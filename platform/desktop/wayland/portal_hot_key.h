#pragma once

#include "platform/desktop/hot_key.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QVariantMap>

// Control+F5 in a Wayland session, where no program may grab a key: asked
// of the desktop's global shortcuts portal, which binds it (or lets the user
// choose another key) and tells us when it is pressed. A shortcut the portal
// lists already (bound at an earlier start) is not bound again. Where the
// portal offers no global shortcuts, unavailable() is emitted once; where it
// refuses the key or leaves it unbound, refused().
// The portal talks with Mirvane on a connection of its own, on which Mirvane
// first gives the portal its application name (its desktop entry's, the
// name GNOME 48's shortcuts go by); a portal without that registry (1.16)
// takes the shortcuts all the same.
class PortalHotKey final : public HotKey {
    Q_OBJECT
public:
    explicit PortalHotKey(QObject* parent = nullptr);
    ~PortalHotKey() override;

    quint32 addAtom(const QString& name) override;
    // Starts the registration and returns true; its outcome comes later.
    bool registerHotKey(quint32 id) override;
    void unregisterHotKey(quint32 id) override;

private slots:
    void onActivated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong timestamp,
                     const QVariantMap& options);

private:
    void registerApplication();
    void askVersion();
    void createSession();
    void listShortcuts(const QString& session);
    void bindShortcut(const QString& session);
    void closeSession();
    QString nameOf(quint32 id) const;

    QString m_busName;
    QDBusConnection m_bus;
    bool m_registryAsked = false;
    QStringList m_names; // the atom of m_names[i] is kFirstAtom + i
    quint32 m_registered = 0;
    QString m_session;
    bool m_unavailableSaid = false;
    bool m_refusedSaid = false;
    bool m_boundSaid = false;
};
