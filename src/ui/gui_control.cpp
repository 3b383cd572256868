#include "ui/gui_control.h"

#include "base/diag.h"
#include "base/shared_state.h"
#include "catalog/max_frequency.h"
#include "catalog/model_registry.h"
#include "catalog/monitor_names.h"
#include "link/command_remark.h"
#include "link/command_sender.h"
#include "link/modbus.h"
#include "link/setpoint_entry.h"
#include "catalog/register_map.h"
#include "ui/gauges.h"
#include "ui/gui_ImageButton.h"
#include "widgets/key_codes.h"
#include "ui/link_note.h"
#include "ui/picture_pack.h"
#include "ui/pictures.h"
#include "ui/stop_key_everywhere.h"
#include "ui/stored_picture_view.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QShortcut>
#include <QTextEdit>

#include <limits>
#include <optional>
#include <string>
#include <utility>

QComboBox* data_display_set1 = nullptr;
QComboBox* data_display_set2 = nullptr;
QComboBox* data_display_set3 = nullptr;
QComboBox* data_display_set4 = nullptr;
QComboBox* data_display_set5 = nullptr;
QComboBox* data_display_set6 = nullptr;
QTextEdit* data_display_out1 = nullptr;
QTextEdit* data_display_out2 = nullptr;
QTextEdit* data_display_out3 = nullptr;
QTextEdit* data_display_out4 = nullptr;
QTextEdit* data_display_out5 = nullptr;
QTextEdit* data_display_out6 = nullptr;

std::array<data_display, 6> data_display_s {{
    {&data_display_set1, &data_display_out1},
    {&data_display_set2, &data_display_out2},
    {&data_display_set3, &data_display_out3},
    {&data_display_set4, &data_display_out4},
    {&data_display_set5, &data_display_out5},
    {&data_display_set6, &data_display_out6},
}};

QLabel* img_RUN = nullptr;
QLabel* img_F_R = nullptr;
QLabel* img_ERR = nullptr;
QLabel* img_STOP = nullptr;
QLabel* img_COM = nullptr;

StoredPictureView* mainImg_0750 = nullptr;
StoredPictureView* mainImg_1000 = nullptr;
StoredPictureView* mainImg_1500 = nullptr;
StoredPictureView* mainImg_3000 = nullptr;
QComboBox* RangeSet = nullptr;
QLineEdit* editSpeed = nullptr;
QLineEdit* edit_speed_entry = nullptr;

bool canvas_QC = false;

namespace {

ControlPageRemarks page_remarks;
// The page's code names the remarks as the page's members.
QLabel*& lbl_CommandStatus = page_remarks.lbl_CommandStatus;
QLabel*& lbl_FaultCode = page_remarks.lbl_FaultCode;
QLabel*& lbl_Frequency = page_remarks.lbl_Frequency;
QLabel*& lbl_SetpointMeaning = page_remarks.lbl_SetpointMeaning;
QLabel*& lbl_SetpointRemark = page_remarks.lbl_SetpointRemark;
QLabel*& lbl_LinkNote = page_remarks.lbl_LinkNote;

} // namespace

const ControlPageRemarks& control_page_remarks() { return page_remarks; }

