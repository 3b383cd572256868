// Soak of the status poller against the drive simulator running as its own process
// (zolt-cli simulate, next to this program): the poller runs as in the tool, with all six
// monitor slots chosen and the control page shown, for the given time. Prints requests per
// second (counted from the simulator's trace, one line per request it answered) and the
// resident memory of both processes at the start, after the first 10 s and at the end.
// Exits with 1 when either grew by more than 1 MB after the first 10 s.
//
//   build/bench_poller_soak [SECONDS] [--model NAME]      (default 60 s, EVRO)
#include "base/shared_state.h"
#include "catalog/model_registry.h"
#include "link/modbus.h"
#include "link/poller.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn, so the simulator process gets this program's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// In the kB that /proc reports. Growth of exactly this much still passes.
constexpr long kGrowthLimitKb = 1024;
// The loop second whose sample becomes the baseline for growth and rate. main keeps the run at
// least 5 s longer, so there is always a stretch to measure after it.
constexpr int kSettleSeconds = 10;

// Shows nothing, counts what the poller shows; every monitor slot chosen, the page visible.
class CountingDisplay : public PollerDisplay {
public:
    // Atomic because the poller thread raises it while main reads it for the final report.
    std::atomic<uint64_t> updates {0};
    void set_lamp(Lamp, bool) override { ++updates; }
    void set_frequency_hz(double) override { ++updates; }
    void set_speed_raw(double) override { ++updates; }
    void set_monitor_text(int, const std::string&) override { ++updates; }
    bool control_page_visible() override { return true; }
    // Slots count from 0 and monitor items from 1, so slot 0 shows item 1 and slot 5 item 6.
    MonitorChoice monitor_choice(int slot) override { return {true, slot + 1}; }
};

// Takes VmRSS from /proc. Returns -1 when the file cannot be opened or has no such line, as for a
// process that has ended but has not been waited for.
long rss_kb(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1)
            break;
    std::fclose(f);
    return kb;
}

// Owns the child process, the reading end of its output pipe and the thread that counts its trace.
// The thread holds a pointer to this object, so the object must stay in place until stop() has
// joined it.
struct Simulator {
    pid_t pid = -1;
    FILE* out = nullptr;  // its standard output: "ready PATH", then one trace line per request
    std::atomic<uint64_t> requests {0};
    std::thread reader;

    // Returns once the simulator has printed its ready line, so main can open the link straight
    // afterwards. If another first line or none comes, it returns false with the process and
    // stream still held, and the destructor's stop() clears them up.
    bool start(const std::string& cli, const std::string& model, const std::string& link)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // posix_spawn wants pointers to writable characters, so each argument gets a string of its
        // own that lives until the call returns.
        std::string a0 = cli, a1 = "simulate", a2 = "--model", a4 = "--link", a6 = "--trace";
        std::string a3 = model, a5 = link;
        char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), a6.data(), nullptr};
        // The result is an error number, not -1 with errno. A failed exec may also show up only as
        // a child that exits at once, which the check for the ready line then catches.
        const int err = posix_spawn(&pid, cli.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its copy of the writing end: with it open, the reader would
        // never see end of file after the simulator ends, and the join in stop() would hang.
        close(fds[1]);
        if (err != 0) {
            close(fds[0]);
            return false;
        }
        out = fdopen(fds[0], "r");
        char line[512];
        if (!std::fgets(line, sizeof line, out) || std::strncmp(line, "ready ", 6) != 0)
            return false;
        // Besides counting, this keeps the pipe drained; a full pipe would block the simulator in
        // its trace output. A line longer than the buffer arrives in pieces, and only the piece
        // with the newline counts.
        reader = std::thread([this] {
            char l[512];
            while (std::fgets(l, sizeof l, out))
                if (std::strchr(l, '\n'))
                    ++requests;
        });
        return true;
    }
    // The order matters: ending the process closes the pipe's writing end, that ends the reader's
    // loop, and only after the join may the stream it reads be closed. A second call finds
    // everything reset and does nothing.
    void stop()
    {
        // kill() with a pid of -1 would signal every process this user may signal.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
        if (reader.joinable())
            reader.join();
        if (out)
            std::fclose(out);
        out = nullptr;
    }
    ~Simulator() { stop(); }
};

// The request count is a running total, so rates come from the difference of two samples.
struct Sample {
    double seconds = 0;
    uint64_t requests = 0;
    long own_kb = 0;
    long sim_kb = 0;
};

} // namespace

