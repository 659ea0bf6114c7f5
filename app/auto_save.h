#pragma once

#include "app/config_file.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <thread>

// Keeps the configuration file up to date while the program runs. Each
// change restarts a short wait; once changes have settled, the window's
// state is taken on the main thread and the file is written on a thread of
// its own, whole, and only when it differs from what the file holds. A burst
// of changes (a drag, an arrangement of thousands of buttons) is one write.
// A write that fails is told once; the state stays in memory and the next
// change, or the save at quit, tries again.
class AutoSave : public QObject {
    Q_OBJECT
public:
    // How long changes must have stopped before the file is written.
    static constexpr int kSettleMs = 500;

    AutoSave(QString path, std::function<ConfigState()> state, QObject* parent = nullptr);
    // Waits for a write under way; a pending change is left to the save at quit.
    ~AutoSave() override;

    // Something the file keeps has changed.
    void changed();
    // The program writes the file itself now: the write under way is
    // finished first, and the pending one is no longer needed.
    void takeOver();

    bool writing() const { return m_worker.joinable(); }
    bool pending() const { return m_settle.isActive() || m_changedWhileWriting; }

signals:
    // A write failed after the last one that succeeded (told once a streak).
    void failed(const QString& path);
    // A write ended: written, or nothing to write.
    void settled(ConfigWrite result);

private:
    void start();
    void finished(ConfigWrite result);
    void joinWorker();

    QString m_path;
    std::function<ConfigState()> m_state;
    QTimer m_settle;
    std::thread m_worker;
    bool m_changedWhileWriting = false;
    bool m_failing = false;
};
