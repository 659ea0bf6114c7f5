/*
 * Drives PortalHotKey against a fake global-shortcuts portal on a private dbus-daemon, with one
 * desktop behaviour per row. SetUpTestSuite starts the daemon and points DBUS_SESSION_BUS_ADDRESS
 * at it before any session-bus connection exists. Each row then runs a FakePortal on a thread of
 * its own through Running. The portal records every call under a mutex and answers each shortcuts
 * method with a request path, followed by a queued Response signal. The test waits for the
 * recorded calls, settles the round trips, compares calls and signals, fires an activation, and
 * then destroys the hot key to check that the session gets closed.
 */
#include "platform/desktop/wayland/portal_hot_key.h"
#include "platform/desktop/wayland/portal_shortcut.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

// Control+F5 through a global shortcuts portal, on a private session bus
// where a portal of the test's own answers as a desktop's would: what it
// lists already, and how it answers a bind; with the application registry
// of newer portals (1.20: an application name ties itself to a connection
// on the connection's first call) or without it (1.16).

namespace {

// Session and request handles are built under this path, and the SubPath registration routes calls
// on them here.
const QString kPath = u"/org/freedesktop/portal/desktop"_qs;
const QString kInterface = u"org.freedesktop.portal.GlobalShortcuts"_qs;


// How the desktop's portal behaves.
struct Desktop {
    const char* name;
    bool registry;          // the portal has org.freedesktop.host.portal.Registry
    bool listed;            // ListShortcuts holds Hotkey1 (bound at an earlier start)
    bool bindsAtCreation;   // the shortcuts given to CreateSession are bound (Plasma 5.27)
    uint bindCode;          // the Response code of BindShortcuts
    bool bindListsShortcut; // BindShortcuts' results hold Hotkey1
};

// The portal, on its own connection and thread (the program's blocking
// Session.Close must find it answering). It records each call as
// "Member" or "BindShortcuts ID DESCRIPTION|TRIGGER", and "Register ID" for
// a registration taken; where it has a registry, a shortcuts call from a
// connection with no registered name is recorded "Member (no name)".
class FakePortal final : public QDBusVirtualObject {
public:
    // Nothing connects yet: start() must run on the portal's thread so that its connection lives
    // there.
    FakePortal(const QString& address, const Desktop& desktop) : m_address(address), m_desktop(desktop) {}

