/*
 * Runs a drive scan on a worker thread while the dialog stays usable, and copies a chosen result
 * into the port dialog's selectors. start() turns the fields into a ScanPlan, frees the port and
 * launches the thread. The thread touches no widget: it posts progress, finds and the final result
 * to the GUI thread, where add_find() and finished() change the table and labels. Row numbers in
 * the table are indexes into drives_, so the two are cleared and grown together. A scan counts as
 * running until finished() joins the thread, even if run_scan has already returned.
 */
#include "scan/gui_find_drive.h"

#include "base/shared_state.h"
#include "link/gui_setform.h"
#include "link/modbus.h"
#include "link/port_list.h"
#include "widgets/app_icon.h"
#include "widgets/window_placement.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Null until show_find_drive() first runs; used on the GUI thread.
FindDriveDialog* the_dialog = nullptr;

// Gives the comma-separated form the scan parsers read back, such as "9600,19200".
QString join(const std::vector<int>& list)
{
    QStringList parts;
    for (int n : list)
        parts << QString::number(n);
    return parts.join(QLatin1Char(','));
}

// Data bits 8, parity 'N' and 1 stop bit give "8N1".
QString setting_text(const ScanSetting& s)
{
    return QStringLiteral("%1%2%3").arg(s.data_bits).arg(QLatin1Char(s.parity)).arg(s.stop_bits);
}

// Chooses the item whose text (or value after "=") is `text`; false when there is none.
bool choose(QComboBox* box, const QString& text)
{
    // The first match wins. Without one the box keeps its current choice, so a caller that ignores
    // the result leaves the old value standing.
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i) == text || item_value(box->itemText(i)) == text) {
            box->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

// Puts the scanned port into the port dialog's port box: the listed item of that port (by name,
// or by device, "/dev/ttyUSB0" for "ttyUSB0"), else the port name as if typed there.
void choose_port(QComboBox* box, const QString& port)
{
    if (choose(box, port))
        return;
    // This looser comparison comes second, so that an item matching exactly is preferred to one
    // that merely means the same port.
    for (int i = 0; i < box->count(); ++i) {
        if (same_serial_port(item_value(box->itemText(i)).toStdString(), port.toStdString())) {
            box->setCurrentIndex(i);
            return;
        }
    }
    box->setEditText(port);
    if (QLineEdit* text = box->lineEdit())
        text->home(false);  // the start of a long path stays in view
}

// Only a count of 1 takes the singular, so an empty scan reads "0 drives".
QString plural(size_t count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromLatin1(count == 1 ? one : many));
}

} // namespace

