#pragma once

#include "app/command_line.h"
#include "app/config_file.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/services.h"
#include "platform/kit/tcolor.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QWindow>
#include <functional>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class AutoSave;
class BoardKeys;
class FrameWatch;
class ScrollBox;
class ShortcutOffer;
class TbspRunAppBtn;

// The main window: the tool bar, the board of launch buttons, the status bar;
// owner of every launch button, the tray icon and the screen tools.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(const Services& services, QWidget* parent = nullptr);
    ~TForm1() override;

    // Designer components. Their names are the form designer's and stay so: the
    // stored files and the program's structure follow them. Each says what it is.
    QToolBar* ToolBar1 = nullptr;
    QAction* ToolButton1 = nullptr; // tool button "Ajouter": add a button
    QAction* ToolButton4 = nullptr; // tool button "Arranger": arrange the board
    QAction* move = nullptr;        // check button "Déplacer/Renommer/Paramétrer": move mode
    QAction* kill = nullptr;        // check button "Supprimer": delete mode
    QAction* ToolButton3 = nullptr; // tool button "Enregistrer": save the configuration
    QActionGroup* modeGroup = nullptr; // move and kill: at most one down
    ScrollBox* ScrollBox1 = nullptr;  // the board: the scroll box holding the launch buttons
    QStatusBar* StatusBar1 = nullptr; // shows the long hint of what is under the mouse
    // At the status bar's right, beside the hints: how Control+F5 reaches
    // Mirvane in this session, where the desktop decides it; its tooltip
    // says the rest.
    QLabel* hotKeyNote = nullptr;
    QMenu* PopupMenu1 = nullptr;    // the tray menu
    QAction* ShowHide1 = nullptr;          // "Cacher Mirvane" / "Mirvane"
    QAction* InstantScreenShot1 = nullptr; // "Capture d'écran"
    QAction* Clipboard1 = nullptr;         // "Presse-papier": the clipboard viewer
    QAction* Loupe1 = nullptr;             // "Loupe"
    QMenu* Setup1 = nullptr;        // "Options"
    QAction* Couleurdufond1 = nullptr;     // "Couleur du fond"
    QAction* Couleurpardfaut1 = nullptr;   // "Couleur par défaut"
    QAction* Configuration1 = nullptr;     // "Configuration": save, then say so
    QAction* About1 = nullptr;             // "A propos..."
    QAction* Help1 = nullptr;              // "Aide"
    QAction* Quitter1 = nullptr;           // "Quitter"
    QMenu* PopupMenu2 = nullptr;    // the launch buttons' context menu (move mode)
    QAction* ButtonTitle1 = nullptr;       // "Titre"
    QAction* ButtonIcon1 = nullptr;        // "Icône"
    QAction* Parameters1 = nullptr;        // "Ligne de commande"
    QAction* Raccourci1 = nullptr;         // "Raccourci": a shortcut on the desktop
    QAction* Hideafterlaunch1 = nullptr;   // "Cacher après lancement" (in "Options")
    // "Associer Ctrl+F5" (in "Options"), where Control+F5 goes through the
    // desktop's own shortcut settings and is not bound yet.
    QAction* bindCtrlF5 = nullptr;
    FileDialogOptions OpenDialog1;         // the file dialog of "Ajouter"
    FileDialogOptions OpenPicDlg;          // the picture dialog of "Icône"

    // Fields.
    int DragOffsetX = 0;
    int DragOffsetY = 0;
    quint32 HotkeyAtom = 0;
    bool SessionEnding = false;
    QPointer<TbspRunAppBtn> ContextButton;

    // Life cycle.
    void FormCreate();
    void Quitter1Click(); // "Quitter": save and end
    void FormClose();
    void FormDestroy();
    // The session end: the save asked for before it (true = "may end"), and
    // the announcement itself, which leaves the once-only autostart entry.
    bool WMQueryEndSession();
    void WMEndSession(bool sessionEnds);
    // The session manager's question before a logout: both session-end steps,
    // errors shown. Only a failed save refuses the logout; a failed autostart
    // entry is shown and the logout goes on.
    bool commitSession();
    // SIGTERM/SIGHUP: both session-end steps, then the normal shutdown.
    void endSessionAndQuit();

    // Configuration file.
    QString configPath() const;
    void LoadConfig();
    void SaveConfig();
    // What the file keeps, as the window holds it now.
    ConfigState configState() const;
    // Something the file keeps has changed: written once changes settle.
    void configChanged();
    AutoSave* autoSave() const { return m_autoSave; }
    void ToolButton3Click(); // "Enregistrer"
    // The file holds one line per value: a path with a line break (legal
    // here) could only be stored as another path, so it is refused with a
    // message before it reaches a button.
    static void checkStorablePath(const QString& path);

    // Launch buttons.
    // A launch button in the slot, with the standard set-up of a board button.
    TbspRunAppBtn* createBoardButton(int slot, QPoint place, const QString& iconPath = QString());
    // A chosen icon file drawn as the button's 33×33 glyph.
    void drawCustomIcon(TbspRunAppBtn* button, const QString& iconPath);
    // A click in normal mode: launches the button's file.
    void execf(TbspRunAppBtn* sender);

    // The tray icon, its menu and the hot key.
    void RefreshTrayIcon();
    void ShowFromTray();
    void HideToTray();
    void PopupMenu1Popup();        // the tray menu opens: its captions and states
    void ShowHide1Click();         // "Cacher Mirvane" / "Mirvane"
    void Tray1DblClick();          // a double click on the tray icon
    void Couleurdufond1Click();    // "Couleur du fond"
    void Couleurpardfaut1Click();  // "Couleur par défaut"
    void Configuration1Click();    // "Configuration"
    void About1Click();            // "A propos..."
    void Help1Click();             // "Aide"
    void InstantScreenShot1Click(); // "Capture d'écran"
    void Clipboard1Click();        // "Presse-papier"
    void Loupe1Click();            // "Loupe"
    void WMHotKey(quint32 id);     // Control+F5 was pressed
    // True when the close may go on; otherwise the window went to the tray.
    bool FormCloseQuery();

    // The command line's commands, sent by a later start: queued from the
    // instance channel (false for a word that names none), then run as the
    // tray menu or the hot key would.
    bool queueCommand(const QString& word);
    void runCommand(Command command);

    // The board.
    void ToolButton1Click(); // "Ajouter": a button for a file chosen in the dialog
    void AddButtonForFile(const QString& path);
    void WMDropFiles(const QStringList& paths);
    void ToolButton4Click(); // "Arranger": the buttons into a grid
    void raz();              // every launch button back to normal mode
    void leaveEditModes();
    int takeSlot();
    // The places of the buttons in every filled slot but `except`, in slot order.
    std::vector<QPoint> otherPlaces(const TbspRunAppBtn* except) const;
    // The buttons of the filled slots, in slot order.
    std::vector<TbspRunAppBtn*> boardButtons() const;
    // The board's keyboard: current button, typed filter.
    BoardKeys* boardKeys() const { return m_boardKeys; }
    // Control+F5 through the desktop's shortcut settings; null where there are none.
    ShortcutOffer* shortcutOffer() const { return m_shortcutOffer; }

    // The edit modes.
    // The Move check button (`move`) runs ToolButton8Click although the
    // designer's numbering gave the name ToolButton8 to a separator; the
    // Delete check button (`kill`) runs ToolButton9Click.
    void ToolButton8Click(); // "Déplacer/Renommer/Paramétrer": move mode on or off
    void ToolButton9Click(); // "Supprimer": delete mode on or off
    void ButtonMouseDown(TbspRunAppBtn* sender, Qt::MouseButton button, int X, int Y);
    void ButtonMouseMove(TbspRunAppBtn* sender, int X, int Y);
    void ButtonMouseUp(TbspRunAppBtn* sender);
    void execg(TbspRunAppBtn* sender);  // a click in delete mode: delete after confirmation
    void exech(TbspRunAppBtn* sender);  // edit the title ("Titre du bouton")
    void execp(TbspRunAppBtn* sender);  // choose an icon file
    void execpa(TbspRunAppBtn* sender); // edit the command line ("Paramètres")
    void ButtonTitle1Click();  // "Titre": exech on ContextButton
    void ButtonIcon1Click();   // "Icône": execp on ContextButton
    void Parameters1Click();   // "Ligne de commande": execpa on ContextButton
    void Raccourci1Click();    // "Raccourci": a desktop shortcut for ContextButton

    // The main window's colour; the board shows it.
    TColor Color() const { return m_color; }
    void SetColor(TColor color);

    // The normal-state (restored) outer rectangle, frame included, also
    // while hidden, minimized or maximized.
    QRect normalPlacement() const;
    // Puts the window's outer rectangle at `normal`; a frame the window
    // manager adds later is taken off the client size then.
    void applyPlacement(const QRect& normal);
    // The designed outer size, also the smallest.
    static constexpr QSize kDesignedSize{200, 130};

    // The tool bar has no menu of its own (Qt's would offer to hide it).
    QMenu* createPopupMenu() override { return nullptr; }

    const Services& services() const { return m_services; }
    // Runs an event handler; an error it raises goes to the standard error box.
    bool guarded(const std::function<void()>& handler);

