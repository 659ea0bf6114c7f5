#include "app/board_entries.h"

#include "platform/formats/profile.h"

#include <algorithm>

namespace {

const QString kButtons = QStringLiteral("boutons");

QString key(const char* prefix, int n)
{
    return QLatin1String(prefix) + QString::number(n);
}

// The highest n for which a "b#n" key is stored: no slot above it can be
// filled, however large "nb" claims to be.
int highestStoredEntry(const Profile& ini)
{
    int highest = 0;
    for (const QString& name : ini.keys(kButtons)) {
        // Names ignore case, as everywhere in the file: "B#1" is entry 1.
        if (!name.startsWith(QLatin1String("b#"), Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const int n = name.mid(2).toInt(&ok);
        if (ok && n > highest && QString::number(n) == name.mid(2))
            highest = n;
    }
    return highest;
}

} // namespace

StoredBoard readBoardEntries(const Profile& ini)
{
    StoredBoard board;
    const int count = ini.readInteger(kButtons, QStringLiteral("nb"), 1);
    board.slotCount = std::clamp(count, 0, highestStoredEntry(ini));
    for (int n = 1; n <= board.slotCount; ++n) {
        BoardEntry entry;
        entry.n = n;
        entry.file = ini.readString(kButtons, key("b#", n));
        if (entry.file.isEmpty())
            continue;
        entry.title = ini.readString(kButtons, key("h#", n));
        entry.params = ini.readString(kButtons, key("par#", n));
        entry.icon = ini.readString(kButtons, key("ic#", n));
        entry.place = QPoint(ini.readInteger(kButtons, key("px", n), 0), ini.readInteger(kButtons, key("py", n), 0));
        board.entries.push_back(std::move(entry));
    }
    return board;
}

void writeBoardEntries(Profile& ini, const std::vector<BoardEntry>& entries)
{
    ini.eraseSection(kButtons);
    int k = 1;
    for (const BoardEntry& entry : entries) {
        ini.writeString(kButtons, key("b#", k), entry.file);
        ini.writeString(kButtons, key("h#", k), entry.title);
        ini.writeString(kButtons, key("par#", k), entry.params);
        ini.writeString(kButtons, key("ic#", k), entry.icon);
        ini.writeInteger(kButtons, key("px", k), entry.place.x());
        ini.writeInteger(kButtons, key("py", k), entry.place.y());
        ++k;
    }
    ini.writeInteger(kButtons, QStringLiteral("nb"), k - 1);
}
