// The parameter list page: side panel with the commands, and the grouped list view lv1 over a
// virtual model whose rows are the visible rows of tempData. The commands themselves are in
// gui_list_actions.cpp.
#include "params/gui_list.h"

#include "base/diag.h"
#include "editor/gui_setValue.h"
#include "params/active_rows.h"
#include "params/gui_compare_dialog.h"
#include "params/gui_list_model.h"
#include "params/gui_list_search.h"
#include "params/gui_list_pictures.h"
#include "widgets/first_show.h"
#include "params/list_rows.h"
#include "params/visible_rows.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QTableView>

QLabel* img_Connect = nullptr;
QTableView* lv1 = nullptr;
QCheckBox* chk = nullptr;
QLineEdit* edit_FilePath = nullptr;
QFileDialog* dlSave = nullptr;
QFileDialog* dlgOpen = nullptr;
int32_t OnListView1_x = 0;
int OnListView1tempData_Index = -1;
int32_t OnListView1idx = 0;

namespace {

ListPageTools page_tools;
ParamListModel* list_model = nullptr;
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

// Presses and double-clicks on the list's viewport go to the page's handlers first.
class ListMouseFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint pos = mouse->position().toPoint();
            OnListView1MouseDown(lv1, watched, mouse->button(), mouse->modifiers(), pos.x(), pos.y());
            if (event->type() == QEvent::MouseButtonDblClick)
                OnListView1DblClick(lv1);
        }
        return false;
    }
};

// Shows a cell's whole text as a tooltip where the column is too narrow for it (units such as
// "0.001Hz/s", long option texts), and a value's origin where the model names one.
class CutTextTooltip : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() != QEvent::ToolTip || !view || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QStyle* style = view->style();
        const QRect text_area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, view);
        const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        QStringList tip;
        if (!item.text.isEmpty() && item.fontMetrics.horizontalAdvance(item.text) > text_area.width() - margins)
            tip << item.text;
        if (const QString origin = index.data(Qt::ToolTipRole).toString(); !origin.isEmpty())
            tip << origin;
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPos(), tip.join(QLatin1Char('\n')), view->viewport(), option.rect);
        return true;
    }
};

void build_list_view(QWidget* listPanel)
{
    lv1 = new QTableView(listPanel);
    lv1->setGeometry(0, 0, 930, 560);
    list_model = new ParamListModel(lv1);
    lv1->setModel(list_model);
    lv1->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv1->setSelectionMode(QAbstractItemView::SingleSelection);
    lv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv1->setShowGrid(true);
    lv1->setWordWrap(false);
    // Scrolled by pixels: the position kept across an expand or collapse is then exactly where
    // the rows were (by rows, a view scrolled to the end shows its last row at the bottom, and
    // the same row position lands elsewhere once the list grows).
    lv1->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lv1->setIconSize(QSize(16, 16));
    lv1->setFrameShape(QFrame::Box);
    QPalette palette = lv1->palette();
    palette.setColor(QPalette::Base, Qt::white);
    lv1->setPalette(palette);
    lv1->verticalHeader()->hide();
    lv1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    lv1->verticalHeader()->setDefaultSectionSize(20);
    QHeaderView* header = lv1->horizontalHeader();
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(10);
    const int widths[] = {410, 290, 70, 70, 60};
    for (int c = 0; c < ParamListModel::ColumnCount; ++c)
        header->resizeSection(c, widths[c]);
    header->setSectionResizeMode(ParamListModel::CodeColumn, QHeaderView::Fixed);
    lv1->viewport()->installEventFilter(new ListMouseFilter(lv1));
    lv1->setItemDelegate(new CutTextTooltip(lv1));
}

