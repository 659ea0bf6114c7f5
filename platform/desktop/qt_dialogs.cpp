/*
 * Implements Dialogs with Qt's stock dialogs, each run modally over parentWidget(). The three file
 * methods share runFileDialog. It turns the filter string into Qt name filters, maps the 1-based
 * filter index in and out, and gives a bare file name the extension of the chosen filter.
 * chooseColor passes custom colours in and out through QColorDialog's process-wide custom colour
 * slots.
 */
#include "platform/desktop/qt_dialogs.h"

#include "platform/desktop/dialog_placement.h"
#include "platform/kit/custom_colors.h"
#include "platform/kit/file_filter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString appTitle()
{
    const QString name = QApplication::applicationDisplayName();
    // Uses a fixed title when the application sets no display name.
    return name.isEmpty() ? QStringLiteral("Mirvane") : name;
}

std::optional<FileChoice> runFileDialog(QWidget* parent, const FileDialogOptions& options,
                                        QFileDialog::AcceptMode mode, bool preview)
{
    QFileDialog dialog(parent, options.title, options.initialDir);
    dialog.setAcceptMode(mode);
    // The preview needs the Qt-drawn dialog, since a widget can be added to it.
    dialog.setOption(QFileDialog::DontUseNativeDialog, preview);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The class library's save dialog replaces an existing file without asking.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, mode == QFileDialog::AcceptSave);
    // The list shows each description as written; the patterns stay hidden.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const std::vector<FileFilter> entries = parseFileFilter(options.filter);
    QStringList filters;
    for (const FileFilter& entry : entries)
        filters << qtNameFilter(entry);
    dialog.setNameFilters(filters);
    // Qt names a filter whole or, with its details hidden, by what the list shows.
    auto indexOf = [&](const QString& chosen) {
        for (qsizetype i = 0; i < filters.size(); ++i)
            if (chosen == filters.at(i) || chosen == entries[size_t(i)].description.simplified())
                return i;
        return qsizetype(-1);
    };
    // filterIndex is 1-based. A value out of range leaves Qt's default selection.
    if (options.filterIndex >= 1 && options.filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(options.filterIndex - 1));
    if (!options.fileName.isEmpty())
        dialog.selectFile(options.fileName);

    QLabel* previewLabel = nullptr;
    if (preview) {
        // The picture-open dialog shows the highlighted picture beside the list.
        previewLabel = new QLabel(&dialog);
        previewLabel->setFixedSize(150, 150);
        previewLabel->setAlignment(Qt::AlignCenter);
        previewLabel->setFrameShape(QFrame::StyledPanel);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(previewLabel, 1, grid->columnCount(), grid->rowCount() - 1, 1);
        QObject::connect(&dialog, &QFileDialog::currentChanged, previewLabel, [previewLabel](const QString& path) {
            const QPixmap pixmap(path);
            if (pixmap.isNull())
                previewLabel->setText(QStringLiteral("(Aucun)"));
            else
                previewLabel->setPixmap(pixmap.scaled(previewLabel->size(), Qt::KeepAspectRatio));
        });
    }

    placeOver(dialog, parent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const qsizetype index = indexOf(dialog.selectedNameFilter());
    // A bare name takes the extension of the filter chosen at the end.
    const QString suffix = index >= 0 ? suffixForFilter(entries[size_t(index)], options.defaultExt) : options.defaultExt;
    return FileChoice{withSuffix(dialog.selectedFiles().constFirst(), suffix), index >= 0 ? int(index) + 1 : 1};
}

} // namespace

void QtDialogs::message(const QString& text)
{
    QMessageBox::information(parentWidget(), appTitle(), text, QMessageBox::Ok);
}

bool QtDialogs::confirm(const QString& text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmation"), text, QMessageBox::NoButton, parentWidget());
    QPushButton* yes = box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.exec();
    // Only a click on the yes button returns true. Closing the box any other way returns false.
    return box.clickedButton() == yes;
}

QString QtDialogs::inputBox(const QString& caption, const QString& prompt, const QString& initial)
{
    QInputDialog dialog(parentWidget());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Annuler"));
    if (dialog.exec() != QDialog::Accepted)
        return initial;
    return dialog.textValue();
}

void QtDialogs::error(const QString& text)
{
    QMessageBox::critical(parentWidget(), appTitle(), text, QMessageBox::Ok);
}

std::optional<FileChoice> QtDialogs::openFile(const FileDialogOptions& options)
{
    return runFileDialog(parentWidget(), options, QFileDialog::AcceptOpen, false);
}

std::optional<FileChoice> QtDialogs::openPicture(const FileDialogOptions& options)
{
    return runFileDialog(parentWidget(), options, QFileDialog::AcceptOpen, true);
}

std::optional<FileChoice> QtDialogs::saveFile(const FileDialogOptions& options)
{
    return runFileDialog(parentWidget(), options, QFileDialog::AcceptSave, false);
}

std::optional<ColorChoice> QtDialogs::chooseColor(const ColorChoice& initial)
{
    // The dialog's custom colours are the given entries; the other places are
    // empty (white).
    for (int i = 0; i < kCustomColorCount; ++i)
        QColorDialog::setCustomColor(i, Qt::white);
    for (const QString& entry : initial.customColors) {
        // Entries that cannot be parsed are skipped.
        if (const std::optional<CustomColor> custom = parseCustomColorEntry(entry))
            QColorDialog::setCustomColor(custom->index, toQColor(custom->color));
    }
    QColorDialog dialog(toQColor(initial.color), parentWidget());
    placeOver(dialog, parentWidget());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QStringList customColors;
    // Every slot is reported, including those still white.
    for (int i = 0; i < kCustomColorCount; ++i)
        customColors << customColorEntry(i, fromQColor(QColorDialog::customColor(i)));
    return ColorChoice{fromQColor(dialog.selectedColor()), customColors};
}

int QtDialogs::runModal(QDialog& dialog)
{
    return dialog.exec();
}
