/*
 * Reads, edits and writes INI-style profile text while keeping every line of the file as it was.
 * parse splits the text into sections, the first holding the lines before any header, and stores
 * each line's raw bytes. m_firstSection and each section's firstKey map folded names to the first
 * section or line that carries them. Reads resolve through those indexes and clean the text after
 * '='. Writes replace or insert raw lines and keep the indexes in step, and serialize joins
 * headers and lines with the file's own line ending.
 */
#include "platform/formats/profile.h"

#include "platform/formats/ansi_text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArrayView trimBlanks(QByteArrayView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    // Only spaces and tabs are trimmed; other whitespace stays part of the text.
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin);
}

// Section and key names are compared after trimming, ANSI decoding and lower-casing, so "[ Main ]"
// and "main" match.
QString foldName(QByteArrayView raw) { return decodeAnsi(trimBlanks(raw)).toLower(); }

// Trims blanks and tabs only, as the file side does: a name that keys() gives
// back must find its value.
QString foldName(const QString& name)
{
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && (name[begin] == u' ' || name[begin] == u'\t'))
        ++begin;
    while (end > begin && (name[end - 1] == u' ' || name[end - 1] == u'\t'))
        --end;
    if (begin == 0 && end == name.size())
        return name.toLower(); // shares the text when it is lower case already
    return name.sliced(begin, end - begin).toLower();
}

// "[ name ]" -> "name", or nullopt when the line is no section header.
std::optional<QByteArrayView> sectionName(QByteArrayView line)
{
    const QByteArrayView t = trimBlanks(line);
    if (t.isEmpty() || t[0] != '[')
        return std::nullopt;
    // A header missing its ']' still counts, with its name running to the end of the line; text
    // after ']' is ignored, so "[Main] x" names Main.
    qsizetype close = t.indexOf(']');
    if (close < 0)
        close = t.size();
    return trimBlanks(t.sliced(1, close - 1));
}

// The key of a "key=value" line, or nullopt for comments and lines without '='.
std::optional<QByteArrayView> keyOf(QByteArrayView line)
{
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    const QByteArrayView key = trimBlanks(line.first(eq));
    // A key starting with ';' marks a comment line, even when the line holds '='.
    if (key.isEmpty() || key[0] == ';')
        return std::nullopt;
    return key;
}

} // namespace

QString cleanProfileValue(QByteArrayView raw)
{
    QByteArrayView v = trimBlanks(raw);
    // Matching quotes at both ends are removed, so 'a b' gives a b, while a value with an opening
    // quote only keeps it.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.sliced(1, v.size() - 2);
    QString text = decodeAnsi(v);
    if (text.size() > Profile::kMaxValueLength) {
        qsizetype cut = Profile::kMaxValueLength;
        // A cut right after a high surrogate would split a pair, so the cut moves back one unit.
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
        text.truncate(cut);
    }
    return text;
}

