// The questions the parameter page asks before it writes to the drive, replaces a file, or
// replaces values nothing else holds. Each has its safe answer as the default: Enter and Escape
// both choose it, so a stray key press never writes or replaces anything.
#pragma once

#include "params/file_model_check.h"

#include <QString>

#include <cstddef>
#include <optional>

class QWidget;

// What an UpLoad is about to do, for its question.
struct UploadFacts {
    size_t values = 0;       // values it writes (changed-only: unknown rows included)
    size_t unknown = 0;      // changed-only: of those, rows whose drive value is not known
    size_t unchanged = 0;    // changed-only: rows left out because the drive holds their value
    QString port;            // port name or tcp:// endpoint
    int slave = 0;
    QString model;
    bool eeprom = false;
    std::optional<bool> running;  // what the drive reports; none while it does not answer
};
enum class UploadAnswer { Write, WriteSkippingUnknown, Cancel };
// Asked before every UpLoad that writes anything. With unknown rows it also offers to leave
// them out.
UploadAnswer ask_before_upload(QWidget* parent, const UploadFacts& facts);

// Whether the drive reports running, as the status poller last saw it (the RUN lamp); none while
// the drive does not answer (the COM lamp is dark) or there is no control page.
std::optional<bool> drive_reports_running();

// What a Save after a DownLoad would put in the file.
struct SaveFacts {
    size_t parameters = 0;   // parameter rows of the model
    size_t holding = 0;      // rows holding a value
    size_t not_read = 0;     // of those, rows not read from the drive of this connection
    bool download_incomplete = false;  // the last DownLoad was stopped or cancelled, or rows failed
};
enum class SaveNotReadAnswer { SaveAll, SaveOnlyRead, Cancel };
SaveNotReadAnswer ask_about_rows_not_read(QWidget* parent, const SaveFacts& facts);

// Replacing a file that holds more values than the Save would write; true for "Replace".
bool ask_replace_with_fewer(QWidget* parent, const QString& path, size_t existing, size_t saved);

// Loading a file of another model (or one that names ARVO into another model); true for "Load".
bool ask_load_other_model(QWidget* parent, const QString& path, const FileModelFacts& facts);

// DownLoad or Open File (verb) would replace typed values that no Save or UpLoad has taken;
// true for going on.
bool ask_replace_typed_values(QWidget* parent, const QString& verb, size_t typed);
