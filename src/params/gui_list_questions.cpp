/*
 * Asks the parameter page's questions in modal message boxes and turns the button pressed into an
 * answer for the calling command. Each question builds its text from the facts passed to it,
 * labels its buttons with what they do and runs through ask_with_safe_default, which logs question
 * and answer. Cancel is the safe answer throughout, so Enter, Escape or closing the box changes
 * nothing. The run state shown before an UpLoad is read from the status lamps, not from the drive
 * itself.
 */
#include "params/gui_list_questions.h"

#include "base/diag.h"
#include "ui/gui_control.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString count_text_of(size_t n, const char* one, const char* many)
{
    return QString("%1 %2").arg(n).arg(n == 1 ? one : many);
}

// Shows the box with `safe` as the answer of Enter and of Escape; gives the button chosen.
QMessageBox::StandardButton ask_with_safe_default(QMessageBox& box, QMessageBox::StandardButton safe)
{
    // The box must already have the safe button: box.button(safe) is null otherwise, and neither
    // Enter nor Escape would be tied to it.
    box.setObjectName("question_box");
    box.setDefaultButton(safe);
    box.setEscapeButton(box.button(safe));
    // Line breaks become spaces so that a question stays on one line of the log.
    Log(box.windowTitle() + ":", QString(box.text()).replace('\n', ' '));
    const auto answer = QMessageBox::StandardButton(box.exec());
    // Callers relabel the buttons first, so the log shows the caption the user saw, such as "Keep
    // them", rather than a plain Yes or Cancel.
    Log(box.windowTitle() + ": answered", box.button(answer) ? box.button(answer)->text() : QString("nothing"));
    return answer;
}

QString run_state_text(const std::optional<bool>& running)
{
    if (!running)
        return "The drive does not answer the status poll: whether its motor runs is not known.";
    return *running ? "The drive reports RUNNING: the values take effect on a running motor."
                    : "The drive reports stopped.";
}

} // namespace

std::optional<bool> drive_reports_running()
{
    // A hidden COM lamp means no answer from the drive, and then the RUN lamp says nothing
    // reliable. isHidden() looks at the lamp's own state, so a lamp on a page that is not on
    // screen still counts as shown; isVisible() would report it as off.
    if (!img_COM || !img_RUN || img_COM->isHidden())
        return std::nullopt;
    return !img_RUN->isHidden();
}

UploadAnswer ask_before_upload(QWidget* parent, const UploadFacts& facts)
{
    // Each arg() call fills the lowest-numbered markers left, so the order of the calls matters:
    // the first takes %1 and %2, the slave %3, the last %4 and %5.
    QString text = QString("Write %1 to the drive at %2, slave %3 (%4), into its %5?")
                       .arg(count_text_of(facts.values, "value", "values"), facts.port)
                       .arg(facts.slave)
                       .arg(facts.model,
                            facts.eeprom ? QString("EEPROM (kept over a power cycle)")
                                         : QString("RAM (lost at power-off)"));
    if (facts.unchanged > 0)
        text += QString("\n%1 the drive already holds %2 left out.")
                    .arg(count_text_of(facts.unchanged, "value", "values"), facts.unchanged == 1 ? "is" : "are");
    if (facts.unknown > 0)
        text += facts.unknown == 1
            ? QString("\n1 of them holds a value whose drive value is not known (no DownLoad or confirmed write "
                      "since).")
            : QString("\n%1 of them hold values whose drive value is not known (no DownLoad or confirmed write "
                      "since).").arg(facts.unknown);
    text += "\n" + run_state_text(facts.running);
    // Yes writes everything, No leaves out the unknown values. No is offered only when there are
    // some, so WriteSkippingUnknown cannot come back without them.
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::Cancel;
    if (facts.unknown > 0)
        buttons |= QMessageBox::No;
    // Only a drive known to be running raises the warning icon; an unknown state counts as not
    // running here, but the text still says that it is unknown.
    QMessageBox box(facts.running.value_or(false) ? QMessageBox::Warning : QMessageBox::Question, "UpLoad", text,
                    buttons, parent);
    // The count includes the unknown values: with 10 values of which 3 are unknown, the buttons
    // read "Write 10 values" and "Skip the 3 unknown".
    box.button(QMessageBox::Yes)->setText(QString("Write %1").arg(count_text_of(facts.values, "value", "values")));
    if (facts.unknown > 0)
        box.button(QMessageBox::No)->setText(QString("Skip the %1 unknown").arg(facts.unknown));
    switch (ask_with_safe_default(box, QMessageBox::Cancel)) {
    case QMessageBox::Yes: return UploadAnswer::Write;
    case QMessageBox::No: return UploadAnswer::WriteSkippingUnknown;
    default: return UploadAnswer::Cancel;
    }
}

