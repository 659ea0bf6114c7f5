/*
 * Shows Qt message, confirmation, input, file and colour dialogs. It also holds FakeDialogs, which
 * records each request and answers from queues filled beforehand, running no dialog. File filters
 * come as alternating description and pattern fields split on '|'. They are turned into Qt name
 * filters, and the filter chosen at the end gives a bare file name its extension. Custom colours
 * travel as text entries such as "ColorC=0000FF", read before the colour dialog opens and written
 * back after it.
 */
#include "platform/dialogs.h"

#include "platform/dialog_placement.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {

QString appTitle()
{
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Mirvane") : name;
}

// An empty queue gives nothing, just like a queued empty answer.
template <class T>
std::optional<T> takeFront(std::deque<std::optional<T>>& queue)
{
    if (queue.empty())
        return std::nullopt;
    auto answer = std::move(queue.front());
    queue.pop_front();
    return answer;
}

std::optional<FileChoice> runFileDialog(QWidget* parent, const FileDialogOptions& options,
                                        QFileDialog::AcceptMode mode, bool preview)
{
    QFileDialog dialog(parent, options.title, options.initialDir);
    dialog.setAcceptMode(mode);
    // The preview needs Qt's own dialog, which can hold an extra widget. Without a preview, the
    // platform's dialog may be used.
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
    // filterIndex counts from 1. Out of range, Qt's default filter stays selected.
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
        // The preview goes in a new column after the last one and spans every row but the last.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(previewLabel, 1, grid->columnCount(), grid->rowCount() - 1, 1);
        QObject::connect(&dialog, &QFileDialog::currentChanged, previewLabel, [previewLabel](const QString& path) {
            const QPixmap pixmap(path);
            // A file that cannot be loaded as a picture shows "(Aucun)" instead.
            if (pixmap.isNull())
                previewLabel->setText(QStringLiteral("(Aucun)"));
            else
                previewLabel->setPixmap(pixmap.scaled(previewLabel->size(), Qt::KeepAspectRatio));
        });
    }

    placeOver(dialog, parent);
    // Cancelling, or accepting with nothing selected, gives no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const qsizetype index = indexOf(dialog.selectedNameFilter());
    // A bare name takes the extension of the filter chosen at the end.
    const QString suffix = index >= 0 ? suffixForFilter(entries[size_t(index)], options.defaultExt) : options.defaultExt;
    // The returned filter index counts from 1, and falls back to 1 when the chosen filter matches
    // none of them.
    return FileChoice{withSuffix(dialog.selectedFiles().constFirst(), suffix), index >= 0 ? int(index) + 1 : 1};
}

} // namespace

// "Pictures|*.png;*.bmp|All|*.*" gives two entries, the first with patterns "*.png" and "*.bmp". A
// trailing description without patterns is dropped.
std::vector<FileFilter> parseFileFilter(const QString& filter)
{
    std::vector<FileFilter> entries;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries.push_back({parts.at(i), parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)});
    return entries;
}

QString qtNameFilter(const FileFilter& entry)
{
    QStringList patterns;
    for (const QString& pattern : entry.patterns)
        patterns << (pattern.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : pattern.trimmed());
    // Qt reads the patterns from the trailing parentheses.
    return entry.description + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString withSuffix(const QString& path, const QString& suffix)
{
    // Only the part after the last '/' is checked, so a dot in a folder name does not count.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (suffix.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('.')))
        return path;
    // "/tmp/a" with "png" gives "/tmp/a.png". "/tmp/a.b" and "/tmp/" stay as they are.
    return path + QLatin1Char('.') + suffix;
}

QString suffixForFilter(const FileFilter& entry, const QString& defaultExt)
{
    if (defaultExt.isEmpty() || entry.patterns.isEmpty())
        return defaultExt;
    const QString first = entry.patterns.constFirst().trimmed();
    if (!first.startsWith(QLatin1String("*.")))
        return defaultExt;
    const QString extension = first.mid(2);
    static const QString wildcards = QStringLiteral("*?[]");
    // "*.png" gives "png" and "*.tar.gz" gives "tar.gz". "*.*" and "*.p?g" keep defaultExt,
    // because an extension with wildcards cannot be written.
    if (extension.isEmpty() || std::any_of(extension.begin(), extension.end(),
                                           [](QChar c) { return wildcards.contains(c); }))
        return defaultExt;
    return extension;
}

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
    // True only when Oui was clicked. Closing the box in any other way gives false.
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
    // Cancelling returns the initial text, so the caller cannot tell a cancel from an unchanged
    // answer.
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
    // Entries that do not parse are skipped, and a later entry with the same index wins.
    for (const QString& entry : initial.customColors) {
        if (const std::optional<CustomColor> custom = parseCustomColorEntry(entry))
            QColorDialog::setCustomColor(custom->index, toQColor(custom->color));
    }
    QColorDialog dialog(toQColor(initial.color), parentWidget());
    placeOver(dialog, parentWidget());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QStringList customColors;
    // All places are written back, including the white ones.
    for (int i = 0; i < kCustomColorCount; ++i)
        customColors << customColorEntry(i, fromQColor(QColorDialog::customColor(i)));
    return ColorChoice{fromQColor(dialog.selectedColor()), customColors};
}

QString customColorEntry(int index, TColor color)
{
    // Index 2 with colour 0x0000FF gives "ColorC=0000FF". The hex has at least six digits,
    // uppercase.
    return QStringLiteral("Color") + QChar(u'A' + index) + QLatin1Char('=')
         + QStringLiteral("%1").arg(static_cast<quint32>(color), 6, 16, QLatin1Char('0')).toUpper();
}

std::optional<CustomColor> parseCustomColorEntry(const QString& entry)
{
    if (entry.size() < 8 || !entry.startsWith(QLatin1String("Color")) || entry.at(6) != QLatin1Char('='))
        return std::nullopt;
    // The letter after "Color" gives the index, with 'A' as 0. A letter before 'A' or past the
    // last place is refused.
    const int index = entry.at(5).unicode() - u'A';
    if (index < 0 || index >= kCustomColorCount)
        return std::nullopt;
    bool ok = false;
    // Anything after '=' that is not hex makes the entry invalid.
    const quint32 value = entry.mid(7).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return CustomColor{index, static_cast<TColor>(value)};
}

bool FakeDialogs::confirm(const QString& text)
{
    confirmations.push_back(text);
    // With no queued answer, the request is recorded and refused.
    if (confirmAnswers.empty())
        return false;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

QString FakeDialogs::inputBox(const QString& caption, const QString& prompt, const QString& initial)
{
    inputs.push_back({caption, prompt, initial});
    // With no queued answer, the initial text comes back, as it does for a cancel.
    return takeFront(inputAnswers).value_or(initial);
}

std::optional<FileChoice> FakeDialogs::answerFileDialog(const FileDialogOptions& options)
{
    fileDialogs.push_back(options);
    return takeFront(fileAnswers);
}

std::optional<ColorChoice> FakeDialogs::chooseColor(const ColorChoice& initial)
{
    colorDialogs.push_back(initial);
    return takeFront(colorAnswers);
}

int QtDialogs::runModal(QDialog& dialog)
{
    return dialog.exec();
}

int FakeDialogs::runModal(QDialog& dialog)
{
    modalTitles.push_back(dialog.windowTitle());
    // Without an onModal handler, the dialog counts as rejected (0).
    return onModal ? onModal(dialog) : 0;
}
