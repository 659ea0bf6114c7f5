/*
 * Tests TbspRunAppBtn, a button that starts a file through a shell object. FakeShell records
 * started processes, icon requests and the process ids to treat as running, so each test reads
 * back what the button asked of it. ButtonTest builds one button on the fake and writes a small
 * script into a temporary folder as its file. The tests cover how ExecuteFile depends on
 * ExecuteBeforeOnClick, the order of launch and OnClick, the working folder, reuse of a running
 * program, trimming of the file name, and how the glyph is fetched, sized and shared.
 */
#include "components/bspAppExecBtn.h"
#include "platform/desktop/shell.h"
#include "platform/fakes/fake_shell.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "test_util.h"

namespace {

struct ButtonTest : ::testing::Test {
    FakeShell shell;
    // Declared after shell, so the shell already exists when the button is built with it.
    TbspRunAppBtn button{nullptr, shell};
    QTemporaryDir dir;
    QString file() const { return dir.filePath(u"prog"_qs); }
    // Written in SetUp so every test has a real file to launch and take an icon from.
    void SetUp() override { writeFile(file(), "#!/bin/sh\n"); }
};

} // namespace

TEST_F(ButtonTest, LaunchSettingsAreCoupled)
{
    // Before any set-up, the button starts its file before firing OnClick.
    EXPECT_TRUE(button.ExecuteBeforeOnClick());
    EXPECT_TRUE(button.ExecuteFile());

    button.SetExecuteFile(false);
    EXPECT_TRUE(button.ExecuteFile()) << "kept on while ExecuteBeforeOnClick is on";

    // ExecuteFile can be cleared only once ExecuteBeforeOnClick is off; turning that back on
    // forces ExecuteFile on again.
    button.SetExecuteBeforeOnClick(false);
    button.SetExecuteFile(false);
    EXPECT_FALSE(button.ExecuteFile());

    button.SetExecuteBeforeOnClick(true);
    EXPECT_TRUE(button.ExecuteFile());
}

TEST_F(ButtonTest, ClickOrderFollowsTheLaunchSettings)
{
    QStringList order;
    // OnClick records how many starts the shell had seen at that moment, which shows whether the
    // launch came before the handler.
    button.OnClick = [&](TbspRunAppBtn*) { order << u"click"_qs << QString::number(shell.started.size()); };
    button.SetFileName(file());

    struct Case {
        bool before, execute;
        QStringList expected; // "click", then how many starts had happened then
        std::size_t starts;
    } cases[] = {
        {true, true, {u"click"_qs, u"1"_qs}, 1},
        {false, true, {u"click"_qs, u"0"_qs}, 1},
        {false, false, {u"click"_qs, u"0"_qs}, 0},
    };
    // First case: the launch comes before OnClick (1 seen). Second: it comes after (0 seen, 1 in
    // the end). Third: no launch at all.
    for (const Case& c : cases) {
        shell.started.clear();
        order.clear();
        button.SetExecuteBeforeOnClick(c.before);
        button.SetExecuteFile(c.execute);
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(order, c.expected);
        EXPECT_EQ(shell.started.size(), c.starts);
    }
}

TEST_F(ButtonTest, OwnLaunchStartsInTheFilesFolderWithItsCommandLine)
{
    button.SetFileName(file());
    button.FileParams = u"-v fichier"_qs;
    button.Click();
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].file, file());
    EXPECT_EQ(shell.started[0].params, u"-v fichier"_qs);
    // The working folder is the file's folder with a trailing slash, and the button keeps it.
    EXPECT_EQ(shell.started[0].directory, dir.path() + u'/');
    EXPECT_EQ(button.WorkingDirectory, dir.path() + u'/') << "kept for later launches";
}

TEST_F(ButtonTest, RunOnceBringsBackARunningProgramOnly)
{
    button.SetFileName(file());
    button.SetRunOnce(true);
    button.Click();
    ASSERT_TRUE(button.AppProcess());
    // Listing the pid as running makes the next click bring the program back instead of starting
    // it; clearing the list makes it start anew.
    shell.runningPids << *button.AppProcess();
    button.Click();
    EXPECT_EQ(shell.started.size(), 1u) << "running: brought back, not started again";

    shell.runningPids.clear();
    button.Click();
    EXPECT_EQ(shell.started.size(), 2u) << "its window closed: started again";
}

TEST_F(ButtonTest, FileNameIsTrimmedAndAChangeForgetsTheStartedProgram)
{
    // Blanks around the name are dropped; any other difference in the name, even a leading blank,
    // drops AppProcess.
    button.SetFileName(u" \t"_qs + file() + u"\n "_qs);
    EXPECT_EQ(button.FileName(), file());
    button.Click();
    ASSERT_TRUE(button.AppProcess());

    button.SetFileName(file());
    EXPECT_TRUE(button.AppProcess()) << "the same name keeps it";
    button.SetFileName(u" "_qs + file());
    EXPECT_FALSE(button.AppProcess()) << "a leading blank counts as a change";
}

