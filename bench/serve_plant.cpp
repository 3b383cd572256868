// Message-bus benchmark: `zolt-cli serve` run as a process, publishing a plant simulated on this
// machine to the Debian broker on loopback: 32 Modbus TCP lines, a simulated gateway each with 4
// EVRO drives answering at the pace of a 115200-baud serial line (128 drives), published every
// second. A subscriber takes every state message.
//
// Prints, over the measured time (after a few seconds of start-up):
//  - per drive the state messages a second (goal: at least 1 for every drive) and the longest
//    gap between two of a drive's states;
//  - the CPU serve used (percent of one core) and its resident memory, sampled every 5 s.
//
//   bench_serve_plant              20 s measured
//   bench_serve_plant --soak 3600  an hour: memory must stay flat (the samples are printed)
#include "sim/drive_simulator.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using bench_clock = std::chrono::steady_clock;

constexpr int kServeLines = 32;
// Must agree with the slave list given to each simulator in main, as the inventory numbers its
// drives from 1 up to this.
constexpr int kServeDrivesPerLine = 4;
constexpr int kServeBaud = 115200;
constexpr auto kWarmUp = std::chrono::seconds(5);

// Binds to port 0, for which the kernel picks a free port, and reads the choice back with
// getsockname. The socket is closed again so that the broker can listen there.
int free_loopback_port()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// utime + stime of a process, in seconds.
double process_cpu_seconds(qint64 pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name stands in brackets and may itself hold spaces or brackets, so fields can
    // only be counted from the last closing one.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    // The text after the name begins with field 3, the state; 14 and 15 are user and system time
    // in clock ticks. At 100 ticks a second, 250 ticks make 2.5 s.
    for (int i = 3; fields >> field; ++i)
        if (i == 14 || i == 15)
            ticks += std::stod(field);
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// VmRSS of a process, in KiB.
long resident_kib(qint64 pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // stol skips the blanks before the number and stops at the unit after it. A process that is
    // gone has no such line and gives 0.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// Arrival times of every drive's state messages.
struct StateCounter {
    // Guards `arrivals`, which the mosquitto thread fills and main evaluates.
    std::mutex mutex;
    // Keyed by topic. It keeps every arrival, about 460,800 for 128 drives over an hour at one a
    // second, but in this process and not in the memory measured for serve.
    std::map<std::string, std::vector<bench_clock::time_point>> arrivals;
};

// Runs on the thread that mosquitto_loop_start creates; `counter` is the pointer given to
// mosquitto_new. Only topic and time matter, the payload is not looked at.
void on_state(mosquitto*, void* counter, const mosquitto_message* message)
{
    auto* c = static_cast<StateCounter*>(counter);
    std::lock_guard lock(c->mutex);
    c->arrivals[message->topic].push_back(bench_clock::now());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int measured_seconds = 20;
    if (argc == 3 && !std::strcmp(argv[1], "--soak"))
        measured_seconds = std::max(10, std::atoi(argv[2]));
    else if (argc != 1) {
        std::fprintf(stderr, "usage: %s [--soak SECONDS]\n", argv[0]);
        return 2;
    }
    const std::string cli = (std::filesystem::path(argv[0]).parent_path() / "zolt-cli").string();

    // The plant: 32 gateways of 4 drives each.
    std::vector<std::unique_ptr<DriveSimulator>> gateways;
    // Slave numbers repeat on every gateway, so the line number in the name keeps drives apart:
    // the first row is line0-drive1, the last line31-drive4.
    std::string inventory = "name,port,slave,model\n";
    for (int line = 0; line < kServeLines; ++line) {
        SimulatorOptions options;
        options.model = "EVRO";
        options.slaves = {1, 2, 3, 4};
        options.baud = kServeBaud;
        options.wire_timing = true;
        options.request_log_limit = 0;
        options.tcp = SimTcpAddress {};
        // Held by pointer, so the running simulators stay where they are when the vector grows.
        gateways.push_back(std::make_unique<DriveSimulator>(options));
        if (const auto error = gateways.back()->start()) {
            std::fprintf(stderr, "simulator: %s\n", error->c_str());
            return 1;
        }
        for (int slave = 1; slave <= kServeDrivesPerLine; ++slave)
            inventory += "line" + std::to_string(line) + "-drive" + std::to_string(slave) + ","
                         + gateways.back()->device_path() + "," + std::to_string(slave) + ",EVRO\n";
    }

    // The broker, with its configuration in a folder of its own.
    QTemporaryDir dir;
    const int port = free_loopback_port();
    {
        // Since version 2, mosquitto turns away clients without a login on a configured listener
        // unless anonymous access is allowed, and neither client here logs in.
        std::string conf = "listener " + std::to_string(port) + " 127.0.0.1\npersistence false\nallow_anonymous true\n";
        // Started as root, mosquitto would change to its own user, which may have no access to the
        // temporary folder; naming the current user prevents that.
        if (const passwd* me = getpwuid(getuid()))
            conf += std::string("user ") + me->pw_name + "\n";
        // Both files are closed, and so written out, at the end of this block, before the programs
        // that read them start.
        QFile file(dir.filePath("broker.conf"));
        file.open(QIODevice::WriteOnly);
        file.write(conf.c_str());
        QFile plant(dir.filePath("plant.csv"));
        plant.open(QIODevice::WriteOnly);
        plant.write(inventory.c_str());
    }
    QProcess broker;
    broker.setProcessChannelMode(QProcess::MergedChannels);
    broker.setStandardOutputFile(dir.filePath("broker.log"));
    broker.start("mosquitto", {"-c", dir.filePath("broker.conf")});
    if (!broker.waitForStarted(10000)) {
        std::fprintf(stderr, "the broker (mosquitto) did not start\n");
        return 1;
    }
    // waitForStarted only tells that the process runs; the pause gives the broker time to open its
    // listener before the subscriber's single attempt to connect.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    StateCounter counter;
    mosquitto_lib_init();
    // Without a client id the library makes one up, which it allows only with a clean session,
    // hence `true`.
    mosquitto* subscriber = mosquitto_new(nullptr, true, &counter);
    mosquitto_message_callback_set(subscriber, on_state);
    if (mosquitto_connect(subscriber, "127.0.0.1", port, 30) != MOSQ_ERR_SUCCESS) {
        std::fprintf(stderr, "cannot subscribe at 127.0.0.1:%d\n", port);
        return 1;
    }
    // The + stands for exactly one topic level, so one subscription takes in all drives and the
    // topic tells them apart.
    mosquitto_subscribe(subscriber, nullptr, "zolt/+/state", 0);
    mosquitto_loop_start(subscriber);

    QProcess serve;
    serve.setStandardOutputFile(QProcess::nullDevice());
    serve.setStandardErrorFile(dir.filePath("serve.err"));
    // Started last, when broker and subscriber are ready for its first messages.
    serve.start(QString::fromStdString(cli),
                {"serve", "--inventory", dir.filePath("plant.csv"), "--mqtt",
                 QStringLiteral("mqtt://127.0.0.1:%1").arg(port), "--name", "bench"});
    if (!serve.waitForStarted(10000)) {
        std::fprintf(stderr, "%s did not start\n", cli.c_str());
        return 1;
    }
    const qint64 pid = serve.processId();

    // States that arrive during the warm-up are stored too; the time window applied further down
    // leaves them out.
    std::this_thread::sleep_for(kWarmUp);
    const auto from = bench_clock::now();
    // /proc gives the total since the process started, so the start-up share has to be subtracted.
    const double cpu_from = process_cpu_seconds(pid);
    std::vector<long> memory {resident_kib(pid)};
    std::printf("serve: 128 drives on 32 TCP lines (115200-baud line timing), published every second; "
                "measuring %d s\n", measured_seconds);
    std::printf("resident memory (KiB), every 5 s: %ld", memory.back());
    std::fflush(stdout);
    const auto to = from + std::chrono::seconds(measured_seconds);
    while (bench_clock::now() < to && serve.state() == QProcess::Running) {
        // The last wait is cut to the time left: 12 s are sampled after 5, 10 and 12 s. Should the
        // end pass between the loop's test and this line, the wait is negative and returns at
        // once.
        std::this_thread::sleep_for(std::min<bench_clock::duration>(std::chrono::seconds(5), to - bench_clock::now()));
        memory.push_back(resident_kib(pid));
        std::printf(" %ld", memory.back());
        std::fflush(stdout);
    }
    std::printf("\n");
    // The real length of the window, a little over the one asked for; rates and CPU share are
    // divided by this.
    const double seconds = std::chrono::duration<double>(bench_clock::now() - from).count();
    const double cpu = process_cpu_seconds(pid) - cpu_from;
    if (serve.state() != QProcess::Running) {
        std::fprintf(stderr, "serve ended early; see %s\n", qPrintable(dir.filePath("serve.err")));
        return 1;
    }
    // CPU and memory are read before this, as the process's /proc entries go with it.
    serve.terminate();
    serve.waitForFinished(10000);

    double lowest_rate = 1e9;
    double longest_gap = 0;
    size_t drives = 0;
    {
        // The subscriber's thread is still running and may add arrivals.
        std::lock_guard lock(counter.mutex);
        for (const auto& [topic, times] : counter.arrivals) {
            std::vector<bench_clock::time_point> in;
            std::copy_if(times.begin(), times.end(), std::back_inserter(in),
                         [&](auto t) { return t >= from && t <= from + std::chrono::duration<double>(seconds); });
            // A drive heard only outside the window still counts here, with a rate of 0.
            ++drives;
            lowest_rate = std::min(lowest_rate, double(in.size()) / seconds);
            // Gaps lie between two arrivals inside the window, so a drive with fewer than two adds
            // none.
            for (size_t i = 1; i < in.size(); ++i)
                longest_gap = std::max(longest_gap, std::chrono::duration<double>(in[i] - in[i - 1]).count());
        }
    }
    // A drive that never published has no entry and could not lower the minimum: with 127 topics
    // of 128 the result is forced to 0.
    if (drives < size_t(kServeLines * kServeDrivesPerLine))
        lowest_rate = 0;
    const long growth = memory.back() - memory.front();
    std::printf("drives publishing: %zu of %d\n", drives, kServeLines * kServeDrivesPerLine);
    std::printf("state messages a second, slowest drive: %.2f (goal >= 1)   longest gap: %.2f s\n", lowest_rate,
                longest_gap);
    // 5 CPU seconds in a 20 s window print as 25 %; several busy threads can take it above 100.
    std::printf("serve CPU: %.1f %% of one core   resident memory: %ld KiB at the start, %ld KiB at the end "
                "(%+ld KiB)\n",
                100.0 * cpu / seconds, memory.front(), memory.back(), growth);

    mosquitto_disconnect(subscriber);
    // `true` stops the thread without waiting for it to finish by itself. It has to be gone before
    // the client is destroyed and before `counter` goes out of scope.
    mosquitto_loop_stop(subscriber, true);
    mosquitto_destroy(subscriber);
    broker.terminate();
    broker.waitForFinished(5000);
    // A message may fall just outside the window, so slightly less than the goal passes: 58 states
    // in 60 s give 0.97.
    return lowest_rate >= 0.95 ? 0 : 1;
}