std::optional<int> parseProfileInteger(const QString& text)
{
    QStringView s(text);
    s = s.trimmed();
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.sliced(1);
    }
    int base = 10;
    if (s.startsWith(u'$')) {
        base = 16;
        s = s.sliced(1);
    } else if (s.startsWith(u"0x") || s.startsWith(u"0X")) {
        base = 16;
        s = s.sliced(2);
    }
    if (s.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : s) {
        // Non-ASCII digits that isDigit accepts are rejected by the check below.
        const int digit = c.isDigit() ? c.digitValue()
                        : (base == 16 && c.toLower() >= u'a' && c.toLower() <= u'f') ? c.toLower().unicode() - 'a' + 10
                                                                                          : -1;
        if (digit < 0 || digit >= base || c.unicode() > 127)
            return std::nullopt;
        value = value * base + digit;
        // Checked after every digit, so a long digit string cannot overflow value.
        if (value > 0xFFFFFFFFLL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Hexadecimal reaches the full 32 bits ($8000000F is a negative colour).
    if (base == 16 && value > 0x7FFFFFFF && !negative)
        return static_cast<int>(static_cast<quint32>(value));
    // Decimal 4294967295 passes the digit loop but fails here; "-0x10" gives -16, and "$" alone
    // already failed the empty check above.
    if (value > 0x7FFFFFFF || value < -0x80000000LL)
        return std::nullopt;
    return static_cast<int>(value);
}

Profile::Profile()
{
    m_sections.push_back({}); // the lines before the first section
}

Profile Profile::parse(const QByteArray& text)
{
    Profile profile;
    const qsizetype firstNewline = text.indexOf('\n');
    // The first line's ending is used for every line serialize writes.
    if (firstNewline > 0 && text.at(firstNewline - 1) == '\r')
        profile.m_eol = "\r\n";

    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = text.indexOf('\n', pos);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        // Also strips the doubled CR of a file converted to CRLF twice.
        while (end > pos && text.at(end - 1) == '\r')
            --end;
        const QByteArray line = text.sliced(pos, end - pos);
        pos = next;

        if (const auto name = sectionName(line)) {
            Section section;
            section.header = line;
            section.name = foldName(*name);
            profile.m_sections.push_back(std::move(section));
            continue;
        }
        // Every other line, comments and blanks included, is kept verbatim so serialize reproduces
        // it.
        profile.m_sections.back().lines.push_back(line);
    }
    // The first of two equal sections wins: index them from the end backwards.
    profile.m_firstSection.clear();
    // Index 0 is left out, because the lines before the first header have no section name.
    for (int i = static_cast<int>(profile.m_sections.size()) - 1; i >= 1; --i)
        profile.m_firstSection.insert(profile.m_sections[i].name, i);
    for (std::size_t i = 1; i < profile.m_sections.size(); ++i)
        profile.indexSection(profile.m_sections[i]);
    return profile;
}

void Profile::indexSection(Section& section)
{
    section.firstKey.clear();
    section.firstKey.reserve(static_cast<qsizetype>(section.lines.size()));
    // Walks backwards so the first line of a repeated key overwrites later ones; the index holds
    // line positions within the section.
    for (int i = static_cast<int>(section.lines.size()) - 1; i >= 0; --i) {
        if (const auto key = keyOf(section.lines[i]))
            section.firstKey.insert(foldName(*key), i);
    }
}

Profile Profile::load(const QString& path, LoadStatus* status)
{
    const auto finish = [status](LoadStatus result, const QByteArray& text) {
        if (status)
            *status = result;
        // Every failure parses empty text, so the caller still gets a usable, empty profile.
        return parse(text);
    };
    // Opened without blocking and read only when it is a regular file: a FIFO
    // in the file's place would otherwise wait for a writer forever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return finish(errno == ENOENT ? LoadStatus::Missing : LoadStatus::Unreadable, {});
    struct stat st {};
    QFile file;
    // After a successful open, the QFile owns fd and closes it; when any step fails, fd is closed
    // here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return finish(LoadStatus::Unreadable, {});
    }
    const QByteArray text = file.readAll();
    // A read error discards whatever was read rather than parse half a file.
    if (file.error() != QFileDevice::NoError)
        return finish(LoadStatus::Unreadable, {});
    return finish(LoadStatus::Loaded, text);
}

const Profile::Section* Profile::findSection(const QString& section) const
{
    const auto it = m_firstSection.constFind(foldName(section));
    return it == m_firstSection.cend() ? nullptr : &m_sections[*it];
}

Profile::Section* Profile::findSection(const QString& section)
{
    const auto it = m_firstSection.constFind(foldName(section));
    return it == m_firstSection.cend() ? nullptr : &m_sections[*it];
}

bool Profile::hasSection(const QString& section) const
{
    const Section* s = findSection(section);
    // A section that exists but holds no key lines counts as absent.
    return s && !s->firstKey.isEmpty();
}

std::optional<QString> Profile::value(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    if (!s)
        return std::nullopt;
    const auto it = s->firstKey.constFind(foldName(key));
    if (it == s->firstKey.cend())
        return std::nullopt;
    const QByteArray& line = s->lines[*it];
    // The value is everything after the first '=' on the key's first line, then cleaned.
    return cleanProfileValue(QByteArrayView(line).sliced(line.indexOf('=') + 1));
}

QString Profile::readString(const QString& section, const QString& key, const QString& fallback) const
{
    return value(section, key).value_or(fallback);
}

int Profile::readInteger(const QString& section, const QString& key, int fallback) const
{
    const auto text = value(section, key);
    if (!text)
        return fallback;
    return parseProfileInteger(*text).value_or(fallback);
}

