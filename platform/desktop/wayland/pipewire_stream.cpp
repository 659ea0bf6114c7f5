/*
 * Consumes a PipeWire screen-cast stream on PipeWire's own thread loop and hands its newest frame
 * and cursor place to the Qt side. open() builds the loop, context, core and stream and offers raw
 * formats. onParamChanged records the agreed format and asks for memory buffers carrying cursor
 * metadata. onProcess keeps the newest picture buffer out of the queue and counts changes, while
 * the getters lock the Loop's mutex and copy only the part asked for. Moves and losses are posted
 * to the owner's thread with queued calls.
 */
#include "platform/desktop/wayland/pipewire_stream.h"

#include "platform/desktop/wayland/cast_frame.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <QMetaObject>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Any format outside this list gives nullopt, which leaves pixels empty so that onProcess holds no
// picture.
std::optional<FramePixels> framePixels(spa_video_format format)
{
    switch (format) {
    case SPA_VIDEO_FORMAT_BGRx: return FramePixels::BGRx;
    case SPA_VIDEO_FORMAT_BGRA: return FramePixels::BGRA;
    case SPA_VIDEO_FORMAT_RGBx: return FramePixels::RGBx;
    case SPA_VIDEO_FORMAT_RGBA: return FramePixels::RGBA;
    case SPA_VIDEO_FORMAT_xRGB: return FramePixels::xRGB;
    case SPA_VIDEO_FORMAT_ARGB: return FramePixels::ARGB;
    case SPA_VIDEO_FORMAT_xBGR: return FramePixels::xBGR;
    case SPA_VIDEO_FORMAT_ABGR: return FramePixels::ABGR;
    default: return std::nullopt;
    }
}

// Room for the cursor's metadata and its bitmap: 64x64, or up to 1024x1024
// where the desktop insists (GNOME keeps room for 384x384). Only the
// cursor's place is read.
constexpr std::uint32_t cursorMetaSize(std::uint32_t side)
{
    // Adds a square 4-byte bitmap to the two headers: a side of 64 adds 16384 bytes.
    return sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap) + side * side * 4;
}

} // namespace

// PipeWire's side: its thread loop, the connection and the stream. Every
// callback runs on the loop's thread but onProcess(), which runs on the
// stream's data thread as each buffer comes, without a second wake-up.
struct PipeWireStream::Loop {
    PipeWireStream* owner = nullptr;
    pw_thread_loop* thread = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_stream* stream = nullptr;
    spa_hook coreListener{};
    spa_hook streamListener{};
    // Set once teardown or a loss has begun, so lose() reports at most one loss and none while the
    // Loop is being destroyed.
    std::atomic<bool> closing{false};
    // Becomes true at the first streaming state. Only after that does an unconnected state count
    // as the stream ending rather than as setup.
    bool streamed = false;

    // Shared between the threads, under `mutex`: the format agreed, the
    // newest buffer that holds a picture, kept out of the stream's queue
    // until a newer one comes, the cursor's last place, the changes counted
    // and whether the owner waits for the next one.
    mutable std::mutex mutex;
    std::optional<FramePixels> pixels;
    QSize size;
    // The held buffer's size and byte order are copied when it is taken, so a later format change
    // does not alter how this buffer is read.
    pw_buffer* held = nullptr;
    QSize heldSize;
    FramePixels heldPixels = FramePixels::BGRx;
    std::optional<QPoint> cursor;
    // Grows with each new cursor place and with the first held picture, and watchCursor compares a
    // caller's count against it.
    quint64 changes = 0;
    bool watching = false;

    explicit Loop(PipeWireStream* owner) : owner(owner)
    {
        pw_init(nullptr, nullptr);
    }

    ~Loop()
    {
        // Raised first so that any callback still running reports no loss caused by the teardown.
        closing = true;
        if (thread) {
            // The loop is locked so no callback runs while the stream and core are destroyed. The
            // thread is stopped only after that, and the context is destroyed after the thread
            // stops.
            pw_thread_loop_lock(thread);
            {
                const std::lock_guard lock(mutex);
                held = nullptr; // the stream takes its buffers back
            }
            if (stream)
                pw_stream_destroy(stream);
            if (core)
                pw_core_disconnect(core);
            pw_thread_loop_unlock(thread);
            pw_thread_loop_stop(thread);
        }
        if (context)
            pw_context_destroy(context);
        if (thread)
            pw_thread_loop_destroy(thread);
    }

