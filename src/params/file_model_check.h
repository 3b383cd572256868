// Whether a parameter file fits the active model, by the model its first line names. Addresses
// mean different parameters in different models (DELMA's maximum frequency sits where EVRO keeps
// its frequency source selection), so a file of another model must not load by accident. Plain
// C++, shared by the parameter page and the command line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct ParamEntries;

enum class FileModelFit {
    Same,       // the file names the active model
    Unnamed,    // the file names no model (written by hand): nothing to compare
    Other,      // the file names another model
    OlderTool,  // the file names ARVO and the active model is another: tools that did not yet name
                // the model wrote "model=ARVO" into every file, so it may be this model's or not
};

FileModelFit file_model_fit(std::string_view file_model, std::string_view active_model);

// What the user is told about a file that does not plainly fit.
struct FileModelFacts {
    FileModelFit fit = FileModelFit::Same;
    std::string file_model;    // as the file names it
    std::string active_model;
    size_t values = 0;         // values the file holds
    size_t matching = 0;       // of those, values whose address is a parameter of the active model
};

// One paragraph on the misfit: what the file names, what is active, how many values match, and
// for OlderTool that older files always name ARVO. Empty for Same and Unnamed.
std::string file_model_misfit_text(const FileModelFacts& facts);

// The facts of a file read into entries, against the active model. values: the file's value for
// each of the model's rows (entry_values), which the callers need for themselves too.
FileModelFacts file_model_facts(const ParamEntries& entries, std::string_view active_model,
                                std::span<const std::optional<uint16_t>> values);
