// Feeds arbitrary bytes to the INI parser, reads every key it lists, writes a
// few keys as the configuration save does, and checks what must hold: every
// listed key has a value of at most 2047 characters, saving an unchanged file
// and parsing it again reads the same, and writes change only what they name.
#include "fuzz_check.h"
#include "platform/formats/ansi_text.h"
#include "platform/formats/profile.h"

#include <cstdint>
#include <vector>

namespace {

struct Entry {
    QString section;
    QString key;
    QString value;
};


// The section names the input declares, plus the two the program uses.
QStringList sectionsOf(const QByteArray& text)
{
    QStringList names{QStringLiteral("app"), QStringLiteral("boutons")};
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArrayView line = QByteArrayView(raw).trimmed();
        if (!line.startsWith('[') || names.size() >= 16)
            continue;
        qsizetype close = line.indexOf(']');
        if (close < 0)
            close = line.size();
        names << decodeAnsi(line.sliced(1, close - 1));
    }
    return names;
}

std::vector<Entry> readAll(const Profile& profile, const QStringList& sections)
{
    std::vector<Entry> entries;
    for (const QString& section : sections) {
        const QStringList keys = profile.keys(section);
        FUZZ_CHECK(profile.hasSection(section) == !keys.isEmpty());
        for (const QString& key : keys) {
            const auto value = profile.value(section, key);
            FUZZ_CHECK(value.has_value());
            FUZZ_CHECK(value->size() <= Profile::kMaxValueLength);
            FUZZ_CHECK(profile.readString(section, key, QStringLiteral("?")) == *value);
            const int number = profile.readInteger(section, key, 7);
            FUZZ_CHECK(number == parseProfileInteger(*value).value_or(7));
            profile.readBool(section, key, true);
            entries.push_back({section, key, *value});
        }
    }
    return entries;
}

bool sameName(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList sections = sectionsOf(text);
    const Profile profile = Profile::parse(text);
    const std::vector<Entry> before = readAll(profile, sections);

    // Saved unchanged and read again, the file gives the same keys and values.
    const Profile again = Profile::parse(profile.serialize());
    for (const QString& section : sections)
        FUZZ_CHECK(again.keys(section) == profile.keys(section));
    for (const Entry& e : before)
        FUZZ_CHECK(again.value(e.section, e.key) == e.value);

    // The writes of a save: one key of "app" with text from the input, the
    // erase of one section, and a count in "boutons".
    const QString title = decodeAnsi(QByteArrayView(text).last(std::min<qsizetype>(text.size(), 80)));
    const QString erased = sections.at(size ? data[0] % sections.size() : 0);
    Profile written = profile;
    written.writeString(QStringLiteral("app"), QStringLiteral("h#1"), title);
    written.eraseSection(erased);
    written.writeInteger(QStringLiteral("boutons"), QStringLiteral("nb"), static_cast<int>(size));

    FUZZ_CHECK(written.readInteger(QStringLiteral("boutons"), QStringLiteral("nb"), -1) == static_cast<int>(size));
    const auto stored = written.value(QStringLiteral("app"), QStringLiteral("h#1"));
    if (!sameName(erased, QStringLiteral("app"))) {
        FUZZ_CHECK(stored.has_value());
        // Text without line breaks, outer blanks or quotes comes back as written.
        if (title == title.trimmed() && !title.contains(u'\n') && !title.contains(u'\r') &&
            !title.startsWith(u'"') && !title.startsWith(u'\'') && title.size() <= Profile::kMaxValueLength)
            FUZZ_CHECK(*stored == title);
    }
    for (const Entry& e : before) {
        if (sameName(e.section, erased) || (sameName(e.section, u"app"_qs) && sameName(e.key, u"h#1"_qs)) ||
            (sameName(e.section, u"boutons"_qs) && sameName(e.key, u"nb"_qs)))
            continue;
        FUZZ_CHECK(written.value(e.section, e.key) == e.value);
    }
    // What was written reads the same after a save and a new parse.
    const Profile reread = Profile::parse(written.serialize());
    const std::vector<Entry> after = readAll(written, sections);
    for (const QString& section : sections)
        FUZZ_CHECK(reread.keys(section) == written.keys(section));
    for (const Entry& e : after)
        FUZZ_CHECK(reread.value(e.section, e.key) == e.value);
    return 0;
}