namespace {

// A picture at its natural size with its top-left corner at (left, top).
QLabel* picture(QWidget* p, const char* resource, int left, int top)
{
    auto* image = new QLabel(p);
    const QPixmap pixmap = stored_picture(resource);
    image->setPixmap(pixmap);
    image->setGeometry(left, top, pixmap.width(), pixmap.height());
    image->setAttribute(Qt::WA_TranslucentBackground);
    return image;
}

// A hidden picture, drawn straight from its packed runs while it is shown.
StoredPictureView* hidden_picture(QWidget* p, const char* resource, int left, int top)
{
    auto* image = new StoredPictureView(resource, p);
    image->move(left, top);
    image->hide();
    return image;
}

QLabel* label(QWidget* p, const QString& text, int left, int top, int width, int height)
{
    auto* l = new QLabel(text, p);
    l->setGeometry(left, top, width, height);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QStringList monitor_names()
{
    QStringList names;
    for (const std::string& name : monitor_choice_names(ZOLT_data_main.ZOLT_display))
        names << QString::fromStdString(name);
    return names;
}

// Items a monitor list shows at once when it drops down.
constexpr int kMonitorListRows = 16;

// The selector and the output box below it say in full what the slot shows, and where from.
void show_choice_in_tooltips(QComboBox* selector, QTextEdit* box)
{
    const QString tip = selector->currentIndex() < 0
        ? QStringLiteral("Choose the monitor value to show in the box below")
        : selector->itemData(selector->currentIndex(), Qt::ToolTipRole).toString();
    selector->setToolTip(tip);
    if (box)
        box->setToolTip(tip);
}

// Each item's tooltip holds its whole name and register, and the list drops down wide enough
// for the longest name (the box itself keeps its width).
void describe_items(QComboBox* selector)
{
    // An empty selector (no model chosen yet) has nothing to describe; asking for its list
    // would build the drop-down, which start-up does not need.
    if (selector->count() == 0)
        return;
    const auto& list = ZOLT_data_main.ZOLT_display;
    int widest = 0;
    for (int i = 0; i < selector->count() && size_t(i) < list.size(); ++i) {
        const QString address = QString::number(list[size_t(i)].Addr, 16).toUpper().rightJustified(4, QLatin1Char('0'));
        selector->setItemData(i, QString::fromStdString(list[size_t(i)].Name) + QStringLiteral("\nRegister 0x") + address,
                              Qt::ToolTipRole);
        widest = std::max(widest, selector->view()->fontMetrics().horizontalAdvance(selector->itemText(i)));
    }
    const int room = 2 * selector->view()->frameWidth() + selector->view()->verticalScrollBar()->sizeHint().width() + 24;
    selector->view()->setMinimumWidth(std::max(selector->width(), widest + room));
}

QStringList items_of(const QComboBox* selector)
{
    QStringList items;
    for (int i = 0; i < selector->count(); ++i)
        items << selector->itemText(i);
    return items;
}

void fill_selector(QComboBox* selector)
{
    selector->addItems(monitor_names());
    describe_items(selector);
    // addItem selects the first item of an empty list; with no items nothing is selected.
    selector->setCurrentIndex(selector->count() > 0 ? 0 : -1);
}

// The page, which receives the outcomes of the writes.
QWidget* control_page = nullptr;
// What the red status text says of the page's writes, and the fault code it is said against.
CommandRemark command_remark;
uint16_t drive_fault_code = 0;
// The drive the port settings named at the last apply (port and slave address): a set-point
// typed for one drive is not left in the box for another.
std::optional<std::pair<std::string, int>> applied_drive;

void show_command_remark()
{
    if (!lbl_CommandStatus)
        return;
    lbl_CommandStatus->setText(QString::fromStdString(command_remark.text()));
    lbl_CommandStatus->setToolTip(QString::fromStdString(command_remark.tip()));
}

const char* const kSetpointName = "Speed set-point";

bool stops_the_drive(uint16_t address, uint16_t word)
{
    return address == reg::Command && (word == cmd::Stop || word == cmd::CoastStop);
}

bool is_jog(uint16_t word) { return word == cmd::JogForward || word == cmd::JogReverse; }

// Jog is hold-to-run, as on a drive's keypad: the jog word goes out when a jog button is
// pressed (mouse, Space or Enter), and STOP when the hold ends for whatever reason.
QAbstractButton* held_jog = nullptr;
// The jog button a real press (mouse button or key) has just gone down on. Pressing alone
// starts a jog: the button also reports "pressed" when the mouse, still held after a jog was
// ended for it, slides back over it, and that must not start the motor again.
QAbstractButton* jog_press_armed = nullptr;

enum class JogEnd { Released, Forced };
void end_jog(JogEnd how);

// Window thread: says on the page what the drive did with a write.
void show_write_outcome(const DriveWriteOutcome& outcome)
{
    if (!lbl_CommandStatus)
        return;
    command_remark.write_ended(outcome, drive_fault_code);
    show_command_remark();
    if (outcome.confirmed())
        return;
    if (outcome.write.address == reg::Command && is_jog(outcome.write.value))
        end_jog(JogEnd::Forced);  // the link failed under a held jog: STOP, as at any other end
    const QString what = QString::fromStdString(outcome.write.what);
    Log(outcome.write.what + " not confirmed by the drive:", outcome.error->message());
    if (stops_the_drive(outcome.write.address, outcome.write.value)) {
        // The drive may still be running: this must not go unnoticed. Not modal, so the window
        // (and another STOP) stays usable.
        auto* box = new QMessageBox(QMessageBox::Warning, what,
                                    what + QStringLiteral(" was not confirmed by the drive (")
                                        + QString::fromStdString(outcome.error->message())
                                        + QStringLiteral("). The drive may still be running."),
                                    QMessageBox::Ok, control_page ? control_page->window() : nullptr);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

CommandSender& sender()
{
    // Lives until the process ends, like the page: a write may still be under way at exit.
    static auto* the_sender = new CommandSender([](const DriveWriteOutcome& outcome) {
        QObject* context = control_page ? static_cast<QObject*>(control_page) : QCoreApplication::instance();
        QMetaObject::invokeMethod(context, [outcome] { show_write_outcome(outcome); }, Qt::QueuedConnection);
    });
    return *the_sender;
}

// Queues one write to the drive through the connection and slave address taken under the
// shared-state lock now; the window does not wait for it. Returns false when no connection
// has been made yet.
bool write_to_drive(uint16_t address, uint16_t value, std::string what)
{
    DriveWrite write;
    {
        std::lock_guard lock(shared_state_lock());
        write.link = client;
        write.slave = Modbusini.InverterAddress;
    }
    if (!write.link)
        return false;
    write.address = address;
    write.value = value;
    write.what = std::move(what);
    sender().send(std::move(write));
    return true;
}

// The maximum frequency a set-point may ask for: the active drive's, else its catalogue's limit.
std::optional<FrequencyLimit> setpoint_limit()
{
    std::lock_guard lock(shared_state_lock());
    return maximum_frequency(ZOLT_data_main);
}

// Says beside the entry the frequency its number means ("= 25.00 Hz"), and below the card why
// it would not be (or was not) sent, in red, or that it is sent clamped.
void show_setpoint_meaning(const SetpointEntry& entry, bool after_enter)
{
    if (!lbl_SetpointMeaning || !lbl_SetpointRemark)
        return;
    lbl_SetpointMeaning->setText(QString::fromStdString(entry.frequency));
    const bool refused = !entry.send() && (after_enter || entry.verdict != SetpointEntry::Verdict::Empty);
    lbl_SetpointRemark->setText(QString::fromStdString(after_enter ? entry.after_enter() : entry.remark));
    lbl_SetpointRemark->setStyleSheet(refused ? QStringLiteral("color: rgb(220, 0, 0);")
                                              : QStringLiteral("color: rgb(90, 90, 100);"));
}

void describe_typed_setpoint()
{
    if (edit_speed_entry)
        show_setpoint_meaning(read_setpoint(edit_speed_entry->text().toStdString(), setpoint_limit()), false);
}

// Says again what the typed set-point means each time the page is shown.
class SetpointRefresh : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            describe_typed_setpoint();
        return false;
    }
};

// Enter in the speed entry: trace, parse, clamp, check against the maximum frequency, write.
class SpeedEntryKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (virtual_key_code(key->key()) != kKeyEnter)
            return false;
        auto* entry = static_cast<QLineEdit*>(watched);
        Trace(entry->text(), kKeyEnter, modifier_set(key->modifiers()));
        const SetpointEntry speed = read_setpoint(entry->text().toStdString(), setpoint_limit());
        if (speed.send()) {
            const QString shown = QString::fromStdString(speed.text);
            if (shown != entry->text())
                entry->setText(shown);
            write_to_drive(reg::SpeedSetpoint, static_cast<uint16_t>(speed.value), kSetpointName);
        }
        show_setpoint_meaning(speed, true);
        return true;
    }
};

