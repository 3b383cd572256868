// Monitor items named on the command line, looked up in the EVRO catalogue.
#include "catalog/model_registry.h"
#include "trend/monitor_items.h"

#include <gtest/gtest.h>

namespace {

// Looks items up by label or register number in the EVRO catalogue and scales raw register words
// with them. A lookup gives an item or, on refusal, nothing and an error text; the item then
// carries the scale and sign that monitor_item_value applies.
const ZOLT_data& evro()
{
    const ZOLT_data* model = find_model("EVRO");
    EXPECT_NE(model, nullptr);
    return *model;
}

uint16_t address_of(const std::string& name)
{
    // The first entry of that name wins; a name that is not listed fails the test and gives 0.
    for (const ZOLT_display& entry : evro().ZOLT_display)
        if (entry.Name == name)
            return entry.Addr;
    ADD_FAILURE() << name;
    return 0;
}

TEST(MonitorItems, NamesAndRegistersFindTheirEntries)
{
    std::string error;
    const auto hz = find_monitor_item(evro(), "running FREQUENCY", error);
    ASSERT_TRUE(hz.has_value()) << error;
    EXPECT_EQ(hz->address, evro().ZOLT_RUN_HZ);
    EXPECT_EQ(hz->unit, "Hz");
    EXPECT_DOUBLE_EQ(monitor_item_value(*hz, 4512), 45.12);

    // Blanks around the name and its letter case do not matter, and the item takes the catalogue's
    // spelling.
    const auto bus = find_monitor_item(evro(), " bus voltage ", error);
    ASSERT_TRUE(bus.has_value()) << error;
    EXPECT_EQ(bus->name, "Bus voltage");
    EXPECT_EQ(bus->address, address_of("Bus voltage"));
    EXPECT_DOUBLE_EQ(monitor_item_value(*bus, 5400), 540.0);

    // A register of a monitor entry takes its scale; another register shows its raw value.
    const auto by_register = find_monitor_item(evro(), std::to_string(address_of("Bus voltage")), error);
    ASSERT_TRUE(by_register.has_value()) << error;
    EXPECT_EQ(by_register->name, "Bus voltage");
    const auto raw = find_monitor_item(evro(), "0x3000", error);
    ASSERT_TRUE(raw.has_value()) << error;
    EXPECT_EQ(raw->name, "0x3000");
    EXPECT_DOUBLE_EQ(monitor_item_value(*raw, 3), 3.0);

    const auto torque = find_monitor_item(evro(), "Output torque", error);
    ASSERT_TRUE(torque.has_value()) << error;
    // 0xFE70 is 65136 unsigned but -400 as a signed 16-bit word; the scale of 0.1 makes that
    // -40.0.
    EXPECT_DOUBLE_EQ(monitor_item_value(*torque, 0xFE70), -40.0) << "a signed item reads negative";
}

TEST(MonitorItems, UnknownAmbiguousAndEmptyItemsAreRefused)
{
    for (const char* text : {"frequency", "no such item", "", "   ", "0x10000", "0xZZ"}) {
        // Fresh for each text, so that an earlier message cannot pass for this one's.
        std::string error;
        EXPECT_FALSE(find_monitor_item(evro(), text, error).has_value()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

} // namespace
