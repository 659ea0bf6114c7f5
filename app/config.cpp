#include "app/main_window.h"

#include "components/ScrollBox.h"
#include "components/bspAppExecBtn.h"
#include "platform/errors.h"
#include "platform/locations.h"
#include "platform/paths.h"
#include "platform/formats/profile.h"
#include "platform/shell.h"

#include <QAction>
#include <QDir>
#include <QToolBar>

#include <algorithm>

namespace {

const QString kApp = QStringLiteral("app");
const QString kButtons = QStringLiteral("boutons");

QString key(const char* prefix, int n)
{
    return QLatin1String(prefix) + QString::number(n);
}

// The highest n for which a "b#n" key is stored: no slot above it can be
// filled, however large "nb" claims to be.
int highestStoredEntry(const Profile& profile)
{
    int highest = 0;
    for (const QString& name : profile.keys(kButtons)) {
        if (!name.startsWith(QLatin1String("b#")))
            continue;
        bool ok = false;
        const int n = name.mid(2).toInt(&ok);
        if (ok && n > highest && QString::number(n) == name.mid(2))
            highest = n;
    }
    return highest;
}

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

    SetColor(ini.readInteger(kApp, QStringLiteral("color"), clBtnFace));
    QPalette toolBarPalette = ToolBar1->palette();
    toolBarPalette.setColor(QPalette::Window, toQColor(clBtnFace));
    ToolBar1->setPalette(toolBarPalette);

    Hideafterlaunch1->setChecked(ini.readBool(kApp, QStringLiteral("hide"), true));

    // The sum is taken in 32-bit arithmetic, as stored files expect.
    const quint32 sum = quint32(T) + quint32(L) + quint32(W) + quint32(H);
    if (sum != 0) {
        // "width" and "height" hold the right and bottom edges.
        applyPlacement(QRect(QPoint(L, T), QPoint(W - 1, H - 1)));
    }

    const int count = ini.readInteger(kButtons, QStringLiteral("nb"), 1);
    const int N = std::clamp(count, 0, highestStoredEntry(ini));
    ButtonSlots.assign(static_cast<std::size_t>(N) + 1, nullptr);

    for (int n = 1; n <= N; ++n) {
        const QString B = ini.readString(kButtons, key("b#", n));
        if (B.isEmpty())
            continue;
        const QString Ti = ini.readString(kButtons, key("h#", n));
        const QString P = ini.readString(kButtons, key("par#", n));
        const QString I = ini.readString(kButtons, key("ic#", n));
        const int X = ini.readInteger(kButtons, key("px", n), 0);
        const int Y = ini.readInteger(kButtons, key("py", n), 0);

        TbspRunAppBtn* button = createBoardButton(n, QPoint(X, Y), I);
        button->setEnabled(fileExists(B));
        button->SetFileName(B);
        button->SetHint(Ti);
        button->FileParams = P;
        button->IconPath = I;
        if (button->isEnabled() && !button->UseFileIcon())
            drawCustomIcon(button, I);
        if (!button->isEnabled())
            button->SetCaption(QStringLiteral("Vide"));
    }
}

void TForm1::drawCustomIcon(TbspRunAppBtn* button, const QString& iconPath)
{
    button->SetGlyph(QPixmap());
    button->DrawIconGlyph(m_services.shell->associatedIcon(iconPath), 33);
}

void TForm1::SaveConfig()
{
    const QString path = configPath();
    const QRect R = normalPlacement();

    Profile::LoadStatus status;
    Profile ini = Profile::load(path, &status);
    // A file that cannot be read cannot be rewritten without losing it.
    if (status == Profile::LoadStatus::Unreadable)
        throw MirvaneError(QStringLiteral("Impossible d'écrire dans %1").arg(path));

    ini.writeInteger(kApp, QStringLiteral("top"), R.top());
    ini.writeInteger(kApp, QStringLiteral("left"), R.left());
    ini.writeInteger(kApp, QStringLiteral("width"), R.left() + R.width());
    ini.writeInteger(kApp, QStringLiteral("height"), R.top() + R.height());
    ini.writeInteger(kApp, QStringLiteral("color"), m_color);
    ini.writeBool(kApp, QStringLiteral("hide"), Hideafterlaunch1->isChecked());

    ini.eraseSection(kButtons);
    int k = 1;
    for (std::size_t i = 1; i < ButtonSlots.size(); ++i) {
        const TbspRunAppBtn* button = ButtonSlots[i];
        if (!button)
            continue;
        const QPoint place = ScrollBox1->placeOf(button);
        ini.writeString(kButtons, key("b#", k), button->FileName());
        ini.writeString(kButtons, key("h#", k), button->Hint());
        ini.writeString(kButtons, key("par#", k), button->FileParams);
        ini.writeString(kButtons, key("ic#", k), button->IconPath);
        ini.writeInteger(kButtons, key("px", k), place.x());
        ini.writeInteger(kButtons, key("py", k), place.y());
        ++k;
    }
    ini.writeInteger(kButtons, QStringLiteral("nb"), k - 1);

    // The user's configuration folder may not exist yet.
    if (!QDir().mkpath(folderPart(path)) || !ini.save(path))
        throw MirvaneError(QStringLiteral("Impossible d'écrire dans %1").arg(path));
}