struct CommandButton {
    const char* picture;
    int left;
    int top;
    uint16_t word;
    const char* name;  // the word on the picture
    const char* tip;
};

constexpr std::array<CommandButton, 7> kCommandButtons {{
    {"btn_RUN_FWD", 40, 475, cmd::RunForward, "RUN FWD", "Run forward"},
    {"btn_RUN_REV", 290, 475, cmd::RunReverse, "RUN REV", "Run in reverse"},
    {"btn_JOG_FWD", 540, 475, cmd::JogForward, "JOG FWD", "Jog forward while held down (STOP on release)"},
    {"btn_JOG_REV", 790, 475, cmd::JogReverse, "JOG REV", "Jog in reverse while held down (STOP on release)"},
    {"btn_STOP", 40, 540, cmd::Stop, "STOP",
     "Stop the drive along its deceleration ramp (Esc on this page; F12 anywhere in the tool)"},
    {"btn_COAST_STOP", 290, 540, cmd::CoastStop, "COAST STOP", "Coast to stop: the motor runs down freely"},
    {"btn_RESET", 540, 540, cmd::FaultReset, "RESET", "Reset the drive's fault"},
}};

struct LampTip {
    QLabel** lamp;
    const char* tip;
};
const std::array<LampTip, 5> kLampTips {{
    {&img_RUN, "RUN: the drive is running"},
    {&img_F_R, "F/R: the drive runs in reverse"},
    {&img_ERR, "ERR: the drive reports a fault"},
    {&img_STOP, "STOP: the drive is stopped"},
    {&img_COM, "COM: the drive answers"},
}};

