#include "platform/dialogs.h"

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
    return name.isEmpty() ? QStringLiteral("Mirvane") : name;
}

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
    dialog.setOption(QFileDialog::DontUseNativeDialog, preview);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The class library's save dialog replaces an existing file without asking.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, mode == QFileDialog::AcceptSave);
    const QStringList filters = qtNameFilters(options.filter);
    dialog.setNameFilters(filters);
    if (options.filterIndex >= 1 && options.filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(options.filterIndex - 1));
    if (!options.defaultExt.isEmpty())
        dialog.setDefaultSuffix(options.defaultExt);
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

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const int index = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return FileChoice{dialog.selectedFiles().constFirst(), index > 0 ? index : 1};
}

} // namespace

QStringList qtNameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the trailing parentheses.
        result << parts.at(i) + QLatin1String(" (") + patterns + QLatin1Char(')');
    }
    return result;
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
    QColorDialog dialog(toQColor(initial.color), parentWidget());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return ColorChoice{fromQColor(dialog.selectedColor()), initial.customColors};
}

bool FakeDialogs::confirm(const QString& text)
{
    confirmations.push_back(text);
    if (confirmAnswers.empty())
        return false;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

QString FakeDialogs::inputBox(const QString& caption, const QString& prompt, const QString& initial)
{
    inputs.push_back({caption, prompt, initial});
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
    return onModal ? onModal(dialog) : 0;
}
