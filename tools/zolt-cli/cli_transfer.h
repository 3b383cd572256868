// What the verbs that move parameters (download, upload, diff) share beside the line options.
#pragma once

#include "catalog/ZOLT_data.h"
#include "params/param_file.h"
#include "params/transfer_plan.h"
#include "params/transfers.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <optional>
#include <span>
#include <string>

// --block N: registers per read.
QCommandLineOption block_option();
// --block checked to 1..most (125 for reads); says what is wrong (as the program) and gives none
// otherwise.
std::optional<int> block_size(const QCommandLineParser& parser, const QCommandLineOption& option,
                              int most = kMaxBlockSize);
// Progress on standard error: a line every 50 rows and at the end.
TransferControl progress_on_stderr(const char* verb);
// --any-model: use a parameter file whatever model it names.
QCommandLineOption any_model_option();
// Whether a file's entries may be used with the active model: a file that names another model,
// or names ARVO (as files of older tools always do) while another model is active, is refused
// unless any_model is set; the refusal is said on standard error, naming both models, how many
// of the file's values have an address of the active model, and --any-model.
bool file_model_accepted(const QString& path, const ParamEntries& entries, std::span<const ZOLT_code> rows,
                         const std::string& active_model, bool any_model);
