#pragma once

#include <QString>
#include <stdexcept>

class Dialogs;

// An error raised by a class-library operation (an INI write, the clipboard…).
// It ends the handler that caused it and is shown once, in the standard error
// box, by the wrapper at the event boundary.
class MirvaneError : public std::runtime_error {
public:
    explicit MirvaneError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Runs an event handler; an error it raises is shown in the standard error
// box. Returns true when the handler ran to its end.
template <class Handler>
bool runHandler(Dialogs& dialogs, Handler&& handler);

#include "platform/desktop/dialogs.h"

template <class Handler>
bool runHandler(Dialogs& dialogs, Handler&& handler)
{
    try {
        handler();
        return true;
    } catch (const MirvaneError& e) {
        dialogs.error(e.message());
    } catch (const std::exception& e) {
        dialogs.error(QString::fromLocal8Bit(e.what()));
    }
    return false;
}
