// GIO's headers name members "signals": they come before Qt's.
#pragma push_macro("signals")
#undef signals
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>
#pragma pop_macro("signals")

#include "platform/desktop/gnome/gnome_shortcuts.h"

#include "platform/desktop/gnome/custom_keybindings.h"

#include <array>

namespace {

// Schema holding the list of custom keybinding paths under kCustomList; it is also one of the
// desktop schemas scanned for keys already in use.
constexpr const char* kMediaKeys = "org.gnome.settings-daemon.plugins.media-keys";
// Relocatable schema, opened at each listed path, whose keys "name", "command" and "binding" make
// one custom shortcut.
constexpr const char* kCustomKeybinding = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
constexpr const char* kCustomList = "custom-keybindings";
// The only combination this code binds or looks up a holder for.
const QString kControlF5 = QStringLiteral("<Control>F5");

// Where GNOME keeps its own shortcuts: the window manager's, the shell's and
// the settings daemon's.
constexpr std::array kDesktopSchemas{
    "org.gnome.desktop.wm.keybindings", "org.gnome.shell.keybindings",  "org.gnome.mutter.keybindings",
    "org.gnome.mutter.wayland.keybindings", kMediaKeys,
};

QString fromUtf8(const char* text)
{
    // A null string from GLib becomes an empty QString.
    return QString::fromUtf8(text ? text : "");
}

// Null when there is no default schema source or the schema is not installed. TRUE also searches
// the source's parents. The caller owns the returned reference.
GSettingsSchema* lookUpSchema(const char* id)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    return source ? g_settings_schema_source_lookup(source, id, TRUE) : nullptr;
}

QString stringOf(GSettings* settings, const char* key)
{
    // g_autofree releases GLib's copy once it has been converted.
    g_autofree gchar* value = g_settings_get_string(settings, key);
    return fromUtf8(value);
}

QStringList stringsOf(GSettings* settings, const char* key)
{
    // g_auto(GStrv) frees the whole array on return. The loop also accepts a null array and yields
    // an empty list.
    g_auto(GStrv) values = g_settings_get_strv(settings, key);
    QStringList list;
    for (gchar** value = values; value && *value; ++value)
        list << fromUtf8(*value);
    return list;
}

// The UTF-8 copies are all made before any pointer is taken, and utf8 outlives the call that reads
// them. The trailing null ends the strv. Returns false when GSettings refuses the write, for
// example when the key is not writable.
bool setStrings(GSettings* settings, const char* key, const QStringList& values)
{
    QList<QByteArray> utf8;
    std::vector<const gchar*> list;
    for (const QString& value : values)
        utf8 << value.toUtf8();
    for (const QByteArray& value : utf8)
        list.push_back(value.constData());
    list.push_back(nullptr);
    return g_settings_set_strv(settings, key, list.data());
}

// A command split as GNOME splits it; nothing for one it cannot split.
QStringList splitCommand(const QString& command)
{
    // g_shell_parse_argv fails on an empty command or unbalanced quotes. For example, "app 'a b'"
    // gives ["app", "a b"].
    g_auto(GStrv) argv = nullptr;
    if (!g_shell_parse_argv(command.toUtf8().constData(), nullptr, &argv, nullptr))
        return {};
    QStringList arguments;
    for (gchar** argument = argv; *argument; ++argument)
        arguments << fromUtf8(*argument);
    return arguments;
}

// Each argument is quoted on its own, so splitCommand gives back the same list. For example,
// ["app", "a b"] becomes "'app' 'a b'".
QString joinCommand(const QStringList& arguments)
{
    QStringList quoted;
    for (const QString& argument : arguments) {
        g_autofree gchar* one = g_shell_quote(argument.toUtf8().constData());
        quoted << fromUtf8(one);
    }
    return quoted.join(u' ');
}

} // namespace