std::string command_name(uint16_t word)
{
    for (const CommandButton& b : kCommandButtons)
        if (b.word == word)
            return b.name;
    return "Command " + std::to_string(word);
}

struct SlotPlace {
    int x;
    int y;
};
// Under the ERR label, above the line between the ERR and STOP rows of the background.
const QRect kFaultCodeBounds(130, 240, 90, 18);
// In the FREQUENCY card, above its "0 – 50 Hz" line and left of the knob's scale.
const QRect kFrequencyBounds(966, 500, 120, 40);
// Right of the set-point entry, inside the SET-POINT card; and below the card's help line.
const QRect kSetpointMeaningBounds(354, 226, 84, 20);
const QRect kSetpointRemarkBounds(252, 334, 182, 80);

constexpr std::array<SlotPlace, 6> kSlotPlaces {{
    {835, 80}, {1050, 80}, {835, 195}, {1050, 195}, {835, 310}, {1050, 310},
}};

} // namespace

void send_command(uint16_t word)
{
    if (write_to_drive(reg::Command, word, command_name(word)))
        canvas_QC = true;
}

bool commands_idle() { return sender().idle(); }

namespace {

void start_jog(QAbstractButton* button, uint16_t word)
{
    if (std::exchange(jog_press_armed, nullptr) != button || held_jog) {
        button->setDown(false);  // not a press of its own: the button stays up, nothing is sent
        return;
    }
    if (!write_to_drive(reg::Command, word, command_name(word)))
        return;
    canvas_QC = true;
    held_jog = button;
}

void end_jog(JogEnd how)
{
    QAbstractButton* button = std::exchange(held_jog, nullptr);
    if (!button)
        return;
    if (how == JogEnd::Forced)
        button->setDown(false);
    send_command(cmd::Stop);
}

bool presses(const QKeyEvent* key)
{
    return !key->isAutoRepeat()
        && (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
}

// On a jog button: arms it for a real press. On the window, the page and the COM lamp: ends a
// held jog when the window loses the keyboard, the page goes away or the drive stops answering.
class JogWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                arm(watched);
            break;
        case QEvent::KeyPress:
            if (presses(static_cast<QKeyEvent*>(event)))
                arm(watched);
            break;
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
        case QEvent::HideToParent:
            if (!qobject_cast<QAbstractButton*>(watched))
                end_jog(JogEnd::Forced);
            break;
        default:
            break;
        }
        return false;
    }

