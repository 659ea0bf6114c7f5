/*
 * Reads desktop entry files and turns their Exec value into a command line. parseDesktopEntry
 * collects the keys of the first [Desktop Entry] group and picks a localized Name.
 * desktopEntryCommand then runs splitDesktopExec, which applies the quoting rules, and
 * expandDesktopFieldCodes, which replaces or drops % codes. terminalCommand wraps a finished
 * command in the first terminal emulator found.
 */
#include "platform/formats/desktop_entry.h"

#include <QHash>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// String escapes of the file format; any other backslash stays, so that the
// Exec quoting rules still see theirs.
QString unescapeValue(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A lone trailing backslash, or one before any other character, is kept as is: `a\sb`
        // becomes `a b`, but `\"` stays `\"` for splitDesktopExec.
        if (c == u'\\' && i + 1 < value.size()) {
            const char16_t next = value[i + 1].unicode();
            const char16_t plain = next == u's' ? u' '
                : next == u'n'                  ? u'\n'
                : next == u't'                  ? u'\t'
                : next == u'r'                  ? u'\r'
                : next == u'\\'                 ? u'\\'
                                                : 0;
            if (plain != 0) {
                out += QChar(plain);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// The locale suffixes to look for, best first: lang_COUNTRY@MODIFIER,
// lang_COUNTRY, lang@MODIFIER, lang.
QStringList localeCandidates(QString locale)
{
    QString modifier;
    // The modifier is cut off first and the encoding after it, so "sr_RS.UTF-8@latin" gives locale
    // "sr_RS" and modifier "@latin", and the candidates sr_RS@latin, sr_RS, sr@latin, sr.
    if (const qsizetype at = locale.indexOf(u'@'); at >= 0) {
        modifier = locale.mid(at);
        locale.truncate(at);
    }
    if (const qsizetype dot = locale.indexOf(u'.'); dot >= 0)
        locale.truncate(dot);
    if (locale.isEmpty() || locale == u"C" || locale == u"POSIX")
        return {};
    const qsizetype underscore = locale.indexOf(u'_');
    const QString lang = underscore >= 0 ? locale.left(underscore) : locale;
    QStringList candidates;
    if (underscore >= 0 && !modifier.isEmpty())
        candidates << locale + modifier;
    if (underscore >= 0)
        candidates << locale;
    if (!modifier.isEmpty())
        candidates << lang + modifier;
    candidates << lang;
    return candidates;
}

} // namespace

std::optional<DesktopEntry> parseDesktopEntry(const QByteArray& bytes, const QString& locale)
{
    // The byte order mark is removed so that a group header on the first line still starts with
    // '['.
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    bool found = false;
    bool inGroup = false;
    QHash<QString, QString> keys;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (inGroup)
                break; // the group ends at the next one
            // Only the first [Desktop Entry] header opens the group; other headers before it are
            // skipped, and any header met inside it ends the scan, so later groups are never read.
            inGroup = !found && line == u"[Desktop Entry]";
            found = found || inGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Lines outside the group are ignored, and so are lines with no key before an '=' (no '=',
        // or '=' in first place).
        if (!inGroup || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed().toString();
        // When a key appears twice, its first value is kept.
        if (!keys.contains(key))
            keys.insert(key, unescapeValue(line.mid(equals + 1).trimmed()));
    }
    if (!found)
        return std::nullopt;

    DesktopEntry entry;
    entry.type = keys.value(QStringLiteral("Type"));
    entry.name = keys.value(QStringLiteral("Name"));
    // The first candidate with a Name[...] key wins: for locale fr_FR with only Name[fr] in the
    // file, that value is used.
    for (const QString& candidate : localeCandidates(locale)) {
        const auto localized = keys.constFind(QStringLiteral("Name[%1]").arg(candidate));
        if (localized != keys.constEnd()) {
            entry.name = *localized;
            break;
        }
    }
    entry.exec = keys.value(QStringLiteral("Exec"));
    entry.tryExec = keys.value(QStringLiteral("TryExec"));
    entry.path = keys.value(QStringLiteral("Path"));
    entry.icon = keys.value(QStringLiteral("Icon"));
    entry.url = keys.value(QStringLiteral("URL"));
    entry.terminal = keys.value(QStringLiteral("Terminal")).compare(u"true", Qt::CaseInsensitive) == 0;
    return entry;
}

std::optional<QStringList> splitDesktopExec(const QString& exec)
{
    static const QString shellOnly = QStringLiteral("$`|&;<>()");
    static const QString escapedInQuotes = QStringLiteral("\"`$\\");
    QStringList words;
    QString word;
    bool inWord = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (isBlank(c)) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
            continue;
        }
        // Any non-blank character starts a word, so an empty quoted pair "" still gives an empty
        // word.
        inWord = true;
        if (c == u'"') {
            // Inside double quotes a backslash is dropped only before the four characters in
            // escapedInQuotes and is kept otherwise; reaching the end with no closing quote fails.
            for (++i;; ++i) {
                if (i >= exec.size())
                    return std::nullopt;
                QChar q = exec[i];
                if (q == u'"')
                    break;
                if (q == u'\\' && i + 1 < exec.size() && escapedInQuotes.contains(exec[i + 1]))
                    q = exec[++i];
                word += q;
            }
        } else if (c == u'\'') {
            // Single quotes take everything up to the next single quote unchanged, backslashes
            // included.
            const qsizetype close = exec.indexOf(u'\'', i + 1);
            if (close < 0)
                return std::nullopt;
            word += QStringView(exec).mid(i + 1, close - i - 1);
            i = close;
        } else if (c == u'\\') {
            // An unquoted backslash makes the next character literal, even a blank or a shell
            // character; a backslash at the very end fails.
            if (i + 1 >= exec.size())
                return std::nullopt;
            word += exec[++i];
        } else if (shellOnly.contains(c)) {
            return std::nullopt;
        } else {
            word += c;
        }
    }
    if (inWord)
        words << word;
    return words;
}

std::optional<QStringList> expandDesktopFieldCodes(const QStringList& words, const DesktopEntry& entry,
                                                   const QString& entryPath)
{
    static const QString vanishing = QStringLiteral("fFuUdDnNvm");
    QStringList out;
    for (const QString& word : words) {
        // %i is expanded only when it is a whole word, into two words, or into none when the entry
        // has no Icon; inside a longer word it just vanishes.
        if (word == u"%i") {
            if (!entry.icon.isEmpty())
                out << QStringLiteral("--icon") << entry.icon;
            continue;
        }
        QString expanded;
        for (qsizetype i = 0; i < word.size(); ++i) {
            const QChar c = word[i];
            const QChar code = i + 1 < word.size() ? word[i + 1] : QChar();
            // A '%' not followed by '%' or a letter is copied as text: in "50%" the final '%' has
            // no code after it and stays.
            if (c != u'%' || (code != u'%' && !isAsciiLetter(code))) {
                expanded += c;
                continue;
            }
            ++i;
            if (code == u'%')
                expanded += u'%';
            else if (code == u'c')
                expanded += entry.name;
            else if (code == u'k')
                expanded += entryPath;
            else if (code != u'i' && !vanishing.contains(code))
                return std::nullopt;
        }
        // A word that expands to nothing, like a lone %f, is dropped, while a word that was
        // already empty (from "") is kept.
        if (expanded.isEmpty() && !word.isEmpty())
            continue;
        out << expanded;
    }
    return out;
}

std::optional<QStringList> desktopEntryCommand(const DesktopEntry& entry, const QString& entryPath)
{
    const std::optional<QStringList> words = splitDesktopExec(entry.exec);
    if (!words)
        return std::nullopt;
    std::optional<QStringList> command = expandDesktopFieldCodes(*words, entry, entryPath);
    // Fails when nothing is left after expansion or the program word is empty, for example an Exec
    // holding only %U.
    if (!command || command->isEmpty() || command->first().isEmpty())
        return std::nullopt;
    return command;
}

std::optional<QStringList> terminalCommand(const QStringList& command,
                                           const std::function<QString(const QString&)>& findExecutable)
{
    struct Terminal {
        const char* program;
        const char* option; // what precedes the command to run
    };
    static constexpr Terminal kTerminals[] = {
        {"x-terminal-emulator", "-e"}, {"gnome-terminal", "--"}, {"konsole", "-e"},
        {"xfce4-terminal", "-x"},      {"alacritty", "-e"},      {"xterm", "-e"},
    };
    // Terminals are tried in table order, and the first one for which findExecutable returns a
    // non-empty path is used: with only xterm found, {"ls"} becomes {path, "-e", "ls"}.
    for (const Terminal& terminal : kTerminals) {
        const QString found = findExecutable(QString::fromLatin1(terminal.program));
        if (!found.isEmpty())
            return QStringList{found, QString::fromLatin1(terminal.option)} + command;
    }
    return std::nullopt;
}
