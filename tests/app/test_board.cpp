/*
 * Drives the main window's board of launch buttons through its own actions, drops and mouse events
 * on top of the fake dialogs and shell. It covers adding buttons from the dialog or a drop,
 * arranging them, dragging and grid snapping in move mode, deleting in kill mode, and the context
 * menu's edits and desktop shortcut. Scripted answers are queued on the fake dialogs before each
 * action, and an action that finds no queued answer is taken as cancelled. Results are read from
 * the global ButtonSlots table, where slot 1 holds the first button.
 */
#include "form_fixture.h"

#include "app/board_geometry.h"

#include <QAction>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace {

// A drag-enter is sent before the drop, as in a real drag; the mime data lives on the stack until
// both events have been handled.
void drop(TForm1& form, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &enter);
    QDropEvent event(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &event);
}

} // namespace

class BoardTest : public FormTest {
protected:
    // A board of `count` buttons on files a, b, c…, arranged in a row.
    TForm1& startWithButtons(int count)
    {
        // With count 2 this gives b#1=<dir>/a, h#1=Bouton 1, px1=0, then b#2=<dir>/b, h#2=Bouton
        // 2, px2=38, then nb=2; no py key is written, so each button sits on the first row.
        QByteArray ini = "[boutons]\n";
        for (int i = 1; i <= count; ++i) {
            const QByteArray n = QByteArray::number(i);
            ini += "b#" + n + "=" + makeFile(QString(QChar(u'a' + i - 1))).toUtf8() + "\nh#" + n + "=Bouton " + n +
                   "\npx" + n + "=" + QByteArray::number(38 * (i - 1)) + "\n";
        }
        ini += "nb=" + QByteArray::number(count) + "\n";
        TForm1& f = start(ini);
        f.show();
        return f;
    }
};

TEST_F(BoardTest, AddFromTheDialogPlacesAndTitlesTheButton)
{
    TForm1& f = startWithButtons(0);
    const QString file = makeFile(u"outil"_qs);
    dialogs.fileAnswers.push_back(FileChoice{file, 1});
    dialogs.inputAnswers.push_back(u"Mon outil"_qs);
    f.ToolButton1->trigger();

    // The board starts empty, so the new button takes slot 1 at the dialog rule's place for an
    // empty board, (0, 0).
    ASSERT_EQ(filledSlots(), std::vector<int>{1});
    TbspRunAppBtn* button = ButtonSlots[1];
    EXPECT_EQ(placeOf(button), QPoint(0, 0));
    EXPECT_EQ(button->FileName(), file);
    EXPECT_EQ(button->Hint(), u"Mon outil"_qs);
    EXPECT_EQ(button->size(), QSize(38, 38));
    EXPECT_EQ(button->Glyph().size(), QSize(33, 33));
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs[0].title, u"Sélectionner le fichier associé au bouton"_qs);
    EXPECT_EQ(dialogs.fileDialogs[0].filter, u"Tous (*.*)|*.*"_qs);
    ASSERT_EQ(dialogs.inputs.size(), 1u);
    EXPECT_EQ(dialogs.inputs[0].caption, u"Titre du bouton"_qs);
    EXPECT_EQ(dialogs.inputs[0].prompt, u"Entrer le titre du nouveau bouton"_qs);
    // The title dialog is offered the chosen file's name without its folder.
    EXPECT_EQ(dialogs.inputs[0].initial, u"outil"_qs);

    // "Annuler" on the title keeps the file's name.
    dialogs.fileAnswers.push_back(FileChoice{file, 1});
    // No title answer is queued this time, so the title dialog is cancelled and the button keeps
    // the file's name, placed in the next cell at (38, 0).
    f.ToolButton1->trigger();
    EXPECT_EQ(ButtonSlots[2]->Hint(), u"outil"_qs);
    EXPECT_EQ(placeOf(ButtonSlots[2]), QPoint(38, 0));
}

