/*
 * Grabs Control+F5 on every X11 root window and turns matching presses into the `pressed` signal
 * of X11HotKey. registerHotKey reads the server's current keyboard map to find the keycodes that
 * yield F5 and the modifier bit NumLock sets. It then grabs each keycode on each root under
 * Control alone and with CapsLock and NumLock, since a grab matches only its exact modifier state.
 * Private, installed as a native event filter after the first grab, checks presses against the
 * stored grabs and re-registers every grab when the keyboard mapping changes. Only one identifier
 * holds the grab at a time.
 */
#include "platform/desktop/x11/hot_key_x11.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

constexpr xcb_keysym_t kKeysymF5 = 0xFFC2;
constexpr xcb_keysym_t kKeysymNumLock = 0xFF7F;

// Null without a Qt application or where the platform is not X11; addAtom and registerHotKey check
// the connection first and then do nothing.
xcb_connection_t* x11Connection()
{
    if (!qGuiApp)
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// `f5` holds every keycode a layout puts F5 on, possibly several; `numLockMask` stays 0 where no
// modifier carries NumLock.
struct KeyboardMap {
    std::vector<xcb_keycode_t> f5;
    uint16_t numLockMask = 0;
};

// Which keycodes produce F5, and which modifier bit NumLock sets, as the
// server maps them now.
KeyboardMap readKeyboardMap(xcb_connection_t* c)
{
    KeyboardMap map;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int first = setup->min_keycode;
    // Keycodes run from min to max inclusive: with 8 and 255 that is 248 rows.
    const int count = setup->max_keycode - setup->min_keycode + 1;

    xcb_get_keyboard_mapping_reply_t* keys = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr);
    if (!keys)
        return map;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(keys);
    const int perCode = keys->keysyms_per_keycode;
    const int total = xcb_get_keyboard_mapping_keysyms_length(keys);
    // The reply is a table of `perCode` keysyms for each keycode, row by row from `first`. A
    // keycode produces `sym` if any column of its row holds it: with `first` 8 and `perCode` 7,
    // keycode 71 starts at index (71-8)*7 = 441. The bound on `total` keeps a short reply from
    // being read past its end.
    auto produces = [&](int keycode, xcb_keysym_t sym) {
        const int row = keycode - first;
        if (row < 0 || row >= count)
            return false;
        for (int i = 0; i < perCode && row * perCode + i < total; ++i)
            if (syms[row * perCode + i] == sym)
                return true;
        return false;
    };
    for (int code = first; code < first + count; ++code)
        if (produces(code, kKeysymF5))
            map.f5.push_back(static_cast<xcb_keycode_t>(code));

    if (xcb_get_modifier_mapping_reply_t* mods
        = xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr)) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mods);
        const int perModifier = mods->keycodes_per_modifier;
        // The modifier map lists `perModifier` keycodes for each of the 8 modifiers in the order
        // Shift, Lock, Control, Mod1 to Mod5, with 0 for an empty slot. The first modifier holding
        // a NumLock keycode gives its bit: Mod2, at index 4, gives 1<<4.
        for (int modifier = 0; modifier < 8 && !map.numLockMask; ++modifier)
            for (int i = 0; i < perModifier; ++i)
                if (codes[modifier * perModifier + i] && produces(codes[modifier * perModifier + i], kKeysymNumLock))
                    map.numLockMask = static_cast<uint16_t>(1u << modifier);
        // xcb allocates replies with malloc, and the caller frees them.
        std::free(mods);
    }
    std::free(keys);
    return map;
}

// One root per screen of the display; the grab goes on each of them.
std::vector<xcb_window_t> rootWindows(xcb_connection_t* c)
{
    std::vector<xcb_window_t> roots;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it))
        roots.push_back(it.data->root);
    return roots;
}

} // namespace

// Keeps the connection and the grabs by identifier, and as a native event filter sees every xcb
// event Qt reads.
class X11HotKey::Private final : public QAbstractNativeEventFilter {
public:
    explicit Private(X11HotKey* q) : q(q), c(x11Connection()) {}

    // Everything a grab asked for, every root by keycode by modifier set, kept so that ungrab
    // releases exactly the same combinations; `lockMask` holds the bits ignored when a press is
    // matched.
    struct Grab {
        std::vector<xcb_window_t> roots;
        std::vector<xcb_keycode_t> keycodes;
        std::vector<uint16_t> modifierSets;
        uint16_t lockMask = 0;
    };

    // Releases every combination, including any the server never granted. No reply is awaited, so
    // the flush sends the requests at once.
    void ungrab(const Grab& grab)
    {
        for (xcb_window_t root : grab.roots)
            for (xcb_keycode_t key : grab.keycodes)
                for (uint16_t mods : grab.modifierSets)
                    xcb_ungrab_key(c, key, root, mods);
        xcb_flush(c);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // The top bit of response_type marks events sent by another client; masking it lets those
        // match too.
        if ((event->response_type & 0x7F) == XCB_MAPPING_NOTIFY) {
            // Another keyboard layout: F5 or NumLock may sit on other keys now.
            if (reinterpret_cast<xcb_mapping_notify_event_t*>(event)->request != XCB_MAPPING_POINTER) {
                // Queued so that the grabbing requests are not issued while Qt is still
                // dispatching this event; the QPointer check skips the regrab if the hot key is
                // gone.
                QMetaObject::invokeMethod(q, [q = QPointer<X11HotKey>(q), this] {
                    if (q)
                        regrab();
                }, Qt::QueuedConnection);
            }
            // Not swallowed, so Qt updates its own keymap as well.
            return false;
        }
        if ((event->response_type & 0x7F) != XCB_KEY_PRESS)
            return false;
        auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
        // Only the modifiers a user chooses count; lock keys and mouse
        // buttons held at the time do not.
        constexpr uint16_t kChosen = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_2
            | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;
        for (const auto& [id, grab] : grabs) {
            // A press with state Control plus Mod2, under a `lockMask` of Lock plus Mod2, leaves
            // exactly Control and matches; Control plus Shift does not.
            const uint16_t mods = press->state & kChosen & ~grab.lockMask;
            if (mods != XCB_MOD_MASK_CONTROL || !contains(grab.roots, press->event)
                || !contains(grab.keycodes, press->detail))
                continue;
            // Handlers may show windows: run them from the event loop, not
            // from inside the native event dispatch.
            QMetaObject::invokeMethod(q, [q = QPointer<X11HotKey>(q), id = id] {
                if (q)
                    emit q->pressed(id);
            }, Qt::QueuedConnection);
            // True swallows the press, so Qt does not also handle it.
            return true;
        }
        return false;
    }

