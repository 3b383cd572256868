// The parameter rows of the active catalogue, for the page's commands and the command line.
#pragma once

#include "catalog/ZOLT_data.h"

#include <span>

// Only the span is taken under the shared-state lock (the catalogue is replaced under it); the
// rows themselves are not guarded by it. The window thread writes them, and a DownLoad or UpLoad
// writes them on its worker thread while the application-modal progress window keeps the window
// thread's handlers from touching them. The poller reads no parameter rows.
std::span<ZOLT_code> active_rows();
