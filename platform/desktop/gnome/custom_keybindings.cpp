/*
 * Parses GTK accelerator strings into sorted canonical modifiers and a lower-case key. That form
 * is used to compare accelerators, to show them to a user, and to find which custom or GNOME
 * shortcut already holds one. findOwnEntry and freeEntryPath pick the program's entry and a path
 * for a new one from values already read.
 */
#include "platform/desktop/gnome/custom_keybindings.h"

#include <QSet>
#include <algorithm>
#include <array>

namespace {

struct Keys {
    QStringList modifiers; // canonical names, sorted
    QString key;           // lower case
};

// Folds ctrl, ctl and primary into control, and mod1 into alt; other names are only lower-cased.
QString canonicalModifier(QString name)
{
    name = name.toLower();
    if (name == u"ctrl" || name == u"ctl" || name == u"primary")
        return QStringLiteral("control");
    if (name == u"mod1")
        return QStringLiteral("alt");
    return name;
}

// "<Control><Shift>F5" as GTK reads it; nothing for an empty, disabled or
// unclosed accelerator.
std::optional<Keys> parseKeys(const QString& accelerator)
{
    Keys keys;
    qsizetype at = 0;
    // Each leading <…> is one modifier; a missing '>' makes the whole accelerator unreadable.
    while (at < accelerator.size() && accelerator.at(at) == u'<') {
        const qsizetype end = accelerator.indexOf(u'>', at);
        if (end < 0)
            return std::nullopt;
        keys.modifiers << canonicalModifier(accelerator.mid(at + 1, end - at - 1));
        at = end + 1;
    }
    keys.key = accelerator.mid(at).trimmed().toLower();
    // A bare "disabled" names no key, but "<Control>disabled" keeps "disabled" as its key.
    if (keys.key.isEmpty() || (keys.modifiers.isEmpty() && keys.key == u"disabled"))
        return std::nullopt;
    // Sorted and deduplicated, so "<Shift><Control>F5" and "<Control><Shift><Ctrl>F5" give the
    // same list.
    keys.modifiers.sort();
    keys.modifiers.removeDuplicates();
    return keys;
}

} // namespace

QString readableKeys(const QString& binding)
{
    const std::optional<Keys> keys = parseKeys(binding);
    if (!keys)
        return binding;
    // The modifiers in the order and the words of GNOME's French keyboard settings.
    static const std::array<std::pair<QLatin1String, QLatin1String>, 6> shown{{
        {QLatin1String("super"), QLatin1String("Super")},
        {QLatin1String("hyper"), QLatin1String("Hyper")},
        {QLatin1String("meta"), QLatin1String("Meta")},
        {QLatin1String("control"), QLatin1String("Ctrl")},
        {QLatin1String("shift"), QLatin1String("Maj")},
        {QLatin1String("alt"), QLatin1String("Alt")},
    }};
    QStringList parts;
    for (const auto& [name, word] : shown)
        if (keys->modifiers.contains(name))
            parts << word;
    // Modifiers outside the table follow in their sorted, lower-cased form.
    for (const QString& other : keys->modifiers)
        if (std::none_of(shown.begin(), shown.end(), [&](const auto& s) { return s.first == other; }))
            parts << other;
    // The key keeps the spelling of the given binding, not the lower-cased one.
    parts << binding.mid(binding.lastIndexOf(u'>') + 1).trimmed();
    return parts.join(u'+');
}

bool sameKeys(const QString& a, const QString& b)
{
    const std::optional<Keys> left = parseKeys(a);
    const std::optional<Keys> right = parseKeys(b);
    return left && right && left->key == right->key && left->modifiers == right->modifiers;
}

std::optional<std::size_t> findOwnEntry(const std::vector<CustomKeybinding>& entries, const QString& name,
                                        const QStringList& options)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CustomKeybinding& entry = entries[i];
        // The first argument is the program and is left free, so a moved program still matches;
        // the rest must equal the options exactly and in order.
        if (entry.name == name && entry.arguments.size() == options.size() + 1 && entry.arguments.mid(1) == options)
            return i;
    }
    return std::nullopt;
}

QString freeEntryPath(const QStringList& listed)
{
    const QSet<QString> taken(listed.begin(), listed.end());
    // This ends because a finite list cannot take every number: with custom0/ and custom2/ listed,
    // custom1/ is returned.
    for (int n = 0;; ++n) {
        const QString path = kCustomKeybindingsFolder + QStringLiteral("custom%1/").arg(n);
        if (!taken.contains(path))
            return path;
    }
}

std::optional<QString> keyHolder(const QString& binding, const std::vector<CustomKeybinding>& custom,
                                 const std::vector<DesktopKeybinding>& desktop, std::optional<std::size_t> except)
{
    for (std::size_t i = 0; i < custom.size(); ++i)
        if (i != except && sameKeys(custom[i].binding, binding))
            return custom[i].name.isEmpty() ? custom[i].arguments.join(u' ') : custom[i].name;
    for (const DesktopKeybinding& own : desktop)
        if (std::any_of(own.bindings.begin(), own.bindings.end(), [&](const QString& b) { return sameKeys(b, binding); }))
            return own.name;
    return std::nullopt;
}
