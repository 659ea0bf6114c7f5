#pragma once

#include "platform/formats/shell_link_codec.h"

#include <QByteArray>
#include <QString>

// Our stand-in for the Windows shell link object: the setters and Save write
// a shortcut file the way that object does, Load and the getters read one.
// It never resolves the target and touches no file but the one it loads or
// saves. Setters refuse (false) a value the file cannot hold whole.
class ShellLinkObject
{
public:
    // The target; the item ID list is made from it.
    bool setPath(const QString& path);
    // The target as an item ID list; the path becomes the one it names.
    bool setIDList(const QByteArray& list);
    bool setDescription(const QString& description);
    bool setWorkingDirectory(const QString& dir);
    bool setArguments(const QString& arguments);
    bool setIconLocation(const QString& path, int index);
    void setHotkey(quint16 hotKey);
    void setShowCmd(int showCmd);

    bool save(const QString& fileName) const;
    // False for a missing file, a folder, or a file that is not a shortcut;
    // the object is then empty.
    bool load(const QString& fileName);

    // The target: from LinkInfo, else the environment block, else the ID list.
    QString path() const;
    // The stored list; for a link that stores none but names a target, the
    // list made from that target. Empty when there is neither.
    QByteArray idList() const;
    QString description() const { return m_data.description; }
    QString workingDirectory() const { return m_data.workingDir; }
    QString arguments() const { return m_data.arguments; }
    // The icon file: from its environment block, else the icon string.
    QString iconLocation() const;
    int iconIndex() const { return m_data.iconIndex; }
    quint16 hotkey() const { return m_data.hotKey; }
    int showCmd() const { return static_cast<int>(m_data.showCommand); }

private:
    ShellLinkData m_data;
};