    // The connection to PipeWire broke.
    static void onCoreError(void* data, uint32_t id, int, int, const char*)
    {
        // Errors on other proxies are ignored; only an error on the core itself ends the stream.
        if (id == PW_ID_CORE)
            static_cast<Loop*>(data)->lose();
    }

    static void onStateChanged(void* data, pw_stream_state, pw_stream_state state, const char*)
    {
        auto* self = static_cast<Loop*>(data);
        if (state == PW_STREAM_STATE_STREAMING)
            self->streamed = true;
        else if (state == PW_STREAM_STATE_ERROR || (state == PW_STREAM_STATE_UNCONNECTED && self->streamed))
            self->lose();
    }

    static void onParamChanged(void* data, uint32_t id, const spa_pod* param)
    {
        auto* self = static_cast<Loop*>(data);
        // Only a format being set matters here; a null param means the format is being cleared.
        if (!param || id != SPA_PARAM_Format)
            return;
        uint32_t mediaType = 0, mediaSubtype = 0;
        spa_video_info_raw raw{};
        if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video
            || mediaSubtype != SPA_MEDIA_SUBTYPE_raw || spa_format_video_raw_parse(param, &raw) < 0)
            return;
        {
            const std::lock_guard lock(self->mutex);
            self->pixels = framePixels(raw.format);
            self->size = QSize(static_cast<int>(raw.size.width), static_cast<int>(raw.size.height));
        }

