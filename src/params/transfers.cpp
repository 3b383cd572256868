#include "params/transfers.h"

#include <vector>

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
