#include "app/main_window.h"

#include "app/board_keys.h"
#include "app/shortcut_offer.h"
#include "components/bspAppExecBtn.h"
#include "dialogs/about.h"
#include "platform/desktop/desktop_shortcuts.h"
#include "platform/desktop/hot_key.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/shell.h"
#include "platform/desktop/tray_icon.h"
#include "platform/kit/app_icon.h"
#include "platform/kit/custom_colors.h"
#include "platform/kit/status_tips.h"
#include "platform/session/locations.h"
#include "tools/CaptureRect.h"
#include "tools/clipb.h"
#include "tools/lens.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>

void TForm1::createTrayMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto addItem = [this](QMenu* menu, const char* name, const QString& caption, const QString& hint,
                          std::function<void()> handler) {
        QAction* item = menu->addAction(caption);
        item->setObjectName(QLatin1String(name));
        item->setStatusTip(hint);
        if (handler)
            connect(item, &QAction::triggered, this, [this, handler] { guarded(handler); });
        return item;
    };
    auto addSeparator = [](QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(QLatin1String(name)); };

    ShowHide1 = addItem(PopupMenu1, "ShowHide1", QStringLiteral("Cacher Mirvane"), QString(), [this] { ShowHide1Click(); });
    PopupMenu1->setDefaultAction(ShowHide1);
    addSeparator(PopupMenu1, "N2");
    InstantScreenShot1 = addItem(PopupMenu1, "InstantScreenShot1", QStringLiteral("Capture d'écran"),
                                 QStringLiteral("Activer la capture d'écran"), [this] { InstantScreenShot1Click(); });
    Clipboard1 = addItem(PopupMenu1, "Clipboard1", QStringLiteral("Presse-papier"),
                         QStringLiteral("Contenu du presse papier"), [this] { Clipboard1Click(); });
    addSeparator(PopupMenu1, "N3");
    Loupe1 = addItem(PopupMenu1, "Loupe1", QStringLiteral("Loupe"), QStringLiteral("Activer la loupe"),
                     [this] { Loupe1Click(); });
    // A desktop that cannot share its screen live leaves the loupe out, and says why.
    if (const QString why = m_services.screen ? m_services.screen->liveUnavailable() : QString(); !why.isEmpty()) {
        Loupe1->setEnabled(false);
        Loupe1->setStatusTip(why);
    }
    addSeparator(PopupMenu1, "N4");

    Setup1 = PopupMenu1->addMenu(QStringLiteral("Options"));
    Setup1->setObjectName(QStringLiteral("Setup1"));
    Hideafterlaunch1 = addItem(Setup1, "Hideafterlaunch1", QStringLiteral("Cacher après lancement"), QString(), nullptr);
    Hideafterlaunch1->setCheckable(true); // a click inverts the check mark
    Hideafterlaunch1->setChecked(true);
    addSeparator(Setup1, "N6");
    Couleurdufond1 = addItem(Setup1, "Couleurdufond1", QStringLiteral("Couleur du fond"), QString(),
                             [this] { Couleurdufond1Click(); });
    Couleurpardfaut1 = addItem(Setup1, "Couleurpardfaut1", QStringLiteral("Couleur par défaut"), QString(),
                               [this] { Couleurpardfaut1Click(); });
    if (DesktopShortcuts* shortcuts = m_services.shortcuts) {
        // Shown only while the desktop's shortcut settings could take the key.
        bindCtrlF5 = addItem(Setup1, "bindCtrlF5", QStringLiteral("Associer Ctrl+F5"),
                             QStringLiteral("Ajouter Ctrl+F5 aux raccourcis clavier de GNOME"),
                             [this] { m_shortcutOffer->bindNow(); });
        m_shortcutOffer = new ShortcutOffer(*this, *shortcuts, configPath(),
                                            toggleCommand(QCoreApplication::applicationFilePath()), *bindCtrlF5,
                                            [this](const std::function<void()>& handler) { guarded(handler); });
        connect(m_shortcutOffer, &ShortcutOffer::statusChanged, this, &TForm1::setHotKeyNote);
    }

    Configuration1 = addItem(PopupMenu1, "Configuration1", QStringLiteral("Configuration"),
                             QStringLiteral("Enregistrer la configuration"), [this] { Configuration1Click(); });
    About1 = addItem(PopupMenu1, "About1", QStringLiteral("A propos..."), QStringLiteral("A propos de Mirvane"),
                     [this] { About1Click(); });
    Help1 = addItem(PopupMenu1, "Help1", QStringLiteral("Aide"), QStringLiteral("Afficher l'aide"), [this] { Help1Click(); });
    addSeparator(PopupMenu1, "N1");
    Quitter1 = addItem(PopupMenu1, "Quitter1", QStringLiteral("Quitter"), QString(), [this] { Quitter1Click(); });

    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { guarded([this] { PopupMenu1Popup(); }); });

    if (TrayIcon* tray = m_services.tray) {
        tray->setMainWindow(this);
        tray->setIcon(mirvaneIcon());
        tray->setHint(QStringLiteral("Mirvane"));
        tray->setShowHint(true);
        tray->setPopupMenu(PopupMenu1);
        tray->setLeftPopup(true);
        tray->setMinimizeToTray(true);
        tray->OnDblClick = [this] { guarded([this] { Tray1DblClick(); }); };
        tray->setIconVisible(true);
    }
    if (HotKey* hotKey = m_services.hotKey) {
        // Said in the status bar: where the key is missing, the tray menu
        // and the command line still bring the window back.
        connect(hotKey, &HotKey::unavailable, this, [this] {
            // Where the desktop's own settings can run a key, they are the way.
            if (m_shortcutOffer) {
                guarded([this] { m_shortcutOffer->start(); });
                return;
            }
            setHotKeyNote(QStringLiteral("Pas de Ctrl+F5 ici : voir l'aide"),
                          QStringLiteral("Ce bureau n'offre pas de raccourci global : utilisez le menu "
                                         "de l'icône, ou associez « mirvane --toggle » à une touche dans "
                                         "ses réglages (voir l'aide, « Sous Wayland »)."));
        });
        connect(hotKey, &HotKey::bound, this, [this] {
            setHotKeyNote(QStringLiteral("Ctrl+F5 : raccourci global du bureau"),
                          QStringLiteral("Ctrl+F5 affiche la fenêtre de Mirvane : le bureau l'a associé à "
                                         "Mirvane (« Afficher la fenêtre de Mirvane » dans ses réglages de "
                                         "raccourcis)."));
        });
        connect(hotKey, &HotKey::refused, this, [this] {
            setHotKeyNote(QStringLiteral("Ctrl+F5 non attribué : voir l'aide"),
                          QStringLiteral("Le bureau n'a pas attribué Ctrl+F5 à Mirvane : donnez une touche à "
                                         "« Afficher la fenêtre de Mirvane » dans ses réglages de raccourcis, "
                                         "ou utilisez le menu de l'icône (voir l'aide, « Sous Wayland »)."));
        });
    }
}

