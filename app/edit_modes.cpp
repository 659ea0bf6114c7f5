/*
 * Implements the board's two edit modes and the launch buttons' context menu. Move mode replaces
 * each button's click with press, move and release handlers that drag the button and snap it to
 * the grid; a right press opens the menu for ContextButton instead. Delete mode makes a click ask
 * for confirmation and then remove the button from its slot. The menu items edit the title, icon
 * or parameters of ContextButton or create a desktop shortcut for it, and each change the file
 * keeps ends with configChanged. Every handler runs through guarded, so a thrown error is shown
 * instead of escaping.
 */
#include "app/main_window.h"

#include "app/board_geometry.h"
#include "components/ScrollBox.h"
#include "components/bspAppExecBtn.h"
#include "platform/desktop/shell.h"
#include "platform/kit/paths.h"
#include "shell/ShellLinker.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

void TForm1::createButtonMenu()
{
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // Item hints go to the status bar as status tips rather than tooltips.
    PopupMenu2->setToolTipsVisible(false);
    // The handler is a member pointer called through guarded, so each item shares one wrapper.
    auto addItem = [this](const char* name, const QString& caption, const QString& hint, void (TForm1::*handler)()) {
        QAction* item = PopupMenu2->addAction(caption);
        item->setObjectName(QLatin1String(name));
        item->setStatusTip(hint);
        connect(item, &QAction::triggered, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
        return item;
    };
    ButtonTitle1 = addItem("ButtonTitle1", QStringLiteral("Titre"), QStringLiteral("Modifier le titre du bouton"),
                           &TForm1::ButtonTitle1Click);
    ButtonIcon1 = addItem("ButtonIcon1", QStringLiteral("Icône"), QStringLiteral("Changer l'icone du bouton"),
                          &TForm1::ButtonIcon1Click);
    Parameters1 = addItem("Parameters1", QStringLiteral("Ligne de commande"),
                          QStringLiteral("Saisir une ligne de commande"), &TForm1::Parameters1Click);
    PopupMenu2->addSeparator()->setObjectName(QStringLiteral("N5"));
    Raccourci1 = addItem("Raccourci1", QStringLiteral("Raccourci"), QStringLiteral("Créer un raccourci sur le bureau"),
                         &TForm1::Raccourci1Click);
}

void TForm1::ToolButton8Click()
{
    // Unchecking move puts every button back to normal mode through raz.
    if (!move->isChecked()) {
        raz();
        return;
    }
    for (TbspRunAppBtn* button : boardButtons()) {
        button->OnClick = nullptr;
        // Buttons shown as "Vide" are enabled too, so they can still be dragged.
        button->setEnabled(true);
        button->OnMouseDown = [this](TbspRunAppBtn* sender, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
            guarded([=, this] { ButtonMouseDown(sender, b, x, y); });
        };
        button->OnMouseUp = [this](TbspRunAppBtn* sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            guarded([=, this] { ButtonMouseUp(sender); });
        };
    }
}

void TForm1::ToolButton9Click()
{
    for (TbspRunAppBtn* button : boardButtons()) {
        // Checking kill while move is down unchecks move through the group without running
        // ToolButton8Click. Clearing the mouse handlers here is what ends move mode in that case.
        if (kill->isChecked()) {
            button->OnClick = [this](TbspRunAppBtn* sender) { guarded([this, sender] { execg(sender); }); };
            button->setEnabled(true);
            button->OnMouseDown = nullptr;
            button->OnMouseUp = nullptr;
        } else {
            setNormalHandlers(button);
        }
    }
}

void TForm1::ButtonMouseDown(TbspRunAppBtn* sender, Qt::MouseButton button, int X, int Y)
{
    // A right press only records the button (a QPointer, which becomes null if the button is
    // deleted) and opens the menu; no drag begins.
    if (button == Qt::RightButton) {
        ContextButton = sender;
        PopupMenu2->popup(QCursor::pos());
        return;
    }
    // The press point in the button's own coordinates; the move handler exists only between a
    // press and its release.
    DragOffsetX = X;
    DragOffsetY = Y;
    sender->OnMouseMove = [this](TbspRunAppBtn* s, Qt::KeyboardModifiers, int x, int y) { ButtonMouseMove(s, x, y); };
    // The press itself holds the mouse for the button until its release.
}

void TForm1::ButtonMouseMove(TbspRunAppBtn* sender, int X, int Y)
{
    // For a press at (5,5) and a move reported at (12,9), the button shifts by (7,4). After the
    // shift the pointer sits at (5,5) in the button again, so the next move computes its delta
    // from there.
    if (X == DragOffsetX && Y == DragOffsetY)
        return;
    ScrollBox1->place(sender, ScrollBox1->placeOf(sender) + QPoint(X - DragOffsetX, Y - DragOffsetY));
    sender->repaint();
}

void TForm1::ButtonMouseUp(TbspRunAppBtn* sender)
{
    // On release the place snaps to the grid, and the move handler is removed so pointer moves
    // without a press do nothing.
    ScrollBox1->place(sender, snapToGrid(ScrollBox1->placeOf(sender)));
    sender->OnMouseMove = nullptr;
    configChanged();
}

void TForm1::execg(TbspRunAppBtn* sender)
{
    // A refused confirmation leaves the button and the slot as they were.
    if (!m_services.dialogs->confirm(QStringLiteral("Supprimer le bouton : ") + sender->Hint() + QStringLiteral(" ?")))
        return;
    // Only the slot entry is cleared; the table keeps its size.
    for (std::size_t i = 1; i < ButtonSlots.size(); ++i) {
        if (ButtonSlots[i] == sender) {
            ButtonSlots[i] = nullptr;
            break;
        }
    }
    // Asked from inside the button's own click: destroyed once that is over.
    sender->hide();
    sender->deleteLater();
    configChanged();
}

void TForm1::exech(TbspRunAppBtn* sender)
{
    // The input box starts from the current hint; its result becomes the new hint.
    sender->SetHint(m_services.dialogs->inputBox(QStringLiteral("Titre du bouton"), QStringLiteral("Nouveau titre"),
                                                 sender->Hint()));
    configChanged();
}

void TForm1::execpa(TbspRunAppBtn* sender)
{
    sender->FileParams = m_services.dialogs->inputBox(
        QStringLiteral("Paramètres"), QStringLiteral("Ajouter les parametres nécessaires à l'application"),
        sender->FileParams);
    configChanged();
}

void TForm1::execp(TbspRunAppBtn* sender)
{
    const std::optional<FileChoice> choice = m_services.dialogs->openPicture(OpenPicDlg);
    if (!choice)
        return;
    // A path with a line break throws here, before the button's icon or IconPath is touched.
    checkStorablePath(choice->path);
    // Marks the icon as custom, so LoadConfig draws IconPath again at the next start.
    sender->SetUseFileIcon(false);
    drawCustomIcon(sender, choice->path);
    sender->IconPath = choice->path;
    configChanged();
}

// ContextButton is null when its button was deleted after the menu opened.
void TForm1::ButtonTitle1Click()
{
    if (ContextButton)
        exech(ContextButton);
}

void TForm1::ButtonIcon1Click()
{
    if (ContextButton)
        execp(ContextButton);
}

void TForm1::Parameters1Click()
{
    if (ContextButton)
        execpa(ContextButton);
}

void TForm1::Raccourci1Click()
{
    if (!ContextButton)
        return;
    // The link takes the button's hint as its name and its file as its target. The configuration
    // is not changed, so configChanged is not called.
    const QString folder = GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY);
    const bool done = CreateLinkInFolder(ContextButton->Hint(), folder, ContextButton->FileName(), QString(), QString());
    m_services.dialogs->message(done ? QStringLiteral("Raccourci disponible sur le bureau dans quelques secondes...")
                                     : QStringLiteral("Erreur : création du raccourci impossible..."));
}
