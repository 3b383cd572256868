#include "params/transfers.h"

#include "app/diag.h"
#include "link/modbus.h"
#include "link/register_map.h"
#include "params/list_rows.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>

namespace {

bool is_password_row(const ZOLT_code& row)
{
    std::string name = row.Name;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name.find("password") != std::string::npos;
}

// "F0.5:" — group in hexadecimal without the tag rewrite, number without leading zeros.
std::string row_prefix(const ZOLT_code& row)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02X.%d:", unsigned(row.GroupAddr), int(row.SerialAddr));
    return buf;
}

bool cancelled(const TransferControl& control)
{
    return control.cancel && control.cancel->load(std::memory_order_relaxed);
}

void report(const TransferControl& control, size_t done, size_t total)
{
    if (control.progress)
        control.progress(done, total);
}

// The address an UpLoad writes a row to, or none when the row has no RAM address.
std::optional<uint16_t> write_address(const ZOLT_code& row, bool eeprom)
{
    if (eeprom)
        return parameter_address(row.GroupAddr, row.SerialAddr);
    return ram_address(row.GroupAddr, row.SerialAddr);
}

} // namespace

size_t download_total(std::span<const ZOLT_code> rows)
{
    return size_t(std::count_if(rows.begin(), rows.end(), [](const ZOLT_code& r) { return !r.FirstMenu; }));
}

TransferSummary download_parameters(std::span<ZOLT_code> rows, ModbusConnection* link, uint8_t slave,
                                    const TransferControl& control)
{
    TransferSummary summary;
    summary.total = download_total(rows);
    if (!link) {
        summary.no_connection = true;
        return summary;
    }
    for (ZOLT_code& row : rows) {
        if (row.FirstMenu)
            continue;
        if (cancelled(control)) {
            summary.cancelled = true;
            break;
        }
        report(control, summary.sent, summary.total);
        ReadResult answer = link->read_registers(slave, parameter_address(row.GroupAddr, row.SerialAddr), 1);
        ++summary.sent;
        if (!answer.ok()) {
            ++summary.failed;
            Log(row_prefix(row) + "\t" + answer.error->message());
            continue;
        }
        if (answer.values.empty()) {
            ++summary.failed;
            Log(row_prefix(row), "empty answer, value kept");
            continue;
        }
        const uint16_t value = answer.values.front();
        if (is_password_row(row))
            Log(row_prefix(row));
        else
            Log(row_prefix(row) + std::to_string(value));
        row.CurrentValue = value;
        row.CurrentValueValid = true;
    }
    report(control, summary.sent, summary.total);
    return summary;
}

TransferSummary upload_parameters(std::span<const ZOLT_code> rows, ModbusConnection* link, uint8_t slave,
                                  bool eeprom, const TransferControl& control)
{
    TransferSummary summary;
    for (const ZOLT_code& row : rows)
        if (!row.FirstMenu && row.CurrentValueValid && write_address(row, eeprom))
            ++summary.total;
    if (!link) {
        summary.no_connection = true;
        return summary;
    }
    for (const ZOLT_code& row : rows) {
        if (row.FirstMenu || !row.CurrentValueValid)
            continue;
        const std::optional<uint16_t> address = write_address(row, eeprom);
        if (!address) {
            ++summary.skipped;
            Log(parameter_code(row.GroupAddr, row.SerialAddr),
                "has no RAM address: not written while the EEPROM box is clear");
            continue;
        }
        if (cancelled(control)) {
            summary.cancelled = true;
            break;
        }
        report(control, summary.sent, summary.total);
        ++summary.sent;
        // The write's result is not examined by the page; it is only counted for the summary.
        if (link->write_register(slave, *address, row.CurrentValue))
            ++summary.failed;
    }
    report(control, summary.sent, summary.total);
    return summary;
}