// Owns the two schema references and the optional key-file backend, and releases them in its
// destructor.
struct GnomeShortcuts::Backend {
    // Set only when a key file is given. Null makes g_settings_new_full use GIO's default backend.
    GSettingsBackend* settings = nullptr; // null: the user's default
    GSettingsSchema* mediaKeys = nullptr;
    GSettingsSchema* customKeybinding = nullptr;

    Backend() = default;
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;
    ~Backend()
    {
        g_clear_pointer(&mediaKeys, g_settings_schema_unref);
        g_clear_pointer(&customKeybinding, g_settings_schema_unref);
        g_clear_object(&settings);
    }

    // An empty path passes null, which is what the non-relocatable media-keys schema needs. The
    // caller owns the returned GSettings.
    GSettings* open(GSettingsSchema* schema, const QString& path = QString()) const
    {
        const QByteArray where = path.toUtf8();
        return g_settings_new_full(schema, settings, path.isEmpty() ? nullptr : where.constData());
    }

    // Entries come back in list order. A path that is not absolute, is not slash-terminated or
    // holds "//" is skipped.
    std::vector<CustomKeybinding> customEntries(const QStringList& paths) const
    {
        std::vector<CustomKeybinding> entries;
        for (const QString& path : paths) {
            // GNOME Settings lists only paths of this form; another could not be opened.
            if (!path.startsWith(u'/') || !path.endsWith(u'/') || path.contains(QLatin1String("//")))
                continue;
            g_autoptr(GSettings) entry = open(customKeybinding, path);
            entries.push_back({path, stringOf(entry, "name"), splitCommand(stringOf(entry, "command")),
                               stringOf(entry, "binding")});
        }
        return entries;
    }

    // Every string or string-array key of each installed desktop schema becomes one entry holding
    // its bindings. Keys of any other type are skipped.
    std::vector<DesktopKeybinding> desktopKeys() const
    {
        std::vector<DesktopKeybinding> keys;
        for (const char* id : kDesktopSchemas) {
            g_autoptr(GSettingsSchema) schema = lookUpSchema(id);
            if (!schema)
                continue;
            g_autoptr(GSettings) values = open(schema);
            g_auto(GStrv) names = g_settings_schema_list_keys(schema);
            for (gchar** name = names; *name; ++name) {
                // This key holds entry paths, not key bindings.
                if (g_str_equal(*name, kCustomList))
                    continue;
                g_autoptr(GSettingsSchemaKey) key = g_settings_schema_get_key(schema, *name);
                const GVariantType* type = g_settings_schema_key_get_value_type(key);
                QStringList bindings;
                if (g_variant_type_equal(type, G_VARIANT_TYPE_STRING_ARRAY))
                    bindings = stringsOf(values, *name);
                else if (g_variant_type_equal(type, G_VARIANT_TYPE_STRING))
                    bindings << stringOf(values, *name);
                else
                    continue;
                // Uses the key's own name when the schema gives no summary or an empty one.
                const char* summary = g_settings_schema_key_get_summary(key);
                keys.push_back({fromUtf8(summary && *summary ? summary : *name), bindings});
            }
        }
        return keys;
    }
};

// The schemas are looked up once here. usable() then checks that both exist before any other
// method opens them.
GnomeShortcuts::GnomeShortcuts(const QString& keyFile) : m_backend(std::make_unique<Backend>())
{
    m_backend->mediaKeys = lookUpSchema(kMediaKeys);
    m_backend->customKeybinding = lookUpSchema(kCustomKeybinding);
    if (!keyFile.isEmpty())
        m_backend->settings = g_keyfile_settings_backend_new(keyFile.toUtf8().constData(), "/", nullptr);
}

GnomeShortcuts::~GnomeShortcuts() = default;

// Both schemas must be installed. A key file given at construction always counts as lasting.
bool GnomeShortcuts::usable() const
{
    if (!m_backend->mediaKeys || !m_backend->customKeybinding)
        return false;
    if (m_backend->settings)
        return true;
    // Without dconf, GIO keeps settings in memory: nothing would reach GNOME.
    GSettingsBackend* fallback = g_settings_backend_get_default();
    // GIO's default backend is compared by type name. The reference it returns is dropped straight
    // after.
    const bool lasting = !g_str_equal(G_OBJECT_TYPE_NAME(fallback), "GMemorySettingsBackend");
    g_object_unref(fallback);
    return lasting;
}