    bool start()
    {
        // This is a named connection of its own rather than the session-bus one, so the program's
        // messages reach the portal through the daemon.
        m_bus = QDBusConnection::connectToBus(m_address, u"fake-portal"_qs);
        // This fails when another owner holds the portal's name, which the test reports as a taken
        // name.
        return m_bus.registerVirtualObject(kPath, this, QDBusConnection::SubPath)
            && m_bus.registerService(u"org.freedesktop.portal.Desktop"_qs);
    }
    void stop()
    {
        // Releasing the name and disconnecting lets the next row's portal take the same name.
        m_bus.unregisterService(u"org.freedesktop.portal.Desktop"_qs);
        m_bus.unregisterObject(kPath, QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(u"fake-portal"_qs);
    }

    QStringList calls() const
    {
        // The test thread reads the calls while the portal thread appends them, so both go through
        // the mutex.
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    QString session() const
    {
        QMutexLocker lock(&m_mutex);
        return m_session;
    }
    void activate(const QString& id)
    {
        // The signal is sent on the session last created, carrying the shortcut id, a millisecond
        // timestamp and empty options.
        QDBusMessage activated = QDBusMessage::createSignal(kPath, kInterface, u"Activated"_qs);
        activated << QVariant::fromValue(QDBusObjectPath(session())) << id
                  << qulonglong(QDateTime::currentMSecsSinceEpoch()) << QVariantMap();
        m_bus.send(activated);
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QDBusConnection bus = connection;
        const QString member = message.member();
        // The sender's unique name keys the registry, so each connection holds at most one
        // application name.
        const QString from = message.service();
        if (message.interface() == u"org.freedesktop.host.portal.Registry"_qs && member == u"Register"_qs) {
            // Without a registry, Register gets the error a portal lacking that interface sends.
            if (!m_desktop.registry) {
                bus.send(message.createErrorReply(QDBusError::UnknownInterface, u"No such interface"_qs));
                return true;
            }
            QMutexLocker lock(&m_mutex);
            // Any earlier call from the same connection has already fixed its name, even as empty,
            // so a registration only succeeds as the connection's first call.
            if (m_names.contains(from)) {
                bus.send(message.createErrorReply(QDBusError::Failed,
                                                  u"Connection already associated with an application ID"_qs));
                return true;
            }
            m_names.insert(from, message.arguments().value(0).toString());
            m_calls.append(u"Register "_qs + m_names.value(from));
            bus.send(message.createReply());
            return true;
        }
        QString name;
        {
            QMutexLocker lock(&m_mutex);
            name = m_names.value(from); // the first call without a registration fixes it empty
            m_names.insert(from, name);
        }
        // The marker appears only when the portal has a registry, so an unregistered call shows up
        // in a row's expected list only there.
        const QString noName = m_desktop.registry && name.isEmpty() ? u" (no name)"_qs : QString();
        if (message.interface() == u"org.freedesktop.DBus.Properties"_qs && member == u"Get"_qs) {
            // Any property reads as uint 1; settle() uses this call as a round trip.
            bus.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
            return true;
        }
        if (message.interface() == u"org.freedesktop.portal.Session"_qs && member == u"Close"_qs) {
            // Close carries no name marker, so the last recorded call reads exactly "Close".
            record(member);
            bus.send(message.createReply());
            return true;
        }
        if (message.interface() != kInterface)
            return false;
        // For example, a sender ":1.42" gives "1_42", so a handle_token "t" yields the request
        // path .../request/1_42/t, which a client can work out before calling.
        QString sender = message.service().mid(1).replace(u'.', u'_');
        // Each of the three shortcuts methods takes its options as its last argument.
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().constLast());
        const QString request = kPath + u"/request/"_qs + sender + u'/' + options.value(u"handle_token"_qs).toString();
        const QList<PortalShortcut> ours{{u"Hotkey1"_qs, {{u"description"_qs, u"Afficher la fenêtre de Mirvane"_qs}}}};
        QVariantMap results;
        // Code 0 stands for success; only BindShortcuts may change it.
        uint code = 0;
        if (member == u"CreateSession"_qs) {
            record(member + noName);
            QMutexLocker lock(&m_mutex);
            m_session = kPath + u"/session/"_qs + sender + u'/' + options.value(u"session_handle_token"_qs).toString();
            const QVariant given = options.value(u"shortcuts"_qs);
            // Shortcuts passed to CreateSession arrive still marshalled as a QDBusArgument; they
            // are demarshalled only on a desktop that binds at creation.
            if (m_desktop.bindsAtCreation && given.metaType() == QMetaType::fromType<QDBusArgument>()) {
                for (const PortalShortcut& shortcut : qdbus_cast<QList<PortalShortcut>>(given.value<QDBusArgument>()))
                    m_bound |= shortcut.id == u"Hotkey1"_qs;
            }
            results.insert(u"session_handle"_qs, QVariant::fromValue(QDBusObjectPath(m_session)));
        } else if (member == u"ListShortcuts"_qs) {
            record(member + noName);
            // The shortcut is listed if the desktop held it from an earlier start or bound it at
            // creation; the rows expect a bind only after an empty list.
            results.insert(u"shortcuts"_qs, QVariant::fromValue(m_desktop.listed || m_bound ? ours : QList<PortalShortcut>()));
        } else if (member == u"BindShortcuts"_qs) {
            // Argument 1 holds the requested shortcuts, and each one is recorded with its
            // description and preferred trigger.
            const auto asked = qdbus_cast<QList<PortalShortcut>>(message.arguments().at(1).value<QDBusArgument>());
            for (const PortalShortcut& shortcut : asked)
                record(u"BindShortcuts %1 %2|%3"_qs.arg(shortcut.id,
                                                        shortcut.properties.value(u"description"_qs).toString(),
                                                        shortcut.properties.value(u"preferred_trigger"_qs).toString())
                       + noName);
            code = m_desktop.bindCode;
            // There are three outcomes: the shortcut is listed whatever the code (the code-2 row
            // counts as bound), an empty list comes with code 0 (a row the program must report as
            // refused), or there is no shortcuts entry at all.
            if (m_desktop.bindListsShortcut)
                results.insert(u"shortcuts"_qs, QVariant::fromValue(ours));
            else if (code == 0)
                results.insert(u"shortcuts"_qs, QVariant::fromValue(QList<PortalShortcut>()));
        } else {
            return false;
        }
        bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        // The answer follows the reply, as a portal's does.
        QTimer::singleShot(0, this, [this, request, code, results] {
            QDBusMessage response = QDBusMessage::createSignal(request, u"org.freedesktop.portal.Request"_qs,
                                                               u"Response"_qs);
            response << code << results;
            m_bus.send(response);
        });
        return true;
    }

private:
    void record(const QString& call)
    {
        QMutexLocker lock(&m_mutex);
        m_calls.append(call);
    }

    QString m_address;
    Desktop m_desktop;
    // The connection is made with an empty name and replaced in start().
    QDBusConnection m_bus{QString()};
    // The mutex guards the calls, names, session and bound flag shared between the test thread and
    // the portal thread.
    mutable QMutex m_mutex;
    QStringList m_calls;
    QHash<QString, QString> m_names; // connection -> its application name
    QString m_session;
    // This flag is set when CreateSession carried Hotkey1 on a desktop that binds at creation, and
    // it stays set for the portal's lifetime.
    bool m_bound = false;
};

class PortalHotKeyTest : public ::testing::Test {
protected:
    // One private bus for the whole program: the session bus connection,
    // once made, stays.
    static void SetUpTestSuite()
    {
        // These are registered before any D-Bus traffic so that PortalShortcut lists can be
        // marshalled both ways.
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<QList<PortalShortcut>>();
        // Without dbus-daemon the address stays empty and SetUp skips every test.
        if (QStandardPaths::findExecutable(u"dbus-daemon"_qs).isEmpty())
            return;
        s_folder = new QTemporaryDir;
        // The address is a unix socket in the temporary folder; the daemon creates the socket file
        // once it listens, and the wait below checks for that file for up to 10 s.
        s_address = u"unix:path="_qs + s_folder->filePath(u"bus"_qs);
        s_daemon = new QProcess;
        // --nofork keeps the daemon as this child process, so kill() ends the daemon itself.
        s_daemon->start(u"dbus-daemon"_qs, {u"--session"_qs, u"--nofork"_qs, u"--address="_qs + s_address});
        if (!s_daemon->waitForStarted()
            || !QTest::qWaitFor([] { return QFile::exists(s_folder->filePath(u"bus"_qs)); }, 10000)) {
            s_address.clear();
            return;
        }
        // This must come before the first sessionBus() call, whether made in SetUp or by the hot
        // key, so that the connection goes to the private daemon.
        qputenv("DBUS_SESSION_BUS_ADDRESS", s_address.toUtf8());
    }
    static void TearDownTestSuite()
    {
        if (s_daemon) {
            s_daemon->kill();
            s_daemon->waitForFinished();
        }
        delete s_daemon;
        delete s_folder;
        s_daemon = nullptr;
        s_folder = nullptr;
    }

