/*
 * Starts programs with an environment of their own, reads their CPU time and memory from /proc,
 * ends and reaps them, and watches the X server for their windows. A benchmark spawns a process,
 * waits in waitForMap for its window, samples processCpuSeconds and residentKiB while it lives,
 * then calls terminate, whose rusage also counts threads that already ended.
 */
#include "process.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

double secondsSince(BenchClock::time_point start)
{
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

// Sums the first field of each thread's schedstat, the time run in nanoseconds; threads that have
// ended are gone from /proc, and a process that is gone gives 0.
double processCpuSeconds(pid_t pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    double total = 0;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task) + QStringLiteral("/schedstat"));
        if (stat.open(QIODevice::ReadOnly))
            total += stat.readAll().split(' ').value(0).toDouble() * 1e-9;
    }
    return total;
}

double residentKiB(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The line reads like "VmRSS:   1234 kB": after the six-character tag and trimming, the
        // first word is the number in KiB; with no such line, or no file, the result is 0.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& drop,
            const std::vector<std::string>& add)
{
    std::vector<std::string> env;
    // A drop prefix matches only at the start of an entry, so "HOME=" drops HOME alone; the added
    // entries come after the kept ones.
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        bool dropped = false;
        for (const std::string& prefix : drop)
            dropped = dropped || entry.rfind(prefix, 0) == 0;
        if (!dropped)
            env.push_back(entry);
    }
    env.insert(env.end(), add.begin(), add.end());
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // execve takes a path, with no PATH search; if it fails, the child leaves with 127, and
        // _exit skips the parent's atexit handlers.
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    return pid;
}

Ending terminate(pid_t pid)
{
    Ending ending;
    const auto start = BenchClock::now();
    kill(pid, SIGTERM);
    rusage usage{};
    wait4(pid, &ending.status, 0, &usage);
    ending.wallSeconds = secondsSince(start);
    // Seconds and microseconds are added separately: 1 s 600000 µs of user time plus 0 s 500000 µs
    // of system time gives 1 + 1.1 = 2.1 s.
    ending.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                      + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return ending;
}

MapWatcher::MapWatcher()
    : m_connection(xcb_connect(nullptr, nullptr))
{
    if (xcb_connection_has_error(m_connection))
        return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Substructure notify on the root brings a MapNotify for each child of the root, that is, for
    // each top-level window.
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    const char name[] = "_NET_WM_PID";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
    if (atom)
        m_pidAtom = atom->atom;
    free(atom);
    xcb_flush(m_connection);
    // Without the _NET_WM_PID atom no window can be matched to a process, so the watcher reports
    // itself unusable.
    m_ok = m_pidAtom != XCB_NONE;
}

MapWatcher::~MapWatcher()
{
    xcb_disconnect(m_connection);
}

bool MapWatcher::waitForMap(pid_t pid, double timeout, bool bypassing)
{
    const auto start = BenchClock::now();
    while (secondsSince(start) < timeout) {
        // Events are drained before each poll; the 0x7f mask clears the bit that marks events sent
        // by other clients, so those match too.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            // A window that names no process counts too: older Xlib programs
            // (xzoom) set no _NET_WM_PID, and each benchmark runs one program
            // at a time on its server.
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY
                && (bypassing || !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect)
                && (pidOf(reinterpret_cast<xcb_map_notify_event_t*>(event)->window) == pid
                    || pidOf(reinterpret_cast<xcb_map_notify_event_t*>(event)->window) == 0);
            free(event);
            if (mapped)
                return true;
        }
        if (xcb_connection_has_error(m_connection))
            return false;
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        // Waits at most 50 ms for input, so the timeout is checked at least that often.
        poll(&fd, 1, 50);
    }
    return false;
}

void MapWatcher::forgetSeen()
{
    // A round trip: every event sent before it has arrived.
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
        free(event);
}

pid_t MapWatcher::pidOf(xcb_window_t window)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    pid_t pid = 0;
    // One 32-bit CARDINAL is four bytes; a missing property, another type or a failed request
    // gives 0, which waitForMap also accepts.
    if (reply && xcb_get_property_value_length(reply) == 4)
        pid = pid_t(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
    free(reply);
    return pid;
}
