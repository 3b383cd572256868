#include "ui/first_show.h"

#include <QEvent>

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
            const std::function<void()> action = std::move(action_);
            deleteLater();
            action();
        }
        return false;
    }

private:
    std::function<void()> action_;
};

} // namespace

void when_first_shown(QWidget* widget, std::function<void()> action)
{
    widget->installEventFilter(new FirstShow(widget, std::move(action)));
}
