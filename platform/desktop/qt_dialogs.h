/*
 * Declares the Qt implementation of Dialogs. Every method overrides the interface, shows its
 * dialog modally over parentWidget(), and the class keeps no fields of its own.
 */
#pragma once

#include "platform/desktop/dialogs.h"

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
