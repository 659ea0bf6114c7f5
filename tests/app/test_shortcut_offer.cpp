/*
 * Tests the offer to bind Ctrl+F5 through the desktop's shortcut settings when no portal provides
 * global shortcuts. ShortcutOfferTest switches shortcuts on and starts the form. The hotKey stub
 * then reports the portal as unavailable, and pending events are processed so the form can react
 * before the test looks. question() reaches the offer's message box, or is null when nothing is
 * asked or the box is gone. The shortcuts stub records binds, the entry's command and name, and
 * any holder of the key. It keeps these across form.reset(), so a second start sees what the first
 * one left behind.
 */
#include "app/shortcut_offer.h"
#include "form_fixture.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QTest>

// Control+F5 through the desktop's own shortcut settings, where no portal
// binds it: asked once, bound only on "Oui", found again at each start.

namespace {

class ShortcutOfferTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        withShortcuts = true;
    }
    // A start in a session whose portal has no global shortcuts.
    TForm1& startWithoutPortal(bool shown = true)
    {
        TForm1& f = start();
        if (shown)
            f.show();
        // The portal's answer comes after start(); processEvents lets the form handle it and raise
        // or skip the question.
        hotKey.sayUnavailable();
        QCoreApplication::processEvents();
        return f;
    }
    QMessageBox* question() const { return form->shortcutOffer()->question(); }
    void answer(const QString& text)
    {
        ASSERT_NE(question(), nullptr);
        // The match is on the exact text, mnemonic ampersand included, so answers are written
        // "&Oui" and "&Non"; a missing button fails the test.
        for (QAbstractButton* button : question()->buttons())
            if (button->text() == text) {
                QTest::mouseClick(button, Qt::LeftButton);
                QCoreApplication::processEvents();
                return;
            }
        FAIL() << "no button " << text.toStdString();
    }
    QString status() const { return form->hotKeyNote->text(); }
    // The command the entry is expected to hold, built from this test binary's path.
    const QStringList command = toggleCommand(QCoreApplication::applicationFilePath());
};

TEST_F(ShortcutOfferTest, OuiBindsOnceAndTheNextStartFindsTheEntry)
{
    TForm1& f = startWithoutPortal();
    ASSERT_NE(question(), nullptr);
    EXPECT_TRUE(question()->isVisible());
    EXPECT_FALSE(question()->isModal()) << "the board stays in use";
    EXPECT_EQ(question()->windowTitle(), u"Mirvane"_qs);
    EXPECT_TRUE(question()->text().contains(u"Ctrl+F5"_qs));
    EXPECT_TRUE(f.bindCtrlF5->isVisible());

    answer(u"&Oui"_qs);
    EXPECT_EQ(shortcuts.binds, 1);
    EXPECT_EQ(shortcuts.entry, command);
    EXPECT_EQ(shortcuts.entryName, u"Mirvane"_qs);
    EXPECT_EQ(status(), u"Ctrl+F5 : raccourci clavier de GNOME"_qs);
    EXPECT_TRUE(f.hotKeyNote->toolTip().contains(u"--forget-shortcut"_qs));
    EXPECT_FALSE(f.bindCtrlF5->isVisible()) << "nothing left to offer";
    EXPECT_EQ(question(), nullptr);

    // Resetting and starting again stands for a new run: the stored entry is found, so there is no
    // question and no second bind.
    form.reset();
    startWithoutPortal();
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(shortcuts.binds, 1) << "never a second entry";
    EXPECT_EQ(status(), u"Ctrl+F5 : raccourci clavier de GNOME"_qs);
}

TEST_F(ShortcutOfferTest, NonIsKeptAndTheMenuOffersItAgain)
{
    startWithoutPortal();
    answer(u"&Non"_qs);
    EXPECT_EQ(shortcuts.binds, 0);
    EXPECT_EQ(status(), u"Pas de Ctrl+F5 ici : voir l'aide"_qs);
    EXPECT_TRUE(form->hotKeyNote->toolTip().contains(u"« Associer Ctrl+F5 »"_qs)) << "and how to do it by hand";
    EXPECT_TRUE(form->hotKeyNote->toolTip().contains(u"« mirvane --toggle »"_qs));

    // The stored "Non" suppresses the question on the next run, but the menu action still allows
    // binding by hand.
    form.reset();
    TForm1& f = startWithoutPortal();
    EXPECT_EQ(question(), nullptr) << "answered once for good";
    ASSERT_TRUE(f.bindCtrlF5->isVisible());
    f.bindCtrlF5->trigger();
    EXPECT_EQ(shortcuts.binds, 1);
    EXPECT_EQ(status(), u"Ctrl+F5 : raccourci clavier de GNOME"_qs);
}

