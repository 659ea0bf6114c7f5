/*
 * Tests the tray icon, its menu and the main window's options. Stubs stand in for the tray, the
 * global key, the screen, dialogs and the shell: they record settings, messages, colour dialogs
 * and opened files, and they simulate clicks and key presses. Each test starts the form through
 * the fixture, sometimes from ini text, and inspects actions and widgets directly. Several tests
 * call PopupMenu1Popup themselves, because that step refreshes the menu's captions and enabled
 * states.
 */
#include "form_fixture.h"
#include "platform/kit/custom_colors.h"

#include "dialogs/about.h"
#include "tools/lens.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <functional>

namespace {

// Flattens a menu into "-" for separators and a trailing " >" for items that open a submenu, so a
// whole layout compares in one assertion.
QStringList captions(const QMenu* menu)
{
    QStringList result;
    for (const QAction* a : menu->actions())
        result << (a->isSeparator() ? u"-"_qs : a->menu() ? a->text() + u" >"_qs : a->text());
    return result;
}

} // namespace

TEST_F(FormTest, TrayIconAndMenuAsDesigned)
{
    TForm1& f = start();
    EXPECT_EQ(tray.hint(), u"Mirvane"_qs);
    EXPECT_TRUE(tray.iconVisible());
    EXPECT_TRUE(tray.leftPopup());
    EXPECT_TRUE(tray.minimizeToTray());
    EXPECT_EQ(tray.popupMenu(), f.PopupMenu1);
    EXPECT_FALSE(tray.icon().isNull());

    EXPECT_EQ(captions(f.PopupMenu1),
              (QStringList{u"Cacher Mirvane"_qs, u"-"_qs, u"Capture d'écran"_qs, u"Presse-papier"_qs, u"-"_qs,
                           u"Loupe"_qs, u"-"_qs, u"Options >"_qs, u"Configuration"_qs, u"A propos..."_qs, u"Aide"_qs,
                           u"-"_qs, u"Quitter"_qs}));
    EXPECT_EQ(captions(f.Setup1), (QStringList{u"Cacher après lancement"_qs, u"-"_qs, u"Couleur du fond"_qs,
                                               u"Couleur par défaut"_qs}));
    EXPECT_EQ(f.PopupMenu1->defaultAction(), f.ShowHide1);
    EXPECT_EQ(f.InstantScreenShot1->statusTip(), u"Activer la capture d'écran"_qs);
    EXPECT_EQ(f.Clipboard1->statusTip(), u"Contenu du presse papier"_qs);
    EXPECT_EQ(f.Loupe1->statusTip(), u"Activer la loupe"_qs);
    EXPECT_EQ(f.Configuration1->statusTip(), u"Enregistrer la configuration"_qs);
    EXPECT_EQ(f.About1->statusTip(), u"A propos de Mirvane"_qs);
    EXPECT_EQ(f.Help1->statusTip(), u"Afficher l'aide"_qs);
}

TEST_F(FormTest, MenuOpeningFollowsTheWindowAndTheClipboard)
{
    TForm1& f = start();
    f.show();
    QGuiApplication::clipboard()->setText(u"du texte"_qs);
    // Opening refreshes the menu: with the window shown, ShowHide1 offers to hide it, and
    // Clipboard1 stays disabled while the clipboard holds only text.
    f.PopupMenu1Popup();
    EXPECT_EQ(f.ShowHide1->text(), u"Cacher Mirvane"_qs);
    EXPECT_FALSE(f.Clipboard1->isEnabled());

    f.ShowHide1->trigger();
    EXPECT_FALSE(f.isVisible());
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    // Once hidden, the caption offers to show the window, and an image on the clipboard enables
    // Clipboard1.
    f.PopupMenu1Popup();
    EXPECT_EQ(f.ShowHide1->text(), u"Mirvane"_qs);
    EXPECT_TRUE(f.Clipboard1->isEnabled());

    // A double click shows a hidden window, and never hides a visible one.
    tray.doubleClick();
    EXPECT_TRUE(f.isVisible());
    // The menu is refreshed while the window is visible, yet the double click after it leaves the
    // window shown.
    f.PopupMenu1Popup();
    tray.doubleClick();
    EXPECT_TRUE(f.isVisible());
    QGuiApplication::clipboard()->clear();
}

