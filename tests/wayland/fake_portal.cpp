// A desktop portal for the Wayland session test: the desktop's own portal
// here offers no global shortcuts, and always grants screenshots. This one
// owns the portal's name on the session bus, answers CreateSession,
// ListShortcuts and BindShortcuts as the global shortcuts portal does (a bound
// shortcut is listed from then on), refuses every
// screenshot as a user would, and says on stdout what it was asked:
//   bound ID DESCRIPTION|TRIGGER     closed SESSION     screenshot refused
// A line "activate ID" on stdin sends the Activated signal for ID.
#include "platform/desktop/wayland/portal_shortcut.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

// Object path under which the portal is registered; request and session handles are built beneath
// it, and Activated signals are sent from it.
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// Flushes after every line so a test reading stdout through a pipe sees each line as it is said,
// not when the buffer fills.
void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}


// Turns the caller's unique bus name into the token used in handle paths by dropping its first
// character and replacing dots with underscores, so ":1.42" becomes "1_42".
QString senderPart(const QDBusMessage& message)
{
    QString sender = message.service();
    return sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
}

class FakePortal final : public QDBusVirtualObject {
public:
    // Handle made by the latest CreateSession, overwritten by each new one; Activated signals
    // carry it.
    QString session;
    // Every shortcut bound so far, in binding order; BindShortcuts only appends, so an id bound
    // twice is listed twice.
    QList<PortalShortcut> bound;

    QString introspect(const QString&) const override { return {}; }

    // Returns true for messages it has answered and false for those it declines. Because the
    // object is registered with SubPath, calls on request and session paths below kPath also
    // arrive here.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        QDBusConnection bus = connection;
        // Any property Get on the shortcuts interface answers 1, whatever property was named.
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") && member == QLatin1String("Get")
            && message.arguments().value(0).toString() == kInterface) {
            bus.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
            return true;
        }
        if (message.interface() == QLatin1String("org.freedesktop.portal.Session") && member == QLatin1String("Close")) {
            say(QStringLiteral("closed ") + message.path());
            bus.send(message.createReply());
            return true;
        }
        const bool screenshot = message.interface() == QLatin1String("org.freedesktop.portal.Screenshot")
            && member == QLatin1String("Screenshot");
        // Other interfaces, and unknown members further down, are declined.
        if (message.interface() != kInterface && !screenshot)
            return false;
        // The options map is taken from the last argument of every method; its handle_token must
        // be in the request path, or the caller would not match the Response to its call.
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().constLast());
        const QString request = kPath + QStringLiteral("/request/") + senderPart(message) + QLatin1Char('/')
            + options.value(QStringLiteral("handle_token")).toString();
        QVariantMap results;
        uint code = 0;
        if (screenshot) {
            say(QStringLiteral("screenshot refused"));
            // A Response code of 1 is how a portal reports that the user cancelled.
            code = 1;
        } else if (member == QLatin1String("CreateSession")) {
            session = kPath + QStringLiteral("/session/") + senderPart(message) + QLatin1Char('/')
                + options.value(QStringLiteral("session_handle_token")).toString();
            results.insert(QStringLiteral("session_handle"), session);
        } else if (member == QLatin1String("ListShortcuts")) {
            results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(bound));
        } else if (member == QLatin1String("BindShortcuts")) {
            // The shortcuts to bind are the second argument, an array of id and properties
            // structures, read through the registered metatype.
            const auto asked = qdbus_cast<QList<PortalShortcut>>(message.arguments().at(1).value<QDBusArgument>());
            for (const PortalShortcut& shortcut : asked) {
                const QString trigger = shortcut.properties.value(QStringLiteral("preferred_trigger")).toString();
                say(QStringLiteral("bound %1 %2|%3")
                        .arg(shortcut.id, shortcut.properties.value(QStringLiteral("description")).toString(), trigger));
                // Only the description is kept, along with the preferred trigger stored as
                // trigger_description.
                QVariantMap properties{
                    {QStringLiteral("description"), shortcut.properties.value(QStringLiteral("description"))},
                    {QStringLiteral("trigger_description"), trigger}};
                bound.append({shortcut.id, properties});
            }
            results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(bound));
        } else {
            return false;
        }
        // The reply carries the request path. The Response follows 50 ms later from that path,
        // with its values captured by copy because the handler has returned by then.
        bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        // The answer follows the reply, as the portal's does.
        QTimer::singleShot(50, [request, code, results] {
            QDBusMessage response = QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"),
                                                               QStringLiteral("Response"));
            response << code << results;
            QDBusConnection::sessionBus().send(response);
        });
        return true;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Both types must be registered before any message is marshalled or read.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakePortal portal;
    // The object is registered before the name is claimed, so a caller who sees the name finds the
    // object already answering.
    if (!bus.registerVirtualObject(kPath, &portal, QDBusConnection::SubPath)
        || !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "the portal's name is taken\n");
        return 1;
    }
    // Tells the test it may start calling.
    say(QStringLiteral("ready"));

    // Each time stdin becomes readable, one line is read from the event loop; at end of input the
    // portal quits.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line)) {
            app.quit();
            return;
        }
        const QString command = QString::fromStdString(line);
        if (command.startsWith(QLatin1String("activate "))) {
            QDBusMessage activated = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("Activated"));
            // The arguments are the session handle, the shortcut id (the text after the nine
            // characters of "activate "), a timestamp in milliseconds, and empty options.
            activated << QVariant::fromValue(QDBusObjectPath(portal.session)) << command.mid(9)
                      << qulonglong(QDateTime::currentMSecsSinceEpoch()) << QVariantMap();
            QDBusConnection::sessionBus().send(activated);
            say(QStringLiteral("activated ") + command.mid(9));
        }
    });
    return app.exec();
}
