#pragma once

#include <QIcon>
#include <QString>
#include <optional>
#include <vector>

// The desktop shell as the launcher uses it: the default action on a file,
// starting a program, and the icons of files.
class Shell {
public:
    virtual ~Shell() = default;

    // The default action on the file at `file` (relative to `directory` when
    // one is given): a program is started with `params` in `directory`; a
    // document or folder goes to the desktop's handler. `file` is always a
    // path, never read as a URL. Returns whether the action could be started.
    virtual bool open(const QString& file, const QString& params, const QString& directory) = 0;
    // Hands an absolute URL to the desktop's handler.
    virtual bool openUrl(const QString& url) = 0;
    // Starts `program` with the command line `params` in `directory`; gives
    // the new process's id.
    virtual std::optional<qint64> startProcess(const QString& program, const QString& params,
                                               const QString& directory) = 0;
    // Brings the windows of a process started before to the front; false when
    // that process has ended.
    virtual bool activateProcess(qint64 pid) = 0;
    // The icon the desktop shows for the file; null when there is none.
    virtual QIcon fileIcon(const QString& path) = 0;
    // An icon or picture file gives its own first image; any other file the
    // icon of its type.
    virtual QIcon associatedIcon(const QString& path) = 0;
};
