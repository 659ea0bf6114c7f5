#include "platform/session/instance_channel.h"

#include "platform/session/single_instance.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr qint64 kMaxLine = 64;

bool peerIsSameUser(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == ::getuid();
}

// The socket address of `path`; false when it is too long for one.
bool socketAddress(const QByteArray& path, sockaddr_un* address)
{
    *address = {};
    address->sun_family = AF_UNIX;
    if (path.isEmpty() || path.size() >= qsizetype(sizeof address->sun_path))
        return false;
    std::memcpy(address->sun_path, path.constData(), std::size_t(path.size()));
    return true;
}

// A connected descriptor, -1 when nothing listens (yet), or -2 when the
// socket belongs to another user.
int connectTo(const QByteArray& path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return -1;
    if (!S_ISSOCK(info.st_mode) || info.st_uid != ::getuid())
        return -2;
    sockaddr_un address{};
    if (!socketAddress(path, &address))
        return -1; // no server can listen at so long a path either
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    if (!peerIsSameUser(fd)) {
        ::close(fd);
        return -2;
    }
    return fd;
}

// The answer line, or an empty text when none came within `timeoutMs`.
QByteArray readAnswer(int fd, int timeoutMs)
{
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    char buffer[kMaxLine];
    while (!answer.contains('\n') && answer.size() < kMaxLine) {
        const int left = timeoutMs - int(clock.elapsed());
        pollfd item{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&item, 1, left) <= 0)
            return {};
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return {};
        answer.append(buffer, n);
    }
    return answer.left(answer.indexOf('\n'));
}

} // namespace

QString instanceSocketPath(const QString& name)
{
    // Without a private folder of our own there is no channel, rather than
    // one in a folder another user may hold.
    const QString dir = runtimeDir();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + name + QStringLiteral(".socket");
}

// One connection: it sends one line, gets its answer and is closed. A
// connection that sends more than a line's worth without one is dropped.
class InstanceServer::Client : public QObject {
public:
    Client(int fd, InstanceServer* server)
        : QObject(server), m_fd(fd), m_server(server), m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read, this))
    {
        connect(m_notifier, &QSocketNotifier::activated, this, &Client::read);
    }
    ~Client() override { ::close(m_fd); }

private:
    void read()
    {
        char buffer[kMaxLine];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (n <= 0)
            return finish();
        m_line.append(buffer, n);
        const qsizetype end = m_line.indexOf('\n');
        if (end < 0) {
            if (m_line.size() > kMaxLine)
                finish();
            return;
        }
        const QString word = QString::fromUtf8(m_line.left(end).trimmed());
        // The handler only queues the command, so the answer goes before it
        // runs: a command may open a modal window, and the sender does not
        // wait for it.
        const bool known = m_server->m_handler && m_server->m_handler(word);
        const char* answer = known ? "ok\n" : "?\n";
        (void)::send(m_fd, answer, std::strlen(answer), MSG_NOSIGNAL | MSG_DONTWAIT);
        finish();
    }

    void finish()
    {
        m_notifier->setEnabled(false);
        deleteLater();
    }

    int m_fd;
    InstanceServer* m_server;
    QSocketNotifier* m_notifier;
    QByteArray m_line;
};

InstanceServer::InstanceServer(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler))
{
}

InstanceServer::~InstanceServer()
{
    close();
}

void InstanceServer::close()
{
    if (m_fd < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_path.constData());
}

bool InstanceServer::listen(const QString& name)
{
    close();
    const QString path = instanceSocketPath(name);
    sockaddr_un address{};
    if (path.isEmpty() || !socketAddress(QFile::encodeName(path), &address))
        return false;
    m_path = QFile::encodeName(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // Only this user may connect: the folder is private, the socket gives
    // no access to others, and each peer's credentials are checked.
    ::unlink(m_path.constData());
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!bound || ::chmod(m_path.constData(), 0600) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InstanceServer::acceptPending);
    return true;
}

void InstanceServer::acceptPending()
{
    for (;;) {
        const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
            return;
        if (!peerIsSameUser(client)) {
            ::close(client);
            continue;
        }
        new Client(client, this);
    }
}

SendResult sendInstanceCommand(const QString& name, const QString& word, int timeoutMs)
{
    const QByteArray path = QFile::encodeName(instanceSocketPath(name));
    if (path.isEmpty())
        return SendResult::NoAnswer;
    const QByteArray line = word.toUtf8() + '\n';
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const int fd = connectTo(path);
        if (fd == -2)
            return SendResult::Foreign;
        if (fd >= 0) {
            const bool written = ::send(fd, line.constData(), std::size_t(line.size()), MSG_NOSIGNAL) == line.size();
            const QByteArray answer = written ? readAnswer(fd, timeoutMs) : QByteArray();
            ::close(fd);
            if (answer == "ok")
                return SendResult::Delivered;
            if (answer == "?")
                return SendResult::Unknown;
            return SendResult::NoAnswer;
        }
        if (clock.elapsed() >= timeoutMs)
            return SendResult::NoAnswer;
        ::usleep(50'000);
    }
}
