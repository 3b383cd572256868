// The parameter page's commands: Reset, DownLoad, UpLoad, Save and Open File, and what a new
// connection changes on the page. Each asks its questions, does its work through the plain units
// (transfers, files, row values) and shows its outcome (list_outcomes.h).
#include "params/gui_list_actions.h"

#include "catalog/model_registry.h"
#include "params/file_model_check.h"
#include "params/gui_list_questions.h"
#include "params/gui_list_view.h"
#include "params/gui_problem_box.h"
#include "params/gui_transfer_progress.h"
#include "params/list_outcomes.h"
#include "params/list_rows.h"
#include "params/param_file.h"
#include "params/save_guard.h"
#include "params/session.h"
#include "params/transfer_plan.h"
#include "params/transfers.h"
#include "params/value_origin.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// A DownLoad ran since the connection was made: the list is meant to be this drive's, and a
// Save asks about rows that were not read from it.
bool downloaded_this_connection = false;
// The last DownLoad was stopped or cancelled, or rows failed: a Save then always asks, also on
// a list that held nothing before (the rows it did not reach hold no value at all).
bool last_download_incomplete = false;

QWidget* page_window() { return lv1 ? lv1->window() : nullptr; }

// Shows an outcome: its summary line when it has one, its problem box when it has a problem.
void show_outcome(const char* verb, const PageOutcome& outcome)
{
    if (!outcome.summary.isEmpty())
        show_transfer_summary(outcome.summary, outcome.summary_tooltip);
    if (!outcome.problem.isEmpty())
        show_problem_box(page_window(), verb, outcome.problem);
}

size_t values_held(std::span<const ZOLT_code> rows)
{
    return size_t(std::count_if(rows.begin(), rows.end(),
                                [](const ZOLT_code& row) { return !row.FirstMenu && row.CurrentValueValid; }));
}

// Before Open File loads a file: a file that names another model, or names ARVO while another
// model is active, and typed values the file would replace ask first. False when the user keeps
// the list as it is. A file that cannot be read passes: the load then says why.
bool may_load_file(const QString& path, std::span<const ZOLT_code> rows, const std::string& active_model)
{
    const std::optional<ParamEntries> entries = read_param_file(path, "Open File");
    if (!entries)
        return true;
    const std::vector<std::optional<uint16_t>> values = entry_values(rows, entries->values);
    const FileModelFacts facts = file_model_facts(*entries, active_model, values);
    if (!facts.active_model.empty() && (facts.fit == FileModelFit::Other || facts.fit == FileModelFit::OlderTool)
        && !ask_load_other_model(page_window(), path, facts))
        return false;
    size_t typed = 0;
    for (size_t i = 0; i < rows.size() && i < values.size(); ++i)
        typed += values[i] && typed_not_taken(rows[i]) && *values[i] != rows[i].CurrentValue;
    return typed == 0 || ask_replace_typed_values(page_window(), "Open File", typed);
}

} // namespace

bool ask_before_reset(size_t unsaved)
{
    QMessageBox box(QMessageBox::Question, "Reset",
                    QString("%1 not been saved since %2 read, loaded or typed. Reset forgets every value of "
                            "the list. Reset anyway?")
                        .arg(unsaved == 1 ? QString("1 parameter value has") : QString("%1 parameter values have").arg(unsaved),
                             unsaved == 1 ? "it was" : "they were"),
                    QMessageBox::Yes | QMessageBox::Cancel, page_window());
    box.button(QMessageBox::Yes)->setText("Reset");
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Yes;
}

void Gui_list_reset(Session& session)
{
    std::span<ZOLT_code> rows = rows_of_command_thread(session);
    if (const size_t unsaved = count_unsaved_values(rows); unsaved > 0 && !ask_before_reset(unsaved))
        return;
    reset_list_rows(rows, session.rows);
    last_download_incomplete = false;
    Gui_list_redraw();
}

void Gui_list_download(Session& session)
{
    std::span<ZOLT_code> rows = rows_of_command_thread(session);
    const SessionCopy now = copy_under_lock(session);
    const std::shared_ptr<ModbusConnection>& link = now.connection;
    const uint8_t slave = now.settings.InverterAddress;
    const QCheckBox* fast = list_page_tools().chk_Fast;
    const int block = fast && fast->isChecked() ? kFastBlockSize : 1;
    PageOutcome outcome;
    if (link) {
        if (const size_t typed = count_typed_not_taken(rows);
            typed > 0 && !ask_replace_typed_values(page_window(), "DownLoad", typed))
            return;
        const TransferSummary summary = run_transfer_with_progress(
            page_window(), "DownLoad", download_total(rows),
            [&](const TransferControl& control) { return download_parameters(rows, link.get(), slave, control, block); });
        outcome = page_transfer_outcome("DownLoad", summary, rows);
        show_transfer_summary(outcome.summary);
        settle_origins_after_download(rows);
        downloaded_this_connection = true;
        last_download_incomplete = !summary.complete();
    }
    refresh_current_strings(rows, session.rows);
    Gui_list_redraw();
    if (!outcome.problem.isEmpty())
        show_problem_box(page_window(), "DownLoad", outcome.problem);
}

