#include "platform/desktop/wayland/cast_token.h"

#include <QFile>
#include <QSaveFile>

namespace {

constexpr qint64 kLongestToken = 4096;

} // namespace

QString readCastToken(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray token = file.read(kLongestToken + 1).trimmed();
    if (token.size() > kLongestToken)
        return {};
    // A token is printable text; anything else is a damaged file.
    for (const char c : token)
        if (c < 0x21 || c > 0x7e)
            return {};
    return QString::fromLatin1(token);
}

bool writeCastToken(const QString& path, const QString& token)
{
    if (token.isEmpty() || token.size() > kLongestToken)
        return false;
    if (token == readCastToken(path))
        return true;
    // The token is a permission: only its owner reads it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(token.toLatin1() + '\n');
    return file.commit();
}
