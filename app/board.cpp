/*
 * Creates, places and launches the board's buttons, and adds them from the file dialog, a dropped
 * file or a rearrangement. Buttons live in ButtonSlots by slot number, with slot 0 kept empty, and
 * every walk over the board goes through boardButtons in slot order. Each new button takes a slot
 * first and is created at (0, 0). It is then placed by a board_geometry rule from the other
 * buttons' places, and configChanged is called once it has its file and title. Leaving move or
 * kill mode puts back the normal click handler on every button.
 */
#include "app/main_window.h"

#include "app/board_geometry.h"
#include "shell/ShellLinker.h"

#include "components/ScrollBox.h"
#include "components/bspAppExecBtn.h"
#include "platform/desktop/shell.h"
#include "platform/kit/paths.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

TbspRunAppBtn* TForm1::createBoardButton(int slot, QPoint place, const QString& iconPath)
{
    // The caller must pass a slot that takeSlot returned, so that the index already exists in
    // ButtonSlots.
    auto* button = new TbspRunAppBtn(ScrollBox1->board(), *m_services.shell);
    ButtonSlots[static_cast<std::size_t>(slot)] = button;
    button->resize(kCellSize, kCellSize);
    button->SetUseFileIcon(true);
    // A loaded entry whose chosen icon file exists shows that icon instead.
    if (!iconPath.isEmpty() && fileExists(iconPath))
        button->SetUseFileIcon(false);
    button->SetUseSmallIcon(false);
    button->setCursor(Qt::PointingHandCursor);
    button->SetShowHint(true);
    button->SetExecuteBeforeOnClick(false);
    button->SetExecuteFile(false);
    // A click goes through guarded to execf, the same handler setNormalHandlers puts back after an
    // edit mode.
    button->OnClick = [this](TbspRunAppBtn* sender) { guarded([this, sender] { execf(sender); }); };
    button->SetTransparent(false);
    button->OnMouseMove = nullptr;
    ScrollBox1->place(button, place);
    button->show();
    return button;
}

void TForm1::execf(TbspRunAppBtn* sender)
{
    // Three cases: an absolute URL goes to openUrl. With parameters, the file's name, its
    // parameters and its folder go to open as separate arguments. Without parameters, the whole
    // path goes to open alone.
    const QString file = sender->FileName();
    // The file is a path, handed over as one even when its name holds a colon;
    // only a file stored as an absolute URL opens as a URL.
    if (isAbsoluteUrl(file))
        m_services.shell->openUrl(file);
    else if (!sender->FileParams.isEmpty())
        m_services.shell->open(fileNamePart(file), sender->FileParams, folderPart(file));
    else
        m_services.shell->open(file, QString(), QString());
    // Hidden after every launch, whether it succeeded or not.
    if (Hideafterlaunch1->isChecked())
        HideToTray();
}

std::vector<TbspRunAppBtn*> TForm1::boardButtons() const
{
    std::vector<TbspRunAppBtn*> buttons;
    // Starts at 1 to skip the reserved slot 0, and skips emptied slots, so the result is in slot
    // order with no nulls.
    for (std::size_t i = 1; i < ButtonSlots.size(); ++i)
        if (ButtonSlots[i])
            buttons.push_back(ButtonSlots[i]);
    return buttons;
}

std::vector<QPoint> TForm1::otherPlaces(const TbspRunAppBtn* except) const
{
    std::vector<QPoint> places;
    // The button being placed is left out; it sits at (0, 0) until placed and would otherwise
    // count as a neighbour.
    for (const TbspRunAppBtn* button : boardButtons())
        if (button != except)
            places.push_back(ScrollBox1->placeOf(button));
    return places;
}

void TForm1::setNormalHandlers(TbspRunAppBtn* button)
{
    button->OnClick = [this](TbspRunAppBtn* sender) { guarded([this, sender] { execf(sender); }); };
    // A button whose file is no longer found stays on the board but is disabled.
    button->setEnabled(fileExists(button->FileName()));
}

void TForm1::raz()
{
    for (TbspRunAppBtn* button : boardButtons()) {
        setNormalHandlers(button);
        // Clears the press and release handlers too, so no handler from an edit mode stays on a
        // button.
        button->OnMouseDown = nullptr;
        button->OnMouseUp = nullptr;
    }
}

