#pragma once

#include "platform/kit/tcolor.h"

#include <QString>
#include <QStringList>
#include <optional>

class QDialog;
class QWidget;

// Settings of a file dialog. Filters are written the class-library way:
// "Description|*.a;*.b|Other|*.*" pairs, and filterIndex counts from 1.
struct FileDialogOptions {
    QString title;
    QString filter;
    int filterIndex = 1;
    QString initialDir;
    QString fileName;
    QString defaultExt;
};

struct FileChoice {
    QString path;
    int filterIndex = 1;
};

struct ColorChoice {
    TColor color = clBtnFace;
    QStringList customColors; // "ColorA=…" entries, as given and as the user left them
};

// The modal dialogs and message boxes of the class library, with its French
// texts. Everything modal goes through here so tests answer from a script.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Plain message box captioned with the application title, OK button.
    virtual void message(const QString& text) = 0;
    // "Confirmation" with "&Oui" / "&Non"; true for "&Oui".
    virtual bool confirm(const QString& text) = 0;
    // Input box with "OK" / "Annuler"; cancelling gives back `initial`.
    virtual QString inputBox(const QString& caption, const QString& prompt, const QString& initial) = 0;
    // The standard error box for an error that ended a handler.
    virtual void error(const QString& text) = 0;

    virtual std::optional<FileChoice> openFile(const FileDialogOptions& options) = 0;
    // Picture-open dialog: a file dialog with a preview of the chosen picture.
    virtual std::optional<FileChoice> openPicture(const FileDialogOptions& options) = 0;
    virtual std::optional<FileChoice> saveFile(const FileDialogOptions& options) = 0;
    virtual std::optional<ColorChoice> chooseColor(const ColorChoice& initial) = 0;
    // Shows one of the program's own modal windows; gives its result code.
    virtual int runModal(QDialog& dialog) = 0;

    // Owner of real dialogs, which sit centred over it; fakes ignore it.
    void setParentWidget(QWidget* parent) { m_parent = parent; }
    QWidget* parentWidget() const { return m_parent; }

private:
    QWidget* m_parent = nullptr;
};
