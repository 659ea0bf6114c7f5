#pragma once

#include <QIcon>
#include <QString>
#include <vector>

// The desktop shell as the launcher uses it: the default action on a file,
// starting a program, and the icons of files.
class Shell {
public:
    virtual ~Shell() = default;

    // The default action on `file`: a program is started with `params` in
    // `directory`; a document, folder or URL goes to the desktop's handler.
    // Returns whether the action could be started.
    virtual bool open(const QString& file, const QString& params, const QString& directory) = 0;
    // Starts `program` with the command line `params` in `directory`.
    virtual bool startProcess(const QString& program, const QString& params, const QString& directory) = 0;
    // The icon the desktop shows for the file; null when there is none.
    virtual QIcon fileIcon(const QString& path) = 0;
    // An icon or picture file gives its own first image; any other file the
    // icon of its type.
    virtual QIcon associatedIcon(const QString& path) = 0;
};

class FakeShell final : public Shell {
public:
    struct Call {
        QString file, params, directory;
    };
    bool open(const QString& file, const QString& params, const QString& directory) override
    {
        opened.push_back({file, params, directory});
        return openResult;
    }
    bool startProcess(const QString& program, const QString& params, const QString& directory) override
    {
        started.push_back({program, params, directory});
        return startResult;
    }
    QIcon fileIcon(const QString& path) override;
    QIcon associatedIcon(const QString& path) override;

    std::vector<Call> opened;
    std::vector<Call> started;
    bool openResult = true;
    bool startResult = true;
    QStringList iconRequests;
};
