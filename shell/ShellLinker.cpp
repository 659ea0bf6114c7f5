/*
 * Windows shortcut (.lnk) files are written and read through ShellLinkObject, copying fields
 * between it and TLinkInfo or plain arguments. CreateLinkInFolder builds a path and defaults and
 * then uses CreateShellLink. GetSpecialFolderPath maps CSIDL numbers onto Qt's standard locations.
 * WindowStateToShowCmd and ShowCmdToWindowState convert between TWindowState and the header's show
 * command numbers.
 */
#include "shell/ShellLinker.h"

#include "platform/formats/shell_link_object.h"
#include "platform/kit/paths.h"

#include <QStandardPaths>

bool CreateShellLink(const QString& LinkFile, const QString& Target, const QString& Description,
                     const QString& WorkingDirectory, const QString& Arguments,
                     const QString& IconPath, qint32 IconIndex, quint16 HotKey,
                     TWindowState WindowState, const QByteArray& IDList)
{
    ShellLinkObject link;
    // Every setter is checked: a value the file cannot hold whole fails the
    // whole save rather than leave a field out.
    bool ok = link.setPath(Target);
    // An ID list is stored only when one is given. With none, the target is the path alone.
    if (!IDList.isEmpty())
        ok = ok && link.setIDList(IDList);
    ok = ok && link.setDescription(Description) && link.setWorkingDirectory(WorkingDirectory)
        && link.setArguments(Arguments) && link.setIconLocation(IconPath, IconIndex);
    // Nothing is saved when any field was refused.
    if (!ok)
        return false;
    // A hotkey of 0 means none and is not stored. The setter's result is not checked.
    if (HotKey != 0)
        link.setHotkey(HotKey);
    link.setShowCmd(WindowStateToShowCmd(WindowState));
    // The result is whatever save() reports for writing LinkFile.
    return link.save(LinkFile);
}

bool CreateLinkInFolder(const QString& Name, const QString& Folder, const QString& Target,
                        const QString& Arguments, const QString& Description)
{
    // Such a name would put the shortcut outside Folder.
    if (Name.contains(QLatin1Char('/')) || Name == QLatin1String(".") || Name == QLatin1String(".."))
        return false;
    // Name "Editor" in Folder "/home/u/Desktop" gives "/home/u/Desktop/Editor.lnk".
    const QString linkFile = Folder + QLatin1Char('/') + Name + QLatin1String(".lnk");
    // The shortcut starts in Target's folder and takes Target's icon 0. It has no hotkey, opens in
    // normal state and has no ID list.
    return CreateShellLink(linkFile, Target, Description, folderPart(Target), Arguments, Target,
                           0, 0, wsNormal);
}

bool ReadShellLink(const QString& LinkFile, TLinkInfo& Info)
{
    // Info is reset first, so every failure leaves it default-valued.
    Info = TLinkInfo();
    ShellLinkObject link;
    if (!link.load(LinkFile))
        return false;
    const QByteArray list = link.idList();
    // A shortcut that loads but has no ID list is treated as a failure.
    if (list.isEmpty())
        return false;
    Info.PathName = link.path();
    Info.IDList = list;
    Info.WorkDir = link.workingDirectory();
    Info.Arguments = link.arguments();
    Info.Description = link.description();
    const QString icon = link.iconLocation();
    Info.IconLocation = icon.isEmpty() ? Info.PathName : icon;
    Info.IconIndex = link.iconIndex();
    Info.HotKey = link.hotkey();
    // Both minimized show commands read back as wsMinimized. Any number other than 2, 3 or 7 reads
    // as wsNormal.
    Info.WindowState = ShowCmdToWindowState(link.showCmd());
    return true;
}

QString GetSpecialFolderPath(int CSIDL)
{
    QStandardPaths::StandardLocation location;
    switch (CSIDL) {
    // The desktop and the desktop directory both map to the same desktop folder.
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        location = QStandardPaths::DesktopLocation;
        break;
    case CSIDL_PROGRAMS:
        location = QStandardPaths::ApplicationsLocation;
        break;
    case CSIDL_PERSONAL:
        location = QStandardPaths::DocumentsLocation;
        break;
    case CSIDL_STARTUP:
        // Startup maps to the "autostart" folder under the user's writable generic configuration
        // folder.
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QLatin1String("/autostart");
    case CSIDL_MYMUSIC:
        location = QStandardPaths::MusicLocation;
        break;
    case CSIDL_MYVIDEO:
        location = QStandardPaths::MoviesLocation;
        break;
    case CSIDL_FONTS:
        location = QStandardPaths::FontsLocation;
        break;
    case CSIDL_APPDATA:
        location = QStandardPaths::GenericConfigLocation;
        break;
    case CSIDL_LOCAL_APPDATA:
        location = QStandardPaths::GenericDataLocation;
        break;
    case CSIDL_INTERNET_CACHE:
        location = QStandardPaths::GenericCacheLocation;
        break;
    case CSIDL_MYPICTURES:
        location = QStandardPaths::PicturesLocation;
        break;
    case CSIDL_PROFILE:
        location = QStandardPaths::HomeLocation;
        break;
    default:
        // An unknown number yields an empty string, with no location looked up.
        return {};
    }
    return QStandardPaths::writableLocation(location);
}

int WindowStateToShowCmd(TWindowState WindowState)
{
    switch (WindowState) {
    case wsMinimized:
        // wsMinimized is written as show command 7 (minimized without activating).
        // ShowCmdToWindowState reads 7 back as wsMinimized, so the state survives a save and load.
        return SW_SHOWMINNOACTIVE;
    case wsMaximized:
        return SW_SHOWMAXIMIZED;
    default:
        return SW_SHOWNORMAL;
    }
}

TWindowState ShowCmdToWindowState(int ShowCmd)
{
    switch (ShowCmd) {
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        return wsMinimized;
    case SW_SHOWMAXIMIZED:
        return wsMaximized;
    default:
        return wsNormal;
    }
}