void Gui_list_upload(Session& session, QCheckBox* eeprom)
{
    const SessionCopy now = copy_under_lock(session);
    const std::shared_ptr<ModbusConnection>& link = now.connection;
    if (!link)
        return;
    std::span<ZOLT_code> rows = rows_of_command_thread(session);
    UploadFacts facts;
    facts.port = QString::fromStdString(now.settings.Address);
    facts.slave = now.settings.InverterAddress;
    facts.model = QString::fromStdString(now.model);
    const auto slave = uint8_t(facts.slave);
    UploadOptions options;
    options.eeprom = eeprom && eeprom->isChecked();
    const ListPageTools& tools = list_page_tools();
    options.changed_only = tools.chk_ChangedOnly && tools.chk_ChangedOnly->isChecked();
    options.block_size = tools.chk_Fast && tools.chk_Fast->isChecked() ? kFastBlockSize : 1;
    // What the UpLoad would write, counted without a connection.
    const TransferSummary planned = upload_parameters(rows, nullptr, slave, options);
    if (planned.total > 0) {
        facts.values = planned.total;
        facts.unchanged = planned.unchanged;
        facts.unknown = options.changed_only ? choose_changed_rows(rows, false).unknown : 0;
        facts.eeprom = options.eeprom;
        facts.running = drive_reports_running();
        switch (ask_before_upload(page_window(), facts)) {
        case UploadAnswer::Cancel: return;
        case UploadAnswer::WriteSkippingUnknown: options.skip_unknown = true; break;
        case UploadAnswer::Write: break;
        }
    }
    const size_t total = upload_parameters(rows, nullptr, slave, options).total;
    const TransferSummary summary =
        run_transfer_with_progress(page_window(), "UpLoad", total, [&](const TransferControl& control) {
            return upload_parameters(rows, link.get(), slave, options, control);
        });
    show_outcome("UpLoad", page_transfer_outcome("UpLoad", summary, rows));
}

void Gui_list_new_connection(Session& session)
{
    {
        std::lock_guard lock(session.lock);
        forget_drive_values_of_every_model();
        forget_drive_values(session.catalogue.ZOLT_code);  // also a catalogue of no model (tests)
    }
    if (img_Connect)
        img_Connect->hide();
    downloaded_this_connection = false;
    last_download_incomplete = false;
    show_transfer_summary(QString());
    refresh_current_strings(rows_of_command_thread(session), session.rows);
    Gui_list_redraw();
}

bool Gui_list_save_file(Session& session, const QString& path)
{
    const std::span<ZOLT_code> all_rows = rows_of_command_thread(session);
    std::span<const ZOLT_code> rows = all_rows;  // the rows to save: all, or only those read
    const std::string model = copy_under_lock(session).model;
    std::vector<ZOLT_code> only_read;
    SaveFacts facts;
    facts.parameters = size_t(std::count_if(rows.begin(), rows.end(), [](const ZOLT_code& row) { return !row.FirstMenu; }));
    facts.holding = values_held(rows);
    facts.not_read = count_rows_not_read(rows);
    facts.download_incomplete = last_download_incomplete;
    const bool rows_missing = last_download_incomplete && facts.holding < facts.parameters;
    // Values of unknown standing make Save ask after a DownLoad; a list whose other values came
    // from a file or the editor saves without a question.
    if ((downloaded_this_connection && count_rows_of_unknown_standing(rows) > 0) || rows_missing) {
        switch (ask_about_rows_not_read(page_window(), facts)) {
        case SaveNotReadAnswer::Cancel: return false;
        case SaveNotReadAnswer::SaveAll: break;
        case SaveNotReadAnswer::SaveOnlyRead:
            only_read = without_rows_not_read(rows);
            rows = only_read;
            break;
        }
    }
    const size_t saved = values_held(rows);
    if (const std::optional<size_t> existing = existing_file_values(path);
        existing && *existing > saved && !ask_replace_with_fewer(page_window(), path, *existing, saved))
        return false;
    QString error;
    if (keep_copy_of_file(path, &error) && save_param_file(path, rows, model, &error)) {
        remember_saved_values(all_rows, rows);
        show_outcome("Save", saved_outcome(path, saved));
        return true;
    }
    show_outcome("Save", save_failed_outcome(path, error));
    return false;
}

bool Gui_list_open_file(Session& session, const QString& path, QLineEdit* pathBox)
{
    if (pathBox)
        pathBox->setPlaceholderText(QFileInfo(path).absoluteFilePath());
    std::span<ZOLT_code> rows = rows_of_command_thread(session);
    if (!may_load_file(path, rows, copy_under_lock(session).model))
        return false;
    ParamFileLoad load;
    if (!load_param_file(path, rows, &load)) {
        show_outcome("Open File", open_failed_outcome(path, load.error));
        return false;
    }
    refresh_current_strings(rows, session.rows);
    Gui_list_redraw();
    show_outcome("Open File", opened_outcome(path, load));
    return true;
}
