#include "app/auto_save.h"

#include <QMetaObject>

AutoSave::AutoSave(QString path, std::function<ConfigState()> state, QObject* parent)
    : QObject(parent), m_path(std::move(path)), m_state(std::move(state))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &AutoSave::start);
}

AutoSave::~AutoSave()
{
    joinWorker();
}

void AutoSave::changed()
{
    if (writing())
        m_changedWhileWriting = true;
    else
        m_settle.start();
}

void AutoSave::takeOver()
{
    m_settle.stop();
    m_changedWhileWriting = false;
    joinWorker();
}

void AutoSave::joinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

void AutoSave::start()
{
    joinWorker();
    // Taken here, on the main thread: the widgets are read nowhere else.
    ConfigState state = m_state();
    m_worker = std::thread([this, path = m_path, state = std::move(state)] {
        const ConfigWrite result = writeConfigFile(path, state, true);
        // The destructor joins this thread, so `this` outlives the post; a
        // post still queued then is dropped with the object.
        QMetaObject::invokeMethod(this, [this, result] { finished(result); }, Qt::QueuedConnection);
    });
}

void AutoSave::finished(ConfigWrite result)
{
    joinWorker();
    if (result == ConfigWrite::Failed) {
        if (!m_failing)
            emit failed(m_path);
        m_failing = true;
    } else {
        m_failing = false;
    }
    emit settled(result);
    if (m_changedWhileWriting) {
        m_changedWhileWriting = false;
        m_settle.start();
    }
}
