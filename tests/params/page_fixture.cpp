/*
 * Keeps one parameter page and its value editor alive for the whole test program and drives the
 * list with real mouse events. The click and cell helpers work on the shared lv1, so
 * reset_page_to_fixture() has to run first: it builds the page if needed and puts the fixture rows
 * back.
 */
#include "page_fixture.h"

#include "test_catalogue.h"

#include "app/gui_windows.h"
#include "editor/gui_setValue.h"
#include "params/gui_list.h"
#include "params/session.h"

#include <QDialog>
#include <QTableView>
#include <QTest>
#include <QWidget>

QWidget* parameter_page_window()
{
    static QWidget* mainForm = nullptr;
    if (!mainForm) {
        mainForm = new QWidget;
        mainForm->resize(1280, 760);
        auto* pnlList = new QWidget(mainForm);
        pnlList->setGeometry(0, 60, 1280, 700);
        Gui_list(process_session(), mainForm, pnlList);
        connect_value_editor_to_list();
        Gui_setValue();
        mainForm->show();
    }
    return mainForm;
}

void reset_page_to_fixture()
{
    // Called for its side effect: lv1 and ValueSetForm must exist before the lines below use them.
    parameter_page_window();
    activate_test_catalogue();
    Gui_list_new_connection(process_session());  // each test starts as on a new connection, with no DownLoad
    Gui_list_update();
    ValueSetForm->hide();
    QCoreApplication::processEvents();
}

void double_click_at(QPoint pos)
{
    // The sequence a real double-click delivers: press, release, double-click, release.
    QTest::mouseClick(lv1->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseDClick(lv1->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseRelease(lv1->viewport(), Qt::LeftButton, {}, pos);
    QCoreApplication::processEvents();
}

void double_click_row(int k, int x)
{
    // Half the row height below the row's top edge hits the middle of row k.
    double_click_at(QPoint(x, lv1->rowViewportPosition(k) + lv1->rowHeight(k) / 2));
}

QString list_cell(int row, int column)
{
    return lv1->model()->index(row, column).data().toString();
}
