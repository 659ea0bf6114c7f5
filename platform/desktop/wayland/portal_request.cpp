/*
 * Sends one desktop portal request and hands its Response signal to a callback exactly once.
 * sendPortalRequest adds a handle token to the call's options, works out the request path the
 * portal will use for that token, and has a PortalRequestWatch listen there before the call goes
 * out; if the call's reply names another path, the watch moves to it. The watch finishes on the
 * first Response or D-Bus error, disconnects, calls the callback only while its context lives,
 * then deletes itself. callPortal waits for that in a local event loop with a timeout.
 */
#include "platform/desktop/wayland/portal_request.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QUuid>

namespace {

const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The object path the portal gives a request of ours with `token`.
QString requestPath(const QDBusConnection& bus, const QString& token)
{
    // The unique name such as ":1.42" loses its colon and its dots become underscores, so token
    // "mirvaneX" gives ".../request/1_42/mirvaneX".
    QString sender = bus.baseService();
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    return kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

} // namespace

// Listens for the Response of one request, then goes away.
class PortalRequestWatch final : public QObject {
    Q_OBJECT
public:
    PortalRequestWatch(const QDBusConnection& bus, QObject* context, std::function<void(const PortalResponse&)> done)
        : m_bus(bus), m_context(context), m_done(std::move(done))
    {
    }

    // Only one path is subscribed at a time, and a reply naming the path already predicted changes
    // nothing.
    void listen(const QString& path)
    {
        if (path == m_path)
            return;
        if (!m_path.isEmpty())
            m_bus.disconnect(kPortalService, m_path, kRequestInterface, QStringLiteral("Response"), this,
                             SLOT(onResponse(uint, QVariantMap)));
        m_path = path;
        m_bus.connect(kPortalService, m_path, kRequestInterface, QStringLiteral("Response"), this,
                      SLOT(onResponse(uint, QVariantMap)));
    }

    // Both a Response and a failed call may reach here, so m_finished lets only the first through;
    // deleteLater because this may run inside the watch's own slot.
    void finish(const PortalResponse& response)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_bus.disconnect(kPortalService, m_path, kRequestInterface, QStringLiteral("Response"), this,
                         SLOT(onResponse(uint, QVariantMap)));
        if (m_context)
            m_done(response);
        deleteLater();
    }

public slots:
    // The error stays empty, so ok() depends on the code alone.
    void onResponse(uint code, const QVariantMap& results) { finish({code, results, {}}); }

private:
    QDBusConnection m_bus;
    QPointer<QObject> m_context;
    std::function<void(const PortalResponse&)> m_done;
    QString m_path;
    bool m_finished = false;
};

void sendPortalRequest(QDBusMessage call, QObject* context, std::function<void(const PortalResponse&)> done)
{
    sendPortalRequest(QDBusConnection::sessionBus(), std::move(call), context, std::move(done));
}

void sendPortalRequest(QDBusConnection bus, QDBusMessage call, QObject* context,
                       std::function<void(const PortalResponse&)> done)
{
    // The watch exists before the connection test so that a failure still reaches `done`,
    // synchronously, before this returns.
    auto* watch = new PortalRequestWatch(bus, context, std::move(done));
    if (!bus.isConnected()) {
        watch->finish({2, {}, QStringLiteral("no session bus")});
        return;
    }
    // Id128 gives the UUID as 32 hex digits without braces or dashes, so each request has a fresh
    // path.
    const QString token = QStringLiteral("mirvane") + QUuid::createUuid().toString(QUuid::Id128);
    QList<QVariant> arguments = call.arguments();
    // The last argument is taken as the options map; with no arguments a new map becomes the only
    // one.
    QVariantMap options = arguments.isEmpty() ? QVariantMap() : arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);
    call.setArguments(arguments);
    // Listening starts before asyncCall, so a Response sent right after the reply cannot be
    // missed.
    watch->listen(requestPath(bus, token));

    // Parented to the watch, the call watcher goes when the watch does.
    auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call), watch);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, watch, [watch](QDBusPendingCallWatcher* self) {
        QDBusPendingReply<QDBusObjectPath> reply = *self;
        self->deleteLater();
        if (reply.isError())
            watch->finish({2, {}, reply.error().message()});
        else
            watch->listen(reply.value().path()); // an older portal may answer elsewhere
    });
}

PortalResponse callPortal(const QDBusMessage& call, std::chrono::milliseconds timeout)
{
    QEventLoop loop;
    PortalResponse answer;
    bool answered = false;
    // The loop is the context: once it is destroyed on return, a late Response finds the QPointer
    // null and never touches these locals.
    sendPortalRequest(call, &loop, [&](const PortalResponse& response) {
        answer = response;
        answered = true;
        loop.quit();
    });
    // With no session bus the answer came synchronously above, and a quit() before exec() would
    // have been lost, so the loop is skipped.
    if (!answered) {
        QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // After the timeout, the answer keeps code 2 and gets this error.
    if (!answered)
        answer.error = QStringLiteral("no answer from the portal");
    return answer;
}

#include "portal_request.moc"
