#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// GNOME's custom keyboard shortcuts, as its settings daemon runs them: a list
// of relocatable settings paths, each entry a name, a command and one
// accelerator ("<Control>F5"). The rules here work on values already read.

// One custom shortcut. `arguments` is its command split as GNOME splits it.
struct CustomKeybinding {
    QString path;
    QString name;
    QStringList arguments;
    QString binding;
};

// One of GNOME's own shortcuts: its accelerators and the name to show.
struct DesktopKeybinding {
    QString name;
    QStringList bindings;
};

// The folder under which GNOME Settings keeps custom shortcuts.
inline const QString kCustomKeybindingsFolder =
    QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/");

// Whether two accelerators name the same keys: modifiers in any order,
// spelling or case (<Ctrl>, <Control>, <Primary>), the key in any case.
// An empty or "disabled" accelerator names no keys.
bool sameKeys(const QString& a, const QString& b);

// The entry named `name` whose command is a program followed by exactly
// `options`, as the program wrote it, wherever that program lies now.
std::optional<std::size_t> findOwnEntry(const std::vector<CustomKeybinding>& entries, const QString& name,
                                        const QStringList& options);

// A path for a new entry: "customN/" under the folder, N the smallest number
// no listed path takes.
QString freeEntryPath(const QStringList& listed);

// The name of what holds `binding`, other than the entry at `except`:
// a custom shortcut first, then one of GNOME's own.
std::optional<QString> keyHolder(const QString& binding, const std::vector<CustomKeybinding>& custom,
                                 const std::vector<DesktopKeybinding>& desktop,
                                 std::optional<std::size_t> except = std::nullopt);

// An accelerator as a user reads it: "Ctrl+F5", "Super+Shift+m".
QString readableKeys(const QString& binding);
