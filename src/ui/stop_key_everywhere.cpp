#include "ui/stop_key_everywhere.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace {

// An application-wide event filter rather than a shortcut: Qt keeps a window's shortcuts from
// firing while a modal window blocks it, and a modal question must not keep STOP away.
class StopKeyFilter : public QObject {
public:
    explicit StopKeyFilter(QObject* parent) : QObject(parent) {}
    std::function<void()> stop;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != kStopEverywhereKey)
            return false;
        if (!key->isAutoRepeat() && stop)
            stop();
        return true;  // held down, it sends one STOP and nothing else sees it
    }
};

} // namespace

void install_stop_key_everywhere(std::function<void()> stop)
{
    static StopKeyFilter* filter = nullptr;
    if (!filter) {
        filter = new StopKeyFilter(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
    filter->stop = std::move(stop);
}