TEST_F(BoardTest, CancelledDialogLeavesAnEmptySlotThatTheNextAddFills)
{
    TForm1& f = startWithButtons(2);
    // The cancelled add still grows the table from 3 to 4 entries (slots 0 to 3) and leaves slot 3
    // empty.
    f.ToolButton1->trigger(); // no scripted answer: cancelled
    EXPECT_EQ(ButtonSlots.size(), 4u);
    EXPECT_EQ(filledSlots(), (std::vector<int>{1, 2}));

    // The drop fills that empty slot 3 rather than growing the table to 5.
    drop(f, {makeFile(u"z"_qs)});
    EXPECT_EQ(filledSlots(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ButtonSlots.size(), 4u);
}

TEST_F(BoardTest, DropAddsOneButtonForTheFirstFileAndKeepsTheWindowOnTop)
{
    TForm1& f = startWithButtons(0);
    // Only the first of the three files becomes a button, and on an empty board the drop rule
    // places it at (38, 0), where the dialog rule gives (0, 0).
    drop(f, {makeFile(u"premier.txt"_qs), makeFile(u"second"_qs), makeFile(u"troisieme"_qs)});
    ASSERT_EQ(filledSlots(), std::vector<int>{1});
    EXPECT_EQ(ButtonSlots[1]->FileName(), path(u"premier.txt"_qs));
    EXPECT_EQ(placeOf(ButtonSlots[1]), QPoint(38, 0)) << "the drop rule on an empty board";
    EXPECT_EQ(dialogs.inputs.at(0).initial, u"premier.txt"_qs);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(f.isVisible());
}

TEST_F(BoardTest, DroppedShortcutAddsItsTarget)
{
    // The test is skipped when the fixture files are not present.
    const QString fixture = fixturesDir() + u"/lnk/01_ms_spec_example_local_file.lnk"_qs;
    if (!QFile::exists(fixture))
        GTEST_SKIP() << "no fixtures";
    TForm1& f = startWithButtons(0);
    // A copy with an upper-case extension: the test ignores case.
    QFile::copy(fixture, path(u"exemple.LNK"_qs));
    drop(f, {path(u"exemple.LNK"_qs)});
    // The expected path is the target stored inside the fixture shortcut, not the dropped file.
    EXPECT_EQ(ButtonSlots[1]->FileName(), u"C:\\test\\a.txt"_qs);

    // A damaged shortcut is added as the file itself.
    writeFile(path(u"abime.lnk"_qs), "not a link");
    drop(f, {path(u"abime.lnk"_qs)});
    EXPECT_EQ(ButtonSlots[2]->FileName(), path(u"abime.lnk"_qs));
}

TEST_F(BoardTest, ArrangeLaysTheFilledSlotsOutInRows)
{
    TForm1& f = startWithButtons(7);
    // Slot 3 is emptied by hand, leaving 6 filled slots out of 7.
    delete ButtonSlots[3];
    ButtonSlots[3] = nullptr;
    for (TbspRunAppBtn* b : f.boardButtons())
        f.ScrollBox1->place(b, QPoint(19 * 7, 57));
    f.ToolButton4->trigger();
    // Places are compared in boardButtons order, one per filled slot.
    const std::vector<QPoint> expected = arrangedPlaces(6, f.ScrollBox1->outerWidth());
    std::vector<QPoint> places;
    for (TbspRunAppBtn* b : f.boardButtons())
        places.push_back(placeOf(b));
    EXPECT_EQ(places, expected);
}

TEST_F(BoardTest, MoveModeDragsAndSnapsToTheGrid)
{
    TForm1& f = startWithButtons(2);
    TbspRunAppBtn* missing = ButtonSlots[2];
    QFile::remove(missing->FileName());
    // raz disables the button whose file was just removed.
    f.raz();
    EXPECT_FALSE(missing->isEnabled());

    f.move->trigger();
    EXPECT_TRUE(missing->isEnabled()) << "move mode enables every button";
    TbspRunAppBtn* b = ButtonSlots[1];
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10));
    // Pressed at (10, 10) and moved to (60, 30), the button's place moves by the same offset, to
    // (50, 20).
    QTest::mouseMove(b, QPoint(60, 30));
    EXPECT_EQ(placeOf(b), QPoint(50, 20)) << "the grabbed point follows the cursor";
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(10, 10));
    // On release the place snaps to the 19-pixel grid: (50, 20) becomes (38, 19).
    EXPECT_EQ(placeOf(b), QPoint(38, 19));
    EXPECT_TRUE(shell.opened.empty()) << "no launch in move mode";

    f.move->trigger();
    // Leaving move mode disables the button with the missing file again, and a click then launches
    // the other button.
    EXPECT_FALSE(missing->isEnabled()) << "back in normal mode";
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(shell.opened.size(), 1u);
}

TEST_F(BoardTest, RightPressOpensTheButtonMenuInMoveModeOnly)
{
    TForm1& f = startWithButtons(2);
    QTest::mouseClick(ButtonSlots[1], Qt::RightButton);
    EXPECT_FALSE(f.PopupMenu2->isVisible());
    // In kill mode a right click still opens no menu.
    f.kill->trigger();
    QTest::mouseClick(ButtonSlots[1], Qt::RightButton);
    EXPECT_FALSE(f.PopupMenu2->isVisible());

    // Entering move mode turns kill mode off.
    f.move->trigger();
    EXPECT_FALSE(f.kill->isChecked());
    QTest::mouseClick(ButtonSlots[2], Qt::RightButton);
    EXPECT_TRUE(f.PopupMenu2->isVisible());
    EXPECT_EQ(f.ContextButton, ButtonSlots[2]);
    f.PopupMenu2->hide();

    QStringList captions;
    for (QAction* a : f.PopupMenu2->actions())
        captions << (a->isSeparator() ? u"-"_qs : a->text());
    EXPECT_EQ(captions, (QStringList{u"Titre"_qs, u"Icône"_qs, u"Ligne de commande"_qs, u"-"_qs, u"Raccourci"_qs}));
}