        // Memory buffers (there may be no GPU), and the cursor's place in each.
        std::uint8_t room[1024];
        spa_pod_builder builder{};
        spa_pod_builder_init(&builder, room, sizeof room);
        const spa_pod* params[2];
        // Asks for 2 to 8 buffers, 3 preferred, as plain memory or memfd, which the MAP_BUFFERS
        // flag maps into each plane's data.
        params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers,
            SPA_PARAM_BUFFERS_buffers, SPA_POD_CHOICE_RANGE_Int(3, 2, 8),
            SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))));
        // Asks for cursor metadata with room for a 64x64 bitmap by default, accepting any side
        // from 1 to 1024.
        params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta,
            SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Cursor),
            SPA_PARAM_META_size, SPA_POD_CHOICE_RANGE_Int(cursorMetaSize(64), cursorMetaSize(1), cursorMetaSize(1024))));
        pw_stream_update_params(self->stream, params, 2);
    }

    // A buffer the stream takes back is no longer ours to read.
    static void onRemoveBuffer(void* data, pw_buffer* buffer)
    {
        auto* self = static_cast<Loop*>(data);
        const std::lock_guard lock(self->mutex);
        // Dropping the held buffer here keeps picture() from reading memory the stream has taken
        // back.
        if (self->held == buffer)
            self->held = nullptr;
    }

    // Every buffer waiting is taken: the cursor's place is read from each,
    // the newest picture kept, every other buffer given back at once.
    static void onProcess(void* data)
    {
        auto* self = static_cast<Loop*>(data);
        // Dequeues until the queue is empty, so after a burst of buffers only the newest picture
        // is kept.
        while (pw_buffer* next = pw_stream_dequeue_buffer(self->stream)) {
            spa_buffer* buffer = next->buffer;
            const auto* meta = static_cast<const spa_meta_cursor*>(
                spa_buffer_find_meta_data(buffer, SPA_META_Cursor, sizeof(spa_meta_cursor)));
            // A buffer that only moved the cursor carries no picture.
            const spa_data* plane = buffer->n_datas > 0 ? &buffer->datas[0] : nullptr;
            const bool picture = plane && plane->data && plane->chunk && plane->chunk->size > 0
                                 && !(plane->chunk->flags & SPA_CHUNK_FLAG_CORRUPTED);
            // By default the buffer just read goes straight back. When it holds a picture, the
            // previously held buffer goes back instead, or none on the first picture.
            pw_buffer* giveBack = next;
            bool tell = false;
            {
                const std::lock_guard lock(self->mutex);
                // Compared after both updates to decide whether a single notification is due.
                const quint64 before = self->changes;
                if (meta && spa_meta_cursor_is_valid(meta)) {
                    const QPoint place(meta->position.x, meta->position.y);
                    if (self->cursor != place) {
                        self->cursor = place;
                        ++self->changes;
                    }
                }
                if (picture && self->pixels) {
                    // Only the first held picture counts as a change; later pictures alone leave
                    // the count as it is.
                    if (!self->held)
                        ++self->changes;
                    giveBack = self->held;
                    self->held = next;
                    self->heldSize = self->size;
                    self->heldPixels = *self->pixels;
                }
                // The watch is cleared under the lock, so it fires once and a later buffer cannot
                // report again.
                tell = self->watching && self->changes != before;
                if (tell)
                    self->watching = false;
            }
            // The buffer is queued back and the move reported after the mutex is released.
            if (giveBack)
                pw_stream_queue_buffer(self->stream, giveBack);
            if (tell)
                self->owner->reportMove();
        }
    }

    QImage picture(const QRect& part) const
    {
        const std::lock_guard lock(mutex);
        // The part is given in frame pixels and must lie inside the held frame; an empty part
        // gives a null picture.
        if (!held || !QRect(QPoint(), heldSize).contains(part) || part.isEmpty())
            return {};
        const spa_data& plane = held->buffer->datas[0];
        const spa_chunk& chunk = *plane.chunk;
        // The chunk offset is wrapped into maxsize, with max(…,1) avoiding a division by zero, and
        // the byte count is limited to what the plane holds past that offset.
        const std::uint32_t offset = chunk.offset % std::max<std::uint32_t>(plane.maxsize, 1);
        const std::size_t bytes = std::min<std::size_t>(chunk.size, plane.maxsize - offset);
        // This is the byte of the part's top-left: y rows of stride plus x pixels of 4 bytes. For
        // example, part (10,2) at stride 7680 starts at byte 15400.
        const std::size_t start = static_cast<std::size_t>(part.y()) * static_cast<std::size_t>(chunk.stride)
                                  + static_cast<std::size_t>(part.x()) * 4;
        if (chunk.stride <= 0 || start >= bytes)
            return {};
        // frameToImage reads the part's rows from that start with the frame's stride and checks
        // its own needs against the remaining bytes.
        return frameToImage(static_cast<const std::uint8_t*>(plane.data) + offset + start, bytes - start,
                            part.size(), chunk.stride, heldPixels);
    }

    void lose()
    {
        // exchange lets only the first caller report, so later losses and those during teardown
        // are dropped.
        if (!closing.exchange(true))
            owner->reportLoss();
    }

    bool open(int fd, unsigned node, int framesPerSecond, QString* error)
    {
        // Until pw_context_connect_fd is called, the descriptor is closed here on failure; the
        // call's own comment says it takes the descriptor.
        thread = pw_thread_loop_new("mirvane-cast", nullptr);
        if (thread)
            context = pw_context_new(pw_thread_loop_get_loop(thread), nullptr, 0);
        if (!thread || !context || pw_thread_loop_start(thread) < 0) {
            ::close(fd);
            *error = QStringLiteral("PipeWire ne démarre pas");
            return false;
        }
        // Setup runs with the loop locked, so no callback sees a half-built stream.
        pw_thread_loop_lock(thread);
        core = pw_context_connect_fd(context, fd, nullptr, 0); // takes the descriptor
        if (!core) {
            pw_thread_loop_unlock(thread);
            *error = QStringLiteral("PipeWire ne répond pas");
            return false;
        }
        // The event tables are static so they outlive the listeners that point to them.
        static const pw_core_events coreEvents = [] {
            pw_core_events events{};
            events.version = PW_VERSION_CORE_EVENTS;
            events.error = onCoreError;
            return events;
        }();
        pw_core_add_listener(core, &coreListener, &coreEvents, this);
        stream = pw_stream_new(core, "Mirvane",
                               pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                                 PW_KEY_MEDIA_ROLE, "Screen", nullptr));
        static const pw_stream_events streamEvents = [] {
            pw_stream_events events{};
            events.version = PW_VERSION_STREAM_EVENTS;
            events.state_changed = onStateChanged;
            events.param_changed = onParamChanged;
            events.remove_buffer = onRemoveBuffer;
            events.process = onProcess;
            return events;
        }();
        pw_stream_add_listener(stream, &streamListener, &streamEvents, this);

        // Raw 4-byte pixels of any size, no faster than the caller's rate.
        std::uint8_t room[1024];
        spa_pod_builder builder{};
        spa_pod_builder_init(&builder, room, sizeof room);
        // Prefers 1920x1080 but accepts any size from 1x1 to 16384x16384. A framerate of 0/1
        // leaves the rate variable, and maxFramerate caps it at framesPerSecond, at least 1.
        spa_rectangle size{1920, 1080}, smallest{1, 1}, largest{16384, 16384};
        spa_fraction anyRate{0, 1}, rate{static_cast<uint32_t>(std::max(1, framesPerSecond)), 1};
        const spa_pod* format = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat,
            SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
            SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
            SPA_FORMAT_VIDEO_format, SPA_POD_CHOICE_ENUM_Id(9, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                                                            SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBx,
                                                            SPA_VIDEO_FORMAT_RGBA, SPA_VIDEO_FORMAT_xRGB,
                                                            SPA_VIDEO_FORMAT_ARGB, SPA_VIDEO_FORMAT_xBGR,
                                                            SPA_VIDEO_FORMAT_ABGR),
            SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size, &smallest, &largest),
            SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&anyRate),
            SPA_FORMAT_VIDEO_maxFramerate, SPA_POD_CHOICE_RANGE_Fraction(&rate, &anyRate, &rate)));
        // AUTOCONNECT links the stream to node, MAP_BUFFERS maps the buffers' memory, and
        // RT_PROCESS runs onProcess on the data thread.
        const auto flags = static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS
                                                        | PW_STREAM_FLAG_RT_PROCESS);
        const int connected = pw_stream_connect(stream, PW_DIRECTION_INPUT, node, flags, &format, 1);
        pw_thread_loop_unlock(thread);
        if (connected < 0) {
            *error = QStringLiteral("le flux de l'écran est inaccessible");
            return false;
        }
        return true;
    }
};

