/*
 * Reads and writes the launch buttons kept in profile section "boutons". Each button has six keys
 * ending in its number ("b#n", "h#n", "par#n", "ic#n", "pxn", "pyn"), plus a count "nb". Reading
 * makes one pass over the section, groups values by entry number and keeps only entries that have
 * a file and lie within the count. Writing erases the section and numbers the entries afresh from
 * 1.
 */
#include "app/board_entries.h"

#include "platform/formats/profile.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace {

const QString kButtons = QStringLiteral("boutons");

QString key(const char* prefix, int n)
{
    return QLatin1String(prefix) + QString::number(n);
}

enum class Field { File, Title, Params, Icon, X, Y };

// The field and entry number a lower-cased key names ("b#12", "px3"), or
// nothing. The number is written as QString::number writes it: "b#012" and
// "b#+12" name no entry.
std::optional<std::pair<Field, int>> fieldOf(const QString& name)
{
    // The prefixes share no start, so at most one of them can match a name and the order of the
    // table does not matter.
    static const std::pair<QLatin1String, Field> prefixes[] = {
        {QLatin1String("b#"), Field::File},     {QLatin1String("h#"), Field::Title},
        {QLatin1String("par#"), Field::Params}, {QLatin1String("ic#"), Field::Icon},
        {QLatin1String("px"), Field::X},        {QLatin1String("py"), Field::Y},
    };
    for (const auto& [prefix, field] : prefixes) {
        if (!name.startsWith(prefix))
            continue;
        const QStringView digits = QStringView(name).sliced(prefix.size());
        // A leading zero or a sign ends the match. For example, "b#0" and "b#012" name no entry,
        // while "b#12" gives (File, 12).
        if (digits.isEmpty() || digits.front() < u'1' || digits.front() > u'9')
            return std::nullopt;
        qint64 n = 0;
        for (const QChar c : digits) {
            // Each digit is checked as it is added, so the value stops just past int's maximum and
            // the 64-bit sum cannot overflow.
            if (c < u'0' || c > u'9' || (n = n * 10 + (c.unicode() - u'0')) > std::numeric_limits<int>::max())
                return std::nullopt;
        }
        return std::pair{field, int(n)};
    }
    return std::nullopt;
}

} // namespace

StoredBoard readBoardEntries(const Profile& ini)
{
    // One pass over the section: a board of thousands of buttons has six
    // keys each. Names ignore case, as everywhere in the file: "B#1" is
    // entry 1.
    struct Values {
        QString file, title, params, icon, x, y;
    };
    QHash<int, Values> stored;
    // Only file keys raise this; a title or place stored for a higher number cannot make the table
    // larger.
    int highest = 0; // no slot above the highest stored "b#n" can be filled
    ini.forEachValue(kButtons, [&](const QString& name, const QString& value) {
        const auto field = fieldOf(name);
        if (!field)
            return;
        // Keys may come in any order; this creates the entry's values on the first key seen for
        // its number.
        Values& values = stored[field->second];
        switch (field->first) {
        case Field::File:
            values.file = value;
            highest = std::max(highest, field->second);
            break;
        case Field::Title: values.title = value; break;
        case Field::Params: values.params = value; break;
        case Field::Icon: values.icon = value; break;
        case Field::X: values.x = value; break;
        case Field::Y: values.y = value; break;
        }
    });

    StoredBoard board;
    // A missing "nb" reads as 1. The clamp turns a negative count into 0, and a count past the
    // highest file number into that number. For example, nb=10 with b#1 and b#4 gives 4 slots.
    const int count = ini.readInteger(kButtons, QStringLiteral("nb"), 1);
    board.slotCount = std::clamp(count, 0, highest);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (it.key() > board.slotCount || it->file.isEmpty())
            continue;
        // A place that does not parse becomes 0 on that axis.
        const QPoint place(parseProfileInteger(it->x).value_or(0), parseProfileInteger(it->y).value_or(0));
        board.entries.push_back({it.key(), it->file, it->title, it->params, it->icon, place});
    }
    // The hash gives no order, so entries are sorted by number to come out in increasing order.
    std::sort(board.entries.begin(), board.entries.end(),
              [](const BoardEntry& a, const BoardEntry& b) { return a.n < b.n; });
    return board;
}

void writeBoardEntries(Profile& ini, const std::vector<BoardEntry>& entries)
{
    // Erased first so that keys left over from a larger earlier board do not stay behind past the
    // new count.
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
    // k - 1 is the number of entries written, so an empty list writes "nb" as 0.
    ini.writeInteger(kButtons, QStringLiteral("nb"), k - 1);
}
