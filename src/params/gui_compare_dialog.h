// The parameter page's compare dialog: every parameter row whose value in a file differs from
// the list's, with the chance to take ticked file values into the list. Nothing is sent to the drive.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;
struct CompareState;
struct Session;

class CompareDialog : public QDialog {
public:
    enum Column { TickColumn, CodeColumn, NameColumn, CurrentColumn, FileColumn, ColumnCount };

    // Reads path and fills the table from the session's rows; loaded() tells whether the file
    // could be read. After values were taken into the list it calls list_changed, which shows
    // them there.
    CompareDialog(Session& session, QWidget* parent, const QString& path, std::function<void()> list_changed);
    ~CompareDialog() override;
    bool loaded() const;

    QTableWidget* table() const { return table_; }
    QPushButton* takeButton() const { return take_; }
    QLabel* status() const { return status_; }
    // Says, in red above the table, that the file names another model (hidden when it fits).
    QLabel* modelNote() const { return model_note_; }
    // Takes the ticked rows' file values into the list and shows what still differs.
    void takeTicked();

private:
    void fill();
    Session& session_;
    std::unique_ptr<CompareState> state_;
    std::function<void()> list_changed_;
    QTableWidget* table_ = nullptr;
    QPushButton* take_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* model_note_ = nullptr;
};

// The "Compare…" button: asks for a file and shows the dialog until it is closed.
void Gui_list_compare(Session& session, QWidget* parent, std::function<void()> list_changed);
