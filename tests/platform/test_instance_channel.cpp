/*
 * Runs an InstanceServer on a socket in a private runtime folder, set through XDG_RUNTIME_DIR for
 * each test and restored afterwards. Commands are sent with sendInstanceCommand from a worker
 * thread while the test thread's event loop lets the server answer. The test checks the socket's
 * permissions, the Delivered and Unknown answers, the cutting off of an unterminated over-long
 * line, and that destroying the server removes the socket file.
 */
#include "platform/session/instance_channel.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A private runtime folder of its own for the channel's socket.
class InstanceChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_runtime = qgetenv("XDG_RUNTIME_DIR");
        // The folder is limited to its owner before it becomes the runtime folder that holds the
        // socket.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
    }
    void TearDown() override
    {
        // A null result from qgetenv means the variable was unset, so it is unset again rather
        // than left set to an empty value.
        if (m_runtime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_runtime);
    }

    // Sends `word` from another thread while this one serves.
    SendResult send(const QString& word)
    {
        // sendInstanceCommand blocks, so it runs on another thread, while qWaitFor turns this
        // thread's event loop so the server can accept and reply; the sender waits up to 3000 ms,
        // the loop up to 5 seconds.
        auto answer = std::async(std::launch::async, [word] { return sendInstanceCommand(u"essai"_qs, word, 3000); });
        QTest::qWaitFor([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 5000);
        return answer.get();
    }

    QTemporaryDir dir;
    QStringList heard;

private:
    QByteArray m_runtime;
};

} // namespace

TEST_F(InstanceChannel, AnswersEachCommandAndDropsARunawayLine)
{
    std::optional<InstanceServer> server;
    // The handler records every word, and its return value picks the answer: true only for "show",
    // which the sender sees as Delivered, and false for "fly", which gives Unknown.
    server.emplace([this](const QString& word) {
        heard << word;
        return word == u"show"_qs;
    });
    ASSERT_TRUE(server->listen(u"essai"_qs));
    const QByteArray path = QFile::encodeName(instanceSocketPath(u"essai"_qs));
    struct stat info {};
    ASSERT_EQ(::lstat(path.constData(), &info), 0);
    // Only the permission bits are compared, with the file type bits masked off.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "no access for other users";

    EXPECT_EQ(send(u"show"_qs), SendResult::Delivered);
    EXPECT_EQ(send(u"fly"_qs), SendResult::Unknown);

    // A peer that sends more than a command line without ending it is cut off,
    // and the channel goes on serving.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The copy adds no terminator; the zero-initialised address supplies it.
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // 200 bytes with no line end; a recv of 0 means the server closed the connection, and
    // MSG_DONTWAIT keeps it from blocking so the event loop keeps running.
    const QByteArray runaway(200, 'x');
    ASSERT_EQ(::send(fd, runaway.constData(), std::size_t(runaway.size()), MSG_NOSIGNAL), runaway.size());
    char byte = 0;
    bool closed = false;
    QTest::qWaitFor([&] { return closed = ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0; }, 3000);
    EXPECT_TRUE(closed);
    ::close(fd);
    EXPECT_EQ(send(u"show"_qs), SendResult::Delivered);
    EXPECT_EQ(heard, (QStringList{u"show"_qs, u"fly"_qs, u"show"_qs}));

    // The socket goes with the server.
    server.reset();
    EXPECT_FALSE(QFile::exists(QFile::decodeName(path)));
}
