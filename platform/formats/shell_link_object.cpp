#include "platform/formats/shell_link_object.h"

#include "platform/formats/item_id_list.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr qsizetype kMaxStringUnits = 0xFFFF;
// Shortcut files are a few kilobytes; a dropped file past this is no shortcut
// and is not read into memory.
constexpr qint64 kMaxFileSize = 1 << 20;

// Windows hands strings out NUL-terminated: one with a NUL inside would come
// back cut, so it is refused like one too long for its count.
bool fits(const QString& text)
{
    return text.size() <= kMaxStringUnits && !text.contains(QChar(0));
}

// A name with a NUL would reach the system cut at that NUL.
bool isUsableFileName(const QString& fileName)
{
    return !fileName.isEmpty() && !fileName.contains(QChar(0));
}

} // namespace

bool ShellLinkObject::setPath(const QString& path)
{
    if (path.isEmpty()) {
        m_data.idList.clear();
        m_data.linkInfoPath.clear();
        m_data.environmentTarget.clear();
        return true;
    }
    if (path.contains(QChar(0)))
        return false;
    const auto list = idListFromPath(path);
    // A relative target or one with %VARIABLES% is kept as written in the
    // environment block, which holds 259 characters.
    const bool variable = !isAbsoluteLinkTarget(path)
        || (!path.startsWith(QLatin1Char('/')) && path.contains(QLatin1Char('%')));
    if (!list || (variable && path.size() >= 260))
        return false;
    m_data.idList = *list;
    m_data.linkInfoPath = isAbsoluteLinkTarget(path) ? path : QString();
    m_data.environmentTarget = variable ? path : QString();
    return true;
}

bool ShellLinkObject::setIDList(const QByteArray& list)
{
    if (!isWellFormedIdList(list))
        return false;
    m_data.idList = list;
    m_data.linkInfoPath = pathFromIdList(list);
    m_data.environmentTarget.clear();
    return true;
}

bool ShellLinkObject::setDescription(const QString& description)
{
    if (!fits(description))
        return false;
    m_data.description = description;
    return true;
}

bool ShellLinkObject::setWorkingDirectory(const QString& dir)
{
    if (!fits(dir))
        return false;
    m_data.workingDir = dir;
    return true;
}

bool ShellLinkObject::setArguments(const QString& arguments)
{
    if (!fits(arguments))
        return false;
    m_data.arguments = arguments;
    return true;
}

bool ShellLinkObject::setIconLocation(const QString& path, int index)
{
    if (!fits(path))
        return false;
    m_data.iconLocation = path;
    m_data.iconEnvironmentTarget.clear();
    m_data.iconIndex = index;
    return true;
}

void ShellLinkObject::setHotkey(quint16 hotKey)
{
    m_data.hotKey = hotKey;
}

void ShellLinkObject::setShowCmd(int showCmd)
{
    m_data.showCommand = static_cast<quint32>(showCmd);
}

bool ShellLinkObject::save(const QString& fileName) const
{
    if (!isUsableFileName(fileName))
        return false;
    const auto bytes = encodeShellLink(m_data);
    if (!bytes)
        return false;
    // Only a regular file is replaced: opening a pipe or a device could block.
    if (const QFileInfo info(fileName); info.exists() && !info.isFile())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(*bytes) == bytes->size() && file.flush();
}

bool ShellLinkObject::load(const QString& fileName)
{
    m_data = {};
    if (!isUsableFileName(fileName))
        return false;
    const QFileInfo info(fileName);
    if (!info.isFile() || info.size() > kMaxFileSize)
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize)
        return false;
    const auto data = parseShellLink(bytes);
    if (!data)
        return false;
    m_data = *data;
    return true;
}

QString ShellLinkObject::path() const
{
    if (!m_data.linkInfoPath.isEmpty())
        return m_data.linkInfoPath;
    if (!m_data.environmentTarget.isEmpty())
        return m_data.environmentTarget;
    return pathFromIdList(m_data.idList);
}

QByteArray ShellLinkObject::idList() const
{
    if (!m_data.idList.isEmpty())
        return m_data.idList;
    const QString target = path();
    return target.isEmpty() ? QByteArray() : idListFromPath(target).value_or(QByteArray());
}

QString ShellLinkObject::iconLocation() const
{
    // Windows keeps the unexpanded form in the data block and prefers it.
    return m_data.iconEnvironmentTarget.isEmpty() ? m_data.iconLocation : m_data.iconEnvironmentTarget;
}
