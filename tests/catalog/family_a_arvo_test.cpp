// ARVO rows described in full by the drive's documentation: every column of the example
// rows, and captions and option values of every row with several option fields.
#include "family_a_catalog.h"

#include "catalog/limits.h"

#include <gtest/gtest.h>

namespace {

// Checks single rows of the ARVO catalogue against literal expectations: first their columns, then
// the option lists of rows that are set by choosing. The fixture activates the model before a test
// body runs and looks rows up by code in the global ZOLT_data_main, so a result belongs to the
// model activated last. An option list is a vector of fields, and a field opens with a caption
// entry of Value -1 ahead of its selectable values, which is why the tests count values from index
// 1. The tests at the end use no fixture and activate ARVO, BELTA or DELMA themselves.
class ArvoRows : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no expectation is compared with
    // rows of another model.
    void SetUp() override { ASSERT_TRUE(activate_model("ARVO")); }

    // The reference points into ZOLT_data_main.ZOLT_code and lasts only while that vector stays as
    // it is. Group headers cannot be fetched this way, because find_row passes over them.
    static const ZOLT_code& row(const std::string& code)
    {
        const ZOLT_code* r = find_row(code);
        // ASSERT macros need a void function, so a missing row throws instead; gtest turns the
        // exception into a failure that names the code.
        if (!r)
            throw std::runtime_error("no row " + code);
        return *r;
    }
};

struct ExampleRow {
    const char* code;
    const char* name;
    // Either a decimal step such as 0.01, an empty text, or the word Hex or Dec for a row whose
    // value is picked from options.
    const char* types;
    bool is_signed;
    // Limits are raw numbers before the step in types is applied: P0.10 runs from 5000 to 32000 at
    // 0.01, which reads 50.00 to 320.00 Hz.
    int32_t min;
    int32_t max;
    const char* unit;
};

TEST_F(ArvoRows, ExampleRowsHaveEveryColumnAsDocumented)
{
    // 192522 and -69618 are not plain limits: the ARVO reference table in family_a_test.cpp names
    // P0-10 as the maximum of P0.08 and P0.12, and P0-14 as the minimum of P0.12. The trailing
    // space in the name of PP.00 is part of the expected text.
    const ExampleRow examples[] = {
        {"P0.02", "Command source selection", "Hex", false, 0, 0, ""},
        {"P0.03", "Main frequency source X selection", "Hex", false, 0, 0, ""},
        {"P0.08", "Preset frequency", "0.01", false, 0, 192522, "Hz"},
        {"P0.10", "Max. frequency", "0.01", false, 5000, 32000, "Hz"},
        {"P0.12", "Upper limit frequency", "0.01", false, -69618, 192522, "Hz"},
        {"P0.15", "Carrier frequency", "0.1", false, 5, 160, "KHz"},
        {"P0.17", "Acceleration time 1", "0.1", false, 0, 65000, "s"},
        {"P1.02", "Rated motor voltage", "", false, 1, 380, "V"},
        {"P4.14", "Corresponding setting of Al curve1 minimum input", "0.1", true, -1000, 1000, "%"},
        {"PD.00", "Baud rate", "Hex", false, 0, 0, ""},
        {"PD.02", "Local address", "", false, 1, 247, ""},
        {"PP.00", "User password ", "", false, 0, 65535, ""},
        {"PP.02", "Function parameter group display selection", "Dec", false, 0, 0, ""},
    };
    for (const ExampleRow& e : examples) {
        SCOPED_TRACE(e.code);
        const ZOLT_code& r = row(e.code);
        EXPECT_EQ(r.Name, e.name);
        EXPECT_EQ(r.Types, e.types);
        EXPECT_EQ(r.Signed, e.is_signed);
        EXPECT_EQ(r.MinValue, e.min);
        EXPECT_EQ(r.MaxValue, e.max);
        EXPECT_EQ(r.Unit, e.unit);
        // Options must be present exactly when the kind is Hex or Dec: for P0.08 with 0.01 the
        // right side is true and Opt must be empty, for P0.02 with Hex it is false. The
        // std::string conversion makes this a comparison of text rather than of pointers.
        EXPECT_EQ(r.Opt.empty(), std::string(e.types) != "Hex" && std::string(e.types) != "Dec");
    }
}

TEST_F(ArvoRows, NamesQuotedElsewhere)
{
    EXPECT_EQ(row("P0.01").Types, "Hex");
    EXPECT_EQ(row("A5.00").Name, "DPWM switchover frequency upper limit");
    EXPECT_EQ(row("P0.12").Name, "Upper limit frequency");
}

