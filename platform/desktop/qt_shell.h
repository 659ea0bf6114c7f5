#pragma once

#include "platform/desktop/icon_theme_index.h"
#include "platform/desktop/shell.h"

#include <QHash>
#include <QIcon>
#include <QMimeDatabase>

// The desktop's shell: programs (ELF files and #! scripts with the execute
// bit) are started directly, their command line split as a shell would, never
// run through one; everything else goes to the desktop's default handler.
class QtShell final : public Shell {
public:
    bool open(const QString& file, const QString& params, const QString& directory) override;
    bool openUrl(const QString& url) override;
    std::optional<qint64> startProcess(const QString& program, const QString& params,
                                       const QString& directory) override;
    bool activateProcess(qint64 pid) override;
    QIcon fileIcon(const QString& path) override;
    QIcon associatedIcon(const QString& path) override;

private:
    struct PictureStamp {
        qint64 modifiedNs = -1;
        qint64 size = -1;
        bool operator==(const PictureStamp&) const = default;
    };
    struct Picture {
        PictureStamp stamp;
        QIcon icon;
    };
    static PictureStamp stampOf(const QString& path);
    QIcon themeIcon(const QString& name);

    // Built at the first theme look-up, when the icon theme is the one
    // setUpIconTheme chose (so the theme's own files are all there is).
    std::optional<IconThemeIndex> m_themeIndex;
    bool m_themeIndexTried = false;

    QHash<QString, Picture> m_pictures; // picture files read as icons, by path
    QHash<QString, QIcon> m_typeIcons;  // the theme's icon of each file type
    QMimeDatabase m_mimeTypes;
};

// Makes the desktop's icon theme available for file icons (the platform may
// leave none set); call once after the application object exists.
void setUpIconTheme();
