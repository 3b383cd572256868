/*
 * Turns the poller's reports into queued calls on the context object's thread and answers its page
 * and selector questions from atomics. Setters capture their arguments by value, and widgets are
 * looked up only when the window thread runs the call. In the other direction, page show and hide
 * events and selector changes lead to refresh_snapshot, which rewrites the visibility flags and
 * choices the poller reads. install_window_display ties both directions together and needs the
 * pages to exist already, since it attaches its watchers to them.
 */
#include "app/gui_window_display.h"

#include "ui/gauges.h"
#include "ui/gui.h"
#include "ui/gui_ImageButton.h"
#include "ui/gui_control.h"
#include "ui/link_note.h"
#include "params/gui_list.h"
#include "trend/gui_trend.h"
#include "trend/samples_wanted.h"
#include "link/sampling_settings.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QEvent>
#include <QLabel>
#include <QMetaObject>
#include <QTextEdit>

namespace {

QLabel* lamp_widget(Lamp lamp)
{
    switch (lamp) {
    case Lamp::STOP: return img_STOP;
    case Lamp::RUN: return img_RUN;
    case Lamp::F_R: return img_F_R;
    case Lamp::ERR: return img_ERR;
    case Lamp::COM: return img_COM;
    case Lamp::Connect: return img_Connect;
    }
    return nullptr;
}

// Refreshes the snapshot when the control page is shown or hidden.
class PageWatch : public QObject {
public:
    PageWatch(QObject* parent, WindowDisplay* display)
        : QObject(parent)
        , display_(display)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Qt sends these two when the page itself is shown or hidden within its parent, which is
        // the state isHidden() reports to refresh_snapshot.
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
            display_->refresh_snapshot();
        return false;
    }

private:
    WindowDisplay* display_;
};

WindowDisplay* installed = nullptr;

} // namespace

WindowDisplay::WindowDisplay(QObject* context)
    : context_(context)
{
    // Until the first refresh every slot answers as having no selector; a 0 here would pass for a
    // chosen first entry.
    for (auto& c : choice_)
        c = kNoSelector;
}

void WindowDisplay::set_lamp(Lamp lamp, bool shown)
{
    QMetaObject::invokeMethod(context_, [lamp, shown] {
        if (QLabel* widget = lamp_widget(lamp))
            widget->setVisible(shown);
        if (lamp == Lamp::COM && shown)
            show_drive_answered();
    }, Qt::QueuedConnection);
}

void WindowDisplay::set_frequency_hz(double hz)
{
    QMetaObject::invokeMethod(context_, [hz] { canvas_Hz(hz); }, Qt::QueuedConnection);
}

void WindowDisplay::set_speed_raw(double raw)
{
    QMetaObject::invokeMethod(context_, [raw] { canvas_Speed(raw); }, Qt::QueuedConnection);
}

void WindowDisplay::set_gauges_unknown()
{
    QMetaObject::invokeMethod(context_, [] { gauges_show_unknown(); }, Qt::QueuedConnection);
}

void WindowDisplay::set_monitor_text(int slot, const std::string& text)
{
    if (slot < 0 || slot >= static_cast<int>(data_display_s.size()))
        return;
    // The text is converted before posting, so the queued call owns its copy. The box pointer is
    // read when the call runs and may still be null then.
    QMetaObject::invokeMethod(context_, [slot, text = QString::fromStdString(text)] {
        if (QTextEdit* box = *data_display_s[slot].out)
            set_styled_text(box, text, 20);
    }, Qt::QueuedConnection);
}

void WindowDisplay::set_fault_code(uint16_t code)
{
    QMetaObject::invokeMethod(context_, [code] { show_fault_code(code); }, Qt::QueuedConnection);
}

void WindowDisplay::set_frequency_readout(std::optional<double> hz)
{
    QMetaObject::invokeMethod(context_, [hz] { show_running_frequency(hz); }, Qt::QueuedConnection);
}

void WindowDisplay::set_link_note(const std::string& text)
{
    QMetaObject::invokeMethod(
        context_, [text = QString::fromStdString(text)] { show_link_note(control_page_remarks().lbl_LinkNote, text); },
        Qt::QueuedConnection);
}

bool WindowDisplay::control_page_visible()
{
    return control_visible_.load();
}

MonitorChoice WindowDisplay::monitor_choice(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(choice_.size()))
        return {};
    // A single load, so both tests below see the same value even if the window thread stores
    // another meanwhile. A stored 3 gives has_selector with position 3; -1, a selector with
    // nothing chosen, gives has_selector with position left at its default; -2 gives a default
    // answer.
    const int choice = choice_[slot].load();
    if (choice == kNoSelector)
        return {};
    MonitorChoice answer;
    answer.has_selector = true;
    if (choice >= 0)
        answer.position = choice;
    return answer;
}

void WindowDisplay::add_sample(const PollSample& sample)
{
    QMetaObject::invokeMethod(context_, [sample] {
        if (TrendPage* page = trend_page())
            page->take_sample(sample);
    }, Qt::QueuedConnection);
}

void WindowDisplay::add_link_event(LinkEvent, std::chrono::system_clock::time_point time, const std::string& text)
{
    QMetaObject::invokeMethod(context_, [time, text] {
        if (TrendPage* page = trend_page())
            page->mark_event(time, text);
    }, Qt::QueuedConnection);
}

// The trend page takes samples while it is shown, while it records and while capture on fault
// is armed, whatever page is shown; the control page's own cycle feeds it too.
bool WindowDisplay::samples_wanted()
{
    return trend_visible_.load() || trend_capture_armed() || trend_recording_anywhere();
}

void WindowDisplay::refresh_snapshot()
{
    // isHidden() rather than isVisible(): a page that is not hidden itself counts as shown even
    // while its parent window is not on screen.
    control_visible_ = pnlControl && !pnlControl->isHidden();
    const QWidget* trend = window_pages().trend;
    trend_visible_ = trend && !trend->isHidden();
    for (size_t i = 0; i < choice_.size(); ++i) {
        const QComboBox* selector = *data_display_s[i].set;
        choice_[i] = selector ? selector->currentIndex() : kNoSelector;
    }
}

void install_window_display()
{
    if (installed)
        return;
    // Lives until the process ends: the poller may hold it at any time.
    installed = new WindowDisplay(mainForm ? static_cast<QObject*>(mainForm) : QCoreApplication::instance());
    // The page is the filter's QObject parent, so the filter is deleted with the page it watches.
    if (pnlControl)
        pnlControl->installEventFilter(new PageWatch(pnlControl, installed));
    if (QWidget* trend = window_pages().trend)
        trend->installEventFilter(new PageWatch(trend, installed));
    for (const data_display& slot : data_display_s) {
        if (QComboBox* selector = *slot.set)
            QObject::connect(selector, &QComboBox::currentIndexChanged, selector,
                             [] { installed->refresh_snapshot(); });
    }
    // The watchers above react only to later changes, so the present state is taken here, before
    // the poller gets the display and can ask.
    installed->refresh_snapshot();
    apply_stored_sampling_settings();
    set_poller_display(installed);
}

WindowDisplay* window_display()
{
    return installed;
}
