// The "Find drive…" dialog: scans a port for drives (see scan/bus_scan.h) with progress and
// Cancel, lists every drive found (one row per slave address and baud rate, with the parities
// it answered at), and fills the port dialog with the one the user chooses.
#pragma once

#include "scan/bus_scan.h"

#include <QDialog>

#include <atomic>
#include <thread>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

class FindDriveDialog : public QDialog {
public:
    FindDriveDialog();
    ~FindDriveDialog() override;

    // Starts a scan with the dialog's fields; false (with the reason shown) when a field is wrong.
    bool start();
    void cancel();
    bool scanning() const { return worker_.joinable(); }
    // Fills the port dialog with the drive in row `row` of the list and shows that dialog.
    bool use_find(int row);

    QComboBox* port_box() const { return port_; }
    QLineEdit* bauds_box() const { return bauds_; }
    QLineEdit* slaves_box() const { return slaves_; }
    QLineEdit* parities_box() const { return parities_; }
    QSpinBox* timeout_box() const { return timeout_; }
    QTableWidget* finds_table() const { return table_; }
    QLabel* status_label() const { return status_; }
    const std::vector<ScanDrive>& drives() const { return drives_; }

private:
    // The port name the port box holds: the chosen item's value part, or the typed text.
    QString scanned_port() const;
    void finished(const ScanResult& result, std::chrono::milliseconds timeout);
    void add_find(const ScanFind& find);

    QComboBox* port_ = nullptr;
    QLineEdit* bauds_ = nullptr;
    QLineEdit* slaves_ = nullptr;
    QLineEdit* parities_ = nullptr;
    QSpinBox* timeout_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* use_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QTableWidget* table_ = nullptr;
    std::vector<ScanDrive> drives_;
    std::thread worker_;
    std::atomic<bool> cancel_ {false};
};

// Shows the dialog (built on first use).
void show_find_drive();
FindDriveDialog* find_drive_dialog();