PipeWireStream::PipeWireStream() = default;

PipeWireStream::~PipeWireStream()
{
    // Members are destroyed in reverse order, so without this reset m_moved and m_error would go
    // before the loop stopped calling into this object.
    m_loop.reset(); // its thread may write the frame until it ends
}

bool PipeWireStream::open(int fd, unsigned node, int framesPerSecond)
{
    // A new Loop is built for each open. A failed one is reset, and the getters then return empty
    // values.
    m_loop = std::make_unique<Loop>(this);
    if (m_loop->open(fd, node, framesPerSecond, &m_error))
        return true;
    m_loop.reset();
    return false;
}

QSize PipeWireStream::frameSize() const
{
    if (!m_loop)
        return {};
    const std::lock_guard lock(m_loop->mutex);
    // The size follows the held buffer rather than the negotiated size, so it stays empty until
    // the first picture.
    return m_loop->held ? m_loop->heldSize : QSize();
}

QImage PipeWireStream::picture(const QRect& part) const
{
    return m_loop ? m_loop->picture(part) : QImage();
}

PipeWireStream::Cursor PipeWireStream::cursor() const
{
    if (!m_loop)
        return {};
    const std::lock_guard lock(m_loop->mutex);
    return {m_loop->cursor, m_loop->changes};
}

bool PipeWireStream::watchCursor(quint64 changes, std::function<void()> moved)
{
    if (!m_loop)
        return false;
    const std::lock_guard lock(m_loop->mutex);
    // The watch is set only when the caller's count is current. Otherwise a change has already
    // come, and the caller has to read the cursor again.
    m_loop->watching = changes == m_loop->changes;
    m_moved = m_loop->watching ? std::move(moved) : nullptr;
    return m_loop->watching;
}

void PipeWireStream::reportMove()
{
    // Runs in this object's thread. exchange clears the watch before calling it, so it runs once
    // and may set a new watch.
    QMetaObject::invokeMethod(this, [this] {
        if (auto moved = std::exchange(m_moved, nullptr))
            moved();
    }, Qt::QueuedConnection);
}

void PipeWireStream::reportLoss()
{
    // Posted the same way as reportMove, since lose() is called on PipeWire's thread.
    QMetaObject::invokeMethod(this, [this] { emit lost(); }, Qt::QueuedConnection);
}
