#pragma once

#include "platform/tcolor.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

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

// While it lives, the dialogs asked for belong to `owner` (a window other
// than the main one that asks a question); then the previous owner is back.
class DialogOwner {
public:
    DialogOwner(Dialogs& dialogs, QWidget* owner) : m_dialogs(dialogs), m_previous(dialogs.parentWidget())
    {
        m_dialogs.setParentWidget(owner);
    }
    ~DialogOwner() { m_dialogs.setParentWidget(m_previous); }
    DialogOwner(const DialogOwner&) = delete;
    DialogOwner& operator=(const DialogOwner&) = delete;

private:
    Dialogs& m_dialogs;
    QWidget* m_previous;
};

// Qt dialogs with the class library's French texts.
class QtDialogs final : public Dialogs {
public:
    void message(const QString& text) override;
    bool confirm(const QString& text) override;
    QString inputBox(const QString& caption, const QString& prompt, const QString& initial) override;
    void error(const QString& text) override;
    std::optional<FileChoice> openFile(const FileDialogOptions& options) override;
    std::optional<FileChoice> openPicture(const FileDialogOptions& options) override;
    std::optional<FileChoice> saveFile(const FileDialogOptions& options) override;
    std::optional<ColorChoice> chooseColor(const ColorChoice& initial) override;
    int runModal(QDialog& dialog) override;
};

// Answers from a script and records what was asked. An unscripted question is
// answered as if the user cancelled, so a test never waits on a dialog.
class FakeDialogs final : public Dialogs {
public:
    void message(const QString& text) override { messages.push_back(text); }
    bool confirm(const QString& text) override;
    QString inputBox(const QString& caption, const QString& prompt, const QString& initial) override;
    void error(const QString& text) override { errors.push_back(text); }
    std::optional<FileChoice> openFile(const FileDialogOptions& options) override { return answerFileDialog(options); }
    std::optional<FileChoice> openPicture(const FileDialogOptions& options) override { return answerFileDialog(options); }
    std::optional<FileChoice> saveFile(const FileDialogOptions& options) override { return answerFileDialog(options); }
    std::optional<ColorChoice> chooseColor(const ColorChoice& initial) override;
    // Hands the window to `onModal` (when set) instead of running it.
    int runModal(QDialog& dialog) override;

    struct InputAsked {
        QString caption, prompt, initial;
    };

    // Scripted answers, taken from the front.
    std::deque<bool> confirmAnswers;
    std::deque<std::optional<QString>> inputAnswers; // nullopt = "Annuler"
    std::deque<std::optional<FileChoice>> fileAnswers; // open, picture and save dialogs alike
    std::deque<std::optional<ColorChoice>> colorAnswers;

    // What was asked.
    QStringList messages;
    QStringList errors;
    QStringList confirmations;
    std::vector<InputAsked> inputs;
    std::vector<FileDialogOptions> fileDialogs;
    std::vector<ColorChoice> colorDialogs;
    std::function<int(QDialog&)> onModal;
    QStringList modalTitles;

private:
    std::optional<FileChoice> answerFileDialog(const FileDialogOptions& options);
};

// One entry of a class-library filter: the text the list shows, and the
// patterns a name is matched with.
struct FileFilter {
    QString description;
    QStringList patterns;
};
// "Desc|*.a;*.b|Other|*.*" → its entries, in order.
std::vector<FileFilter> parseFileFilter(const QString& filter);
// Qt's name filter for an entry: the description, then the patterns in
// parentheses. "*.*" matches every name, with or without a dot, as it does
// where the filter format comes from.
QString qtNameFilter(const FileFilter& entry);
// The suffix a bare name gets when saved under `entry`: the extension of its
// first pattern when that names one ("*.jpeg" → "jpeg"), else `defaultExt`.
// No default extension, no suffix.
QString suffixForFilter(const FileFilter& entry, const QString& defaultExt);
// `path` with ".suffix" added when its name has no extension of its own.
QString withSuffix(const QString& path, const QString& suffix);

// The colour dialog's custom colour entries: "Color" and a letter A..P for
// the 16 places, "=", then the colour's value in upper-case hexadecimal with
// at least six digits ("ColorA=8000000F", "ColorB=0000FF").
inline constexpr int kCustomColorCount = 16;
QString customColorEntry(int index, TColor color);
struct CustomColor {
    int index = 0;
    TColor color = clWhite;
};
// None for text that is not such an entry.
std::optional<CustomColor> parseCustomColorEntry(const QString& entry);
