/*
 * Compares the model name found in a parameter file with the active one and words the warning for
 * a misfit. file_model_facts gathers the names, the verdict and the counts from a file already
 * read, and file_model_misfit_text turns them into a paragraph, or into an empty string where
 * there is nothing to warn of. Callers can thus test the text alone.
 */
#include "params/file_model_check.h"

#include "catalog/model_registry.h"
#include "params/param_file.h"

#include <algorithm>

// The comparison is exact, and its order decides: an ARVO file with ARVO active is Same, so
// OlderTool is reached just when another model is active.
FileModelFit file_model_fit(std::string_view file_model, std::string_view active_model)
{
    if (file_model.empty())
        return FileModelFit::Unnamed;
    if (file_model == active_model)
        return FileModelFit::Same;
    if (file_model == ZOLT_model_name_ARVO)
        return FileModelFit::OlderTool;
    return FileModelFit::Other;
}

std::string file_model_misfit_text(const FileModelFacts& facts)
{
    // The noun follows the total and the verb the matches: "1 of its 120 values has", "95 of its
    // 120 values have".
    const std::string match = std::to_string(facts.matching) + " of its " + std::to_string(facts.values)
                            + (facts.values == 1 ? " value" : " values") + (facts.matching == 1 ? " has" : " have")
                            + " the address of a parameter of "
                            + facts.active_model + ", which may mean another parameter there.";
    switch (facts.fit) {
    case FileModelFit::Same:
    case FileModelFit::Unnamed: return {};
    case FileModelFit::Other:
        return "The file is a parameter file of the model " + facts.file_model + ", but the active model is "
             + facts.active_model + ". " + match;
    case FileModelFit::OlderTool:
        return "The file names the model " + facts.file_model + ", but the active model is " + facts.active_model
             + ". Files saved by older tools always name " + std::string(ZOLT_model_name_ARVO)
             + ", whatever drive they came from: it may be a file of " + facts.active_model + " or of another model. "
             + match;
    }
    return {};
}

FileModelFacts file_model_facts(const ParamEntries& entries, std::string_view active_model,
                                std::span<const std::optional<uint16_t>> values)
{
    FileModelFacts facts;
    facts.file_model = entries.model;
    facts.active_model = active_model;
    facts.fit = file_model_fit(facts.file_model, facts.active_model);
    facts.values = entries.values.size();
    // values has one slot per catalogue row, filled where the file gave that row a value, so the
    // filled slots are the matches. It must come from the same entries and the active catalogue,
    // or the two counts do not belong together.
    facts.matching = size_t(std::count_if(values.begin(), values.end(), [](const auto& v) { return v.has_value(); }));
    return facts;
}
