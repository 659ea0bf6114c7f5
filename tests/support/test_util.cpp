#include "test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString fixturesDir()
{
    const QString dir = QString::fromUtf8(qgetenv("MIRVANE_FIXTURES_DIR"));
#ifdef MIRVANE_FIXTURES_DIR
    const QString fallback = QStringLiteral(MIRVANE_FIXTURES_DIR);
#else
    const QString fallback;
#endif
    for (const QString& candidate : {dir, fallback}) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir())
            return QDir(candidate).absolutePath();
    }
    return {};
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
