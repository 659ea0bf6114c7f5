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
const QString kRegistryInterface = QStringLiteral("org.freedesktop.host.portal.Registry");
// Mirvane's application name: its desktop entry is installed as
// example.mirvane.Mirvane.desktop (the portal checks that it exists).
const QString kApplicationId = QStringLiteral("example.mirvane.Mirvane");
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

// A name of its own for each object's connection.
QString connectionName(const void* owner)
{
    return QStringLiteral("mirvane-shortcuts-%1").arg(quintptr(owner), 0, 16);
}

} // namespace

PortalHotKey::PortalHotKey(QObject* parent)
    : HotKey(parent), m_busName(connectionName(this)),
      m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_busName))
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
}

PortalHotKey::~PortalHotKey()
{
    closeSession();
    QDBusConnection::disconnectFromBus(m_busName);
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
    if (std::exchange(m_registryAsked, true))
        askVersion();
    else
        registerApplication();
    return true;
}

void PortalHotKey::registerApplication()
{
    // The portal ties the name to the connection on its first call from it:
    // this one goes first. Refused (no such desktop entry installed) or not
    // understood (an older portal), the shortcuts are asked for all the same,
    // under the name the portal finds itself.
    QDBusMessage call = portalCall(kRegistryInterface, QStringLiteral("Register"));
    call << kApplicationId << QVariantMap();
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* self) {
        self->deleteLater();
        askVersion();
    });
}

void PortalHotKey::askVersion()
{
    QDBusMessage ask = QDBusMessage::createMethodCall(kPortalService, kPortalPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    ask << kShortcutsInterface << QStringLiteral("version");
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(ask), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* self) {
        self->deleteLater();
        if (QDBusPendingReply<QDBusVariant>(*self).isError()) {
            if (!std::exchange(m_unavailableSaid, true))
                emit unavailable();
            return;
        }
        createSession();
    });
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
    sendPortalRequest(m_bus, call, this, [this](const PortalResponse& response) {
        const QString session = sessionHandle(response.results.value(QStringLiteral("session_handle")));
        if (!response.ok() || session.isEmpty()) {
            if (!std::exchange(m_unavailableSaid, true))
                emit unavailable();
            return;
        }
        m_session = session;
        m_bus.connect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"), this,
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
    sendPortalRequest(m_bus, call, this, [this, session](const PortalResponse& response) {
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
    sendPortalRequest(m_bus, call, this, [this, session](const PortalResponse& response) {
        // Refused by the user, or answered without our shortcut (the desktop
        // left it to its settings): the key is not bound. What the answer
        // lists is what counts, not its code: GNOME 48's portal lists the
        // shortcuts it bound under a code that says otherwise.
        if (session != m_session)
            return;
        const bool isBound = response.error.isEmpty()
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
    m_bus.disconnect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"), this,
                     SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    // Waited for briefly: this runs as the program ends, and a message only
    // queued might never leave.
    m_bus.call(QDBusMessage::createMethodCall(kPortalService, m_session,
                                              QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close")),
               QDBus::Block, kCloseTimeoutMs);
    m_session.clear();
}

void PortalHotKey::onActivated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong,
                               const QVariantMap&)
{
    if (m_registered && session.path() == m_session && shortcutId == nameOf(m_registered))
        emit pressed(m_registered);
}
