#pragma once

#include <QDialog>
#include <QImage>

class Dialogs;
class FrameWatch;
class QLabel;
class QStatusBar;
class QToolButton;
class Screen;
struct Services;

// "Presse-Papier": the picture that was on the clipboard when the viewer
// opened, in a fixed window sized to it, with "Effacer" in the status bar to
// empty the clipboard.
class Tclp : public QDialog {
    Q_OBJECT

public:
    explicit Tclp(const Services& services, QWidget* owner = nullptr);

    // Puts the clipboard's picture into Image1, which takes its size. Throws
    // MirvaneError "Format de Presse-papiers incorrect" when the clipboard
    // holds no picture.
    void loadClipboardPicture();
    void SpeedButton1Click();

    QLabel* Image1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    // Shows the picture pixel for pixel at the window's ratio as it is now;
    // false when it already was.
    bool fitPictureToRatio();

    Dialogs* m_dialogs = nullptr;
    Screen* m_screen = nullptr;
    QImage m_picture;
    qreal m_pictureRatio = 0;
    QSize m_fittedFrame{-1, -1};
    FrameWatch* m_frameWatch = nullptr; // fits again once the frame is known
};

// True when the clipboard offers a picture in a format we can read.
bool clipboardHasPicture();

// The tray menu's "Presse-papier": shows the viewer modally and frees it.
// Throws MirvaneError (before showing anything) when the clipboard holds no
// picture; the caller's error handler shows it.
void showClipboardViewer(const Services& services, QWidget* owner);
