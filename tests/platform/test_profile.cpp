/*
 * Tests Profile, the INI reader and writer: how a key's value is found in parsed bytes, how
 * integers and booleans are read, how writes and erasures leave the rest of the text unchanged,
 * and how load and save treat missing, unreadable and unwritable places. Each read case parses its
 * own bytes and looks up one section and key.
 */
#include "platform/formats/profile.h"
#include "test_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// expected is nullopt when the key must not be found, and an empty string when it is found without
// a value.
struct ReadCase {
    const char* name;
    QByteArray file;
    const char* section;
    const char* key;
    std::optional<QString> expected;
};

} // namespace

TEST(Profile, ReadsValuesAsTheWindowsProfileFunctionsDo)
{
    // Lookups ignore case and surrounding blanks, and the first matching section or key wins. A
    // value ends at the line end and splits only at its first '='. Bytes that are not valid UTF-8
    // are read through a single-byte code page, as the last cases expect.
    const ReadCase cases[] = {
        {"plain", "[app]\nhide=1\n", "app", "hide", u"1"_qs},
        {"crlf and no final newline", "[app]\r\ntop=5\r\nleft=7", "app", "left", u"7"_qs},
        {"crlf converted twice", "[app]\r\r\ntop=5\r\r\n", "app", "top", u"5"_qs},
        {"blanks around names and value", "[ app ]\n  top \t=  12 \t\n", "app", "TOP", u"12"_qs},
        {"names ignore case", "[APP]\nHide=0\n", "app", "hide", u"0"_qs},
        {"double quotes dropped once", "[b]\nh#1=\"\"Titre\"\"\n", "b", "h#1", u"\"Titre\""_qs},
        {"single quotes keep inner blanks", "[b]\nh#1=' Titre '\n", "b", "h#1", u" Titre "_qs},
        {"unmatched quotes stay", "[b]\nh#1=\"Titre'\n", "b", "h#1", u"\"Titre'"_qs},
        {"first of two keys wins", "[b]\nx=1\nX=2\n", "b", "x", u"1"_qs},
        {"first of two sections wins", "[b]\nx=1\n[B]\nx=2\ny=3\n", "b", "y", std::nullopt},
        {"line without = is no key", "[b]\nlonely\n", "b", "lonely", std::nullopt},
        {"comment is no key", "[b]\n;x=1\n", "b", ";x", std::nullopt},
        {"hash starts an ordinary key", "[b]\n#x=1\n", "b", "#x", u"1"_qs},
        {"keys before any section are not read", "x=1\n[b]\n", "b", "x", std::nullopt},
        {"empty value", "[b]\npar#1=\n", "b", "par#1", u""_qs},
        {"value with = inside", "[b]\npar#1=-a=b\n", "b", "par#1", u"-a=b"_qs},
        {"utf-8 text", "[b]\nh#1=Éditeur\n", "b", "h#1", u"Éditeur"_qs},
        {"latin-1 text from elsewhere", "[b]\nh#1=\xc9t\xe9\n", "b", "h#1", u"Été"_qs},
        {"windows-1252 text", "[b]\nh#1=\x9c" "uvre \x92\x80\x85\x96\n", "b", "h#1", u"œuvre ’€…–"_qs},
        {"windows-1252 key name", "[b]\n\x8c=1\n", "b", "œ", u"1"_qs},
    };
    for (const ReadCase& c : cases) {
        const Profile p = Profile::parse(c.file);
        EXPECT_EQ(p.value(QString::fromUtf8(c.section), QString::fromUtf8(c.key)), c.expected) << c.name;
    }
}

TEST(Profile, ListedKeysAreFoundWhateverOtherSpacesTheyHold)
{
    // These names hold a non-breaking space or a vertical tab; every name that keys() returns must
    // be found again by value().
    const Profile p = Profile::parse("[b\xc2\xa0]\nx\v=1\ny\xc2\xa0=2\n");
    const QString section = QStringLiteral("b\u00a0");
    const QStringList keys = p.keys(section);
    ASSERT_EQ(keys.size(), 2);
    for (const QString& key : keys)
        EXPECT_TRUE(p.value(section, key).has_value()) << key.toStdString();
}

