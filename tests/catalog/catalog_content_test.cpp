// Content rules a drive technician holds every catalogue to: limits that refer to another
// parameter refer to one of the same kind, no setting appears twice under one name, a model
// names only the terminals it has, units fit what a name measures, and parameter references
// in texts are written one way. Each test checks one rule over all five catalogues and lists
// every violation it finds.
#include "catalog/limits.h"
#include "catalog/model_registry.h"
#include "catalog/parameter_code.h"
#include "row_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string& name_at(const ZOLT_data& d, size_t row, size_t position)
{
    static const std::string none;
    if (row >= d.ZOLT_language.size() || d.ZOLT_language[row].size() <= position)
        return none;
    return d.ZOLT_language[row][position];
}
const std::string& english(const ZOLT_data& d, size_t row) { return name_at(d, row, 1); }
const std::string& chinese(const ZOLT_data& d, size_t row) { return name_at(d, row, 0); }

const ZOLT_code* row_at(const ZOLT_data& d, uint16_t address)
{
    for (const ZOLT_code& row : d.ZOLT_code)
        if (!row.FirstMenu && parameter_address(row) == address)
            return &row;
    return nullptr;
}

const ZOLT_code* row_by_code(const ZOLT_data& d, const std::string& code)
{
    for (const ZOLT_code& row : d.ZOLT_code)
        if (!row.FirstMenu && code_of(row) == code)
            return &row;
    return nullptr;
}

// Every text a parameter row shows or stores: both names, field captions and option texts.
std::vector<std::string> texts_of(const ZOLT_data& d, size_t i)
{
    std::vector<std::string> texts = {english(d, i), chinese(d, i)};
    for (const std::vector<OptS>& field : d.ZOLT_code[i].Opt)
        for (const OptS& entry : field)
            texts.push_back(entry.Name);
    return texts;
}

std::string report(const std::vector<std::string>& violations)
{
    std::string text;
    for (const std::string& v : violations)
        text += "\n  " + v;
    return text;
}

// --- Reference limits ---------------------------------------------------------------------

// References to parameters the catalogue does not list: the drive has them, the tool does not.
const std::set<std::pair<std::string, uint16_t>> kReferencesOutsideTheCatalogue = {
    {"DELMA", 0xF307},
};

TEST(CatalogueContent, ReferenceLimitsPointAtARowOfTheSameKindAndUnit)
{
    std::vector<std::string> violations;
    for (const ZOLT_data* d : all_catalogues()) {
        for (const ZOLT_code& row : d->ZOLT_code) {
            if (row.FirstMenu)
                continue;
            for (const auto& [side, ref] : {std::pair {"min", min_reference(row.MinValue)},
                                            std::pair {"max", max_reference(row.MaxValue)}}) {
                if (!ref)
                    continue;
                const std::string where = d->ZOLT_model_name + " " + code_of(row) + " " + side + " " + ref->text;
                const ZOLT_code* target = row_at(*d, ref->address);
                if (!target) {
                    if (!kReferencesOutsideTheCatalogue.count({d->ZOLT_model_name, ref->address}))
                        violations.push_back(where + ": no such row");
                    continue;
                }
                if (target->Types != row.Types || target->Unit != row.Unit)
                    violations.push_back(where + ": kind \"" + row.Types + "\" unit \"" + row.Unit + "\" refers to kind \""
                                         + target->Types + "\" unit \"" + target->Unit + "\"");
            }
        }
    }
    EXPECT_TRUE(violations.empty()) << report(violations);
}

// --- One name, one setting ----------------------------------------------------------------

