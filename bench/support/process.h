#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>
#include <xcb/xcb.h>

// Other programs run and measured by a benchmark: started with an
// environment of their own, their CPU time and memory read from /proc.

using BenchClock = std::chrono::steady_clock;
double secondsSince(BenchClock::time_point start);

// CPU seconds of every live thread of a process, to the nanosecond.
double processCpuSeconds(pid_t pid);
// Resident memory of a process, in KiB.
double residentKiB(pid_t pid);

// Starts `argv` with this process's environment, less the variables named in
// `drop` (by prefix, "XDG_" say), plus `add` ("NAME=value"); -1 on failure.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& drop,
            const std::vector<std::string>& add);

// Ends a process with SIGTERM and reaps it.
struct Ending {
    int status = 0;
    double cpuSeconds = 0; // all the process's CPU time, threads that ended included
    double wallSeconds = 0;
};
Ending terminate(pid_t pid);

// A connection to the X server of DISPLAY that sees top-level windows mapped.
class MapWatcher {
public:
    MapWatcher();
    ~MapWatcher();
    MapWatcher(const MapWatcher&) = delete;
    MapWatcher& operator=(const MapWatcher&) = delete;

    bool ok() const { return m_ok; }
    xcb_connection_t* connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    // Waits until a window of process `pid` (or of no named process) is
    // mapped; false after `timeout` s. Windows that bypass the window manager
    // (menus, tooltips) count only with `bypassing`: some full-screen
    // overlays are made so.
    bool waitForMap(pid_t pid, double timeout, bool bypassing = false);
    // Drops the events seen so far: a later wait sees only new maps.
    void forgetSeen();

private:
    pid_t pidOf(xcb_window_t window);

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = XCB_NONE;
    bool m_ok = false;
};