void TForm1::setHotKeyNote(const QString& note, const QString& tip)
{
    hotKeyNote->setText(note);
    hotKeyNote->setToolTip(tip);
    hotKeyNote->setAccessibleDescription(tip);
    hotKeyNote->setVisible(!note.isEmpty() && StatusBar1->currentMessage().isEmpty());
}

void TForm1::RefreshTrayIcon()
{
    if (m_services.tray)
        m_services.tray->setIcon(mirvaneIcon());
}

void TForm1::registerHotKey()
{
    if (!m_services.hotKey)
        return;
    HotkeyAtom = m_services.hotKey->addAtom(QStringLiteral("Hotkey1"));
    m_services.hotKey->registerHotKey(HotkeyAtom); // taken elsewhere: we run without it
    connect(m_services.hotKey, &HotKey::pressed, this, &TForm1::WMHotKey, Qt::UniqueConnection);
}

void TForm1::unregisterHotKey()
{
    if (m_services.hotKey)
        m_services.hotKey->unregisterHotKey(HotkeyAtom);
}

void TForm1::WMHotKey(quint32 id)
{
    if (id == HotkeyAtom)
        ShowFromTray();
}

void TForm1::ShowFromTray()
{
    if (m_services.tray) {
        m_services.tray->ShowFromTray();
    } else {
        showNormal();
        raise();
        activateWindow();
    }
    // Hidden and shown again within the moment Qt waits before it believes
    // a window lost the server's focus (Escape, then Ctrl+F5 at once), Qt
    // still counts the window as focused, and the focus the server gives it
    // back is no change to Qt: its widgets would stay inactive, the keys
    // and a screen reader's focus lost. It is taken back here; should the
    // server give the focus elsewhere, Qt's pending focus loss still comes.
    if (QGuiApplication::focusWindow() == windowHandle() && !isActiveWindow())
        QApplication::setActiveWindow(this);
    // Every way back (hot key, tray, command line) lands on the board's keys.
    m_boardKeys->showBoard();
}