// The second motor's copy of a first-motor setting (CIRRO and EVRO): the same setting for the
// other motor, so it may carry the same name.
const std::vector<std::pair<std::string, std::string>> kMotorPairs = {
    {"P3.00", "A3.00"}, {"P3.02", "A3.02"}, {"P3.04", "A3.04"}, {"P3.05", "A3.05"}, {"P3.06", "A3.06"},
    {"P3.07", "A3.07"}, {"P3.08", "A3.19"}, {"P3.11", "A3.08"}, {"P3.12", "A3.11"}, {"P3.13", "A3.12"},
    {"P3.14", "A3.13"}, {"P3.15", "A3.14"}, {"P3.18", "A3.15"}, {"P3.19", "A3.16"}, {"P3.20", "A3.17"},
    {"P3.21", "A3.18"}, {"P3.24", "A3.22"}, {"P4.00", "A1.00"}, {"P4.01", "A1.01"}, {"P4.02", "A1.02"},
    {"P4.04", "A1.04"}, {"P4.05", "A1.05"}, {"P4.06", "A1.06"}, {"P4.07", "A1.07"}, {"P4.08", "A1.08"},
    {"P4.09", "A1.09"}, {"P4.10", "A1.10"}, {"P4.11", "A1.11"}, {"P4.12", "A1.12"},
};

bool has_motor_pairs(const ZOLT_data& d) { return d.ZOLT_model_name == "CIRRO" || d.ZOLT_model_name == "EVRO"; }

bool listed_pair(const std::string& a, const std::string& b)
{
    return std::any_of(kMotorPairs.begin(), kMotorPairs.end(), [&](const auto& p) {
        return (p.first == a && p.second == b) || (p.first == b && p.second == a);
    });
}

// An option text without the parameter it names ("Digital setting (A3-14)" -> "Digital setting"):
// each motor's option points at that motor's own parameter.
std::string without_parameter_reference(const std::string& text)
{
    static const std::regex reference(R"( ?\((?:[A-Za-z ]*)[PABC][0-9A-FP][.\-]\d\d\))");
    return std::regex_replace(text, reference, "");
}

// Both limits of one side agree: equal plain limits, or references to the same parameter or to
// the two motors' copies of one parameter.
bool limits_agree(const ZOLT_data& d, int32_t a, int32_t b, bool is_min)
{
    const auto ra = is_min ? min_reference(a) : max_reference(a);
    const auto rb = is_min ? min_reference(b) : max_reference(b);
    if (!ra || !rb)
        return !ra && !rb && a == b;
    if (ra->address == rb->address)
        return true;
    const ZOLT_code* ta = row_at(d, ra->address);
    const ZOLT_code* tb = row_at(d, rb->address);
    return ta && tb && listed_pair(code_of(*ta), code_of(*tb));
}

// What is wrong between the two motors' copies of a setting, or "" when they agree. The second
// motor may offer fewer options (it runs no synchronous motor), but an option both offer has one text.
std::string pair_disagreement(const ZOLT_data& d, const ZOLT_code& m1, const ZOLT_code& m2)
{
    std::string wrong;
    if (m1.Types != m2.Types || m1.Signed != m2.Signed)
        wrong += " kind";
    if (m1.Unit != m2.Unit)
        wrong += " unit \"" + m1.Unit + "\"/\"" + m2.Unit + "\"";
    if (!limits_agree(d, m1.MinValue, m2.MinValue, true) || !limits_agree(d, m1.MaxValue, m2.MaxValue, false))
        wrong += " range";
    if (m1.Opt.size() != m2.Opt.size()) {
        wrong += " field count";
    } else {
        for (size_t f = 0; f < m1.Opt.size(); ++f) {
            std::map<int32_t, std::string> first, second;
            for (size_t k = 1; k < m1.Opt[f].size(); ++k)
                first[m1.Opt[f][k].Value] = without_parameter_reference(m1.Opt[f][k].Name);
            for (size_t k = 1; k < m2.Opt[f].size(); ++k)
                second[m2.Opt[f][k].Value] = without_parameter_reference(m2.Opt[f][k].Name);
            for (const auto& [value, text] : second) {
                const auto it = first.find(value);
                if (it == first.end())
                    wrong += " option " + std::to_string(value) + " only for motor 2";
                else if (it->second != text)
                    wrong += " option " + std::to_string(value) + " \"" + it->second + "\"/\"" + text + "\"";
            }
        }
    }
    return wrong;
}

