/*
 * Drives the screen cast portal through a chain of asynchronous requests: CreateSession, then
 * SelectSources for one monitor with the cursor as metadata, then Start, then OpenPipeWireRemote,
 * whose file descriptor opens a PipeWireStream on the first stream's node. Each step starts the
 * next from its callback; success ends in started(), and every failure goes through fail(), which
 * acts once, drops the stream, closes the session and emits failed(). The session's Closed signal
 * is watched from creation on, so a share stopped from the desktop also ends in fail(). offer()
 * asks the portal's properties synchronously to tell beforehand whether a monitor with the cursor
 * can be shared.
 */
#include "platform/desktop/wayland/portal_screen_cast.h"

#include "platform/desktop/wayland/cast_token.h"
#include "platform/desktop/wayland/portal_request.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QUuid>
#include <fcntl.h>

namespace {

const QString kCastInterface = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// What the user is told when the share ends before the loupe.
const QString kRefused = QStringLiteral("Le partage de l'écran a été refusé.");
const QString kStopped = QStringLiteral("Le partage de l'écran s'est arrêté.");

// The portal's values: a monitor (source type), the cursor sent as metadata
// (cursor mode), the permission kept until revoked (persist mode).
constexpr uint kMonitorSource = 1;
constexpr uint kCursorMetadata = 4;
constexpr uint kPersistUntilRevoked = 2;

QDBusMessage castCall(const QString& method)
{
    return QDBusMessage::createMethodCall(kPortalService, kPortalPath, kCastInterface, method);
}

QVariantMap portalProperties()
{
    // Reads all ScreenCast properties, blocking up to 10000 ms; an error or empty reply gives an
    // empty map, which offer() reads as version 0 with no source types.
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath,
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("GetAll"));
    call << kCastInterface;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return qdbus_cast<QVariantMap>(reply.arguments().constFirst());
}

// The streams of Start's answer: a(ua{sv}), the node and its properties.
struct CastStream {
    unsigned node = 0;
    CastPlace place;
};

// A property of two integers, (ii), as a point; none when missing.
std::optional<QPoint> intPair(const QVariant& value)
{
    if (!value.canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument pair = value.value<QDBusArgument>();
    int x = 0, y = 0;
    pair.beginStructure();
    pair >> x >> y;
    pair.endStructure();
    return QPoint(x, y);
}

std::vector<CastStream> castStreams(const QVariant& value)
{
    std::vector<CastStream> streams;
    if (!value.canConvert<QDBusArgument>())
        return streams;
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        CastStream stream;
        QVariantMap properties;
        argument.beginStructure();
        argument >> stream.node >> properties;
        argument.endStructure();
        stream.place.position = intPair(properties.value(QStringLiteral("position")));
        const std::optional<QPoint> size = intPair(properties.value(QStringLiteral("size")));
        // The pair is (width, height); a missing size leaves an invalid QSize.
        stream.place.size = size ? QSize(size->x(), size->y()) : QSize();
        streams.push_back(stream);
    }
    argument.endArray();
    return streams;
}

} // namespace

PortalScreenCast::Offer PortalScreenCast::offer()
{
    const QVariantMap properties = portalProperties();
    Offer offer;
    // The version is kept even when the share is unavailable. A source-type mask of 2 lacks the
    // monitor bit and gives the first message; 3 passes to the cursor test.
    offer.version = properties.value(QStringLiteral("version")).toUInt();
    if (!(properties.value(QStringLiteral("AvailableSourceTypes")).toUInt() & kMonitorSource))
        offer.unavailable = QStringLiteral("La loupe n'est pas disponible : le bureau n'offre pas le partage de l'écran");
    else if (!(properties.value(QStringLiteral("AvailableCursorModes")).toUInt() & kCursorMetadata))
        offer.unavailable = QStringLiteral("La loupe n'est pas disponible : le bureau partage l'écran sans la "
                                           "position du pointeur");
    return offer;
}

PortalScreenCast::PortalScreenCast(QString tokenFile, QObject* parent)
    : QObject(parent), m_tokenFile(std::move(tokenFile))
{
}

PortalScreenCast::~PortalScreenCast()
{
    // The stream goes before its session is closed.
    m_stream.reset();
    closeSession();
}

void PortalScreenCast::start(int framesPerSecond, uint version)
{
    m_framesPerSecond = framesPerSecond;
    m_version = version;
    // start() is the only entry to the chain; each later step is reached from the previous step's
    // callback.
    createSession();
}

void PortalScreenCast::createSession()
{
    QDBusMessage call = castCall(QStringLiteral("CreateSession"));
    // A fresh token per session, made the same way as request tokens.
    call << QVariantMap{{QStringLiteral("session_handle_token"),
                         QStringLiteral("mirvane") + QUuid::createUuid().toString(QUuid::Id128)}};
    sendPortalRequest(call, this, [this](const PortalResponse& response) {
        // The callback runs only while this object lives; an empty message becomes the generic
        // failure sentence in fail().
        if (!response.ok())
            return fail(QString());
        m_session = response.results.value(QStringLiteral("session_handle")).toString();
        if (m_session.isEmpty())
            return fail(QString());
        // The user may stop the share from the desktop (its indicator).
        QDBusConnection::sessionBus().connect(kPortalService, m_session, kSessionInterface,
                                              QStringLiteral("Closed"), this, SLOT(onSessionClosed()));
        selectSources();
    });
}

