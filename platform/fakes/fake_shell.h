/*
 * Fake shell that logs each open, URL, start and activation request with its arguments, and
 * returns the results the test has set.
 */
#pragma once

#include "platform/desktop/shell.h"

#include <QList>
#include <QStringList>
#include <optional>
#include <vector>

// Records what was opened and started; answers as a test sets it.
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
    bool openUrl(const QString& url) override
    {
        openedUrls.push_back(url);
        return openResult;
    }
    std::optional<qint64> startProcess(const QString& program, const QString& params,
                                       const QString& directory) override
    {
        started.push_back({program, params, directory});
        // Pids are 1000 plus the count of starts logged so far, so the first start gives 1001 and
        // the second 1002; a refused start is still logged, so it uses up a number.
        return startResult ? std::optional<qint64>(1000 + static_cast<qint64>(started.size())) : std::nullopt;
    }
    bool activateProcess(qint64 pid) override
    {
        activated.push_back(pid);
        // Activation succeeds only for pids the test put in runningPids, whether or not this fake
        // started them.
        return runningPids.contains(pid);
    }
    QIcon fileIcon(const QString& path) override;
    QIcon associatedIcon(const QString& path) override;

    std::vector<Call> opened;
    QStringList openedUrls;
    std::vector<Call> started;
    std::vector<qint64> activated;
    QList<qint64> runningPids;
    bool openResult = true;
    bool startResult = true;
    QStringList iconRequests;
};
