// What a fleet backup reports: a line per drive for a person, and the summary CSV file
//
//   name,port,slave,model,status,rows,seconds,changed
//   pump-1,/dev/ttyUSB0,1,EVRO,ok,626,2.41,first
//   "Fan, north",tcp://10.0.0.20:502,3,ARVO,failed: cannot open port 'tcp://10.0.0.20:502': …,0,0.50,
//
// status is ok or "failed: " and the reason; rows the parameters read; changed the rows that
// differ from the drive's newest good earlier backup, "first" when it had none, "unreadable" when
// none of its earlier backups is good (empty for a failed drive). Plain C++.
#pragma once

#include "fleet/fleet_backup.h"
#include "fleet/inventory.h"

#include <span>
#include <string>

// "ok" or "failed: REASON".
std::string backup_status(const DriveBackup& result);

// "pump-1: ok (626 of 626 parameters in 2.41 s), 3 changed since 20261214T080000Z.txt", followed
// by the earlier backups passed over ("; 20261215T080000Z.txt could not be read").
std::string backup_summary_line(const InventoryDrive& drive, const DriveBackup& result);

// The summary CSV: the header, then one line per drive in inventory order, each ended by LF.
std::string backup_summary_csv(std::span<const InventoryDrive> drives, std::span<const DriveBackup> results);