    // The ids are copied first because unregisterHotKey erases from `grabs`. registerHotKey
    // refuses a new id while any grab exists, so each id is released before it is registered
    // again, which reads the new keyboard map.
    void regrab()
    {
        std::vector<quint32> ids;
        for (const auto& entry : grabs)
            ids.push_back(entry.first);
        for (quint32 id : ids) {
            q->unregisterHotKey(id);
            q->registerHotKey(id);
        }
    }

    template <typename T, typename V>
    static bool contains(const std::vector<T>& values, V value)
    {
        return std::find(values.begin(), values.end(), value) != values.end();
    }

    X11HotKey* q;
    xcb_connection_t* c;
    std::map<quint32, Grab> grabs;
    // Set on the first successful grab; the filter stays until destruction.
    bool filterInstalled = false;
};

X11HotKey::X11HotKey(QObject* parent) : HotKey(parent), d(std::make_unique<Private>(this)) {}

X11HotKey::~X11HotKey()
{
    // unregisterHotKey erases the first entry each time, so this ends once every grab is released
    // on the server.
    while (!d->grabs.empty())
        unregisterHotKey(d->grabs.begin()->first);
    if (d->filterInstalled && qGuiApp)
        qGuiApp->removeNativeEventFilter(d.get());
}

// Interns `name` on the server, creating the atom if needed; 0 without a connection or a reply.
quint32 X11HotKey::addAtom(const QString& name)
{
    if (!d->c)
        return 0;
    const QByteArray bytes = name.toLatin1();
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        d->c, xcb_intern_atom(d->c, 0, static_cast<uint16_t>(bytes.size()), bytes.constData()), nullptr);
    if (!reply)
        return 0;
    const quint32 atom = reply->atom;
    std::free(reply);
    return atom;
}

bool X11HotKey::registerHotKey(quint32 id)
{
    if (!d->c || xcb_connection_has_error(d->c))
        return false;
    // A repeated registration of the same id succeeds without grabbing again.
    if (d->grabs.contains(id))
        return true;
    if (!d->grabs.empty())
        return false; // Control+F5 is ours already, under another identifier

    const KeyboardMap map = readKeyboardMap(d->c);
    if (map.f5.empty())
        return false;
    Private::Grab grab;
    grab.roots = rootWindows(d->c);
    grab.keycodes = map.f5;
    // CapsLock and NumLock change the state the server reports, and a grab matches only its exact
    // modifiers. Each lock combination therefore gets a grab of its own: 2 sets, or 4 where
    // NumLock is mapped.
    grab.lockMask = XCB_MOD_MASK_LOCK | map.numLockMask;
    grab.modifierSets = {XCB_MOD_MASK_CONTROL, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_LOCK};
    if (map.numLockMask) {
        grab.modifierSets.push_back(XCB_MOD_MASK_CONTROL | map.numLockMask);
        grab.modifierSets.push_back(XCB_MOD_MASK_CONTROL | map.numLockMask | XCB_MOD_MASK_LOCK);
    }

    // All checked requests are sent before any is checked, so the whole grab waits on the server
    // once rather than once per combination.
    std::vector<xcb_void_cookie_t> cookies;
    for (xcb_window_t root : grab.roots)
        for (xcb_keycode_t key : grab.keycodes)
            for (uint16_t mods : grab.modifierSets)
                cookies.push_back(xcb_grab_key_checked(d->c, 1, root, mods, key, XCB_GRAB_MODE_ASYNC,
                                                       XCB_GRAB_MODE_ASYNC));
    // BadAccess is the usual answer: another client grabbed the combination.
    bool failed = false;
    for (xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(d->c, cookie)) {
            failed = true;
            std::free(error);
        }
    }
    if (failed) {
        // Give back the combinations we did get, so the key is not half ours.
        d->ungrab(grab);
        return false;
    }

    // Stored only after every combination succeeded, so `grabs` never holds a partial grab.
    d->grabs.emplace(id, std::move(grab));
    if (!d->filterInstalled) {
        qGuiApp->installNativeEventFilter(d.get());
        d->filterInstalled = true;
    }
    return true;
}

void X11HotKey::unregisterHotKey(quint32 id)
{
    const auto it = d->grabs.find(id);
    if (it == d->grabs.end())
        return;
    // A broken connection takes no requests; the entry is dropped all the same.
    if (!xcb_connection_has_error(d->c))
        d->ungrab(it->second);
    d->grabs.erase(it);
}
