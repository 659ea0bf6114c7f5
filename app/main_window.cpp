/*
 * Builds the main window and carries it through its life cycle. The constructor creates the tool
 * bar, board, status bar with its hot-key note, tray and button menus, and board keyboard.
 * FormCreate then loads the configuration and, only if that succeeds, starts the automatic save,
 * drops, tray icon and hot key. Closing the window sends it to the tray unless a session end is
 * under way, while quitting, the session manager's commit and SIGTERM/SIGHUP all save before
 * ending. Event handlers go through guarded, which hands them to runHandler with the dialogs
 * service.
 */
#include "app/main_window.h"

#include "app/board_keys.h"
#include "app/toolbar_images.h"
#include "components/ScrollBox.h"
#include "components/bspAppExecBtn.h"
#include "components/launch_button_accessible.h"
#include "platform/desktop/errors.h"
#include "platform/kit/app_icon.h"
#include "platform/kit/hint_timing.h"
#include "platform/kit/paths.h"
#include "platform/kit/status_tips.h"
#include "platform/session/autostart.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <cstdio>

TForm1* Form1 = nullptr;
// Emptied in the destructor, after the hot key is unregistered.
std::vector<TbspRunAppBtn*> ButtonSlots;

namespace {

QFont designedFont()
{
    QFont font(QStringLiteral("Arial"));
    // A pixel size, so the text keeps the same size whatever the screen's resolution.
    font.setPixelSize(11);
    return font;
}

} // namespace

