#include "form_fixture.h"

#include "app/board_keys.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTest>

namespace {

struct Entry {
    const char* title;
    QPoint place;
    bool exists = true;
};

} // namespace

// The board driven by real key events sent to the board, as the keyboard
// delivers them to the widget that has the focus.
class BoardKeysTest : public FormTest {
protected:
    // A shown, active window 300×220 whose board holds the entries, slot by
    // slot, each on a file of its own (missing where `exists` is false).
    TForm1& startBoard(const std::vector<Entry>& entries, const QByteArray& app = "hide=1\n")
    {
        QByteArray ini = "[app]\ntop=10\nleft=10\nwidth=310\nheight=230\n" + app + "[boutons]\n";
        int n = 0;
        for (const Entry& e : entries) {
            const QByteArray k = QByteArray::number(++n);
            const QString file = e.exists ? makeFile(u"prog"_qs + QString::number(n)) : path(u"absent"_qs + QString::number(n));
            ini += "b#" + k + "=" + file.toUtf8() + "\nh#" + k + "=" + e.title + "\npx" + k + "=" +
                   QByteArray::number(e.place.x()) + "\npy" + k + "=" + QByteArray::number(e.place.y()) + "\n";
        }
        ini += "nb=" + QByteArray::number(n) + "\n";
        TForm1& f = start(ini);
        f.show();
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        return f;
    }

    // The slot of the current button, 0 for none.
    int currentSlot() const
    {
        const TbspRunAppBtn* current = form->boardKeys()->current();
        for (std::size_t i = 1; i < ButtonSlots.size(); ++i)
            if (current && ButtonSlots[i] == current)
                return static_cast<int>(i);
        return 0;
    }
    std::vector<int> framedSlots() const
    {
        std::vector<int> found;
        for (int i : filledSlots())
            if (ButtonSlots[i]->FocusFrame())
                found.push_back(i);
        return found;
    }
    std::vector<int> undimmedSlots() const
    {
        std::vector<int> found;
        for (int i : filledSlots())
            if (!ButtonSlots[i]->Dimmed())
                found.push_back(i);
        return found;
    }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(form->ScrollBox1, k, modifiers);
    }
    // One key event per character, carrying it as its text, as the X
    // keyboard gives "É" or "œ".
    void type(const QString& text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, form->ScrollBox1, Qt::Key(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }
    QString filterText() const
    {
        const auto* label = form->StatusBar1->findChild<QLabel*>(u"FilterLabel"_qs);
        return label && label->isVisibleTo(form->StatusBar1) ? label->text() : QString();
    }
};

