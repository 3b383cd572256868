// The value editor: a numeric entry with limits line and live range test, or one pick-only list
// per option field. OK stores into the catalogue row and the list item; it never talks to the drive.
#include "editor/gui_setValue.h"

#include "base/diag.h"
#include "catalog/value_encoding.h"
#include "params/entry_check.h"
#include "params/list_rows.h"
#include "params/row_values.h"
#include "widgets/gui_key_preview.h"
#include "widgets/key_codes.h"
#include "widgets/window_placement.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <functional>
#include <utility>

QDialog* ValueSetForm = nullptr;
QLabel* err_text = nullptr;
QLabel* err_range = nullptr;
QPushButton* btn_OK = nullptr;
QPushButton* btn_Cancel = nullptr;
QPushButton* btn_clean_up = nullptr;
QLineEdit* edit_text = nullptr;
std::array<setValue_display, 16> setValue_display_s;

namespace {

constexpr int kFirstLine = 20;
constexpr int kLinePitch = 30;

// The row and list item of the latest SetValue; the buttons and the entry act on them.
ZOLT_code* bound_row = nullptr;
TTempItem* bound_item = nullptr;
bool numeric_layout = false;

// The status word, and after it on the same line, in a smaller font, the range a value out of
// range was tested against.
void set_status(const QString& text, bool ok, const QString& range = QString())
{
    err_text->setText(text);
    QPalette palette = err_text->palette();
    palette.setColor(QPalette::WindowText, ok ? QColor(0, 255, 0) : QColor(255, 0, 0));
    err_text->setPalette(palette);
    err_text->show();
    err_range->setText(range);
    err_range->setPalette(palette);
    const int after = err_text->x() + err_text->fontMetrics().horizontalAdvance(text) + 8;
    err_range->setGeometry(after, err_text->y(), err_text->x() + err_text->width() - after, err_text->height());
    err_range->setVisible(!range.isEmpty());
}

// Range test of the typed text against the row's limits (raw numbers) and the 16-bit bounds;
// a value out of range is shown with the range it was tested against.
EntryCheck live_test(const QString& text)
{
    if (!bound_row || !numeric_layout)
        return {};
    const EntryCheck check = check_entry(*bound_row, text.toStdString());
    set_status(QString::fromStdString(check.status), check.ok, QString::fromStdString(check.range));
    return check;
}

void place_buttons(int top)
{
    btn_OK->move(50, top);
    btn_Cancel->move(150, top);
    btn_clean_up->move(250, top);
}

// The panel with every control, inside a scroll area that fills the dialog: on a screen
// shorter than the dialog the dialog takes the screen's height and the panel scrolls.
QWidget* form_panel = nullptr;
QScrollArea* form_scroll = nullptr;
constexpr int kPanelHeight = 1100;

QRect available_screen()
{
    QScreen* screen = ValueSetForm->screen() ? ValueSetForm->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 4096, 4096);
}

// The height is the outer height, title bar included; the frame is known once the dialog has
// been shown, so SetValue applies it again after showing.
int outer_height = 300;
void set_form_height(int outer)
{
    outer_height = outer;
    const int frame = ValueSetForm->isVisible() ? ValueSetForm->frameGeometry().height() - ValueSetForm->height() : 0;
    const int client = outer - frame;
    const int room = available_screen().height() - frame;
    if (client <= room) {
        form_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        form_panel->resize(400, kPanelHeight);
        ValueSetForm->setFixedSize(400, client);
        form_scroll->verticalScrollBar()->setValue(0);
        return;
    }
    // Too tall for the screen: as high as the screen, the panel scrolls down to the buttons,
    // and the dialog widens by the scroll bar so that no control is cut at the right.
    form_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    form_panel->resize(400, client);
    const int bar = form_scroll->verticalScrollBar()->sizeHint().width();
    ValueSetForm->setFixedSize(400 + bar, room);
    form_scroll->verticalScrollBar()->setValue(0);
}

// In a dialog that scrolls, the wheel over a list that has not been clicked scrolls the
// dialog instead of changing the list's choice under the mouse.
class WheelScrollsTheDialog : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel || !form_scroll->verticalScrollBar()->isVisible()
            || static_cast<QWidget*>(watched)->hasFocus())
            return false;
        QCoreApplication::sendEvent(form_scroll->verticalScrollBar(), event);
        return true;
    }
};