// Shows the list from its top after the search filter changed: the old position means nothing
// in the new rows.
void show_list_from_top()
{
    Gui_list_redraw();
    if (lv1) {
        lv1->clearSelection();
        lv1->verticalScrollBar()->setValue(0);
    }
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

void Gui_list(QWidget* mainForm, QWidget* p)
{
    SetValue_on_row_changed(Gui_list_redraw);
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
    QObject::connect(static_cast<QAbstractButton*>(reset), &QAbstractButton::clicked, [] { Gui_list_reset(); });
    QWidget* upload = new_page_button(side, "btn_Upload", "UpLoad");
    upload->setGeometry(15, 72, 120, 29);
    QObject::connect(static_cast<QAbstractButton*>(upload), &QAbstractButton::clicked, [] { Gui_list_upload(chk); });
    QWidget* download = new_page_button(side, "btn_Download", "DownLoad");
    download->setGeometry(165, 72, 120, 29);
    QObject::connect(static_cast<QAbstractButton*>(download), &QAbstractButton::clicked, [] { Gui_list_download(); });

    // The file dialogs are built on first use: building one scans its folder, which costs
    // start-up time and memory for a dialog most sessions never open.
    dialog_owner = mainForm;
    Log("dlSave InitialDir:", QString());  // the save dialog's initial folder before it is set: empty
    QWidget* save = new_page_button(side, "btn_Save", "Save");
    save->setGeometry(15, 372, 120, 29);
    QObject::connect(static_cast<QAbstractButton*>(save), &QAbstractButton::clicked, [] { Gui_list_save(save_dialog()); });

    edit_FilePath = new QLineEdit(side);
    edit_FilePath->setGeometry(15, 140, 190, edit_FilePath->sizeHint().height());
    QObject::connect(edit_FilePath, &QLineEdit::textChanged, [] { Trace("edit OnChange"); });

    auto* open = new QPushButton("Open File", side);
    open->setGeometry(210, 140, 80, 30);
    QObject::connect(open, &QPushButton::clicked, [] { Gui_list_open(open_dialog(), edit_FilePath); });

    // Below Save: search, the transfer options, Compare and the last transfer's summary.
    ListPageTools& tools = page_tools;
    tools.edit_Search = new_search_box(side, 15, 414, 270, show_list_from_top);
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
                     [] { Gui_list_compare(lv1 ? lv1->window() : nullptr, Gui_list_redraw); });
    QLabel* lbl_TransferSummary = tools.lbl_TransferSummary = new QLabel(side);
    lbl_TransferSummary->setGeometry(16, 479, 268, 57);
    lbl_TransferSummary->setWordWrap(true);
    lbl_TransferSummary->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    QWidget* listPanel = make_panel(p, QRect(30, 25, 930, 560));
    build_list_view(listPanel);
    new_origin_legend(p)->setGeometry(30, 590, 930, 48);

    Gui_list_update();
}

const ListPageTools& list_page_tools() { return page_tools; }

void Gui_list_update()
{
    SetValue_release();  // the editor must not keep an item of the list being replaced
    rebuild_list_rows(active_rows(), tempData);
    // A new list starts unfiltered, with an empty search box.
    Gui_list_search_clear();
    if (QLineEdit* box = page_tools.edit_Search) {
        const QSignalBlocker quiet(box);
        box->clear();
    }
    // The item count is the number of visible rows at once (only the headers after a rebuild),
    // so no later row request has to correct it under the user's mouse.
    if (list_model)
        list_model->reload(visible_count(tempData, tempData_filter));
}

void Gui_list_redraw()
{
    if (!list_model)
        return;
    const int selected = lv1->currentIndex().isValid() ? lv1->currentIndex().row() : -1;
    const int scroll = lv1->verticalScrollBar()->value();
    list_model->reload(visible_count(tempData, tempData_filter));
    // Lay the rows out now, so that the scroll range fits the new rows before the old position
    // is restored; a delayed layout would clamp it to the old range and move the rows.
    lv1->doItemsLayout();
    if (selected >= 0 && selected < list_model->rowCount())
        lv1->setCurrentIndex(list_model->index(selected, 0));
    lv1->verticalScrollBar()->setValue(scroll);
    lv1->viewport()->update();
}

void OnListView1MouseDown(QTableView* lv, QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int32_t x, int32_t y)
{
    OnListView1_x = x;
    const int item = lv->rowAt(y);
    if (item < 0) {
        OnListView1tempData_Index = -1;
        return;
    }
    OnListView1tempData_Index = tempData_get(item).index;
    OnListView1idx = item;
    lv->viewport()->update();
}

void OnListView1DblClick(QTableView* lv)
{
    const int i = OnListView1tempData_Index;
    if (i >= 0 && size_t(i) < tempData.size()) {
        TTempItem& item = tempData[size_t(i)];
        if (item.FirstMenu) {
            // While a search filters the list its headers stay as they are, so that ending the
            // search brings back the groups as they were.
            if (tempData_filter.empty())
                item.Checked = !item.Checked;
        } else if (OnListView1_x >= 411 && OnListView1_x <= 699) {
            std::span<ZOLT_code> rows = active_rows();
            if (size_t(i) < rows.size())
                SetValue(rows[size_t(i)], item);
        }
    }
    Gui_list_redraw();
    const QModelIndex current = lv->selectionModel() ? lv->selectionModel()->currentIndex() : QModelIndex();
    const bool selected = current.isValid() && lv->selectionModel()->isRowSelected(current.row(), QModelIndex());
    Trace("双击ok", selected ? current.row() : -1);
}

void show_transfer_summary(const QString& text, const QString& tooltip)
{
    QLabel* summary = page_tools.lbl_TransferSummary;
    if (!summary)
        return;
    summary->setText(text);
    summary->setToolTip(tooltip);
}

void Gui_list_save(QFileDialog* dialog)
{
    if (!dialog || dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    Gui_list_save_file(save_path_for(dialog->selectedFiles().first(), dialog->selectedNameFilter() == kSaveTextFilter));
}

void Gui_list_open(QFileDialog* dialog, QLineEdit* pathBox)
{
    if (!dialog || dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    Gui_list_open_file(dialog->selectedFiles().first(), pathBox);
}
