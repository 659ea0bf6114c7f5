/*
 * Installs on `from` a filter object that `from` owns, which sends `from`'s status-tip events on
 * to `to`. The QPointer makes the filter pass everything through once `to` is destroyed.
 */
#include "platform/kit/status_tips.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QStatusTipEvent>
#include <QWidget>

namespace {

class StatusTipForwarder final : public QObject {
public:
    StatusTipForwarder(QWidget* from, QWidget* to) : QObject(from), m_to(to) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (!m_to)
            return false;
        if (event->type() == QEvent::StatusTip) {
            QCoreApplication::sendEvent(m_to, event);
            // Returning true stops `from` from also handling the tip; the Hide case sends a
            // clearing tip but lets the event through.
            return true;
        }
        if (event->type() == QEvent::Hide) {
            QStatusTipEvent clear{QString()};
            QCoreApplication::sendEvent(m_to, &clear);
        }
        return false;
    }

private:
    QPointer<QWidget> m_to;
};

} // namespace

void forwardStatusTips(QWidget* from, QWidget* to)
{
    from->installEventFilter(new StatusTipForwarder(from, to));
}