TEST(Profile, ALineBreakInAWrittenValueStartsNoKeyOrSection)
{
    Profile p = Profile::parse("[boutons]\nnb=1\n");
    // The value holds one LF and one CRLF, and serialize turns each CR and each LF into a space,
    // so the written key stays on one line and nothing in it becomes a key or a section.
    p.writeString(u"boutons"_qs, u"b#1"_qs, u"/tmp/a\nb#2=/tmp/autre\r\n[app]\nhide=0"_qs);
    const Profile again = Profile::parse(p.serialize());
    EXPECT_EQ(again.keys(u"boutons"_qs), QStringList({u"nb"_qs, u"b#1"_qs}));
    EXPECT_FALSE(again.hasSection(u"app"_qs));
    // The "\n" becomes one space and the "\r\n" becomes two.
    EXPECT_EQ(again.readString(u"boutons"_qs, u"b#1"_qs), u"/tmp/a b#2=/tmp/autre  [app] hide=0"_qs);
}

TEST(Profile, LongValuesComeBackCutTo2047Characters)
{
    const QByteArray title(5000, 'a');
    const Profile p = Profile::parse("[b]\nh#1=" + title + "\n");
    // 5000 characters are stored, but only 2047 are read back.
    EXPECT_EQ(p.readString(u"b"_qs, u"h#1"_qs).size(), 2047);
}

// Integers are decimal with an optional sign, or hexadecimal after 0x, 0X or $. A hexadecimal
// value up to 32 bits keeps its bit pattern, so "$8000000F" equals its negative decimal. Anything
// outside the int range, empty, partly numeric or written in non-ASCII digits gives nullopt.
TEST(Profile, IntegersAcceptDecimalAndHexadecimal)
{
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"76", 76},
        {"-100", -100},
        {"+3", 3},
        {"0x4C", 76},
        {"0X4c", 76},
        {"$4C", 76},
        {"$8000000F", -2147483633},
        {"-2147483633", -2147483633},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"$100000000", std::nullopt},
        {"", std::nullopt},
        {"vrai", std::nullopt},
        {"12abc", std::nullopt},
        {"0x", std::nullopt},
        {"1.5", std::nullopt},
        {"٣", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseProfileInteger(QString::fromUtf8(c.text)), c.value) << c.text;

    const Profile p = Profile::parse("[app]\nhide=2\nwide=oui\ncolor=\n");
    // Non-zero integers read as true; "oui" is no integer, so each call returns its default, and
    // an empty value falls back to the default as well.
    EXPECT_TRUE(p.readBool(u"app"_qs, u"hide"_qs, false));
    EXPECT_TRUE(p.readBool(u"app"_qs, u"wide"_qs, true));
    EXPECT_FALSE(p.readBool(u"app"_qs, u"wide"_qs, false));
    EXPECT_EQ(p.readInteger(u"app"_qs, u"color"_qs, -2147483633), -2147483633);
    EXPECT_EQ(p.readInteger(u"app"_qs, u"missing"_qs, 1), 1);
}

TEST(Profile, WritesKeepEverythingElseInPlace)
{
    // The expected text shows that the key keeps its place but takes the written spelling, a new
    // key goes after the section's last key and before its blank line, a recreated section goes to
    // the end, and the CRLF endings and the comment stay.
    Profile p = Profile::parse("; mes réglages\r\n[app]\r\nTop=1\r\nperso=garder\r\n\r\n[autre]\r\nx=y\r\n"
                               "[boutons]\r\nb#1=/bin/sh\r\nnb=1\r\n");
    p.writeInteger(u"app"_qs, u"top"_qs, 50);
    p.writeInteger(u"app"_qs, u"left"_qs, 100);
    p.eraseSection(u"boutons"_qs);
    p.writeInteger(u"boutons"_qs, u"nb"_qs, 0);
    EXPECT_EQ(p.serialize(), QByteArray("; mes réglages\r\n[app]\r\ntop=50\r\nperso=garder\r\nleft=100\r\n\r\n"
                                        "[autre]\r\nx=y\r\n[boutons]\r\nnb=0\r\n"));
}

