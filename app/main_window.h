#pragma once

#include "app/command_line.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/services.h"
#include "platform/kit/tcolor.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <functional>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QStatusBar;
class QToolBar;
class BoardKeys;
class ScrollBox;
class TbspRunAppBtn;

// The main window: the tool bar, the board of launch buttons, the status bar;
// owner of every launch button, the tray icon and the screen tools.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(const Services& services, QWidget* parent = nullptr);
    ~TForm1() override;

    // Designer components.
    QToolBar* ToolBar1 = nullptr;
    QAction* ToolButton1 = nullptr; // "Ajouter"
    QAction* ToolButton4 = nullptr; // "Arranger"
    QAction* move = nullptr;        // move mode (check button)
    QAction* kill = nullptr;        // delete mode (check button)
    QAction* ToolButton3 = nullptr; // "Enregistrer"
    QActionGroup* modeGroup = nullptr;
    ScrollBox* ScrollBox1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* PopupMenu1 = nullptr;    // the tray menu
    QAction* ShowHide1 = nullptr;
    QAction* InstantScreenShot1 = nullptr;
    QAction* Clipboard1 = nullptr;
    QAction* Loupe1 = nullptr;
    QMenu* Setup1 = nullptr;        // "Options"
    QAction* Couleurdufond1 = nullptr;
    QAction* Couleurpardfaut1 = nullptr;
    QAction* Configuration1 = nullptr;
    QAction* About1 = nullptr;
    QAction* Help1 = nullptr;
    QAction* Quitter1 = nullptr;
    QMenu* PopupMenu2 = nullptr;    // the launch buttons' context menu (move mode)
    QAction* ButtonTitle1 = nullptr;
    QAction* ButtonIcon1 = nullptr;
    QAction* Parameters1 = nullptr;
    QAction* Raccourci1 = nullptr;
    QAction* Hideafterlaunch1 = nullptr;
    FileDialogOptions OpenDialog1;
    FileDialogOptions OpenPicDlg;

    // Fields.
    int DragOffsetX = 0;
    int DragOffsetY = 0;
    quint32 HotkeyAtom = 0;
    bool SessionEnding = false;
    QPointer<TbspRunAppBtn> ContextButton;

    // Life cycle.
    void FormCreate();
    void Quitter1Click();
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
    void ToolButton3Click();
    // The file holds one line per value: a path with a line break (legal
    // here) could only be stored as another path, so it is refused with a
    // message before it reaches a button.
    static void checkStorablePath(const QString& path);

    // Launch buttons.
    // A launch button in the slot, with the standard set-up of a board button.
    TbspRunAppBtn* createBoardButton(int slot, QPoint place, const QString& iconPath = QString());
    // A chosen icon file drawn as the button's 33×33 glyph.
    void drawCustomIcon(TbspRunAppBtn* button, const QString& iconPath);
    void execf(TbspRunAppBtn* sender);

    // The tray icon, its menu and the hot key.
    void RefreshTrayIcon();
    void ShowFromTray();
    void HideToTray();
    void PopupMenu1Popup();
    void ShowHide1Click();
    void Tray1DblClick();
    void Couleurdufond1Click();
    void Couleurpardfaut1Click();
    void Configuration1Click();
    void About1Click();
    void Help1Click();
    void InstantScreenShot1Click();
    void Clipboard1Click();
    void Loupe1Click();
    void WMHotKey(quint32 id);
    // True when the close may go on; otherwise the window went to the tray.
    bool FormCloseQuery();

    // The command line's commands, sent by a later start: queued from the
    // instance channel (false for a word that names none), then run as the
    // tray menu or the hot key would.
    bool queueCommand(const QString& word);
    void runCommand(Command command);

    // The board.
    void ToolButton1Click();
    void AddButtonForFile(const QString& path);
    void WMDropFiles(const QStringList& paths);
    void ToolButton4Click();
    void raz();
    void leaveEditModes();
    int takeSlot();
    // The places of the buttons in every filled slot but `except`, in slot order.
    std::vector<QPoint> otherPlaces(const TbspRunAppBtn* except) const;
    // The buttons of the filled slots, in slot order.
    std::vector<TbspRunAppBtn*> boardButtons() const;
    // The board's keyboard: current button, typed filter.
    BoardKeys* boardKeys() const { return m_boardKeys; }

    // The edit modes.
    void ToolButton8Click();
    void ToolButton9Click();
    void ButtonMouseDown(TbspRunAppBtn* sender, Qt::MouseButton button, int X, int Y);
    void ButtonMouseMove(TbspRunAppBtn* sender, int X, int Y);
    void ButtonMouseUp(TbspRunAppBtn* sender);
    void execg(TbspRunAppBtn* sender);
    void exech(TbspRunAppBtn* sender);
    void execp(TbspRunAppBtn* sender);
    void execpa(TbspRunAppBtn* sender);
    void ButtonTitle1Click();
    void ButtonIcon1Click();
    void Parameters1Click();
    void Raccourci1Click();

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
    void unregisterHotKey();
    void setNormalHandlers(TbspRunAppBtn* button);
    void rememberNormalPlacement();
    // What the window manager's frame adds to the client size.
    QSize frameMarginsSize() const;
    // Fits the client size to the outer rectangle when the frame changed.
    bool fitToFrame();

    Services m_services;
    BoardKeys* m_boardKeys = nullptr;
    TColor m_color = clBtnFace;
    QRect m_normalRect;          // outer; null until placed or first shown
    bool m_placed = false;       // a stored placement was applied
    QSize m_fittedFrame{0, 0};   // the frame the client size was fitted for
    // The stored position, kept where the compositor places the window.
    QPoint m_storedTopLeft;
    bool m_registered = false; // drops, tray and hot key, after a successful load
};

// The one main window, set before its creation sequence runs.
extern TForm1* Form1;
// The slot table of launch buttons; slot 0 is never used. Not owning.
extern std::vector<TbspRunAppBtn*> ButtonSlots;