TEST_F(ArvoRows, CommandSourceOptions)
{
    const auto& f = row("P0.02").Opt;
    ASSERT_EQ(f.size(), 1u);
    ASSERT_EQ(f[0].size(), 4u);
    // Entry 0 is the caption, marked by -1 so that it cannot be taken for a selectable value. A
    // row with a single field leaves the caption text empty.
    EXPECT_EQ(f[0][0].Value, -1);
    EXPECT_EQ(f[0][0].Name, "");
    EXPECT_EQ(f[0][1].Value, 0);
    EXPECT_EQ(f[0][1].Name, "Panel command channel (LED off)");
    EXPECT_EQ(f[0][2].Value, 1);
    EXPECT_EQ(f[0][2].Name, "Terminal command channel (LED on)");
    EXPECT_EQ(f[0][3].Value, 2);
    EXPECT_EQ(f[0][3].Name, "Communication command channel (LED flashing)");
}

TEST_F(ArvoRows, FrequencySourceRunsToCommunicationGiven)
{
    const auto& f = row("P0.03").Opt;
    ASSERT_EQ(f.size(), 1u);
    ASSERT_EQ(f[0].size(), 11u);
    EXPECT_EQ(f[0][0].Name, "");
    // The caption shifts values by one place, so value 9 sits at index 10, the entry whose name is
    // checked below.
    for (int v = 0; v <= 9; ++v)
        EXPECT_EQ(f[0][size_t(v) + 1].Value, v);
    EXPECT_EQ(f[0][10].Name, "Communication given");
}

TEST_F(ArvoRows, BaudRatesRunFrom300To115200)
{
    const auto& f = row("PD.00").Opt;
    ASSERT_EQ(f.size(), 1u);
    ASSERT_EQ(f[0].size(), 11u);
    EXPECT_EQ(f[0][0].Name, "");
    EXPECT_EQ(f[0][1].Value, 0);
    EXPECT_EQ(f[0][1].Name, "300BPS");
    // Ten rates and the caption make 11 entries; the names are checked at both ends of the range
    // only.
    EXPECT_EQ(f[0][10].Value, 9);
    EXPECT_EQ(f[0][10].Name, "115200BPS");
}

struct FieldExpect {
    const char* caption;
    // Selectable values in catalogue order, without the -1 of the caption.
    std::vector<int32_t> values;
};

struct MultiFieldExpect {
    const char* code;
    std::vector<FieldExpect> fields;
};

// Builds one field per caption, in the given order, with the values 0 and 1. Sixteen captions
// therefore expect sixteen fields, and swapping two captions changes the expectation.
std::vector<FieldExpect> bits_with(std::initializer_list<const char*> captions)
{
    std::vector<FieldExpect> out;
    for (const char* c : captions)
        out.push_back({c, {0, 1}});
    return out;
}

