// The model a parameter file names, and whether it fits the active model.
#include "params/file_model_check.h"
#include "params/param_file.h"

#include <gtest/gtest.h>

namespace {

struct NamedModelCase {
    const char* name;
    std::string text;
    std::string model;
    // The number of values expected, without the model line: "model=DELMA" alone gives 0.
    size_t values;
};

void PrintTo(const NamedModelCase& c, std::ostream* os) { *os << c.name; }

class FileModelLine : public ::testing::TestWithParam<NamedModelCase> {};

TEST_P(FileModelLine, OnlyTheFirstLineNamesTheModelAndItIsNoValue)
{
    const ParamEntries entries = read_param_entries(GetParam().text);
    EXPECT_EQ(entries.model, GetParam().model);
    EXPECT_EQ(entries.values.size(), GetParam().values);
    // The model line must not be counted as unusable either, and an empty text has no line to
    // count.
    EXPECT_EQ(entries.unusable_lines, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileModelLine,
    ::testing::Values(NamedModelCase {"evro", "model=EVRO\r\n0xF001=2\r\n", "EVRO", 1},
                      NamedModelCase {"olderTool", "model=ARVO\r\n0xF001=2\r\n0xF002=3\r\n", "ARVO", 2},
                      NamedModelCase {"modelLineAlone", "model=DELMA\r\n", "DELMA", 0},
                      NamedModelCase {"noModelLine", "0xF001=2\r\n", "", 1},
                      NamedModelCase {"emptyFile", "", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileModelLine, AModelLineAfterTheFirstNamesNothing)
{
    const ParamEntries entries = read_param_entries("0xF001=2\r\nmodel=EVRO\r\n");
    EXPECT_EQ(entries.model, "");
    EXPECT_EQ(entries.unusable_lines, 1u);
}

TEST(FileModelFit, ByTheNameInTheFile)
{
    // Each entry is the file's model, the active model and the expected fit. ARVO counts as an
    // older tool's name just when another model is active: into ARVO it is the same. The
    // comparison respects case, so "evro" is another model than EVRO.
    const std::tuple<const char*, const char*, FileModelFit> cases[] = {
        {"EVRO", "EVRO", FileModelFit::Same},
        {"ARVO", "ARVO", FileModelFit::Same},
        {"DELMA", "EVRO", FileModelFit::Other},
        {"EVRO", "ARVO", FileModelFit::Other},
        {"ARVO", "EVRO", FileModelFit::OlderTool},
        {"evro", "EVRO", FileModelFit::Other},
        {"", "EVRO", FileModelFit::Unnamed},
    };
    for (const auto& [file, active, fit] : cases)
        EXPECT_EQ(file_model_fit(file, active), fit) << file << " into " << active;
}

TEST(FileModelFit, TheMisfitTextNamesBothModelsAndTheMatchingValues)
{
    // The last two numbers are the values in the file and how many of them match an address of the
    // active model, in that order: 229 and 211 read "211 of its 229".
    FileModelFacts other {FileModelFit::Other, "DELMA", "EVRO", 229, 211};
    const std::string text = file_model_misfit_text(other);
    EXPECT_NE(text.find("of the model DELMA, but the active model is EVRO"), std::string::npos) << text;
    EXPECT_NE(text.find("211 of its 229 values have the address of a parameter of EVRO"), std::string::npos) << text;
    // The remark about older tools belongs to the OlderTool fit and must not show up for a plain
    // mismatch.
    EXPECT_EQ(text.find("older tools"), std::string::npos) << text;

    FileModelFacts older {FileModelFit::OlderTool, "ARVO", "EVRO", 1, 1};
    const std::string old_text = file_model_misfit_text(older);
    EXPECT_NE(old_text.find("Files saved by older tools always name ARVO"), std::string::npos) << old_text;
    // With a single value the sentence changes to "value has".
    EXPECT_NE(old_text.find("1 of its 1 value has"), std::string::npos) << old_text;

    // Fits that are no mismatch give an empty text, even when both facts and counts are filled in.
    EXPECT_EQ(file_model_misfit_text({FileModelFit::Same, "EVRO", "EVRO", 3, 3}), "");
    EXPECT_EQ(file_model_misfit_text({FileModelFit::Unnamed, "", "EVRO", 3, 3}), "");
}

} // namespace
