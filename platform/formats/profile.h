#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// An INI file with the Windows profile-function semantics: names ignore case,
// of two equal sections or keys the first wins, blanks and tabs around names
// and values do not count, one pair of enclosing quotes is dropped from a
// value, and a value comes back cut to 2047 characters. Lines the program does
// not write (comments, other sections, other keys) are kept byte for byte.
//
// The file is parsed once and written whole: `save` replaces it atomically
// where the folder allows it, so a failed write leaves the old file as it was.
class Profile {
public:
    static constexpr int kMaxValueLength = 2047;

    Profile();
    static Profile parse(const QByteArray& text);

    enum class LoadStatus { Loaded, Missing, Unreadable };
    // A missing file gives an empty profile. Anything but a regular file (a
    // folder, a FIFO, a device) is Unreadable and is never waited on.
    static Profile load(const QString& path, LoadStatus* status = nullptr);

    bool hasSection(const QString& section) const;
    std::optional<QString> value(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& fallback = {}) const;
    int readInteger(const QString& section, const QString& key, int fallback) const;
    bool readBool(const QString& section, const QString& key, bool fallback) const;
    // The keys of a section in file order, first occurrences only.
    QStringList keys(const QString& section) const;
    // Each key of a section once, lower-cased, with the value readString
    // gives for it; in no set order. One pass, for sections of thousands of
    // keys.
    void forEachValue(const QString& section,
                      const std::function<void(const QString& key, const QString& value)>& visit) const;

    // Replaces the first occurrence of the key, or appends it to its section
    // (the section is appended to the file when missing).
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    // Removes the first section of that name with all its lines.
    void eraseSection(const QString& section);

    QByteArray serialize() const;
    // Writes the whole file atomically, or in place when the folder takes no
    // new file but the file is writable; false when any step fails.
    bool save(const QString& path) const;

private:
    struct Section {
        QByteArray header;               // the raw "[name]" line; empty for the lines before any section
        QString name;                    // lower-cased
        std::vector<QByteArray> lines;   // raw lines, without end-of-line
        QHash<QString, int> firstKey;    // lower-cased key -> index into lines
    };

    const Section* findSection(const QString& section) const;
    Section* findSection(const QString& section);
    Section& sectionForWrite(const QString& section);
    void indexSection(Section& section);

    std::vector<Section> m_sections;
    QHash<QString, int> m_firstSection;  // lower-cased name -> index into m_sections
    QByteArray m_eol = "\n";
};

// Integer values as the class library reads them: decimal, or hexadecimal
// after "$", "0x" or "0X"; an optional sign; anything else is not a number.
std::optional<int> parseProfileInteger(const QString& text);
// A raw value as the profile functions give it back: trimmed, one pair of
// enclosing quotes dropped, cut to 2047 characters.
QString cleanProfileValue(QByteArrayView raw);
