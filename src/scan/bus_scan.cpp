#include "scan/bus_scan.h"

#include "catalog/register_map.h"
#include "link/serial_device.h"
#include "link/tcp_endpoint.h"

#include <modbus.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <charconv>
#include <variant>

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

// One probe: the run-status register of one slave. Returns the find, or nothing.
std::optional<ScanFind> probe(modbus_t* ctx, const ScanSetting& setting, int slave)
{
    modbus_flush(ctx);  // bytes of an earlier answer that came too late must not pass for this one
    if (modbus_set_slave(ctx, slave) != 0)
        return std::nullopt;
    uint16_t value = 0;
    if (modbus_read_registers(ctx, reg::RunStatus, 1, &value) == 1)
        return ScanFind {slave, setting, value, std::nullopt};
    const int code = errno;
    if (code > MODBUS_ENOBASE && code <= MODBUS_ENOBASE + MODBUS_EXCEPTION_GATEWAY_TARGET)
        return ScanFind {slave, setting, std::nullopt, uint8_t(code - MODBUS_ENOBASE)};
    return std::nullopt;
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

size_t ScanPlan::probes() const
{
    return is_tcp_port_name(port) ? slaves.size() : settings().size() * slaves.size();
}

namespace {

// Modbus TCP ("tcp://HOST[:PORT]"): the line settings mean nothing, so every unit id of the plan
// is asked once over one connection; finds carry the plan's first setting.
ScanResult run_tcp_scan(const ScanPlan& plan, const ScanCallbacks& callbacks)
{
    ScanResult result;
    const auto parsed = parse_tcp_endpoint(plan.port);
    if (const auto* bad = std::get_if<std::string>(&parsed)) {
        result.error = *bad;
        return result;
    }
    const TcpEndpoint& endpoint = std::get<TcpEndpoint>(parsed);
    const std::vector<ScanSetting> settings = plan.settings();
    const ScanSetting setting = settings.empty() ? ScanSetting {} : settings.front();
    modbus_t* ctx = new_tcp_context(endpoint);
    if (!ctx) {
        result.error = connect_error_text(endpoint, errno);
        return result;
    }
    modbus_set_error_recovery(ctx, MODBUS_ERROR_RECOVERY_NONE);
    modbus_set_response_timeout(ctx, 0, 500000);  // connecting: as long as the tool's connection
    if (modbus_connect(ctx) != 0) {
        result.error = connect_error_text(endpoint, errno);
        modbus_free(ctx);
        return result;
    }
    const auto usec = std::chrono::duration_cast<std::chrono::microseconds>(plan.timeout).count();
    modbus_set_response_timeout(ctx, uint32_t(usec / 1000000), uint32_t(usec % 1000000));
    modbus_set_byte_timeout(ctx, uint32_t(usec / 1000000), uint32_t(usec % 1000000));
    for (int slave : plan.slaves) {
        if (callbacks.cancelled && callbacks.cancelled()) {
            result.cancelled = true;
            break;
        }
        if (callbacks.progress)
            callbacks.progress(result.probes, plan.slaves.size(), setting, slave);
        ++result.probes;
        // An answer that came after its time-out would otherwise meet the next probe.
        modbus_flush(ctx);
        if (auto find = probe(ctx, setting, slave)) {
            result.finds.push_back(*find);
            if (callbacks.found)
                callbacks.found(*find);
            if (plan.stop_at_first)
                break;
        }
    }
    modbus_close(ctx);
    modbus_free(ctx);
    return result;
}

} // namespace

ScanResult run_scan(const ScanPlan& plan, const ScanCallbacks& callbacks)
{
    if (is_tcp_port_name(plan.port))
        return run_tcp_scan(plan, callbacks);
    ScanResult result;
    const std::vector<ScanSetting> settings = plan.settings();
    const size_t total = settings.size() * plan.slaves.size();
    const std::string path = serial_device::device_path(plan.port);
    const auto usec = std::chrono::duration_cast<std::chrono::microseconds>(plan.timeout).count();

    for (const ScanSetting& setting : settings) {
        int reservation = -1;
        if (auto busy = serial_device::reserve(path, reservation)) {
            result.error = busy->message();
            return result;
        }
        modbus_t* ctx = modbus_new_rtu(path.c_str(), setting.baud, setting.parity, setting.data_bits, setting.stop_bits);
        auto release = [&] {
            if (ctx) {
                serial_device::release(reservation, modbus_get_socket(ctx));
                modbus_close(ctx);
                modbus_free(ctx);
            } else {
                serial_device::release(reservation, -1);
            }
        };
        if (!ctx || modbus_connect(ctx) != 0) {
            result.error = "Cannot open " + path + ": " + modbus_strerror(errno);
            release();
            return result;
        }
        if (auto refused = serial_device::set_exact_speed(modbus_get_socket(ctx), setting.baud)) {
            result.error = refused->message();
            release();
            return result;
        }
        modbus_set_error_recovery(ctx, MODBUS_ERROR_RECOVERY_NONE);
        modbus_set_response_timeout(ctx, uint32_t(usec / 1000000), uint32_t(usec % 1000000));
        modbus_set_byte_timeout(ctx, uint32_t(usec / 1000000), uint32_t(usec % 1000000));

        for (int slave : plan.slaves) {
            if (callbacks.cancelled && callbacks.cancelled()) {
                result.cancelled = true;
                release();
                return result;
            }
            if (callbacks.progress)
                callbacks.progress(result.probes, total, setting, slave);
            ++result.probes;
            if (auto find = probe(ctx, setting, slave)) {
                result.finds.push_back(*find);
                if (callbacks.found)
                    callbacks.found(*find);
                if (plan.stop_at_first) {
                    release();
                    return result;
                }
            }
        }
        release();
    }
    return result;
}