TEST_F(ButtonTest, GlyphIsTheFileIconAtTheChosenSize)
{
    button.SetUseFileIcon(true);
    button.SetFileName(file());
    // The small icon is 16 pixels; with small icons off it is 33.
    EXPECT_EQ(button.Glyph().size(), QSize(16, 16));
    button.SetUseSmallIcon(false);
    EXPECT_EQ(button.Glyph().size(), QSize(33, 33));

    // Folders and missing files leave the glyph as it was.
    button.SetFileName(dir.path());
    EXPECT_EQ(button.Glyph().size(), QSize(33, 33));
    TbspRunAppBtn other(nullptr, shell);
    other.SetUseFileIcon(true);
    other.SetFileName(dir.path());
    EXPECT_TRUE(other.Glyph().isNull());
}

TEST_F(ButtonTest, FileIconIsLookedUpWhenFirstShown)
{
    // A board starts without looking up the icons of buttons it does not show.
    button.resize(38, 38);
    button.SetUseFileIcon(true);
    button.SetFileName(file());
    EXPECT_TRUE(shell.iconRequests.empty());
    // grab() paints the button, which is when the icon is first requested; a second paint makes no
    // new request.
    const QImage face = button.grab().toImage();
    EXPECT_EQ(shell.iconRequests, QStringList{file()});
    EXPECT_EQ(face.pixelColor(19, 19), QColor(Qt::red)) << "the fake shell's icon is drawn";
    button.grab();
    EXPECT_EQ(button.Glyph().size(), QSize(16, 16));
    EXPECT_EQ(shell.iconRequests.size(), 1u) << "looked up once";

    // A change to a folder before the look-up keeps the file's icon, as a
    // change after it does.
    TbspRunAppBtn other(nullptr, shell);
    other.SetUseFileIcon(true);
    other.SetFileName(file());
    // Switching to a folder before the icon is fetched still leaves the file's icon, and the last
    // request names the file.
    other.SetFileName(dir.path());
    EXPECT_EQ(other.Glyph().size(), QSize(16, 16));
    EXPECT_EQ(shell.iconRequests.back(), file());
}

TEST_F(ButtonTest, ButtonsOnOneIconShareOneGlyph)
{
    QPixmap square(40, 40);
    square.fill(Qt::blue);
    const QIcon icon(square);
    TbspRunAppBtn other(nullptr, shell);
    button.DrawIconGlyph(icon, 33);
    other.DrawIconGlyph(icon, 33);
    // Two buttons drawing one icon at one size get pixmaps with the same cacheKey; another size or
    // icon gives a separate pixmap and leaves the shared one as it was.
    EXPECT_EQ(other.Glyph().cacheKey(), button.Glyph().cacheKey());
    EXPECT_EQ(other.Glyph().toImage().pixelColor(16, 16), QColor(Qt::blue));

    other.DrawIconGlyph(icon, 16);
    EXPECT_EQ(other.Glyph().size(), QSize(16, 16)) << "each size has its own glyph";
    QPixmap red(40, 40);
    red.fill(Qt::red);
    other.DrawIconGlyph(QIcon(red), 33);
    EXPECT_EQ(other.Glyph().toImage().pixelColor(16, 16), QColor(Qt::red));
    EXPECT_EQ(button.Glyph().toImage().pixelColor(16, 16), QColor(Qt::blue)) << "the shared glyph is untouched";
}

TEST_F(ButtonTest, GlyphStandsOnTheButtonFace)
{
    button.resize(38, 38);
    button.SetTransparent(false);
    button.SetUseFileIcon(true);
    button.SetUseSmallIcon(false);
    button.SetFileName(file());
    const QImage image = button.grab().toImage();
    // The fake icon is a red square; around it the face colour shows.
    EXPECT_EQ(image.pixelColor(19, 19), QColor(Qt::red));
    // Pixel (19, 1) lies above the 33-pixel icon centred in 38, so it shows the button colour
    // because transparency is off.
    EXPECT_EQ(image.pixelColor(19, 1), button.palette().color(QPalette::Button));
}

TEST_F(ButtonTest, MouseEventsReachTheEventProperties)
{
    QStringList seen;
    button.resize(38, 38);
    button.OnMouseDown = [&](TbspRunAppBtn*, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
        seen << u"down %1 %2,%3"_qs.arg(int(b)).arg(x).arg(y);
    };
    button.OnMouseUp = [&](TbspRunAppBtn*, Qt::MouseButton b, Qt::KeyboardModifiers, int, int) {
        seen << u"up %1"_qs.arg(int(b));
    };
    button.OnClick = [&](TbspRunAppBtn*) { seen << u"click"_qs; };
    // Both launch settings are off so the clicks only raise events and start nothing.
    button.SetExecuteBeforeOnClick(false);
    button.SetExecuteFile(false);

    // Button values 1 and 2 are Qt::LeftButton and Qt::RightButton; the right click gets down and
    // up but no click, and a release at x=50 falls outside the 38-wide button.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 6));
    QTest::mouseClick(&button, Qt::RightButton, {}, QPoint(5, 6));
    // Released outside: no click.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 6));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(50, 6));
    EXPECT_EQ(seen, (QStringList{u"down 1 5,6"_qs, u"up 1"_qs, u"click"_qs, u"down 2 5,6"_qs, u"up 2"_qs,
                                 u"down 1 5,6"_qs, u"up 1"_qs}));
}
