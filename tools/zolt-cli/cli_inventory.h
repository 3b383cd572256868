// The inventory of a plant, as backup and serve take it: --inventory FILE, read and grouped
// into lines in one place.
#pragma once

#include "fleet/fleet_lines.h"
#include "fleet/inventory.h"

#include <QCommandLineOption>

#include <optional>
#include <string>
#include <vector>

QCommandLineOption inventory_option();

struct Plant {
    std::vector<InventoryDrive> drives;
    std::vector<FleetLine> lines;
};

// The drives of the inventory file and their lines; says what is wrong ("zolt-cli VERB:
// FILE: line 7: ...") and gives none otherwise.
std::optional<Plant> read_plant(const std::string& path, const char* verb);