TEST_F(ArvoRows, MultiFieldRowsHaveTheDocumentedCaptionsAndValues)
{
    const std::vector<int32_t> zero_to_four {0, 1, 2, 3, 4};
    const std::vector<int32_t> digits {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<int32_t> curves {1, 2, 3};
    const std::vector<int32_t> off_on {0, 1};
    const MultiFieldExpect rows[] = {
        {"P0.07", {{"frequency source selection", zero_to_four},
                   {"primary and secondary operation relationship of frequency source", zero_to_four}}},
        {"P0.27", {{"operation panel command binding frequency source selection", digits},
                   {"terminal command binding frequency source selection", digits},
                   {"communication command binding frequency source selection", digits},
                   {"automatic operation binding frequency source selection", digits}}},
        {"P4.33", {{"AI1 curve selection", curves}, {"AI2 curve selection", curves}, {"AI3 curve selection", curves}}},
        {"P4.34", {{"AI1 is lower than the minimum input setting selection", off_on},
                   {"AI2 is lower than the minimum input setting option", off_on},
                   {"AI3 is lower than the minimum input setting", off_on}}},
        {"P4.38", {{"Di1", off_on}, {"Di2", off_on}, {"Di3", off_on}, {"Di4", off_on}, {"Di5", off_on}}},
        {"P7.03", bits_with({"operating frequency 1 (Hz)", "set frequency (Hz)", "bus voltage (V)", "Output voltage (V)",
                             "Output current (A)", "output power (kW)", "Output torque (%)", "DI input status",
                             "DO output status", "AI1 voltage (V)", "AI2 voltage (V)",
                             "AI3 panel potentiometer voltage (V)", "Count value", "Reserve", "Load speed display",
                             "PID setting"})},
        {"P7.04", bits_with({"PID feedback", "PLC stage", "HDI input pulse frequency (kHz)", "Operating frequency 2 (Hz)",
                             "Remaining running time", "AI1 voltage before correction (V)",
                             "AI2 voltage before correction (V)", "Voltage before correction of panel potentiometer (V)",
                             "Linear speed", "Current power on time (Hour)", "Current running time (Min)",
                             "HDI input pulse frequency (Hz)", "communication setting value",
                             "encoder feedback speed (Hz)", "main frequency X display (Hz)",
                             "secondary frequency Y display (Hz)"})},
        {"P7.05", bits_with({"set frequency (Hz)", "bus voltage (V)", "DI input status", "DO output status",
                             "AI1 voltage (V)", "AI2 voltage (V)", "panel potentiometer voltage (V)", "Count value",
                             "Length value", "PLC stage", "load speed", "PID setting",
                             "HDI input pulse frequency (kHz)"})},
        {"P7.12", {{"", {0, 1, 2, 3}}, {"", {1, 2}}}},
        {"P9.12", {{"", off_on}, {"", off_on}}},
        {"PA.25", {{"integral separation", off_on},
                   {"Stop integrating when the output reaches the limit value", off_on}}},
        {"PC.17", {{"power down memory selection", off_on}, {"shutdown memory selection", off_on}}},
        {"PP.02", {{"U group display selection", off_on}, {"Group A display selection", off_on}}},
    };
    for (const MultiFieldExpect& e : rows) {
        SCOPED_TRACE(e.code);
        const ZOLT_code& r = row(e.code);
        // The sizes must agree before r.Opt[i] is indexed below. A mismatch ends the whole test,
        // so the rows after it in the table are not looked at.
        ASSERT_EQ(r.Opt.size(), e.fields.size());
        for (size_t i = 0; i < e.fields.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& f = r.Opt[i];
            ASSERT_FALSE(f.empty());
            EXPECT_EQ(f[0].Value, -1);
            EXPECT_EQ(f[0].Name, e.fields[i].caption);
            // Comparing the collected values as one vector catches a missing, extra or reordered
            // value alike. The second field of P7.12 shows why numbering from 0 is not assumed: it
            // expects 1 and 2.
            std::vector<int32_t> values;
            for (size_t k = 1; k < f.size(); ++k)
                values.push_back(f[k].Value);
            EXPECT_EQ(values, e.fields[i].values);
        }
    }
}

// Option texts that other parts of the tool show verbatim.
TEST_F(ArvoRows, OptionTextsShownVerbatim)
{
    const auto& pc17 = row("PC.17").Opt;
    ASSERT_EQ(pc17.size(), 2u);
    // The first index picks the field and the second the entry, so [0][1] is the first value after
    // the caption.
    EXPECT_EQ(pc17[0][1].Name, "No memory after power failure");
    EXPECT_EQ(pc17[1][2].Name, "Shutdown memory");

    // Looping over the result of row() is sound because it refers to the catalogue; the temporary
    // code string is no longer needed once the lookup returns.
    for (const auto& f : row("PP.02").Opt) {
        ASSERT_EQ(f.size(), 3u);
        EXPECT_EQ(f[1].Name, "Do not display");
        EXPECT_EQ(f[2].Name, "Show");
    }
    for (const auto& f : row("P7.05").Opt) {
        ASSERT_EQ(f.size(), 3u);
        EXPECT_EQ(f[1].Name, "Invalid");
        EXPECT_EQ(f[2].Name, "Valid");
    }
}

TEST(FamilyARows, FirstHeaderOfArvoAndBeltaCarriesItsLeftovers)
{
    for (const char* model : {"ARVO", "BELTA"}) {
        SCOPED_TRACE(model);
        ASSERT_TRUE(activate_model(model));
        ASSERT_FALSE(ZOLT_data_main.ZOLT_code.empty());
        // Headers are out of reach for find_row, so the row is read by position, and taken anew
        // after each activation.
        const ZOLT_code& first = ZOLT_data_main.ZOLT_code[0];
        EXPECT_TRUE(first.FirstMenu);
        EXPECT_EQ(first.MaxValue, 2);
        EXPECT_EQ(first.Unit, "0,2");
    }
}

} // namespace

namespace {

// A calibration voltage of BELTA is a signed millivolt value: raw 0xFFFF reads -0.001.
TEST(FamilyARows, BeltaCalibrationVoltageIsSignedMillivolts)
{
    ASSERT_TRUE(activate_model("BELTA"));
    const ZOLT_code* b300 = find_row("B3.00");
    ASSERT_NE(b300, nullptr);
    // Read as signed 16 bits, 0xFFFF is -1, and the 0.001 step gives the reading; taken as
    // unsigned it would be 65535 and read 65.535.
    EXPECT_TRUE(b300->Signed);
    EXPECT_EQ(b300->Types, "0.001");
}

// P3.05 of DELMA keeps its reference to P3-07, which DELMA does not carry.
TEST(FamilyARows, DelmaRefersToAParameterItLacks)
{
    ASSERT_TRUE(activate_model("DELMA"));
    EXPECT_EQ(find_row("P3.07"), nullptr);
    const ZOLT_code* p305 = find_row("P3.05");
    ASSERT_NE(p305, nullptr);
    auto ref = max_reference(p305->MaxValue);
    ASSERT_TRUE(ref);
    // The high byte is the group and the low byte the number, 0xF3 and 0x07. Reference texts use a
    // hyphen, whereas the codes given to find_row use a dot.
    EXPECT_EQ(ref->address, 0xF307);
    EXPECT_EQ(ref->text, "P3-07");
}

} // namespace