TEST_F(BoardTest, KillModeDeletesAfterConfirmation)
{
    TForm1& f = startWithButtons(3);
    f.kill->trigger();
    // QPointer lets the test see when the deleted button is actually destroyed.
    QPointer<TbspRunAppBtn> second = ButtonSlots[2];

    dialogs.confirmAnswers = {false};
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_EQ(dialogs.confirmations, QStringList{u"Supprimer le bouton : Bouton 2 ?"_qs});
    EXPECT_EQ(filledSlots(), (std::vector<int>{1, 2, 3}));

    dialogs.confirmAnswers = {true};
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_EQ(filledSlots(), (std::vector<int>{1, 3}));
    // The button is released through a deferred delete, so posted DeferredDelete events must be
    // delivered before the pointer becomes null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(f.kill->isChecked()) << "kill mode stays on";
    EXPECT_TRUE(shell.opened.empty());

    // Adding leaves kill mode first, and fills the emptied slot.
    drop(f, {makeFile(u"nouveau"_qs)});
    EXPECT_FALSE(f.kill->isChecked());
    EXPECT_EQ(filledSlots(), (std::vector<int>{1, 2, 3}));
    QTest::mouseClick(ButtonSlots[1], Qt::LeftButton);
    EXPECT_EQ(shell.opened.size(), 1u) << "normal mode again";
}

TEST_F(BoardTest, ContextMenuEditsTitleCommandLineAndIcon)
{
    TForm1& f = startWithButtons(1);
    TbspRunAppBtn* b = ButtonSlots[1];
    // ContextButton is set directly, standing in for the right click that would open the menu.
    f.ContextButton = b;

    // Answers are used in order: the first by the title command, the second by the parameters
    // command.
    dialogs.inputAnswers = {u"Nouveau"_qs, u"-v"_qs};
    f.ButtonTitle1->trigger();
    f.Parameters1->trigger();
    EXPECT_EQ(b->Hint(), u"Nouveau"_qs);
    EXPECT_EQ(b->FileParams, u"-v"_qs);
    EXPECT_EQ(dialogs.inputs[0].prompt, u"Nouveau titre"_qs);
    EXPECT_EQ(dialogs.inputs[1].caption, u"Paramètres"_qs);
    EXPECT_EQ(dialogs.inputs[1].prompt, u"Ajouter les parametres nécessaires à l'application"_qs);

    // Cancelled: unchanged.
    f.ButtonTitle1->trigger();
    f.ButtonIcon1->trigger();
    EXPECT_EQ(b->Hint(), u"Nouveau"_qs);
    EXPECT_TRUE(b->UseFileIcon());

    const QString icon = makeFile(u"icone.ico"_qs);
    dialogs.fileAnswers.push_back(FileChoice{icon, 1});
    f.ButtonIcon1->trigger();
    EXPECT_EQ(dialogs.fileDialogs.back().title, u"Sélectionner l'icône du bouton"_qs);
    EXPECT_FALSE(b->UseFileIcon());
    EXPECT_EQ(b->IconPath, icon);
    EXPECT_EQ(b->Glyph().toImage().pixelColor(5, 5), QColor(Qt::blue));
    // Another file name no longer changes the glyph.
    b->SetFileName(makeFile(u"autre"_qs));
    EXPECT_EQ(b->Glyph().toImage().pixelColor(5, 5), QColor(Qt::blue));
}

TEST_F(BoardTest, ShortcutCommandWritesToTheDesktopFolder)
{
    const QString desktop = path(u"Bureau"_qs);
    QDir().mkpath(desktop);
    // Setting XDG_CONFIG_HOME to this folder makes its user-dirs.dirs name the Bureau folder as
    // the desktop.
    writeFile(path(u"config/user-dirs.dirs"_qs), "XDG_DESKTOP_DIR=\"" + desktop.toUtf8() + "\"\n");
    qputenv("XDG_CONFIG_HOME", path(u"config"_qs).toUtf8());

    TForm1& f = startWithButtons(1);
    TbspRunAppBtn* b = ButtonSlots[1];
    b->SetHint(u"Bloc-notes"_qs);
    b->FileParams = u"-x"_qs;
    f.ContextButton = b;
    f.Raccourci1->trigger();
    EXPECT_EQ(dialogs.messages.value(0), u"Raccourci disponible sur le bureau dans quelques secondes..."_qs);
    // The shortcut file is named after the button's title, with a .lnk extension.
    EXPECT_TRUE(QFile::exists(desktop + u"/Bloc-notes.lnk"_qs));

    // "../évasion" would resolve to Bureau/../évasion.lnk, that is <dir>/évasion.lnk, which is the
    // file checked below.
    b->SetHint(u"../évasion"_qs);
    f.Raccourci1->trigger();
    EXPECT_EQ(dialogs.messages.value(1), u"Erreur : création du raccourci impossible..."_qs);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"évasion.lnk"_qs)));
    qunsetenv("XDG_CONFIG_HOME");
}