TEST_F(BoardKeysTest, AShownBoardHasTheKeyboardAndItsFirstSlotIsCurrentInAFrameInsideTheCell)
{
    // Slot 1 is not the top-left button: "first" is by slot.
    TForm1& f = startBoard({{"Un", {76, 0}}, {"Deux", {0, 0}}, {"Trois", {38, 0}}});
    EXPECT_TRUE(f.ScrollBox1->hasFocus());
    EXPECT_EQ(currentSlot(), 1);
    EXPECT_EQ(framedSlots(), std::vector<int>{1});

    // The frame changes no place or size, and no pixel outside the ring
    // over the bevel's inner edge (1 and 2 pixels in).
    TbspRunAppBtn* button = ButtonSlots[1];
    EXPECT_EQ(placeOf(button), QPoint(76, 0));
    EXPECT_EQ(button->size(), QSize(38, 38));
    const QImage framed = button->grab().toImage();
    button->SetFocusFrame(false);
    const QImage plain = button->grab().toImage();
    button->SetFocusFrame(true);
    ASSERT_EQ(framed.size(), QSize(38, 38));
    const QColor highlight = button->palette().color(QPalette::Highlight);
    int ringPixels = 0;
    for (int y = 0; y < 38; ++y) {
        for (int x = 0; x < 38; ++x) {
            const int edge = std::min({x, y, 37 - x, 37 - y});
            if (edge == 1 || edge == 2) {
                EXPECT_EQ(framed.pixelColor(x, y), highlight) << x << "," << y;
                ++ringPixels;
            } else {
                EXPECT_EQ(framed.pixel(x, y), plain.pixel(x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(ringPixels, 36 * 36 - 32 * 32);

    // Hidden with a filter typed and another button current, Control+F5
    // brings it back on the first button with no filter.
    key(Qt::Key_End);
    type(u"tr"_qs);
    // Control+F5 is pressed in another window.
    f.HideToTray();
    ASSERT_FALSE(f.isVisible());
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    hotKey.press(hotKey.atom);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_TRUE(f.ScrollBox1->hasFocus());
    EXPECT_EQ(currentSlot(), 1);
    EXPECT_EQ(form->boardKeys()->typed(), QString());
    EXPECT_EQ(undimmedSlots(), (std::vector<int>{1, 2, 3}));

    // The frame goes with the focus and comes back with it.
    f.StatusBar1->setFocusPolicy(Qt::StrongFocus);
    f.StatusBar1->setFocus();
    EXPECT_TRUE(framedSlots().empty());
    f.ScrollBox1->setFocus();
    EXPECT_EQ(framedSlots(), std::vector<int>{1});
}

TEST_F(BoardKeysTest, ArrowKeysReachTheNearestButtonOnTheBoardsOwnLayoutAndTheViewFollows)
{
    // 1 and 2 overlap; 3 far along the first row; 4 below a gap; 6 outside
    // the view.
    TForm1& f = startBoard({{"Un", {0, 0}},
                            {"Deux", {19, 19}},
                            {"Trois", {190, 0}},
                            {"Quatre", {0, 114}},
                            {"Cinq", {228, 114}},
                            {"Six", {500, 400}}});
    auto visible = [&f](int slot) {
        const TbspRunAppBtn* b = ButtonSlots[slot];
        return f.ScrollBox1->viewport()->rect().contains(QRect(b->mapTo(f.ScrollBox1->viewport(), QPoint(0, 0)), b->size()));
    };
    ASSERT_FALSE(visible(6));

    const std::pair<Qt::Key, int> steps[] = {
        {Qt::Key_Right, 2}, {Qt::Key_Right, 3}, {Qt::Key_Left, 2}, {Qt::Key_Down, 4}, {Qt::Key_Right, 5},
        {Qt::Key_Down, 6},  {Qt::Key_Up, 5},    {Qt::Key_Up, 3},   {Qt::Key_Up, 3},
        {Qt::Key_End, 6},   {Qt::Key_Home, 1},  {Qt::Key_Left, 1}, {Qt::Key_Up, 1},
    };
    int n = 0;
    for (const auto& [k, slot] : steps) {
        key(k);
        EXPECT_EQ(currentSlot(), slot) << "step " << n;
        EXPECT_EQ(framedSlots(), std::vector<int>{slot}) << "step " << n;
        EXPECT_TRUE(visible(slot)) << "step " << n;
        ++n;
    }
    // Keypad arrows are arrows too: 2 overlaps 1 from below.
    key(Qt::Key_Down, Qt::KeypadModifier);
    EXPECT_EQ(currentSlot(), 2);
}

TEST_F(BoardKeysTest, TypedTextDimsTheButtonsItDoesNotFindAndTheFirstMatchIsCurrent)
{
    struct Case {
        QString typed;
        std::vector<int> matches;
        int current;
    };
    const Case cases[] = {
        {u"ecr"_qs, {1, 3}, 1},
        {u"ÉCR"_qs, {1, 3}, 1},
        {u"D'É"_qs, {3}, 3},
        {u"oeu"_qs, {5}, 5},
        {u"œu"_qs, {5}, 5},
        {u"ter"_qs, {4}, 4},
        {u"e"_qs, {1, 2, 3, 4, 5}, 1},
        {u"zz"_qs, {}, 0},
    };
    TForm1& f = startBoard({{"Écran", {0, 0}},
                            {"Éditeur", {38, 0}},
                            {"Capture d'écran", {76, 0}},
                            {"Terminal", {114, 0}},
                            {"ŒUVRES", {152, 0}}});
    for (const Case& c : cases) {
        f.ShowFromTray();
        type(c.typed);
        EXPECT_EQ(form->boardKeys()->typed(), c.typed);
        EXPECT_EQ(undimmedSlots(), c.matches) << c.typed.toStdString();
        EXPECT_EQ(currentSlot(), c.current) << c.typed.toStdString();
        EXPECT_EQ(filterText(), (c.matches.empty() ? u"Filtre : %1 (aucun bouton)"_qs : u"Filtre : %1"_qs).arg(c.typed));
    }

    // Arrows, Home and End stay among the matches.
    f.ShowFromTray();
    type(u"ecr"_qs);
    key(Qt::Key_Right);
    EXPECT_EQ(currentSlot(), 3);
    key(Qt::Key_Right);
    EXPECT_EQ(currentSlot(), 3);
    key(Qt::Key_Home);
    EXPECT_EQ(currentSlot(), 1);
    key(Qt::Key_End);
    EXPECT_EQ(currentSlot(), 3);

    // Backspace edits: "ecrx" finds nothing, one Backspace finds both again.
    type(u"x"_qs);
    EXPECT_EQ(currentSlot(), 0);
    key(Qt::Key_Return);
    EXPECT_TRUE(shell.opened.empty()) << "nothing is current, nothing launches";
    key(Qt::Key_Backspace);
    EXPECT_EQ(form->boardKeys()->typed(), u"ecr"_qs);
    EXPECT_EQ(undimmedSlots(), (std::vector<int>{1, 3}));
    EXPECT_EQ(currentSlot(), 1);
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Backspace);
    EXPECT_EQ(undimmedSlots(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(filterText(), QString());

    // A blank does not start a filter; inside one it counts.
    type(u" "_qs);
    EXPECT_EQ(form->boardKeys()->typed(), QString());
    type(u"e d"_qs);
    EXPECT_EQ(undimmedSlots(), std::vector<int>{3});
    // Text composed by the input method (a dead key, then the letter) is typed text too.
    f.ShowFromTray();
    QInputMethodEvent composed;
    composed.setCommitString(u"é"_qs);
    QCoreApplication::sendEvent(f.ScrollBox1, &composed);
    EXPECT_EQ(form->boardKeys()->typed(), u"é"_qs);
}

TEST_F(BoardKeysTest, EscapeClearsTheFilterThenHidesTheWindowLikeTheCloseBox)
{
    TForm1& f = startBoard({{"Écran", {0, 0}}, {"Terminal", {38, 0}}});
    type(u"term"_qs);
    ASSERT_EQ(currentSlot(), 2);
    key(Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(form->boardKeys()->typed(), QString());
    EXPECT_EQ(undimmedSlots(), (std::vector<int>{1, 2}));
    EXPECT_EQ(filterText(), QString());
    EXPECT_EQ(currentSlot(), 2) << "clearing keeps the button reached";
    key(Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(BoardKeysTest, EnterLaunchesTheCurrentButtonAsAClickDoes)
{
    TForm1& f = startBoard({{"Écran", {0, 0}}, {"Vide ici", {38, 0}, false}, {"Outil", {76, 0}}});
    // With "Cacher après lancement" on, the window goes to the tray.
    key(Qt::Key_End);
    key(Qt::Key_Return);
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].file, path(u"prog3"_qs));
    EXPECT_FALSE(f.isVisible());

    // Off: it stays. The keypad's Enter is Enter.
    f.Hideafterlaunch1->setChecked(false);
    f.ShowFromTray();
    key(Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(shell.opened.size(), 2u);
    EXPECT_EQ(shell.opened[1].file, path(u"prog1"_qs));
    EXPECT_TRUE(f.isVisible());

    // A button whose file is missing is disabled: a click does nothing, so
    // neither does Enter.
    key(Qt::Key_Right);
    ASSERT_EQ(currentSlot(), 2);
    key(Qt::Key_Return);
    EXPECT_EQ(shell.opened.size(), 2u);
}

TEST_F(BoardKeysTest, ShiftF10AndTheMenuKeyOpenTheButtonsContextMenu)
{
    TForm1& f = startBoard({{"Écran", {0, 0}}, {"Terminal", {38, 0}}});
    key(Qt::Key_Right);
    key(Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(f.PopupMenu2->isVisible());
    EXPECT_EQ(f.ContextButton.data(), ButtonSlots[2]);
    EXPECT_EQ(f.PopupMenu2->activeAction(), f.ButtonTitle1);
    // The menu's own keys: Enter on "Titre" asks for the new title.
    dialogs.inputAnswers.push_back(u"Console"_qs);
    QTest::keyClick(f.PopupMenu2, Qt::Key_Return);
    EXPECT_EQ(ButtonSlots[2]->Hint(), u"Console"_qs);
    EXPECT_FALSE(f.PopupMenu2->isVisible());

    // X sends the Menu key both as a keyboard context menu request and as
    // a key: one menu, the button's.
    key(Qt::Key_Left);
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), f.ScrollBox1->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(f.ScrollBox1, &request);
    key(Qt::Key_Menu);
    ASSERT_TRUE(f.PopupMenu2->isVisible());
    EXPECT_EQ(f.ContextButton.data(), ButtonSlots[1]);
    int menusShown = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        menusShown += qobject_cast<QMenu*>(w) && w->isVisible();
    EXPECT_EQ(menusShown, 1);
    f.PopupMenu2->hide();
    // F10 alone is not the menu's key.
    key(Qt::Key_F10);
    EXPECT_FALSE(f.PopupMenu2->isVisible());
}

TEST_F(BoardKeysTest, InMoveAndKillModeTheKeysDoNothingNew)
{
    TForm1& f = startBoard({{"Écran", {0, 0}}, {"Terminal", {38, 0}}});
    for (QAction* mode : {f.move, f.kill}) {
        f.ShowFromTray();
        type(u"ter"_qs);
        ASSERT_EQ(currentSlot(), 2);
        mode->trigger();
        ASSERT_TRUE(mode->isChecked());
        EXPECT_EQ(undimmedSlots(), (std::vector<int>{1, 2})) << "a mode leaves the filter";
        EXPECT_TRUE(framedSlots().empty()) << "and shows no current button";

        for (Qt::Key k : {Qt::Key_Left, Qt::Key_Home, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Menu})
            key(k);
        key(Qt::Key_F10, Qt::ShiftModifier);
        type(u"e"_qs);
        EXPECT_EQ(currentSlot(), 2);
        EXPECT_EQ(form->boardKeys()->typed(), QString());
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(f.PopupMenu2->isVisible());
        EXPECT_TRUE(shell.opened.empty());
        EXPECT_TRUE(dialogs.confirmations.isEmpty()) << "no deletion is offered";

        // Back in normal mode the frame is there again.
        mode->trigger();
        EXPECT_EQ(framedSlots(), std::vector<int>{2});
    }
}

TEST_F(BoardKeysTest, EveryLaunchButtonIsAnAccessiblePushButtonNamedByItsTitle)
{
    TForm1& f = startBoard({{"Écran", {0, 0}}, {"Outil parti", {38, 0}, false}, {"", {76, 0}}});
    struct Case {
        int slot;
        QString name;
        QString description;
    };
    const Case cases[] = {
        {1, u"Écran"_qs, u"Écran"_qs},
        {2, u"Vide"_qs, u"Outil parti"_qs},
        {3, u"prog3"_qs, QString()},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(ButtonSlots[c.slot]);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::Button) << c.slot;
        EXPECT_EQ(a->text(QAccessible::Name), c.name) << c.slot;
        EXPECT_EQ(a->text(QAccessible::Description), c.description) << c.slot;
        EXPECT_EQ(a->state().focused, c.slot == 1) << c.slot;
        EXPECT_EQ(a->state().disabled, c.slot == 2) << c.slot;
    }

    // A new title is the new name; pressing is clicking.
    ButtonSlots[1]->SetHint(u"Écran large"_qs);
    QAccessibleInterface* first = QAccessible::queryAccessibleInterface(ButtonSlots[1]);
    EXPECT_EQ(first->text(QAccessible::Name), u"Écran large"_qs);
    f.Hideafterlaunch1->setChecked(false);
    first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(shell.opened.size(), 1u);
    QAccessible::queryAccessibleInterface(ButtonSlots[2])->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    EXPECT_EQ(shell.opened.size(), 1u) << "a disabled button takes no press";
}
