/*
 * Turns the command-line arguments into one Command, or an error message, and builds the help and
 * version texts. One table, kOptions, serves parsing, the word lookup both ways and the help
 * lines, so an option added to it appears in all of them.
 */
#include "app/command_line.h"

#include <algorithm>
#include <array>

namespace {

struct Option {
    Command command;
    const char* word;    // the option without its "--"
    const char* summary; // its line in --help
};

// Each summary is UTF-8 text with accents and is converted with fromUtf8 in helpText.
constexpr std::array kOptions{
    Option{Command::Show, "show", "affiche la fenêtre de Mirvane, comme Ctrl+F5"},
    Option{Command::Hide, "hide", "cache la fenêtre dans la zone de notification"},
    Option{Command::Toggle, "toggle", "affiche ou cache la fenêtre, comme le menu de l'icône"},
    Option{Command::Capture, "capture", "lance la capture d'écran"},
    Option{Command::Loupe, "loupe", "ouvre la loupe"},
    Option{Command::Clipboard, "clipboard", "montre l'image du presse-papier"},
    Option{Command::Quit, "quit", "enregistre la configuration et quitte Mirvane"},
    Option{Command::ForgetShortcut, "forget-shortcut", "retire Ctrl+F5 des raccourcis clavier de GNOME"},
    Option{Command::Help, "help", "affiche cette aide"},
    Option{Command::Version, "version", "affiche la version"},
};

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    // No argument gives the default CommandLine, with no error text.
    if (arguments.isEmpty())
        return {};
    const QString tryHelp = QStringLiteral("\nEssayez « mirvane --help » pour la liste des options.");
    if (arguments.size() > 1)
        return {Command::None, QStringLiteral("mirvane : une seule option à la fois.") + tryHelp};
    const QString& argument = arguments.first();
    // Only the exact form "--word" is recognised; "show" or "-show" falls through to the
    // unknown-option error.
    if (argument.startsWith(QLatin1String("--")))
        if (const std::optional<Command> command = commandFromWord(argument.mid(2)))
            return {*command, {}};
    return {Command::None, QStringLiteral("mirvane : option inconnue « %1 ».").arg(argument) + tryHelp};
}

QString commandWord(Command command)
{
    for (const Option& option : kOptions)
        if (option.command == command)
            return QLatin1String(option.word);
    // A command with no entry in the table gives an empty word.
    return {};
}

std::optional<Command> commandFromWord(const QString& word)
{
    for (const Option& option : kOptions)
        if (word == QLatin1String(option.word))
            return option.command;
    return std::nullopt;
}

QString helpText()
{
    QString text = QStringLiteral(
        "Utilisation : mirvane [OPTION]\n"
        "Lanceur d'applications, loupe et capture d'écran.\n"
        "\n"
        "Sans option, Mirvane démarre ; s'il tourne déjà, rien ne se passe.\n"
        "Une option est envoyée au Mirvane qui tourne ; s'il n'en tourne aucun,\n"
        "un nouveau Mirvane démarre et l'exécute (--quit et --forget-shortcut\n"
        "ne démarrent rien).\n"
        "\n");
    qsizetype width = 0;
    // The column width is the longest word plus two. For example, "forget-shortcut" is 15, so
    // every word is padded to 17.
    for (const Option& option : kOptions)
        width = std::max(width, qsizetype(qstrlen(option.word)) + 2);
    for (const Option& option : kOptions)
        text += QStringLiteral("  --%1%2\n")
                    .arg(QLatin1String(option.word), -int(width))
                    .arg(QString::fromUtf8(option.summary));
    text += QStringLiteral(
        "\n"
        "Code de sortie : 0 si tout va bien, 1 si le Mirvane qui tourne ne répond pas,\n"
        "2 si la ligne de commande est incorrecte.\n");
    return text;
}

QString versionText()
{
    // MIRVANE_VERSION must expand to a string literal, since it is joined to the literals around
    // it at compile time.
    return QStringLiteral("Mirvane " MIRVANE_VERSION "\n");
}
