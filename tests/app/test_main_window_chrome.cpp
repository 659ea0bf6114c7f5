#include "form_fixture.h"

#include "dialogs/about.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// Highlights `item` the way the mouse does: moves over it in its open menu.
// A first move may only enter, and Qt 6.8's menu takes the mouse as moved
// only after a few moves (or a long one) since it opened.
void hover(QMenu* menu, QAction* item)
{
    const QPoint centre = menu->actionGeometry(item).center();
    for (int move = 0; move < 8 && menu->activeAction() != item; ++move)
        QTest::mouseMove(menu, centre + QPoint(move % 2, 0));
}

} // namespace

// A highlighted item's hint shows in the main window's status bar, for the
// tray menu, its submenu and the buttons' menu; an item without a hint
// empties it, and so does the menu closing.
TEST_F(FormTest, HighlightedMenuItemsShowTheirHintInTheStatusBar)
{
    TForm1& f = start();
    f.show();
    struct Case {
        QMenu* menu;
        QAction* item;
        const char16_t* hint;
    };
    const Case cases[] = {
        {f.PopupMenu1, f.InstantScreenShot1, u"Activer la capture d'écran"},
        {f.PopupMenu1, f.Loupe1, u"Activer la loupe"},
        {f.PopupMenu1, f.ShowHide1, u""},
        {f.PopupMenu1, f.Configuration1, u"Enregistrer la configuration"},
        {f.PopupMenu1, f.About1, u"A propos de Mirvane"},
        {f.PopupMenu1, f.Help1, u"Afficher l'aide"},
        {f.PopupMenu1, f.Quitter1, u""},
        {f.PopupMenu2, f.ButtonTitle1, u"Modifier le titre du bouton"},
        {f.PopupMenu2, f.Raccourci1, u"Créer un raccourci sur le bureau"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->text().toStdString());
        if (!c.menu->isVisible()) {
            c.menu->popup(f.geometry().center());
            ASSERT_TRUE(QTest::qWaitForWindowExposed(c.menu));
        }
        f.StatusBar1->showMessage(u"avant"_qs);
        hover(c.menu, c.item);
        ASSERT_EQ(c.menu->activeAction(), c.item);
        EXPECT_EQ(f.StatusBar1->currentMessage(), QString::fromUtf16(c.hint));
    }
    f.StatusBar1->showMessage(u"avant"_qs);
    f.PopupMenu2->hide();
    EXPECT_EQ(f.StatusBar1->currentMessage(), QString()) << "a closed menu leaves no hint";
}

// The about box's links hand their long hint to the main window's status bar.
TEST_F(FormTest, AboutBoxLinksShowTheirHintInTheStatusBar)
{
    TForm1& f = start();
    f.show();
    QStringList hints;
    dialogs.onModal = [&](QDialog& box) {
        for (QToolButton* link : {static_cast<TAboutBox&>(box).SpeedButton1, static_cast<TAboutBox&>(box).SpeedButton2}) {
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            QApplication::sendEvent(link, &enter);
            hints << f.StatusBar1->currentMessage();
        }
        return 0;
    };
    f.About1->trigger();
    EXPECT_EQ(hints, (QStringList{u"Ecrire à l'auteur"_qs, u"Télécharger une nouvelle version"_qs}));
}

// A right click on the tool bar opens no menu, so nothing can hide the tool bar.
TEST_F(FormTest, ToolBarHasNoContextMenu)
{
    TForm1& f = start();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const QPoint at = f.ToolBar1->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, f.ToolBar1->mapToGlobal(at));
    QApplication::sendEvent(f.ToolBar1, &event);
    QCoreApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QMenu*>(w) && w->isVisible()) << w->objectName().toStdString();
    EXPECT_FALSE(f.ToolBar1->isHidden());
}