// The menu was last opened while the window was visible; a double click (a
// left press waits, so no menu opens) brings the window back after every way
// of hiding it.
TEST_F(FormTest, DoubleClickShowsTheWindowHiddenAnyWay)
{
    // Each entry hides the window one way; minimizing waits up to two seconds because visibility
    // may change only after the state request is handled.
    const std::vector<std::pair<const char*, std::function<void(TForm1&)>>> ways = {
        {"close box", [](TForm1& f) { f.close(); }},
        {"minimize", [](TForm1& f) {
             f.setWindowState(Qt::WindowMinimized);
             (void)QTest::qWaitFor([&] { return !f.isVisible(); }, 2000);
         }},
        {"Cacher Mirvane", [](TForm1& f) { f.ShowHide1->trigger(); }},
        {"launch", [](TForm1& f) { f.execf(ButtonSlots[1]); }},
    };
    const QString a = makeFile(u"a"_qs);
    // hide=1 makes a launch hide the window, which gives the fourth way; b#1 names a real file so
    // the launch goes through.
    TForm1& f = start("[app]\nhide=1\n[boutons]\nb#1=" + a.toUtf8() + "\nnb=1\n");
    for (const auto& [name, hide] : ways) {
        f.ShowFromTray();
        ASSERT_TRUE(f.isVisible()) << name;
        f.PopupMenu1Popup();
        hide(f);
        ASSERT_FALSE(f.isVisible()) << name;
        // A left press just before the double click stands for its first click; the window must
        // come back with the caption set to show it.
        tray.press(Qt::LeftButton);
        tray.doubleClick();
        EXPECT_TRUE(f.isVisible()) << name;
        EXPECT_EQ(f.ShowHide1->text(), u"Mirvane"_qs) << name;
    }
}

TEST_F(FormTest, HotKeyShowsTheWindow)
{
    TForm1& f = start();
    // One key is registered under the name Hotkey1, and the form keeps the atom that the stub
    // hands back.
    EXPECT_EQ(hotKey.atoms, QStringList{u"Hotkey1"_qs});
    EXPECT_EQ(f.HotkeyAtom, hotKey.atom);
    ASSERT_EQ(hotKey.registered, std::vector<quint32>{hotKey.atom});

    f.HideToTray();
    // A press under another atom is ignored; the form's own atom shows the window, and a second
    // press while shown leaves it shown rather than hiding it.
    hotKey.press(hotKey.atom + 1);
    EXPECT_FALSE(f.isVisible());
    hotKey.press(hotKey.atom);
    EXPECT_TRUE(f.isVisible());
    hotKey.press(hotKey.atom);
    EXPECT_TRUE(f.isVisible());

    form.reset();
    EXPECT_TRUE(hotKey.registered.empty()) << "released at the end";
}

