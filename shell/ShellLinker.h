#pragma once

#include "platform/kit/window_state.h"

#include <QByteArray>
#include <QString>

// What a shortcut holds, as ReadShellLink copies it.
struct TLinkInfo
{
    QString PathName;
    // The target as an item ID list (items and terminator); never empty in a
    // record ReadShellLink filled with success. Empty means none.
    QByteArray IDList;
    QString WorkDir;
    QString Arguments;
    QString Description;
    QString IconLocation; // PathName when the shortcut names no icon file
    qint32 IconIndex = 0;
    quint16 HotKey = 0;   // virtual key in the low byte, HOTKEYF_ flags in the high byte
    TWindowState WindowState = wsNormal;
};

// Show commands of the shortcut header.
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;

// Shell special folders known to GetSpecialFolderPath.
constexpr int CSIDL_DESKTOP = 0;
constexpr int CSIDL_PROGRAMS = 2;
constexpr int CSIDL_PERSONAL = 5;
constexpr int CSIDL_STARTUP = 7;
constexpr int CSIDL_MYMUSIC = 13;
constexpr int CSIDL_MYVIDEO = 14;
constexpr int CSIDL_DESKTOPDIRECTORY = 16;
constexpr int CSIDL_FONTS = 20;
constexpr int CSIDL_APPDATA = 26;
constexpr int CSIDL_LOCAL_APPDATA = 28;
constexpr int CSIDL_INTERNET_CACHE = 32;
constexpr int CSIDL_MYPICTURES = 39;
constexpr int CSIDL_PROFILE = 40;

// Writes the shortcut LinkFile. An empty IDList means none: the target is
// Target. False when the file was not saved, or when a value cannot be
// stored whole.
bool CreateShellLink(const QString& LinkFile, const QString& Target, const QString& Description,
                     const QString& WorkingDirectory, const QString& Arguments,
                     const QString& IconPath, qint32 IconIndex, quint16 HotKey,
                     TWindowState WindowState, const QByteArray& IDList = {});

// Folder/Name.lnk to Target, starting in Target's folder, with Target's first
// icon. A Name holding '/' or equal to "." or ".." gives false.
bool CreateLinkInFolder(const QString& Name, const QString& Folder, const QString& Target,
                        const QString& Arguments, const QString& Description);

// True when LinkFile is a shortcut with an ID list; Info is then filled.
// Otherwise false and Info is cleared.
bool ReadShellLink(const QString& LinkFile, TLinkInfo& Info);

// The folder for a CSIDL number; empty for a number not known here.
QString GetSpecialFolderPath(int CSIDL);

int WindowStateToShowCmd(TWindowState WindowState);
TWindowState ShowCmdToWindowState(int ShowCmd);
