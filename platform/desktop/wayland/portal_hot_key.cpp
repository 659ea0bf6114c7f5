#include "platform/desktop/wayland/portal_hot_key.h"

#include "platform/desktop/wayland/portal_request.h"
#include "platform/desktop/wayland/portal_shortcut.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <algorithm>

namespace {

const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
// Identifiers look like the atoms of strings, as the launcher expects them.
constexpr quint32 kFirstAtom = 0xC000;
constexpr int kCloseTimeoutMs = 1000;

QDBusMessage portalCall(const QString& interface, const QString& method)
{
    return QDBusMessage::createMethodCall(kPortalService, kPortalPath, interface, method);
}

// A session handle comes as an object path or, from older portals, a string.
QString sessionHandle(const QVariant& value)
{
    if (value.canConvert<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}


// Whether a portal's list of shortcuts (the "shortcuts" result of
// ListShortcuts or BindShortcuts) holds `id`.
bool listsShortcut(const QVariant& list, const QString& id)
{
    if (list.metaType() != QMetaType::fromType<QDBusArgument>())
        return false;
    const auto shortcuts = qdbus_cast<QList<PortalShortcut>>(list.value<QDBusArgument>());
    return std::any_of(shortcuts.begin(), shortcuts.end(), [&](const PortalShortcut& s) { return s.id == id; });
}

// What Mirvane asks for: its one shortcut, described in French, with
// Control+F5 as the preferred keys.
QList<PortalShortcut> shortcutsFor(const QString& id)
{
    return {{id,
             {{QStringLiteral("description"), QStringLiteral("Afficher la fenêtre de Mirvane")},
              {QStringLiteral("preferred_trigger"), QStringLiteral("CTRL+F5")}}}};
}

} // namespace

PortalHotKey::PortalHotKey(QObject* parent) : HotKey(parent)
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
}

PortalHotKey::~PortalHotKey()
{
    closeSession();
}

quint32 PortalHotKey::addAtom(const QString& name)
{
    qsizetype index = m_names.indexOf(name);
    if (index < 0) {
        m_names.append(name);
        index = m_names.size() - 1;
    }
    return kFirstAtom + quint32(index);
}

QString PortalHotKey::nameOf(quint32 id) const
{
    const qint64 index = qint64(id) - kFirstAtom;
    return index >= 0 && index < m_names.size() ? m_names.at(index) : QString();
}

bool PortalHotKey::registerHotKey(quint32 id)
{
    if (nameOf(id).isEmpty())
        return false;
    m_registered = id;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage ask = QDBusMessage::createMethodCall(kPortalService, kPortalPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    ask << kShortcutsInterface << QStringLiteral("version");
    auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(ask), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* self) {
        self->deleteLater();
        if (QDBusPendingReply<QDBusVariant>(*self).isError()) {
            if (!std::exchange(m_unavailableSaid, true))
                emit unavailable();
            return;
        }
        createSession();
    });
    return true;
}

void PortalHotKey::createSession()
{
    // The shortcut goes with the session too: Plasma 5.27's portal binds the
    // shortcuts a session is created with (keeping what the user chose for
    // them), without the dialog its BindShortcuts opens. Other portals
    // ignore the option.
    QDBusMessage call = portalCall(kShortcutsInterface, QStringLiteral("CreateSession"));
    call << QVariantMap{{QStringLiteral("session_handle_token"), QStringLiteral("mirvane")},
                        {QStringLiteral("shortcuts"), QVariant::fromValue(shortcutsFor(nameOf(m_registered)))}};
    sendPortalRequest(call, this, [this](const PortalResponse& response) {
        const QString session = sessionHandle(response.results.value(QStringLiteral("session_handle")));
        if (!response.ok() || session.isEmpty()) {
            if (!std::exchange(m_unavailableSaid, true))
                emit unavailable();
            return;
        }
        m_session = session;
        QDBusConnection::sessionBus().connect(kPortalService, kPortalPath, kShortcutsInterface,
                                              QStringLiteral("Activated"), this,
                                              SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
        listShortcuts(session);
    });
}

void PortalHotKey::listShortcuts(const QString& session)
{
    // A desktop may keep what the user bound at an earlier start, and may ask
    // the user again at every bind: bound already, it is left as it is.
    QDBusMessage call = portalCall(kShortcutsInterface, QStringLiteral("ListShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(session)) << QVariantMap();
    sendPortalRequest(call, this, [this, session](const PortalResponse& response) {
        if (session != m_session)
            return;
        if (response.ok() && listsShortcut(response.results.value(QStringLiteral("shortcuts")), nameOf(m_registered))) {
            if (!std::exchange(m_boundSaid, true))
                emit bound();
            return;
        }
        bindShortcut(session);
    });
}

void PortalHotKey::bindShortcut(const QString& session)
{
    QDBusMessage call = portalCall(kShortcutsInterface, QStringLiteral("BindShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(session)) << QVariant::fromValue(shortcutsFor(nameOf(m_registered))) << QString()
         << QVariantMap();
    sendPortalRequest(call, this, [this, session](const PortalResponse& response) {
        // Refused by the user, or answered without our shortcut (the desktop
        // left it to its settings): the key is not bound.
        if (session != m_session)
            return;
        const bool isBound = response.ok()
            && listsShortcut(response.results.value(QStringLiteral("shortcuts")), nameOf(m_registered));
        if (!isBound && !std::exchange(m_refusedSaid, true))
            emit refused();
        if (isBound && !std::exchange(m_boundSaid, true))
            emit bound();
    });
}

void PortalHotKey::unregisterHotKey(quint32 id)
{
    if (id != m_registered || !m_registered)
        return;
    m_registered = 0;
    closeSession();
}

void PortalHotKey::closeSession()
{
    if (m_session.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.disconnect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"), this,
                   SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    // Waited for briefly: this runs as the program ends, and a message only
    // queued might never leave.
    bus.call(QDBusMessage::createMethodCall(kPortalService, m_session, QStringLiteral("org.freedesktop.portal.Session"),
                                            QStringLiteral("Close")),
             QDBus::Block, kCloseTimeoutMs);
    m_session.clear();
}

void PortalHotKey::onActivated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong,
                               const QVariantMap&)
{
    if (m_registered && session.path() == m_session && shortcutId == nameOf(m_registered))
        emit pressed(m_registered);
}