private:
    static void arm(QObject* watched)
    {
        if (auto* button = qobject_cast<QAbstractButton*>(watched))
            jog_press_armed = button;
    }
};

} // namespace

DriveRunReport drive_run_report()
{
    DriveRunReport report;
    auto lit = [](const QLabel* lamp) { return lamp && !lamp->isHidden(); };
    report.known = lit(img_RUN) || lit(img_STOP);
    report.running = lit(img_RUN);
    report.answering = lit(img_COM);
    return report;
}

void show_fault_code(uint16_t code)
{
    drive_fault_code = code;
    command_remark.fault_code_read(code);
    show_command_remark();
    if (!lbl_FaultCode)
        return;
    lbl_FaultCode->setText(code ? QStringLiteral("Fault %1").arg(code) : QString());
}

void show_drive_answered()
{
    command_remark.drive_answered();
    show_command_remark();
}

void Gui_control_new_connection()
{
    command_remark.new_connection();
    show_command_remark();
    Gui_control_show_unknown();
    std::pair<std::string, int> drive;
    {
        std::lock_guard lock(shared_state_lock());
        drive = {Modbusini.Address, Modbusini.InverterAddress};
    }
    if (applied_drive && *applied_drive != drive && edit_speed_entry)
        edit_speed_entry->clear();
    applied_drive = drive;
}

void show_running_frequency(std::optional<double> hz)
{
    if (lbl_Frequency)
        lbl_Frequency->setText(hz ? QStringLiteral("%1 Hz").arg(*hz, 0, 'f', 2) : QString());
}

void Gui_control_show_unknown()
{
    for (QLabel* lamp : {img_RUN, img_F_R, img_ERR, img_STOP, img_COM})
        if (lamp)
            lamp->hide();
    for (const data_display& slot : data_display_s)
        if (QTextEdit* box = *slot.out)
            set_styled_text(box, QString(), 20);
    show_fault_code(0);
    show_running_frequency(std::nullopt);
    gauges_show_unknown();
}

