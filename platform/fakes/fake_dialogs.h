#pragma once

#include "platform/desktop/dialogs.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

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
