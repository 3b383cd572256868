#include "scan/bus_scan.h"

#include "catalog/register_map.h"
#include "link/modbus_connection.h"
#include "link/provided_ports.h"
#include "link/tcp_endpoint.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        std::string_view part = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ')
            part.remove_suffix(1);
        parts.push_back(part);
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

std::optional<int> whole_number(std::string_view text)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

template <typename T>
void add_unique(std::vector<T>& list, T value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

} // namespace

std::vector<ScanSetting> ScanPlan::settings() const
{
    std::vector<ScanSetting> list;
    for (int baud : bauds)
        for (char parity : parities)
            for (int stop : stop_bits)
                list.push_back({baud, parity, 8, stop});
    return list;
}

std::vector<int> default_scan_bauds() { return {4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200}; }
std::vector<char> default_scan_parities() { return {'N', 'E', 'O'}; }
std::vector<int> default_scan_slaves()
{
    std::vector<int> slaves;
    for (int s = 1; s <= 32; ++s)
        slaves.push_back(s);
    return slaves;
}

std::optional<std::vector<int>> parse_scan_bauds(std::string_view text, std::string& error)
{
    std::vector<int> bauds;
    for (std::string_view part : split(text, ',')) {
        const auto baud = whole_number(part);
        if (!baud || *baud < 50 || *baud > 4000000) {
            error = "not a baud rate: '" + std::string(part) + "' (50 to 4000000)";
            return std::nullopt;
        }
        add_unique(bauds, *baud);
    }
    return bauds;
}

std::optional<std::vector<int>> parse_scan_slaves(std::string_view text, std::string& error)
{
    std::vector<int> slaves;
    for (std::string_view part : split(text, ',')) {
        const size_t dash = part.find('-');
        const auto first = whole_number(part.substr(0, dash));
        const auto last = dash == std::string_view::npos ? first : whole_number(part.substr(dash + 1));
        if (!first || !last || *first < 1 || *last > 247 || *first > *last) {
            error = "not a slave address or range: '" + std::string(part) + "' (1 to 247, e.g. 1-32)";
            return std::nullopt;
        }
        for (int s = *first; s <= *last; ++s)
            add_unique(slaves, s);
    }
    return slaves;
}

std::optional<std::vector<char>> parse_scan_parities(std::string_view text, std::string& error)
{
    std::vector<char> parities;
    for (std::string_view part : split(text, ',')) {
        const char letter = part.size() == 1 ? char(std::toupper(static_cast<unsigned char>(part.front()))) : '?';
        if (letter != 'N' && letter != 'E' && letter != 'O') {
            error = "not a parity: '" + std::string(part) + "' (N, E or O)";
            return std::nullopt;
        }
        add_unique(parities, letter);
    }
    return parities;
}

std::optional<std::vector<int>> parse_scan_stop_bits(std::string_view text, std::string& error)
{
    std::vector<int> stops;
    for (std::string_view part : split(text, ',')) {
        const auto stop = whole_number(part);
        if (!stop || (*stop != 1 && *stop != 2)) {
            error = "not a number of stop bits: '" + std::string(part) + "' (1 or 2)";
            return std::nullopt;
        }
        add_unique(stops, *stop);
    }
    return stops;
}

std::string nothing_answered_text(const ScanResult& result, std::chrono::milliseconds timeout,
                                  const std::function<std::string(int ms)>& longer_timeout)
{
    if (!result.finds.empty() || result.cancelled || result.error || result.probes == 0)
        return {};
    // Three times as long finds a drive that answers a little late; beyond a few seconds a
    // longer wait is no remedy.
    constexpr int kLongestSuggested = 5000;
    const int ms = int(timeout.count());
    std::string text = "No drive answered within " + std::to_string(ms) + " ms.";
    if (ms < kLongestSuggested)
        text += " A drive that answers later (its \"Response delay\" parameter holds its answers back) is missed: "
                "try a longer time-out, " + longer_timeout(std::min(ms * 3, kLongestSuggested)) + ".";
    return text;
}

std::string run_status_text(const ScanFind& find)
{
    if (find.exception)
        return "exception " + std::to_string(*find.exception);
    if (!find.run_status)
        return "unknown";
    switch (*find.run_status) {
    case reg::RunStatusForward: return "running forward";
    case reg::RunStatusStopped: return "stopped";
    default: return "running reverse";
    }
}

size_t add_find(std::vector<ScanDrive>& drives, const ScanFind& find)
{
    for (size_t i = 0; i < drives.size(); ++i) {
        ScanDrive& drive = drives[i];
        if (drive.slave == find.slave && drive.baud == find.setting.baud) {
            drive.settings.push_back(find.setting);
            drive.latest = find;
            return i;
        }
    }
    drives.push_back(ScanDrive {find.slave, find.setting.baud, {find.setting}, find});
    return drives.size() - 1;
}

std::vector<ScanDrive> group_finds(const std::vector<ScanFind>& finds)
{
    std::vector<ScanDrive> drives;
    for (const ScanFind& find : finds)
        add_find(drives, find);
    return drives;
}

namespace {

// The distinct texts of the drive's settings, in order, joined by ", ".
std::string distinct_joined(const ScanDrive& drive, const std::function<std::string(const ScanSetting&)>& text_of)
{
    std::vector<std::string> texts;
    for (const ScanSetting& setting : drive.settings)
        add_unique(texts, text_of(setting));
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : ", ") + text;
    return joined;
}

} // namespace

