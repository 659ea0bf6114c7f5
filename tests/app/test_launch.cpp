/*
 * Checks how execf hands a button's file to the shell. Most tests use the fixture's recording
 * shell and check the file, parameters and directory it receives. They also cover clicks that hide
 * the form according to Hideafterlaunch1, folders, and the title shown as tooltip and status text.
 * Two tests use QtShell: with UrlCatcher handlers for given schemes, they check that a file name
 * containing a colon is opened as a path, and which stored entries open as URLs.
 */
#include "form_fixture.h"

#include "platform/desktop/qt_shell.h"
#include "url_catcher.h"

#include <QAction>
#include <QStatusBar>
#include <QTest>

TEST_F(FormTest, ExecfSplitsTheFileOnlyWhenThereIsACommandLine)
{
    const QString app = makeFile(u"app"_qs);
    // Entry 1 has parameters and entry 2 has none; hide=0 keeps the form shown between the two
    // calls.
    TForm1& f = start("[app]\nhide=0\n[boutons]\nb#1=" + app.toUtf8() + "\npar#1=-x\nb#2=" + app.toUtf8() + "\nnb=2\n");
    f.execf(ButtonSlots[1]);
    f.execf(ButtonSlots[2]);
    ASSERT_EQ(shell.opened.size(), 2u);
    // With parameters, the shell gets the bare name "app" and the folder with a trailing slash as
    // its directory. Without parameters it gets the full path and an empty directory.
    EXPECT_EQ(shell.opened[0].file, u"app"_qs);
    EXPECT_EQ(shell.opened[0].params, u"-x"_qs);
    EXPECT_EQ(shell.opened[0].directory, dir.path() + u'/');
    EXPECT_EQ(shell.opened[1].file, app);
    EXPECT_EQ(shell.opened[1].params, QString());
    EXPECT_EQ(shell.opened[1].directory, QString());
}

TEST_F(FormTest, AClickLaunchesThroughExecfAndHidesEvenWhenTheOpenFails)
{
    const QString app = makeFile(u"app"_qs);
    TForm1& f = start("[boutons]\nb#1=" + app.toUtf8() + "\nnb=1\n");
    f.show();
    // Makes the recorded open report failure; the form must hide all the same.
    shell.openResult = false;
    QTest::mouseClick(ButtonSlots[1], Qt::LeftButton);
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_TRUE(shell.started.empty()) << "a board button never starts its file itself";
    EXPECT_FALSE(f.isVisible());

    // With the hide option unchecked, a click leaves the form visible.
    f.Hideafterlaunch1->setChecked(false);
    f.show();
    QTest::mouseClick(ButtonSlots[1], Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
}

TEST_F(FormTest, AFolderGetsNoIconButStillOpens)
{
    TForm1& f = start("[boutons]\nb#1=" + dir.path().toUtf8() + "\nnb=1\n");
    // A folder entry loads disabled, so it is enabled here; execf still opens the folder path.
    ButtonSlots[1]->setEnabled(true);
    f.execf(ButtonSlots[1]);
    EXPECT_TRUE(ButtonSlots[1]->Glyph().isNull());
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].file, dir.path());
}

TEST_F(FormTest, ButtonTitleIsTheTooltipAndTheStatusBarHint)
{
    const QString app = makeFile(u"app"_qs);
    TForm1& f = start("[boutons]\nb#1=" + app.toUtf8() + "\nh#1=Mon éditeur\nnb=1\n");
    f.show();
    TbspRunAppBtn* button = ButtonSlots[1];
    EXPECT_EQ(button->toolTip(), u"Mon éditeur"_qs);
    // The Enter event is sent directly, so the status bar shows the title without a real mouse.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_EQ(f.StatusBar1->currentMessage(), u"Mon éditeur"_qs);
}

// Through the real shell: a script named "run:me.sh" with a command line is
// started with its arguments, never taken for a URL of scheme "run".
TEST_F(FormTest, AFileWhoseNameHoldsAColonStartsAsAPath)
{
    QtShell realShell;
    // Each catcher records the URLs handed to its scheme: "run" and "https" must get none, while
    // the page opens as a file URL.
    UrlCatcher run(u"run"_qs);
    UrlCatcher https(u"https"_qs);
    UrlCatcher files(u"file"_qs);
    const QString marker = path(u"arguments"_qs);
    const QString script = path(u"run:me.sh"_qs);
    // The script writes each argument on its own line, so "-a \"b c\"" must arrive as two
    // arguments, "-a" and "b c".
    ASSERT_TRUE(writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + marker.toUtf8() + "'\n"));
    // The script needs an execute bit to start as a program.
    QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner | QFile::ExeUser);
    const QString page = makeFile(u"https:hote"_qs);

    form = std::make_unique<TForm1>(Services{&realShell, &dialogs, &screen, &tray, &hotKey});
    form->Hideafterlaunch1->setChecked(false);
    form->AddButtonForFile(script);
    form->AddButtonForFile(page);
    ButtonSlots[1]->FileParams = u"-a \"b c\""_qs;
    ButtonSlots[2]->FileParams = u"-x"_qs;
    form->execf(ButtonSlots[1]);
    EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(marker) == "-a\nb c\n"; }, 10000)) << readFile(marker).constData();
    form->execf(ButtonSlots[2]);
    EXPECT_TRUE(run.urls.isEmpty());
    EXPECT_TRUE(https.urls.isEmpty());
    EXPECT_EQ(files.urls, QList<QUrl>{QUrl::fromLocalFile(page)});
    // The form holds a pointer to the local realShell, so it is destroyed before that shell is.
    form.reset();
}

TEST_F(FormTest, OnlyAFileStoredAsAnAbsoluteUrlOpensAsOne)
{
    // The https entry, even with par#1, reaches openedUrls, while mailto:moi goes through opened
    // as a file.
    TForm1& f = start("[app]\nhide=0\n[boutons]\nb#1=https://mirvane.example/aide\npar#1=-x\nb#2=mailto:moi\nnb=2\n");
    f.execf(ButtonSlots[1]);
    f.execf(ButtonSlots[2]);
    EXPECT_EQ(shell.openedUrls, QStringList{u"https://mirvane.example/aide"_qs});
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].file, u"mailto:moi"_qs);
}
