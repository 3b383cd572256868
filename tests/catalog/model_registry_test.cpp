/*
 * Exercises the path from a model name to the active catalogue: the lookup, the copying of
 * register settings into the global ZOLT_data_main, and the filling in of English names. Parameter
 * rows are shared with the static catalogue, not copied, so a value written through the active one
 * outlives a switch of model and has to be reset by the test that wrote it. Name fill-in is also
 * run on small local tables, and the address conversions are checked apart from the models.
 */
#include "catalog/model_registry.h"
#include "catalog/register_map.h"

#include <gtest/gtest.h>

namespace {

// Registers of each model as the drive families define them.
struct ModelRegisters {
    const char* model;
    uint16_t run_hz, command_source, frequency_source, frequency_source_value;
};

void PrintTo(const ModelRegisters& m, std::ostream* os) { *os << m.model; }

class ActivationRegisters : public ::testing::TestWithParam<ModelRegisters> {};

TEST_P(ActivationRegisters, ActivationCopiesTheModelsRegisters)
{
    const ModelRegisters& m = GetParam();
    // A failed activation leaves the previous model in ZOLT_data_main, so going on would compare
    // another model's registers.
    ASSERT_TRUE(activate_model(m.model));
    EXPECT_EQ(ZOLT_data_main.ZOLT_model_name, m.model);
    EXPECT_EQ(ZOLT_data_main.ZOLT_RUN_HZ, m.run_hz);
    EXPECT_EQ(ZOLT_data_main.ZOLT_RUN_command_source, m.command_source);
    EXPECT_EQ(ZOLT_data_main.ZOLT_Frequency_source, m.frequency_source);
    EXPECT_EQ(ZOLT_data_main.ZOLT_Frequency_source_value, m.frequency_source_value);
}

INSTANTIATE_TEST_SUITE_P(Models, ActivationRegisters, ::testing::Values(
    ModelRegisters {"ARVO", 0x1001, 2, 3, 9}, ModelRegisters {"BELTA", 0x1002, 2, 3, 9},
    ModelRegisters {"CIRRO", 0x1002, 4, 6, 7}, ModelRegisters {"DELMA", 0x1001, 2, 3, 9},
    ModelRegisters {"EVRO", 0x1002, 4, 6, 7}));

TEST(ModelLookup, MatchesExactNamesOnly)
{
    EXPECT_EQ(find_model("EVRO"), &ZOLT_data_EVRO());
    EXPECT_EQ(find_model("ARVO"), &ZOLT_data_ARVO());
    EXPECT_EQ(find_model("evro"), nullptr);
    EXPECT_EQ(find_model("EVRO "), nullptr);
    EXPECT_EQ(find_model(""), nullptr);
}

TEST(ModelLookup, NamesTextListsEveryModelInLookupOrder)
{
    EXPECT_EQ(model_names_text(), "ARVO, BELTA, CIRRO, DELMA or EVRO");
}

TEST(Activation, UnknownNameLeavesTheActiveCatalogue)
{
    ASSERT_TRUE(activate_model("DELMA"));
    EXPECT_FALSE(activate_model("ZETA"));
    EXPECT_EQ(ZOLT_data_main.ZOLT_model_name, "DELMA");
}

TEST(Activation, RowsAreSharedWithTheStaticCatalogue)
{
    ASSERT_TRUE(activate_model("BELTA"));
    ASSERT_FALSE(ZOLT_data_main.ZOLT_code.empty()) << "BELTA catalogue has no rows";
    EXPECT_EQ(ZOLT_data_main.ZOLT_code.data(), ZOLT_data_BELTA().ZOLT_code.data());
    ZOLT_code& row = ZOLT_data_main.ZOLT_code[1];
    // The reference points into the shared row storage, so it can still be used for the reset
    // below, after two activations have replaced the active catalogue.
    row.CurrentValue = 4321;
    row.CurrentValueValid = true;

    ASSERT_TRUE(activate_model("EVRO"));
    ASSERT_TRUE(activate_model("BELTA"));
    EXPECT_EQ(ZOLT_data_main.ZOLT_code[1].CurrentValue, 4321);
    EXPECT_TRUE(ZOLT_data_main.ZOLT_code[1].CurrentValueValid);
    row.CurrentValue = 0;
    row.CurrentValueValid = false;
}

TEST(Activation, EveryRowTakesItsEnglishName)
{
    for (ZOLT_data* model : all_catalogues()) {
        ASSERT_TRUE(activate_model(model->ZOLT_model_name));
        // Names pair with rows by index, so equal sizes are required before indexing. at(1) throws
        // when an entry lacks a second string, which fails the test.
        ASSERT_EQ(ZOLT_data_main.ZOLT_code.size(), ZOLT_data_main.ZOLT_language.size());
        for (size_t i = 0; i < ZOLT_data_main.ZOLT_code.size(); ++i)
            EXPECT_EQ(ZOLT_data_main.ZOLT_code[i].Name, ZOLT_data_main.ZOLT_language[i].at(1))
                << model->ZOLT_model_name << " row " << i;
    }
}

// Name fill-in on a small catalogue of its own, to check the two guards.
struct NameFixture {
    std::vector<ZOLT_code> rows = std::vector<ZOLT_code>(3);
    std::vector<ZOLT_name_entry> names;
    // The result refers to rows instead of owning a copy, which is why tests can read the filled
    // names back from the fixture. The fixture must outlive it, and names must be set before this
    // call.
    ZOLT_data data() { return ZOLT_data {"T", 0, 0, 0, 0, rows, {}, names}; }
};

TEST(NameFillIn, TakesPositionOneEvenWhenEmpty)
{
    NameFixture f;
    f.rows[0].Name = "old0";
    f.rows[1].Name = "old1";
    f.rows[2].Name = "old2";
    f.names = {{"中", "First", "", ""}, {"中"}, {"", "", "", ""}};
    ZOLT_data d = f.data();
    fill_in_names(d);
    EXPECT_EQ(f.rows[0].Name, "First");
    EXPECT_EQ(f.rows[1].Name, "old1");  // one string only: untouched
    EXPECT_EQ(f.rows[2].Name, "");      // empty English name is taken
}

TEST(NameFillIn, ShorterTableFillsWhatItCoversLongerFillsNothing)
{
    NameFixture f;
    f.rows[2].Name = "keep";
    f.names = {{"", "A", "", ""}};
    ZOLT_data shorter = f.data();
    fill_in_names(shorter);
    EXPECT_EQ(f.rows[0].Name, "A");
    EXPECT_EQ(f.rows[2].Name, "keep");

    NameFixture g;
    // Four entries against three rows: a table longer than the rows is rejected whole, so even the
    // first three names stay empty.
    g.names = std::vector<ZOLT_name_entry>(4, {"", "X", "", ""});
    ZOLT_data longer = g.data();
    fill_in_names(longer);
    for (const ZOLT_code& row : g.rows)
        EXPECT_EQ(row.Name, "");
}

struct AddressCase {
    uint16_t group, serial, parameter;
    std::optional<uint16_t> ram;
};

void PrintTo(const AddressCase& c, std::ostream* os) { *os << std::hex << c.group << "/" << std::dec << c.serial; }

class RegisterAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(RegisterAddresses, ParameterAndRamForms)
{
    const AddressCase& c = GetParam();
    EXPECT_EQ(parameter_address(c.group, c.serial), c.parameter);
    EXPECT_EQ(ram_address(c.group, c.serial), c.ram);
}

// Group and serial become the high and low byte: 0xFE and 10 give 0xFE0A. For RAM, the F groups
// lose their leading F (0xFE0A to 0x0E0A), while the A, B and C groups here drop by 0x60 (0xA1 to
// 0x41). Group 0x1F has no RAM form.
INSTANTIATE_TEST_SUITE_P(Table, RegisterAddresses, ::testing::Values(
    AddressCase {0xF0, 2, 0xF002, 0x0002}, AddressCase {0xF0, 5, 0xF005, 0x0005},
    AddressCase {0xFE, 10, 0xFE0A, 0x0E0A}, AddressCase {0xA1, 4, 0xA104, 0x4104},
    AddressCase {0xB2, 10, 0xB20A, 0x520A}, AddressCase {0xC1, 0, 0xC100, 0x6100},
    AddressCase {0x1F, 1, 0x1F01, std::nullopt}, AddressCase {0x1F, 0, 0x1F00, std::nullopt}));

} // namespace
