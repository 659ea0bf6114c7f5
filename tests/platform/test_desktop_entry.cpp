/*
 * Tests desktop entry handling, from reading a file's text to launching it. The pure helpers come
 * first: the group reader with its locale-aware Name, Exec splitting by the quoting rules, field
 * code expansion for a launch with no files, desktopEntryCommand, the writer's quoting read back
 * through all of them, and the choice of terminal. The later tests run real launches through
 * QtShell::open and let scripts leave marker files. They also check that broken entries start
 * nothing, that Link entries hand their URL on, and how QtShell::fileIcon picks an icon.
 */
#include "platform/desktop/qt_shell.h"
#include "platform/formats/desktop_entry.h"
#include "platform/session/autostart.h"
#include "test_util.h"
#include "url_catcher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Builds a QStringList from UTF-8 literals so that each case's expected words fit on one line.
QStringList words(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* w : list)
        out << QString::fromUtf8(w);
    return out;
}

// Prints a refusal as "refused" and a list as bracketed words, e.g. {"a", "b c"} gives "[a][b c]",
// so a failure shows where each word starts and ends, spaces included.
std::string show(const std::optional<QStringList>& list)
{
    return list ? ('[' + list->join(QStringLiteral("][")) + ']').toStdString() : std::string("refused");
}

} // namespace

TEST(DesktopEntry, ReadsTheDesktopEntryGroupOnly)
{
    // The reader must pass over the leading bytes, the comment, CRLF endings, the [Other] and
    // [Desktop Entry]-action groups, and the second [Desktop Entry] header. It must also trim
    // spaces around '=' and accept the indented Exec line.
    const QByteArray file = "\xEF\xBB\xBF# made by hand\r\n"
                            "[Other]\r\n"
                            "Name=Not this\r\n"
                            "\r\n"
                            "[Desktop Entry]\r\n"
                            "Type = Application\r\n"
                            "Name=Mon\\sAppli\\\\ \\t2\r\n"
                            "Name=Second wins nothing\r\n"
                            "  Exec=sh -c \"echo \\\"x\\\"\"\r\n"
                            "TryExec=sh\r\n"
                            "Path=/tmp\r\n"
                            "Terminal=TRUE\r\n"
                            "Icon=  utilities-terminal  \r\n"
                            "NoDisplay=true\r\n"
                            "[Desktop Action New]\r\n"
                            "Exec=other\r\n"
                            "[Desktop Entry]\r\n"
                            "URL=http://example.invalid\r\n";
    const std::optional<DesktopEntry> entry = parseDesktopEntry(file);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->type, QStringLiteral("Application"));
    // Name's escapes are undone: "\s" becomes a space, "\\" becomes one backslash and "\t" becomes
    // a tab. The first Name is kept and the later one is dropped.
    EXPECT_EQ(entry->name, QStringLiteral("Mon Appli\\ \t2"));
    // Exec keeps its backslash-quote pairs as written, so the quoting is left for splitDesktopExec
    // to handle.
    EXPECT_EQ(entry->exec, QStringLiteral("sh -c \"echo \\\"x\\\"\""));
    EXPECT_EQ(entry->tryExec, QStringLiteral("sh"));
    EXPECT_EQ(entry->path, QStringLiteral("/tmp"));
    // "TRUE" counts as true, so the boolean is read without regard to case.
    EXPECT_TRUE(entry->terminal);
    EXPECT_EQ(entry->icon, QStringLiteral("utilities-terminal"));
    // Empty because the URL sits under the second [Desktop Entry] header, which is not read.
    EXPECT_EQ(entry->url, QString());
}

TEST(DesktopEntry, FilesWithoutTheGroupAreNoEntries)
{
    // Each of these is refused: empty input, keys with no header, an unclosed header, and binary
    // bytes.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("Type=Application\nExec=x\n"),
                                    QByteArray("[Desktop Entry\nExec=x\n"), QByteArray("\x00\xff\x89PNG", 5)})
        EXPECT_FALSE(parseDesktopEntry(bytes)) << bytes.toHex().toStdString();
    // The group alone is enough, even with no Type; Terminal=false reads as false.
    const std::optional<DesktopEntry> bare = parseDesktopEntry("[Desktop Entry]\nTerminal=false\n");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->terminal);
    EXPECT_TRUE(bare->type.isEmpty());
}

