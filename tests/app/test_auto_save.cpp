#include "form_fixture.h"

#include "app/auto_save.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

// A board of two buttons on files of the test's folder.
QByteArray twoButtons(const QString& a, const QString& b)
{
    return "[app]\ntop=40\nleft=60\nwidth=460\nheight=340\n[autre]\ngarde=1\n[boutons]\nb#1=" + a.toUtf8() +
           "\nh#1=Un\npx1=0\nb#2=" + b.toUtf8() + "\nh#2=Deux\npx2=190\npy2=76\nnb=2\n";
}

// Waits until the automatic save has nothing left to do.
bool settles(AutoSave& save)
{
    return QTest::qWaitFor([&] { return !save.pending() && !save.writing(); }, 3000);
}

} // namespace

class AutoSaveTest : public FormTest {
protected:
    TForm1& startBoard()
    {
        TForm1& f = start(twoButtons(makeFile(u"a"_qs), makeFile(u"b"_qs)));
        f.show();
        // What the window's first showing changed is written before the test's change.
        EXPECT_TRUE(settles(*f.autoSave()));
        return f;
    }
};

// Each change reaches the file on its own, once changes settle, and the file
// then is what "Enregistrer" writes at that moment.
TEST_F(AutoSaveTest, EachChangeIsWrittenAsTheExplicitSaveWritesIt)
{
    struct Change {
        const char* name;
        std::function<void(TForm1&)> make;
    };
    const Change changes[] = {
        {"button added from the dialog", [this](TForm1& f) {
             dialogs.fileAnswers.push_back(FileChoice{makeFile(u"c"_qs), 1});
             dialogs.inputAnswers.push_back(u"Trois"_qs);
             f.ToolButton1->trigger();
         }},
        {"file dropped", [this](TForm1& f) { f.WMDropFiles({makeFile(u"d"_qs)}); }},
        {"arranged", [](TForm1& f) { f.ToolButton4->trigger(); }},
        {"button dragged", [](TForm1& f) {
             f.move->trigger();
             TbspRunAppBtn* b = ButtonSlots[1];
             QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10));
             QTest::mouseMove(b, QPoint(60, 90));
             QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(60, 90));
         }},
        {"title edited", [this](TForm1& f) {
             dialogs.inputAnswers.push_back(u"Nouveau"_qs);
             f.exech(ButtonSlots[2]);
         }},
        {"command line edited", [this](TForm1& f) {
             dialogs.inputAnswers.push_back(u"--vite"_qs);
             f.execpa(ButtonSlots[1]);
         }},
        {"icon chosen", [this](TForm1& f) {
             dialogs.fileAnswers.push_back(FileChoice{makeFile(u"icone.png"_qs), 1});
             f.execp(ButtonSlots[1]);
         }},
        {"button deleted", [this](TForm1& f) {
             dialogs.confirmAnswers.push_back(true);
             f.execg(ButtonSlots[1]);
         }},
        {"colour", [](TForm1& f) { f.SetColor(0x00336699); }},
        {"hide after launch", [](TForm1& f) { f.Hideafterlaunch1->trigger(); }},
        {"window moved", [](TForm1& f) { static_cast<QWidget&>(f).move(f.pos() + QPoint(30, 20)); }},
        {"window resized", [](TForm1& f) { f.resize(f.size() + QSize(50, 40)); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        TForm1& f = startBoard();
        const QByteArray before = readFile(iniPath());
        change.make(f);
        ASSERT_TRUE(settles(*f.autoSave()));
        const QByteArray written = readFile(iniPath());
        EXPECT_NE(written, before) << "the change reached the file";
        EXPECT_TRUE(written.contains("[autre]\ngarde=1\n")) << "other sections kept";
        f.SaveConfig();
        EXPECT_EQ(readFile(iniPath()), written) << "as the explicit save writes it";
        form.reset();
        ButtonSlots.clear();
    }
}

// A burst of changes is one write once it settles; a change that changes
// nothing the file keeps writes nothing.
TEST_F(AutoSaveTest, BurstsAreOneWriteAndNoChangeWritesNothing)
{
    TForm1& f = startBoard();
    QSignalSpy settled(f.autoSave(), &AutoSave::settled);
    for (int i = 0; i < 20; ++i) {
        f.ToolButton4->trigger();
        f.SetColor(0x00010101 * i);
        QTest::qWait(10);
    }
    ASSERT_TRUE(settles(*f.autoSave()));
    ASSERT_EQ(settled.count(), 1);
    EXPECT_EQ(settled.at(0).at(0).value<ConfigWrite>(), ConfigWrite::Written);

    const QDateTime written = QFileInfo(iniPath()).lastModified();
    f.SetColor(f.Color());
    ASSERT_TRUE(settles(*f.autoSave()));
    ASSERT_EQ(settled.count(), 2);
    EXPECT_EQ(settled.at(1).at(0).value<ConfigWrite>(), ConfigWrite::Unchanged);
    EXPECT_EQ(QFileInfo(iniPath()).lastModified(), written);
}

// A file that cannot be written: said once, in French, the changes kept in
// memory; the next change after the folder is mended writes them all.
TEST_F(AutoSaveTest, AFailedWriteIsToldOnceAndTriedAgainAtTheNextChange)
{
    TForm1& f = startBoard();
    QSignalSpy failed(f.autoSave(), &AutoSave::failed);
    // A folder in the file's place: it can be neither read nor replaced.
    const QByteArray kept = readFile(iniPath());
    ASSERT_TRUE(QFile::remove(iniPath()));
    ASSERT_TRUE(QDir().mkdir(iniPath()));

    f.SetColor(0x00112233);
    ASSERT_TRUE(settles(*f.autoSave()));
    f.ToolButton4->trigger();
    ASSERT_TRUE(settles(*f.autoSave()));
    EXPECT_EQ(failed.count(), 1) << "told once, not at each try";
    const auto boxes = f.findChildren<QMessageBox*>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.front()->text().startsWith(u"Impossible d'enregistrer la configuration"_qs));
    EXPECT_FALSE(boxes.front()->isModal()) << "the window stays usable";
    EXPECT_EQ(f.Color(), TColor(0x00112233)) << "the change is kept in memory";

    ASSERT_TRUE(QDir().rmdir(iniPath()));
    ASSERT_TRUE(writeFile(iniPath(), kept));
    f.Hideafterlaunch1->trigger();
    ASSERT_TRUE(settles(*f.autoSave()));
    const Profile p = saved();
    EXPECT_EQ(p.readInteger(u"app"_qs, u"color"_qs, 0), 0x00112233) << "the earlier change too";
    EXPECT_FALSE(p.readBool(u"app"_qs, u"hide"_qs, true));
    EXPECT_EQ(failed.count(), 1);
}
