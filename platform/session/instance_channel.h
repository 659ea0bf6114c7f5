#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;

// The running instance's command channel: a local socket in the user's
// runtime folder, beside the single-instance lock. A command is one line of
// text; the instance answers "ok" or "?" (a word it does not know). Both ends
// check that the other is the same user: the server reads its peer's
// credentials, the client the owner of the socket and of its peer.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    // Queues the command a word names; false for a word it does not know.
    using Handler = std::function<bool(const QString& word)>;

    explicit InstanceServer(Handler handler, QObject* parent = nullptr);
    ~InstanceServer() override;

    // Listens at `name` in the runtime folder. The caller holds the instance
    // lock, so a socket found there is left over from an earlier run.
    bool listen(const QString& name);

private:
    class Client;

    void close();
    void acceptPending();

    Handler m_handler;
    int m_fd = -1;
    QByteArray m_path;
    QSocketNotifier* m_notifier = nullptr;
};

enum class SendResult { Delivered, Unknown, NoAnswer, Foreign };

// Sends one command word to the instance listening at `name`. A socket not
// there yet, or not answering, is tried again until `timeoutMs` has passed:
// the instance may be starting.
SendResult sendInstanceCommand(const QString& name, const QString& word, int timeoutMs);

// The socket's path for `name`; empty when the runtime folder is not ours.
QString instanceSocketPath(const QString& name);