TEST(DesktopEntry, NameFollowsTheLocale)
{
    // The keys give Name[lang], lang_COUNTRY and lang@MODIFIER forms, so each lookup order below
    // can be checked.
    const QByteArray file = "[Desktop Entry]\nName=Viewer\nName[fr]=Visionneuse\nName[fr_CA]=Visionneur\n"
                            "Name[sr@latin]=Pregled\nName[de_DE@euro]=Betrachter\n";
    const struct {
        const char *locale, *name;
    } cases[] = {
        {"", "Viewer"},           {"C", "Viewer"},          {"fr_FR.UTF-8", "Visionneuse"},
        {"fr_CA", "Visionneur"},  {"fr", "Visionneuse"},    {"sr_RS@latin", "Pregled"},
        {"de_DE.UTF-8@euro", "Betrachter"}, {"de_AT", "Viewer"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseDesktopEntry(file, QString::fromUtf8(c.locale))->name, QString::fromUtf8(c.name)) << c.locale;
}

// The cases set the splitter's rules. Unquoted runs of spaces or tabs split words. Double quotes
// group text and drop the backslash before ", $, ` and \, but keep "\n" as written. Quoted and
// plain text next to each other join into one word, and "" yields an empty word. Single quotes
// keep $ as literal text. ~, * and # pass as plain text. An empty Exec gives an empty list.
TEST(DesktopEntry, ExecSplitsByTheQuotingRules)
{
    const struct {
        const char* exec;
        std::optional<QStringList> expected;
    } cases[] = {
        {"prog a  b\tc", words({"prog", "a", "b", "c"})},
        {R"("/opt/my app/run" --x)", words({"/opt/my app/run", "--x"})},
        {R"(sh -c "echo \"hi\" \$HOME \`x\` \\ end \n")", words({"sh", "-c", R"(echo "hi" $HOME `x` \ end \n)"})},
        {R"(a"b c"d)", words({"ab cd"})},
        {R"(prog 'it is $x' "")", words({"prog", "it is $x", ""})},
        {R"(prog a\ b ~/f *.txt #1)", words({"prog", "a b", "~/f", "*.txt", "#1"})},
        {"", QStringList()},
        {R"(prog "unbalanced)", std::nullopt},
        {"prog 'open", std::nullopt},
        {R"(prog trailing\)", std::nullopt},
        {"prog $HOME", std::nullopt},
        {"prog `id`", std::nullopt},
        {"prog a | b", std::nullopt},
        {"prog > out", std::nullopt},
        {"prog;rm", std::nullopt},
        {"prog & ", std::nullopt},
        {"(prog)", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(show(splitDesktopExec(QString::fromUtf8(c.exec))), show(c.expected)) << c.exec;
}

// With no files, %f, %F, %u, %U, %d, %D, %n, %N, %v and %m drop their whole word. %i becomes
// "--icon" and the icon name, or nothing when there is no icon. %c becomes the Name, also inside a
// word, and a bare %c with no Name is dropped. %k becomes the entry's path as one word, spaces
// included.
TEST(DesktopEntry, FieldCodesExpandForALaunchWithoutFiles)
{
    DesktopEntry named;
    named.name = QStringLiteral("Mon Appli");
    named.icon = QStringLiteral("mon-icone");
    const DesktopEntry bare;
    const QString path = QStringLiteral("/apps/mon appli.desktop");
    const struct {
        QStringList words;
        // Held by reference, which is fine because named and bare outlive the array.
        const DesktopEntry& entry;
        std::optional<QStringList> expected;
    } cases[] = {
        {words({"prog", "%f", "--", "%F"}), named, words({"prog", "--"})},
        {words({"prog", "%u", "%U", "%d", "%D", "%n", "%N", "%v", "%m"}), named, words({"prog"})},
        {words({"prog", "%i", "x"}), named, words({"prog", "--icon", "mon-icone", "x"})},
        {words({"prog", "%i", "x"}), bare, words({"prog", "x"})},
        {words({"prog", "--title=%c", "%c"}), named, words({"prog", "--title=Mon Appli", "Mon Appli"})},
        {words({"prog", "%c"}), bare, words({"prog"})},
        {words({"prog", "%k"}), named, words({"prog", "/apps/mon appli.desktop"})},
        {words({"prog", "100%%", "%%f", "a%", "%5", ""}), named, words({"prog", "100%", "%f", "a%", "%5", ""})},
        {words({"prog", "%x"}), named, std::nullopt},
        {words({"prog", "--a=%Z"}), named, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(show(expandDesktopFieldCodes(c.words, c.entry, path)), show(c.expected)) << show(c.words);
}

// The command needs a non-empty first word once splitting and expansion are done. A lone "%f" that
// vanishes and an empty quoted program are both refused, and so are errors from splitting or
// expansion. In the first case the quotes go, "%%d" becomes "%d" and %U drops out.
TEST(DesktopEntry, CommandNeedsAProgram)
{
    const struct {
        const char* exec;
        std::optional<QStringList> expected;
    } cases[] = {
        {R"(/bin/echo "%%d" %U)", words({"/bin/echo", "%d"})},
        {"", std::nullopt},
        {"%f", std::nullopt},
        {R"("" arg)", std::nullopt},
        {R"(prog "open)", std::nullopt},
        {"prog %q", std::nullopt},
    };
    for (const auto& c : cases) {
        DesktopEntry entry;
        entry.exec = QString::fromUtf8(c.exec);
        EXPECT_EQ(show(desktopEntryCommand(entry, QString())), show(c.expected)) << c.exec;
    }
}

// Each path, even one whose characters the splitter refuses unquoted, must come back as the only
// word after desktopExecQuote, the group reader, the splitter and field code expansion. The
// trailing %U adds nothing.
TEST(DesktopEntry, ExecQuotedByOurWriterReadsBackAsThePath)
{
    for (const char* path : {"/opt/app", "/opt/my app/run", R"(/x/"q" it's)", "/x/$HOME`id`|;&<>()",
                             R"(/x/back\slash\\s)", "/x/100%/%f", "/x/tab\there"}) {
        const QString program = QString::fromUtf8(path);
        const QByteArray file = "[Desktop Entry]\nExec=" + desktopExecQuote(program).toUtf8() + " %U\n";
        EXPECT_EQ(show(desktopEntryCommand(*parseDesktopEntry(file), QString())), show(QStringList{program}))
            << path;
    }
}

// Traced from the cases: x-terminal-emulator and gnome-terminal are each chosen over xterm.
// gnome-terminal gets "--", xfce4-terminal gets "-x" and the others get "-e". With nothing
// installed, the result is refused.
TEST(DesktopEntry, TerminalIsTheFirstOneInstalled)
{
    const QStringList command = words({"htop", "-d", "5"});
    const struct {
        QStringList installed;
        std::optional<QStringList> expected;
    } cases[] = {
        {{}, std::nullopt},
        {words({"xterm"}), words({"/usr/bin/xterm", "-e", "htop", "-d", "5"})},
        {words({"xterm", "x-terminal-emulator"}), words({"/usr/bin/x-terminal-emulator", "-e", "htop", "-d", "5"})},
        {words({"xterm", "gnome-terminal"}), words({"/usr/bin/gnome-terminal", "--", "htop", "-d", "5"})},
        {words({"xfce4-terminal"}), words({"/usr/bin/xfce4-terminal", "-x", "htop", "-d", "5"})},
    };
    for (const auto& c : cases) {
        // Stands in for a lookup on PATH: it returns a full path, or an empty string when the name
        // is not installed.
        const auto find = [&](const QString& name) {
            return c.installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
        };
        EXPECT_EQ(show(terminalCommand(command, find)), show(c.expected)) << show(c.installed);
    }
}

// A real launch: the entry's script writes where it ran and what it was
// given, through a temporary name so that a half-written marker is never read.
TEST(DesktopEntryLaunch, ApplicationEntryRunsInItsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString work = dir.filePath(QStringLiteral("travail"));
    const QString given = dir.filePath(QStringLiteral("donné"));
    ASSERT_TRUE(QDir().mkpath(work) && QDir().mkpath(given));
    // In the file, "\\"" reads back as "\"" and then splits to a plain quote, "\\$" ends as "$",
    // and "%%s" becomes printf's "%s". The sh -c script sees %c ("Le marqueur") as $0, the marker
    // path as $1 and "second arg" as $2. It writes pwd -P, a newline and "a b|Le marqueur|second
    // arg".
    const QByteArray exec = R"(Exec=/bin/sh -c "pwd -P > \\"\\$1.tmp\\"; printf '%%s|%%s|%%s' 'a b' \\"\\$0\\" \\"\\$2\\" >> \\"\\$1.tmp\\"; mv \\"\\$1.tmp\\" \\"\\$1\\"" %c %f)";

    const struct {
        const char* name;
        bool withPath;
        QString directory;
        QString expectedDir;
    } cases[] = {
        {"path", true, given, work},
        {"directory", false, given, given},
        {"folder", false, QString(), dir.path()},
    };
    for (const auto& c : cases) {
        const QString entry = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".desktop"));
        const QString marker = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".marker"));
        QByteArray file = "[Desktop Entry]\nType=Application\nName=Le marqueur\n" + exec + "\n";
        if (c.withPath)
            file += "Path=" + work.toUtf8() + "\n";
        ASSERT_TRUE(writeFile(entry, file));

        ASSERT_TRUE(QtShell().open(entry, QStringLiteral("\"%1\" \"second arg\"").arg(marker), c.directory))
            << c.name;
        // The launch does not wait for the process, so the test polls for up to ten seconds. The
        // marker only appears through mv once it is complete.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, 10000)) << c.name;
        // Canonical because pwd -P resolves symlinks, which the temporary folder's path may
        // contain.
        EXPECT_EQ(QString::fromUtf8(readFile(marker)),
                  QFileInfo(c.expectedDir).canonicalFilePath() + QStringLiteral("\na b|Le marqueur|second arg"))
            << c.name;
    }
}

TEST(DesktopEntryLaunch, BrokenApplicationEntriesStartNothing)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("marker"));
    // The path is single-quoted inside the double-quoted script, so any launch of it would create
    // the shared marker.
    const QByteArray touch = "/bin/sh -c \"touch '" + marker.toUtf8() + "'\"";
    const QByteArray entries[] = {
        "[Desktop Entry]\nType=Application\nExec=" + touch + " \"\n",
        "[Desktop Entry]\nType=Application\nExec=" + touch + " %z\n",
        "[Desktop Entry]\nType=Application\nExec=" + touch + " | cat\n",
        "[Desktop Entry]\nType=Application\nTryExec=/nonexistent/mirvane-tool\nExec=" + touch + "\n",
        "[Desktop Entry]\nType=Application\nExec=/nonexistent/mirvane-tool\n",
        "[Desktop Entry]\nType=Application\nPath=/nonexistent/dir\nExec=" + touch + "\n",
        "[Desktop Entry]\nType=Application\nExec=\n",
    };
    const QString entry = dir.filePath(QStringLiteral("broken.desktop"));
    for (const QByteArray& file : entries) {
        ASSERT_TRUE(writeFile(entry, file));
        EXPECT_FALSE(QtShell().open(entry, QString(), QString())) << file.toStdString();
    }
    // Gives a process that was started by mistake time to touch the marker before the final check.
    QTest::qWait(200);
    EXPECT_FALSE(QFileInfo::exists(marker));
}