// No global keys on the desktop at all, or a desktop that left Ctrl+F5
// unbound: the status bar says so, its tooltip says what to do instead.
TEST_F(FormTest, WhereCtrlF5IsNotBoundTheStatusBarSaysWhy)
{
    struct Row {
        const char* why;
        void (FakeHotKey::*say)();
        QString message;
        QString inTooltip;
    };
    // Each row pairs a stub method that announces the portal's answer with the expected status
    // text and a fragment of the tooltip; the member pointer lets one loop call each.
    const std::vector<Row> rows = {
        {"no global shortcuts", &FakeHotKey::sayUnavailable, u"Pas de Ctrl+F5 ici : voir l'aide"_qs,
         u"« mirvane --toggle »"_qs},
        {"left unbound", &FakeHotKey::sayRefused, u"Ctrl+F5 non attribué : voir l'aide"_qs,
         u"« Afficher la fenêtre de Mirvane »"_qs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        TForm1& f = start();
        (hotKey.*row.say)();
        EXPECT_EQ(f.hotKeyNote->text(), row.message);
        EXPECT_TRUE(f.hotKeyNote->isVisibleTo(&f));
        EXPECT_TRUE(f.hotKeyNote->toolTip().contains(row.inTooltip)) << f.hotKeyNote->toolTip().toStdString();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << "not in a box";
        form.reset();
    }
}

TEST_F(FormTest, WithoutALiveScreenTheLoupeIsDisabledWithItsReason)
{
    // The screen stub's reason becomes the loupe's status tip and, when the loupe is asked for
    // directly, the error text.
    screen.unavailable = u"La loupe n'est pas disponible : le bureau partage l'écran sans la position du pointeur"_qs;
    TForm1& f = start();
    f.PopupMenu1Popup();
    EXPECT_FALSE(f.Loupe1->isEnabled());
    EXPECT_EQ(f.Loupe1->statusTip(), screen.unavailable);
    EXPECT_TRUE(f.InstantScreenShot1->isEnabled()) << "one picture at a time is still possible";
    // Asked for from the command line, it says why and opens nothing.
    f.Loupe1Click();
    EXPECT_EQ(dialogs.errors, QStringList{screen.unavailable});
    EXPECT_EQ(LoupeInstance, nullptr);
}

TEST_F(FormTest, TakenHotKeyIsSilent)
{
    // A key already taken by something else produces neither an error nor a message.
    hotKey.taken = true;
    start();
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(FormTest, CloseHidesToTrayUnlessTheSessionEnds)
{
    const QString a = makeFile(u"a"_qs);
    // b#1 names a missing file and b#2 a real one; move mode is switched on first so the test can
    // see that hiding leaves it.
    TForm1& f = start("[boutons]\nb#1=/absent\nb#2=" + a.toUtf8() + "\nnb=2\n");
    f.show();
    f.move->trigger();
    EXPECT_TRUE(ButtonSlots[1]->isEnabled());
    bool ended = false;
    QObject::connect(&f, &TForm1::terminating, [&] { ended = true; });

    // close() returns false because closing becomes hiding to the tray: terminating is not emitted
    // and nothing is saved.
    EXPECT_FALSE(f.close());
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(ended);
    EXPECT_FALSE(f.move->isChecked());
    EXPECT_FALSE(ButtonSlots[1]->isEnabled()) << "back in normal mode";
    EXPECT_FALSE(saved().hasSection(u"app"_qs)) << "hiding saves nothing";

    qputenv("XDG_CONFIG_HOME", path(u"config"_qs).toUtf8());
    // After the session ends, close really closes, emits terminating and writes the settings
    // again.
    f.WMEndSession(true);
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(ended);
    EXPECT_TRUE(saved().hasSection(u"app"_qs)) << "saved once more";
    qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(FormTest, BackgroundColourHandlers)
{
    TForm1& f = start();
    const QColor face = f.ToolBar1->palette().color(QPalette::Window);

    // No colour answer is queued, so the dialog counts as cancelled and the colour stays
    // clBtnFace.
    f.Couleurdufond1->trigger(); // cancelled
    ASSERT_EQ(dialogs.colorDialogs.size(), 1u);
    EXPECT_EQ(dialogs.colorDialogs[0].customColors, QStringList{u"ColorA=8000000F"_qs});
    EXPECT_EQ(dialogs.colorDialogs[0].color, clBtnFace);
    EXPECT_EQ(f.Color(), clBtnFace);

    dialogs.colorAnswers.push_back(ColorChoice{tcolorFromRgb(255, 0, 0), {}});
    f.Couleurdufond1->trigger();
    // tcolorFromRgb(255, 0, 0) gives 0x0000FF, with red in the low byte; likewise
    // customColorEntry(0, 0x12, 0x34, 0x56) prints 563412, blue first and red last.
    EXPECT_EQ(f.Color(), 0x0000FF);
    EXPECT_EQ(f.ScrollBox1->palette().color(QPalette::Window), QColor(255, 0, 0));
    // Only the scroll box takes the new colour; the tool bar keeps its own face colour.
    EXPECT_EQ(f.ToolBar1->palette().color(QPalette::Window), face);
    f.Couleurdufond1->trigger();
    EXPECT_EQ(dialogs.colorDialogs[2].customColors, QStringList{u"ColorA=0000FF"_qs});

    f.Couleurpardfaut1->trigger();
    EXPECT_EQ(f.Color(), clBtnFace);
    EXPECT_EQ(f.ToolBar1->palette().color(QPalette::Window), face);
    EXPECT_EQ(customColorEntry(0, tcolorFromRgb(0x12, 0x34, 0x56)), u"ColorA=563412"_qs);
}

TEST_F(FormTest, OptionsConfigurationAndHelp)
{
    TForm1& f = start("[app]\nhide=0\n");
    f.Hideafterlaunch1->trigger();
    EXPECT_TRUE(f.Hideafterlaunch1->isChecked());
    f.Hideafterlaunch1->trigger();
    EXPECT_FALSE(f.Hideafterlaunch1->isChecked());

    f.Configuration1->trigger();
    // hide was toggled twice, so the save writes 0, and the message gives the ini's path.
    EXPECT_EQ(dialogs.messages, QStringList{u"Configuration enregistrée\n"_qs + iniPath()});
    EXPECT_EQ(saved().readString(u"app"_qs, u"hide"_qs), u"0"_qs);

    f.Help1->trigger();
    // With no help file beside the program, nothing opens and a message names the missing path;
    // once the file exists, the shell opens it.
    EXPECT_TRUE(shell.opened.empty());
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1], u"Le fichier d'aide %1 est introuvable."_qs.arg(path(u"mirvane.html"_qs)));
    makeFile(u"mirvane.html"_qs);
    f.Help1->trigger();
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].file, path(u"mirvane.html"_qs));
}