TEST(CatalogueContent, OneNameNamesOneSettingAndBothMotorsCopiesAgree)
{
    std::vector<std::string> violations;
    for (const ZOLT_data* d : all_catalogues()) {
        using NameOf = const std::string& (*)(const ZOLT_data&, size_t);
        for (const NameOf name_of : {NameOf(&english), NameOf(&chinese)}) {
            std::map<std::string, std::vector<std::string>> codes_by_name;
            for (size_t i = 0; i < d->ZOLT_code.size(); ++i)
                if (!d->ZOLT_code[i].FirstMenu && !name_of(*d, i).empty())
                    codes_by_name[name_of(*d, i)].push_back(code_of(d->ZOLT_code[i]));
            for (const auto& [name, codes] : codes_by_name) {
                if (codes.size() == 1 || (codes.size() == 2 && has_motor_pairs(*d) && listed_pair(codes[0], codes[1])))
                    continue;
                std::string list;
                for (const std::string& c : codes)
                    list += " " + c;
                violations.push_back(d->ZOLT_model_name + " \"" + name + "\":" + list);
            }
        }
        if (!has_motor_pairs(*d))
            continue;
        for (const auto& [first, second] : kMotorPairs) {
            const ZOLT_code* m1 = row_by_code(*d, first);
            const ZOLT_code* m2 = row_by_code(*d, second);
            if (!m1 || !m2) {
                violations.push_back(d->ZOLT_model_name + " " + first + "/" + second + ": row missing");
                continue;
            }
            if (const std::string wrong = pair_disagreement(*d, *m1, *m2); !wrong.empty())
                violations.push_back(d->ZOLT_model_name + " " + first + "/" + second + " disagree:" + wrong);
        }
    }
    EXPECT_TRUE(violations.empty()) << report(violations);
}

// --- Terminals ----------------------------------------------------------------------------

struct Terminals {
    const char* model;
    int analog_inputs;        // AI1 .. AIn
    const char* digital;      // the digital inputs' name: "DI" (DI1 .. DIn) or "X" (X1 .. Xn)
    int digital_inputs;
    bool panel_potentiometer;
};

const Terminals kTerminals[] = {
    {"ARVO", 3, "DI", 5, true},
    {"BELTA", 3, "DI", 5, true},
    {"CIRRO", 2, "DI", 10, true},
    {"DELMA", 2, "X", 6, false},
    {"EVRO", 2, "DI", 7, true},
};

// Terminal names in a text: a run of ASCII letters with the digits right after it ("AI3", "Di1",
// "X5", and "DI" alone), where the letters do not continue a longer word or number.
std::vector<std::pair<std::string, std::string>> terminal_tokens(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> tokens;
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!std::isalpha(c) || c >= 0x80) {
            ++i;
            continue;
        }
        const bool after_digit = i > 0 && std::isdigit(static_cast<unsigned char>(text[i - 1]));
        size_t j = i;
        while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j])) && static_cast<unsigned char>(text[j]) < 0x80)
            ++j;
        size_t k = j;
        while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])))
            ++k;
        if (!after_digit)
            tokens.emplace_back(text.substr(i, j - i), text.substr(j, k - j));
        i = k;
    }
    return tokens;
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Why a text names a terminal the model lacks, or nothing.
std::optional<std::string> foreign_terminal(const Terminals& t, const std::string& text)
{
    if (!t.panel_potentiometer && lower(text).find("panel potentiometer") != std::string::npos)
        return "panel potentiometer";
    const bool uses_di = std::string(t.digital) == "DI";
    for (const auto& [letters, digits] : terminal_tokens(text)) {
        const int number = digits.empty() ? 0 : std::stoi(digits);
        if ((letters == "AI" || letters == "Ai") && number > t.analog_inputs)
            return letters + digits;
        if (letters == "DI" || letters == "Di") {
            if (!uses_di || number > t.digital_inputs)
                return letters + digits;
        }
        if (letters == "X" && !digits.empty() && (uses_di || number > t.digital_inputs))
            return letters + digits;
    }
    return std::nullopt;
}

