/*
 * Uses the FormTest fixture to load TForm1 from an ini-style profile, inspect the window and
 * ButtonSlots, call SaveConfig and read back the written profile through saved and savedValue. The
 * [app] tests cover placement, colour and the hide flag. The [boutons] tests cover the b#n, h#n,
 * par#n, ic#n, pxn, pyn and nb entries, renumbering on save, bounds on nb and disabled entries for
 * missing files. Other tests cover foreign content kept, case-insensitive keys, the text encoding
 * and save failures that appear in dialogs.errors. A test that starts twice calls form.reset()
 * first, so each load runs on a fresh form.
 */
#include "form_fixture.h"

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QFile>

#include <sys/stat.h>

namespace {

// Writes b#, h# ("Titre n") and px = 38*i for slot n = i+1, with no py. nb is passed separately so
// that it can disagree with the entry count. For example, {a, b} with nb 2 gives px1=0 and px2=38.
QByteArray iniWithButtons(const QStringList& files, int nb)
{
    QByteArray ini = "[boutons]\n";
    for (int i = 0; i < files.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        ini += "b#" + n + "=" + files[i].toUtf8() + "\nh#" + n + "=Titre " + n + "\npx" + n + "=" +
               QByteArray::number(38 * i) + "\n";
    }
    ini += "nb=" + QByteArray::number(nb) + "\n";
    return ini;
}

} // namespace

// ButtonSlots is indexed from 1, so it holds an element even when no slot is filled.
TEST_F(FormTest, MissingFileGivesTheDefaults)
{
    TForm1& f = start();
    EXPECT_EQ(f.Color(), clBtnFace);
    EXPECT_TRUE(f.Hideafterlaunch1->isChecked());
    EXPECT_EQ(f.size(), QSize(200, 130));
    EXPECT_TRUE(filledSlots().empty());
    ASSERT_FALSE(ButtonSlots.empty());

    f.SaveConfig();
    const Profile p = saved();
    // The default colour is written as its number, and with no buttons [boutons] holds only nb=0.
    EXPECT_EQ(p.readString(u"app"_qs, u"color"_qs), u"-2147483633"_qs);
    EXPECT_EQ(p.readString(u"app"_qs, u"hide"_qs), u"1"_qs);
    EXPECT_EQ(p.keys(u"boutons"_qs), QStringList{u"nb"_qs});
    EXPECT_EQ(p.readInteger(u"boutons"_qs, u"nb"_qs, -1), 0);
}

// width and height hold the right and bottom edges: left 100 with width 400 gives a width of 300,
// and top 50 with height 300 gives a height of 250. The keys are written in the order top, left,
// width, height, color, hide.
TEST_F(FormTest, PlacementKeysHoldTheRightAndBottomEdges)
{
    TForm1& f = start("[app]\ntop=50\nleft=100\nwidth=400\nheight=300\n");
    EXPECT_EQ(f.normalPlacement(), QRect(100, 50, 300, 250));
    f.SaveConfig();
    const Profile p = saved();
    EXPECT_EQ(p.keys(u"app"_qs), (QStringList{u"top"_qs, u"left"_qs, u"width"_qs, u"height"_qs, u"color"_qs, u"hide"_qs}));
    EXPECT_EQ(p.readInteger(u"app"_qs, u"left"_qs, 0), 100);
    EXPECT_EQ(p.readInteger(u"app"_qs, u"top"_qs, 0), 50);
    EXPECT_EQ(p.readInteger(u"app"_qs, u"width"_qs, 0), 400);
    EXPECT_EQ(p.readInteger(u"app"_qs, u"height"_qs, 0), 300);
}

