#pragma once

#include "app/board_entries.h"
#include "platform/kit/tcolor.h"

#include <QRect>
#include <QString>
#include <functional>
#include <vector>

class Profile;

// What the program keeps in its configuration file, taken from the window at
// one moment: enough to write the file away from the widgets.
struct ConfigState {
    QRect placement; // the normal-state outer rectangle, frame included
    TColor color = 0;
    bool hideAfterLaunch = true;
    std::vector<BoardEntry> entries; // the filled slots, in slot order
};

enum class ConfigWrite { Written, Unchanged, Failed };

// Reads the configuration file at `path`, lets `edit` change it and writes
// it back whole (replaced at once, or not at all), every line `edit` did not
// touch kept as it was. One edit at a time in the process: the automatic
// save writes from a thread of its own. With `onlyIfChanged`, nothing is
// written when the file already says exactly that. A file that cannot be
// read is not written, as it could not be without losing it.
ConfigWrite editConfigFile(const QString& path, const std::function<void(Profile&)>& edit, bool onlyIfChanged);

// Rewrites the configuration file at `path` with `state`: the program's keys
// of section "app" and section "boutons" whole, as editConfigFile does.
ConfigWrite writeConfigFile(const QString& path, const ConfigState& state, bool onlyIfChanged);
