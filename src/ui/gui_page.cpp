#include "ui/gui.h"
#include "widgets/page_size.h"

#include "params/gui_list.h"
#include "trend/gui_trend.h"
#include "widgets/first_show.h"
#include "ui/gui_control.h"

#include <QMainWindow>
#include <QPalette>
#include <QWidget>

namespace {

WindowPages pages_of_main_window;

QWidget* page_panel(QWidget* root)
{
    auto* page = new QWidget(root);
    page->setGeometry(0, 60, kPageWidth, kPageHeight);
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, QColor(223, 223, 231));
    page->setPalette(palette);
    return page;
}

} // namespace

WindowPages& window_pages() { return pages_of_main_window; }

void Gui_page2(Session& session, QWidget* root)
{
    pnlControl = page_panel(root);
    pnlControl->setObjectName(QStringLiteral("pnlControl"));
    Gui_control(pnlControl);

    pnlList = page_panel(root);
    pnlList->setObjectName(QStringLiteral("pnlList"));
    pnlList->hide();
    Gui_list(session, mainForm, pnlList);

    QWidget* trend = pages_of_main_window.trend = page_panel(root);
    trend->setObjectName(QStringLiteral("pnlTrend"));
    trend->hide();
    // Built when first shown: it records only while shown or armed, which needs it on screen
    // first, and building its plot would hold up start-up.
    when_first_shown(trend, [trend] { Gui_trend(trend); });
}

void Gui_page_SetVisitble(int page)
{
    if (!pnlControl || !pnlList)
        return;
    // The page to show is shown before the others are hidden.
    QWidget* const pages[] = {pnlControl, pnlList, pages_of_main_window.trend};
    if (page < 1 || page > 3 || !pages[page - 1])
        return;
    pages[page - 1]->show();
    for (QWidget* other : pages)
        if (other && other != pages[page - 1])
            other->hide();
}