std::string parities_text(const ScanDrive& drive)
{
    return distinct_joined(drive, [](const ScanSetting& s) { return std::string(1, s.parity); });
}

std::string stop_bits_text(const ScanDrive& drive)
{
    return distinct_joined(drive, [](const ScanSetting& s) { return std::to_string(s.stop_bits); });
}

std::string settings_text(const ScanDrive& drive)
{
    return distinct_joined(drive, [](const ScanSetting& s) {
        return std::to_string(s.data_bits) + s.parity + std::to_string(s.stop_bits);
    });
}

size_t ScanPlan::probes() const
{
    return is_tcp_port_name(port) ? slaves.size() : settings().size() * slaves.size();
}

namespace {

// A scan waits for each answer only as long as the plan says, and lets no late answer hold up the
// next probe: an answer from another slave address never fits a probe, so it is simply dropped.
LinkTimeouts scan_timeouts(const ScanPlan& plan)
{
    LinkTimeouts timeouts;
    timeouts.answer = plan.timeout;
    timeouts.late_answer_quiet = std::chrono::milliseconds(0);
    return timeouts;
}

Modbusinis line_for(const std::string& port, const ScanSetting& setting)
{
    Modbusinis line;
    line.Address = port;
    line.BaudRate = setting.baud;
    line.DataBits = setting.data_bits;
    line.Parity = std::string(1, setting.parity);
    line.StopBits = setting.stop_bits;
    line.InverterAddress = 1;
    return line;
}

// One probe: the run-status register of one slave. A drive that answers with an exception is a
// find too: it is there, and refused.
std::optional<ScanFind> probe(ModbusConnection& link, const ScanSetting& setting, int slave)
{
    const ReadResult answer = link.read_registers(uint8_t(slave), reg::RunStatus, 1);
    if (answer.ok())
        return ScanFind {slave, setting, answer.values.front(), std::nullopt};
    if (answer.error->exception)
        return ScanFind {slave, setting, std::nullopt, answer.error->exception_code};
    return std::nullopt;
}

// Asks every slave of the plan at one setting. False when the scan ends here: cancelled, or
// stopped at its first find.
bool probe_slaves(ModbusConnection& link, const ScanPlan& plan, const ScanSetting& setting, size_t total,
                  const ScanCallbacks& callbacks, ScanResult& result)
{
    for (int slave : plan.slaves) {
        if (callbacks.cancelled && callbacks.cancelled()) {
            result.cancelled = true;
            return false;
        }
        if (callbacks.progress)
            callbacks.progress(result.probes, total, setting, slave);
        ++result.probes;
        if (auto find = probe(link, setting, slave)) {
            result.finds.push_back(*find);
            add_find(result.drives, *find);
            if (callbacks.found)
                callbacks.found(*find);
            if (plan.stop_at_first)
                return false;
        }
    }
    return true;
}

// Tells of the drives found since the last call: none of them can change any more.
void report_complete_drives(const ScanResult& result, const ScanCallbacks& callbacks, size_t& reported)
{
    for (; reported < result.drives.size(); ++reported)
        if (callbacks.drive_complete)
            callbacks.drive_complete(result.drives[reported]);
}

// Asks every setting of the plan on `line` (the port itself, or the device of a provided port).
void probe_settings(const ScanPlan& plan, const std::string& line, const ScanCallbacks& callbacks, ScanResult& result)
{
    std::vector<ScanSetting> settings = plan.settings();
    // Over Modbus TCP the line settings mean nothing: every unit id is asked once, and finds
    // carry the plan's first setting.
    if (is_tcp_port_name(plan.port))
        settings = {settings.empty() ? ScanSetting {} : settings.front()};
    const size_t total = plan.probes();
    size_t reported = 0;
    for (size_t i = 0; i < settings.size(); ++i) {
        // Baud rates are outermost: a new rate cannot add to the drives found so far.
        if (i > 0 && settings[i].baud != settings[i - 1].baud)
            report_complete_drives(result, callbacks, reported);
        ModbusConnection link(line_for(line, settings[i]), scan_timeouts(plan));
        if (auto failed = link.open()) {
            result.error = failed->text;
            break;
        }
        if (!probe_slaves(link, plan, settings[i], total, callbacks, result))
            break;
    }
    report_complete_drives(result, callbacks, reported);
}

} // namespace

ScanResult run_scan(const ScanPlan& plan, const ScanCallbacks& callbacks)
{
    ScanResult result;
    const std::optional<ProvidedPort> provided = provided_port(plan.port);
    if (!provided) {
        probe_settings(plan, plan.port, callbacks, result);
        return result;
    }
    // One line with one drive for the whole scan: each setting's connection opens its device,
    // and the drive hears only what is sent at its own rate.
    Modbusinis drive = line_for(plan.port, plan.provided_setting);
    drive.InverterAddress = uint8_t(plan.provided_slave);
    auto opened = provided->open(drive);
    if (auto* failed = std::get_if<std::string>(&opened)) {
        result.error = *failed;
        return result;
    }
    const std::unique_ptr<ProvidedLine> line = std::move(std::get<std::unique_ptr<ProvidedLine>>(opened));
    probe_settings(plan, line->device_path(), callbacks, result);
    return result;
}
