// Process entry: "zolt --version" prints the version; otherwise the version caption, the first trace line, then the windows and the message loop.
#include "base/diag.h"
#include "base/version.h"
#include "app/simulated_port.h"
#include "app/gui_windows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && !std::strcmp(argv[1], "--version")) {
        std::printf("zolt %s\n", kZoltVersionNumber);
        return 0;
    }
    ZOLT_version = kZoltVersionText;
    provide_simulated_drive_port();
    Trace("ok");
    const int status = Gui();
    // The poller thread runs until the process ends and may be inside a request or a log line
    // right now: leave without running static destructors under its feet.
    std::fflush(nullptr);
    std::_Exit(status);
}