void TForm1::leaveEditModes()
{
    // The handlers are reset only when a mode was on; the two unchecks below run every time.
    if (move->isChecked() || kill->isChecked())
        raz();
    move->setChecked(false);
    kill->setChecked(false);
}

int TForm1::takeSlot()
{
    // Slot 0 is added on first use so that numbering starts at 1.
    if (ButtonSlots.empty())
        ButtonSlots.push_back(nullptr); // slot 0, never taken
    // Reuses the lowest emptied slot. For example, slots [null, A, null, B] give 2; with no gap, a
    // new slot is appended at the end.
    for (std::size_t i = 1; i < ButtonSlots.size(); ++i)
        if (!ButtonSlots[i])
            return static_cast<int>(i);
    ButtonSlots.push_back(nullptr);
    return static_cast<int>(ButtonSlots.size()) - 1;
}

void TForm1::ToolButton1Click()
{
    leaveEditModes();
    const int slot = takeSlot();
    const std::optional<FileChoice> choice = m_services.dialogs->openFile(OpenDialog1);
    if (!choice)
        return; // a slot added above stays, empty, for the next add
    checkStorablePath(choice->path);
    TbspRunAppBtn* button = createBoardButton(slot, QPoint(0, 0));
    // Placed only after creation, since otherPlaces needs the button itself to leave it out.
    ScrollBox1->place(button, placeByDialogRule(otherPlaces(button), ScrollBox1->outerWidth()));
    button->SetFileName(choice->path);
    // The title asked for defaults to the file's name without its folder.
    button->SetHint(m_services.dialogs->inputBox(QStringLiteral("Titre du bouton"),
                                                 QStringLiteral("Entrer le titre du nouveau bouton"),
                                                 fileNamePart(choice->path)));
    configChanged();
}

void TForm1::AddButtonForFile(const QString& path)
{
    leaveEditModes();
    checkStorablePath(path);
    const int slot = takeSlot();
    TbspRunAppBtn* button = createBoardButton(slot, QPoint(0, 0));
    // Drops follow the drop rule: after the rightmost button of the last row, not after the last
    // one by slot.
    ScrollBox1->place(button, placeByDropRule(otherPlaces(button), ScrollBox1->outerWidth()));
    button->SetFileName(path);
    button->SetHint(m_services.dialogs->inputBox(QStringLiteral("Titre du bouton"),
                                                 QStringLiteral("Entrer le titre du nouveau bouton"),
                                                 fileNamePart(path)));
    configChanged();
}

void TForm1::ToolButton4Click()
{
    leaveEditModes();
    const std::vector<TbspRunAppBtn*> buttons = boardButtons();
    // Buttons get the places in slot order, so slot order becomes reading order, left to right and
    // then row by row.
    const std::vector<QPoint> places = arrangedPlaces(static_cast<int>(buttons.size()), ScrollBox1->outerWidth());
    for (std::size_t i = 0; i < buttons.size(); ++i)
        ScrollBox1->place(buttons[i], places[i]);
    configChanged();
}

void TForm1::WMDropFiles(const QStringList& paths)
{
    // Only the first dropped file counts.
    QString path = paths.value(0);
    if (path.isEmpty())
        return;
    // From the first drop on, the window stays above the others.
    if (!(windowFlags() & Qt::WindowStaysOnTopHint))
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();

    // section('.', -1) gives the whole name when it has no dot, so a file named just "lnk" would
    // pass. The contains check below rules that case out.
    if (fileNamePart(path).section(QLatin1Char('.'), -1).toLower() == QLatin1String("lnk")
        && fileNamePart(path).contains(QLatin1Char('.'))) {
        TLinkInfo info;
        // When the link cannot be read, the link file itself gets the button.
        if (ReadShellLink(path, info))
            path = info.PathName;
    }
    AddButtonForFile(path);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    QStringList paths;
    // A URL that is not a local file becomes an empty string; when it comes first, WMDropFiles
    // drops nothing.
    for (const QUrl& url : event->mimeData()->urls())
        paths << (url.isLocalFile() ? url.toLocalFile() : QString());
    event->acceptProposedAction();
    guarded([this, &paths] { WMDropFiles(paths); });
}