void Gui_control(QWidget* p)
{
    // The page's panels: drawn straight from their packed runs, with no page-sized pixmap.
    auto* background = new StoredPictureView(backgroundBytes, p);
    background->setGeometry(30, 30, 1232, 576);

    // Only one of the four scale rings is on screen at a time.
    mainImg_0750 = hidden_picture(p, range_750Bytes, 491, 109);
    mainImg_1000 = hidden_picture(p, range_1000Bytes, 491, 109);
    mainImg_1500 = hidden_picture(p, range_1500Bytes, 491, 109);
    mainImg_3000 = hidden_picture(p, range_3000Bytes, 491, 109);
    picture(p, hubBytes, 597, 217);

    paintbox2 = new HzGauge(p);
    paintbox2->move(1120, 498);
    paintbox2->setToolTip(QStringLiteral("Running frequency, 0 to 50 Hz"));
    // The running frequency as a number, left of the knob; blank until the drive answers.
    lbl_Frequency = new QLabel(p);
    lbl_Frequency->setObjectName(QStringLiteral("runningFrequency"));
    lbl_Frequency->setGeometry(kFrequencyBounds);
    lbl_Frequency->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont frequency_font = lbl_Frequency->font();
    frequency_font.setPixelSize(20);
    frequency_font.setBold(true);
    lbl_Frequency->setFont(frequency_font);
    lbl_Frequency->setToolTip(QStringLiteral("Running frequency the drive reports"));
    paintbox_zz = new SpeedGauge(p);
    paintbox_zz->move(495, 115);

    label(p, QStringLiteral("Speed Control"), 260, 196, 100, 30);
    edit_speed_entry = new QLineEdit(p);
    edit_speed_entry->setGeometry(260, 226, 90, 20);
    edit_speed_entry->setPlaceholderText(QStringLiteral("0"));
    edit_speed_entry->setText(QStringLiteral("0"));
    edit_speed_entry->installEventFilter(new SpeedEntryKeys(edit_speed_entry));
    edit_speed_entry->setToolTip(QStringLiteral("Speed set-point: type a number (200 = 1 Hz) and press Enter to send it; "
                                                "a frequency above the drive's maximum frequency is not sent"));
    label(p, QStringLiteral("(200=1Hz)"), 275, 261, 100, 30);
    // What the typed number means, right of the entry; why it is not sent, in red, below.
    lbl_SetpointMeaning = new QLabel(p);
    lbl_SetpointMeaning->setObjectName(QStringLiteral("setpointMeaning"));
    lbl_SetpointMeaning->setGeometry(kSetpointMeaningBounds);
    lbl_SetpointMeaning->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbl_SetpointMeaning->setToolTip(QStringLiteral("The frequency the set-point means (200 = 1 Hz)"));
    lbl_SetpointRemark = new QLabel(p);
    lbl_SetpointRemark->setObjectName(QStringLiteral("setpointRemark"));
    lbl_SetpointRemark->setGeometry(kSetpointRemarkBounds);
    lbl_SetpointRemark->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbl_SetpointRemark->setWordWrap(true);
    QObject::connect(edit_speed_entry, &QLineEdit::textChanged, lbl_SetpointMeaning, [] { describe_typed_setpoint(); });

    editSpeed = new QLineEdit(p);
    editSpeed->setGeometry(590, 150, 50, 20);
    // Blank while the running frequency is not known; the dash says so (a "0" would read as a
    // stopped motor).
    editSpeed->setPlaceholderText(QStringLiteral("\u2014"));
    editSpeed->setReadOnly(true);  // only the speed gauge writes the readout
    editSpeed->setToolTip(QStringLiteral("Speed at the running frequency, on the range chosen below "
                                         "(red above the range; blank while the drive does not answer)"));

    RangeSet = new QComboBox(p);
    RangeSet->setGeometry(585, 335, 60, 20);
    RangeSet->addItems({QStringLiteral("750"), QStringLiteral("1000"), QStringLiteral("1500"), QStringLiteral("3000")});
    RangeSet->setCurrentIndex(3);
    RangeSet->setToolTip(QStringLiteral("Range of the speed dial: the speed at 50 Hz"));
    QObject::connect(RangeSet, &QComboBox::currentIndexChanged, RangeSet, [] { gauges_range_changed(); });

    for (size_t i = 0; i < data_display_s.size(); ++i) {
        const SlotPlace place = kSlotPlaces[i];
        auto* selector = new QComboBox(p);
        // 30 high, so that the whole selector stands above its output box 30 below.
        selector->setGeometry(place.x, place.y, 200, 30);
        selector->setMaxVisibleItems(kMonitorListRows);
        fill_selector(selector);
        *data_display_s[i].set = selector;
        auto* holder = new QWidget(p);
        holder->setGeometry(place.x, place.y + 30, 200, 40);
        QTextEdit* box = NewRichEdit(holder);
        *data_display_s[i].out = box;
        QObject::connect(selector, &QComboBox::currentIndexChanged, selector,
                         [selector, box] { show_choice_in_tooltips(selector, box); });
        show_choice_in_tooltips(selector, box);
    }

    // Says what the drive did not confirm; red, beside the last command button.
    control_page = p;
    lbl_CommandStatus = new QLabel(p);
    lbl_CommandStatus->setObjectName(QStringLiteral("commandStatus"));
    lbl_CommandStatus->setGeometry(690, 540, 235, 56);
    lbl_CommandStatus->setWordWrap(true);
    lbl_CommandStatus->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0); font-weight: bold;"));

    QLabel** lamps[] = {&img_RUN, &img_F_R, &img_ERR, &img_STOP, &img_COM};
    const int lamp_tops[] = {59, 131, 205, 278, 351};
    for (size_t i = 0; i < std::size(lamps); ++i) {
        QLabel* lamp = NewImage(p);
        lamp->move(87, lamp_tops[i]);
        lamp->hide();
        if (lamps[i] == &img_ERR)
            lamp->setPixmap(stored_picture(lampErrBytes));  // a fault lights red
        *lamps[i] = lamp;
    }
    // The fault code beside the lit ERR lamp ("Fault 14"); empty while there is no fault.
    lbl_FaultCode = new QLabel(p);
    lbl_FaultCode->setObjectName(QStringLiteral("faultCode"));
    lbl_FaultCode->setGeometry(kFaultCodeBounds);
    lbl_FaultCode->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0); font-weight: bold;"));
    lbl_FaultCode->setToolTip(QStringLiteral("The fault code the drive reports"));
    lbl_LinkNote = build_link_note(p);
    for (const LampTip& lamp : kLampTips)
        (*lamp.lamp)->setToolTip(QString::fromLatin1(lamp.tip));

    auto* jog_watch = new JogWatch(p);
    for (const CommandButton& b : kCommandButtons) {
        ImageButton* button = NewImageButton(p, QString::fromLatin1(b.picture));
        button->setObjectName(QString::fromLatin1(b.picture));
        button->move(b.left, b.top);
        button->setToolTip(QStringLiteral("%1: %2").arg(QString::fromLatin1(b.name), QString::fromLatin1(b.tip)));
        const uint16_t word = b.word;
        if (is_jog(word)) {
            button->installEventFilter(jog_watch);
            QObject::connect(button, &ImageButton::pressed, button, [button, word] { start_jog(button, word); });
            QObject::connect(button, &ImageButton::released, button, [] { end_jog(JogEnd::Released); });
        } else {
            QObject::connect(button, &ImageButton::clicked, button, [word] { send_command(word); });
        }
    }
    // A held jog ends (STOP) when the window loses the keyboard, the page is left or hidden,
    // the drive stops answering (the COM lamp goes dark) or the application is left.
    p->window()->installEventFilter(jog_watch);
    p->installEventFilter(jog_watch);
    img_COM->installEventFilter(jog_watch);
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, jog_watch, [](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            end_jog(JogEnd::Forced);
    });
    // Escape stops the drive wherever the keyboard is on the page, as a click on STOP does.
    auto* stop_key = new QShortcut(QKeySequence(Qt::Key_Escape), p);
    stop_key->setObjectName(QStringLiteral("stopKey"));
    stop_key->setAutoRepeat(false);
    QObject::connect(stop_key, &QShortcut::activated, stop_key, [] { send_command(cmd::Stop); });
    // F12 stops it from every page and every window of the tool, modal questions included.
    install_stop_key_everywhere([] { send_command(cmd::Stop); });
    // The limit a set-point is checked against may have changed while the page was away (a
    // DownLoad read the maximum frequency, another model was applied).
    p->installEventFilter(new SetpointRefresh(p));
    describe_typed_setpoint();

    // Nothing is known of a drive yet: the dials show no needle until the poller reads one.
    gauges_show_unknown();
}

void Gui_control_update()
{
    Trace(data_display_set1 ? data_display_set1->currentText().size() : 0);
    const QStringList names = monitor_names();
    for (data_display& slot : data_display_s) {
        QComboBox* selector = *slot.set;
        if (!selector)
            continue;
        // The same monitor list (the same model applied again) keeps the user's choices.
        if (selector->count() > 0 && items_of(selector) == names)
            continue;
        selector->clear();
        fill_selector(selector);
        // The choice changed while the items were added, before they carried their tooltips.
        show_choice_in_tooltips(selector, *slot.out);
    }
    describe_typed_setpoint();  // against the new model's maximum frequency
}
