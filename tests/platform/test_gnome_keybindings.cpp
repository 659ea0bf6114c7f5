/*
 * Tests GNOME custom shortcut handling against its settings schemas. The pure helpers check
 * accelerator comparison and readable names, finding this program's own entry, picking a free
 * entry path, and naming a key's current holder. The fixture tests then point GnomeShortcuts at a
 * key file. There refresh reports the state, bind either writes or reuses an entry or names the
 * holder, and forget removes only its own entry, read back through stored().
 */
#include "platform/desktop/gnome/custom_keybindings.h"
#include "platform/desktop/gnome/gnome_shortcuts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// GNOME's custom keyboard shortcuts: the rules on values read, then the
// real GSettings schemas written through a key file of the test's own.

namespace {

const QString kFolder = kCustomKeybindingsFolder;

// Builds an entry whose path is the shared folder plus "customN/", as GNOME stores them.
CustomKeybinding entry(const QString& n, const QString& name, const QStringList& arguments, const QString& binding)
{
    return {kFolder + u"custom"_qs + n + u'/', name, arguments, binding};
}

// Control, Ctrl and Primary match, as do Alt and Mod1. Case and modifier order do not matter. An
// empty, "disabled" or unclosed value never matches, not even itself.
TEST(GnomeKeybindings, AcceleratorsCompareAsKeys)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"<Control>F5", "<Control>F5", true},
        {"<Control>F5", "<Ctrl>f5", true},
        {"<Control>F5", "<Primary>F5", true},
        {"<control>F5", "<CONTROL>F5", true},
        {"<Shift><Control>F5", "<Control><Shift>F5", true},
        {"<Alt>F5", "<Mod1>F5", true},
        {"<Control>F5", "F5", false},
        {"<Control>F5", "<Control><Shift>F5", false},
        {"<Control>F5", "<Control>F6", false},
        {"<Control>F5", "<Super>F5", false},
        {"", "", false},
        {"disabled", "disabled", false},
        {"<Control", "<Control", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sameKeys(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(readableKeys(u"<Control>F5"_qs), u"Ctrl+F5"_qs);
    // Modifiers come out in a set order with French labels, and the key keeps its case.
    EXPECT_EQ(readableKeys(u"<Shift><Super>m"_qs), u"Super+Maj+m"_qs);
}

TEST(GnomeKeybindings, OwnEntryIsFoundByNameAndOptionsWhereverTheProgramLies)
{
    const std::vector<CustomKeybinding> entries = {
        entry(u"0"_qs, u"Terminal"_qs, {u"gnome-terminal"_qs}, u"<Control><Alt>t"_qs),
        entry(u"1"_qs, u"Mirvane"_qs, {u"/old/place/mirvane"_qs, u"--show"_qs}, u"<Super>m"_qs),
        entry(u"2"_qs, u"Mirvane"_qs, {u"/old/place/mirvane"_qs, u"--toggle"_qs}, u"<Control>F5"_qs),
    };
    // Matches on the exact Name and on the words after the program, wherever the program lies, and
    // returns the entry's index.
    EXPECT_EQ(findOwnEntry(entries, u"Mirvane"_qs, {u"--toggle"_qs}), std::optional<std::size_t>(2));
    EXPECT_EQ(findOwnEntry(entries, u"mirvane"_qs, {u"--toggle"_qs}), std::nullopt) << "the name is the user's to see";
    EXPECT_EQ(findOwnEntry({entry(u"0"_qs, u"Mirvane"_qs, {u"--toggle"_qs}, {})}, u"Mirvane"_qs, {u"--toggle"_qs}),
              std::nullopt)
        << "an option alone is no command of ours";
}

TEST(GnomeKeybindings, NewEntryTakesTheFirstFreeNumber)
{
    // Picks the lowest customN not yet used under the folder; paths outside it do not block a
    // number.
    EXPECT_EQ(freeEntryPath({}), kFolder + u"custom0/"_qs);
    EXPECT_EQ(freeEntryPath({kFolder + u"custom0/"_qs, kFolder + u"custom2/"_qs}), kFolder + u"custom1/"_qs);
    EXPECT_EQ(freeEntryPath({u"/elsewhere/custom0/"_qs}), kFolder + u"custom0/"_qs);
}

TEST(GnomeKeybindings, KeyHolderIsAnotherCustomShortcutFirstThenGnomesOwn)
{
    const std::vector<CustomKeybinding> custom = {
        entry(u"0"_qs, u"Mirvane"_qs, {u"/a/mirvane"_qs, u"--toggle"_qs}, u"<Control>F5"_qs),
        entry(u"1"_qs, u"Notes"_qs, {u"gedit"_qs}, u"<Ctrl>f5"_qs),
        entry(u"2"_qs, QString(), {u"xterm"_qs, u"-e"_qs, u"top"_qs}, u"<Super>F5"_qs),
    };
    const std::vector<DesktopKeybinding> desktop = {{u"Switch to workspace 5"_qs, {u"<Super>5"_qs, u"<Primary>F5"_qs}}};
    // Another custom entry ("<Ctrl>f5") is found before GNOME's own binding. The last argument is
    // the index of our entry, which is skipped.
    EXPECT_EQ(keyHolder(u"<Control>F5"_qs, custom, desktop, 0), std::optional<QString>(u"Notes"_qs));
    // Any of a desktop binding's accelerators can hold the key; "<Primary>F5" matches here.
    EXPECT_EQ(keyHolder(u"<Control>F5"_qs, {custom[0]}, desktop, 0), std::optional<QString>(u"Switch to workspace 5"_qs));
    EXPECT_EQ(keyHolder(u"<Control>F5"_qs, {custom[0]}, {}, 0), std::nullopt) << "our own entry holds nothing against us";
    // An unnamed entry is shown by its command words joined with spaces.
    EXPECT_EQ(keyHolder(u"<Super>F5"_qs, custom, {}), std::optional<QString>(u"xterm -e top"_qs))
        << "an entry without a name is shown by its command";
}

// The real schemas, in a key file: what GNOME Settings and its settings
// daemon would read.
class GnomeShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Skipped when the schemas needed to read the key file are not installed.
        if (!GnomeShortcuts(keyFile()).usable())
            GTEST_SKIP() << "GNOME's shortcut schemas (gnome-settings-daemon-common) are not installed";
    }
    QString keyFile() const { return dir.filePath(u"keyfile"_qs); }
    QString stored() const
    {
        QFile file(keyFile());
        // Empty when the key file does not exist yet.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The user's own shortcut, as GNOME Settings writes it.
    void writeUserShortcut(const QString& binding)
    {
        QFile file(keyFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Overwrites the key file with a single user entry, custom0, bound to the given key.
        file.write(QStringLiteral("[org/gnome/settings-daemon/plugins/media-keys]\n"
                                  "custom-keybindings=['%1custom0/']\n\n"
                                  "[org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0]\n"
                                  "name='Notes'\ncommand='gedit'\nbinding='%2'\n")
                       .arg(kFolder, binding)
                       .toUtf8());
    }

    QTemporaryDir dir;
    // The space in the path checks that the written command is quoted.
    const QStringList command = {u"/tmp/a folder/mirvane"_qs, u"--toggle"_qs};
    using State = DesktopShortcuts::State;
};

TEST_F(GnomeShortcutsTest, BindsOnceBesideTheUsersShortcutsAndForgetsOnlyItsOwn)
{
    writeUserShortcut(u"<Super>n"_qs);
    GnomeShortcuts gnome(keyFile());
    // The key is free before binding, since the user holds only <Super>n.
    EXPECT_EQ(gnome.refresh(u"Mirvane"_qs, command).state, State::Free);
    const DesktopShortcuts::Status bound = gnome.bind(u"Mirvane"_qs, command);
    EXPECT_EQ(bound.state, State::Ours);
    EXPECT_EQ(bound.binding, u"Ctrl+F5"_qs);
    const QString written = stored();
    // The new entry takes custom1 because custom0 is the user's, and it is appended to the list.
    EXPECT_TRUE(written.contains(u"custom-keybindings=['%1custom0/', '%1custom1/']"_qs.arg(kFolder))) << written.toStdString();
    EXPECT_TRUE(written.contains(u"command=\"'/tmp/a folder/mirvane' '--toggle'\""_qs)) << written.toStdString();
    EXPECT_TRUE(written.contains(u"binding='<Control>F5'"_qs));

    // A second start, from a copy elsewhere: the same entry, its program updated.
    GnomeShortcuts again(keyFile());
    const QStringList moved = {u"/home/u/mirvane"_qs, u"--toggle"_qs};
    EXPECT_EQ(again.bind(u"Mirvane"_qs, moved).state, State::Ours);
    EXPECT_EQ(stored().count(u"name='Mirvane'"_qs), 1) << stored().toStdString();
    // The same entry is reused and its program path rewritten, so the name appears only once.
    EXPECT_TRUE(stored().contains(u"command=\"'/home/u/mirvane' '--toggle'\""_qs)) << stored().toStdString();

    EXPECT_TRUE(again.forget(u"Mirvane"_qs, moved));
    // Forgetting a second time finds nothing to remove and returns false.
    EXPECT_FALSE(again.forget(u"Mirvane"_qs, moved));
    EXPECT_TRUE(stored().contains(u"custom-keybindings=['%1custom0/']"_qs.arg(kFolder))) << stored().toStdString();
    EXPECT_TRUE(stored().contains(u"name='Notes'"_qs)) << "the user's shortcut is left alone";
    EXPECT_FALSE(stored().contains(u"Mirvane"_qs)) << stored().toStdString();
}

TEST_F(GnomeShortcutsTest, TakenKeyBindsNothingAndNamesItsHolder)
{
    // "<Primary>F5" is the same key as the default "<Control>F5", so the bind must refuse.
    writeUserShortcut(u"<Primary>F5"_qs);
    const QString before = stored();
    GnomeShortcuts gnome(keyFile());
    const DesktopShortcuts::Status status = gnome.bind(u"Mirvane"_qs, command);
    EXPECT_EQ(status.state, State::Taken);
    EXPECT_EQ(status.holder, u"Notes"_qs);
    // A refused bind leaves the key file unchanged byte for byte.
    EXPECT_EQ(stored(), before);
}

} // namespace
