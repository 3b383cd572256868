/*
 * Runs an action once, when a widget is first shown or painted, by means of an event filter. Each
 * filter is a child of its widget and goes with it if the event never comes. At the event it
 * removes itself and asks for its own deletion, and the widget still gets the event.
 */
#include "ui/first_show.h"

#include <QEvent>
#include <QTimer>

namespace {

class FirstShow : public QObject {
public:
    FirstShow(QWidget* widget, std::function<void()> action) : QObject(widget), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // ShowToParent comes with show() itself, Show when the widget reaches the screen.
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            // Held in a local so that the call does not depend on this object, which the action
            // may destroy together with the widget.
            const std::function<void()> action = std::move(action_);
            deleteLater();
            action();
        }
        return false;
    }

private:
    std::function<void()> action_;
};

class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* widget, std::function<void()> action) : QObject(widget), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Queued: the paint in hand is drawn and flushed first.
            QTimer::singleShot(0, watched, std::move(action_));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> action_;
};

} // namespace

void when_first_painted(QWidget* widget, std::function<void()> action)
{
    widget->installEventFilter(new FirstPaint(widget, std::move(action)));
}

void when_first_shown(QWidget* widget, std::function<void()> action)
{
    widget->installEventFilter(new FirstShow(widget, std::move(action)));
}
