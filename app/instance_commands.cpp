/*
 * Carries command-line commands between a new start and the running instance. forwardCommand sends
 * the command's word over the instance channel and turns the send result into an exit status and a
 * French message. On the receiving side, queueCommand accepts only words that name a runnable
 * command and defers runCommand to the event loop, which calls the same handlers as the tray menu
 * or the hot key.
 */
#include "app/instance_commands.h"

#include "app/main_window.h"
#include "app/shortcut_offer.h"
#include "platform/session/instance_channel.h"

#include <QTimer>

#include <cstdio>

namespace {
// Long enough for an instance that is just starting to begin listening.
constexpr int kAnswerTimeoutMs = 5000;
} // namespace

int forwardCommand(Command command)
{
    QString error;
    // Waits up to kAnswerTimeoutMs (5000 ms) for the running instance to answer.
    switch (sendInstanceCommand(kInstanceName, commandWord(command), kAnswerTimeoutMs)) {
    case SendResult::Delivered:
        return 0;
    case SendResult::Unknown:
        error = QStringLiteral("mirvane : le Mirvane qui tourne ne connaît pas l'option --%1.");
        break;
    case SendResult::NoAnswer:
        error = QStringLiteral("mirvane : le Mirvane qui tourne ne répond pas (option --%1).");
        break;
    case SendResult::Foreign:
        error = QStringLiteral("mirvane : le canal de commande appartient à un autre utilisateur (option --%1).");
        break;
    }
    // The %1 in each message becomes the command's word, for example "mirvane : le Mirvane qui
    // tourne ne répond pas (option --quit)." when the word is "quit".
    std::fputs(qPrintable(error.arg(commandWord(command)) + QLatin1Char('\n')), stderr);
    return 1;
}

bool TForm1::queueCommand(const QString& word)
{
    const std::optional<Command> command = commandFromWord(word);
    // None, Help and Version are handled by the starting process itself, so the channel refuses
    // them like an unknown word.
    if (!command || *command == Command::None || *command == Command::Help || *command == Command::Version)
        return false;
    // Deferred with a zero timeout, so the channel callback returns its answer before the command
    // runs; a Quit therefore does not end the program inside the callback.
    QTimer::singleShot(0, this, [this, command] { runCommand(*command); });
    return true;
}

void TForm1::runCommand(Command command)
{
    guarded([this, command] {
        switch (command) {
        case Command::Show: ShowFromTray(); break;
        case Command::Hide: HideToTray(); break;
        // PopupMenu1Popup first brings the tray menu's captions and states up to date;
        // ShowHide1Click then acts as if that item had been chosen.
        case Command::Toggle:
            PopupMenu1Popup();
            ShowHide1Click();
            break;
        case Command::Capture: InstantScreenShot1Click(); break;
        case Command::Loupe: Loupe1Click(); break;
        case Command::Clipboard: Clipboard1Click(); break;
        case Command::Quit: Quitter1Click(); break;
        case Command::ForgetShortcut:
            // m_shortcutOffer is null where the desktop has no shortcut settings; then the command
            // does nothing.
            if (m_shortcutOffer)
                m_shortcutOffer->lookAgain();
            break;
        case Command::None:
        case Command::Help:
        case Command::Version: break;
        }
    });
}
