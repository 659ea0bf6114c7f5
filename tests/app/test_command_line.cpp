/*
 * Checks parseCommandLine, commandWord, commandFromWord, helpText and versionText. A parameterised
 * suite feeds argument lists and expects a command together with whether the error text is empty.
 * Two further tests check the wording of errors. They also check that every command's word comes
 * back through commandFromWord, parses as "--word" and appears in the help text as an option line
 * of its own.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

// valid is true when parsing leaves the error text empty.
struct LineCase {
    QStringList arguments;
    Command command;
    bool valid;
};

class CommandLineTest : public ::testing::TestWithParam<LineCase> {};

} // namespace

TEST_P(CommandLineTest, Parses)
{
    const LineCase& c = GetParam();
    const CommandLine line = parseCommandLine(c.arguments);
    EXPECT_EQ(line.command, c.command);
    // The error is streamed so that a failing case shows the message parseCommandLine produced.
    EXPECT_EQ(line.error.isEmpty(), c.valid) << line.error.toStdString();
}

// Only an exact lower-case "--word" with no value is accepted. A single dash, no dash, upper case,
// "=value", a bare "--" and an empty string are all rejected with Command::None. Two options, even
// the same one twice, are rejected as well, rather than the first one winning. An empty list is
// valid and gives None.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    ::testing::Values(LineCase{{}, Command::None, true},
                      LineCase{{u"--show"_qs}, Command::Show, true},
                      LineCase{{u"--hide"_qs}, Command::Hide, true},
                      LineCase{{u"--toggle"_qs}, Command::Toggle, true},
                      LineCase{{u"--capture"_qs}, Command::Capture, true},
                      LineCase{{u"--loupe"_qs}, Command::Loupe, true},
                      LineCase{{u"--clipboard"_qs}, Command::Clipboard, true},
                      LineCase{{u"--quit"_qs}, Command::Quit, true},
                      LineCase{{u"--forget-shortcut"_qs}, Command::ForgetShortcut, true},
                      LineCase{{u"--help"_qs}, Command::Help, true},
                      LineCase{{u"--version"_qs}, Command::Version, true},
                      LineCase{{u"--bogus"_qs}, Command::None, false},
                      LineCase{{u"-show"_qs}, Command::None, false},
                      LineCase{{u"show"_qs}, Command::None, false},
                      LineCase{{u"--SHOW"_qs}, Command::None, false},
                      LineCase{{u"--show=1"_qs}, Command::None, false},
                      LineCase{{u"--"_qs}, Command::None, false},
                      LineCase{{u""_qs}, Command::None, false},
                      LineCase{{u"--show"_qs, u"--hide"_qs}, Command::None, false},
                      LineCase{{u"--show"_qs, u"--show"_qs}, Command::None, false}));

TEST(CommandLine, ErrorsNameTheOptionAndPointToHelp)
{
    // An unknown option is quoted between « and » and the message points to the help option. A
    // second option produces a message containing "une seule option".
    const QString unknown = parseCommandLine({u"--bogus"_qs}).error;
    EXPECT_TRUE(unknown.contains(u"option inconnue « --bogus »"_qs)) << unknown.toStdString();
    EXPECT_TRUE(unknown.contains(u"mirvane --help"_qs));
    EXPECT_TRUE(parseCommandLine({u"--show"_qs, u"--hide"_qs}).error.contains(u"une seule option"_qs));
}

TEST(CommandLine, EveryOptionHasAWordAHelpLineAndComesBack)
{
    const QString help = helpText();
    for (Command command : {Command::Show, Command::Hide, Command::Toggle, Command::Capture, Command::Loupe,
                            Command::Clipboard, Command::Quit, Command::ForgetShortcut, Command::Help,
                            Command::Version}) {
        const QString word = commandWord(command);
        ASSERT_FALSE(word.isEmpty());
        EXPECT_EQ(commandFromWord(word), command);
        EXPECT_EQ(parseCommandLine({u"--"_qs + word}).command, command);
        // The help text must hold a newline, two spaces, "--", the word and a space. So each
        // option starts its own indented line, and a match cannot be the prefix of a longer word.
        EXPECT_TRUE(help.contains(u"\n  --"_qs + word + u' ')) << word.toStdString();
    }
    // An empty word maps to no command.
    EXPECT_FALSE(commandFromWord(QString()).has_value());
    // The version text must start with the program's name followed by major version 1.
    EXPECT_TRUE(versionText().startsWith(u"Mirvane 1."_qs));
}
