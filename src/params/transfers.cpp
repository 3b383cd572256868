#include "params/transfers.h"

#include "app/diag.h"
#include "link/modbus.h"
#include "catalog/register_map.h"
#include "params/list_rows.h"
#include "params/transfer_plan.h"
#include "params/transfer_steps.h"
#include "catalog/parameter_code.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using namespace transfer_steps;

namespace {

// The address an UpLoad writes a row to, or none when the row has no RAM address.
std::optional<uint16_t> write_address(const ZOLT_code& row, bool eeprom)
{
    if (eeprom)
        return parameter_address(row.GroupAddr, row.SerialAddr);
    return ram_address(row.GroupAddr, row.SerialAddr);
}

} // namespace

TransferSummary upload_parameters(std::span<ZOLT_code> rows, ModbusConnection* link, uint8_t slave,
                                  const UploadOptions& options, const TransferControl& control)
{
    TransferSummary summary;
    std::vector<size_t> chosen;
    if (options.changed_only) {
        const ChangedOnlyChoice choice = choose_changed_rows(rows, options.skip_unknown);
        chosen = choice.write;
        summary.unchanged = choice.unchanged;
        if (options.skip_unknown)
            summary.unknown_skipped = choice.unknown;
    } else {
        for (size_t i = 0; i < rows.size(); ++i)
            if (!rows[i].FirstMenu && rows[i].CurrentValueValid)
                chosen.push_back(i);
    }
    for (size_t i : chosen)
        if (write_address(rows[i], options.eeprom))
            ++summary.total;
    if (!link) {
        summary.no_connection = true;
        return summary;
    }
    DeadDriveWatch watch;
    for (size_t i : chosen) {
        ZOLT_code& row = rows[i];
        const std::optional<uint16_t> address = write_address(row, options.eeprom);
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
        ++summary.requests;
        const std::optional<ModbusError> error = link->write_register(slave, *address, row.CurrentValue);
        if (!error) {
            watch.answered();
            // The drive confirmed the value: it is now the drive's.
            row.DriveValue = row.CurrentValue;
            row.DriveValueKnown = true;
            continue;
        }
        mark_failed(summary, i);
        Log(parameter_code(row.GroupAddr, row.SerialAddr), "not written:", error->message());
        if (watch.failed(i, *error)) {
            watch.stop(summary, rows);
            break;
        }
    }
    report(control, summary.sent, summary.total);
    return summary;
}
TransferSummary read_drive_values(std::span<ZOLT_code> rows, ModbusConnection* link, uint8_t slave,
                                  const TransferControl& control, int block_size)
{
    std::vector<ZOLT_code> copy(rows.begin(), rows.end());
    for (ZOLT_code& row : copy)
        row.DriveValueKnown = false;
    const TransferSummary summary = download_parameters(copy, link, slave, control, block_size);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].DriveValue = copy[i].DriveValue;
        rows[i].DriveValueKnown = copy[i].DriveValueKnown;
    }
    return summary;
}

