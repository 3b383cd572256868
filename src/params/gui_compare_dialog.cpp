/*
 * Shows where the parameter list and a file differ and copies ticked file values into the list.
 * The constructor reads the file once and keeps its values per catalogue row; fill() compares them
 * with the list and rebuilds the table, and takeTicked() writes into the list and calls fill()
 * again. Catalogue access happens under the session's lock, while the widgets are mostly filled
 * after it is released. Nothing is sent to a drive here.
 */
#include "params/gui_compare_dialog.h"

#include "params/file_model_check.h"
#include "params/list_rows.h"
#include "params/param_diff.h"
#include "params/param_file.h"
#include "params/row_values.h"
#include "params/session.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <utility>

// What the dialog keeps between fills. A table row's number is also its index in shown, so the
// table must not be sorted or filtered without changing how takeTicked() finds its rows.
struct CompareState {
    bool loaded = false;
    RowValues file;            // the file's value for each catalogue row
    std::vector<DiffRow> shown;  // the table's rows, same order
};

namespace {

const QString kNoFileValue = "(not in file)";
const QString kNoListValue = "(no value)";

// Leaves out the editable flag, so the cell can be selected but not typed into. The table takes
// ownership once setItem gets the item.
QTableWidgetItem* text_item(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

CompareDialog::CompareDialog(Session& session, QWidget* parent, const QString& path,
                             std::function<void()> list_changed)
    : QDialog(parent), session_(session), state_(std::make_unique<CompareState>()),
      list_changed_(std::move(list_changed))
{
    setWindowTitle("Compare with " + QFileInfo(path).fileName());
    setFixedSize(900, 520);
    status_ = new QLabel(this);
    status_->setGeometry(15, 10, 870, 24);
    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setGeometry(15, 40, 870, 420);
    table_->setHorizontalHeaderLabels({"", "Code", "Name", "Current Value", "File Value"});
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(20);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The loop reads ColumnCount widths, so a new column needs an entry here and a header label
    // above. The sum is 848 of the table's 870 pixels, which leaves 22 for the frame and a scroll
    // bar.
    const int widths[] = {28, 70, 350, 200, 200};
    for (int c = 0; c < ColumnCount; ++c)
        table_->horizontalHeader()->resizeSection(c, widths[c]);
    take_ = new QPushButton("Take ticked file values", this);
    take_->setGeometry(535, 475, 220, 30);
    connect(take_, &QPushButton::clicked, this, [this] { takeTicked(); });
    auto* close = new QPushButton("Close", this);
    close->setGeometry(765, 475, 120, 30);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // A file of another model is compared all the same (its values may still be worth a look),
    // but its addresses may mean other parameters here: the note says so above the table.
    model_note_ = new QLabel(this);
    // This overlaps the table's first place (y 40), which does no harm while the note is hidden.
    // When it is shown, the table moves to y 80 and loses 40 pixels of height, so its lower edge
    // stays at 460, above the buttons.
    model_note_->setGeometry(15, 36, 870, 40);
    model_note_->setWordWrap(true);
    model_note_->setStyleSheet("color: #c00000;");
    model_note_->hide();
    if (const std::optional<ParamEntries> entries = read_param_file(path, "Compare")) {
        std::string misfit;
        {
            // Rows and model name are read under one lock, so that both belong to the same
            // catalogue even if it is replaced later. The text is carried out in misfit and the
            // widgets are set after the lock is gone.
            std::lock_guard lock(session_.lock);
            state_->file = entry_values(session_.catalogue.ZOLT_code, entries->values);
            misfit = file_model_misfit_text(
                file_model_facts(*entries, session_.catalogue.ZOLT_model_name, state_->file));
        }
        state_->loaded = true;
        if (!misfit.empty()) {
            model_note_->setText(QString::fromStdString(misfit) + " Take its values only when you know they fit.");
            model_note_->show();
            table_->setGeometry(15, 80, 870, 380);
        }
    }
    fill();
}

// Defined here because destroying the unique_ptr needs the complete CompareState.
CompareDialog::~CompareDialog() = default;

bool CompareDialog::loaded() const { return state_->loaded; }

void CompareDialog::fill()
{
    // Drops the old rows and their items first, so ticks do not survive a refill and a file that
    // could not be read leaves an empty table.
    table_->setRowCount(0);
    if (!state_->loaded) {
        status_->setText("The file cannot be read.");
        take_->setEnabled(false);
        return;
    }
    {
        std::lock_guard lock(session_.lock);
        std::span<const ZOLT_code> rows = session_.catalogue.ZOLT_code;
        // The list's values are taken afresh at each fill, while the file's values stay as the
        // constructor read them: a later change to the file on disk is not seen.
        state_->shown = diff_values(rows, current_values(rows), state_->file);
    }
    table_->setRowCount(int(state_->shown.size()));
    for (int r = 0; r < int(state_->shown.size()); ++r) {
        const DiffRow& d = state_->shown[size_t(r)];
        auto* tick = new QTableWidgetItem;
        // A row without a file value gets a cell with no flags and so no box to tick; it is still
        // listed, with "(not in file)" as its file value.
        if (d.right) {  // a file value can be taken
            tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            tick->setCheckState(Qt::Unchecked);
        } else {
            tick->setFlags(Qt::NoItemFlags);
        }
        table_->setItem(r, TickColumn, tick);
        table_->setItem(r, CodeColumn, text_item(QString::fromStdString(d.code)));
        table_->setItem(r, NameColumn, text_item(QString::fromStdString(d.name)));
        table_->setItem(r, CurrentColumn, text_item(d.left ? QString::fromStdString(d.left_text) : kNoListValue));
        table_->setItem(r, FileColumn, text_item(d.right ? QString::fromStdString(d.right_text) : kNoFileValue));
    }
    // The sentence about ticking is joined to the count alone, so an empty result shows just "No
    // differences".
    status_->setText(state_->shown.empty()
                         ? QString("No differences: every parameter in the list and the file holds the same value.")
                         : (state_->shown.size() == 1 ? QString("1 parameter differs.")
                                                       : QString("%1 parameters differ.").arg(state_->shown.size()))
                               + " Tick the file values to take into the list; the next UpLoad writes them to the drive.");
    take_->setEnabled(!state_->shown.empty());
}

void CompareDialog::takeTicked()
{
    size_t taken = 0;
    {
        std::lock_guard lock(session_.lock);
        std::span<ZOLT_code> rows = session_.catalogue.ZOLT_code;
        for (int r = 0; r < table_->rowCount() && size_t(r) < state_->shown.size(); ++r) {
            const DiffRow& d = state_->shown[size_t(r)];
            QTableWidgetItem* tick = table_->item(r, TickColumn);
            // The list may have changed since the table was filled, so the row index is checked
            // against the present catalogue before it is used. A row with no file value is passed
            // over, as *d.right would have nothing to read.
            if (!tick || tick->checkState() != Qt::Checked || !d.right || d.row >= rows.size())
                continue;
            row_values::taken_from_comparison(rows[d.row], *d.right);
            ++taken;
        }
        // The display strings are refreshed under the same lock as the values, so no other holder
        // of the lock sees new values beside old strings.
        refresh_current_strings(rows, session_.rows);
    }
    // Called after the lock is released, so the callback may take it itself, and not at all if
    // nothing was taken.
    if (taken && list_changed_)
        list_changed_();
    // Must come after the loop, since it replaces shown, into which d refers.
    fill();
}

void Gui_list_compare(Session& session, QWidget* parent, std::function<void()> list_changed)
{
    // An empty path means the picker was cancelled. An unreadable file still opens the dialog,
    // which then says so in its status line.
    const QString path = QFileDialog::getOpenFileName(parent, "Compare", "./", "Parameter files (*.txt);;All files (*)");
    if (path.isEmpty())
        return;
    CompareDialog dialog(session, parent, path, std::move(list_changed));
    // Blocks until the dialog is closed, so session has to outlive this call. Close undoes
    // nothing: values already taken stay in the list.
    dialog.exec();
}
