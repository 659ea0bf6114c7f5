#include "fuzz_check.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace {

// Kept past the statics' destruction, for the exit handler.
const QByteArray* g_scratch = nullptr;

} // namespace

QString fuzzScratchDir()
{
    if (!g_scratch) {
        // On a memory file system where there is one: targets write a file per input.
        const QByteArray base = QDir(QStringLiteral("/dev/shm")).exists() ? QByteArray("/dev/shm")
                                                                          : QFile::encodeName(QDir::tempPath());
        auto* name = new QByteArray(base + "/mirvane-fuzz-XXXXXX");
        if (!::mkdtemp(name->data()))
            std::abort();
        g_scratch = name;
        std::atexit([] { QDir(QFile::decodeName(*g_scratch)).removeRecursively(); });
    }
    return QFile::decodeName(*g_scratch);
}