// A stand-in terminal on PATH records what it was asked to run.
TEST(DesktopEntryLaunch, TerminalEntryRunsInsideTheTerminal)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("terminal.marker"));
    const QString terminal = dir.filePath(QStringLiteral("bin/x-terminal-emulator"));
    ASSERT_TRUE(writeFile(terminal, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + marker.toUtf8() + ".tmp\"\n"
                                    "mv \"" + marker.toUtf8() + ".tmp\" \"" + marker.toUtf8() + "\"\n"));
    ASSERT_TRUE(QFile::setPermissions(terminal, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString entry = dir.filePath(QStringLiteral("top.desktop"));
    ASSERT_TRUE(writeFile(entry, "[Desktop Entry]\nType=Application\nTerminal=true\nExec=top -d \"1 2\" %F\n"));

    const QByteArray oldPath = qgetenv("PATH");
    // PATH is changed only around open and restored right after, so the terminal is looked up
    // during the open call itself.
    qputenv("PATH", QFileInfo(terminal).absolutePath().toUtf8() + ':' + oldPath);
    const bool started = QtShell().open(entry, QStringLiteral("-n 3"), QString());
    qputenv("PATH", oldPath);
    ASSERT_TRUE(started);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, 10000));
    // Expected: "-e", then the split Exec with %F dropped and "1 2" kept as one word, then the
    // argument string "-n 3" split into two words.
    EXPECT_EQ(readFile(marker), QByteArray("-e\ntop\n-d\n1 2\n-n\n3\n"));
}

