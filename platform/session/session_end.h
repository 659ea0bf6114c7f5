#pragma once

#include <QObject>

class QSocketNotifier;

// Tells the program that the login session ends: SIGTERM and SIGHUP (a
// logout) and the session manager's request to save. Signals are turned into
// an event through a self-pipe; the signal handler only writes one byte.
class SessionEndWatcher : public QObject {
    Q_OBJECT
public:
    explicit SessionEndWatcher(QObject* parent = nullptr);
    ~SessionEndWatcher() override;

signals:
    // A signal arrived: save, then end the program.
    void terminationRequested();
    // The session manager asks whether the session may end; set `allowed`
    // to false to refuse.
    void commitRequested(bool* allowed);

private:
    void readSignal();
    QSocketNotifier* m_notifier = nullptr;
};