bool Profile::readBool(const QString& section, const QString& key, bool fallback) const
{
    // Any nonzero integer is true; text that is not an integer gives the fallback.
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void Profile::forEachValue(const QString& section,
                           const std::function<void(const QString& key, const QString& value)>& visit) const
{
    const Section* s = findSection(section);
    if (!s)
        return;
    // Keys come in hash order and in their folded, lower-case form.
    for (auto it = s->firstKey.cbegin(); it != s->firstKey.cend(); ++it) {
        const QByteArray& line = s->lines[*it];
        visit(it.key(), cleanProfileValue(QByteArrayView(line).sliced(line.indexOf('=') + 1)));
    }
}

QStringList Profile::keys(const QString& section) const
{
    QStringList result;
    const Section* s = findSection(section);
    if (!s)
        return result;
    // The index holds the line of each key's first occurrence.
    std::vector<int> lines(s->firstKey.cbegin(), s->firstKey.cend());
    std::sort(lines.begin(), lines.end());
    result.reserve(static_cast<qsizetype>(lines.size()));
    for (int i : lines)
        result << decodeAnsi(*keyOf(s->lines[i]));
    return result;
}

Profile::Section& Profile::sectionForWrite(const QString& section)
{
    if (Section* s = findSection(section))
        return *s;
    Section fresh;
    // A new section's header uses the name as given; lookups fold it.
    fresh.header = '[' + section.toUtf8() + ']';
    fresh.name = foldName(section);
    // Indexed under the position it is about to take.
    m_firstSection.insert(fresh.name, static_cast<int>(m_sections.size()));
    m_sections.push_back(std::move(fresh));
    return m_sections.back();
}

void Profile::writeString(const QString& section, const QString& key, const QString& value)
{
    Section& s = sectionForWrite(section);
    QByteArray line = key.toUtf8();
    line += '=';
    line += value.toUtf8();
    // A line break in a value (a file name may hold one) would start new
    // keys or sections of its own choosing.
    line.replace('\r', ' ').replace('\n', ' ');
    const QString folded = foldName(key);
    const auto it = s.firstKey.constFind(folded);
    // An existing key's first line is replaced where it stands.
    if (it != s.firstKey.cend()) {
        s.lines[*it] = std::move(line);
        return;
    }
    // New keys go after the section's last non-blank line, so blank lines
    // that separate sections stay where they are.
    std::size_t at = s.lines.size();
    while (at > 0 && trimBlanks(s.lines[at - 1]).isEmpty())
        --at;
    // Appending at the end moves no indexed line, so one insert is enough; inserting earlier
    // shifts later lines, so the section is reindexed. For example, lines "a=1", "", "" take "b=2"
    // at position 1.
    if (at == s.lines.size()) {
        s.firstKey.insert(folded, static_cast<int>(at));
        s.lines.push_back(std::move(line));
    } else {
        s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
        indexSection(s);
    }
}

void Profile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void Profile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void Profile::eraseSection(const QString& section)
{
    const auto it = m_firstSection.constFind(foldName(section));
    if (it == m_firstSection.cend())
        return;
    // Only the first section of that name is removed; the index is rebuilt, so a later duplicate
    // becomes the one found.
    m_sections.erase(m_sections.begin() + *it);
    m_firstSection.clear();
    for (int i = static_cast<int>(m_sections.size()) - 1; i >= 1; --i)
        m_firstSection.insert(m_sections[i].name, i);
}

QByteArray Profile::serialize() const
{
    QByteArray out;
    for (const Section& s : m_sections) {
        // Section 0 has no header and writes only its lines.
        if (!s.header.isEmpty()) {
            out += s.header;
            out += m_eol;
        }
        for (const QByteArray& line : s.lines) {
            out += line;
            out += m_eol;
        }
    }
    return out;
}

bool Profile::save(const QString& path) const
{
    const QFileInfo info(path);
    // An existing folder or read-only file is refused before anything is written.
    if (info.exists() && (!info.isFile() || !info.isWritable()))
        return false;
    QSaveFile file(path);
    // A writable file in a folder the user cannot write to is written in
    // place: no temporary file can be made beside it.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = serialize();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // commit replaces the target only when every byte was written.
    return file.commit();
}
