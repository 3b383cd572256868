// The names under which monitor items are offered: repeated names carry their register.
#include "catalog/model_registry.h"
#include "catalog/monitor_names.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(MonitorChoiceNames, ARepeatedNameCarriesItsRegisterAndOthersStayAsTheyAre)
{
    std::vector<ZOLT_display> list {
        {"Output torque", 0x101D, "0.1", 0, true, ""}, {"Bus voltage", 0x1002, "0.1", 0, false, ""},
        {"Output torque", 0x101E, "0.1", 0, true, ""}, {"Reserved", 0x1020, "", 0, false, ""},
        {"Reserved", 0x1021, "", 0, false, ""},        {"Reserved", 0x1022, "", 0, false, ""},
    };
    EXPECT_EQ(monitor_choice_names(list),
              (std::vector<std::string> {"Output torque (0x101D)", "Bus voltage", "Output torque (0x101E)",
                                         "Reserved (0x1020)", "Reserved (0x1021)", "Reserved (0x1022)"}));
    EXPECT_TRUE(monitor_choice_names({}).empty());
}

// In every model, every monitor item can be told from every other by the name it is offered under.
TEST(MonitorChoiceNames, AreDistinctInEveryModel)
{
    for (const char* model : {"ARVO", "BELTA", "CIRRO", "DELMA", "EVRO"}) {
        const ZOLT_data* data = find_model(model);
        ASSERT_NE(data, nullptr) << model;
        const std::vector<std::string> names = monitor_choice_names(data->ZOLT_display);
        ASSERT_EQ(names.size(), data->ZOLT_display.size()) << model;
        const std::set<std::string> distinct(names.begin(), names.end());
        EXPECT_EQ(distinct.size(), names.size()) << model;
    }
}

} // namespace