// A compositor places the window itself and reports it at 0,0: the stored
// position must survive a save, the size is the window's.
TEST_F(FormTest, CompositorPlacementAppliesTheSizeAndKeepsTheStoredPosition)
{
    // The form takes its size from the stored edges but is not moved. After the resize, the saved
    // edges are the stored left and top plus the real frame size, not the reported 0,0.
    placement = WindowPlacement::ByCompositor;
    TForm1& f = start("[app]\ntop=50\nleft=100\nwidth=400\nheight=300\n");
    EXPECT_EQ(f.size(), QSize(300, 250));
    EXPECT_EQ(f.pos(), QPoint(0, 0)) << "the program does not move the window";
    f.show();
    f.resize(320, 260);
    f.SaveConfig();
    const Profile p = saved();
    EXPECT_EQ(p.readInteger(u"app"_qs, u"left"_qs, 0), 100);
    EXPECT_EQ(p.readInteger(u"app"_qs, u"top"_qs, 0), 50);
    EXPECT_EQ(p.readInteger(u"app"_qs, u"width"_qs, 0), 100 + f.frameGeometry().width());
    EXPECT_EQ(p.readInteger(u"app"_qs, u"height"_qs, 0), 50 + f.frameGeometry().height());
}

// With width and height both 0, none of the stored placement is applied: the size stays at 200x130
// and the window does not go to -100,100.
TEST_F(FormTest, PlacementSummingToZeroIsNotApplied)
{
    TForm1& f = start("[app]\nleft=-100\ntop=100\nwidth=0\nheight=0\n");
    EXPECT_EQ(f.size(), QSize(200, 130));
    EXPECT_NE(f.pos(), QPoint(-100, 100));
}

// After show then hide, the saved edges are still 400 and 300, taken from the restored rectangle.
TEST_F(FormTest, HiddenWindowSavesItsRestoredRectangle)
{
    TForm1& f = start("[app]\ntop=50\nleft=100\nwidth=400\nheight=300\n");
    f.show();
    f.hide();
    f.SaveConfig();
    EXPECT_EQ(saved().readInteger(u"app"_qs, u"width"_qs, 0), 400);
    EXPECT_EQ(saved().readInteger(u"app"_qs, u"height"_qs, 0), 300);
}

// color accepts a decimal value or a $ hex value; text or an empty value falls back to the default
// colour. For hide, of these cases only 0 clears the check: 2, text and an empty value all leave
// it checked.
TEST_F(FormTest, AppValuesAreReadWithTheirDefaults)
{
    struct Case {
        const char* ini;
        TColor color;
        bool hide;
    } cases[] = {
        {"[app]\ncolor=255\nhide=0\n", 255, false},
        {"[app]\ncolor=$00FF00\nhide=2\n", 0x00FF00, true},
        {"[app]\ncolor=rouge\nhide=oui\n", clBtnFace, true},
        {"[app]\ncolor=\nhide=\n", clBtnFace, true},
    };
    for (const Case& c : cases) {
        TForm1& f = start(c.ini);
        EXPECT_EQ(f.Color(), c.color) << c.ini;
        EXPECT_EQ(f.Hideafterlaunch1->isChecked(), c.hide) << c.ini;
        form.reset();
    }
}

