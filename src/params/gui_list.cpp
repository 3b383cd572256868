// The parameter list page: the side panel with the commands, the list view (gui_list_view.cpp)
// and the file dialogs. The commands themselves are in gui_list_actions.cpp.
#include "params/gui_list.h"

#include "base/diag.h"
#include "params/gui_compare_dialog.h"
#include "params/gui_list_model.h"
#include "params/gui_list_pictures.h"
#include "params/gui_list_search.h"
#include "widgets/first_show.h"
#include "widgets/page_size.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

QLabel* img_Connect = nullptr;
QCheckBox* chk = nullptr;
QLineEdit* edit_FilePath = nullptr;
QFileDialog* dlSave = nullptr;
QFileDialog* dlgOpen = nullptr;

namespace {

QWidget* dialog_owner = nullptr;
// The first entry of the save dialog's filter: text files.
const QString kSaveTextFilter = QStringLiteral("text file(*.ini) (*.txt)");

// Page panel colour: red 0xDF, green 0xDF, blue 0xE7.
const QColor kPageColour(0xDF, 0xDF, 0xE7);

QWidget* make_panel(QWidget* parent, const QRect& bounds)
{
    auto* panel = new QWidget(parent);
    panel->setGeometry(bounds);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, kPageColour);
    panel->setPalette(palette);
    return panel;
}





} // namespace

QFileDialog* save_dialog()
{
    if (!dlSave) {
        dlSave = new QFileDialog(dialog_owner, "Save");
        dlSave->setAcceptMode(QFileDialog::AcceptSave);
        dlSave->setFileMode(QFileDialog::AnyFile);
        dlSave->setNameFilters({kSaveTextFilter, "All files(*.*) (*)"});
        dlSave->setDirectory("./../");
    }
    return dlSave;
}

QFileDialog* open_dialog()
{
    if (!dlgOpen) {
        dlgOpen = new QFileDialog(dialog_owner, "open");
        dlgOpen->setAcceptMode(QFileDialog::AcceptOpen);
        dlgOpen->setFileMode(QFileDialog::ExistingFiles);
        dlgOpen->setNameFilters({"文本文件(*.txt)", "所有文件(*.*) (*)"});
        dlgOpen->setDirectory("./");
    }
    return dlgOpen;
}

QString save_path_for(const QString& chosen, bool text_filter)
{
    // A name typed without an extension under the text-file filter gets ".txt", so that the
    // file shows in the Open dialog, whose first filter lists *.txt only.
    if (text_filter && !chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
        return chosen + QStringLiteral(".txt");
    return chosen;
}

void Gui_list(Session& session, QWidget* mainForm, QWidget* p)
{
    QWidget* side = make_panel(p, QRect(965, 25, 300, 562));
    auto* picture = new QLabel(side);
    picture->setGeometry(0, 0, 300, 562);
    // Unpacked when the page is first shown: the control page is the one on screen at start-up.
    when_first_shown(picture, [picture] { picture->setPixmap(side_panel_picture()); });

    img_Connect = new_link_lamp(side);
    img_Connect->move(254, 26);
    img_Connect->hide();

    chk = new QCheckBox("EEPROM", side);
    chk->move(16, 268);
    chk->adjustSize();

    QWidget* reset = new_page_button(side, "btn_Reset2", "Reset");
    reset->setGeometry(15, 31, 120, 29);
    QObject::connect(static_cast<QAbstractButton*>(reset), &QAbstractButton::clicked, [&session] { Gui_list_reset(session); });
    QWidget* upload = new_page_button(side, "btn_Upload", "UpLoad");
    upload->setGeometry(15, 72, 120, 29);
    QObject::connect(static_cast<QAbstractButton*>(upload), &QAbstractButton::clicked, [&session] { Gui_list_upload(session, chk); });
    QWidget* download = new_page_button(side, "btn_Download", "DownLoad");
    download->setGeometry(165, 72, 120, 29);
    QObject::connect(static_cast<QAbstractButton*>(download), &QAbstractButton::clicked, [&session] { Gui_list_download(session); });

    // The file dialogs are built on first use: building one scans its folder, which costs
    // start-up time and memory for a dialog most sessions never open.
    dialog_owner = mainForm;
    Log("dlSave InitialDir:", QString());  // the save dialog's initial folder before it is set: empty
    QWidget* save = new_page_button(side, "btn_Save", "Save");
    save->setGeometry(15, 372, 120, 29);
    QObject::connect(static_cast<QAbstractButton*>(save), &QAbstractButton::clicked, [&session] { Gui_list_save(session, save_dialog()); });

    edit_FilePath = new QLineEdit(side);
    edit_FilePath->setGeometry(15, 140, 190, edit_FilePath->sizeHint().height());
    QObject::connect(edit_FilePath, &QLineEdit::textChanged, [] { Trace("edit OnChange"); });

    auto* open = new QPushButton("Open File", side);
    open->setGeometry(210, 140, 80, 30);
    QObject::connect(open, &QPushButton::clicked, [&session] { Gui_list_open(session, open_dialog(), edit_FilePath); });

    // Below Save: search, the transfer options, Compare and the last transfer's summary.
    ListPageTools& tools = list_page_tools();
    tools.edit_Search = new_search_box(side, 15, 414, 270, Gui_list_show_from_top);
    QCheckBox* chk_Fast = tools.chk_Fast = new QCheckBox("Fast", side);
    chk_Fast->setToolTip("DownLoad reads and UpLoad writes up to 12 consecutive parameters per request "
                         "(UpLoad reads each such run back to check it)");
    chk_Fast->move(16, 450);
    chk_Fast->adjustSize();
    QCheckBox* chk_ChangedOnly = tools.chk_ChangedOnly = new QCheckBox("Changed only", side);
    chk_ChangedOnly->setToolTip("UpLoad writes only the values that differ from the drive's");
    chk_ChangedOnly->move(80, 450);
    chk_ChangedOnly->adjustSize();
    QPushButton* btn_Compare = tools.btn_Compare = new QPushButton("Compare…", side);
    btn_Compare->setGeometry(200, 446, 85, 28);
    QObject::connect(btn_Compare, &QPushButton::clicked,
                     [&session] { Gui_list_compare(session, lv1 ? lv1->window() : nullptr, Gui_list_redraw); });
    QLabel* lbl_TransferSummary = tools.lbl_TransferSummary = new QLabel(side);
    lbl_TransferSummary->setGeometry(16, 479, 268, 57);
    lbl_TransferSummary->setWordWrap(true);
    lbl_TransferSummary->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    QWidget* listPanel = make_panel(p, QRect(30, 25, 930, 560));
    build_list_view(listPanel);
    new_origin_legend(p)->setGeometry(30, 588, 930, kPageVisibleHeight - 588);

    Gui_list_update();
}



void Gui_list_save(Session& session, QFileDialog* dialog)
{
    if (!dialog || dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    Gui_list_save_file(session, save_path_for(dialog->selectedFiles().first(), dialog->selectedNameFilter() == kSaveTextFilter));
}

void Gui_list_open(Session& session, QFileDialog* dialog, QLineEdit* pathBox)
{
    if (!dialog || dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    Gui_list_open_file(session, dialog->selectedFiles().first(), pathBox);
}
