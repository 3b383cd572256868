#include "widgets/first_show.h"

#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

// Runs an action once, on the first of the watched events of a widget: at once, or queued to
// the event loop so that the event in hand is handled first.
class OnFirstEvent : public QObject {
public:
    enum class Run { AtOnce, AfterEvent };

    OnFirstEvent(QWidget* widget, std::vector<QEvent::Type> types, Run run, std::function<void()> action)
        : QObject(widget), types_(std::move(types)), run_(run), action_(std::move(action))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (std::find(types_.begin(), types_.end(), event->type()) == types_.end())
            return false;
        watched->removeEventFilter(this);
        deleteLater();
        if (run_ == Run::AfterEvent) {
            QTimer::singleShot(0, watched, std::move(action_));
        } else {
            const std::function<void()> action = std::move(action_);
            action();
        }
        return false;
    }

private:
    std::vector<QEvent::Type> types_;
    Run run_;
    std::function<void()> action_;
};

} // namespace

void when_first_shown(QWidget* widget, std::function<void()> action)
{
    // ShowToParent comes with show() itself, Show when the widget reaches the screen.
    new OnFirstEvent(widget, {QEvent::ShowToParent, QEvent::Show}, OnFirstEvent::Run::AtOnce, std::move(action));
}

void when_first_painted(QWidget* widget, std::function<void()> action)
{
    // After the paint in hand has been drawn and flushed.
    new OnFirstEvent(widget, {QEvent::Paint}, OnFirstEvent::Run::AfterEvent, std::move(action));
}