TEST(Profile, ErasingTheFirstOfTwoEqualSectionsUncoversTheSecond)
{
    Profile p = Profile::parse("[b]\nx=1\n[b]\nx=2\n");
    // Section names ignore case, so "B" erases the first [b], and from then on the second one
    // answers.
    p.eraseSection(u"B"_qs);
    EXPECT_EQ(p.readString(u"b"_qs, u"x"_qs), u"2"_qs);
    EXPECT_TRUE(p.hasSection(u"b"_qs));
    // A section without keys counts as absent.
    EXPECT_FALSE(Profile::parse("[b]\n\n").hasSection(u"b"_qs));
}

TEST(Profile, SaveIsAtomicAndAFailureKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"mirvane.ini"_qs);
    ASSERT_TRUE(writeFile(path, "[app]\ntop=1\n"));

    Profile p = Profile::load(path);
    p.writeInteger(u"app"_qs, u"top"_qs, 2);
    ASSERT_TRUE(p.save(path));
    EXPECT_EQ(readFile(path), QByteArray("[app]\ntop=2\n"));

    // A folder in the way of the file, and a folder that does not exist.
    EXPECT_FALSE(p.save(dir.path()));
    EXPECT_FALSE(p.save(dir.filePath(u"nowhere/mirvane.ini"_qs)));
    EXPECT_EQ(readFile(path), QByteArray("[app]\ntop=2\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"mirvane.ini"_qs});

    Profile::LoadStatus status;
    Profile::load(dir.filePath(u"absent.ini"_qs), &status);
    EXPECT_EQ(status, Profile::LoadStatus::Missing);
}

TEST(Profile, AnythingButARegularFileIsRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"mirvane.ini"_qs);
    // No writer ever opens this FIFO: reading it would wait forever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    Profile::LoadStatus status = Profile::LoadStatus::Loaded;
    // The status is Unreadable rather than Missing, and the call returns without blocking on the
    // FIFO.
    const Profile p = Profile::load(path, &status);
    EXPECT_EQ(status, Profile::LoadStatus::Unreadable);
    EXPECT_FALSE(p.hasSection(u"app"_qs));
    EXPECT_FALSE(p.save(path));
    // Save refuses too, instead of replacing the FIFO with a regular file.
    EXPECT_FALSE(QFileInfo(path).isFile()) << "the FIFO stays as it was";

    Profile::load(dir.path(), &status);
    EXPECT_EQ(status, Profile::LoadStatus::Unreadable);
}

TEST(Profile, AWritableFileInAFolderThatTakesNoNewFileIsWrittenInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"mirvane.ini"_qs);
    ASSERT_TRUE(writeFile(path, "[app]\ntop=1\n"));
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                        | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(path, readOnly | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);
    // The folder loses its write permission, so no new file can be made beside the profile, and
    // save must write the writable file itself.
    QFile::setPermissions(dir.path(), readOnly);
    const bool saved = asOrdinaryUser([&] {
        Profile p = Profile::load(path);
        p.writeInteger(u"app"_qs, u"top"_qs, 2);
        return p.save(path);
    });
    // Write permission comes back so that the temporary folder can be removed.
    QFile::setPermissions(dir.path(), readOnly | QFile::WriteOwner);
    EXPECT_TRUE(saved);
    EXPECT_EQ(readFile(path), QByteArray("[app]\ntop=2\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"mirvane.ini"_qs});
}