TEST(DesktopEntryLaunch, LinkEntryOpensItsUrl)
{
    QTemporaryDir dir;
    // Registered for the test scheme, it records each URL that is opened instead of passing it to
    // another program.
    UrlCatcher catcher(QStringLiteral("mirvanetest"));
    const QString entry = dir.filePath(QStringLiteral("site.desktop"));
    ASSERT_TRUE(writeFile(entry, "[Desktop Entry]\nType=Link\nName=Site\nURL=mirvanetest://hote/page?q=1\n"));
    const bool opened = QtShell().open(entry, QString(), QString());
    EXPECT_TRUE(opened);
    // Exactly one URL must be caught, and it must be the entry's URL unchanged.
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.first(), QUrl(QStringLiteral("mirvanetest://hote/page?q=1")));
}

// An absolute Icon path to a picture gives that picture, checked by the red centre pixel. A
// missing picture still gives a non-null icon.
TEST(DesktopEntryIcon, EntryIconFromAPictureOrTheTheme)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("pastille.png"));
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(QColor(200, 10, 20));
    ASSERT_TRUE(image.save(png));
    const QString entry = dir.filePath(QStringLiteral("appli.desktop"));
    ASSERT_TRUE(writeFile(entry, "[Desktop Entry]\nType=Application\nExec=true\nIcon=" + png.toUtf8() + "\n"));
    const QIcon picture = QtShell().fileIcon(entry);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixmap(32, 32).toImage().pixelColor(16, 16), QColor(200, 10, 20));

    ASSERT_TRUE(writeFile(entry, "[Desktop Entry]\nType=Application\nExec=true\nIcon=/nonexistent/icone.png\n"));
    EXPECT_FALSE(QtShell().fileIcon(entry).isNull()) << "falls back to the file's own icon";

    // The themed half needs the icon theme folder; without it the test is skipped once the picture
    // checks have passed.
    if (!QFileInfo(QStringLiteral("/usr/share/icons/Adwaita")).isDir())
        GTEST_SKIP() << "no Adwaita icon theme";
    setUpIconTheme();
    // The theme name works with or without ".png", and both resolve to the themed icon named
    // "user-home".
    for (const char* name : {"user-home", "user-home.png"}) {
        ASSERT_TRUE(writeFile(entry, "[Desktop Entry]\nType=Application\nExec=true\nIcon=" + QByteArray(name) + "\n"));
        const QIcon themed = QtShell().fileIcon(entry);
        EXPECT_FALSE(themed.isNull()) << name;
        EXPECT_EQ(themed.name(), QStringLiteral("user-home")) << name;
    }
}