TEST_F(FormTest, SavingRenumbersTheFilledSlots)
{
    const QString a = makeFile(u"a"_qs), b = makeFile(u"b"_qs), c = makeFile(u"c"_qs), d = makeFile(u"d"_qs);
    TForm1& f = start(iniWithButtons({a, b, c, d}, 4));
    EXPECT_EQ(filledSlots(), (std::vector<int>{1, 2, 3, 4}));
    // Slot 2 emptied, as a deletion leaves it.
    delete ButtonSlots[2];
    ButtonSlots[2] = nullptr;
    f.SaveConfig();

    EXPECT_EQ(saved().keys(u"boutons"_qs),
              (QStringList{u"b#1"_qs, u"h#1"_qs, u"par#1"_qs, u"ic#1"_qs, u"px1"_qs, u"py1"_qs, u"b#2"_qs, u"h#2"_qs,
                           u"par#2"_qs, u"ic#2"_qs, u"px2"_qs, u"py2"_qs, u"b#3"_qs, u"h#3"_qs, u"par#3"_qs,
                           u"ic#3"_qs, u"px3"_qs, u"py3"_qs, u"nb"_qs}));
    EXPECT_EQ(savedValue("b#2"), c);
    EXPECT_EQ(savedValue("h#2"), u"Titre 3"_qs);
    EXPECT_EQ(savedValue("px2"), u"76"_qs);
    EXPECT_EQ(savedValue("par#1"), u""_qs);
    EXPECT_EQ(savedValue("nb"), u"3"_qs);

    // Reloading the saved profile shows that the renumbered entries load into consecutive slots,
    // with the old slot 3 now in slot 2 at (76, 0).
    form.reset();
    start();
    EXPECT_EQ(filledSlots(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ButtonSlots[2]->FileName(), c);
    EXPECT_EQ(placeOf(ButtonSlots[2]), QPoint(76, 0));
}

TEST_F(FormTest, MissingEntriesLeaveTheirSlotEmpty)
{
    const QString a = makeFile(u"a"_qs);
    // The empty b#2 leaves slot 2 empty, and nb=3 stops the reading, so b#4 is ignored. The save
    // writes the two filled slots as 1 and 2 with nb 2, and no b#3 remains.
    start("[boutons]\nb#1=" + a.toUtf8() + "\nb#2=\nb#3=" + a.toUtf8() + "\nb#4=" + a.toUtf8() + "\nnb=3\n");
    EXPECT_EQ(filledSlots(), (std::vector<int>{1, 3}));
    form->SaveConfig();
    EXPECT_EQ(savedValue("nb"), u"2"_qs);
    EXPECT_EQ(savedValue("b#3"), u"<absent>"_qs);
}

TEST_F(FormTest, HugeOrNegativeCountsStayWithinTheStoredEntries)
{
    const QString a = makeFile(u"a"_qs);
    QElapsedTimer timer;
    timer.start();
    // nb=2147483647 with two entries yields three elements, index 0 plus two buttons, so loading
    // is bounded by the stored entries.
    start("[boutons]\nb#1=" + a.toUtf8() + "\nb#2=" + a.toUtf8() + "\nnb=2147483647\n");
    EXPECT_EQ(ButtonSlots.size(), 3u);
    EXPECT_EQ(filledSlots(), (std::vector<int>{1, 2}));
    form.reset();

    // A negative nb fills nothing, even though b#1 is present.
    start("[boutons]\nb#1=" + a.toUtf8() + "\nnb=-5\n");
    EXPECT_EQ(ButtonSlots.size(), 1u);
    EXPECT_TRUE(filledSlots().empty());
}

TEST_F(FormTest, EntriesWithoutTheirFileAreDisabledAndKept)
{
    const QString a = makeFile(u"a"_qs);
    const QString icon = makeFile(u"icone.ico"_qs);
    // Slot 1 is a folder, slot 2 a path that does not exist, and slot 3 a file. The file's path is
    // padded with spaces, and its title is quoted with spaces inside the quotes.
    start("[boutons]\nb#1=" + dir.path().toUtf8() + "\nh#1=Dossier\nb#2=/nulle/part\nic#2=" + icon.toUtf8() +
          "\nb#3=  " + a.toUtf8() + "  \nh#3=\"  Titre  \"\nic#3=/absent.ico\nnb=3\n");
    TbspRunAppBtn* folder = ButtonSlots[1];
    TbspRunAppBtn* missing = ButtonSlots[2];
    TbspRunAppBtn* file = ButtonSlots[3];
    // A folder loads disabled with the caption "Vide" and no glyph.
    EXPECT_FALSE(folder->isEnabled());
    EXPECT_EQ(folder->Caption(), u"Vide"_qs);
    EXPECT_TRUE(folder->Glyph().isNull());
    EXPECT_FALSE(missing->isEnabled());
    EXPECT_TRUE(missing->Glyph().isNull()) << "a chosen icon is not drawn for a missing file";
    EXPECT_TRUE(file->isEnabled());
    // The spaces around the path are trimmed, while the quotes around the title are dropped and
    // the spaces inside them kept.
    EXPECT_EQ(file->Caption(), QString());
    EXPECT_EQ(file->FileName(), a);
    EXPECT_EQ(file->Hint(), u"  Titre  "_qs);
    EXPECT_EQ(file->Glyph().size(), QSize(33, 33)) << "a missing icon file leaves the file's own icon";

    // The missing file's entry and its chosen icon are written back unchanged.
    form->SaveConfig();
    EXPECT_EQ(savedValue("b#2"), u"/nulle/part"_qs);
    EXPECT_EQ(savedValue("ic#2"), icon);
}

TEST_F(FormTest, ChosenIconFileIsDrawnForAnExistingFile)
{
    const QString a = makeFile(u"a"_qs);
    const QString icon = makeFile(u"icone.ico"_qs);
    start("[boutons]\nb#1=" + a.toUtf8() + "\nic#1=" + icon.toUtf8() + "\nnb=1\n");
    TbspRunAppBtn* button = ButtonSlots[1];
    // With an existing file, a chosen icon turns UseFileIcon off.
    EXPECT_FALSE(button->UseFileIcon());
    ASSERT_EQ(button->Glyph().size(), QSize(33, 33));
    // The fake shell draws associated icons blue and file icons red.
    EXPECT_EQ(button->Glyph().toImage().pixelColor(16, 16), QColor(Qt::blue));
}

TEST_F(FormTest, ForeignSectionsAndKeysSurviveASave)
{
    // Holds a comment line, an extra key in [app], a foreign section and an unknown key in
    // [boutons].
    start("; notes\n[app]\nperso=1\n[ailleurs]\nx=y\n[boutons]\nautre=perdu\nnb=0\n");
    form->SaveConfig();
    const Profile p = saved();
    // The extra [app] key and the foreign section are kept, the unknown [boutons] key is dropped,
    // and the leading comment line stays first.
    EXPECT_EQ(p.readString(u"app"_qs, u"perso"_qs), u"1"_qs);
    EXPECT_EQ(p.readString(u"ailleurs"_qs, u"x"_qs), u"y"_qs);
    EXPECT_FALSE(p.value(u"boutons"_qs, u"autre"_qs).has_value());
    EXPECT_TRUE(readFile(iniPath()).startsWith("; notes\n"));
}

TEST_F(FormTest, LongAndQuotedTitlesComeBackAsTheProfileGivesThem)
{
    const QString a = makeFile(u"a"_qs);
    start("[boutons]\nb#1=" + a.toUtf8() + "\nnb=1\n");
    ButtonSlots[1]->SetHint(QString(3000, u'T'));
    form->SaveConfig();
    form.reset();
    start();
    // A 3000-character title, once saved and reloaded, comes back 2047 characters long.
    EXPECT_EQ(ButtonSlots[1]->Hint().size(), 2047);
}

TEST_F(FormTest, FailedSaveReportsTheFileAndStopsTheCaller)
{
    TForm1& f = start();
    // A folder at the ini path makes the write fail.
    QDir().mkpath(iniPath()); // a folder where the file should be
    bool quitRequested = false;
    QObject::connect(&f, &TForm1::terminating, [&] { quitRequested = true; });

    // Both the quit and the end-of-session handlers return false under guarded, add one error each
    // and do not emit terminating. Once the folder is removed, quitting succeeds and emits
    // terminating.
    EXPECT_FALSE(f.guarded([&] { f.Quitter1Click(); }));
    EXPECT_FALSE(f.guarded([&] { f.WMQueryEndSession(); }));
    ASSERT_EQ(dialogs.errors.size(), 2);
    EXPECT_EQ(dialogs.errors[0], u"Impossible d'écrire dans "_qs + iniPath());
    EXPECT_FALSE(quitRequested);

    QDir().rmdir(iniPath());
    EXPECT_TRUE(f.guarded([&] { f.Quitter1Click(); }));
    EXPECT_TRUE(quitRequested);
}

// A board of 5,000 buttons loads, shows with a scroll range that reaches its
// last button, and saves back what it read.
TEST_F(FormTest, BigBoardLoadsScrollsAndSavesWhatItRead)
{
    constexpr int kButtons = 5000;
    const QStringList files = {makeFile(u"a"_qs), makeFile(u"b"_qs), path(u"absent"_qs)};
    const QString icon = makeFile(u"icone.png"_qs);
    QByteArray ini = "[boutons]\n";
    // Entries cycle through three files, the third absent (i % 3 == 2), and every seventh entry
    // has ic#. The position is px = (i%50)*38, py = (i/50)*38, so button 5000 sits at (0, 3800).
    // Slot 2 is disabled; slot 7 uses an existing file and the chosen icon.
    for (int i = 1; i <= kButtons; ++i) {
        const QByteArray n = QByteArray::number(i);
        ini += "b#" + n + "=" + files[i % 3].toUtf8() + "\nh#" + n + "=Bouton " + n + "\npx" + n + "=" +
               QByteArray::number(i % 50 * 38) + "\npy" + n + "=" + QByteArray::number(i / 50 * 38) + "\n";
        if (i % 7 == 0)
            ini += "ic#" + n + "=" + icon.toUtf8() + "\n";
    }
    ini += "nb=" + QByteArray::number(kButtons) + "\n";
    TForm1& f = start(ini);
    f.resize(400, 300);
    f.show();
    QApplication::processEvents();

    ASSERT_EQ(filledSlots().size(), std::size_t(kButtons));
    const QWidget* board = f.ScrollBox1->board();
    // Fifty columns give a width of 1900, and rows 0 to 100 give a height of 101*38 = 3838.
    EXPECT_EQ(board->size(), QSize(50 * 38, (kButtons / 50 + 1) * 38));
    // The scroll range equals board height minus viewport height, so the last row can be scrolled
    // into view.
    EXPECT_EQ(f.ScrollBox1->verticalScrollBar()->maximum(), board->height() - f.ScrollBox1->viewport()->height());
    EXPECT_EQ(placeOf(ButtonSlots[kButtons]), QPoint(0, kButtons / 50 * 38));
    EXPECT_FALSE(ButtonSlots[2]->isEnabled()) << "its file is absent";
    EXPECT_EQ(ButtonSlots[7]->Glyph().toImage().pixelColor(16, 16), QColor(Qt::blue)) << "its chosen icon";

    f.SaveConfig();
    const Profile read = Profile::parse(ini);
    const Profile written = saved();
    // Each of the six keys, for all 5000 entries, must match the profile parsed from the input;
    // ASSERT stops at the first mismatch.
    for (const char* key : {"b#", "h#", "par#", "ic#", "px", "py"}) {
        for (int i = 1; i <= kButtons; ++i) {
            const QString name = QLatin1String(key) + QString::number(i);
            ASSERT_EQ(written.readString(u"boutons"_qs, name), read.readString(u"boutons"_qs, name)) << qPrintable(name);
        }
    }
}

TEST_F(FormTest, KeyNamesIgnoreCaseAndASaveKeepsTheButtons)
{
    const QString a = makeFile(u"a"_qs);
    const QString b = makeFile(u"b"_qs);
    // Section and key names appear in upper and mixed case: [APP], [Boutons], B#1, PX1, Par#2 and
    // NB.
    start("[APP]\nHIDE=0\n[Boutons]\nB#1=" + a.toUtf8() + "\nH#1=Premier\nPX1=38\nB#2=" + b.toUtf8() +
          "\nPar#2=-x\nNB=2\n");
    EXPECT_FALSE(form->Hideafterlaunch1->isChecked());
    ASSERT_EQ(filledSlots(), (std::vector<int>{1, 2}));
    EXPECT_EQ(ButtonSlots[1]->Hint(), u"Premier"_qs);
    EXPECT_EQ(placeOf(ButtonSlots[1]), QPoint(38, 0));
    EXPECT_EQ(ButtonSlots[2]->FileParams, u"-x"_qs);

    // After the save, savedValue finds the entries under their lower-case names.
    form->SaveConfig();
    EXPECT_EQ(savedValue("b#1"), a);
    EXPECT_EQ(savedValue("b#2"), b);
    EXPECT_EQ(savedValue("nb"), u"2"_qs);
}

TEST_F(FormTest, WindowsMadeTextSurvivesALoadAndASave)
{
    const QString a = makeFile(u"a"_qs);
    // Windows-1252: è û é – € … œ ’
    start("[boutons]\nb#1=" + a.toUtf8() + "\nh#1=Cr\xe8me br\xfbl\xe9" "e \x96 \x80 5 \x85 \x9c" "uvre d\x92" "art\nnb=1\n");
    const QString title = u"Crème brûlée – € 5 … œuvre d’art"_qs;
    EXPECT_EQ(ButtonSlots[1]->Hint(), title);
    form->SaveConfig();
    form.reset();
    start();
    EXPECT_EQ(ButtonSlots[1]->Hint(), title);
}

TEST_F(FormTest, AFifoInPlaceOfTheFileGivesTheDefaultsAndASaveError)
{
    // A FIFO at the ini path: loading gives the defaults and no buttons, while saving fails with
    // the usual message.
    ASSERT_EQ(::mkfifo(QFile::encodeName(iniPath()).constData(), 0600), 0);
    TForm1& f = start(QByteArray());
    EXPECT_EQ(f.Color(), clBtnFace);
    EXPECT_TRUE(filledSlots().empty());
    EXPECT_FALSE(f.guarded([&] { f.SaveConfig(); }));
    EXPECT_EQ(dialogs.errors, QStringList{u"Impossible d'écrire dans "_qs + iniPath()});
}

TEST_F(FormTest, APathWithALineBreakIsRefusedRatherThanStoredChanged)
{
    TForm1& f = start();
    const QString odd = makeFile(u"deux\nlignes"_qs);
    const QString message = u"Le nom « "_qs + odd +
                            u" » contient un saut de ligne : le fichier de configuration ne peut pas le garder tel quel."_qs;

    // A name containing a newline is refused whether it is chosen through ToolButton1's file
    // dialog or dropped. Each attempt shows the same message and fills no slot.
    dialogs.fileAnswers.push_back(FileChoice{odd, 1});
    f.ToolButton1->trigger();
    EXPECT_TRUE(filledSlots().empty());
    EXPECT_TRUE(f.guarded([&] { f.WMDropFiles({odd}); }) == false);
    EXPECT_TRUE(filledSlots().empty());
    EXPECT_EQ(dialogs.errors, (QStringList{message, message}));

    // Nor is a chosen icon file.
    const QString a = makeFile(u"a"_qs);
    f.AddButtonForFile(a);
    dialogs.fileAnswers.push_back(FileChoice{odd, 1});
    // The same name chosen as an icon makes execp return false under guarded and leaves IconPath
    // empty.
    EXPECT_FALSE(f.guarded([&] { f.execp(ButtonSlots[1]); }));
    EXPECT_EQ(ButtonSlots[1]->IconPath, QString());

    f.SaveConfig();
    // Only the button added for a remains, saved as b#1.
    EXPECT_EQ(saved().keys(u"boutons"_qs).filter(u"b#"_qs), QStringList{u"b#1"_qs});
    EXPECT_EQ(savedValue("b#1"), a);
}
