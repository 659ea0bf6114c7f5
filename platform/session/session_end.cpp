/*
 * SIGTERM and SIGHUP become the terminationRequested signal through a socket pair: the handler
 * writes a byte, and a socket notifier in the event loop reads it. The session manager's
 * commitDataRequest is passed on as commitRequested, and it cancels the end of the session when a
 * listener refuses.
 */
#include "platform/session/session_end.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The pair is shared by every watcher in the process. [0] is the handler's write end, [1] the
// notifier's read end. Nothing here closes it.
int g_pipe[2] = {-1, -1};

void onSignal(int)
{
    // The byte's value does not matter. The socket is non-blocking, so if its buffer is full the
    // write fails rather than stalling inside the handler.
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_pipe[0], &byte, 1);
}

} // namespace

SessionEndWatcher::SessionEndWatcher(QObject* parent)
    : QObject(parent)
{
    // The pair is made only once. If socketpair fails, both ends stay -1, and no notifier or
    // handler is installed.
    if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        g_pipe[0] = g_pipe[1] = -1;
    if (g_pipe[0] >= 0) {
        m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &SessionEndWatcher::readSignal);
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
        // EINTR.
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGHUP, &action, nullptr);
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
            bool allowed = true;
            emit commitRequested(&allowed);
            if (!allowed)
                manager.cancel();
        });
    }
}

SessionEndWatcher::~SessionEndWatcher()
{
    // m_notifier is set only when the handlers were installed, so only then are they reset to the
    // default action.
    if (m_notifier) {
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGHUP, SIG_DFL);
    }
}

void SessionEndWatcher::readSignal()
{
    char buffer[16];
    // The loop drains every pending byte, so several signals that arrive before the event loop
    // runs give one terminationRequested.
    while (::read(g_pipe[1], buffer, sizeof buffer) > 0) {
    }
    emit terminationRequested();
}