SaveNotReadAnswer ask_about_rows_not_read(QWidget* parent, const SaveFacts& facts)
{
    QStringList text;
    // The min() keeps the unsigned subtraction from wrapping. With 100 parameters of which 60 hold
    // a value, 40 are missing; were holding ever larger than parameters, the result would be 0.
    const size_t missing = facts.parameters - std::min(facts.parameters, facts.holding);
    if (facts.download_incomplete && missing > 0)
        text << QString("The last DownLoad did not read every parameter (it was stopped or cancelled, or reads "
                        "failed): %1 of the %2 parameters %3 no value, and a file saved now lacks %4.")
                    .arg(missing)
                    .arg(facts.parameters)
                    .arg(missing == 1 ? "holds" : "hold", missing == 1 ? "it" : "them");
    if (facts.not_read == 1)
        text << QString("1 of the %1 parameters holding a value was not read from the drive of this connection (the "
                        "DownLoad did not reach it, its read failed, or it comes from an earlier drive); the list "
                        "shows it in grey or red. A file with it mixes values of different origins.")
                    .arg(facts.holding);
    else if (facts.not_read > 1)
        text << QString("%1 of the %2 parameters holding a value were not read from the drive of this connection "
                        "(the DownLoad did not reach them, their read failed, or they come from an earlier drive); "
                        "the list shows them in grey or red. A file with them mixes values of different origins.")
                    .arg(facts.not_read)
                    .arg(facts.holding);
    // With 60 values held and 15 of them not read, 45 were read from this drive.
    const size_t read = facts.holding - std::min(facts.holding, facts.not_read);
    QMessageBox::StandardButtons buttons = QMessageBox::Cancel;
    if (facts.holding > 0)
        buttons |= QMessageBox::Yes;
    // Saving only the read values is a choice of its own only when both kinds exist: with none
    // unread it would equal Save all, and with none read the file would hold no value.
    if (facts.not_read > 0 && read > 0)
        buttons |= QMessageBox::No;
    QMessageBox box(QMessageBox::Warning, "Save", text.join("\n"), buttons, parent);
    // button() gives null for a button that was not added above, hence the tests before the
    // captions are set.
    if (QAbstractButton* all = box.button(QMessageBox::Yes))
        all->setText(QString("Save all %1").arg(count_text_of(facts.holding, "value", "values")));
    if (QAbstractButton* only_read = box.button(QMessageBox::No))
        only_read->setText(QString("Save only the %1 read").arg(read));
    box.button(QMessageBox::Cancel)->setText("Don't save");
    switch (ask_with_safe_default(box, QMessageBox::Cancel)) {
    case QMessageBox::Yes: return SaveNotReadAnswer::SaveAll;
    case QMessageBox::No: return SaveNotReadAnswer::SaveOnlyRead;
    default: return SaveNotReadAnswer::Cancel;
    }
}

bool ask_replace_with_fewer(QWidget* parent, const QString& path, size_t existing, size_t saved)
{
    const QString name = QFileInfo(path).fileName();
    // Expects existing to be larger than saved, as Gui_list_save_file checks before asking; the
    // unsigned difference would wrap otherwise. A file of 120 values replaced by 80 reads "40
    // fewer".
    QString text = QString("%1 holds %2. Saving now replaces it with %3 (%4 fewer).")
                       .arg(QDir::toNativeSeparators(path), count_text_of(existing, "value", "values"),
                            count_text_of(saved, "value", "values"))
                       .arg(existing - saved);
    if (saved == 0)
        text += " The list holds no value: the file would keep its model line alone.";
    text += QString("\nA replaced file is kept as %1.bak.").arg(name);
    QMessageBox box(QMessageBox::Warning, "Save", text, QMessageBox::Yes | QMessageBox::Cancel, parent);
    box.button(QMessageBox::Yes)->setText("Replace it");
    box.button(QMessageBox::Cancel)->setText("Keep the existing file");
    return ask_with_safe_default(box, QMessageBox::Cancel) == QMessageBox::Yes;
}

bool ask_load_other_model(QWidget* parent, const QString& path, const FileModelFacts& facts)
{
    // The middle line, from file_model_misfit_text, tells the user why the file does not fit the
    // active model.
    const QString text = QString("%1\n%2\nLoad it anyway?")
                             .arg(QDir::toNativeSeparators(path), QString::fromStdString(file_model_misfit_text(facts)));
    QMessageBox box(QMessageBox::Warning, "Open File", text, QMessageBox::Yes | QMessageBox::Cancel, parent);
    box.button(QMessageBox::Yes)->setText("Load it");
    box.button(QMessageBox::Cancel)->setText("Do not load");
    return ask_with_safe_default(box, QMessageBox::Cancel) == QMessageBox::Yes;
}

bool ask_replace_typed_values(QWidget* parent, const QString& verb, size_t typed)
{
    // The verb is window title, button caption and selector in one: exactly "DownLoad" names the
    // drive as the source of the new values, and any other text names the file. A caller that
    // spells it differently would get the wrong source in the question.
    const QString text = QString("%1 typed in the editor %2 not been saved or written to the drive. %3 replaces "
                                 "%4 with the %5's values.")
                             .arg(count_text_of(typed, "value", "values"), typed == 1 ? "has" : "have", verb,
                                  typed == 1 ? "it" : "them", verb == "DownLoad" ? "drive" : "file");
    QMessageBox box(QMessageBox::Warning, verb, text, QMessageBox::Yes | QMessageBox::Cancel, parent);
    box.button(QMessageBox::Yes)->setText(verb + " anyway");
    box.button(QMessageBox::Cancel)->setText(typed == 1 ? "Keep it" : "Keep them");
    return ask_with_safe_default(box, QMessageBox::Cancel) == QMessageBox::Yes;
}
