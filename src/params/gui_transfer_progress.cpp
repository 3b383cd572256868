/*
 * Keeps the window thread responsive during a transfer by giving the work to a new thread and
 * waiting for it in a nested event loop. The two threads meet in three places: progress comes back
 * as queued calls, a cancel goes out through an atomic flag, and the summary is read after the
 * worker has been joined. The dialog, the control and the summary live on the stack of the waiting
 * call, so that join must come before it returns.
 */
#include "params/gui_transfer_progress.h"

#include "catalog/register_map.h"
#include "ui/gui_control.h"
#include "ui/stop_key_everywhere.h"

#include <QDialog>
#include <QEventLoop>
#include <QKeySequence>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include <atomic>

namespace {

// The dialog cannot be closed while the worker runs: Escape and the window frame cancel instead.
// It keeps the rest of the tool out of reach (nothing may change the rows meanwhile), so it
// carries STOP itself: its button and the tool's STOP key. Cancel ends the transfer only.
class TransferDialog : public QDialog {
public:
    TransferDialog(QWidget* parent, const QString& verb, size_t total)
        : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint), verb_(verb), total_(total)
    {
        setWindowTitle(verb);
        setWindowModality(Qt::ApplicationModal);
        setFixedSize(320, 110);
        label_ = new QLabel(this);
        label_->setGeometry(15, 10, 290, 24);
        bar_ = new QProgressBar(this);
        bar_->setGeometry(15, 38, 290, 22);
        // A total of 0 gives the range 0 to 0, which Qt draws as a busy indicator.
        bar_->setRange(0, int(total));
        auto* stop = new QPushButton("STOP drive", this);
        stop->setObjectName("stopDrive");
        stop->setGeometry(115, 70, 100, 28);
        stop->setStyleSheet("color: rgb(200, 0, 0); font-weight: bold;");
        // Without this, Enter in the dialog could press the button as its default.
        stop->setAutoDefault(false);
        stop->setToolTip(QString("Stop the drive along its deceleration ramp (%1); the %2 goes on")
                             .arg(QKeySequence(kStopEverywhereKey).toString(QKeySequence::NativeText), verb));
        QObject::connect(stop, &QPushButton::clicked, this, [] { send_command(cmd::Stop); });
        auto* cancel = new QPushButton("Cancel", this);
        cancel->setObjectName("cancelTransfer");
        cancel->setGeometry(225, 70, 80, 28);
        cancel->setAutoDefault(false);
        cancel->setToolTip(QString("End the %1 (Esc); this does not stop the drive").arg(verb));
        QObject::connect(cancel, &QPushButton::clicked, this, [this] { request_cancel(); });
        show_progress(0);
    }

    void show_progress(size_t done)
    {
        label_->setText(QString("%1 %2/%3").arg(verb_).arg(done).arg(total_));
        bar_->setValue(int(done));
    }

    void request_cancel()
    {
        cancel_flag.store(true);
        label_->setText(QString("%1 %2").arg(verb_, "cancelling..."));
    }

    // Leaves out QDialog::reject(), which would hide the dialog while the worker still runs;
    // closing the window also ends up here.
    void reject() override { request_cancel(); }

    std::atomic<bool> cancel_flag {false};

private:
    QString verb_;
    size_t total_;
    QLabel* label_;
    QProgressBar* bar_;
};

TransferDialog* active_dialog = nullptr;

} // namespace

TransferSummary run_transfer_with_progress(QWidget* parent, const QString& verb, size_t total,
                                           const std::function<TransferSummary(const TransferControl&)>& work)
{
    TransferDialog dialog(parent, verb, total);
    TransferControl control;
    control.cancel = &dialog.cancel_flag;
    // Progress crosses to the window thread as queued calls; they die with the dialog.
    control.progress = [&dialog](size_t done, size_t) {
        // A call queued before Cancel may run after it; the flag check keeps it from overwriting
        // the "cancelling..." label.
        QMetaObject::invokeMethod(&dialog, [&dialog, done] {
            if (!dialog.cancel_flag.load())
                dialog.show_progress(done);
        }, Qt::QueuedConnection);
    };

    TransferSummary summary;
    QThread* worker = QThread::create([&] { summary = work(control); });
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    active_dialog = &dialog;
    dialog.show();
    worker->start();
    loop.exec();
    // The finished signal is emitted while the thread is still winding down, and deleting a
    // running QThread aborts the program.
    worker->wait();
    delete worker;
    // Cleared while the dialog still exists, so that cancel_active_transfer() cannot reach a
    // destroyed one.
    active_dialog = nullptr;
    dialog.hide();
    return summary;
}

QWidget* active_transfer_dialog() { return active_dialog; }

void cancel_active_transfer()
{
    if (active_dialog)
        active_dialog->request_cancel();
}
