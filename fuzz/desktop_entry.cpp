// Arbitrary bytes as a desktop entry file: the reader and the Exec splitter
// must take them without crashing, and the command they give must hold. The
// words an Exec value splits into, quoted again as the autostart entry quotes
// its program and read back from a file, must split into the same words.
#include "fuzz_check.h"
#include "platform/formats/desktop_entry.h"
#include "platform/session/autostart.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto entry = parseDesktopEntry(bytes, QStringLiteral("fr_FR.UTF-8@euro"));
    if (!entry)
        return 0;
    const QString entryPath = QStringLiteral("/tmp/entrée.desktop");
    if (const auto command = desktopEntryCommand(*entry, entryPath))
        FUZZ_CHECK(!command->isEmpty() && !command->first().isEmpty());

    const auto words = splitDesktopExec(entry->exec);
    if (!words)
        return 0;
    QStringList quoted;
    for (const QString& word : *words)
        quoted << desktopExecQuote(word);
    const QByteArray file = "[Desktop Entry]\nType=Application\nExec=" + quoted.join(u' ').toUtf8() + "\n";
    const auto reread = parseDesktopEntry(file);
    FUZZ_CHECK(reread.has_value());
    const auto again = splitDesktopExec(reread->exec);
    FUZZ_CHECK(again.has_value());
    // Quoting doubles '%', which the field-code expansion undoes; an empty
    // word ("") stays a word.
    const auto expanded = expandDesktopFieldCodes(*again, *reread, entryPath);
    FUZZ_CHECK(expanded.has_value());
    FUZZ_CHECK(*expanded == *words);
    return 0;
}
