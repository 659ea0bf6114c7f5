#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <functional>

// The answer of a desktop portal to one request: the Response signal's code
// (0 done, 1 cancelled by the user, 2 ended otherwise) and its results, or a
// D-Bus error when the call itself failed.
struct PortalResponse {
    uint code = 2;
    QVariantMap results;
    QString error; // the D-Bus error's message; empty when the portal answered

    bool ok() const { return error.isEmpty() && code == 0; }
};

inline const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// Sends `call`, a portal method whose last argument is its options map, and
// hands the portal's Response to `done` once, in `context`'s thread. A
// handle token is added to the options so that the Response is listened for
// before the call goes out.
void sendPortalRequest(QDBusMessage call, QObject* context, std::function<void(const PortalResponse&)> done);
// The same on `bus`, a connection of the caller's own.
void sendPortalRequest(QDBusConnection bus, QDBusMessage call, QObject* context,
                       std::function<void(const PortalResponse&)> done);

// The same, waiting for the answer (at most `timeout`) in a local event loop
// that takes no user input.
PortalResponse callPortal(const QDBusMessage& call, std::chrono::milliseconds timeout);
