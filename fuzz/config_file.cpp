// Writes arbitrary bytes as the configuration file and goes through what the
// program does with it: the load (the count rules that size the slot table
// and pick the stored buttons), then a save (the "app" keys, section
// "boutons" rewritten from the buttons read) and a new load. Checks that the
// table never outgrows the stored entries, that the save writes exactly the
// file it composed, renumbers the buttons without gaps, keeps every other
// section, and that the next load reads back what the profile functions give
// for each value written.
#include "app/board_entries.h"
#include "fuzz_check.h"
#include "platform/formats/profile.h"

#include <QFile>

#include <cstdint>

namespace {

const QString kApp = QStringLiteral("app");
const QString kButtons = QStringLiteral("boutons");

// What a value written by the program reads back as: one line, then the
// profile functions' trim, quote drop and cut.
QString readBackOf(const QString& written)
{
    QString line = written;
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    return cleanProfileValue(line.toUtf8());
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzScratchDir() + QStringLiteral("/mirvane.ini");
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) == qint64(size));
    }
    Profile::LoadStatus status = Profile::LoadStatus::Missing;
    Profile ini = Profile::load(path, &status);
    FUZZ_CHECK(status == Profile::LoadStatus::Loaded);

    const StoredBoard board = readBoardEntries(ini);
    FUZZ_CHECK(board.slotCount >= 0);
    FUZZ_CHECK(board.slotCount <= std::max(0, ini.readInteger(kButtons, QStringLiteral("nb"), 1)));
    FUZZ_CHECK(board.entries.size() <= std::size_t(board.slotCount));
    int previous = 0;
    for (const BoardEntry& entry : board.entries) {
        FUZZ_CHECK(entry.n > previous && entry.n <= board.slotCount);
        FUZZ_CHECK(!entry.file.isEmpty());
        FUZZ_CHECK(ini.readString(kButtons, QStringLiteral("b#%1").arg(entry.n)) == entry.file);
        previous = entry.n;
    }

    // Sections other than "boutons", as the save must keep them.
    const QStringList others{kApp, QStringLiteral("autre"), QStringLiteral("Mirvane")};
    std::vector<std::pair<QString, QStringList>> kept;
    for (const QString& section : others)
        kept.emplace_back(section, ini.keys(section));

    ini.writeInteger(kApp, QStringLiteral("top"), static_cast<int>(size));
    ini.writeBool(kApp, QStringLiteral("hide"), size % 2);
    writeBoardEntries(ini, board.entries);
    FUZZ_CHECK(ini.save(path));
    FUZZ_CHECK(fileBytes(path) == ini.serialize());

    const Profile again = Profile::load(path, &status);
    FUZZ_CHECK(status == Profile::LoadStatus::Loaded);
    FUZZ_CHECK(again.readInteger(kApp, QStringLiteral("top"), -1) == static_cast<int>(size));
    FUZZ_CHECK(again.readBool(kApp, QStringLiteral("hide"), false) == bool(size % 2));
    for (const auto& [section, keys] : kept) {
        for (const QString& key : keys) {
            if (section == kApp && (key.compare(u"top", Qt::CaseInsensitive) == 0
                                    || key.compare(u"hide", Qt::CaseInsensitive) == 0))
                continue;
            FUZZ_CHECK(again.value(section, key) == ini.value(section, key));
        }
    }

    const StoredBoard reread = readBoardEntries(again);
    FUZZ_CHECK(again.readInteger(kButtons, QStringLiteral("nb"), -1) == int(board.entries.size()));
    FUZZ_CHECK(reread.slotCount == int(board.entries.size()));
    FUZZ_CHECK(reread.entries.size() <= board.entries.size());
    std::size_t at = 0;
    for (std::size_t i = 0; i < board.entries.size(); ++i) {
        const BoardEntry& before = board.entries[i];
        // A file name that reads back empty (a lone pair of quotes) leaves its
        // slot empty; every other entry comes back under its new number.
        if (readBackOf(before.file).isEmpty())
            continue;
        FUZZ_CHECK(at < reread.entries.size());
        const BoardEntry& after = reread.entries[at++];
        FUZZ_CHECK(after.n == int(i) + 1);
        FUZZ_CHECK(after.file == readBackOf(before.file));
        FUZZ_CHECK(after.title == readBackOf(before.title));
        FUZZ_CHECK(after.params == readBackOf(before.params));
        FUZZ_CHECK(after.icon == readBackOf(before.icon));
        FUZZ_CHECK(after.place == before.place);
    }
    FUZZ_CHECK(at == reread.entries.size());
    return 0;
}
