#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// What a Windows shortcut (.lnk) file stores, field by field, as the codec
// reads or writes it. Absent strings are empty.
struct ShellLinkData
{
    quint32 linkFlags = 0; // as read; the encoder derives its own
    qint32 iconIndex = 0;
    quint32 showCommand = 1; // SW_SHOWNORMAL
    quint16 hotKey = 0;
    QByteArray idList;       // with its terminator; empty: none stored
    QString linkInfoPath;    // the target LinkInfo names (local, else network)
    QString description;
    QString relativePath;
    QString workingDir;
    QString arguments;
    QString iconLocation;
    QString environmentTarget;     // target with %VARIABLES% (data block)
    QString iconEnvironmentTarget; // icon file with %VARIABLES% (data block)
};

// The fields of a shortcut file, or nullopt when the bytes are not one:
// wrong header, a size that overruns its structure or the file, a malformed
// item ID list, a string without its end, no terminal data block.
std::optional<ShellLinkData> parseShellLink(QByteArrayView bytes);

// A target LinkInfo can name: a POSIX path, a drive path "C:\…" or a
// network path "\\server\share…".
bool isAbsoluteLinkTarget(const QString& path);

// The file for `link`: strings in UTF-16, LinkInfo for an absolute target,
// a terminal block. nullopt when a value does not fit its field (strings past
// 65535 units, variable targets past 259, a malformed ID list); nothing is
// ever shortened.
std::optional<QByteArray> encodeShellLink(const ShellLinkData& link);