TEST(CatalogueContent, NamesAndOptionsMentionOnlyTheModelsTerminals)
{
    std::vector<std::string> violations;
    for (const Terminals& t : kTerminals) {
        const ZOLT_data* d = find_model(t.model);
        ASSERT_NE(d, nullptr) << t.model;
        for (size_t i = 0; i < d->ZOLT_code.size(); ++i) {
            if (d->ZOLT_code[i].FirstMenu)
                continue;
            for (const std::string& text : texts_of(*d, i))
                if (const auto terminal = foreign_terminal(t, text))
                    violations.push_back(std::string(t.model) + " " + code_of(d->ZOLT_code[i]) + " \"" + text
                                         + "\": " + *terminal);
        }
    }
    EXPECT_TRUE(violations.empty()) << report(violations);
}

TEST(CatalogueContent, TerminalCheckSeesTheNamesItLooksFor)
{
    const Terminals delma = kTerminals[3];
    const Terminals arvo = kTerminals[0];
    struct Case {
        const Terminals* model;
        const char* text;
        const char* found;  // nullptr: nothing foreign
    };
    const Case cases[] = {
        {&delma, "AI3 filter time", "AI3"},
        {&delma, "AI3滤波时间", "AI3"},
        {&delma, "DI filter time", "DI"},
        {&delma, "Pulse input (enabled only for DI5)", "DI5"},
        {&delma, "AI3 (panel potentiometer)", "panel potentiometer"},
        {&delma, "X7 delay time", "X7"},
        {&delma, "X6 delay time", nullptr},
        {&delma, "Switchover between X and Y", nullptr},
        {&delma, "High-speed pulse HDI", nullptr},
        {&arvo, "Di5", nullptr},
        {&arvo, "DI6 function selection", "DI6"},
        {&arvo, "X1 function selection", "X1"},
        {&arvo, "MIN(AI1, AI2)", nullptr},
        {&arvo, "0x1F", nullptr},
    };
    for (const Case& c : cases) {
        const auto found = foreign_terminal(*c.model, c.text);
        if (c.found)
            EXPECT_EQ(found, std::optional<std::string>(c.found)) << c.model->model << " " << c.text;
        else
            EXPECT_EQ(found, std::nullopt) << c.model->model << " " << c.text;
    }
}

// --- Units --------------------------------------------------------------------------------

