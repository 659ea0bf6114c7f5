#pragma once

#include "app/command_line.h"

// The name of the instance lock and of the command channel.
inline const QString kInstanceName = QStringLiteral("mirvane");

// Hands a command to the running instance. Returns the exit status: 0 when
// it was taken, 1 (with a French message on the standard error) otherwise.
int forwardCommand(Command command);