signals:
    // The program is about to end through the normal shutdown.
    void terminating();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createToolBar();
    void createTrayMenu();
    void createButtonMenu();
    void refreshShowHideCaption();
    void registerHotKey();
    void startAutoSave();
    void setHotKeyNote(const QString& note, const QString& tip);
    void unregisterHotKey();
    void setNormalHandlers(TbspRunAppBtn* button);
    void rememberNormalPlacement();
    // What the window manager's frame adds to the client size.
    QSize frameMarginsSize() const;
    // Fits the client size to the outer rectangle when the frame changed.
    bool fitToFrame();

    Services m_services;
    BoardKeys* m_boardKeys = nullptr;
    ShortcutOffer* m_shortcutOffer = nullptr;
    AutoSave* m_autoSave = nullptr; // from a successful load on
    TColor m_color = clBtnFace;
    QRect m_normalRect;          // outer; null until placed or first shown
    bool m_placed = false;       // a stored placement was applied
    QSize m_fittedFrame{0, 0};   // the frame the client size was fitted for
    FrameWatch* m_frameWatch = nullptr; // fits the frame on exposure
    // The stored position, kept where the compositor places the window.
    QPoint m_storedTopLeft;
    bool m_registered = false; // drops, tray and hot key, after a successful load
};

// The one main window, set before its creation sequence runs.
extern TForm1* Form1;
// The slot table of launch buttons; slot 0 is never used. Not owning.
extern std::vector<TbspRunAppBtn*> ButtonSlots;
