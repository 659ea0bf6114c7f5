#pragma once

#include <QString>

// One instance per login session: an exclusive lock on a file in the user's
// runtime folder, held until the process ends. The descriptor is close-on-exec
// so that programs started by Mirvane never inherit the lock.
enum class InstanceLock { Acquired, HeldElsewhere, Unavailable };

InstanceLock acquireInstanceLock(const QString& name);
// The folder of the lock file: $XDG_RUNTIME_DIR, or a private per-user
// folder under the temporary directory (made 0700). Empty when that folder
// is not the user's own: the lock is then Unavailable, and Mirvane runs.
QString runtimeDir();
