// Start-up cost: CPU time from process start to the first paint of the main window, against a
// bare Qt widgets program (build/bench_bare_window) that shows one window of the same size.
// Both run as fresh processes, alternating, on the same display; the medians are compared.
//
//   build/bench_startup [rounds]     (default 9; QT_QPA_PLATFORM=offscreen unless a display is set)
//
// Run with --tool, the program starts the tool's windows as the tool's main() does and reports
// its own CPU time at the main window's first paint.
#include "app/diag.h"
#include "app/version.h"
#include "bare_window/first_paint.h"
#include "link/gui_setform.h"
#include "ui/gui.h"

#include <QApplication>
#include <QMainWindow>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int run_tool()
{
    ZOLT_version = kZoltVersionText;
    Trace("ok");
    static int argc = 1;
    static char name[] = "zolt";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    Gui_forms();
    mainForm->show();
    show_port_settings();
    return report_cpu_at_first_paint(*mainForm);
}

// CPU microseconds that one child reported, or -1.
long long child_cpu_us(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return -1;
    for (const QByteArray& line : p.readAllStandardError().split('\n'))
        if (line.startsWith("cpu_us "))
            return line.mid(7).toLongLong();
    return -1;
}

double median_ms(std::vector<long long> us)
{
    std::sort(us.begin(), us.end());
    return double(us[us.size() / 2]) / 1000.0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--tool")
        return run_tool();
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 9;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const QString tool = QString::fromStdString(self.string());
    const QString bare = QString::fromStdString((self.parent_path() / "bench_bare_window").string());

    std::vector<long long> tool_us, bare_us;
    for (int i = 0; i < rounds; ++i) {
        const long long b = child_cpu_us(bare, {});
        const long long t = child_cpu_us(tool, {"--tool"});
        if (b < 0 || t < 0) {
            std::fprintf(stderr, "a child did not report its CPU time (bare %lld, tool %lld)\n", b, t);
            return 1;
        }
        bare_us.push_back(b);
        tool_us.push_back(t);
    }
    const double b = median_ms(bare_us), t = median_ms(tool_us);
    std::printf("platform %s, %d rounds\n",
                qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? "default" : qgetenv("QT_QPA_PLATFORM").constData(),
                rounds);
    std::printf("bare Qt window: median %.1f ms CPU to first paint\n", b);
    std::printf("tool          : median %.1f ms CPU to first paint\n", t);
    std::printf("ratio tool/bare %.2f (goal: at most 1.50) %s\n", t / b, t / b <= 1.5 ? "met" : "MISSED");
    return t / b <= 1.5 ? 0 : 1;
}
