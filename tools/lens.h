#pragma once

#include "platform/dialogs.h"
#include "platform/monitor_layout.h"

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

    TSlideBar* SlideBar1 = nullptr;
    QTimer* Timer1 = nullptr;
    QFrame* Panel1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    FileDialogOptions SaveDialog1;
    TRotatingImage* Image1 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    FindFileAnimation* Animate1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;

    void FormCreate();
    void Timer1Timer();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void CheckBox1Click();
    void SpinEdit1Change();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitCaptions();
    QImage GrabScreenSquare(QPoint cursor, const Monitors& monitors, int Side) const;
    void setStayOnTop(bool onTop);
    bool savePicture(const QString& path, int filterIndex) const;

    Screen& m_screen;
    Dialogs& m_dialogs;
    bool m_following = false; // the cursor had moved at the last step
};

// The single loupe window, or null; the cursor position at the end of the
// last step that drew, kept across loupe windows.
extern Tloupe* LoupeInstance;
extern QPoint LastCursorPos;

// "Loupe" in the tray menu: creates the single loupe on first use, owned by
// `owner`, and shows it in front.
void showLoupe(QWidget* owner, const Services& services);
