// The polling side of `zolt-cli serve`: every drive of an inventory read once a cycle over its
// line, the lines at the same time (one thread each), the drives of a line one after another
// over one connection. Read only: no drive is ever written to. What it finds goes to a publish
// function as topics and payloads (serve/serve_messages.h); it knows nothing of the broker.
#pragma once

#include "fleet/fleet_lines.h"
#include "fleet/inventory.h"
#include "link/modbus_connection.h"
#include "trend/monitor_items.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ServeOptions {
    std::chrono::milliseconds interval {1000};  // from one cycle of a line to the next
    LinkTimeouts timeouts;                      // of every line's connection
    // The samples a fault message carries: this long before the trip to this long after it;
    // the message goes out when the "after" time has passed.
    std::chrono::seconds fault_before {60};
    std::chrono::seconds fault_after {10};
    std::string serve_name;  // names this process in the state messages
};

using ServePublish = std::function<void(const std::string& topic, const std::string& payload, int qos, bool retain)>;

class PlantServe {
public:
    // `drives` and `lines` as read_inventory and group_into_lines give them; both must outlive
    // this object. `publish` is called from the line threads.
    PlantServe(std::span<const InventoryDrive> drives, std::span<const FleetLine> lines, ServeOptions options,
               ServePublish publish);
    ~PlantServe();  // stops
    PlantServe(const PlantServe&) = delete;
    PlantServe& operator=(const PlantServe&) = delete;

    void start();
    // Ends every line's cycle and waits for the threads; nothing is published after it returns.
    void stop();

    // Publishes the retained status of every drive that has one so far (after a reconnect: a
    // restarted broker may have lost them), or `only` for every drive (offline at a clean exit).
    void publish_statuses(std::optional<std::string_view> only = std::nullopt) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The monitor items a drive's state carries: its inventory `items`, or the first six entries of
// its model's monitor list.
std::vector<MonitorItem> served_items(const InventoryDrive& drive);
