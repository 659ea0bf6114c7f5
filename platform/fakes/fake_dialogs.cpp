/*
 * Implements the scripted answers of FakeDialogs: each question is logged first, then answered
 * from the front of its queue, and an empty queue gives the cancel answer (false, the initial
 * text, or no choice).
 */
#include "platform/fakes/fake_dialogs.h"

#include <QDialog>

namespace {

template <class T>
std::optional<T> takeFront(std::deque<std::optional<T>>& queue)
{
    if (queue.empty())
        return std::nullopt;
    auto answer = std::move(queue.front());
    queue.pop_front();
    return answer;
}

} // namespace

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
    // A nullopt answer, whether scripted or from an empty queue, falls back to `initial`, as
    // cancelling a real input box does.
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

int FakeDialogs::runModal(QDialog& dialog)
{
    modalTitles.push_back(dialog.windowTitle());
    return onModal ? onModal(dialog) : 0;
}