// Centred on the screen, but never above its top edge, so that the title bar stays reachable.
void place_form()
{
    ValueSetForm->move(placed_on_screen(ValueSetForm->frameGeometry(), available_screen()));
}

// Told when OK or clean up has changed the row (the list then shows its new text).
std::function<void()> on_row_changed;

void finish_edit()
{
    ValueSetForm->hide();
    if (on_row_changed)
        on_row_changed();
}

void on_ok()
{
    if (!bound_row || !bound_item)
        return ValueSetForm->hide();
    ZOLT_code& row = *bound_row;
    if (numeric_layout) {
        const NumberReading reading = read_number(edit_text->text().toStdString(), row.Types);
        if (reading.empty()) {
            row_values::cleared(row);
            refresh_current_string(row, *bound_item);
        } else {
            if (reading.is_number())
                Trace(reading.scaled);
            else
                Trace(reading.scaled, "err: no number");
            if (reading.is_number() && !live_test(edit_text->text()).fits) {
                // Its low 16 bits would be another value: refuse, and keep the dialog open
                // with the range test's status, which says why.
                return;
            }
            if (const std::optional<uint16_t> raw = reading.is_number() ? number_value(reading.entry) : std::nullopt) {
                row_values::typed(row, *raw);
                refresh_current_string(row, *bound_item);
            }
        }
    } else {
        std::vector<int> positions;
        for (size_t i = 0; i < row.Opt.size() && i < setValue_display_s.size(); ++i)
            positions.push_back(setValue_display_s[i].set->currentIndex());
        row_values::typed(row, compose_fields(row, positions));
        refresh_current_string(row, *bound_item);
    }
    finish_edit();
}

void on_clean_up()
{
    if (bound_row && bound_item) {
        row_values::cleared(*bound_row);
        refresh_current_string(*bound_row, *bound_item);
    }
    finish_edit();
}

// Every key pressed on the dialog: traced; Enter acts as OK, Escape hides the dialog.
bool setValue_keydown(int key, int modifiers)
{
    Trace(key, modifiers, "ValueSetForm快捷键触发");
    if (key == kKeyEnter) {
        btn_OK->click();
        return true;
    }
    if (key == kKeyEscape) {
        ValueSetForm->hide();
        return true;
    }
    return false;
}

void arrange_options(ZOLT_code& row)
{
    int y = kFirstLine;
    for (size_t i = 0; i < row.Opt.size(); ++i) {
        if (i >= setValue_display_s.size()) {
            Log("超出定时组件个数", i);
            continue;
        }
        setValue_display& slot = setValue_display_s[i];
        const uint16_t tv = field_value(row, i);
        slot.set->clear();
        int selected = -1;
        for (const OptS& entry : row.Opt[i]) {
            if (entry.Value == -1) {
                slot.test->setText(entry.Name.empty()
                                       ? QString()
                                       : QString("%1%2:%3").arg(QString::fromStdString(row.Types)).arg(i).arg(
                                             QString::fromStdString(entry.Name)));
                slot.test->move(10, y);
                slot.test->show();
                y += kLinePitch;
                continue;
            }
            slot.set->addItem(QString("%1:%2").arg(entry.Value).arg(QString::fromStdString(entry.Name)));
            if (entry.Value == int32_t(tv) && selected < 0)
                selected = slot.set->count() - 1;
        }
        slot.set->setCurrentIndex(selected >= 0 ? selected : 0);
        slot.set->move(10, y);
        slot.set->show();
        y += kLinePitch;
    }
    place_buttons(y);
    set_form_height(y + 60);
}

void arrange_number(ZOLT_code& row, const TTempItem& item)
{
    err_text->move(10, 20);
    QLabel* limits = setValue_display_s[0].test;
    limits->setText(QString("Min:%1,Max:%2。%3")
                        .arg(QString::fromStdString(item.MinString), QString::fromStdString(item.MaxString),
                             QString::fromStdString(item.Unit)));
    limits->move(10, 50);
    limits->show();
    edit_text->move(10, 80);
    edit_text->show();
    place_buttons(110);
    edit_text->setText(row.CurrentValueValid ? QString::fromStdString(PrintValue(row)) : QString());
    set_form_height(170);
}

} // namespace

