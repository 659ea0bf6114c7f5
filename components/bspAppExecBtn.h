#pragma once

#include <QAccessible>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class Shell;

enum class TFileWindowState : quint8 { fwNormal = 0, fwMinimized = 1, fwMaximized = 2 };

// A square speed button that knows a file to start. It can show the file's
// icon as its glyph and has a launch of its own (starting the file when
// clicked, or bringing back the program it started before); the main window
// switches that launch off so a click only fires OnClick.
class TbspRunAppBtn : public QWidget {
    Q_OBJECT
public:
    using NotifyEvent = std::function<void(TbspRunAppBtn* sender)>;
    using MouseEvent = std::function<void(TbspRunAppBtn* sender, Qt::MouseButton button,
                                          Qt::KeyboardModifiers shift, int x, int y)>;
    using MouseMoveEvent = std::function<void(TbspRunAppBtn* sender, Qt::KeyboardModifiers shift, int x, int y)>;

    TbspRunAppBtn(QWidget* owner, Shell& shell);
    ~TbspRunAppBtn() override;

    bool ExecuteBeforeOnClick() const { return FExecuteBeforeOnClick; }
    void SetExecuteBeforeOnClick(bool value);
    bool ExecuteFile() const { return FExecuteFile; }
    void SetExecuteFile(bool value);
    bool UseFileIcon() const { return FUseFileIcon; }
    void SetUseFileIcon(bool value);
    bool UseSmallIcon() const { return FUseSmallIcon; }
    void SetUseSmallIcon(bool value);
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& value);
    bool RunOnce() const { return FRunOnce; }
    void SetRunOnce(bool value) { FRunOnce = value; }

    QString FileParams;
    QString WorkingDirectory;
    QString IconPath;
    TFileWindowState FileWindowState = TFileWindowState::fwNormal;

    // The title, shown as the tooltip while ShowHint is on.
    QString Hint() const { return m_hint; }
    void SetHint(const QString& hint);
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool show);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent);

    // The glyph: a square picture whose transparent parts show the face. The
    // file's own icon is looked up when first needed (painted or asked for),
    // so a board starts without looking up the icons it does not show.
    const QPixmap& Glyph() const;
    void SetGlyph(const QPixmap& glyph);
    // Draws `icon` as the glyph, stretched to size x size.
    void DrawIconGlyph(const QIcon& icon, int size);

    // The board's keyboard: the current button is drawn with a focus frame
    // inside its 38 pixels; a button the typed text does not match is drawn
    // dimmed. Neither changes what the mouse does.
    bool FocusFrame() const { return m_focusFrame; }
    void SetFocusFrame(bool shown);
    // Tells a screen reader again that the framed button has the focus (the
    // board took the keyboard, which announced the board itself).
    void AnnounceFocusFrame();
    bool Dimmed() const { return m_dimmed; }
    void SetDimmed(bool dimmed);

    // What a screen reader calls the button: "Vide" or another caption when
    // it shows one, else its title, else its file's name.
    QString accessibleTitle() const;

    // The process the own launch started last, while it is tracked.
    std::optional<qint64> AppProcess() const { return FAppWindow; }

    // Event properties; each may be empty.
    NotifyEvent OnClick;
    MouseEvent OnMouseDown;
    MouseEvent OnMouseUp;
    MouseMoveEvent OnMouseMove;

    // What a completed left click does: the own launch and OnClick, in the
    // order the two launch settings give.
    virtual void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateHints();
    void notifyNameChanged();
    void notifyAccessibility(QAccessible::Event type);
    void RefreshGlyph();
    void resolveFileIcon() const;
    void RunFile();

    Shell& m_shell;
    bool FExecuteBeforeOnClick = true;
    bool FExecuteFile = true;
    bool FUseFileIcon = false;
    QString FFileName;
    bool FUseSmallIcon = true;
    bool FRunOnce = false;
    std::optional<qint64> FAppWindow;

    QString m_hint;
    bool m_showHint = false;
    QString m_caption;
    bool m_transparent = true;
    mutable QPixmap m_glyph;
    mutable QString m_pendingIconFile; // the file whose icon is still to look up
    bool m_focusFrame = false;
    bool m_dimmed = false;
    bool m_pressed = false; // left button went down on the button
    bool m_down = false;    // drawn sunken
};
