/*
 * Loads the main window's configuration file into the window and collects it back for saving.
 * LoadConfig reads placement, colour, the hide flag and the board entries from the profile at
 * settingsPath, then rebuilds ButtonSlots and creates one launch button per stored entry.
 * configState takes the same values from the widgets, and both SaveConfig and the automatic save
 * write that snapshot through writeConfigFile. configChanged only reaches the automatic save,
 * which exists once startAutoSave has run after a successful load.
 */
#include "app/main_window.h"

#include "app/auto_save.h"
#include "app/board_entries.h"
#include "app/config_file.h"

#include "components/ScrollBox.h"
#include "components/bspAppExecBtn.h"
#include "platform/desktop/errors.h"
#include "platform/desktop/shell.h"
#include "platform/formats/profile.h"
#include "platform/kit/paths.h"
#include "platform/session/locations.h"

#include <QAction>
#include <QMessageBox>
#include <QToolBar>

#include <cstdio>

namespace {

const QString kApp = QStringLiteral("app");

} // namespace

QString TForm1::configPath() const
{
    return settingsPath();
}

void TForm1::LoadConfig()
{
    const Profile ini = Profile::load(configPath());

    const int T = ini.readInteger(kApp, QStringLiteral("top"), 0);
    const int L = ini.readInteger(kApp, QStringLiteral("left"), 0);
    const int W = ini.readInteger(kApp, QStringLiteral("width"), 0);
    const int H = ini.readInteger(kApp, QStringLiteral("height"), 0);

    // The colour defaults to clBtnFace. SetColor also calls configChanged, but m_autoSave is still
    // null during the load, so nothing is queued for saving.
    SetColor(ini.readInteger(kApp, QStringLiteral("color"), clBtnFace));
    // The tool bar always takes clBtnFace; only the board takes the stored colour.
    QPalette toolBarPalette = ToolBar1->palette();
    toolBarPalette.setColor(QPalette::Window, toQColor(clBtnFace));
    ToolBar1->setPalette(toolBarPalette);

    Hideafterlaunch1->setChecked(ini.readBool(kApp, QStringLiteral("hide"), true));

    // The sum is taken in 32-bit arithmetic, as stored files expect.
    const quint32 sum = quint32(T) + quint32(L) + quint32(W) + quint32(H);
    // When none of the four keys is present, all default to 0 and the window keeps its designed
    // size and place. A sum that wraps around to zero in 32 bits is treated the same way.
    if (sum != 0) {
        // "width" and "height" hold the right and bottom edges.
        applyPlacement(QRect(QPoint(L, T), QPoint(W - 1, H - 1)));
    }

    const StoredBoard board = readBoardEntries(ini);
    // The table is replaced whole, with one extra entry so that slots 1 to slotCount index it
    // directly; slot 0 stays null.
    ButtonSlots.assign(static_cast<std::size_t>(board.slotCount) + 1, nullptr);
    for (const BoardEntry& entry : board.entries) {
        TbspRunAppBtn* button = createBoardButton(entry.n, entry.place, entry.icon);
        // A button whose file no longer exists is disabled. It gets neither the custom icon nor
        // its normal look, only the caption "Vide".
        button->setEnabled(fileExists(entry.file));
        button->SetFileName(entry.file);
        button->SetHint(entry.title);
        button->FileParams = entry.params;
        button->IconPath = entry.icon;
        if (button->isEnabled() && !button->UseFileIcon())
            drawCustomIcon(button, entry.icon);
        if (!button->isEnabled())
            button->SetCaption(QStringLiteral("Vide"));
    }
}

void TForm1::checkStorablePath(const QString& path)
{
    // Throws MirvaneError with the message; a caller run through guarded shows it, and the button
    // is left unchanged.
    if (path.contains(u'\n') || path.contains(u'\r'))
        throw MirvaneError(QStringLiteral("Le nom « %1 » contient un saut de ligne : "
                                          "le fichier de configuration ne peut pas le garder tel quel.")
                               .arg(path));
}

void TForm1::drawCustomIcon(TbspRunAppBtn* button, const QString& iconPath)
{
    button->SetGlyph(QPixmap());
    // The glyph is cleared first so the icon associated with the chosen file is drawn alone, at 33
    // pixels.
    button->DrawIconGlyph(m_services.shell->associatedIcon(iconPath), 33);
}

ConfigState TForm1::configState() const
{
    ConfigState state;
    state.placement = normalPlacement();
    state.color = m_color;
    state.hideAfterLaunch = Hideafterlaunch1->isChecked();
    // Starts at 1 because slot 0 is never used and skips empty slots, so each entry carries its
    // own slot number in slot order.
    for (std::size_t i = 1; i < ButtonSlots.size(); ++i) {
        const TbspRunAppBtn* button = ButtonSlots[i];
        if (button)
            state.entries.push_back({static_cast<int>(i), button->FileName(), button->Hint(), button->FileParams,
                                     button->IconPath, ScrollBox1->placeOf(button)});
    }
    return state;
}

void TForm1::SaveConfig()
{
    if (m_autoSave)
        m_autoSave->takeOver();
    const QString path = configPath();
    // onlyIfChanged is false, so the file is rewritten even when its content is already the same.
    if (writeConfigFile(path, configState(), false) == ConfigWrite::Failed)
        throw MirvaneError(QStringLiteral("Impossible d'écrire dans %1").arg(path));
}

void TForm1::configChanged()
{
    if (m_autoSave)
        m_autoSave->changed();
}

void TForm1::startAutoSave()
{
    // The automatic save gets a callback that takes a fresh configState each time it is called,
    // rather than a copy made now.
    m_autoSave = new AutoSave(configPath(), [this] { return configState(); }, this);
    connect(m_autoSave, &AutoSave::failed, this, [this](const QString& path) {
        std::fprintf(stderr, "mirvane: impossible d'enregistrer %s\n", qPrintable(path));
        // Told without blocking: the window may be hidden, and the user busy.
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Mirvane"),
                                    QStringLiteral("Impossible d'enregistrer la configuration dans %1.\n"
                                                   "Les changements sont gardés : ils seront enregistrés "
                                                   "à la prochaine modification, ou en quittant.")
                                        .arg(path),
                                    QMessageBox::Ok, this);
        // The box deletes itself when closed and is not modal, so the handler returns at once.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        box->show();
    });
}