void Gui_setValue()
{
    if (ValueSetForm)
        return;
    ValueSetForm = new QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                            Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    ValueSetForm->setWindowTitle("ValueSet");
    ValueSetForm->setModal(false);
    ValueSetForm->resize(400, 300);

    form_scroll = new QScrollArea(ValueSetForm);
    form_scroll->setFrameShape(QFrame::NoFrame);
    form_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    form_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* form_layout = new QVBoxLayout(ValueSetForm);
    form_layout->setContentsMargins(0, 0, 0, 0);
    form_layout->addWidget(form_scroll);
    auto* panel = new QWidget;
    form_panel = panel;
    panel->setGeometry(0, 0, 400, kPanelHeight);
    form_scroll->setWidget(panel);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor(204, 204, 204));
    panel->setPalette(palette);

    err_text = new QLabel("err", panel);
    err_text->setGeometry(10, 10, 380, 24);
    QFont err_font("黑体", 15);
    err_font.setBold(true);
    err_text->setFont(err_font);
    err_range = new QLabel(panel);
    err_range->setObjectName(QStringLiteral("err_range"));
    err_range->setFont(QFont("黑体", 10));
    err_range->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    set_status(QStringLiteral("err"), false);
    err_text->hide();

    btn_OK = new QPushButton("OK", panel);
    btn_OK->setGeometry(50, 250, 80, 30);
    btn_Cancel = new QPushButton("Cancel", panel);
    btn_Cancel->setGeometry(150, 250, 80, 30);
    btn_clean_up = new QPushButton("clean up", panel);
    btn_clean_up->setGeometry(250, 250, 80, 30);
    for (QPushButton* button : {btn_OK, btn_Cancel, btn_clean_up})
        button->setAutoDefault(false);
    edit_text = new QLineEdit(panel);
    edit_text->setGeometry(10, 175, 380, 24);

    for (setValue_display& slot : setValue_display_s) {
        slot.test = new QLabel(panel);
        slot.test->setGeometry(10, 25, 380, 24);
        slot.set = new QComboBox(panel);
        slot.set->setEditable(false);
        slot.set->setGeometry(10, 50, 380, 24);
        slot.set->setMaxVisibleItems(5);  // about 100 pixels of list
        slot.set->installEventFilter(new WheelScrollsTheDialog(slot.set));
    }

    QObject::connect(btn_OK, &QPushButton::clicked, [] { on_ok(); });
    QObject::connect(btn_Cancel, &QPushButton::clicked, [] { ValueSetForm->hide(); });
    QObject::connect(btn_clean_up, &QPushButton::clicked, [] { on_clean_up(); });
    QObject::connect(edit_text, &QLineEdit::textChanged, [](const QString& text) { live_test(text); });

    install_key_preview(ValueSetForm, setValue_keydown);
}

void SetValue(ZOLT_code& row, TTempItem& item)
{
    Gui_setValue();
    edit_text->hide();
    err_text->hide();
    err_range->hide();
    for (setValue_display& slot : setValue_display_s) {
        slot.test->hide();
        slot.set->hide();
    }
    ValueSetForm->setWindowTitle(QString::fromStdString(item.Code));
    bound_row = &row;
    bound_item = &item;
    numeric_layout = !is_option_kind(row.Types);
    if (numeric_layout)
        arrange_number(row, item);
    else
        arrange_options(row);

    place_form();
    ValueSetForm->show();
    set_form_height(outer_height);
    place_form();
    ValueSetForm->raise();
    ValueSetForm->activateWindow();
    // Typing goes straight into the value: the entry has the focus with its text selected, so
    // the first key replaces it; an option row starts on its first list.
    if (numeric_layout) {
        edit_text->setFocus(Qt::OtherFocusReason);
        edit_text->selectAll();
    } else {
        setValue_display_s[0].set->setFocus(Qt::OtherFocusReason);
    }
}

void SetValue_on_row_changed(std::function<void()> changed)
{
    on_row_changed = std::move(changed);
}

void SetValue_release()
{
    bound_row = nullptr;
    bound_item = nullptr;
    if (ValueSetForm)
        ValueSetForm->hide();
}
