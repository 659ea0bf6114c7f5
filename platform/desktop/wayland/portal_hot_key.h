#pragma once

#include "platform/desktop/hot_key.h"

#include <QDBusObjectPath>
#include <QVariantMap>

// Control+F5 in a Wayland session, where no program may grab a key: asked
// of the desktop's global shortcuts portal, which binds it (or lets the user
// choose another key) and tells us when it is pressed. Where the portal
// offers no global shortcuts, unavailable() is emitted once.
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
    void createSession();
    void bindShortcut(const QString& session);
    void closeSession();
    QString nameOf(quint32 id) const;

    QStringList m_names; // the atom of m_names[i] is kFirstAtom + i
    quint32 m_registered = 0;
    QString m_session;
    bool m_unavailableSaid = false;
};
