#include "widgets/gui_key_preview.h"

#include "widgets/key_codes.h"

#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

class KeyPreview : public QObject {
public:
    KeyPreview(QObject* parent, KeyHandler handler) : QObject(parent), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // A key that a control ignores travels on to its parents as the same event: handle it
        // once, where it arrived first.
        auto* widget = qobject_cast<QWidget*>(watched);
        const bool propagated = event == last_event_ && key->timestamp() == last_timestamp_ && widget &&
                                last_receiver_ && widget != last_receiver_ && widget->isAncestorOf(last_receiver_);
        if (propagated)
            return false;
        last_event_ = event;
        last_timestamp_ = key->timestamp();
        last_receiver_ = widget;
        return handler_(virtual_key_code(key->key()), modifier_set(key->modifiers()));
    }

private:
    KeyHandler handler_;
    const QEvent* last_event_ = nullptr;
    quint64 last_timestamp_ = 0;
    QPointer<QWidget> last_receiver_;
};

} // namespace

void install_key_preview(QWidget* dialog, KeyHandler handler)
{
    auto* preview = new KeyPreview(dialog, std::move(handler));
    dialog->installEventFilter(preview);
    // Only the dialog's own controls: a drop-down list is a window of its own even where the
    // selector made it already, and Escape there closes the list, not the dialog.
    for (QWidget* child : dialog->findChildren<QWidget*>())
        if (child->window() == dialog)
            child->installEventFilter(preview);
}