// An installed copy (<prefix>/bin beside <prefix>/share/mirvane) reads and
// writes its settings in the user's configuration folder, says where on
// "Configuration" and in the about box, and opens the installed help.
TEST_F(FormTest, InstalledCopyKeepsItsSettingsInTheUserFolder)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"bin"_qs));
    makeFile(u"share/mirvane/mirvane.html"_qs);
    // Pointing the executable folder at bin, with a share folder beside it, gives the installed
    // layout.
    setExecutableDir(path(u"bin"_qs));
    const QString userIni = path(u"conf/mirvane/mirvane.ini"_qs);
    qputenv("XDG_CONFIG_HOME", path(u"conf"_qs).toUtf8());

    TForm1& f = start();
    f.Configuration1->trigger();
    EXPECT_EQ(dialogs.messages, QStringList{u"Configuration enregistrée\n"_qs + userIni});
    EXPECT_TRUE(QFileInfo::exists(userIni));
    EXPECT_FALSE(QFileInfo::exists(path(u"bin/mirvane.ini"_qs)));

    QString shown;
    dialogs.onModal = [&](QDialog& box) {
        shown = static_cast<TAboutBox&>(box).SettingsPath->text();
        return 0;
    };
    f.About1->trigger();
    EXPECT_EQ(shown, userIni);

    f.Help1->trigger();
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_TRUE(shell.opened[0].file.endsWith(u"/share/mirvane/mirvane.html"_qs)) << shell.opened[0].file.toStdString();

    // A colour written by hand into the user ini comes back in a fresh start, so reads use the
    // same path as writes.
    ASSERT_TRUE(writeFile(userIni, "[app]\ncolor=255\n"));
    EXPECT_EQ(start().Color(), 255) << "read from the same place";
    qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(FormTest, AboutBoxCountsTheFilledSlots)
{
    const QString a = makeFile(u"a"_qs);
    // Slots 1, 2 and 5 are filled out of nb=5, so the count is 3; a later start with nb=0 shows 0.
    TForm1& f = start("[boutons]\nb#1=" + a.toUtf8() + "\nb#2=" + a.toUtf8() + "\nb#5=" + a.toUtf8() + "\nnb=5\n");
    QString count;
    dialogs.onModal = [&](QDialog& box) {
        count = static_cast<TAboutBox&>(box).Edit1->text();
        return 0;
    };
    f.About1->trigger();
    EXPECT_EQ(dialogs.modalTitles, QStringList{u"Infos"_qs});
    EXPECT_EQ(count, u"Boutons utilisés : 3"_qs);

    form.reset();
    start("[boutons]\nnb=0\n");
    form->About1->trigger();
    EXPECT_EQ(count, u"Boutons utilisés : 0"_qs);
}
