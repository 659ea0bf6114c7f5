#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// A shell item ID list as a shortcut stores it: items, each led by its 16-bit
// size, then a 16-bit zero. "\0\0" is the empty list (the desktop itself);
// an empty QByteArray stands for no list at all.

// True when `list` is exactly a sequence of items (each at least 3 bytes)
// ending in the terminator, with nothing after it.
bool isWellFormedIdList(QByteArrayView list);

// The items of a well-formed list, each with its size field.
QList<QByteArrayView> idListItems(QByteArrayView list);

// The list Windows makes for a target path, without looking at the disk:
// "C:\dir\file" gives My Computer, the volume, directory entries and a file
// entry; "\\server\share\…" the network root, the share and entries; a POSIX
// path (or a relative one) file-system entries for its components. A path
// ending in a separator names a folder. nullopt when the path is empty or the
// list would overrun its 16-bit sizes.
std::optional<QByteArray> idListFromPath(const QString& path);

// The file-system path a well-formed list names: drive paths and network
// paths as Windows spells them, a list of bare file-system entries as a
// POSIX path. Empty for virtual items (Control Panel, apps, …).
QString pathFromIdList(QByteArrayView list);
