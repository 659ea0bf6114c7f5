/*
 * Checks that a shortcut written by CreateShellLink reads back through ReadShellLink field for
 * field, for every case from linkCases(), and pins the limits around that round trip. Each
 * parameter case writes into a fresh QTemporaryDir and compares every field it reads back. An
 * empty ID list should come back as the one idListFromPath derives from the target, and an empty
 * icon path as the expected target path. Other tests check that values which would not survive
 * storage make creation fail without leaving a file, that a very deep link path works, and how
 * window states map to show commands.
 */
#include "link_cases.h"

#include "platform/formats/le_bytes.h"
#include "support/test_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Empty fixture whose only job is to bind LinkCase as the parameter type of the TEST_P below.
class ShellLinkRoundTrip : public testing::TestWithParam<LinkCase>
{
};

TEST_P(ShellLinkRoundTrip, EveryFieldReadsBack)
{
    const LinkCase& c = GetParam();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("case.lnk"));
    ASSERT_TRUE(CreateShellLink(file, c.target, c.description, c.workDir, c.arguments, c.iconPath,
                                c.iconIndex, c.hotKey, c.state, c.idList));

    TLinkInfo info;
    ASSERT_TRUE(ReadShellLink(file, info));
    EXPECT_EQ(info.PathName, expectedPath(c));
    // A case without its own ID list expects the one derived from its target, so idListFromPath
    // must succeed for every such target or the dereference fails.
    EXPECT_EQ(info.IDList, c.idList.isEmpty() ? *idListFromPath(c.target) : c.idList);
    EXPECT_EQ(info.WorkDir, c.workDir);
    EXPECT_EQ(info.Arguments, c.arguments);
    EXPECT_EQ(info.Description, c.description);
    EXPECT_EQ(info.IconLocation, c.iconPath.isEmpty() ? expectedPath(c) : c.iconPath);
    EXPECT_EQ(info.IconIndex, c.iconIndex);
    EXPECT_EQ(info.HotKey, c.hotKey);
    EXPECT_EQ(info.WindowState, c.state);

    // Minimized is stored as "minimized, not active", the value Windows honours.
    const QByteArray bytes = readFile(file);
    // This checks the stored bytes, not only what ReadShellLink maps back: the little-endian
    // 32-bit word at byte 0x3C of the file must equal WindowStateToShowCmd of the case's state.
    EXPECT_EQ(le::u32(bytes, 0x3C), quint32(WindowStateToShowCmd(c.state)));
}

// The name generator uses each case's name field as the test name, so those names must be unique
// and usable as gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, ShellLinkRoundTrip, testing::ValuesIn(linkCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShellLinkRoundTrip, ValuesThatWouldComeBackCutAreRefused)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("refused.lnk"));
    // 0x10000 characters is one more than the 0xFFFF that the end of this test shows is accepted.
    const QString tooLong(0x10000, QLatin1Char('x'));
    const QString withNul = QStringLiteral("avant") + QChar(0) + QStringLiteral("après");
    QString deepTarget;
    // Each "/dossier" adds 8 characters, so the loop stops at 70000 characters after 8750 rounds.
    while (deepTarget.size() < 70000)
        deepTarget += QStringLiteral("/dossier");
    enum Field { Target, Description, WorkDir, Arguments, Icon };
    const std::pair<Field, QString> cases[] = {
        {Description, tooLong}, {WorkDir, tooLong}, {Arguments, tooLong}, {Icon, tooLong},
        {Target, withNul},      {Description, withNul}, {WorkDir, withNul}, {Arguments, withNul},
        {Icon, withNul},        {Target, deepTarget},
        {Target, QStringLiteral("%windir%\\") + QString(260, QLatin1Char('r'))},
    };
    // Each case keeps /bin/true as the target and empty strings elsewhere, then replaces the one
    // field under test. The same file name is reused, so the exists check also proves that no
    // earlier refused case left a file behind.
    for (const auto& [field, value] : cases) {
        SCOPED_TRACE(int(field));
        QString strings[5] = {QStringLiteral("/bin/true")};
        strings[field] = value;
        EXPECT_FALSE(CreateShellLink(file, strings[Target], strings[Description], strings[WorkDir],
                                     strings[Arguments], strings[Icon], 0, 0, wsNormal));
        EXPECT_FALSE(QFile::exists(file));
    }

    // 0xFFFF characters sits right at the limit and must come back whole.
    const QString fits(0xFFFF, QLatin1Char('x'));
    ASSERT_TRUE(CreateShellLink(file, QStringLiteral("/bin/true"), fits, {}, {}, {}, 0, 0, wsNormal));
    TLinkInfo info;
    ASSERT_TRUE(ReadShellLink(file, info));
    EXPECT_EQ(info.Description, fits);
}

TEST(ShellLinkRoundTrip, LinkPathLongerThanWindowsAllowsKeepsItsName)
{
    QTemporaryDir dir;
    QString folder = dir.path();
    // Grows the folder past 400 characters, one long segment at a time, so the link's full path is
    // longer than the limit the test name refers to.
    while (folder.size() < 400)
        folder += QStringLiteral("/sous-dossier-assez-long");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/raccourci.lnk");
    ASSERT_TRUE(CreateShellLink(file, QStringLiteral("/bin/true"), {}, {}, {}, {}, 0, 0, wsNormal));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("raccourci.lnk")});
    TLinkInfo info;
    EXPECT_TRUE(ReadShellLink(file, info));
    EXPECT_EQ(info.PathName, QStringLiteral("/bin/true"));
}

TEST(ShellLinkRoundTrip, WindowStateAndShowCommandMappings)
{
    const std::pair<int, TWindowState> toState[] = {
        {0, wsNormal},           {1, wsNormal},    {2, wsMinimized}, {3, wsMaximized},
        {6, wsNormal},           {7, wsMinimized}, {8, wsNormal},    {-1, wsNormal},
    };
    for (const auto& [showCmd, state] : toState)
        EXPECT_EQ(ShowCmdToWindowState(showCmd), state) << showCmd;

    // Pairs of (TWindowState value, show command): 0, 3 and 255 all give 1, and only 1 gives 7.
    const std::pair<int, int> toShowCmd[] = {{0, 1}, {1, 7}, {2, 3}, {3, 1}, {255, 1}};
    for (const auto& [state, showCmd] : toShowCmd)
        EXPECT_EQ(WindowStateToShowCmd(static_cast<TWindowState>(state)), showCmd) << state;
}

} // namespace
