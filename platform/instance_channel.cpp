#include "platform/instance_channel.h"

#include "platform/single_instance.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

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
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return -1; // no server can listen at so long a path either
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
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

InstanceServer::InstanceServer(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::acceptPending);
}

InstanceServer::~InstanceServer()
{
    m_server->close(); // removes the socket file
}

bool InstanceServer::listen(const QString& name)
{
    const QString path = instanceSocketPath(name);
    if (path.isEmpty())
        return false;
    QLocalServer::removeServer(path);
    return m_server->listen(path);
}

void InstanceServer::acceptPending()
{
    while (QLocalSocket* client = m_server->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        if (!peerIsSameUser(int(client->socketDescriptor()))) {
            client->abort();
            continue;
        }
        connect(client, &QLocalSocket::readyRead, this, [this, client] { readCommand(client); });
        if (client->canReadLine())
            readCommand(client);
    }
}

void InstanceServer::readCommand(QLocalSocket* client)
{
    if (!client->canReadLine()) {
        if (client->bytesAvailable() > kMaxLine)
            client->abort();
        return;
    }
    const QString word = QString::fromUtf8(client->readLine(kMaxLine).trimmed());
    // The handler only queues the command, so the answer goes before it runs:
    // a command may open a modal window, and the sender does not wait for it.
    const bool known = m_handler && m_handler(word);
    client->write(known ? "ok\n" : "?\n");
    client->disconnectFromServer();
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
