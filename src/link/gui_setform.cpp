#include "link/gui_setform.h"

#include "base/diag.h"
#include "catalog/model_registry.h"
#include "link/port_list.h"
#include "link/recent_tcp_ports.h"
#include "link/tcp_endpoint.h"
#include "widgets/app_icon.h"
#include "widgets/gui_key_preview.h"
#include "widgets/key_codes.h"
#include "widgets/window_placement.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>

#include <array>
#include <cstdlib>
#include <utility>

QDialog* PortSetForm = nullptr;
QPushButton* btn_setform_OK = nullptr;
PortSetSelectors setform_selectors;

namespace {

constexpr std::array<int, 8> kBaudRates {4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200};
constexpr std::array<int, 4> kDataBits {5, 6, 7, 8};
constexpr std::array<const char*, 3> kParityItems {"None", "Odd", "Even"};
constexpr std::array<const char*, 3> kParityLetters {"N", "O", "E"};
constexpr std::array<int, 2> kStopBits {1, 2};
constexpr std::array<const char*, 4> kFlowControlItems {"None", "XON/XOFF", "RTS/CTS", "DTR/DSR"};
constexpr int kSlaveAddresses = 32;

class PortDialog : public QDialog {
public:
    PortDialog()
        : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                               | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    {
    }

protected:
    // Enter and Escape belong to the key handler, not to the dialog's default handling.
    void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
    void closeEvent(QCloseEvent* event) override
    {
        hide();
        event->ignore();
    }
};

// A selector of the dialog. An open drop-down list is a window of its own: its keys write the
// same trace line as the dialog's, and the list keeps them, so that Enter picks the highlighted
// item and Escape closes the list. The list is given that preview when it first opens, so that
// start-up does not build eight drop-down lists nobody may open.
class PortSelector : public QComboBox {
public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        if (!list_keys_watched_) {
            list_keys_watched_ = true;
            install_key_preview(view(), [](int key, int modifiers) {
                Trace(key, modifiers, "PortSetForm快捷键触发");
                return false;
            });
        }
        QComboBox::showPopup();
    }

private:
    bool list_keys_watched_ = false;
};

QComboBox* row(QWidget* panel, const QString& caption, int label_top, int selector_top)
{
    auto* label = new QLabel(caption, panel);
    label->setGeometry(10, label_top, 190, 30);
    // The selector below covers the label's lower 10 pixels: set the text in the upper part.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setContentsMargins(0, 3, 0, 0);
    auto* selector = new PortSelector(panel);
    selector->setObjectName(caption);
    selector->setGeometry(10, selector_top, 190, 30);
    selector->setEditable(false);
    return selector;
}

int chosen(const QComboBox* selector)
{
    return selector ? selector->currentIndex() : -1;
}

// The port selector's items from the port list; the remembered TCP entries follow them.
int serial_port_items = 0;

// What OK hands the choice to (the window assembly installs it).
std::function<void(const PortSettingsChoice&)> port_settings_apply_step;

// The port name that the port selector holds: the chosen item's value part, or the typed text.
QString chosen_port_name()
{
    return item_value(setform_selectors.port->currentText()).trimmed();
}

// The line settings mean nothing for a Modbus TCP entry: shown disabled while one is chosen.
void show_line_settings_for_port()
{
    const PortSetSelectors& s = setform_selectors;
    const bool tcp = is_tcp_port_name(chosen_port_name().toStdString());
    for (QComboBox* line : {s.baud, s.data_bits, s.parity, s.stop_bits})
        line->setEnabled(!tcp);
}

} // namespace

QString item_value(const QString& item)
{
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    return eq < 0 ? item : item.mid(eq + 1);
}

void list_recent_tcp_ports()
{
    QComboBox* port = setform_selectors.port;
    const QSignalBlocker quiet(port);  // the text is set again below; no change in between
    const QString text = port->currentText();
    while (port->count() > serial_port_items)
        port->removeItem(port->count() - 1);
    for (const std::string& entry : load_recent_tcp_ports())
        port->addItem(QString::fromStdString(entry));
    const int listed = port->findText(text, Qt::MatchExactly);
    if (listed >= 0)
        port->setCurrentIndex(listed);
    else
        port->setEditText(text);
}

void list_ports()
{
    QComboBox* port = setform_selectors.port;
    port->clear();
    for (const SerialPortEntry& entry : comlist2())
        port->addItem(QString::fromStdString(entry.friendly_name + "=" + entry.port_name));
    serial_port_items = port->count();
    list_recent_tcp_ports();
    port->setCurrentIndex(port->count() > 0 ? 0 : -1);
}

