// Modal progress dialog for DownLoad and UpLoad: the transfer runs on a worker thread, the
// window thread keeps painting and shows "DownLoad 123/626" with a Cancel button, and beside it
// "STOP drive" (and the STOP key), which stops the drive and lets the transfer go on.
#pragma once

#include "params/transfers.h"

#include <QString>

#include <functional>

class QWidget;

// Runs work(control) on a worker thread and returns its summary when it has finished. Meanwhile
// an application-modal dialog (so nothing else can change the rows) shows the progress; Cancel
// sets control.cancel, and the transfer stops before its next request.
TransferSummary run_transfer_with_progress(QWidget* parent, const QString& verb, size_t total,
                                           const std::function<TransferSummary(const TransferControl&)>& work);

// The dialog while a transfer runs (nullptr otherwise), for tests and benchmarks.
QWidget* active_transfer_dialog();
// Cancels the running transfer as the Cancel button does.
void cancel_active_transfer();
