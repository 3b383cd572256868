// The parameter list view lv1: a virtual model whose rows are the visible rows of tempData, its
// mouse handlers, and the side panel's tools that the page's commands report to.
#include "params/gui_list_view.h"

#include "base/diag.h"
#include "params/gui_list_model.h"
#include "params/gui_list_search.h"
#include "params/list_rows.h"
#include "params/session.h"
#include "params/visible_rows.h"

#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>

#include <utility>

QTableView* lv1 = nullptr;
int32_t OnListView1_x = 0;
int OnListView1tempData_Index = -1;
int32_t OnListView1idx = 0;

namespace {

ListPageTools page_tools;
ParamListModel* list_model = nullptr;
ListRowEditor row_editor;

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

} // namespace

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

void Gui_list_show_from_top()
{
    Gui_list_redraw();
    if (lv1) {
        lv1->clearSelection();
        lv1->verticalScrollBar()->setValue(0);
    }
}

ListPageTools& list_page_tools() { return page_tools; }

void set_list_row_editor(ListRowEditor editor) { row_editor = std::move(editor); }

void Gui_list_update()
{
    if (row_editor.release)
        row_editor.release();  // the editor must not keep an item of the list being replaced
    rebuild_list_rows(rows_of_command_thread(process_session()), tempData);
    // A new list starts unfiltered, with an empty search box.
    Gui_list_search_clear();
    if (QLineEdit* box = page_tools.edit_Search) {
        const QSignalBlocker quiet(box);
        box->clear();
    }
    // The item count is the number of visible rows at once (only the headers after a rebuild),
    // so no later row request has to correct it under the user's mouse.
    if (list_model)
        list_model->reload(visible_count(tempData, process_session().row_filter));
}

void Gui_list_redraw()
{
    if (!list_model)
        return;
    const int selected = lv1->currentIndex().isValid() ? lv1->currentIndex().row() : -1;
    const int scroll = lv1->verticalScrollBar()->value();
    list_model->reload(visible_count(tempData, process_session().row_filter));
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
            if (process_session().row_filter.empty())
                item.Checked = !item.Checked;
        } else if (OnListView1_x >= 411 && OnListView1_x <= 699) {
            std::span<ZOLT_code> rows = rows_of_command_thread(process_session());
            if (size_t(i) < rows.size() && row_editor.open)
                row_editor.open(rows[size_t(i)], item);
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