void Gui_setform()
{
    auto* form = new PortDialog;
    PortSetForm = form;
    form->setObjectName(QStringLiteral("PortSetForm"));
    form->setWindowTitle(QStringLiteral("Set"));
    form->setFixedSize(210, 460);
    form->setWindowIcon(icon);
    form->setModal(false);
    form->setAttribute(Qt::WA_QuitOnClose, false);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect bounds(QPoint(0, 0), form->size());
        bounds.moveCenter(screen->availableGeometry().center());
        form->move(bounds.topLeft());
    }
    form->show();

    auto* panel = new QWidget(form);
    panel->setGeometry(0, 0, 210, 460);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor(204, 204, 204));
    panel->setPalette(palette);

    PortSetSelectors& s = setform_selectors;
    s.port = row(panel, QStringLiteral("COM"), 5, 25);
    // Besides the listed ports, the box takes a typed Modbus TCP entry "tcp://HOST[:PORT]";
    // typed text is the port name and never becomes an item.
    s.port->setEditable(true);
    s.port->setInsertPolicy(QComboBox::NoInsert);
    s.port->setCompleter(nullptr);  // the typed text stays as typed
    s.baud = row(panel, QStringLiteral("Baud Rate"), 55, 75);
    for (int rate : kBaudRates)
        s.baud->addItem(QString::number(rate));
    s.baud->setCurrentIndex(1);

    s.data_bits = row(panel, QStringLiteral("Byte"), 105, 125);
    for (int bits : kDataBits)
        s.data_bits->addItem(QString::number(bits));
    s.data_bits->setCurrentIndex(3);

    s.parity = row(panel, QStringLiteral("Odd-even"), 155, 175);
    for (const char* item : kParityItems)
        s.parity->addItem(QString::fromLatin1(item));
    s.parity->setCurrentIndex(0);

    s.stop_bits = row(panel, QStringLiteral("Stop Bit"), 205, 225);
    for (int bits : kStopBits)
        s.stop_bits->addItem(QString::number(bits));
    s.stop_bits->setCurrentIndex(0);

    s.flow_control = row(panel, QStringLiteral("Flow Control"), 255, 275);
    for (const char* item : kFlowControlItems)
        s.flow_control->addItem(QString::fromLatin1(item));
    s.flow_control->setCurrentIndex(0);

    s.slave = row(panel, QStringLiteral("Slave Address"), 305, 325);
    for (int address = 1; address <= kSlaveAddresses; ++address)
        s.slave->addItem(QStringLiteral("%1#Inverter").arg(address, 2, 10, QLatin1Char('0')));
    s.slave->setCurrentIndex(0);

    s.model = row(panel, QStringLiteral("VFD model"), 355, 375);
    s.model->addItem(QString::fromStdString(std::string(ZOLT_model_name_EVRO)));
    s.model->setCurrentIndex(0);

    QObject::connect(s.port, &QComboBox::currentTextChanged, s.port, [] { show_line_settings_for_port(); });
    show_line_settings_for_port();

    btn_setform_OK = new QPushButton(QStringLiteral("OK"), panel);
    btn_setform_OK->setGeometry(60, 420, 88, 28);
    btn_setform_OK->setAutoDefault(false);
    QObject::connect(btn_setform_OK, &QPushButton::clicked, btn_setform_OK, [] { Gui_setform_apply(); });

    // Keyboard preview: the handler sees every key of the dialog before the focused control.
    install_key_preview(form, Gui_setform_keydown);
    panel->show();
}

PortSettingsChoice chosen_port_settings()
{
    const PortSetSelectors& s = setform_selectors;
    PortSettingsChoice choice;
    choice.settings.Address = chosen_port_name().toStdString();
    choice.settings.BaudRate = kBaudRates.at(chosen(s.baud));
    choice.settings.DataBits = kDataBits.at(chosen(s.data_bits));
    choice.settings.Parity = kParityLetters.at(chosen(s.parity));
    choice.settings.StopBits = kStopBits.at(chosen(s.stop_bits));
    choice.settings.InverterAddress = static_cast<uint8_t>(chosen(s.slave) + 1);
    choice.model = item_value(s.model->currentText()).toStdString();
    return choice;
}

void set_port_settings_apply_step(std::function<void(const PortSettingsChoice&)> step)
{
    port_settings_apply_step = std::move(step);
}

void Gui_setform_apply()
{
    PortSetForm->hide();
    const PortSettingsChoice choice = chosen_port_settings();
    const std::string& port_name = choice.settings.Address;
    if (is_tcp_port_name(port_name) && std::holds_alternative<TcpEndpoint>(parse_tcp_endpoint(port_name))) {
        remember_tcp_port(port_name);
        list_recent_tcp_ports();
    }
    if (port_settings_apply_step)
        port_settings_apply_step(choice);
}

bool Gui_setform_keydown(int key, int modifiers)
{
    Trace(key, modifiers, "PortSetForm快捷键触发");
    if (key == kKeyEnter) {
        btn_setform_OK->click();
        return true;
    }
    if (key == kKeyEscape) {
        PortSetForm->hide();
        return true;
    }
    return false;
}

void show_port_settings()
{
    if (PortSetForm)
        bring_to_view(PortSetForm);
}