// An empty command or unusable settings give a default Status. The entry is matched on its name
// and the arguments after the program (command.mid(1)), so a program that moved is still
// recognised, and its stored command is rewritten to the new one. If nothing matches, Taken names
// whichever custom entry or desktop key holds Control+F5, and Free means nobody does.
DesktopShortcuts::Status GnomeShortcuts::refresh(const QString& name, const QStringList& command)
{
    if (!usable() || command.isEmpty())
        return {};
    g_autoptr(GSettings) mediaKeys = m_backend->open(m_backend->mediaKeys);
    const std::vector<CustomKeybinding> entries = m_backend->customEntries(stringsOf(mediaKeys, kCustomList));
    if (const std::optional<std::size_t> own = findOwnEntry(entries, name, command.mid(1))) {
        const CustomKeybinding& entry = entries[*own];
        if (entry.arguments != command) {
            g_autoptr(GSettings) settings = m_backend->open(m_backend->customKeybinding, entry.path);
            g_settings_set_string(settings, "command", joinCommand(command).toUtf8().constData());
            g_settings_sync();
        }
        return {State::Ours, {}, readableKeys(entry.binding)};
    }
    if (const std::optional<QString> holder = keyHolder(kControlF5, entries, m_backend->desktopKeys()))
        return {State::Taken, *holder, {}};
    return {State::Free, {}, {}};
}

DesktopShortcuts::Status GnomeShortcuts::bind(const QString& name, const QStringList& command)
{
    // Writes only when refresh reports Free. Ours and Taken are returned as they are.
    const Status now = refresh(name, command);
    if (now.state != State::Free)
        return now;
    g_autoptr(GSettings) mediaKeys = m_backend->open(m_backend->mediaKeys);
    QStringList paths = stringsOf(mediaKeys, kCustomList);
    // freeEntryPath picks a path that is not already in the list.
    const QString path = freeEntryPath(paths);
    {
        // The entry's GSettings is released at the end of this block, before the list is written.
        g_autoptr(GSettings) entry = m_backend->open(m_backend->customKeybinding, path);
        g_settings_set_string(entry, "name", name.toUtf8().constData());
        g_settings_set_string(entry, "command", joinCommand(command).toUtf8().constData());
        g_settings_set_string(entry, "binding", kControlF5.toUtf8().constData());
    }
    // The list last: the settings daemon reads an entry once it is listed.
    paths << path;
    const bool written = setStrings(mediaKeys, kCustomList, paths);
    g_settings_sync();
    // A refused list write gives a default Status, although the entry's keys were already written.
    if (!written)
        return {};
    return {State::Ours, {}, readableKeys(kControlF5)};
}

// Returns false when the settings are unusable, the command is empty or no entry matches on name
// and arguments after the program.
bool GnomeShortcuts::forget(const QString& name, const QStringList& command)
{
    if (!usable() || command.isEmpty())
        return false;
    g_autoptr(GSettings) mediaKeys = m_backend->open(m_backend->mediaKeys);
    QStringList paths = stringsOf(mediaKeys, kCustomList);
    const std::vector<CustomKeybinding> entries = m_backend->customEntries(paths);
    const std::optional<std::size_t> own = findOwnEntry(entries, name, command.mid(1));
    if (!own)
        return false;
    const QString path = entries[*own].path;
    // Every occurrence of the path is unlisted before its keys are cleared, which is the reverse
    // of bind's order.
    paths.removeAll(path);
    setStrings(mediaKeys, kCustomList, paths);
    g_autoptr(GSettings) entry = m_backend->open(m_backend->customKeybinding, path);
    for (const char* key : {"name", "command", "binding"})
        g_settings_reset(entry, key);
    g_settings_sync();
    return true;
}