void TForm1::HideToTray()
{
    if (m_services.tray)
        m_services.tray->HideToTray();
    else
        hide();
}

void TForm1::PopupMenu1Popup()
{
    Clipboard1->setEnabled(clipboardHasPicture());
    refreshShowHideCaption();
}

void TForm1::refreshShowHideCaption()
{
    ShowHide1->setText(isVisible() ? QStringLiteral("Cacher Mirvane") : QStringLiteral("Mirvane"));
}

void TForm1::ShowHide1Click()
{
    if (ShowHide1->text() == QLatin1String("Mirvane"))
        ShowFromTray();
    else
        HideToTray();
}

void TForm1::Tray1DblClick()
{
    // The first press of a double click opens no menu here (it waits to see
    // whether a second one follows), so the caption is brought up to date as
    // that opening would have done.
    refreshShowHideCaption();
    if (ShowHide1->text() == QLatin1String("Mirvane"))
        ShowHide1Click();
}

void TForm1::Couleurdufond1Click()
{
    const ColorChoice initial{m_color, {customColorEntry(0, m_color)}};
    const std::optional<ColorChoice> choice = m_services.dialogs->chooseColor(initial);
    if (!choice)
        return;
    SetColor(choice->color);
    QPalette pal = ToolBar1->palette();
    pal.setColor(QPalette::Window, toQColor(clBtnFace));
    ToolBar1->setPalette(pal);
}

void TForm1::Couleurpardfaut1Click()
{
    SetColor(clBtnFace);
}

void TForm1::Configuration1Click()
{
    SaveConfig();
    m_services.dialogs->message(QStringLiteral("Configuration enregistrée\n%1").arg(configPath()));
}

void TForm1::About1Click()
{
    TAboutBox box(static_cast<int>(boardButtons().size()), *m_services.shell, this, configPath());
    forwardStatusTips(&box, this);
    m_services.dialogs->runModal(box);
}

void TForm1::Help1Click()
{
    const QString helpFile = helpFilePath();
    if (helpFile.isEmpty()) {
        m_services.dialogs->message(QStringLiteral("Le fichier d'aide %1 est introuvable.").arg(portableHelpPath()));
        return;
    }
    m_services.shell->open(helpFile, QString(), QString());
}

void TForm1::InstantScreenShot1Click()
{
    runScreenCapture(m_services, this);
}

void TForm1::Clipboard1Click()
{
    showClipboardViewer(m_services, this);
}

void TForm1::Loupe1Click()
{
    // Asked for from the command line where the menu leaves it out: the reason.
    if (!Loupe1->isEnabled()) {
        if (m_services.dialogs)
            m_services.dialogs->error(Loupe1->statusTip());
        return;
    }
    showLoupe(this, m_services);
}
