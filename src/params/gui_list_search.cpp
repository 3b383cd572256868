#include "params/gui_list_search.h"

#include "base/shared_state.h"
#include "catalog/model_registry.h"
#include "params/gui_list.h"
#include "params/list_rows.h"
#include "params/param_search.h"
#include "params/visible_rows.h"
#include "widgets/first_show.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

QLineEdit* edit_Search = nullptr;

namespace {

// Escape empties the box, which ends the search.
class SearchBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            clear();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

// Shows the list from its top: a new filter makes the old position meaningless.
void show_from_top()
{
    Gui_list_redraw();
    if (lv1) {
        lv1->clearSelection();
        lv1->verticalScrollBar()->setValue(0);
    }
}

} // namespace

QLineEdit* new_search_box(QWidget* side, int x, int y, int width)
{
    auto* box = new SearchBox(side);
    box->setGeometry(x, y, width, box->sizeHint().height());
    box->setPlaceholderText("Search: code or name");
    // The clear button's icon is looked up in the desktop's icon themes, a file search that
    // start-up need not wait for: it is made when the page is first shown.
    when_first_shown(box, [box] { box->setClearButtonEnabled(true); });
    QObject::connect(box, &QLineEdit::textChanged, [](const QString& text) { Gui_list_search(text); });
    edit_Search = box;
    return box;
}

void Gui_list_search(const QString& text)
{
    const std::string query = text.trimmed().toStdString();
    if (query.empty()) {
        if (tempData_filter.empty())
            return;
        tempData_filter.clear();
        show_from_top();
        return;
    }
    {
        std::lock_guard lock(shared_state_lock());
        if (tempData.size() != ZOLT_data_main.ZOLT_code.size())
            return;
        tempData_filter = matching_rows(ZOLT_data_main.ZOLT_code, ZOLT_data_main.ZOLT_language, query);
    }
    // A filter that matches nothing still filters: the list is empty rather than unfiltered.
    if (tempData_filter.empty())
        tempData_filter.assign(1, false);
    show_from_top();
}

void Gui_list_search_clear() { tempData_filter.clear(); }