// The quantity a name measures: the last word before any "of/between/for/..." phrase, ignoring
// parentheses and numbering ("Startup frequency holding time" -> "time", "Frequency switchover
// point between acceleration time 1 and 2" -> "point", "Acceleration time 1" -> "time").
std::string measured_quantity(std::string name)
{
    static const std::regex parenthesis(R"(\([^)]*\))");
    static const std::regex qualifier(R"(\b(of|between|for|upon|at|when|during|in|after|to|on)\b.*)");
    name = std::regex_replace(name, parenthesis, "");
    name = std::regex_replace(name, qualifier, "");
    std::vector<std::string> words;
    std::string word;
    for (char c : name + " ") {
        if (c == ' ' || c == '/') {
            if (!word.empty() && !std::all_of(word.begin(), word.end(), [](unsigned char ch) { return std::isdigit(ch); }))
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words.empty() ? std::string() : lower(words.back());
}

TEST(CatalogueContent, UnitsFitWhatTheNameMeasures)
{
    const std::set<std::string> time_units = {"s", "S", "ms", "min", "Min", "h", "s(h)"};
    // A frequency may also be set as a percentage of the maximum frequency.
    const std::set<std::string> frequency_units = {"Hz", "KHz", "kHz", "KHZ", "%"};
    std::vector<std::string> violations;
    for (const ZOLT_data* d : all_catalogues()) {
        for (size_t i = 0; i < d->ZOLT_code.size(); ++i) {
            const ZOLT_code& row = d->ZOLT_code[i];
            if (row.FirstMenu || !row.Opt.empty())
                continue;
            const std::string quantity = measured_quantity(english(*d, i));
            const std::set<std::string>* fitting = quantity == "time"        ? &time_units
                                                   : quantity == "frequency" ? &frequency_units
                                                                             : nullptr;
            if (fitting && !fitting->count(row.Unit))
                violations.push_back(d->ZOLT_model_name + " " + code_of(row) + " \"" + english(*d, i) + "\" in \""
                                     + row.Unit + "\"");
        }
    }
    EXPECT_TRUE(violations.empty()) << report(violations);
}

TEST(CatalogueContent, MeasuredQuantityIsTheHeadOfTheName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Startup frequency holding time", "time"},
        {"Acceleration time 1", "time"},
        {"Carrier frequency", "frequency"},
        {"Backup frequency upon abnormality", "frequency"},
        {"Frequency switchover point between acceleration time 1 and 2", "point"},
        {"Time proportion of S-curve start segment", "proportion"},
        {"Frequency detection hysteresis (FDT1)", "hysteresis"},
        {"Acceleration/deceleration time of simple PLC reference 0", "time"},
        {"Simple PLC segment 0 acceleration/deceleration time selection", "selection"},
    };
    for (const auto& [name, quantity] : cases)
        EXPECT_EQ(measured_quantity(name), quantity) << name;
}

// --- Monitor values that can be negative -------------------------------------------------

// Analog inputs that take -10 V to 10 V (their curves start below 0 V).
const std::map<std::string, std::vector<std::string>> kBipolarInputs = {
    {"ARVO", {"ai3"}}, {"BELTA", {"ai3"}}, {"CIRRO", {"ai1", "ai2"}}, {"DELMA", {}}, {"EVRO", {"ai1", "ai2"}},
};

TEST(CatalogueContent, MonitorsThatCanGoNegativeAreSignedAndNoOthers)
{
    std::vector<std::string> violations;
    for (const ZOLT_data* d : all_catalogues()) {
        for (const ZOLT_display& m : d->ZOLT_display) {
            const std::string name = lower(m.Name);
            const bool torque = name.find("torque") != std::string::npos && name.find("limit") == std::string::npos;
            bool bipolar_input = false;
            for (const std::string& input : kBipolarInputs.at(d->ZOLT_model_name))
                bipolar_input = bipolar_input
                    || (name.find(input) != std::string::npos
                        && (name.find("voltage") != std::string::npos || name.find("input") != std::string::npos));
            if (m.Signed != (torque || bipolar_input))
                violations.push_back(d->ZOLT_model_name + " \"" + m.Name + "\" " + (m.Signed ? "signed" : "unsigned"));
        }
    }
    EXPECT_TRUE(violations.empty()) << report(violations);
}

// --- Parameter references in texts --------------------------------------------------------

TEST(CatalogueContent, ParameterReferencesInTextsUseOneFormPerModel)
{
    // "P0.16" or "P0-16", in names, option texts and monitor names alike.
    static const std::regex reference(R"((^|[^A-Za-z0-9])[PABC][0-9A-FP]([.\-])\d\d)");
    std::vector<std::string> violations;
    for (const ZOLT_data* d : all_catalogues()) {
        std::map<char, std::string> first_use;  // separator -> first text using it
        auto scan = [&](const std::string& where, const std::string& text) {
            for (auto it = std::sregex_iterator(text.begin(), text.end(), reference); it != std::sregex_iterator(); ++it) {
                const char separator = (*it)[2].str()[0];
                first_use.emplace(separator, where + " \"" + text + "\"");
            }
        };
        for (size_t i = 0; i < d->ZOLT_code.size(); ++i)
            if (!d->ZOLT_code[i].FirstMenu)
                for (const std::string& text : texts_of(*d, i))
                    scan(code_of(d->ZOLT_code[i]), text);
        for (const ZOLT_display& m : d->ZOLT_display)
            scan("monitor", m.Name);
        if (first_use.size() > 1)
            violations.push_back(d->ZOLT_model_name + ": " + first_use['.'] + " and " + first_use['-']);
    }
    EXPECT_TRUE(violations.empty()) << report(violations);
}

} // namespace
