#include "platform/desktop/wayland/portal_hot_key.h"

#include "platform/desktop/wayland/portal_request.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
// Identifiers look like the atoms of strings, as the launcher expects them.
constexpr quint32 kFirstAtom = 0xC000;
constexpr int kCloseTimeoutMs = 1000;

// One entry of BindShortcuts' list: the shortcut's identifier and its
// description and preferred keys.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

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

} // namespace

Q_DECLARE_METATYPE(PortalShortcut)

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
    QDBusMessage call = portalCall(kShortcutsInterface, QStringLiteral("CreateSession"));
    call << QVariantMap{{QStringLiteral("session_handle_token"), QStringLiteral("mirvane")}};
    sendPortalRequest(call, this, [this](const PortalResponse& response) {
        const QString session = sessionHandle(response.results.value(QStringLiteral("session_handle")));
        if (!response.ok() || session.isEmpty()) {
            if (!std::exchange(m_unavailableSaid, true))
                emit unavailable();
            return;
        }
        m_session = session;
        bindShortcut(session);
    });
}

void PortalHotKey::bindShortcut(const QString& session)
{
    QDBusConnection::sessionBus().connect(kPortalService, kPortalPath, kShortcutsInterface,
                                          QStringLiteral("Activated"), this,
                                          SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    const QList<PortalShortcut> shortcuts{
        {nameOf(m_registered),
         {{QStringLiteral("description"), QStringLiteral("Afficher la fenêtre de Mirvane")},
          {QStringLiteral("preferred_trigger"), QStringLiteral("CTRL+F5")}}}};
    QDBusMessage call = portalCall(kShortcutsInterface, QStringLiteral("BindShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(session)) << QVariant::fromValue(shortcuts) << QString()
         << QVariantMap();
    sendPortalRequest(call, this, [this](const PortalResponse& response) {
        // Refused by the user: the key is not bound, as when it is taken.
        if (!response.ok() && !std::exchange(m_unavailableSaid, true))
            emit unavailable();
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
