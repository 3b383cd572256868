// Process entry: version caption, the first trace line, then the windows and the message loop.
#include "app/diag.h"
#include "app/version.h"
#include "ui/gui.h"

#include <cstdio>
#include <cstdlib>

int main()
{
    ZOLT_version = kZoltVersionText;
    Trace("ok");
    const int status = Gui();
    // The poller thread runs until the process ends and may be inside a request or a log line
    // right now: leave without running static destructors under its feet.
    std::fflush(nullptr);
    std::_Exit(status);
}