int main(int argc, char** argv)
{
    int seconds = 60;
    std::string model = "EVRO";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--model") && i + 1 < argc)
            model = argv[++i];
        else
            seconds = std::max(kSettleSeconds + 5, std::atoi(argv[i]));
    }
    if (!activate_model(model)) {
        std::fprintf(stderr, "unknown model %s\n", model.c_str());
        return 2;
    }
    // Resolved through /proc, so zolt-cli is found next to this program whatever the working
    // directory.
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    const std::string cli = (self.parent_path() / "zolt-cli").string();
    // The process id keeps the links of two soaks running at once apart.
    const std::string link = "/tmp/zolt-soak-" + std::to_string(getpid());

    Simulator sim;
    if (!sim.start(cli, model, link)) {
        std::fprintf(stderr, "cannot start %s simulate\n", cli.c_str());
        return 2;
    }
    Modbusinis settings;
    settings.Address = link;
    settings.BaudRate = 9600;
    settings.DataBits = 8;
    settings.Parity = "N";
    settings.StopBits = 1;
    settings.InverterAddress = 1;
    auto connection = std::make_shared<ModbusConnection>(settings);
    if (auto error = connection->open()) {
        std::fprintf(stderr, "open %s: %s\n", link.c_str(), error->message().c_str());
        return 2;
    }
    {
        // The connection is in place before the poller starts, so its first cycle already finds
        // it.
        std::lock_guard lock(shared_state_lock());
        Modbusini = settings;
        client = connection;
    }
    CountingDisplay display;
    set_poller_display(&display);

    const auto t0 = Clock::now();
    auto sample = [&] {
        return Sample {std::chrono::duration<double>(Clock::now() - t0).count(), sim.requests.load(),
                       rss_kb(getpid()), rss_kb(sim.pid)};
    };
    // Taken before the poller starts: the first row shows both processes without polling.
    const Sample start = sample();
    start_or_restart_poller();
    std::printf("poller soak: model %s, %d s, simulator pid %d\n", model.c_str(), seconds, int(sim.pid));
    std::printf("%8s %12s %10s %12s %12s\n", "time s", "requests", "req/s", "poller kB", "simulator kB");
    auto print = [](const Sample& s, const Sample& before) {
        // The first row compares the start sample with itself; the test avoids dividing by zero
        // and prints 0.
        const double rate = s.seconds > before.seconds ? double(s.requests - before.requests) / (s.seconds - before.seconds) : 0;
        std::printf("%8.1f %12llu %10.1f %12ld %12ld\n", s.seconds, (unsigned long long)s.requests, rate, s.own_kb, s.sim_kb);
        std::fflush(stdout);
    };
    print(start, start);
    Sample settled = start, last = start;
    for (int t = 1; t <= seconds; ++t) {
        // Waits for fixed points counted from t0, so the time spent on sampling and printing does
        // not add up over a long run.
        std::this_thread::sleep_until(t0 + std::chrono::seconds(t));
        const Sample s = sample();
        if (t == kSettleSeconds)
            settled = s;
        // A run of 65 s prints at 10, 20 and so on to 60, then at 65 with a rate over the last 5
        // s. The final second always prints, which makes `last` the end sample.
        if (t % 10 == 0 || t == seconds) {
            print(s, last);
            last = s;
        }
    }
    const Sample end = last;
    const double rate = double(end.requests - settled.requests) / (end.seconds - settled.seconds);
    const long own_growth = end.own_kb - settled.own_kb, sim_growth = end.sim_kb - settled.sim_kb;
    std::printf("requests per second after the first %d s: %.1f (%llu cycles of the poller, %llu display updates)\n",
                kSettleSeconds, rate, (unsigned long long)poller_progress().cycles,
                (unsigned long long)display.updates.load());
    std::printf("resident memory: poller %ld -> %ld -> %ld kB (growth after %d s: %+ld kB), simulator %ld -> %ld -> %ld kB (%+ld kB)\n",
                start.own_kb, settled.own_kb, end.own_kb, kSettleSeconds, own_growth, start.sim_kb, settled.sim_kb,
                end.sim_kb, sim_growth);
    // Each process is judged by itself, and one that shrinks counts as flat.
    const bool flat = own_growth <= kGrowthLimitKb && sim_growth <= kGrowthLimitKb;
    std::printf("%s: growth limit %ld kB\n", flat ? "flat" : "GROWING", kGrowthLimitKb);
    std::fflush(stdout);
    // Needed here because _Exit skips destructors, which would leave the simulator process
    // running.
    sim.stop();
    // The poller thread never returns: leave without running static destructors under it.
    std::_Exit(flat && end.requests > settled.requests ? 0 : 1);
}
