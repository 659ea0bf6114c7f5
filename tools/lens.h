#pragma once

#include "platform/desktop/dialogs.h"
#include "platform/desktop/monitor_layout.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QWidget>

class FindFileAnimation;
class QCheckBox;
class QFrame;
class QLabel;
class QSpinBox;
class QTimer;
class QToolButton;
class Screen;
class TRotatingImage;
class TSlideBar;
struct Services;

// The loupe: a small window on top of the others that shows, enlarged 1 to 10
// times, the square of the screen whose top-left is the cursor, following the
// cursor every 150 ms. The view can be turned, frozen, copied and saved.
class Tloupe : public QWidget {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 217;
    static constexpr int kClientHeight = 288;
    static constexpr int kTimerInterval = 150;
    static constexpr int kViewSize = 200;

    // Owned by `owner`; frees itself when closed. The services are not owned.
    Tloupe(QWidget* owner, Screen& screen, Dialogs& dialogs);
    ~Tloupe() override;

    // The designer's controls keep their names; each says what it is.
    TSlideBar* SlideBar1 = nullptr;        // the zoom, 1 to 10
    QTimer* Timer1 = nullptr;              // the 150 ms step
    QFrame* Panel1 = nullptr;              // the frame around the view
    QToolButton* SpeedButton1 = nullptr;   // "&Copier"
    QCheckBox* CheckBox1 = nullptr;        // "&Bloquer": freezes the view
    QToolButton* SpeedButton2 = nullptr;   // "&Enregistrer"
    FileDialogOptions SaveDialog1;         // the save dialog of "&Enregistrer"
    TRotatingImage* Image1 = nullptr;      // the view, turned by the angle
    QSpinBox* SpinEdit1 = nullptr;         // the angle, 0 to 180 ("Rotation")
    FindFileAnimation* Animate1 = nullptr; // plays while the cursor is over the loupe
    QLabel* Label1 = nullptr;              // "Zoom"
    QLabel* Label2 = nullptr;              // "Rotation"
    QLabel* Label3 = nullptr;              // "Maj B", under "&Bloquer"

    void FormCreate();        // starts the step
    void Timer1Timer();       // one step: follow the cursor, grab, enlarge
    void SpeedButton1Click(); // "&Copier": the view to the clipboard
    void SpeedButton2Click(); // "&Enregistrer": the view to a file
    void CheckBox1Click();    // "&Bloquer": the step stops while checked
    void SpinEdit1Change();   // the angle changed: the view turns

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The constructor's parts, in the order it runs them.
    void buildView();
    void buildZoomAndAngleRow();
    void buildButtonRow();
    void fitCaptions();
    void buildTimerAndDialogs();
    void connectHandlers();
    QImage GrabScreenSquare(QPoint cursor, const Monitors& monitors, int Side) const;
    bool ShowEnlargedSquare(QPoint cursor, const Monitors& monitors, int side, int zoom);
    void parkUntilMoved();
    void resumeSteps();
    void setStayOnTop(bool onTop);
    bool savePicture(const QString& path, int filterIndex) const;

    Screen& m_screen;
    Dialogs& m_dialogs;
    bool m_parked = false;     // the step waits for the screen to tell a move
    QElapsedTimer m_parkedAt;  // since the step that parked
};

// The single loupe window, or null; the cursor position at the end of the
// last step that drew, kept across loupe windows.
extern Tloupe* LoupeInstance;
extern QPoint LastCursorPos;

// "Loupe" in the tray menu: creates the single loupe on first use, owned by
// `owner`, and shows it in front.
void showLoupe(QWidget* owner, const Services& services);
