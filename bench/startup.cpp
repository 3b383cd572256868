// Start-up cost: CPU time from process start to the first paint of the main window, against a
// bare Qt widgets program (build/bench_bare_window) that shows one window of the same size with a
// line in the same CJK font. Both run as fresh processes, alternating, on the same display; the
// medians are compared. The tool itself (build/zolt) runs as a user starts it, with
// ZOLT_STARTUP_PROBE set: it reports its CPU time at its main window's first paint and ends.
//
//   build/bench_startup [rounds]     (default 9; QT_QPA_PLATFORM=offscreen unless a display is set)
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// CPU microseconds that one child reported, or -1.
long long child_cpu_us(const QString& program, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZOLT_STARTUP_PROBE"), QStringLiteral("1"));
    p.setProcessEnvironment(environment);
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
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 9;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const QString tool = QString::fromStdString((self.parent_path() / "zolt").string());
    const QString bare = QString::fromStdString((self.parent_path() / "bench_bare_window").string());

    std::vector<long long> tool_us, bare_us;
    for (int i = 0; i < rounds; ++i) {
        const long long b = child_cpu_us(bare, {});
        const long long t = child_cpu_us(tool, {});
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
