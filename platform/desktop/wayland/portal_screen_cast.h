#pragma once

#include "platform/desktop/wayland/cast_frame.h"
#include "platform/desktop/wayland/pipewire_stream.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <memory>

// One monitor of the desktop shared with Mirvane through the screen cast
// portal, the cursor's place sent beside each frame. The desktop asks the
// user the first time; the permission is kept (a restore token in
// `tokenFile`) so that later shares need no dialog until it is taken back.
// Destroyed, the share ends at once.
class PortalScreenCast final : public QObject {
    Q_OBJECT
public:
    // What the desktop's portal offers, asked once: why a monitor cannot be
    // shared with the cursor's place (French; empty when it can), and the
    // portal's version.
    struct Offer {
        QString unavailable;
        uint version = 0;
    };
    static Offer offer();

    explicit PortalScreenCast(QString tokenFile, QObject* parent = nullptr);
    ~PortalScreenCast() override;

    // Asks the portal of `version` for the share, then streams at most
    // `framesPerSecond` frames a second: started() or failed() follows.
    void start(int framesPerSecond, uint version);
    // Null until started.
    const PipeWireStream* stream() const { return m_stream.get(); }
    PipeWireStream* stream() { return m_stream.get(); }
    // Where the desktop says the shared monitor is.
    const CastPlace& place() const { return m_place; }

signals:
    void started();
    // The share was refused, failed or ended: the French sentence for the user.
    void failed(const QString& message);

private slots:
    void onSessionClosed();

private:
    void createSession();
    void selectSources();
    void startCast();
    void openStream(unsigned node);
    void fail(const QString& message);
    void closeSession();
    void disconnectSession();

    QString m_tokenFile;
    QString m_session; // the portal's session object, once created
    int m_framesPerSecond = 1;
    unsigned m_version = 0;
    CastPlace m_place;
    bool m_failed = false;
    std::unique_ptr<PipeWireStream> m_stream;
};
