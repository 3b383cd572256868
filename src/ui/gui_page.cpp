#include "ui/gui.h"

#include "params/gui_list.h"
#include "trend/gui_trend.h"
#include "widgets/first_show.h"
#include "ui/gui_control.h"

#include <QMainWindow>
#include <QPalette>
#include <QWidget>

namespace {

QWidget* page_panel(QWidget* root)
{
    auto* page = new QWidget(root);
    page->setGeometry(0, 60, 1280, 700);
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, QColor(223, 223, 231));
    page->setPalette(palette);
    return page;
}

} // namespace

void Gui_page2(QWidget* root)
{
    pnlControl = page_panel(root);
    pnlControl->setObjectName(QStringLiteral("pnlControl"));
    Gui_control(pnlControl);

    pnlList = page_panel(root);
    pnlList->setObjectName(QStringLiteral("pnlList"));
    pnlList->hide();
    Gui_list(mainForm, pnlList);

    pnlTrend = page_panel(root);
    pnlTrend->setObjectName(QStringLiteral("pnlTrend"));
    pnlTrend->hide();
    // Built when first shown: it records only while shown or armed, which needs it on screen
    // first, and building its plot would hold up start-up.
    when_first_shown(pnlTrend, [] { Gui_trend(pnlTrend); });
}

void Gui_page_SetVisitble(int page)
{
    if (!pnlControl || !pnlList)
        return;
    // The page to show is shown before the others are hidden.
    QWidget* const pages[] = {pnlControl, pnlList, pnlTrend};
    if (page < 1 || page > 3 || !pages[page - 1])
        return;
    pages[page - 1]->show();
    for (QWidget* other : pages)
        if (other && other != pages[page - 1])
            other->hide();
}
