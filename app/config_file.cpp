/*
 * Performs the read-modify-write of the configuration profile. editConfigFile holds a process-wide
 * mutex, loads the file, lets the callback change it, and can skip a write when the serialized
 * text did not change; it then creates the folder and saves. writeConfigFile supplies an edit that
 * writes the section "app" keys and the board entries from a ConfigState.
 */
#include "app/config_file.h"

#include "platform/formats/profile.h"
#include "platform/kit/paths.h"

#include <QDir>

#include <mutex>

namespace {

const QString kApp = QStringLiteral("app");

} // namespace

ConfigWrite editConfigFile(const QString& path, const std::function<void(Profile&)>& edit, bool onlyIfChanged)
{
    // A function-local static, so every caller in the process, on any thread, shares this one
    // lock.
    static std::mutex oneAtATime;
    const std::lock_guard<std::mutex> lock(oneAtATime);

    Profile::LoadStatus status;
    Profile ini = Profile::load(path, &status);
    // An unreadable file is never overwritten. Any status other than Loaded starts from an empty
    // profile with an empty "before".
    if (status == Profile::LoadStatus::Unreadable)
        return ConfigWrite::Failed;
    // What the file holds, in the form it would be written back.
    const QByteArray before = status == Profile::LoadStatus::Loaded ? ini.serialize() : QByteArray();
    edit(ini);
    // The comparison only applies to a loaded file; a file that was not loaded is always written.
    if (onlyIfChanged && status == Profile::LoadStatus::Loaded && ini.serialize() == before)
        return ConfigWrite::Unchanged;
    // The user's configuration folder may not exist yet.
    if (!QDir().mkpath(folderPart(path)) || !ini.save(path))
        return ConfigWrite::Failed;
    return ConfigWrite::Written;
}

ConfigWrite writeConfigFile(const QString& path, const ConfigState& state, bool onlyIfChanged)
{
    return editConfigFile(path, [&state](Profile& ini) {
        const QRect& R = state.placement;
        ini.writeInteger(kApp, QStringLiteral("top"), R.top());
        ini.writeInteger(kApp, QStringLiteral("left"), R.left());
        // "width" and "height" hold the right and bottom edges.
        ini.writeInteger(kApp, QStringLiteral("width"), R.left() + R.width());
        ini.writeInteger(kApp, QStringLiteral("height"), R.top() + R.height());
        ini.writeInteger(kApp, QStringLiteral("color"), state.color);
        ini.writeBool(kApp, QStringLiteral("hide"), state.hideAfterLaunch);
        writeBoardEntries(ini, state.entries);
    }, onlyIfChanged);
}
