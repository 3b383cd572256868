/*
 * Builds the Plant from an inventory file in two steps, reading the drives and then grouping them
 * into lines, and reports the first step that fails with the file's path in front.
 */
#include "cli_inventory.h"

#include "cli_arguments.h"

QCommandLineOption inventory_option()
{
    return {"inventory",
            "The drives as CSV: a header name,port,slave,model (optionally followed by "
            "baud,parity,data_bits,stop_bits,items), then one drive a line; lines starting with # "
            "and blank lines are skipped.",
            "FILE"};
}

std::optional<Plant> read_plant(const std::string& path, const char* verb)
{
    InventoryResult inventory = read_inventory_file(path);
    if (const auto* error = std::get_if<InventoryError>(&inventory)) {
        verb_failure(verb, path + ": " + error->text(), 2);
        return std::nullopt;
    }
    Plant plant;
    plant.drives = std::move(std::get<std::vector<InventoryDrive>>(inventory));
    // Grouping works on plant.drives because the list inside `inventory` has just been moved from.
    auto grouped = group_into_lines(plant.drives);
    if (const auto* error = std::get_if<InventoryError>(&grouped)) {
        verb_failure(verb, path + ": " + error->text(), 2);
        return std::nullopt;
    }
    plant.lines = std::move(std::get<std::vector<FleetLine>>(grouped));
    return plant;
}
