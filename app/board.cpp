#include "app/main_window.h"

#include "components/ScrollBox.h"
#include "components/bspAppExecBtn.h"
#include "platform/paths.h"
#include "platform/shell.h"

#include <QAction>

TbspRunAppBtn* TForm1::createBoardButton(int slot, QPoint place, const QString& iconPath)
{
    auto* button = new TbspRunAppBtn(ScrollBox1->board(), *m_services.shell);
    ButtonSlots[static_cast<std::size_t>(slot)] = button;
    button->resize(38, 38);
    button->SetUseFileIcon(true);
    // A loaded entry whose chosen icon file exists shows that icon instead.
    if (!iconPath.isEmpty() && fileExists(iconPath))
        button->SetUseFileIcon(false);
    button->SetUseSmallIcon(false);
    button->setCursor(Qt::PointingHandCursor);
    button->SetShowHint(true);
    button->SetExecuteBeforeOnClick(false);
    button->SetExecuteFile(false);
    button->OnClick = [this](TbspRunAppBtn* sender) { guarded([this, sender] { execf(sender); }); };
    button->SetTransparent(false);
    ScrollBox1->place(button, place);
    button->show();
    return button;
}

void TForm1::execf(TbspRunAppBtn* sender)
{
    const QString file = sender->FileName();
    if (!sender->FileParams.isEmpty())
        m_services.shell->open(fileNamePart(file), sender->FileParams, folderPart(file));
    else
        m_services.shell->open(file, QString(), QString());
    // Hidden after every launch, whether it succeeded or not.
    if (Hideafterlaunch1->isChecked())
        HideToTray();
}
