// The maximum-frequency parameter of each model, and the limit it gives a set-point: the
// drive's value once known, else the catalogue's upper limit.
#include "catalog/max_frequency.h"
#include "catalog/model_registry.h"
#include "catalog/parameter_code.h"

#include <gtest/gtest.h>

namespace {

TEST(MaximumFrequency, EachModelNamesItsRow)
{
    struct Case { const char* model; const char* code; };
    const Case cases[] = {{"ARVO", "P0.10"}, {"BELTA", "P0.10"}, {"CIRRO", "P0.14"}, {"DELMA", "P0.10"}, {"EVRO", "P0.14"}};
    for (const Case& c : cases) {
        ZOLT_data* model = find_model(c.model);
        ASSERT_NE(model, nullptr) << c.model;
        // Names are filled in before the row is inspected, so the Name checks below do not depend
        // on an earlier test having activated this model.
        fill_in_names(*model);
        const ZOLT_code* row = maximum_frequency_row(*model);
        ASSERT_NE(row, nullptr) << c.model;
        EXPECT_EQ(parameter_code(row->GroupAddr, row->SerialAddr), c.code) << c.model;
        EXPECT_NE(row->Name.find("ax"), std::string::npos) << c.model << ": " << row->Name;  // "Max." / "Maximum"
        EXPECT_NE(row->Name.find("frequency"), std::string::npos) << c.model << ": " << row->Name;
        EXPECT_EQ(row->Unit, "Hz") << c.model;
    }
    // A catalogue without rows gives a null row and an empty limit, not some default frequency.
    EXPECT_EQ(maximum_frequency_row(ZOLT_data {}), nullptr);
    EXPECT_FALSE(maximum_frequency(ZOLT_data {}).has_value());
}

TEST(MaximumFrequency, TheDrivesValueOnceKnownElseTheCatalogueLimit)
{
    ZOLT_data* evro = find_model("EVRO");
    ASSERT_NE(evro, nullptr);
    auto* row = const_cast<ZOLT_code*>(maximum_frequency_row(*evro));
    ASSERT_NE(row, nullptr);
    // The row lives in the catalogue that other find_model callers also get, so the whole row is
    // copied here and put back at the end.
    const ZOLT_code saved = *row;

    row->DriveValueKnown = false;
    row->CurrentValue = 4000;  // typed or loaded, never the drive's: does not count
    row->CurrentValueValid = true;
    std::optional<FrequencyLimit> limit = maximum_frequency(*evro);
    ASSERT_TRUE(limit.has_value());
    EXPECT_DOUBLE_EQ(limit->hz, 320.0);
    EXPECT_FALSE(limit->from_drive);
    EXPECT_EQ(limit->code, "P0.14");

    // Raw values count hundredths of a hertz, so 5000 reads as 50.0 Hz. Had the 4000 above been
    // used, the earlier limit would have been 40.0 instead of 320.0.
    row->DriveValue = 5000;
    row->DriveValueKnown = true;
    limit = maximum_frequency(*evro);
    ASSERT_TRUE(limit.has_value());
    EXPECT_DOUBLE_EQ(limit->hz, 50.0);
    EXPECT_TRUE(limit->from_drive);
    *row = saved;
}

} // namespace
