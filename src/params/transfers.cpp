/*
 * Reads the drive into a scratch copy of the rows, so that download_parameters cannot touch their
 * own values, and then carries over only what the drive was seen to hold.
 */
#include "params/transfers.h"

#include "params/row_values.h"

#include <vector>

TransferSummary read_drive_values(std::span<ZOLT_code> rows, ModbusConnection* link, uint8_t slave,
                                  const TransferControl& control, int block_size)
{
    std::vector<ZOLT_code> copy(rows.begin(), rows.end());
    for (ZOLT_code& row : copy)
        row_values::fresh(row);
    const TransferSummary summary = download_parameters(copy, link, slave, control, block_size);
    // Rows not reached after a cancel or stop become unknown too, even if a drive value was known
    // before.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (copy[i].DriveValueKnown)
            row_values::drive_seen_holding(rows[i], copy[i].DriveValue);
        else
            row_values::drive_value_unknown(rows[i]);
    }
    return summary;
}