    void SetUp() override
    {
        if (s_address.isEmpty() || !QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no private session bus (dbus-daemon)";
    }

    // Runs `desktop`'s portal on its own thread for the time of a test.
    struct Running {
        // The portal is created here and then moved; start() runs on its thread through a blocking
        // queued call, so started is set before the constructor returns.
        Running(const Desktop& desktop) : portal(s_address, desktop)
        {
            portal.moveToThread(&thread);
            thread.start();
            QMetaObject::invokeMethod(&portal, [this] { started = portal.start(); }, Qt::BlockingQueuedConnection);
        }
        ~Running()
        {
            // The portal is stopped on its own thread while that thread still runs, and only then
            // is the thread ended.
            QMetaObject::invokeMethod(&portal, [this] { portal.stop(); }, Qt::BlockingQueuedConnection);
            thread.quit();
            thread.wait();
        }
        FakePortal portal;
        QThread thread;
        bool started = false;
    };

    // Lets every answer in flight reach the program, and whatever it sends
    // in return reach the portal: round trips through the portal, which
    // handles its messages in order.
    static void settle()
    {
        // Three rounds cover an answer, the program's reaction and the portal's answer to that;
        // each call blocks for up to 10 s, after which queued events run on the test thread.
        for (int i = 0; i < 3; ++i) {
            QDBusMessage ping = QDBusMessage::createMethodCall(u"org.freedesktop.portal.Desktop"_qs, kPath,
                                                               u"org.freedesktop.DBus.Properties"_qs, u"Get"_qs);
            ping << kInterface << u"version"_qs;
            QDBusConnection::sessionBus().call(ping, QDBus::Block, 10000);
            QCoreApplication::processEvents();
        }
    }

    static inline QTemporaryDir* s_folder = nullptr;
    static inline QProcess* s_daemon = nullptr;
    static inline QString s_address;
};

TEST_F(PortalHotKeyTest, BindsOnlyWhatTheDesktopDoesNotHoldAndSaysWhenItIsLeftUnbound)
{
    // This is the one bind expected, with the trigger the program asks for.
    const QString bind = u"BindShortcuts Hotkey1 Afficher la fenêtre de Mirvane|CTRL+F5"_qs;
    struct Row {
        Desktop desktop;
        QStringList calls;
        bool refused;
    };
    const QString registered = u"Register example.mirvane.Mirvane"_qs;
    // The Desktop fields run in this order: registry, listed, bound at creation, bind code, bind
    // lists the shortcut. A registry puts Register first, a listed or creation-bound shortcut
    // means no bind, and a refusal follows either an empty successful bind or code 1.
    const std::vector<Row> rows = {
        {{"a fresh account: bound as asked", false, false, false, 0, true},
         {u"CreateSession"_qs, u"ListShortcuts"_qs, bind}, false},
        {{"a fresh account, the portal with a registry: bound under Mirvane's name", true, false, false, 0, true},
         {registered, u"CreateSession"_qs, u"ListShortcuts"_qs, bind}, false},
        {{"bound at an earlier start: no bind, no dialog", true, true, false, 0, false},
         {registered, u"CreateSession"_qs, u"ListShortcuts"_qs}, false},
        {{"bound with the session (Plasma 5.27): no bind, no dialog", false, false, true, 0, false},
         {u"CreateSession"_qs, u"ListShortcuts"_qs}, false},
        {{"left to the desktop's settings: an empty answer", false, false, false, 0, false},
         {u"CreateSession"_qs, u"ListShortcuts"_qs, bind}, true},
        {{"GNOME 48: bound, though its answer's code says otherwise", true, false, false, 2, true},
         {registered, u"CreateSession"_qs, u"ListShortcuts"_qs, bind}, false},
        {{"refused by the user", true, false, false, 1, false}, {registered, u"CreateSession"_qs, u"ListShortcuts"_qs, bind}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.desktop.name);
        // Each row gets a fresh portal, destroyed at the end of the iteration after the hot key.
        Running running(row.desktop);
        ASSERT_TRUE(running.started) << "the portal's name is taken";
        // The hot key is held by pointer so it can be destroyed while the portal is still running.
        auto hotKey = std::make_unique<PortalHotKey>();
        QSignalSpy pressed(hotKey.get(), &HotKey::pressed);
        QSignalSpy refused(hotKey.get(), &HotKey::refused);
        QSignalSpy unavailable(hotKey.get(), &HotKey::unavailable);
        QSignalSpy bound(hotKey.get(), &HotKey::bound);
        const quint32 id = hotKey->addAtom(u"Hotkey1"_qs);
        ASSERT_TRUE(hotKey->registerHotKey(id));

        // This waits only for the count; the exact list is compared after settling, so any extra
        // calls still fail the test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return running.portal.calls().size() >= row.calls.size(); }, 10000))
            << running.portal.calls().join(u", "_qs).toStdString();
        // The refusal follows the bind's Response, so it may arrive after the last recorded call.
        if (row.refused)
            EXPECT_TRUE(QTest::qWaitFor([&] { return !refused.isEmpty(); }, 10000)) << "the status bar is not told";
        settle();
        EXPECT_EQ(running.portal.calls(), row.calls);
        EXPECT_EQ(refused.size(), row.refused ? 1 : 0);
        // Each row expects exactly one bound signal or one refused signal.
        EXPECT_EQ(bound.size(), row.refused ? 0 : 1) << "the status bar says which way Ctrl+F5 works";
        EXPECT_TRUE(unavailable.isEmpty()) << "the desktop has global shortcuts";

        if (!row.refused) {
            running.portal.activate(u"Hotkey1"_qs);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !pressed.isEmpty(); }, 10000)) << "the activation was lost";
            EXPECT_EQ(pressed.first().first().toUInt(), id);
        }
        // Destroying the hot key closes its session, and since that close blocks until answered,
        // Close is already recorded when reset() returns.
        hotKey.reset();
        EXPECT_EQ(running.portal.calls().constLast(), u"Close"_qs) << "the session outlived the program";
    }
}

} // namespace