TEST_F(ShortcutOfferTest, HiddenStartAsksOnlyOnceTheWindowShows)
{
    TForm1& f = startWithoutPortal(false);
    EXPECT_EQ(question(), nullptr);
    f.ShowFromTray();
    QCoreApplication::processEvents();
    ASSERT_NE(question(), nullptr);
    EXPECT_TRUE(question()->isVisible());
}

TEST_F(ShortcutOfferTest, MovedProgramKeepsItsEntryAndATakenKeyIsNamed)
{
    // An entry whose command names another copy of the program is rewritten to this copy's
    // command, with no new bind and no question.
    shortcuts.entry = toggleCommand(u"/old/copy/mirvane"_qs);
    startWithoutPortal();
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(shortcuts.entry, command) << "the command follows the program";
    EXPECT_EQ(shortcuts.binds, 0);
    form.reset();

    shortcuts.entry.clear();
    // With the key held by another entry, the status names the holder, and triggering bindCtrlF5
    // binds nothing.
    shortcuts.holder = u"Notes"_qs;
    TForm1& f = startWithoutPortal();
    EXPECT_EQ(question(), nullptr) << "nothing to ask while the key is taken";
    EXPECT_EQ(status(), u"Ctrl+F5 est pris par « Notes »"_qs);
    EXPECT_TRUE(f.hotKeyNote->toolTip().contains(u"« Notes »"_qs));
    // A hovered item's hint takes the bar; the note comes back after it.
    f.StatusBar1->showMessage(u"Créer un nouveau bouton"_qs);
    EXPECT_FALSE(f.hotKeyNote->isVisibleTo(&f));
    f.StatusBar1->clearMessage();
    EXPECT_TRUE(f.hotKeyNote->isVisibleTo(&f));
    f.bindCtrlF5->trigger();
    EXPECT_EQ(shortcuts.binds, 0);
}

TEST_F(ShortcutOfferTest, ForgottenEntryIsSeenByTheRunningProgram)
{
    shortcuts.entry = command;
    TForm1& f = startWithoutPortal();
    // forgetShortcut answers each case with its own message: entry removed, no entry to remove,
    // and no shortcut store at all (null).
    EXPECT_EQ(forgetShortcut(&shortcuts),
              u"mirvane : le raccourci « Mirvane » est retiré des raccourcis clavier de GNOME."_qs);
    EXPECT_EQ(forgetShortcut(&shortcuts), u"mirvane : aucun raccourci « Mirvane » dans les raccourcis clavier de GNOME."_qs);
    EXPECT_EQ(forgetShortcut(nullptr), u"mirvane : pas de raccourcis clavier de GNOME ici, rien à retirer."_qs);
    // runCommand lets the running form notice the removal: the note falls back to the no-shortcut
    // text and the menu offers binding again.
    f.runCommand(Command::ForgetShortcut);
    EXPECT_EQ(status(), u"Pas de Ctrl+F5 ici : voir l'aide"_qs);
    EXPECT_TRUE(f.bindCtrlF5->isVisible());
}

TEST_F(ShortcutOfferTest, UnwritableSettingsStillBindButSayTheAnswerWasNotKept)
{
    QDir().mkpath(iniPath()); // a folder where the file should be
    startWithoutPortal();
    // The bind still happens; only saving the answer fails, and the error names the settings path.
    answer(u"&Oui"_qs);
    EXPECT_EQ(shortcuts.binds, 1);
    EXPECT_EQ(dialogs.errors, QStringList{u"Impossible d'écrire dans "_qs + iniPath()});
}

TEST_F(ShortcutOfferTest, APortalThatBindsTheKeyLeavesTheSettingsAlone)
{
    // Here the portal itself binds the key, so the shortcut settings are neither asked about nor
    // written.
    TForm1& f = start();
    f.show();
    hotKey.sayBound();
    QCoreApplication::processEvents();
    EXPECT_EQ(status(), u"Ctrl+F5 : raccourci global du bureau"_qs);
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(shortcuts.binds, 0);
    EXPECT_FALSE(f.bindCtrlF5->isVisible());
}

} // namespace
