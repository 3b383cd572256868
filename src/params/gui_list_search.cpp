#include "params/gui_list_search.h"

#include "params/param_search.h"
#include "params/session.h"
#include "params/visible_rows.h"
#include "widgets/first_show.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <utility>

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

} // namespace

QLineEdit* new_search_box(QWidget* side, int x, int y, int width, std::function<void()> show_filtered)
{
    auto* box = new SearchBox(side);
    box->setGeometry(x, y, width, box->sizeHint().height());
    box->setPlaceholderText("Search: code or name");
    // The clear button's icon is looked up in the desktop's icon themes, a file search that
    // start-up need not wait for: it is made when the page is first shown.
    when_first_shown(box, [box] { box->setClearButtonEnabled(true); });
    QObject::connect(box, &QLineEdit::textChanged, [show = std::move(show_filtered)](const QString& text) {
        if (Gui_list_search(text) && show)
            show();
    });
    return box;
}

bool Gui_list_search(const QString& text)
{
    Session& session = process_session();
    std::vector<bool>& filter = session.row_filter;
    const std::string query = text.trimmed().toStdString();
    if (query.empty()) {
        if (filter.empty())
            return false;
        filter.clear();
        return true;
    }
    {
        std::lock_guard lock(session.lock);
        if (session.rows.size() != session.catalogue.ZOLT_code.size())
            return false;
        filter = matching_rows(session.catalogue.ZOLT_code, session.catalogue.ZOLT_language, query);
    }
    // A filter that matches nothing still filters: the list is empty rather than unfiltered.
    if (filter.empty())
        filter.assign(1, false);
    return true;
}

void Gui_list_search_clear() { process_session().row_filter.clear(); }
