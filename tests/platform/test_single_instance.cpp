/*
 * Checks the fallback runtime folder used when XDG_RUNTIME_DIR is unset: runtimeDir() makes or
 * reclaims a per-user folder under TMPDIR with mode 0700, and returns an empty path for a folder
 * that is a link or belongs to another user. acquireInstanceLock, instanceSocketPath and
 * InstanceServer::listen rely on it, so a refused folder must leave the lock Unavailable and
 * nothing created there.
 */
#include "platform/session/instance_channel.h"
#include "platform/session/single_instance.h"
#include "test_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat reports on the path itself, not on what a link points to; masking with 07777 drops the
// file type bits and keeps the permission bits.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// Without XDG_RUNTIME_DIR, with the temporary folder pointed at `tmp`.
class FallbackFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_runtime = qgetenv("XDG_RUNTIME_DIR");
        m_tmp = qgetenv("TMPDIR");
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", tmp.path().toUtf8());
    }
    void TearDown() override
    {
        restore("XDG_RUNTIME_DIR", m_runtime);
        restore("TMPDIR", m_tmp);
    }
    QTemporaryDir tmp;
    // The folder runtimeDir() is expected to pick, named after the real user id; tmp is declared
    // first, so its path already exists when this initializer runs.
    const QString folder = tmp.path() + QStringLiteral("/runtime-%1").arg(::getuid());

private:
    static void restore(const char* name, const QByteArray& value)
    {
        // qgetenv gives a null array for an unset variable, so it is unset again rather than
        // restored as set but empty.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QByteArray m_runtime, m_tmp;
};

} // namespace

TEST_F(FallbackFolder, IsMadePrivateAndClosedAgainWhenOpenedUp)
{
    EXPECT_EQ(runtimeDir(), folder);
    EXPECT_EQ(modeOf(folder), 0700u);
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    EXPECT_EQ(runtimeDir(), folder);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(acquireInstanceLock(QStringLiteral("essai-prive")), InstanceLock::Acquired);
}

TEST_F(FallbackFolder, AFolderThatIsNotOursNeitherHoldsNorStopsTheStart)
{
    // A link in its place, to a folder someone else chose.
    const QString elsewhere = tmp.filePath(QStringLiteral("ailleurs"));
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(QFile::link(elsewhere, folder));
    // A symlink in place of the folder makes runtimeDir() give up rather than use the folder it
    // points to.
    EXPECT_EQ(runtimeDir(), QString());
    EXPECT_EQ(acquireInstanceLock(QStringLiteral("essai-lien")), InstanceLock::Unavailable);
    EXPECT_FALSE(QFile::exists(elsewhere + QStringLiteral("/essai-lien.lock")));
    // Nor does the command channel listen there.
    EXPECT_EQ(instanceSocketPath(QStringLiteral("essai-lien")), QString());
    InstanceServer server([](const QString&) { return true; });
    EXPECT_FALSE(server.listen(QStringLiteral("essai-lien")));
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System), QStringList());

    // Another user's folder, open to all, whose lock that user holds: only
    // root can make one here.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make another user's folder";
    QFile::remove(folder);
    ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0777), 0);
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
    const QByteArray lock = QFile::encodeName(folder + QStringLiteral("/essai-autre.lock"));
    const int held = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(runtimeDir(), QString());
    EXPECT_EQ(acquireInstanceLock(QStringLiteral("essai-autre")), InstanceLock::Unavailable)
        << "Mirvane starts: only its own lock may stop it";
    EXPECT_EQ(modeOf(folder), 0777u) << "another user's folder is left as it is";
    ::close(held);
}