void PortalScreenCast::selectSources()
{
    // Monitors only, and not several, so the user picks one.
    QVariantMap options{{QStringLiteral("types"), kMonitorSource},
                        {QStringLiteral("multiple"), false},
                        {QStringLiteral("cursor_mode"), kCursorMetadata}};
    // Keeping the permission came with the portal's version 4.
    if (m_version >= 4) {
        options.insert(QStringLiteral("persist_mode"), kPersistUntilRevoked);
        // With no stored token the desktop asks the user.
        if (const QString token = readCastToken(m_tokenFile); !token.isEmpty())
            options.insert(QStringLiteral("restore_token"), token);
    }
    QDBusMessage call = castCall(QStringLiteral("SelectSources"));
    // The session handle goes as an object path, not a string.
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << options;
    sendPortalRequest(call, this, [this](const PortalResponse& response) {
        // Code 1 is the user's cancellation, told as a refusal; any other failure is generic.
        if (!response.ok())
            return fail(response.code == 1 ? kRefused : QString());
        startCast();
    });
}

void PortalScreenCast::startCast()
{
    QDBusMessage call = castCall(QStringLiteral("Start"));
    // No parent window (empty string) and no options.
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QString() << QVariantMap();
    sendPortalRequest(call, this, [this](const PortalResponse& response) {
        // A cancelled Start is a refusal; an answer with no stream is treated as one too.
        if (response.error.isEmpty() && response.code == 1)
            return fail(kRefused);
        if (!response.ok())
            return fail(QString());
        const std::vector<CastStream> streams = castStreams(response.results.value(QStringLiteral("streams")));
        if (streams.empty())
            return fail(kRefused);
        // The token of this answer goes through writeCastToken, where the next SelectSources reads
        // it.
        writeCastToken(m_tokenFile, response.results.value(QStringLiteral("restore_token")).toString());
        // Only the first stream is used, as SelectSources asked for one monitor.
        m_place = streams.front().place;
        openStream(streams.front().node);
    });
}

void PortalScreenCast::openStream(unsigned node)
{
    // OpenPipeWireRemote answers directly with a descriptor rather than through a Request object,
    // so it is a plain asynchronous call.
    QDBusMessage call = castCall(QStringLiteral("OpenPipeWireRemote"));
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap();
    auto* pending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, node](QDBusPendingCallWatcher* self) {
        self->deleteLater();
        QDBusPendingReply<QDBusUnixFileDescriptor> reply = *self;
        if (reply.isError() || !reply.value().isValid())
            return fail(QString());
        // Our own copy: the reply closes its descriptor when it goes.
        const int fd = fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 3);
        if (fd < 0)
            return fail(QString());
        auto stream = std::make_unique<PipeWireStream>();
        if (!stream->open(fd, node, m_framesPerSecond))
            return fail(QStringLiteral("Le partage de l'écran a échoué : %1.").arg(stream->error()));
        // A stream lost after starting is told as stopped.
        connect(stream.get(), &PipeWireStream::lost, this, [this] { fail(kStopped); });
        m_stream = std::move(stream);
        // m_stream is set first, so started() listeners find stream() non-null.
        emit started();
    });
}

void PortalScreenCast::fail(const QString& message)
{
    // Told once: a cancelled dialog both answers and closes the session.
    if (m_failed)
        return;
    m_failed = true;
    // The stream may be the one telling: it goes once its signal returned.
    if (m_stream)
        m_stream.release()->deleteLater();
    // closeSession also disconnects Closed, so a Closed sent in reply to our Close is not heard.
    closeSession();
    emit failed(message.isEmpty() ? QStringLiteral("Le partage de l'écran a échoué.") : message);
}

void PortalScreenCast::onSessionClosed()
{
    // A Closed arriving after the session was let go is ignored.
    if (m_session.isEmpty())
        return;
    // Disconnecting first clears m_session, so fail() does not send Close to a session already
    // closed.
    disconnectSession();
    // Closed while a stream runs means stopped; before one opened, the user turned the share down.
    fail(m_stream ? kStopped : kRefused);
}

void PortalScreenCast::disconnectSession()
{
    QDBusConnection::sessionBus().disconnect(kPortalService, m_session, kSessionInterface, QStringLiteral("Closed"),
                                             this, SLOT(onSessionClosed()));
    // An empty m_session makes closeSession and onSessionClosed do nothing.
    m_session.clear();
}

void PortalScreenCast::closeSession()
{
    if (m_session.isEmpty())
        return;
    // NoBlock: Close goes out without waiting for a reply, so the destructor never stalls on the
    // portal.
    QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(kPortalService, m_session, kSessionInterface, QStringLiteral("Close")),
        QDBus::NoBlock);
    disconnectSession();
}