TForm1::TForm1(const Services& services, QWidget* parent)
    : QMainWindow(parent)
    , m_services(services)
{
    // Set before anything else, so code reached during construction can already use Form1.
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Mirvane"));
    setFont(designedFont());
    setWindowIcon(mirvaneIcon());
    // Outer sizes; the frame, once a window manager gives one, is taken off.
    resize(kDesignedSize);
    // The window can grow but never shrink below 200×130.
    setMinimumSize(kDesignedSize);

    // Assistive technology sees each launch button as a named push button.
    LaunchButtonAccessible::install();
    createToolBar();
    ScrollBox1 = new ScrollBox(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    setCentralWidget(ScrollBox1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(true);
    setStatusBar(StatusBar1);
    hotKeyNote = new QLabel(StatusBar1);
    hotKeyNote->setObjectName(QStringLiteral("hotKeyNote"));
    hotKeyNote->hide();
    StatusBar1->addPermanentWidget(hotKeyNote);
    // A hint takes the whole bar while it shows; the note comes back after.
    connect(StatusBar1, &QStatusBar::messageChanged, this,
            [this](const QString& hint) { hotKeyNote->setVisible(hint.isEmpty() && !hotKeyNote->text().isEmpty()); });
    createTrayMenu();
    createButtonMenu();
    // Created after the menus, since it works on the finished window.
    m_boardKeys = new BoardKeys(*this);
    // A highlighted item's hint shows in the status bar.
    for (QWidget* menu : {static_cast<QWidget*>(PopupMenu1), static_cast<QWidget*>(Setup1),
                          static_cast<QWidget*>(PopupMenu2)})
        forwardStatusTips(menu, this);

    OpenDialog1.title = QStringLiteral("Sélectionner le fichier associé au bouton");
    OpenDialog1.filter = QStringLiteral("Tous (*.*)|*.*");
    OpenPicDlg.title = QStringLiteral("Sélectionner l'icône du bouton");
    OpenPicDlg.filter = QStringLiteral("Icône (*.ico), Bitmap (*.bmp)|*.ico;*.bmp|Tous (*.*)|*.*");

    FormCreate();
    // Shown after FormCreate, so the board already holds the loaded buttons.
    m_boardKeys->showBoard();
}

TForm1::~TForm1()
{
    delete m_boardKeys; // before the board it watches goes
    m_boardKeys = nullptr;
    FormDestroy();
    ButtonSlots.clear();
    // Cleared only while it still names this window.
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::createToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar1->setContentsMargins(1, 1, 1, 1);
    ToolBar1->setAutoFillBackground(true);
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    // "Short|Long": the tooltip, then the status bar's long hint.
    auto addButton = [this](ToolImage image, const QString& hint, const char* name) {
        // For "Ajouter|Créer un nouveau bouton", the tooltip is "Ajouter" and the status tip is
        // "Créer un nouveau bouton"; a hint without "|" gets an empty status tip.
        const QStringList parts = hint.split(QLatin1Char('|'));
        auto* action = new QAction(toolImage(image), parts.value(0), this);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(parts.value(0));
        action->setStatusTip(parts.value(1));
        ToolBar1->addAction(action);
        // The button widget may be missing; the action still works without the cursor and height.
        if (QWidget* button = ToolBar1->widgetForAction(action)) {
            button->setCursor(Qt::PointingHandCursor);
            button->setFixedHeight(23);
        }
        return action;
    };
    // A blank widget of fixed width stands for a gap between tool buttons.
    auto addSeparator = [this](int width) {
        auto* gap = new QWidget(ToolBar1);
        gap->setFixedWidth(width);
        ToolBar1->addWidget(gap);
    };

    ToolButton1 = addButton(ToolImage::Add, QStringLiteral("Ajouter|Créer un nouveau bouton"), "ToolButton1");
    addSeparator(8);
    ToolButton4 = addButton(ToolImage::Arrange, QStringLiteral("Arranger|Ré-organiser les boutons"), "ToolButton4");
    addSeparator(11);
    move = addButton(ToolImage::Move, QStringLiteral("Déplacer/Renommer/Paramétrer|Propriétés des boutons"), "move");
    kill = addButton(ToolImage::Delete, QStringLiteral("Supprimer|Détruire les boutons inutilisés"), "kill");
    addSeparator(8);
    ToolButton3 = addButton(ToolImage::Save, QStringLiteral("Enregistrer|Enregistrer la configuration"), "ToolButton3");
    addSeparator(8);

    // At most one of the two mode buttons is down; both may be up.
    move->setCheckable(true);
    kill->setCheckable(true);
    modeGroup = new QActionGroup(this);
    modeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    modeGroup->addAction(move);
    modeGroup->addAction(kill);

    connect(ToolButton1, &QAction::triggered, this, [this] { guarded([this] { ToolButton1Click(); }); });
    connect(ToolButton4, &QAction::triggered, this, [this] { guarded([this] { ToolButton4Click(); }); });
    connect(move, &QAction::triggered, this, [this] { guarded([this] { ToolButton8Click(); }); });
    connect(kill, &QAction::triggered, this, [this] { guarded([this] { ToolButton9Click(); }); });
    connect(ToolButton3, &QAction::triggered, this, [this] { guarded([this] { ToolButton3Click(); }); });
}

bool TForm1::guarded(const std::function<void()>& handler)
{
    // Returns false when the handler raised an error; FormCreate and commitSession take that as
    // failure.
    return runHandler(*m_services.dialogs, handler);
}

void TForm1::FormCreate()
{
    SessionEnding = false;
    // Both dialogs start in the drive part of the current folder.
    const QString initialDir = drivePart(QDir::currentPath());
    OpenDialog1.initialDir = initialDir;
    OpenPicDlg.initialDir = initialDir;
    setHintTiming(200, 10000);

    // After a failed load, nothing is registered and m_autoSave stays null. configChanged then
    // does nothing, and SaveConfig writes without an automatic save.
    if (!guarded([this] { LoadConfig(); }))
        return;
    // Registrations that need the loaded window come after the load.
    startAutoSave();
    // Connected after the load, so the checked state read from the file does not count as a
    // change.
    connect(Hideafterlaunch1, &QAction::toggled, this, &TForm1::configChanged);
    setAcceptDrops(true);
    RefreshTrayIcon();
    registerHotKey();
    m_registered = true;
}

void TForm1::FormDestroy()
{
    if (m_registered)
        unregisterHotKey();
    m_registered = false;
}

void TForm1::Quitter1Click()
{
    // SaveConfig throws when it cannot write, so the program neither signals nor exits; under
    // guarded the error is shown and the window stays.
    SaveConfig();
    emit terminating();
    QCoreApplication::exit(0); // quit() would first close the windows, and ours refuses
}

void TForm1::FormClose()
{
    Quitter1Click();
}

bool TForm1::FormCloseQuery()
{
    // At a session end, the window is shown and the close goes on; otherwise edit modes are left,
    // the window goes to the tray, and the close is refused.
    if (SessionEnding) {
        ShowFromTray();
        return true;
    }
    leaveEditModes();
    HideToTray();
    return false;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    bool canClose = false;
    // A close that fails to save stays open, with the error shown.
    guarded([&] {
        // FormClose saves and exits; if the save throws, canClose stays false and the close is
        // ignored.
        if (FormCloseQuery()) {
            FormClose();
            canClose = true;
        }
    });
    if (canClose)
        event->accept();
    else
        event->ignore();
}

bool TForm1::WMQueryEndSession()
{
    SaveConfig();
    return true;
}

void TForm1::WMEndSession(bool sessionEnds)
{
    // Throws before SessionEnding changes, so a failed entry leaves the flag as it was.
    if (!writeRunOnceEntry(executablePath()))
        throw MirvaneError(QStringLiteral("Erreur à définition des données pour '%1'").arg(QStringLiteral("Mirvane")));
    SessionEnding = sessionEnds;
}

bool TForm1::commitSession()
{
    // A failed save refuses the logout. A failure of the autostart step is only shown, and the
    // logout still goes on.
    if (!guarded([this] { WMQueryEndSession(); }))
        return false;
    guarded([this] { WMEndSession(true); });
    return true;
}

void TForm1::endSessionAndQuit()
{
    // Nobody may be there to answer a message box at logout: failures go to
    // the standard error stream, and the program ends all the same. A failed
    // save has left the previous file whole.
    auto report = [](const char* what) { std::fprintf(stderr, "mirvane: %s\n", what); };
    // Each step has its own try, so a failed save does not skip the run-once entry.
    try {
        WMQueryEndSession();
    } catch (const std::exception& e) {
        report(e.what());
    }
    try {
        WMEndSession(true);
    } catch (const std::exception& e) {
        report(e.what());
    }
    emit terminating();
    QCoreApplication::exit(0);
}

void TForm1::ToolButton3Click()
{
    SaveConfig();
}

void TForm1::SetColor(TColor color)
{
    m_color = color;
    // The board's background takes the colour; configChanged then queues a save when the automatic
    // save runs.
    QPalette pal = ScrollBox1->palette();
    pal.setColor(QPalette::Window, toQColor(color));
    ScrollBox1->setPalette(pal);
    configChanged();
}