FindDriveDialog::FindDriveDialog()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("findDriveDialog"));
    setWindowTitle(QStringLiteral("Find drive"));
    setWindowIcon(icon);
    // Closing this dialog as the last open window must not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(560, 480);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    port_ = new QComboBox(this);
    port_->setEditable(true);  // a device path can be typed
    // Pressing Enter on a typed path leaves the list of ports as it is.
    port_->setInsertPolicy(QComboBox::NoInsert);
    // The ports as the port dialog lists them, the simulated drive among them.
    for (const SerialPortEntry& entry : comlist2())
        port_->addItem(QString::fromStdString(entry.friendly_name + "=" + entry.port_name));
    // The defaults are put in as text and go through the same parsers as typed input when a scan
    // starts.
    bauds_ = new QLineEdit(join(default_scan_bauds()), this);
    slaves_ = new QLineEdit(QStringLiteral("1-32"), this);
    parities_ = new QLineEdit(QStringLiteral("N,E,O"), this);
    timeout_ = new QSpinBox(this);
    // The spin box enforces the range, which is why start() takes the value without checking it.
    timeout_->setRange(10, 5000);
    timeout_->setValue(100);
    timeout_->setSuffix(QStringLiteral(" ms"));
    form->addRow(QStringLiteral("Port"), port_);
    form->addRow(QStringLiteral("Baud rates"), bauds_);
    form->addRow(QStringLiteral("Slave addresses"), slaves_);
    form->addRow(QStringLiteral("Parities"), parities_);
    form->addRow(QStringLiteral("Time-out per request"), timeout_);
    layout->addLayout(form);

    auto* run_row = new QHBoxLayout;
    start_ = new QPushButton(QStringLiteral("Start"), this);
    start_->setObjectName(QStringLiteral("scanStart"));
    // Without this, Enter in one of the text fields could press the button, as QDialog does with
    // auto-default buttons.
    start_->setAutoDefault(false);
    // One button both starts and cancels; start() and finished() switch its label to match.
    connect(start_, &QPushButton::clicked, this, [this] {
        if (scanning())
            cancel();
        else
            start();
    });
    progress_ = new QProgressBar(this);
    run_row->addWidget(start_);
    run_row->addWidget(progress_, 1);
    layout->addLayout(run_row);
    status_ = new QLabel(QStringLiteral("A scan of the port the tool is connected to asks to close that connection first."), this);
    status_->setObjectName(QStringLiteral("scanStatus"));
    status_->setWordWrap(true);  // the advice after a scan that found nothing runs long
    layout->addWidget(status_);

    table_ = new QTableWidget(0, 5, this);
    // The column order here must match the cells built in add_find().
    table_->setHorizontalHeaderLabels({QStringLiteral("Address"), QStringLiteral("Baud"), QStringLiteral("Parity"),
                                       QStringLiteral("Stop bits"), QStringLiteral("Run status")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    // The row is used directly as an index into drives_, so sorting the table would pick the wrong
    // drive.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { use_find(row); });
    layout->addWidget(table_, 1);

    use_ = new QPushButton(QStringLiteral("Use this drive"), this);
    use_->setAutoDefault(false);
    connect(use_, &QPushButton::clicked, this, [this] {
        const auto rows = table_->selectionModel()->selectedRows();
        if (!rows.isEmpty())
            use_find(rows.front().row());
    });
    layout->addWidget(use_, 0, Qt::AlignRight);
}

FindDriveDialog::~FindDriveDialog()
{
    // The flag goes up before the join, so that the wait is for a scan told to stop and not for
    // the whole plan. The join is required: the thread's callbacks use this object, and destroying
    // a joinable std::thread terminates the process.
    cancel_ = true;
    if (worker_.joinable())
        worker_.join();
}

bool FindDriveDialog::start()
{
    // Assigning a new thread to worker_ while it is still joinable would terminate the process.
    if (scanning())
        return false;
    ScanPlan plan;
    plan.port = scanned_port().toStdString();
    std::string error;
    // Reads error by reference, so it shows whatever the last parser wrote, and returns false for
    // start() to pass on.
    auto bad = [&](const QString& what) {
        status_->setText(what + QStringLiteral(": ") + QString::fromStdString(error));
        return false;
    };
    if (plan.port.empty()) {
        error = "choose or type a port";
        return bad(QStringLiteral("Port"));
    }
    // The first wrong field ends the attempt. Nothing has been cleared by then, so the finds of
    // the previous scan stay listed.
    auto bauds = parse_scan_bauds(bauds_->text().toStdString(), error);
    if (!bauds)
        return bad(QStringLiteral("Baud rates"));
    auto slaves = parse_scan_slaves(slaves_->text().toStdString(), error);
    if (!slaves)
        return bad(QStringLiteral("Slave addresses"));
    auto parities = parse_scan_parities(parities_->text().toStdString(), error);
    if (!parities)
        return bad(QStringLiteral("Parities"));
    // Stop bits have no field here: the plan keeps its default of one stop bit.
    plan.bauds = *bauds;
    plan.slaves = *slaves;
    plan.parities = *parities;
    plan.timeout = std::chrono::milliseconds(timeout_->value());
    // The simulated drive keeps the slave address and line settings it was last connected with.
    {
        // The settings are copied inside this short scope, so the lock is released before the
        // question below waits for the user.
        std::lock_guard lock(shared_state_lock());
        // If the last settings are for another port or hold no baud rate, the plan's defaults
        // stand: slave 1 at 9600 8N1. An empty parity is taken as 'N', since front() needs a
        // non-empty string.
        if (Modbusini.Address == plan.port && Modbusini.BaudRate > 0) {
            plan.provided_slave = Modbusini.InverterAddress;
            plan.provided_setting = {Modbusini.BaudRate, Modbusini.Parity.empty() ? 'N' : Modbusini.Parity.front(),
                                     Modbusini.DataBits, Modbusini.StopBits};
        }
    }

    // A serial scan needs the port to itself: the tool's own connection on it is closed first,
    // if the user agrees.
    if (const auto link = current_client(); link && link->is_open() && same_serial_port(link->settings().Address, plan.port)) {
        // No is the default button, so a stray Enter does not drop a working connection.
        const auto answer = QMessageBox::question(
            this, windowTitle(),
            QStringLiteral("The tool's connection uses %1. Close it for the scan?\n"
                           "The control page stops until you connect again (OK in the port dialog).")
                .arg(QString::fromStdString(plan.port)),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            status_->setText(QStringLiteral("Not scanned: the tool's connection uses the port."));
            return false;
        }
        link->close();
    }

    // Cleared together, because add_find() recognises a new drive by its index being equal to the
    // row count.
    drives_.clear();
    table_->setRowCount(0);
    // Two baud rates, three parities, one stop bit and 32 slaves make 2 x 3 x 1 x 32 = 192 steps;
    // over Modbus TCP the same plan makes 32.
    progress_->setRange(0, int(plan.probes()));
    progress_->setValue(0);
    start_->setText(QStringLiteral("Cancel"));
    status_->setText(QStringLiteral("Scanning…"));
    // Must be reset before the thread starts, or the cancel of an earlier scan would stop this one
    // as well.
    cancel_ = false;
    // The plan is captured by value because start() returns while the scan is still running.
    worker_ = std::thread([this, plan] {
        ScanCallbacks callbacks;
        callbacks.cancelled = [this] { return cancel_.load(); };
        callbacks.progress = [this](size_t done, size_t, const ScanSetting& s, int slave) {
            // Callbacks run on the worker thread, and widgets may be used only on the GUI thread.
            // The queued call carries copies of its values, since the references end with the
            // callback.
            QMetaObject::invokeMethod(this, [this, done, s, slave] {
                progress_->setValue(int(done));
                status_->setText(QStringLiteral("Scanning: slave %1 at %2 baud, %3").arg(slave).arg(s.baud).arg(setting_text(s)));
            }, Qt::QueuedConnection);
        };
        callbacks.found = [this](const ScanFind& find) {
            QMetaObject::invokeMethod(this, [this, find] { add_find(find); }, Qt::QueuedConnection);
        };
        const ScanResult result = run_scan(plan, callbacks);
        // Posted last, so it runs after the progress and finds queued before it and its status
        // text is the one that stays.
        QMetaObject::invokeMethod(this, [this, result, plan] { finished(result, plan.timeout); }, Qt::QueuedConnection);
    });
    return true;
}

// Only raises the flag. The button and status change later, when run_scan has returned and
// finished() runs.
void FindDriveDialog::cancel() { cancel_ = true; }

void FindDriveDialog::add_find(const ScanFind& find)
{
    // A drive answering at one more parity of its rate updates its row.
    const int row = int(::add_find(drives_, find));
    const ScanDrive& drive = drives_[size_t(row)];
    // The free add_find appends new drives, so with two rows index 2 is a new drive and index 1 an
    // update.
    const bool added = row == table_->rowCount();
    if (added)
        table_->insertRow(row);
    const QStringList cells {QString::number(drive.slave), QString::number(drive.baud),
                             QString::fromStdString(parities_text(drive)), QString::fromStdString(stop_bits_text(drive)),
                             QString::fromStdString(run_status_text(drive.latest))};
    // setItem takes ownership of the new item and deletes the one it replaces.
    for (int column = 0; column < cells.size(); ++column)
        table_->setItem(row, column, new QTableWidgetItem(cells[column]));
    // Selecting the first drive lets "Use this drive" work without a click; later finds leave the
    // user's selection alone.
    if (added && row == 0)
        table_->selectRow(0);
}

QString FindDriveDialog::scanned_port() const
{
    return item_value(port_->currentText()).trimmed();
}

void FindDriveDialog::finished(const ScanResult& result, std::chrono::milliseconds timeout)
{
    // The thread posted this call as its last act, so the join is short. It also makes scanning()
    // false, which allows the next start.
    if (worker_.joinable())
        worker_.join();
    start_->setText(QStringLiteral("Start"));
    // After a cancel the bar stays at the number of probes really made.
    progress_->setValue(int(result.probes));
    // A cancelled scan may read "Cancelled: 1 drive found in 40 requests".
    if (result.error)
        status_->setText(QStringLiteral("Scan failed: ") + QString::fromStdString(*result.error));
    else
        status_->setText(QStringLiteral("%1%2 found in %3")
                             .arg(result.cancelled ? QStringLiteral("Cancelled: ") : QString())
                             .arg(plural(result.drives.size(), "drive", "drives"))
                             .arg(plural(result.probes, "request", "requests")));
    // The lambda words the advice for this dialog's own field; the hint is empty after a find, a
    // cancel or an error.
    const std::string hint = nothing_answered_text(result, timeout, [](int ms) {
        return "for example " + std::to_string(ms) + " ms in \"Time-out per request\"";
    });
    if (!hint.empty())
        status_->setText(status_->text() + QStringLiteral(".\n") + QString::fromStdString(hint));
}

bool FindDriveDialog::use_find(int row)
{
    if (row < 0 || size_t(row) >= drives_.size() || !PortSetForm)
        return false;
    const ScanDrive& drive = drives_[size_t(row)];
    // Where the drive answered at several parities, the first one tried.
    const ScanFind find {drive.slave, drive.settings.front(), {}, {}};
    PortSetSelectors& s = setform_selectors;
    // The slave box is addressed by position, slave n at index n - 1, so an address above its item
    // count cannot be chosen.
    if (!choose(s.baud, QString::number(find.setting.baud)) || find.slave > s.slave->count()) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("The port dialog cannot choose %1 baud, slave %2.")
                                 .arg(find.setting.baud)
                                 .arg(find.slave));
        return false;
    }
    choose_port(s.port, scanned_port());
    choose(s.data_bits, QString::number(find.setting.data_bits));
    // The indexes follow the port dialog's parity box: 1 for 'O', 2 for 'E', and 0 for the rest.
    s.parity->setCurrentIndex(find.setting.parity == 'O' ? 1 : find.setting.parity == 'E' ? 2 : 0);
    choose(s.stop_bits, QString::number(find.setting.stop_bits));
    s.slave->setCurrentIndex(find.slave - 1);
    QString status = QStringLiteral("The port dialog holds slave %1 at %2 baud, %3: press OK there to connect.")
                         .arg(find.slave)
                         .arg(find.setting.baud)
                         .arg(setting_text(find.setting));
    if (drive.settings.size() > 1)
        status += QStringLiteral(" The drive answered at %1 alike (the line keeps no parity, or the drive checks "
                                 "none).")
                      .arg(QString::fromStdString(settings_text(drive)));
    status_->setText(status);
    // This only shows the filled-in dialog; connecting is left to its OK button.
    show_port_settings();
    return true;
}

void show_find_drive()
{
    // Closing the dialog merely hides it, so its finds, and a scan still running, are there when
    // it is shown again.
    if (!the_dialog)
        the_dialog = new FindDriveDialog;  // lives until the process ends, like the other dialogs
    bring_to_view(the_dialog);
}

// Returns null until the dialog has been shown once.
FindDriveDialog* find_drive_dialog() { return the_dialog; }
